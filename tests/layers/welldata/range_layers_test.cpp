// Ranged data and visual ranges: bars and outlines against the scale, repeated
// scale labels, the layer settings and deletes of the layer's well; arches,
// arrowheads and the editing of visual ranges on the log.
#include "layers/welldata/range_data_view.h"
#include "layers/welldata/visual_range_view.h"
#include "layers/welldata/welldata_fixture.h"

#include "data/range_buffer.h"
#include "import/mapped_imports.h"
#include "layers/welldata/welldata_forms.h"
#include "logconfig/common_group_dlg.h"
#include "symbols/attribute_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QMouseEvent>

#include <QWidget>

namespace {

using kvtest::WellDataLog;

// Covers the ranged data and visual range layers from stored rows to pixels, and from menu
// commands back to stored rows. A test passes layer settings as text to addLayer, builds the pane
// and then either renders it or calls the view as a menu or mouse action would. Edits are checked
// in the database as well as in the view, because the two must agree even when a write fails. The
// scale asker and the modal driver are shared beyond one test, so the fixtures that change them
// put the old ones back.
class RangeLayer : public WellDataLog {
protected:
    void SetUp() override {
        WellDataLog::SetUp();
        // Setting the asker returns the one it replaces. That is kept here and restored in
        // TearDown, so an asker installed by one test does not reach the next.
        previous = CRangeDataView::SetScaleAsker(nullptr);
    }
    void TearDown() override {
        CRangeDataView::SetScaleAsker(previous);
        WellDataLog::TearDown();
    }
    void addRange(const QString& uwi, const QString& group, double top, double base, double value) {
        exec(QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) VALUES (?, ?, ?, ?, ?)"),
             {uwi, group, top, base, value});
    }
    CRangeDataView* view() { return layer<CRangeDataView>(); }
    CRangeDataView::ScaleAsker previous;
};

TEST_F(RangeLayer, BarsFromTheZeroSideForBothScaleDirections) {
    addRange(QStringLiteral("W1"), QStringLiteral("G"), 1010, 1020, 50);
    struct Case {
        const char* left;
        const char* right;
        int inkX, blankX;
    };
    // The value 50 fills half of the 100 pixels, starting at the side where the scale is 0. For 0
    // to 100 that is the left half, so x = 25 is inked; for 100 to 0 it is the right half, so x =
    // 75 is.
    const Case cases[] = {{"0", "100", 25, 75}, {"100", "0", 75, 25}};
    for (const Case& c : cases) {
        // The old case's layer is removed first, so that the pane holds a single layer and view()
        // finds the one under test.
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER"));
        addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = ") + c.left +
                         QStringLiteral(", X_GRID_RIGHT_SCALE = ") + c.right + QStringLiteral(", FG_COLOR = NULL"));
        makePane(100, 1200);
        for (int dpi : {96, 300}) {
            const QImage img = render(dpi);
            EXPECT_TRUE(dark(img, c.inkX, row(1015, dpi))) << c.left << " " << dpi;
            EXPECT_FALSE(dark(img, c.blankX, row(1015, dpi))) << c.left << " " << dpi;
        }
    }
}

