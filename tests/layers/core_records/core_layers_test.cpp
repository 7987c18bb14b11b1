// Rock types, sidewall cores and core boxes painted offscreen.
#include "core_fixture.h"
#include "logview/layer_fonts.h"

#include "data/core_rows.h"
#include "data/welldata_rows.h"

namespace {

using kvtest::CoreLog;
using namespace kv::core_records;

class RockTypeLayer : public CoreLog {
protected:
    // Six values are needed in pcts, in the order A, B, C, D, One, Two: with the two depths they
    // fill the eight placeholders.
    void addInterval(double top, double base, QVariantList pcts) {
        QVariantList params{top, base};
        params += pcts;
        exec(QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, A_TYPE_PCT, "
                            "B_TYPE_PCT, C_TYPE_PCT, D_TYPE_PCT, ONE_TYPE_PCT, TWO_TYPE_PCT) "
                            "VALUES ('W1', '0', ?, ?, ?, ?, ?, ?, ?, ?)"),
             params);
    }
};

// The index k runs over A, B, C, D, One, Two. Positive text passes through as stored, a zero or an
// unset field gives nothing, and -1.5 gives TR just as -1 does, so the trace mark is not tied to
// one exact value.
TEST(RockTypeText, TraceStoredTextOrNothing) {
    CCorePermeabilityData r;
    r.m_strATypePct.SetText(QStringLiteral("50"));
    r.m_strBTypePct.SetText(QStringLiteral("-1"));
    r.m_strCTypePct.SetText(QStringLiteral("0"));
    r.m_strOneTypePct.SetText(QStringLiteral("-1.5"));
    const QString expected[] = {QStringLiteral("50"), QStringLiteral("TR"), QString(), QString(),
                                QStringLiteral("TR"), QString()};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(RockTypeText(r, k), expected[k]) << k;
}

TEST_F(RockTypeLayer, ColumnsTraceAndEveryPaintDraws) {
    // A is 50, B a trace, C unset, D zero, One 50 and Two unset. That leaves columns 1, 2 and 5
    // with text, and each of the six columns is 20 of the pane's 120 pixels wide.
    addInterval(1010, 1020, {50.0, -1.0, QVariant(), 0.0, 50.0, QVariant()});
    addLayer(43);
    makePane(120, 1200);
    auto* v = layer<CCorePermeabilityView>();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    EXPECT_EQ(v->m_drawnTexts, (QStringList{QStringLiteral("1:50"), QStringLiteral("2:TR"), QStringLiteral("5:50")}));
    EXPECT_GT(inkInRect(img, 0, row(1010), 19, row(1020)), 0);    // column 1
    EXPECT_EQ(inkInRect(img, 40, row(1010), 79, row(1020)), 0);   // columns 3 and 4
    EXPECT_GT(inkInRect(img, 80, row(1010), 99, row(1020)), 0);   // column 5
    EXPECT_EQ(inkInRect(img, 100, row(1010), 120, row(1020)), 0); // column 6
    // The update hint decides whether to repaint; a paint always draws.
    EXPECT_TRUE(v->IsAffectedByUpdate(0));
    EXPECT_TRUE(v->IsAffectedByUpdate(0x800000 | 4));
    EXPECT_FALSE(v->IsAffectedByUpdate(0x10));
    QImage other = kv::makeImage(120, 1200, 96);
    kv::DC dc(&other);
    // Without this the three texts of the earlier render could pass for new ones. The pass below
    // uses 0x10, the very hint refused above, and must still write all three.
    v->m_drawnTexts.clear();
    v->PrepareLayerDC(dc);
    v->DrawLayer(dc, pane.get(), 0x10);
    EXPECT_EQ(v->m_drawnTexts.size(), 3u);
}

