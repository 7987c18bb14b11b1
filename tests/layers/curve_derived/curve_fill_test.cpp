// The curve-fill layer painted offscreen over two crossing curves: the side
// each mode fills, the value modes against a scale row that covers the whole
// layer, an empty or equal second curve, black on a monochrome device, and
// the well cache's samples left as they were.
#include "derived_fixture.h"

#include "layers/curve_derived/curve_fill_view.h"
#include "layers/curve_derived/fill_codes.h"

#include "platform/profile.h"
#include "platform/wmf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kvtest::DerivedFixture;
using kvtest::IsRed;

namespace {

// Depth pixel of a depth in the fixture's pane (10 pixels a metre).
int Y(double md) {
    return 196 + int((md - 1010) * 10);
}

// Main curve A runs 0 -> 150 over 1000-1020, B 150 -> 0: they cross at 1010.
// On the 0-150 scale over 100 pixels, A lies at x 25 at 1005 and 75 at 1015.
void SeedCrossing(DerivedFixture& f) {
    f.addCurve(QStringLiteral("A"), DerivedFixture::samples({{1000, 0}, {1020, 150}}));
    f.addCurve(QStringLiteral("B"), DerivedFixture::samples({{1000, 150}, {1020, 0}}));
    f.addScale(QStringLiteral("A"), 0, 0, 150);
    f.addScale(QStringLiteral("B"), 0, 0, 150);
}

} // namespace

TEST(CurveFill, ModesFillTheirSide) {
    struct Case {
        const char* mode;
        const char* curve2;
        double value;
        // Probes at x 10, 40, 60, 90 at 1005 and at 1015: '1' filled.
        const char* at1005;
        const char* at1015;
    } cases[] = {
        {"BOTH", "B", 0, "0110", "0110"},
        {"RofM", "B", 0, "0110", "0000"},
        {"LofM", "B", 0, "0000", "0110"},
        {"L", "B", 0, "1000", "1110"},
        {"R", "B", 0, "0111", "0001"},
        {"FtoV", "B", 75, "1000", "1100"},
        {"FfrmV", "B", 75, "0000", "0010"},
        {"FVtoC", "B", 75, "0100", "0000"},
        {"BOTH", "", 0, "1111", "1111"},
        {"BOTH", "A", 0, "0111", "0001"},
        {"FtoV", "B", 200, "1000", "1110"}, // above the scale: as "L"
        {"FfrmV", "B", 200, "0000", "0000"},
        {"XYZ", "B", 0, "1000", "1000"}, // unknown code: left of both
    };
    for (const Case& c : cases) {
        DerivedFixture f;
        SeedCrossing(f);
        f.addFillLayer();
        DerivedFixture::Fill fill;
        fill.mode = QString::fromLatin1(c.mode);
        fill.curve2 = QString::fromLatin1(c.curve2);
        fill.value = c.value;
        f.addFill(fill);
        auto pane = f.makePane(QStringLiteral("T"));
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/fill_%1_%2.png")
                         .arg(QString::fromLatin1(c.mode), QString::fromLatin1(c.curve2)));
        const int xs[4] = {10, 40, 60, 90};
        QString got1005, got1015;
        for (int x : xs) {
            got1005 += IsRed(img, x, Y(1005)) ? QLatin1Char('1') : QLatin1Char('0');
            got1015 += IsRed(img, x, Y(1015)) ? QLatin1Char('1') : QLatin1Char('0');
        }
        EXPECT_EQ(got1005, QString::fromLatin1(c.at1005))
            << c.mode << " curve2 '" << c.curve2 << "' value " << c.value;
        EXPECT_EQ(got1015, QString::fromLatin1(c.at1015))
            << c.mode << " curve2 '" << c.curve2 << "' value " << c.value;
        // Nothing outside the curves' depth range.
        EXPECT_FALSE(IsRed(img, 50, Y(1025))) << c.mode;
    }
}