// Range data imported for a layer whose data ID has capitals is stored under
// that ID and drawn by the layer.
TEST_F(RangeLayer, ImportedRangesDrawOnTheirLayer) {
    addLayer(71, QStringLiteral("PERCENT_ID = 'GasShows', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, "
                                "X_GRID_RIGHT_SCALE = 100, FG_COLOR = NULL"));
    makePane(100, 1200);
    const QImage before = render();
    EXPECT_FALSE(dark(before, 25, row(1015)));
    QTemporaryDir files;
    QFile data(files.filePath(QStringLiteral("gas.csv")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("Top,Base,Gas\n1010,1020,50\n");
    // QFile buffers what is written; closing it puts the text on disk before the import opens the
    // file by name.
    data.close();
    // The import is given the data IDs found for LOG A. The ID then serves as the name of the
    // value field, which is why the third column is mapped to GasShows below.
    CMappedImport imp(MappedKind::Range, CMappedImport::DataIdsOf(tdb.db(), MappedKind::Range, QStringLiteral("LOG A"), false));
    imp.uwi = QStringLiteral("W1");
    imp.dataFile = data.fileName();
    imp.delimiterCode = 0;
    imp.mapping.MapFieldToColumn(QStringLiteral("Top Depth"), QStringLiteral("Column 1"));
    imp.mapping.MapFieldToColumn(QStringLiteral("Base Depth"), QStringLiteral("Column 2"));
    imp.mapping.MapFieldToColumn(QStringLiteral("GasShows"), QStringLiteral("Column 3"));
    const CColumnImportResult r = imp.Import(tdb.db());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // A single row shows that the line of column headings was not stored as data, and its ID keeps
    // the capitals.
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM KV_RANGE_DATA")), QStringList{QStringLiteral("GasShows")});
    // The import writes to the database directly, so the document has to reload before the pane
    // can show the new rows.
    doc->RefreshData(-1);
    const QImage after = render();
    EXPECT_TRUE(dark(after, 25, row(1015)));
    EXPECT_FALSE(dark(after, 75, row(1015)));
    // Rows stored before in lower case are the layer's too.
    addRange(QStringLiteral("W1"), QStringLiteral("gasshows"), 1030, 1040, 50);
    doc->RefreshData(-1);
    EXPECT_TRUE(dark(render(), 25, row(1035)));
}

TEST_F(RangeLayer, OutlineStepsAndDropsToZeroInGaps) {
    // The scale of 0 to 100 over 100 pixels makes a value equal to its column. The first two
    // ranges share depth 1020, and 1030 to 1050 is left empty as the gap.
    addRange(QStringLiteral("W1"), QStringLiteral("G"), 1010, 1020, 10);
    addRange(QStringLiteral("W1"), QStringLiteral("G"), 1020, 1030, 20);
    addRange(QStringLiteral("W1"), QStringLiteral("G"), 1050, 1060, 50);
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, "
                                "X_GRID_RIGHT_SCALE = 100, LINE_PATTERN = 'out', LINE_WIDTH = 1"));
    makePane(100, 1200);
    const QImage img = render();
    EXPECT_TRUE(dark(img, 10, row(1015)));  // the value-10 line
    EXPECT_TRUE(dark(img, 20, row(1025)));  // the value-20 line
    // The step at 1020 goes from column 10 to column 20, so column 15 is crossed on that row.
    EXPECT_TRUE(dark(img, 15, row(1020)));  // across at the shared depth
    EXPECT_TRUE(dark(img, 0, row(1040)));   // back on the zero side through the gap
    EXPECT_FALSE(dark(img, 20, row(1040)));
    EXPECT_TRUE(dark(img, 50, row(1055)));
    EXPECT_FALSE(dark(img, 25, row(1055))); // outline, not a bar
}

TEST_F(RangeLayer, ScaleLabelsRepeatByTheLogScale) {
    struct Case {
        int logScale;
        std::vector<int> depths;
    };
    // Window 1000 .. 1100.
    const Case cases[] = {{240, {1000, 1050, 1100}}, {480, {1000, 1100}}};
    // The interval of 50 applies as it stands at log scale 240 and doubles to 100 at 480. That
    // gives rows 96, 596 and 1096 in the first case and drops the middle one in the second.
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, "
                                "X_GRID_RIGHT_SCALE = 100, X_MINOR_CYCLE = 4, SCALE_INTERVAL = 50, SCALE_START = 0"));
    makePane(100, 1200);
    for (const Case& c : cases) {
        // The scale is changed on the document without rebuilding the pane, so the label rows have
        // to be worked out anew in each render.
        doc->m_logScale = c.logScale;
        render();
        std::vector<int> rows;
        for (int d : c.depths)
            rows.push_back(row(d));
        EXPECT_EQ(view()->m_scaleLabelRows, rows) << c.logScale;
    }
}