TEST_F(RockTypeLayer, HeadingLabelsOnlyWhenThereIsRoom) {
    addLayer(43);
    makePane(120, 1200);
    auto* v = layer<CCorePermeabilityView>();
    render();
    EXPECT_TRUE(v->m_bLabelsDrawn); // one inch holds four quarter-inch lines
    QImage img = kv::makeImage(120, 1200, 96);
    kv::DC dc(&img);
    v->PrepareLayerDC(dc);
    // Starting this far down leaves too little of the heading for the labels. The render above has
    // set the flag to true, so DrawHeading must actively put it back to false.
    int line = 3;
    v->DrawHeading(dc, 0, &line);
    EXPECT_FALSE(v->m_bLabelsDrawn);
}

class SidewallLayer : public CoreLog {
protected:
    // An empty QVariant for display stands for a run whose flag was never set, which the tests
    // below expect to be shown.
    void addRun(int run, QVariant display) {
        exec(QStringLiteral("INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', ?, ?)"),
             {double(run), display});
    }
    // Lost and display stay unset unless given, and the core number may be empty too. Nothing here
    // adds the run's own row, so a core can be stored for a run that does not exist.
    void addCore(int run, QVariant core, double md, QVariant recovered, QVariant lost = {}, QVariant display = {}) {
        exec(QStringLiteral("INSERT INTO KV_SIDEWALL_CORE (UWI, RUN_NO, CORE_NO, MEASURED_DEPTH, RECOVERED, LOST, DISPLAY) "
                            "VALUES ('W1', ?, ?, ?, ?, ?, ?)"),
             {double(run), core, md, recovered, lost, display});
    }
};

// The parameter is the log's orientation: true for vertical, false for horizontal.
class SidewallShapes : public SidewallLayer, public ::testing::WithParamInterface<bool> {};

TEST_P(SidewallShapes, FilledAndHollowTrianglesOnBothOrientations) {
    const bool vertical = GetParam();
    doc->m_isVertical = vertical;
    addRun(1, QVariant());
    addCore(1, 1.0, 1020, 100.0);                       // recovered: filled
    // The zero recovery makes this one hollow, as lost is explicitly "n".
    addCore(1, 2.0, 1040, 0.0, QStringLiteral("n"));    // nothing recovered: hollow
    // Lost wins over recovery: 80 would otherwise count as recovered and fill the triangle.
    addCore(1, 3.0, 1060, 80.0, QStringLiteral("Y"));   // lost: hollow
    addLayer(45);
    // The pane's long side has to follow the depth axis, since 100 m at 10 pixels a metre needs
    // 1000 pixels.
    if (vertical)
        makePane(120, 1200);
    else
        makePane(1200, 120);
    for (int dpi : {96, 288}) {
        const QImage img = render(dpi);
        const int s = dpi / 96;
        // Takes a depth and a distance across the track and swaps x and y for the horizontal log,
        // so one set of checks serves both orientations.
        auto at = [&](double depth, int across) {
            return vertical ? img.pixel(across, row(depth, dpi)) : img.pixel(row(depth, dpi), across);
        };
        // Inside the triangle, two thirds of the way to its base.
        const int inside = 10 * s;
        EXPECT_EQ(at(1020, inside), qRgb(0, 0, 0)) << dpi;
        EXPECT_EQ(at(1040, inside), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(at(1060, inside), qRgb(255, 255, 255)) << dpi;
        // The base line of a hollow triangle at 15 s.
        EXPECT_EQ(at(1040, 15 * s), qRgb(0, 0, 0)) << dpi;
        EXPECT_EQ(at(1020, 15 * s + 3), qRgb(255, 255, 255)) << dpi;
    }
}
INSTANTIATE_TEST_SUITE_P(Orientation, SidewallShapes, ::testing::Bool());

TEST_F(SidewallLayer, RunAndCoreDisplayFlagsAndLabels) {
    // Every core here is fully recovered, so a shown one is black at x = 5 and white means it was
    // not drawn. Run 1 shows with its flag unset, run 2 is hidden by "n", and run 3 shows except
    // for the core with its own "N". Run 4 has no row and stays hidden.
    addRun(1, QVariant());
    addRun(2, QStringLiteral("n"));
    addRun(3, QStringLiteral("Y"));
    addCore(1, 1.0, 1010, 100.0);
    addCore(2, 1.0, 1020, 100.0);
    addCore(3, 1.0, 1030, 100.0, {}, QStringLiteral("N"));
    addCore(3, QVariant(), 1040, 100.0);
    addCore(4, 1.0, 1050, 100.0); // no run row
    addLayer(45);
    makePane(120, 1200);
    auto* v = layer<CSideWallCoreView>();
    ASSERT_NE(v, nullptr);
    QImage img = render();
    EXPECT_EQ(img.pixel(5, row(1010)), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(5, row(1020)), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, row(1030)), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, row(1040)), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(5, row(1050)), qRgb(255, 255, 255));
    EXPECT_TRUE(v->m_drawnLabels.isEmpty());
    doc->m_hideSidewallCores = true; // "Sidewall Core Display" = "n" shows the labels
    render();
    // A label is the run number, a comma and the core number, which stays blank when unset. Hidden
    // cores get no label, so only two of the five appear.
    EXPECT_EQ(v->m_drawnLabels, (QStringList{QStringLiteral("1, 1"), QStringLiteral("3, ")}));
}