TEST(CurveFill, NoFillWhereACurveHasAGap) {
    // A at 100 by 0.1 m over 1000-1005 m and 1030-1035 m, nothing between;
    // B at 20 over 1000-1040 m, its samples 1 m apart.
    CXYBinary a;
    for (int i = 0; i <= 50; ++i)
        a.Append(1000 + i * 0.1, 100);
    for (int i = 0; i <= 50; ++i)
        a.Append(1030 + i * 0.1, 100);
    CXYBinary b;
    for (int i = 0; i <= 40; ++i)
        b.Append(1000 + i, 20);
    // C as A above, then nothing down to 1300 m: a gap the fills' private
    // copy would fill in with a sample every 200 m.
    CXYBinary c3;
    for (int i = 0; i <= 50; ++i)
        c3.Append(1000 + i * 0.1, 100);
    for (int i = 0; i <= 50; ++i)
        c3.Append(1300 + i * 0.1, 100);
    struct Case {
        const char* mode;
        const char* curve1;
        const char* curve2;
        int x; // a probe that the fill covers beside the samples
    } cases[] = {
        {"L", "A", "B", 40},    // from the track's left edge to A
        {"BOTH", "A", "B", 40}, // between A and B
        {"BOTH", "B", "A", 40}, // the gap in the second curve
        {"S", "A", "", 66},     // the band along A
        {"S", "C", "", 66},
        {"L", "C", "B", 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.curve1 << "/" << c.curve2);
        DerivedFixture f;
        f.addCurve(QStringLiteral("A"), a);
        f.addCurve(QStringLiteral("B"), b);
        f.addCurve(QStringLiteral("C"), c3);
        for (const char* curve : {"A", "B", "C"})
            f.addScale(QString::fromLatin1(curve), 0, 0, 150);
        f.addFillLayer();
        DerivedFixture::Fill fill;
        fill.mode = QString::fromLatin1(c.mode);
        fill.curve1 = QString::fromLatin1(c.curve1);
        fill.curve2 = QString::fromLatin1(c.curve2);
        fill.width = 0.1;
        f.addFill(fill);
        auto pane = f.makePane(QStringLiteral("T"));
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/fill_gap_%1_%2.png").arg(QString::fromLatin1(c.mode), QString::fromLatin1(c.curve1)));
        EXPECT_TRUE(IsRed(img, c.x, Y(1003))) << "beside the samples above the gap";
        if (*c.curve1 != 'C')
            EXPECT_TRUE(IsRed(img, c.x, Y(1032))) << "beside the samples below it";
        for (double md : {1006.0, 1017.5, 1029.0})
            for (int x = 0; x < 100; ++x)
                ASSERT_FALSE(IsRed(img, x, Y(md))) << "filled in the gap at " << md << " m, x " << x;
    }
}

TEST(CurveFill, MonochromeDeviceFillsBlackAndMissingRecordDrawsNothing) {
    DerivedFixture f;
    SeedCrossing(f);
    f.addFillLayer();
    f.addFill({});
    f.doc->m_colorOption = 2;
    auto pane = f.makePane(QStringLiteral("T"));
    QImage img = f.render(*pane);
    EXPECT_EQ(qGray(img.pixel(50, Y(1005))), 0);
    EXPECT_EQ(qGray(img.pixel(10, Y(1005))), 255);

    DerivedFixture g;
    SeedCrossing(g);
    g.addFillLayer(QStringLiteral("FILL"), QString()); // DATASET empty: record 1, which is missing
    auto pane2 = g.makePane(QStringLiteral("T"));
    auto* view = dynamic_cast<CCurveFillExt*>(pane2->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_bLoaded);
    EXPECT_EQ(view->m_pLayer->m_DATASET.GetText(), QStringLiteral("1"));
    img = g.render(*pane2);
    EXPECT_FALSE(IsRed(img, 50, Y(1005)));
}

TEST(CurveFill, DrawingLeavesTheCachedSamplesAsTheyWere) {
    DerivedFixture f;
    // 500 m between the last two samples: the outline is densified.
    const CXYBinary a = DerivedFixture::samples({{1000, 0}, {1020, 150}, {1520, 0}});
    f.addCurve(QStringLiteral("A"), a);
    f.addCurve(QStringLiteral("B"), DerivedFixture::samples({{1000, 150}, {1520, 0}}));
    f.addScale(QStringLiteral("A"), 0, 0, 150);
    f.addScale(QStringLiteral("B"), 0, 0, 150);
    f.addFillLayer();
    f.addFill({});
    auto pane = f.makePane(QStringLiteral("T"));
    auto* view = dynamic_cast<CCurveFillExt*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->m_pMainSamples, nullptr);
    f.render(*pane);
    EXPECT_EQ(view->m_pMainSamples->RowAt(0)->m_Samples.GetBytes(), a.GetBytes());
    EXPECT_EQ(view->m_mainWork.GetCount(), 5); // 1220 and 1420 added to the private copy
    EXPECT_FALSE(view->m_lastFill.isEmpty());
}