// On paper the heading row carries the scale labels too, below the layer.
TEST_F(RangeLayer, ThePrintedHeadingShowsTheScaleLabels) {
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, "
                                "X_GRID_RIGHT_SCALE = 100, X_MINOR_CYCLE = 4"));
    makePane(200, 1200);
    render();
    CRangeDataView* v = view();
    // The layer is placed by hand from row 100 to row 1100, so the heading starts at row 1100. The
    // checks look at the first 24 rows below it, a quarter of an inch at 96 dpi.
    v->m_rcLayer = v->m_rcLayerDevice = kv::Rect(0, 100, 200, 1100);
    for (const char* grid : {"Linear", "ln"}) {
        v->m_pLayer->m_X_GRID_TYPE = QString::fromLatin1(grid);
        // Each grid type gets a fresh page; otherwise the labels of the linear pass would count as
        // ink in the second one, where none are expected.
        QImage page = kv::makeImage(200, 1400, 96);
        page.fill(Qt::white);
        kv::DC dc(&page);
        dc.setPrinting(true);
        int line = 0;
        v->DrawPrintHeading(dc, 0, &line);
        // "0" at the left edge and "50" in the middle, in the heading's first row.
        const bool labels = inkInRect(page, 0, 1100, 30, 1124) > 5 && inkInRect(page, 85, 1100, 130, 1124) > 5;
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(labels, grid == std::string("Linear")) << grid;
    }
}

TEST_F(RangeLayer, EmptyGroupTakesTheLayerIdInThisConfigurationOnly) {
    addLayer(71, QStringLiteral("X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 100"));
    // This row has the same track and layer ID but belongs to configuration C2. It shows whether
    // the default is written with the full key: a narrower condition would fill in its PERCENT_ID
    // as well.
    exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO) "
                        "VALUES ('LOG A', 'C2', 'T1', 'L1', 71, 1)"));
    makePane();
    EXPECT_EQ(view()->m_pLayer->m_PERCENT_ID, QStringLiteral("L1"));
    // The first row has taken its own layer ID as group and stored it, while the C2 row still has
    // an empty one.
    EXPECT_EQ(column(QStringLiteral("SELECT PERCENT_ID FROM KV_LOG_LAYER ORDER BY LOG_CONFIG_ID")),
              (QStringList{QStringLiteral("L1"), QString()}));
}

TEST_F(RangeLayer, ScaleRefusesEqualEndsAndStoresTheValue) {
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_TYPE = 'Linear', X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 100"));
    makePane();
    CRangeDataView* v = view();
    // Equal ends leave a scale without any width to spread values over, so the call returns false.
    EXPECT_FALSE(v->SaveScale(0, 0, QStringLiteral("%")));
    // The quote in the unit must reach the table unchanged, and 0.001 must keep its three
    // decimals.
    EXPECT_TRUE(v->SaveScale(0.001, 50, QStringLiteral("it's")));
    EXPECT_EQ(rows(QStringLiteral("SELECT X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, X_GRID_SCALE_UNITS "
                                              "FROM KV_LOG_LAYER")).front(),
              (QStringList{QStringLiteral("0.001"), QStringLiteral("50"), QStringLiteral("it's")}));
    v->m_pLayer->m_X_GRID_TYPE = QStringLiteral("Log");
    // A logarithmic scale cannot begin at 0, which has no logarithm. The same ends would be
    // accepted for a linear grid.
    EXPECT_FALSE(v->SaveScale(0, 100, QStringLiteral("%")));
    // The scale dialog offered when a scale is missing, through the menu command.
    CRangeDataView::SetScaleAsker([](const QString& caption, double& l, double& r, QString& u) {
        EXPECT_EQ(caption, QStringLiteral("Scale for L1"));
        l = 1;
        r = 10;
        u = QStringLiteral("ppm");
        return true;
    });
    // The asker fills in its values by reference and returns true to accept them. The grid is
    // still logarithmic here, and 1 to 10 is a valid range for it.
    EXPECT_TRUE(v->OnCommand(271));
    EXPECT_EQ(v->m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0), 10);
}