TEST_F(SidewallLayer, PaintingRunsNoStatementPerCore) {
    addRun(1, QStringLiteral("y"));
    // Cores 0.2 m apart fill 1000 to 1099.8 m, so a flag read made per core would push the counter
    // far past one.
    for (int i = 0; i < 500; ++i)
        addCore(1, double(i + 1), 1000 + i * 0.2, 100.0);
    addLayer(45);
    makePane(120, 1200);
    auto* v = layer<CSideWallCoreView>();
    render();
    const int reads = v->m_nFlagReads;
    EXPECT_LE(reads, 1);
    render();
    render();
    EXPECT_EQ(v->m_nFlagReads, reads);
    // A refresh (after the runs dialog saved) reads the flags once more.
    exec(QStringLiteral("UPDATE KV_SIDEWALL_CORE_RUN SET DISPLAY = 'n'"));
    v->RefreshLayer();
    const QImage img = render();
    EXPECT_EQ(v->m_nFlagReads, reads + 1);
    // The strip is twice as wide as the triangles' 15 pixels and covers nearly the whole depth
    // range, so one core still shown would leave ink in it.
    EXPECT_EQ(inkInRect(img, 0, row(1000) + 2, 30, row(1099)), 0);
}

// A reload asked for the layer's well and log is taken once; another log's is left alone.
TEST_F(SidewallLayer, PendingReloadOfTheWellsLogForcesOneLoad) {
    addRun(1, QVariant());
    addCore(1, 1.0, 1020, 100.0);
    addLayer(45);
    makePane(120, 1200);
    auto* v = layer<CSideWallCoreView>();
    ASSERT_NE(v, nullptr);
    render();
    addCore(1, 2.0, 1040, 100.0); // written behind the buffer's back
    doc->m_reloadUwi = QStringLiteral("W1");
    // The added letter makes this the id of a different log under the same well. The paint must
    // neither load the new core nor use up the request, so the flag stays at 1.
    doc->m_reloadLithLogId = v->m_strLithLogId + QStringLiteral("x");
    doc->m_reloadFlags = 1;
    EXPECT_EQ(render().pixel(5, row(1040)), qRgb(255, 255, 255));
    EXPECT_EQ(doc->m_reloadFlags, 1);
    // Now well and log both match: the same pending request is honoured, the core at 1040 appears
    // and the flag drops to 0.
    doc->m_reloadLithLogId = v->m_strLithLogId;
    EXPECT_EQ(render().pixel(5, row(1040)), qRgb(0, 0, 0));
    EXPECT_EQ(doc->m_reloadFlags, 0);
}

class CoreBoxLayer : public CoreLog {};

