// The pane's small utilities: the JPEG writer over the packed image forms,
// inches in tenths of a millimetre, and hiding the core-magnify tracks.
#include "common/drawing_helpers.h"
#include "logview/jpeg_writer.h"
#include "logview/pane_utils.h"
#include "support/layer_log.h"

#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

using namespace kv::logview;

namespace {

// A packed image of `bits` a pixel: the header, the colour table and the
// rows (bottom row first, padded to 4 bytes), each row made by `row`.
QByteArray PackedImage(int w, int h, int bits, const std::vector<QRgb>& table,
                       const std::function<QByteArray(int y)>& row) {
    QByteArray d(40, '\0');
    auto put32 = [&](int at, std::int32_t v) { std::memcpy(d.data() + at, &v, 4); };
    auto put16 = [&](int at, std::int16_t v) { std::memcpy(d.data() + at, &v, 2); };
    put32(0, 40);
    put32(4, w);
    put32(8, h);
    put16(12, 1);
    put16(14, std::int16_t(bits));
    put32(32, std::int32_t(table.size()));
    for (QRgb c : table)
        d.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    const int stride = ((w * bits + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        QByteArray r = row(y);
        r.resize(stride, '\0');
        d.append(r);
    }
    return d;
}

QRgb PixelAt(const std::vector<std::uint8_t>& rgb, int w, int x, int y) {
    const std::uint8_t* p = rgb.data() + (std::size_t(y) * w + x) * 3;
    return qRgb(p[0], p[1], p[2]);
}

} // namespace

TEST(JpegWriter, FiveBitChannelsWidenByTheirTable) {
    EXPECT_EQ(Rgb555ToBytes(0), (std::array<std::uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(Rgb555ToBytes(0x7FFF), (std::array<std::uint8_t, 3>{255, 255, 255}));
    // Red 1, green 2, blue 30.
    EXPECT_EQ(Rgb555ToBytes(std::uint16_t((1 << 10) | (2 << 5) | 30)), (std::array<std::uint8_t, 3>{16, 24, 248}));
}

// Every depth the writer reads gives the same picture: red top left, blue
// bottom right (rows are stored bottom first).
TEST(JpegWriter, ReadsEveryPixelDepthTopRowFirst) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    struct Case {
        int bits;
        QByteArray dib;
    };
    const std::vector<QRgb> two{red, blue};
    const std::vector<Case> cases = {
        {1, PackedImage(2, 2, 1, two, [](int y) { return QByteArray(1, char(y == 0 ? 0x40 : 0x40)); })},
        {4, PackedImage(2, 2, 4, two, [](int y) { return QByteArray(1, char(y == 0 ? 0x01 : 0x01)); })},
        {8, PackedImage(2, 2, 8, two, [](int) { return QByteArray("\x00\x01", 2); })},
        {16, PackedImage(2, 2, 16, {}, [](int) { return QByteArray("\x00\x7C\x1F\x00", 4); })},
        {24, PackedImage(2, 2, 24, {}, [](int) { return QByteArray("\x00\x00\xFF\xFF\x00\x00", 6); })},
        {32, PackedImage(2, 2, 32, {}, [](int) { return QByteArray("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8); })},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(DibToRgbRows(c.dib, &w, &h, &rgb)) << c.bits;
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(PixelAt(rgb, 2, 0, 0), red) << c.bits;
        EXPECT_EQ(PixelAt(rgb, 2, 1, 1), blue) << c.bits;
    }
    // A depth it does not know, and a short image, are refused.
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    EXPECT_FALSE(DibToRgbRows(PackedImage(2, 2, 2, {}, [](int) { return QByteArray(1, '\0'); }), &w, &h, &rgb));
    EXPECT_FALSE(DibToRgbRows(cases[4].dib.left(45), &w, &h, &rgb));
}

// The file reads back as the picture, top row first; bad arguments write nothing.
TEST(JpegWriter, WritesABaselineJpegOfThePicture) {
    QTemporaryDir dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgb(200, 0, 0));
    const QByteArray dib = kv::BitmapToDib(picture);
    const QString file = dir.filePath("log.jpg");
    ASSERT_TRUE(WriteJpegFile(dib, 90, file));
    QImage back(file);
    ASSERT_EQ(back.size(), QSize(40, 30));
    EXPECT_GT(qRed(back.pixel(20, 2)), 150);
    EXPECT_LT(qGreen(back.pixel(20, 2)), 60);
    EXPECT_GT(qGreen(back.pixel(20, 25)), 200);

    EXPECT_FALSE(WriteJpegFile(dib, 101, dir.filePath("a.jpg")));
    EXPECT_FALSE(WriteJpegFile(QByteArray(), 90, dir.filePath("b.jpg")));
    EXPECT_FALSE(WriteJpegFile(dib, 90, QString()));
    EXPECT_FALSE(WriteJpegFile(dib, 90, dir.filePath("no/such/folder/c.jpg")));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.jpg")));
}

TEST(PaneUtils, InchesInTenthsOfAMillimetre) {
    EXPECT_EQ(InchesToTenthMm(1.0), 254);
    EXPECT_EQ(InchesToTenthMm(0.5), 127);
    EXPECT_EQ(InchesToTenthMm(0.01), 2);
}

namespace {
class CoreMagnifyTracks : public kvtest::LayerLog {};
} // namespace

// The tracks of the log that hold a core-magnify layer are hidden; other
// tracks and other logs keep theirs.
TEST_F(CoreMagnifyTracks, AreHiddenAndTheRestStays) {
    exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
         "('LOG A', 'C1', 'T2', 2, 1, 'Y')");
    exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
         "('LOG B', 'C1', 'T2', 1, 1, 'Y')");
    addLayer(12);
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) VALUES "
         "('LOG A', 'C1', 'T2', 'M', 80, 1, 'Y'), ('LOG B', 'C1', 'T2', 'M', 80, 1, 'Y')");
    CPaneView& pane = makePane();
    EXPECT_TRUE(pane.HideCoreMagnifyTracks());
    EXPECT_EQ(rows("SELECT PRJ_ID, ID, DISPLAY FROM KV_LOG_TRACK ORDER BY PRJ_ID, ID"),
              (std::vector<QStringList>{{"LOG A", "T1", "Y"}, {"LOG A", "T2", "N"}, {"LOG B", "T2", "Y"}}));
}

namespace {
class BedLines : public kvtest::LayerLog {};
} // namespace

// The base draws a bed's two boundary lines, 2 pixels black, across the
// layer in a vertical log and along depth in a horizontal one, only inside
// the layer.
TEST_F(BedLines, AreTheBedsTwoBoundariesInsideTheLayer) {
    for (bool vertical : {true, false}) {
        doc->m_isVertical = vertical;
        addLayer(12, {}, vertical ? QStringLiteral("LV") : QStringLiteral("LH"));
        // The depth axis runs down a vertical log and across a horizontal one.
        CPaneView& pane = vertical ? makePane(100, 600) : makePane(600, 100);
        CLayerView* layer = pane.m_layers.back().get();
        QImage img = render();
        img.fill(Qt::white);
        kv::DC dc(&img);
        layer->SetLayerRect(dc, kv::Rect(0, 0, pane.width(), pane.height()), false);
        if (vertical) {
            layer->DrawBedLines(dc, 10, 200, 90, 300);
            EXPECT_GE(darkInRow(img, 200, 0, 100), 70);
            EXPECT_GE(darkInRow(img, 300, 0, 100), 70);
            EXPECT_EQ(darkInRow(img, 250, 0, 100), 0);
        } else {
            layer->DrawBedLines(dc, 200, 10, 300, 90);
            int edge = 0, middle = 0;
            for (int y = 10; y < 90; ++y) {
                edge += dark(img, 200, y) && dark(img, 300, y) ? 1 : 0;
                middle += dark(img, 250, y) ? 1 : 0;
            }
            EXPECT_GE(edge, 70);
            EXPECT_EQ(middle, 0);
        }
        // Nothing in the header (the layer's clip).
        EXPECT_EQ(inkInRect(img, 0, 0, vertical ? 100 : 96, vertical ? 96 : 100), 0);
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
    }
}