TEST_F(RangeLayer, DeletesAskActOnTheLayersWellAndKeepTablesOnErrors) {
    for (const QString& uwi : {QStringLiteral("W1"), QStringLiteral("W2")}) {
        addRange(uwi, QStringLiteral("G"), 1010, 1020, 1);
        addRange(uwi, QStringLiteral("G"), 1030, 1040, 2);
    }
    // Both wells hold the same depths and group, and the layer names W2 itself. A delete that left
    // out the well, or used the wrong one, would show in the counts for W1.
    addLayer(71, QStringLiteral("UWI = 'W2', PERCENT_ID = 'G', X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 100"));
    makePane();
    CRangeDataView* v = view();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KV_RANGE_DATA WHERE UWI = 'W2'");
    // "Delete " at the depth kept with the menu; No keeps the row.
    v->ShowContextMenu(0, 10, row(1035));
    // One queued answer serves the first question alone. The second command asks again without it,
    // and this time the row is deleted.
    rui->answers.push_back(kv::IdNo);
    v->OnCommand(276);
    EXPECT_EQ(column(count), QStringList{QStringLiteral("2")});
    v->OnCommand(276);
    // The menu was opened at 1035, inside the range 1030 .. 1040, so that row goes and 1010 stays.
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_RANGE_DATA WHERE UWI = 'W2'")), QStringList{QStringLiteral("1010")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_RANGE_DATA WHERE UWI = 'W1'")), QStringList{QStringLiteral("2")});
    // A forced error keeps every row and shows the driver's text.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_RANGE_DATA"), QStringLiteral("DELETE"));
    EXPECT_FALSE(v->DeleteAll());
    // One row was left after the single delete, and the failed DeleteAll must not have removed it.
    EXPECT_EQ(column(count), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("forced failure")));
}

TEST_F(RangeLayer, OutlineWidthAndGroupWriteTheFullLayerKey) {
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 100"));
    // A layer with the same track and ID in configuration C2, to catch updates that leave the
    // configuration out of their condition.
    exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, PERCENT_ID) "
                        "VALUES ('LOG A', 'C2', 'T1', 'L1', 71, 1, 'G')"));
    makePane();
    CRangeDataView* v = view();
    EXPECT_TRUE(v->ToggleOutline());
    EXPECT_TRUE(v->SetLineWidth(3));
    // The group name reads like a piece of a condition. It has to be stored letter for letter, and
    // the C2 row must keep G.
    EXPECT_TRUE(v->ChangeDataGroup(QStringLiteral("100 OR 1=1")));
    EXPECT_EQ(rows(QStringLiteral("SELECT LINE_PATTERN, LINE_WIDTH, PERCENT_ID FROM KV_LOG_LAYER "
                                              "ORDER BY LOG_CONFIG_ID")),
              (std::vector<QStringList>{{QStringLiteral("out"), QStringLiteral("3"), QStringLiteral("100 OR 1=1")},
                                        {QString(), QString(), QStringLiteral("G")}}));
    // The menu is built from the current settings: its third entry names the new group, and the
    // fourth is checked because the outline is on.
    v->ShowContextMenu(0, 10, 200);
    EXPECT_EQ(v->m_lastMenu[2].text, QStringLiteral("Change Data Group - 100 OR 1=1"));
    EXPECT_TRUE(v->m_lastMenu[3].checked);
}

