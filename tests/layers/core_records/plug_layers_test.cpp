// The core plug layer (bars, dots, labels, colours, popup, other wells) and
// the sample-code layer, painted offscreen.
#include "core_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "data/core_rows.h"
#include "support/test_role.h"

namespace {

using kvtest::CoreLog;
using namespace kv::core_records;

class PlugLayer : public CoreLog {
protected:
    // A plug layer "L1" measuring `measure` on a 0 .. 100 scale (or reversed)
    // over the 120-pixel track.
    void addPlugLayer(const QString& measure, bool reversed = false, const QString& extra = {},
                      const QString& uwi = QStringLiteral("W1")) {
        addLayer(60, QStringLiteral("CORE_PLUG_DATA_ID = '") + measure +
                         QStringLiteral("', KV_DIGITAL_CURVE_ID = 'PLUGS', LINE_COLOR = 1") +
                         (extra.isEmpty() ? QString() : QStringLiteral(", ") + extra));
        if (uwi != QLatin1String("W1"))
            exec(QStringLiteral("UPDATE KV_LOG_LAYER SET UWI = ? WHERE ID = 'L1'"), {uwi});
        exec(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES (?, 'PLUGS', 'pu')"), {uwi});
        exec(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                            "RIGHT_SCALE) VALUES (?, 'PLUGS', 0, 0, ?, ?)"),
             {uwi, reversed ? 100.0 : 0.0, reversed ? 0.0 : 100.0});
    }
    void addPlug(double top, double base, const QString& column, QVariant value, const QString& code = QStringLiteral("A"),
                 const QString& uwi = QStringLiteral("W1"), const QString& sampleNo = QStringLiteral("1")) {
        exec(QStringLiteral("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, SAMPLE_CODE, %1) "
                            "VALUES (?, '1', ?, ?, ?, ?, ?)")
                 .arg(column),
             {uwi, top, base, sampleNo, code, value});
    }
};

TEST(PlugMeasurementTable, NamesMatchAsCaseSensitiveSubstrings) {
    struct Case {
        const char* id;
        const char* first; // nullptr: no match
    } cases[] = {{"Bulk  Density", "Bulk  Density"},
                 {"Bulk Density", nullptr},
                 {"Core Grain Density", "Grain Density"},
                 {"kmax", nullptr},
                 {"Kmax", "Kmax"},
                 {"Sat Pore Volume (Frc) - Oil", "Sat Pore Volume (Frc) - Oil"},
                 {"", nullptr}};
    for (const Case& c : cases) {
        const PlugMeasurement* m = FirstPlugMeasurement(QString::fromLatin1(c.id));
        if (!c.first)
            EXPECT_EQ(m, nullptr) << c.id;
        else
            ASSERT_TRUE(m && QLatin1String(m->name) == QLatin1String(c.first)) << c.id;
    }
    // Two names: the value is the first one's, the bar ends at the last one's.
    EXPECT_STREQ(FirstPlugMeasurement(QStringLiteral("Kmax KV"))->name, "Kmax");
    EXPECT_STREQ(LastPlugMeasurement(QStringLiteral("Kmax KV"))->name, "KV");
}

class PlugBars : public PlugLayer, public ::testing::WithParamInterface<bool> {};

TEST_P(PlugBars, OnNormalAndReversedScalesWithEmptyValuesAndSkippedCodes) {
    const bool reversed = GetParam();
    addPlugLayer(QStringLiteral("Porosity Measured"), reversed);
    addPlug(1010, 1012, QStringLiteral("POR_MEAS"), 50.0);
    addPlug(1020, 1022, QStringLiteral("POR_MEAS"), QVariant());                    // empty: no bar
    addPlug(1030, 1032, QStringLiteral("POR_MEAS"), 80.0, QStringLiteral("xLCx")); // skipped
    addPlug(1040, 1042, QStringLiteral("POR_MEAS"), 80.0, QStringLiteral("NA"));   // skipped
    makePane();
    auto* v = layer<CCorePlugDataView>();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    ASSERT_EQ(v->m_drawnBars.size(), 1u);
    const kv::Rect bar = v->m_drawnBars.front();
    EXPECT_EQ(bar.top, row(1010));
    EXPECT_EQ(bar.bottom, row(1012));
    EXPECT_EQ(bar.left, reversed ? 60 : 0);
    EXPECT_EQ(bar.right, reversed ? 120 : 60);
    EXPECT_EQ(img.pixel(reversed ? 100 : 20, row(1011)), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(reversed ? 20 : 100, row(1011)), qRgb(255, 255, 255));
    // The plug without a value is outlined at the base edge, not filled.
    ASSERT_EQ(v->m_drawnMarks.size(), 1u);
    const kv::Rect mark = v->m_drawnMarks.front();
    EXPECT_EQ(mark.top, row(1020));
    EXPECT_EQ(mark.bottom, row(1022));
    EXPECT_EQ(reversed ? mark.right : mark.left, reversed ? 120 : 0);
    EXPECT_EQ(mark.width(), 8);
    EXPECT_GT(inkInRect(img, reversed ? 112 : 0, row(1020), reversed ? 120 : 8, row(1022) + 1), 0);
    EXPECT_EQ(img.pixel(reversed ? 116 : 4, row(1021)), qRgb(255, 255, 255));
    EXPECT_EQ(inkInRect(img, 0, row(1023), 120, row(1045)), 0);
}
INSTANTIATE_TEST_SUITE_P(Scales, PlugBars, ::testing::Bool());

// The template's Core track holds the plug layer and the permeability layer:
// the permeability column labels stand in a heading row of their own, and no
// line of the plug layer's scale crosses them.
TEST_F(PlugLayer, PermeabilityColumnLabelsStandInARowNoScaleLineCrosses) {
    addPlugLayer(QStringLiteral("Porosity Measured"));
    addLayer(43, QStringLiteral("SEQ_NO = 2"), QStringLiteral("P1"));
    makePane(120, 1200);
    CCorePermeabilityView* perm = nullptr;
    for (auto& l : pane->m_layers)
        if (auto* v = dynamic_cast<CCorePermeabilityView*>(l.get()))
            perm = v;
    ASSERT_NE(perm, nullptr);
    const QImage img = render();
    ASSERT_TRUE(perm->m_bLabelsDrawn);
    const kv::Rect labels = perm->m_rcColumnLabels;
    ASSERT_GE(labels.top, 0);
    ASSERT_LE(labels.bottom, 96);
    EXPECT_GT(inkInRect(img, 0, labels.top, 120, labels.bottom), 0);
    for (int y = labels.top; y < labels.bottom; ++y)
        EXPECT_LT(darkInRow(img, y), 60) << "a line across the labels' row at " << y;
}

TEST_F(PlugLayer, NoMatchingMeasurementDrawsAnEmptyBar) {
    addPlugLayer(QStringLiteral("Bulk Density")); // one blank: no match
    addPlug(1010, 1012, QStringLiteral("DEN_BULK"), 50.0);
    makePane();
    const QImage img = render();
    EXPECT_TRUE(layer<CCorePlugDataView>()->m_drawnBars.empty());
    // The plug stays in sight as an outline at the base edge.
    EXPECT_EQ(layer<CCorePlugDataView>()->m_drawnMarks.size(), 1u);
    EXPECT_EQ(inkInRect(img, 10, row(1009), 120, row(1013)), 0);
}

TEST_F(PlugLayer, DotsScaleWithTheDevice) {
    addPlugLayer(QStringLiteral("Bulk  Density"), false, QStringLiteral("LINE_PATTERN = 'Point'"));
    addPlug(1010, 1012, QStringLiteral("DEN_BULK"), 50.0);
    makePane();
    auto* v = layer<CCorePlugDataView>();
    for (int dpi : {96, 300}) {
        const QImage img = render(dpi);
        const int r = 3 * (dpi / 96);
        ASSERT_EQ(v->m_drawnDots.size(), 1u) << dpi;
        const QPoint c = v->m_drawnDots.front();
        EXPECT_EQ(c, QPoint(60, row(1011, dpi))) << dpi;
        EXPECT_EQ(img.pixel(c), qRgb(255, 0, 0)) << dpi;
        EXPECT_EQ(img.pixel(c.x() + r - 1, c.y()), qRgb(255, 0, 0)) << dpi;
        EXPECT_EQ(img.pixel(c.x() + r + 2, c.y()), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(img.pixel(c.x(), c.y() - r - 2), qRgb(255, 255, 255)) << dpi;
    }
}

TEST_F(PlugLayer, ValueLabelsLeftRightCentreAndMonochromeBlack) {
    addPlugLayer(QStringLiteral("Porosity Measured"));
    addPlug(1010, 1014, QStringLiteral("POR_MEAS"), 50.0);
    kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Display Digits W1L1"), QStringLiteral("y"));
    makePane();
    auto* v = layer<CCorePlugDataView>();
    ASSERT_TRUE(v->m_bShowDigits);
    struct Case {
        const char* code;
        int left, right; // -1: not checked
    } cases[] = {{"", 10, -1}, {"l", 10, -1}, {"r", -1, 110}, {"c", -1, -1}};
    for (const Case& c : cases) {
        v->m_pLayer->m_LINE_STYLE = QString::fromLatin1(c.code);
        render();
        ASSERT_EQ(v->m_labelBoxes.size(), 1u) << c.code;
        const kv::Rect box = v->m_labelBoxes.front();
        EXPECT_EQ(box.top, row(1010)) << c.code;
        if (c.left >= 0)
            EXPECT_EQ(box.left, c.left) << c.code;
        if (c.right >= 0)
            EXPECT_EQ(box.right, c.right) << c.code;
        if (QLatin1String(c.code) == QLatin1String("c"))
            EXPECT_LE(std::abs((box.left + box.right) / 2 - 60), 1);
    }
    EXPECT_EQ(v->m_pLayer->m_LINE_STYLE, QStringLiteral("c"));
    v->m_pLayer->m_LINE_STYLE.clear();
    render();
    EXPECT_EQ(v->m_pLayer->m_LINE_STYLE, QStringLiteral("l")); // empty taken as "l"
    doc->m_colorOption = 2;
    const QImage mono = render();
    EXPECT_EQ(mono.pixel(40, row(1013)), qRgb(0, 0, 0));
}

// Plugs closer than their labels are high (1:600 and smaller): every value
// written stands whole on white, over the bars of the plugs below it, and a
// value that would cover one written is left out rather than overprinted.
TEST_F(PlugLayer, CrowdedValuesAreWrittenWholeOverTheBars) {
    addPlugLayer(QStringLiteral("Porosity Measured"));
    addPlug(1010, 1010.6, QStringLiteral("POR_MEAS"), 50.0);
    addPlug(1011, 1011.6, QStringLiteral("POR_MEAS"), 60.0);
    addPlug(1014, 1014.6, QStringLiteral("POR_MEAS"), 70.0);
    kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Display Digits W1L1"), QStringLiteral("y"));
    makePane();
    auto* v = layer<CCorePlugDataView>();
    ASSERT_TRUE(v->m_bShowDigits);
    const QImage img = render();
    ASSERT_EQ(v->m_drawnBars.size(), 3u);
    // The second plug's label would lie over the first's: left out.
    ASSERT_EQ(v->m_labelBoxes.size(), 2u);
    EXPECT_EQ(v->m_labelBoxes[0].top, row(1010));
    EXPECT_EQ(v->m_labelBoxes[1].top, row(1014));
    ASSERT_GT(v->m_labelBoxes[0].bottom, row(1011)); // it reaches the second bar
    for (const kv::Rect& box : v->m_labelBoxes) {
        int red = 0, black = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                red += img.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
                black += dark(img, x, y) ? 1 : 0;
            }
        EXPECT_EQ(red, 0) << box.top;
        EXPECT_GT(black, 0) << box.top;
    }
}

// On a printer (1200 dpi) the value stands in its white box: the box of the
// template's placement ("Solid", neither l, r nor c) is as high as the text,
// not 15 device pixels that cut the digits away.
TEST_F(PlugLayer, AValueOnAPrinterIsWrittenWhole) {
    addPlugLayer(QStringLiteral("Porosity Measured"), false, QStringLiteral("LINE_STYLE = 'Solid'"));
    addPlug(1010, 1012, QStringLiteral("POR_MEAS"), 50.0);
    kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Display Digits W1L1"), QStringLiteral("y"));
    makePane(120, 1500);
    auto* v = layer<CCorePlugDataView>();
    ASSERT_TRUE(v->m_bShowDigits);
    constexpr int dpi = 1200;
    const QImage img = render(dpi);
    ASSERT_EQ(v->m_labelBoxes.size(), 1u);
    const kv::Rect box = v->m_labelBoxes.front();
    EXPECT_EQ(box.top, row(1010, dpi));
    EXPECT_GT(box.height(), 60); // a 9 point text at 1200 dpi
    int black = 0;
    for (int y = box.top; y < std::min(box.bottom, img.height()); ++y)
        for (int x = box.left; x < std::min(box.right, img.width()); ++x) {
            const QRgb c = img.pixel(x, y);
            black += qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80 ? 1 : 0;
        }
    EXPECT_GT(black, 100);
}

// Show Values on plugs close together: each sample code stands at its own
// plug's depth, beside the values written there, not pushed down the track.
TEST_F(PlugLayer, ShownValuesLeaveEachCodeAtItsPlugsDepth) {
    addPlugLayer(QStringLiteral("Porosity Measured"), false, QStringLiteral("LINE_STYLE = 'Solid'"));
    addLayer(61, QStringLiteral("SEQ_NO = 2"), QStringLiteral("CODES"));
    const double tops[] = {1010, 1011.5, 1013, 1014.5};
    for (double top : tops)
        addPlug(top, top + 1, QStringLiteral("POR_MEAS"), 12.5, QStringLiteral("H"), QStringLiteral("W1"),
                QString::number(int(top - 1009)));
    kv::setProfilePath(settingsDir.filePath(QStringLiteral("KORVELAN32.INI")));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Display Digits W1L1"), QStringLiteral("y"));
    makePane(200, 1200);
    auto* values = layer<CCorePlugDataView>(0);
    auto* codes = layer<CCoreSampleCodeView>(1);
    ASSERT_TRUE(values && codes && values->m_bShowDigits);
    render();
    ASSERT_EQ(codes->m_labelPatches.size(), std::size(tops));
    for (size_t i = 0; i < std::size(tops); ++i) {
        const kv::Rect patch = codes->m_labelPatches[i];
        EXPECT_LE(std::abs((patch.top + patch.bottom) / 2 - (row(tops[i]) + row(tops[i] + 1)) / 2), 1)
            << codes->m_drawnLabels.value(int(i)).toStdString();
        for (const kv::Rect& value : values->m_labelBoxes)
            EXPECT_FALSE(patch.intersects(value)) << codes->m_drawnLabels.value(int(i)).toStdString();
    }
}

TEST_F(PlugLayer, PopupStoresPatternColourAndOrientation) {
    addPlugLayer(QStringLiteral("Kair"), false, QStringLiteral("LINE_PATTERN = 'Histo', LINE_STYLE = 'Left'"));
    makePane();
    auto* v = layer<CCorePlugDataView>();
    v->ShowContextMenu(0, 10, 10);
    ASSERT_GE(v->m_lastMenu.size(), 6u);
    EXPECT_EQ(v->m_lastMenu[0].id, 210);
    EXPECT_EQ(v->m_lastMenu[0].text, QStringLiteral("L1"));
    // The layer's name heading the menu opens the plugs' form at the depth clicked.
    {
        double openedAt = -1;
        const kv::DialogMaker previous = kv::RegisterDialogMaker(kv::dialogs::kCorePlugs, [&](kv::DialogArgs& a) {
            if (const auto* at = std::any_cast<CNumberText>(&a.in))
                openedAt = at->GetValue(0.0);
            return kv::IdCancel;
        });
        v->ShowContextMenu(0, 10, row(1011));
        EXPECT_TRUE(v->OnCommand(210));
        kv::RegisterDialogMaker(kv::dialogs::kCorePlugs, previous);
        EXPECT_NEAR(openedAt, 1011, 0.2) << "the form did not open";
    }
    const LayerMenuItem& colours = v->m_lastMenu[2];
    ASSERT_EQ(colours.children.size(), 17u);
    EXPECT_TRUE(colours.children[13].checked); // "red" is colour 1
    const LayerMenuItem& pattern = v->m_lastMenu[4];
    EXPECT_TRUE(pattern.children[0].checked) << "\"Histo\", the stored form of Histogram";
    EXPECT_FALSE(pattern.children[1].checked);
    EXPECT_TRUE(v->m_lastMenu[6].children[0].checked);

    EXPECT_TRUE(v->OnCommand(237));
    EXPECT_TRUE(v->OnCommand(267));
    EXPECT_TRUE(v->OnCommand(512));
    EXPECT_EQ(column(QStringLiteral("SELECT LINE_PATTERN FROM KV_LOG_LAYER")), QStringList{QStringLiteral("Histo")});
    EXPECT_EQ(column(QStringLiteral("SELECT LINE_COLOR FROM KV_LOG_LAYER")), QStringList{QStringLiteral("17")});
    EXPECT_EQ(column(QStringLiteral("SELECT LINE_STYLE FROM KV_LOG_LAYER")), QStringList{QStringLiteral("r")});
    EXPECT_EQ(v->m_pLayer->m_LINE_PATTERN, QStringLiteral("Histo"));
    EXPECT_TRUE(v->OnCommand(236));
    EXPECT_EQ(column(QStringLiteral("SELECT LINE_PATTERN FROM KV_LOG_LAYER")), QStringList{QStringLiteral("Point")});
    EXPECT_FALSE(v->OnCommand(236, 0x10000)); // not a menu command
    // The menu then marks the choices as they were stored.
    v->ShowContextMenu(0, 10, 10);
    const auto checkedOf = [&](size_t at) {
        QStringList out;
        for (const LayerMenuItem& i : v->m_lastMenu[at].children)
            if (i.checked)
                out << i.text;
        return out;
    };
    EXPECT_EQ(checkedOf(4), QStringList{QStringLiteral("Point only")});
    EXPECT_EQ(checkedOf(6), QStringList{QStringLiteral("Right")});
    EXPECT_EQ(checkedOf(2), QStringList{QStringLiteral("dark red")});
}

// The plugs are the primary well's, also when the layer names a second well
// for its scale; the sample codes beside it show the same plugs.
TEST_F(PlugLayer, ALayerNamingASecondWellShowsThePrimaryWellsPlugs) {
    addPlugLayer(QStringLiteral("Porosity Measured"), false, {}, QStringLiteral("W2"));
    addLayer(61, QStringLiteral("SEQ_NO = 2, UWI = 'W2'"), QStringLiteral("L2"));
    addPlug(1010, 1012, QStringLiteral("POR_MEAS"), 50.0, QStringLiteral("A"), QStringLiteral("W1"));
    addPlug(1050, 1052, QStringLiteral("POR_MEAS"), 50.0, QStringLiteral("B"), QStringLiteral("W2"));
    makePane();
    auto* v = layer<CCorePlugDataView>(0);
    auto* codes = layer<CCoreSampleCodeView>(1);
    ASSERT_TRUE(v && codes);
    render();
    ASSERT_EQ(v->m_drawnBars.size(), 1u);
    EXPECT_EQ(v->m_drawnBars.front().top, row(1010));
    EXPECT_EQ(codes->m_drawnLabels, QStringList{QStringLiteral("1A")});
}

// Plugs stored after the log opened: the paint only reads (no scale is
// written from it, and no box); when the log reads the plugs again (the form
// closing, a colleague's plugs read) they are drawn on the first scale held in
// memory: neither a scale nor a curve is written into the shared well.
TEST_F(PlugLayer, APaintWritesNothingAndAReadAgainDrawsThePlugsOnAHeldScale) {
    addLayer(60, QStringLiteral("CORE_PLUG_DATA_ID = 'Porosity Measured', LINE_COLOR = 1"));
    makePane();
    auto* v = layer<CCorePlugDataView>();
    ASSERT_NE(v, nullptr);
    addPlug(1010, 1012, QStringLiteral("POR_MEAS"), 50.0);
    render();
    render();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE")).value(0), QStringLiteral("0"));
    EXPECT_TRUE(v->m_drawnBars.empty());
    EXPECT_TRUE(rui->boxes.empty());
    doc->RefreshData(-1);
    QString form = kv::dialogs::kCorePlugs;
    doc->updateAllViews(nullptr, kRecordsEnteredHint, &form);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_DIGITAL_CURVE")).value(0), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE")).value(0), QStringLiteral("0"));
    EXPECT_EQ(column(QStringLiteral("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE ID = 'L1'")).value(0),
              QString());
    render();
    EXPECT_EQ(v->m_drawnBars.size(), 1u);
    EXPECT_TRUE(rui->boxes.empty());
}