TEST(CurveFill, DensifyAndCodeTables) {
    using namespace kv::curvefill;
    const CXYBinary d =
        DensifySamples(DerivedFixture::samples({{1000, 0}, {1500, 100}, {1505, 50}}), 10, 200);
    ASSERT_EQ(d.GetCount(), 5);
    EXPECT_EQ(d.GetX(1), 1200);
    EXPECT_DOUBLE_EQ(d.GetY(1), 40);
    EXPECT_EQ(d.GetX(2), 1400);
    EXPECT_DOUBLE_EQ(d.GetY(2), 80);
    EXPECT_EQ(FillModeIndex(QStringLiteral("FVtoC")), 10);
    EXPECT_EQ(FillModeIndex(QStringLiteral("nope")), 4);
    EXPECT_EQ(FillModeCode(13), QStringLiteral("WPSS"));
    EXPECT_EQ(FillModeCode(99), QStringLiteral("BOTH"));
    EXPECT_EQ(FillTypeIndex(QStringLiteral("DCROSS")), 5);
    EXPECT_EQ(FillTypeIndex(QStringLiteral("DCROS")), -999);
    EXPECT_EQ(HatchFileName(HatchIndex(QStringLiteral("dcross"))), QStringLiteral("cross_45.wmf"));
    EXPECT_EQ(HatchFileName(HatchIndex(QStringLiteral("ODD"))), QStringLiteral("hz_hatch.wmf"));
    for (int pos = 0; pos < 8; ++pos)
        EXPECT_EQ(PatternListPosition(PatternIndexAtPosition(pos)), pos);
    EXPECT_EQ(PatternCodeAtPosition(2), QStringLiteral("DCROSS"));
}

TEST(CurveFill, HatchFromTheHomeFolderInFillAndBackgroundColours) {
    // A home folder whose cross hatch is one horizontal line in a 16-unit tile.
    QTemporaryDir home;
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, kv::kBlack)));
    rec.moveTo(0, 8);
    rec.lineTo(16, 8);
    const QByteArray wmf = kv::placeableHeaderBytes(96, 16, 16) + rec.finish();
    for (const char* folder : {"symbol", "symbolm"}) {
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
        QFile file(QDir(home.path())
                       .filePath(QString::fromLatin1(folder) + QStringLiteral("/cross_90.wmf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(wmf);
    }
    for (bool mono : {false, true}) {
        DerivedFixture f;
        kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                  home.path());
        SeedCrossing(f);
        f.addFillLayer();
        DerivedFixture::Fill fill;
        fill.method = QStringLiteral("CROSS");
        fill.fg = 3;  // blue lines
        fill.bg = 17; // on dark red
        f.addFill(fill);
        if (mono)
            f.doc->m_colorOption = 2;
        auto pane = f.makePane(QStringLiteral("T"));
        const QImage img = f.render(*pane);
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/fill_hatch_%1.png").arg(mono));
        int lines = 0, back = 0, other = 0;
        for (int y = Y(1002); y < Y(1008); ++y)
            for (int x = 44; x < 56; ++x) {
                const QRgb c = img.pixel(x, y);
                const QRgb line = mono ? qRgb(0, 0, 0) : qRgb(0, 0, 255);
                const QRgb bg = mono ? qRgb(255, 255, 255) : qRgb(128, 0, 0);
                lines += c == line;
                back += c == bg;
                other += c != line && c != bg;
            }
        EXPECT_GT(lines, 0) << mono;
        EXPECT_GT(back, lines) << mono;
        EXPECT_EQ(other, 0) << mono;
        if (!mono)
            EXPECT_EQ(img.pixel(10, Y(1005)), qRgb(255, 255, 255)); // outside the fill
    }
}