// The installed choosers: command 274 opens "Set Line"; the visual range
// layer's group is picked among the well's groups in "Visual Ranges".
class InstalledChoosers : public WellDataLog {
protected:
    void SetUp() override {
        WellDataLog::SetUp();
        previousAsker = CRangeDataView::SetScaleAsker(nullptr);
        // The driver answers dialogs by their type: it records the title and what is shown, then
        // enters the test's answer and presses OK. An empty answer means Cancel.
        previous = kv::setModalDriver([this](QDialog& d) {
            if (auto* line = dynamic_cast<CLineWidthDlg*>(&d)) {
                titles << line->windowTitle();
                // Read before the answer overwrites the field, so the test can see which width the
                // dialog came up with.
                shownWidth = line->itemText(CLineWidthDlg::IdWidth);
                if (answer.isEmpty()) {
                    line->endDialog(kv::IdCancel);
                    return;
                }
                line->setItemText(CLineWidthDlg::IdWidth, answer);
                line->clickButton(kv::IdOk);
            } else if (auto* group = dynamic_cast<CCommonGroupDlg*>(&d)) {
                titles << group->windowTitle();
                // The list holds the choices of the latest dialog, whereas titles keeps growing
                // with each one opened.
                offered.clear();
                for (int i = 0; i < group->count(CCommonGroupDlg::IdGroup); ++i)
                    offered << group->stringAt(CCommonGroupDlg::IdGroup, i);
                if (answer.isEmpty()) {
                    group->endDialog(kv::IdCancel);
                    return;
                }
                group->setItemText(CCommonGroupDlg::IdGroup, answer);
                group->clickButton(kv::IdOk);
            } else {
                // Other dialogs are cancelled at once, so one that opens unexpectedly cannot leave
                // the test waiting for input.
                static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel);
            }
        });
    }
    void TearDown() override {
        // The driver captures this fixture and must be gone before the fixture is destroyed.
        kv::setModalDriver(previous);
        CRangeDataView::SetScaleAsker(previousAsker);
        WellDataLog::TearDown();
    }
    kv::ModalDriver previous;
    CRangeDataView::ScaleAsker previousAsker;
    QString answer;
    QStringList titles, offered;
    QString shownWidth;
};

TEST_F(InstalledChoosers, LineWidthCommandOpensSetLine) {
    addLayer(71, QStringLiteral("PERCENT_ID = 'G', LINE_WIDTH = 2, X_GRID_LEFT_SCALE = 0, X_GRID_RIGHT_SCALE = 100"));
    makePane();
    CRangeDataView* v = layer<CRangeDataView>();
    answer = QStringLiteral("4");
    v->OnCommand(274);
    // Checked before the second command, which opens the dialog again and adds its title to the
    // list.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Set Line")});
    EXPECT_EQ(shownWidth, QStringLiteral("2"));
    EXPECT_EQ(column(QStringLiteral("SELECT LINE_WIDTH FROM KV_LOG_LAYER")), QStringList{QStringLiteral("4")});
    answer.clear(); // Cancel keeps the width
    v->OnCommand(274);
    EXPECT_EQ(column(QStringLiteral("SELECT LINE_WIDTH FROM KV_LOG_LAYER")), QStringList{QStringLiteral("4")});
}