// The core box layer reloads whenever the mark names its well and log, and leaves the flag.
TEST_F(CoreBoxLayer, PendingReloadIsTakenWithoutClearingTheFlag) {
    exec(QStringLiteral("INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, CORE_BASE_DEPTH, "
                        "ROW_NUMBER) VALUES ('W1', 1, 5, 1010, 1020, 3)"));
    addLayer(56);
    makePane(120, 1200);
    auto* v = layer<CCoreBoxView>();
    ASSERT_NE(v, nullptr);
    render();
    ASSERT_EQ(v->m_drawnBoxes.size(), 1u);
    exec(QStringLiteral("INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, CORE_BASE_DEPTH, "
                        "ROW_NUMBER) VALUES ('W1', 2, 5, 1030, 1040, 3)"));
    // The second box is already in the table, but nothing has asked for a reload, so this paint
    // still works from the rows loaded earlier.
    render();
    EXPECT_EQ(v->m_drawnBoxes.size(), 1u);
    doc->m_reloadUwi = QStringLiteral("W1");
    doc->m_reloadLithLogId = v->m_strLithLogId;
    // Zero on purpose: the matching well and log alone must bring the load, whatever the flag
    // says.
    doc->m_reloadFlags = 0;
    render();
    EXPECT_EQ(v->m_drawnBoxes.size(), 2u);
    EXPECT_EQ(doc->m_reloadFlags, 0);
}

TEST_F(CoreBoxLayer, RowDepthsOverCoreDepthsAndThreeLabelLines) {
    exec(QStringLiteral("INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, CORE_BASE_DEPTH, "
                        "ROW_NUMBER) VALUES ('W1', 1, 5, 1010, 1020, 3), ('W1', 2, 5, 1030, 1040, 4), "
                        "('W1', 3, 6, 1070, 1073, 2)"));
    // Box 1 has row depths of 0 and 0, so its core depths 1010 to 1020 hold. Box 2 moves from 1030
    // to 1050 because its row depths are set. Box 3 has no row record and keeps 1070 to 1073.
    exec(QStringLiteral("INSERT INTO KV_CORE_ROW_DATA (UWI, ROW_NUMBER, BOX_NUMBER, CORE_NUMBER, ROW_TOP_DEPTH, "
                        "ROW_BASE_DEPTH) VALUES ('W1', 3, 1, 5, 0, 0), ('W1', 4, 2, 5, 1050, 1060)"));
    addLayer(56);
    makePane(120, 1200);
    auto* v = layer<CCoreBoxView>();
    ASSERT_NE(v, nullptr);
    for (int dpi : {96, 288}) {
        const QImage img = render(dpi);
        const int s = dpi / 96;
        ASSERT_EQ(v->m_drawnBoxes.size(), 3u) << dpi;
        EXPECT_EQ(v->m_drawnBoxes[0].top, row(1010, dpi)) << dpi;
        EXPECT_EQ(v->m_drawnBoxes[1].top, row(1050, dpi)) << dpi; // the row depths
        EXPECT_EQ(v->m_drawnBoxes[1].bottom, row(1060, dpi)) << dpi;
        // As many of the three lines as the box holds (the boxes keep their
        // pixels here while the lines grow with the resolution).
        auto fit = [&](double top, double base) { return std::min(3, (row(base, dpi) - row(top, dpi)) / (15 * s)); };
        const int first = fit(1010, 1020);
        ASSERT_EQ(int(v->m_labelBottoms.size()), first + fit(1050, 1060) + fit(1070, 1073)) << dpi;
        for (int n = 0; n < first; ++n)
            EXPECT_EQ(v->m_labelBottoms[size_t(n)], row(1010, dpi) + (n + 1) * 15 * s) << dpi;
        // The 3 m box (30 pixels): not three lines running into what lies below.
        EXPECT_LE(v->m_labelBottoms.back(), row(1073, dpi)) << dpi;
        // Framed, not filled: what lies under the box stays in sight.
        EXPECT_EQ(img.pixel(60, row(1016, dpi)), qRgb(255, 255, 255)) << dpi;
        EXPECT_EQ(img.pixel(2 * s, row(1016, dpi)), qRgb(242, 212, 169)) << dpi;
        EXPECT_EQ(img.pixel(60, row(1010, dpi)), qRgb(0, 0, 0)) << dpi;
    }
    // In TVD the boxes stand at the depth the log shows, as the core beside
    // them (a quarter metre of TVD per metre of MD below 1000); any pass draws.
    exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
    exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) "
                        "VALUES ('W1', '1', 0, 0)"));
    // The last two points set the slope: 100 m of TVD over 400 m of MD. Hence 1010 becomes 1000 +
    // 10 / 4 = 1002.5 and 1073 becomes 1000 + 73 / 4 = 1018.25.
    for (const auto& st : {std::pair{0, 0}, {1000, 1000}, {1400, 1100}})
        exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, "
                            "MEASURED_DEPTH, TV_DEPTH) "
                            "VALUES ('W1', '1', ?, ?)"),
             {st.first, st.second});
    doc->m_depthMode = 3;
    render();
    ASSERT_EQ(v->m_drawnBoxes.size(), 3u);
    EXPECT_EQ(v->m_drawnBoxes[0].top, row(1002.5));
    EXPECT_EQ(v->m_drawnBoxes[2].bottom, row(1018.25));
    QImage img = kv::makeImage(120, 1200, 96);
    kv::DC dc(&img);
    v->PrepareLayerDC(dc);
    v->DrawLayer(dc, pane.get(), 1);
    // Three again and not six: boxes from the render before must not pile up in the list.
    EXPECT_EQ(v->m_drawnBoxes.size(), 3u);
}