// A login that may only read opens a log whose plugs have no scale yet: the
// layer draws them on the first scale, held in memory, and stores nothing.
TEST_F(PlugLayer, ALoginThatMayOnlyReadSeesThePlugsOnAScaleHeldInMemory) {
    addLayer(60, QStringLiteral("CORE_PLUG_DATA_ID = 'Porosity Measured', LINE_COLOR = 1"));
    addPlug(1010, 1012, QStringLiteral("POR_MEAS"), 50.0);
    std::unique_ptr<kvtest::TestRole> reader;
    if (tdb.isPostgres()) {
        reader = std::make_unique<kvtest::TestRole>(tdb, QStringLiteral("reader"),
                                                    kvtest::TestRole::Kind::ReadOnly);
        reader->grantWell(QStringLiteral("W1"));
        doc->m_pDatabase = &reader->db();
    } else {
        // SQLite knows no rights: the database refuses the write as a read-only one would.
        exec(QStringLiteral(
            "CREATE TRIGGER kv_read_only BEFORE INSERT ON KV_DIGITAL_CURVE_SCALE "
            "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
    }
    makePane();
    auto* v = layer<CCorePlugDataView>();
    ASSERT_NE(v, nullptr);
    for (int paint = 0; paint < 2; ++paint) {
        render();
        ASSERT_EQ(v->m_drawnBars.size(), 1u) << paint;
        EXPECT_EQ(v->m_drawnBars.front().top, row(1010));
        EXPECT_GT(v->m_drawnBars.front().width(), 0);
    }
    // Read again (Refresh Data): still drawn, nothing stored.
    v->RefreshLayer();
    render();
    EXPECT_EQ(v->m_drawnBars.size(), 1u);
    doc->m_pDatabase = &tdb.db();
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_DIGITAL_CURVE_SCALE")).value(0),
              QStringLiteral("0"));
    pane.reset();
}

// A plug of a few centimetres (a pixel at this scale, or none when only its
// top is stored) keeps a bar three pixels thick, at its top.
TEST_F(PlugLayer, AThinPlugsBarIsSeen) {
    addPlugLayer(QStringLiteral("Porosity Measured"));
    addPlug(1010, 1010.1, QStringLiteral("POR_MEAS"), 50.0);
    addPlug(1020, 1020, QStringLiteral("POR_MEAS"), 50.0, QStringLiteral("A"), QStringLiteral("W1"),
            QStringLiteral("2"));
    makePane();
    auto* v = layer<CCorePlugDataView>();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    ASSERT_EQ(v->m_drawnBars.size(), 2u);
    for (const kv::Rect& bar : v->m_drawnBars) {
        EXPECT_GE(bar.height(), 3);
        EXPECT_EQ(bar.width(), 60);
        EXPECT_EQ(img.pixel(20, bar.top + 2), qRgb(255, 0, 0));
    }
    EXPECT_EQ(v->m_drawnBars[0].top, row(1010));
    EXPECT_TRUE(v->m_drawnMarks.empty());
}

// A core box drawn over a plug leaves the plug's bar and value in sight.
TEST_F(PlugLayer, ACoreBoxOverAPlugLeavesItsBarInSight) {
    addPlugLayer(QStringLiteral("Porosity Measured"));
    addPlug(1010, 1012, QStringLiteral("POR_MEAS"), 50.0);
    addLayer(56, QStringLiteral("SEQ_NO = 0"), QStringLiteral("BOX")); // drawn last, over the plugs
    exec(QStringLiteral(
        "INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, "
        "CORE_BASE_DEPTH, ROW_NUMBER) VALUES ('W1', 1, 1, 1005, 1020, 1)"));
    makePane();
    ASSERT_EQ(pane->m_layers.size(), 2u);
    const QImage img = render();
    EXPECT_EQ(img.pixel(20, row(1011)), qRgb(255, 0, 0)) << "the plug's bar under the box";
}

TEST(SampleCodeLabel, NumberThenCodeWhenTheyDiffer) {
    EXPECT_EQ(SampleCodeLabel(QStringLiteral("12"), QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(SampleCodeLabel(QStringLiteral("12"), QStringLiteral("A")), QStringLiteral("12A"));
    EXPECT_EQ(SampleCodeLabel(QStringLiteral("A"), QStringLiteral("a")), QStringLiteral("Aa"));
}

TEST_F(PlugLayer, SampleCodesFrameEveryPlugWithTheLabelOnAGreyPatch) {
    addLayer(61);
    addPlug(1010, 1014, QStringLiteral("POR_MEAS"), 1.0, QStringLiteral("LC"), QStringLiteral("W1"), QStringLiteral("12"));
    addPlug(1020, 1024, QStringLiteral("POR_MEAS"), 1.0, QStringLiteral("A"), QStringLiteral("W1"), QStringLiteral("13"));
    addPlug(1095, 1099, QStringLiteral("POR_MEAS"), 1.0, QStringLiteral("13"), QStringLiteral("W1"), QStringLiteral("13"));
    makePane();
    auto* v = layer<CCoreSampleCodeView>();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    EXPECT_EQ(v->m_drawnLabels, (QStringList{QStringLiteral("12LC"), QStringLiteral("13A"), QStringLiteral("13")}));
    // The label on its grey patch in the middle; beside it the box lets what
    // lies under it show (a plug bar of the same track).
    int grey = 0;
    for (int x = 0; x < img.width(); ++x)
        grey += img.pixel(x, row(1012)) == qRgb(200, 200, 200) ? 1 : 0;
    EXPECT_GT(grey, 0);
    EXPECT_NE(img.pixel(3, row(1012) - 8), qRgb(200, 200, 200));
    EXPECT_EQ(img.pixel(0, row(1012)), qRgb(0, 0, 0)); // the frame
}

} // namespace