TEST_F(InstalledChoosers, VisualGroupIsChosenAmongTheWellsGroups) {
    exec(QStringLiteral("INSERT INTO KV_VISUAL_RANGE_GROUP (UWI, GROUP_ID) VALUES ('W1', 'Alpha'), ('W1', 'beta'), "
                        "('W2', 'other')"));
    // The layer spells its group alpha while the table has Alpha. The two count as one group: the
    // chooser offers it once, in the layer's spelling, and leaves out the group of W2.
    addLayer(67, QStringLiteral("VISUAL_GROUP_ID = 'alpha', LINE_WIDTH = 1"));
    makePane();
    CVisualRangeView* v = layer<CVisualRangeView>();
    answer = QStringLiteral("beta");
    EXPECT_TRUE(v->ChooseVisualGroup());
    EXPECT_EQ(titles, QStringList{QStringLiteral("Visual Ranges")});
    EXPECT_EQ(offered, (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(column(QStringLiteral("SELECT VISUAL_GROUP_ID FROM KV_LOG_LAYER")), QStringList{QStringLiteral("beta")});
    // Cancel, and an empty choice, bind nothing.
    answer.clear();
    EXPECT_FALSE(v->ChooseVisualGroup());
    // Two blanks are not an empty answer for the driver, so this goes through OK rather than
    // Cancel and must be refused by the view itself.
    answer = QStringLiteral("  ");
    EXPECT_FALSE(v->ChooseVisualGroup());
    EXPECT_EQ(column(QStringLiteral("SELECT VISUAL_GROUP_ID FROM KV_LOG_LAYER")), QStringList{QStringLiteral("beta")});
}

class VisualRangeLayer : public WellDataLog {
protected:
    void SetUp() override {
        WellDataLog::SetUp();
        // The first mark is increasing and 200 pixels long; the second is decreasing and only 6
        // pixels long. POSX 0.5 places both half an inch from the left, at x = 48 at 96 dpi.
        exec(QStringLiteral("INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, DIR_TYPE, POSX) VALUES "
                            "('W1', 'V', 1010, 1030, 1, 0.5), ('W1', 'V', 1050, 1050.6, 0, 0.5)"));
        addLayer(67, QStringLiteral("VISUAL_GROUP_ID = 'V', LINE_WIDTH = 1"));
    }
    CVisualRangeView* view() { return layer<CVisualRangeView>(); }
    // The document owns its modeless dialog.
    void openForm() {
        // A plain widget of kind 41 is enough for the view to treat the form as open and allow
        // editing.
        doc->m_pModelessDialog = new QWidget;
        doc->m_modelessKind = 41;
    }
};

TEST_F(VisualRangeLayer, ArchAmplitudesAndArrowheads) {
    // The amplitude is half the mark's length, limited to 7 pixels per scale step: 6 gives 3, 100
    // would give 50 but stops at 7, and 300 at step 3 stops at 21.
    EXPECT_EQ(CVisualRangeView::ArchAmplitude(6, 1), 3);
    EXPECT_EQ(CVisualRangeView::ArchAmplitude(100, 1), 7);
    EXPECT_EQ(CVisualRangeView::ArchAmplitude(300, 3), 21);
    makePane(200, 1200);
    for (int dpi : {96, 300}) {
        const int s = dpi / 96;
        const QImage img = render(dpi);
        // At 96 dpi this is 48 + 7 = 55. The arch is 7 wide, so its furthest point comes back to x
        // = 48.
        const int x = dpi / 2 + 7 * s; // increasing: shifted by 7s, bulging back towards dpi / 2
        const int mid = (row(1010, dpi) + row(1030, dpi)) / 2;
        EXPECT_GT(inkInRect(img, x - 7 * s - s, mid - 1, x - 7 * s + s + 1, mid + 2), 0) << dpi;
        // No ink to the right at mid-height proves the direction of the bulge; the other side
        // alone would not rule out an arch drawn both ways.
        EXPECT_EQ(inkInRect(img, x + 2 * s, mid - 1, x + 9 * s, mid + 2), 0) << dpi;
        // The arrowhead at the top spreads 5s either side of x.
        EXPECT_GT(inkInRect(img, x + 2 * s, row(1010, dpi), x + 5 * s + 1, row(1010, dpi) + 10 * s), 0) << dpi;
    }
}

TEST_F(VisualRangeLayer, EditingNeedsTheFormAndRefusesOverlaps) {
    makePane(200, 1200);
    render();
    CVisualRangeView* v = view();
    // No form is open yet, so the menu must not offer any editing command, although the click is
    // on a mark.
    v->ShowContextMenu(0, 50, row(1020));
    EXPECT_EQ(v->m_lastMenu.front().id, 0); // only the base items
    openForm();
    v->ShowContextMenu(0, 50, row(1020));
    EXPECT_EQ(v->m_lastMenu.front().text, QStringLiteral("Increasing"));
    // Opening the menu also selects the mark under the click, and the later commands act on that
    // selection.
    EXPECT_EQ(v->m_nSelected, 0);
    // A band over the first mark adds nothing; one elsewhere adds a row.
    EXPECT_FALSE(v->AddRange(1012, 1020, 50, 0, 1));
    // A band of no length is refused, even where nothing is in the way.
    EXPECT_FALSE(v->AddRange(1070, 1070, 120, 0, 1));
    // The depths arrive base first and with three decimals. The row is stored with the smaller one
    // as top and both rounded to two decimals: 1070 and 1080.46.
    EXPECT_TRUE(v->AddRange(1080.456, 1070.001, 120, 0, 0));
    EXPECT_EQ(rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, DIR_TYPE FROM KV_VISUAL_RANGE "
                                              "WHERE TOP_DEPTH > 1060")).front(),
              (QStringList{QStringLiteral("1070"), QStringLiteral("1080.46"), QStringLiteral("0")}));
    // Move, then undo and redo through the document.
    const int i = v->HitTestRange(50, row(1020));
    ASSERT_EQ(i, 0);
    // The rectangle is in pixels. Its top and bottom rows are turned back into depths, giving 1015
    // .. 1040.
    EXPECT_TRUE(v->MoveRange(i, kv::Rect(48, row(1015), 58, row(1040))));
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_VISUAL_RANGE ORDER BY TOP_DEPTH")).front(),
              QStringLiteral("1015"));
    // The edit is undone through the document, not the view, and the stored row has to follow in
    // both directions.
    doc->OnUndo();
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_VISUAL_RANGE ORDER BY TOP_DEPTH")).front(),
              QStringLiteral("1010"));
    doc->OnRedo();
    EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_VISUAL_RANGE ORDER BY TOP_DEPTH")).front(),
              QStringLiteral("1015"));
    // Direction and delete from the menu at the kept point.
    v->ShowContextMenu(0, 50, row(1020));
    // The moved range 1015 .. 1040 still contains the menu's depth of 1020, so it is the first row
    // whose direction goes from 1 to 0.
    v->OnCommand(212);
    EXPECT_EQ(column(QStringLiteral("SELECT DIR_TYPE FROM KV_VISUAL_RANGE ORDER BY TOP_DEPTH")).front(),
              QStringLiteral("0"));
    // No new menu is opened: the delete uses the mark already selected. Two original rows and one
    // added make three, so two remain.
    v->OnCommand(213);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_VISUAL_RANGE")), QStringList{QStringLiteral("2")});
}