// The third line names what the Core Box form's "Rows/Box:" holds: the box's
// third line reads, pixel for pixel, as "Rows/Box: 3" written in the layer's
// font inside the box's frame.
TEST_F(CoreBoxLayer, TheThirdLineNamesTheRowsPerBox) {
    exec(QStringLiteral("INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, CORE_BASE_DEPTH, "
                        "ROW_NUMBER) VALUES ('W1', 1, 5, 1010, 1020, 3)"));
    addLayer(56);
    makePane(120, 1200);
    auto* v = layer<CCoreBoxView>();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    ASSERT_EQ(v->m_labelBottoms.size(), 3u);
    ASSERT_EQ(v->m_drawnBoxes.size(), 1u);
    const kv::Rect box = v->m_drawnBoxes[0].normalized();
    // The line's cell, inside the frame's four pixels.
    const kv::Rect cell(box.left + 4, v->m_labelBottoms[2] - 15, box.right - 4, v->m_labelBottoms[2]);
    // Counts the pixels in the cell that differ between the painted box and a copy of it with the
    // given text written in the same place, so 0 means the layer wrote exactly that text.
    auto written = [&](const QString& text) {
        QImage ref = img.copy();
        kv::DC dc(&ref);
        // The painted line has to go first, because the text is drawn with a transparent
        // background and would land on top of the old glyphs.
        dc.fillSolidRect(cell, kv::kWhite);
        const kv::RichCharFormat cf = v->GetLayerFont(QStringLiteral("RTF Core Box Font"));
        const kv::Font font = kv::logview::FontFromFormat(&dc, cf, -1, 0, 0);
        dc.selectFont(font);
        dc.setTextColor(cf.textColor);
        dc.setBkMode(kv::kTransparent);
        kv::Rect line = cell;
        dc.drawText(text, line, kv::dt::Left | kv::dt::Bottom | kv::dt::SingleLine);
        int differ = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                differ += ref.pixel(x, y) != img.pixel(x, y) ? 1 : 0;
        return differ;
    };
    EXPECT_EQ(written(QStringLiteral("Rows/Box: 3")), 0);
    // Guards the check above: a different text must give a difference, or a count of 0 would prove
    // nothing.
    EXPECT_GT(written(QStringLiteral("Cols: 3")), 0);
}

} // namespace