// With the form open the ranges are edited on the log as a user does it: a
// rubber band adds one, Ctrl near an end stretches that end, Ctrl in the
// middle moves the range, and the menu brings the form to the clicked range.
TEST_F(VisualRangeLayer, MouseEditingAddsStretchesAndMovesRanges) {
    makePane(200, 1200);
    render();
    CVisualRangeView* v = view();
    ASSERT_NE(v, nullptr);
    // The double click is passed to the view directly, so the document's cursor depth is set by
    // hand to match the clicked row.
    doc->m_cursorDepth = CNumberText(1020.0, 2);
    v->OnLayerDoubleClick(0, 50, row(1020));
    auto* form = dynamic_cast<CVisualRangeDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr);
    pane->m_pActiveLayer = v;
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held,
                    Qt::KeyboardModifiers mods) {
        // Qt wants the button that caused the event apart from the buttons held down. A move
        // therefore has no button of its own but the left one held, and a release has none held.
        QMouseEvent e(type, QPointF(p), pane->mapToGlobal(QPointF(p)), button, held, mods);
        QApplication::sendEvent(pane.get(), &e);
    };
    // Press, four moves in equal steps and a release; the last move already lies on the end point.
    auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, from + (to - from) * i / 4, Qt::NoButton, Qt::LeftButton, mods);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    };
    auto ranges = [&] {
        return rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_VISUAL_RANGE ORDER BY TOP_DEPTH"));
    };
    // A rubber band beside the marks adds a range with the form's direction.
    drag(QPoint(120, row(1070)), QPoint(120, row(1080)), Qt::NoModifier);
    // Rows 796 and 896 turn back into the depths 1070 and 1080.
    EXPECT_EQ(ranges().back(), (QStringList{"1070", "1080"}));
    // Over an existing mark it adds nothing.
    drag(QPoint(52, row(1012)), QPoint(52, row(1022)), Qt::NoModifier);
    // Two ranges were stored at the start and one was added by the first drag, so the refused band
    // leaves three.
    EXPECT_EQ(ranges().size(), 3u);
    // Ctrl within 7 pixels of the top end: only the top follows.
    drag(QPoint(52, row(1010) + 3), QPoint(52, row(1005) + 3), Qt::ControlModifier);
    // The end goes to the depth under the pointer and does not keep the offset of 3 pixels: the
    // drag ends on row 149, and (149 - 96) / 10 = 5.3 gives 1005.3.
    EXPECT_EQ(ranges().front(), (QStringList{"1005.3", "1030"}));
    // Ctrl in the middle: the whole range moves.
    drag(QPoint(52, row(1020)), QPoint(52, row(1025)), Qt::ControlModifier);
    // A drag of 50 pixels is 5 units, added to both ends: 1005.3 becomes 1010.3 and 1030 becomes
    // 1035.
    EXPECT_EQ(ranges().front(), (QStringList{"1010.3", "1035"}));
    // The cursor over an end is the sizing arrow, elsewhere the move cross.
    EXPECT_EQ(v->SetTrackCursor(52, row(1035) - 2, false), Qt::SizeVerCursor);
    // Two pixels inside an end is within the 7-pixel reach, so the sizing arrow shows at the top
    // as it does at the base.
    EXPECT_EQ(v->SetTrackCursor(52, row(1010.3) + 2, false), Qt::SizeVerCursor);
    EXPECT_EQ(v->SetTrackCursor(52, row(1020), false), Qt::SizeAllCursor);
    // The menu brings the form to the clicked range.
    v->ShowContextMenu(0, 125, row(1075));
    // The form was opened at 1020, on the first range. The click at 1075 must move its record to
    // the range starting at 1070.
    EXPECT_EQ(form->m_pSet->m_TOP_DEPTH.GetValue(0), 1070.0);
    doc->CloseModelessDialog();
}

TEST_F(VisualRangeLayer, ThePrintedHeadingShowsIncrAndItsArrow) {
    makePane(200, 1200);
    QImage page = kv::makeImage(200, 1400, 96);
    page.fill(Qt::white);
    kv::DC dc(&page);
    dc.setPrinting(true);
    CVisualRangeView* v = view();
    render();
    // Set after render so that the positions below hold: the layer ends at row 1100 and at the
    // right edge x = 200. An eighth of an inch is 12 pixels at 96 dpi, which puts the arrow near
    // row 1112.
    v->m_rcLayer = v->m_rcLayerDevice = kv::Rect(0, 100, 200, 1100);
    // A long name would run across the strip's left half: the heading's text is empty.
    v->m_pLayer->m_ID = QStringLiteral("Visual ranges of the well");
    int line = 0;
    v->DrawPrintHeading(dc, 0, &line);
    // The arrow's line and head run to the layer's right edge an eighth of an inch below it.
    EXPECT_GT(inkInRect(page, 200 - 24, 1100 + 10, 200, 1100 + 16), 10);
    // "Incr." lies left of the arrow, and nothing else is written.
    EXPECT_GT(inkInRect(page, 100, 1100 + 14, 200 - 24, 1100 + 36), 5);
    // The long layer name would leave ink here if it were written, so an empty left half shows
    // that the heading has no text of its own.
    EXPECT_EQ(inkInRect(page, 0, 1100 + 1, 95, 1100 + 48), 0);
}

TEST_F(VisualRangeLayer, GroupWriteRollsBackAndKeepsTheOldGroup) {
    makePane(200, 1200);
    CVisualRangeView* v = view();
    // The failure is set on the group table while the layer's own row stays writable. Both the
    // view and the stored layer must still have V afterwards.
    kvtest::ForceFailure(tdb, QStringLiteral("KV_VISUAL_RANGE_GROUP"), QStringLiteral("INSERT"));
    EXPECT_FALSE(v->ApplyVisualGroup(QStringLiteral("N'EW")));
    EXPECT_EQ(v->m_pLayer->m_VISUAL_GROUP_ID, QStringLiteral("V"));
    EXPECT_EQ(column(QStringLiteral("SELECT VISUAL_GROUP_ID FROM KV_LOG_LAYER")), QStringList{QStringLiteral("V")});
    // The quote in the new name would break a statement pasted together from text. Seeing the
    // forced error, not a syntax error, shows that the insert itself was reached.
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("forced failure")));
}

} // namespace
