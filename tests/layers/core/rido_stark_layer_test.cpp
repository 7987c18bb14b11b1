// The Rido-Stark layer on a metric log: the calculation and renumbering
// written for the layer's well as one undoable change, the boxes drawn per
// sample ID, and the tool's mouse work (select, drag out, resize, band delete).
#include "core_fixture.h"

#include "app/log_windows.h"
#include "app/undo_redo.h"
#include "common/window_helpers.h"
#include "data/core_analysis_buffer.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/rido_stark_dlg.h"
#include "layers/core/rido_stark_view.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <functional>
#include <utility>

namespace {

using kvtest::CoreLog;

class RidoStark : public CoreLog {
protected:
    void TearDown() override {
        if (doc)
            doc->CloseModelessDialog();
        CoreLog::TearDown();
    }
    void interval(const QString& id, double top, double base, const QString& desc = QStringLiteral("d"),
                  const QString& uwi = QStringLiteral("W1")) {
        exec(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES (?, ?, ?, ?, ?)"),
             {uwi, id, top, base, desc});
    }
    std::vector<QStringList> intervals(const QString& uwi = QStringLiteral("W1")) {
        return rows(QStringLiteral("SELECT DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP FROM KV_RIDO_STARK WHERE UWI = '") + uwi +
                    QStringLiteral("' ORDER BY TOP_DEPTH"));
    }
    // The log's facies layer (another track) and fill type SS of its group FG:
    // samples of 25 to 50 cm, runs joined over gaps under 5 cm.
    void faciesSetUp(const QVariant& sampleMax = 50) {
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                            "LITHO_FACIES_ID) VALUES ('LOG A', 'C1', 'T2', 'F1', 73, 1, 'Y', 'FG')"));
        exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, TEXT1, SAMPLE_MIN, SAMPLE_MAX, LC_MAX) "
                             "VALUES ('FG', 'SS', 'Grès', 25, ?, 5)"),
             {sampleMax});
    }
    void facies(double top, double base, const QString& uwi = QStringLiteral("W1")) {
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, 'Facies', ?, ?)"),
             {uwi, top, base});
        exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                            "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES (?, 'Facies', ?, ?, 'fac', 'facies', 100, 1)"),
             {uwi, top, base});
        exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, SYSTEM_INFO) "
                            "VALUES (?, 'FG', 'SS', ?, ?, 'Facies')"),
             {uwi, top, base});
    }
    CRidoStarkView* open(int clickRow = -1) {
        makePane();
        auto* v = layer<CRidoStarkView>();
        render(); // the layer learns its rectangle from the first paint
        if (v && clickRow >= 0)
            v->OpenTool(10, clickRow);
        return v;
    }
    // Keys typed into a field of a window, as the user types them.
    static void typeInto(kv::Dialog& window, int id, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(window.item(id));
        ASSERT_NE(field, nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text);
        QCoreApplication::processEvents();
    }
    // The Exit button: the questions it asked (their texts).
    QStringList exitAsks(CRidoStarkDlg* tool) {
        rui->boxes.clear();
        tool->clickButton(kv::IdOk);
        QCoreApplication::processEvents();
        QStringList asked;
        for (const auto& b : rui->boxes)
            asked << b.text;
        return asked;
    }
    // A drag on the pane's running tracker from the press to `to`.
    void dragTo(int x, int y) {
        CRectTrackerBase* t = pane->ActiveTracker();
        ASSERT_NE(t, nullptr);
        t->OnMouseMove(x, y);
        t->OnButtonUp(x, y);
    }
};

TEST_F(RidoStark, CalculationReplacesTheWellsRowsAndOneUndoRestoresThem) {
    faciesSetUp();
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1011.2, photo);
    addSection(QStringLiteral("C1"), 1010, 1011.2);
    facies(1010, 1011.2);
    interval(QStringLiteral("H1"), 1005, 1006, QStringLiteral("by hand"));
    interval(QStringLiteral("X"), 1010, 1011, QStringLiteral("other well"), QStringLiteral("W2"));
    addLayer(75, QStringLiteral("LITH_LOG_ID = 'Facies'"));
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    const auto before = intervals();
    const int undo = doc->m_pUndoRedo->UndoCount();
    ASSERT_TRUE(v->CalculateIntervals());
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"1", "1010", "1010.4", "Grès"},
                                                     {"2", "1010.4", "1010.8", "Grès"},
                                                     {"3", "1010.8", "1011.2", "Grès"}}));
    EXPECT_EQ(intervals(QStringLiteral("W2")).size(), 1u);
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), undo + 1);
    // The layer's buffer shows the new rows at once.
    EXPECT_EQ(v->m_pRidoStarkBuffer->GetCount(), 3);
    doc->OnUndo();
    EXPECT_EQ(intervals(), before);
    EXPECT_EQ(intervals(QStringLiteral("W2")).size(), 1u);
    ASSERT_EQ(v->m_pRidoStarkBuffer->GetCount(), 1);
    EXPECT_EQ(v->m_pRidoStarkBuffer->RowAt(0)->m_strDsId, QStringLiteral("H1"));
}

TEST_F(RidoStark, EmptySampleMaxGivesOneSample) {
    faciesSetUp(QVariant());
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1011.2, photo);
    addSection(QStringLiteral("C1"), 1010, 1011.2);
    facies(1010, 1011.2);
    addLayer(75, QStringLiteral("LITH_LOG_ID = 'Facies'"));
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->CalculateIntervals());
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"1", "1010", "1011.2", "Grès"}}));
}

TEST_F(RidoStark, ALayerOfASecondWellLeavesThePrimaryWellsRows) {
    faciesSetUp();
    addGroup(QStringLiteral("G2"), QStringLiteral("W2"));
    addCore(QStringLiteral("C2"), 1020, 1020.3, photo, {}, QStringLiteral("G2"), QStringLiteral("W2"));
    addSection(QStringLiteral("C2"), 1020, 1020.3, 0, QStringLiteral("Core"), 0, QRect(0, 0, 200, 100), 0, 0, {},
               QStringLiteral("G2"), QStringLiteral("W2"));
    facies(1020, 1021, QStringLiteral("W2"));
    interval(QStringLiteral("H1"), 1005, 1006);
    interval(QStringLiteral("H2"), 1030, 1031, QStringLiteral("d"), QStringLiteral("W2"));
    addLayer(75, QStringLiteral("LITH_LOG_ID = 'Facies', UWI = 'W2', CORE_ANALYSIS_GROUP_ID = 'G2'"));
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->CalculateIntervals());
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"H1", "1005", "1006", "d"}}));
    EXPECT_EQ(intervals(QStringLiteral("W2")), (std::vector<QStringList>{{"1", "1020", "1020.3", "Grès"}}));
    // Renumbering writes the layer's well too.
    interval(QStringLiteral("H3"), 1040, 1041, QStringLiteral("d"), QStringLiteral("W2"));
    ASSERT_TRUE(v->RenumberIntervals());
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"H1", "1005", "1006", "d"}}));
    EXPECT_EQ(intervals(QStringLiteral("W2")), (std::vector<QStringList>{{"1", "1020", "1020.3", "Grès"},
                                                                         {"2", "1040", "1041", "d"}}));
}

TEST_F(RidoStark, WithoutFaciesLayerOrGroupTheCalculationSaysWhatIsMissing) {
    addGroup();
    addCore(QStringLiteral("C1"), 1010, 1011.2, photo);
    addSection(QStringLiteral("C1"), 1010, 1011.2);
    interval(QStringLiteral("H1"), 1005, 1006);
    addLayer(75, QStringLiteral("LITH_LOG_ID = 'Facies'"));
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->CalculateIntervals());
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("facies layer"))) << rui->boxes.back().text.toStdString();
    // A facies layer, but a group without its row.
    faciesSetUp();
    exec(QStringLiteral("UPDATE KV_LOG_LAYER SET CORE_ANALYSIS_GROUP_ID = 'G9' WHERE ID = 'L1'"));
    v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->CalculateIntervals());
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("core photo group")))
        << rui->boxes.back().text.toStdString();
    EXPECT_EQ(intervals().size(), 1u);
}

TEST_F(RidoStark, RenumberKeepsLostCoreAndNotSampled) {
    addGroup();
    for (const auto& [id, top] : std::vector<std::pair<QString, double>>{
             {"7", 1010}, {"lc", 1011}, {"", 1012}, {"NA", 1013}, {"9999", 1014}})
        interval(id, top, top + 1);
    addLayer(75);
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    v->OnCommand(CRidoStarkView::IdRenumber);
    std::vector<QString> ids;
    for (const QStringList& r : intervals())
        ids.push_back(r[0]);
    EXPECT_EQ(ids, (std::vector<QString>{"1", "lc", "2", "NA", "3"}));
}

// Renumbering with the tool open on an interval: the tool shows that
// interval under its new ID, and Save updates it (no second row).
TEST_F(RidoStark, AfterRenumberTheToolShowsItsIntervalAndSaveUpdatesIt) {
    addGroup();
    interval(QStringLiteral("9"), 1000, 1010);
    interval(QStringLiteral("7"), 1010, 1012);
    addLayer(75);
    CRidoStarkView* v = open(row(1011));
    ASSERT_NE(v, nullptr);
    CRidoStarkDlg* tool = v->Tool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->itemText(CRidoStarkDlg::IdId), QStringLiteral("7"));
    v->OnCommand(CRidoStarkView::IdRenumber);
    ASSERT_EQ(intervals(), (std::vector<QStringList>{{"1", "1000", "1010", "d"}, {"2", "1010", "1012", "d"}}));
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdId), QStringLiteral("2"));
    EXPECT_TRUE(tool->HasCurrent());
    typeInto(*tool, CRidoStarkDlg::IdDescription, QStringLiteral("x"));
    tool->clickButton(CRidoStarkDlg::IdSave);
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"1", "1000", "1010", "d"}, {"2", "1010", "1012", "dx"}}));
}

TEST_F(RidoStark, BoxesByIdAndTheTrackerOnlyWithTheToolOpen) {
    addGroup();
    interval(QStringLiteral("NA"), 1010, 1020);
    interval(QStringLiteral("lc"), 1020, 1030);
    interval(QStringLiteral("7"), 1030, 1040);
    interval(QString(), 1040, 1050);
    addLayer(75);
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    const QImage img = render();
    const int x = 20;
    EXPECT_EQ(img.pixel(x, row(1015)), qRgb(0, 120, 0));
    EXPECT_EQ(img.pixel(x, row(1025)), qRgb(120, 0, 255));
    EXPECT_EQ(img.pixel(x, row(1035)), qRgb(175, 175, 175));
    EXPECT_EQ(img.pixel(x, row(1045)), qRgb(255, 255, 255));
    // Frames: green around "NA", red around "LC", black around the others, none without an ID.
    EXPECT_EQ(img.pixel(0, row(1015)), qRgb(0, 200, 0));
    EXPECT_EQ(img.pixel(0, row(1025)), qRgb(200, 0, 0));
    EXPECT_EQ(img.pixel(0, row(1035)), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, row(1045)), qRgb(255, 255, 255));

    // Selected with the tool open: a handle in the corner of the selected box.
    v->OpenTool(10, row(1015));
    ASSERT_NE(v->Tool(), nullptr);
    EXPECT_EQ(v->Tool()->m_strId, QStringLiteral("NA"));
    EXPECT_EQ(render().pixel(4, row(1010) + 4), qRgb(0, 0, 0));
    // Over the frame's base edge the sizing cursor; away from it none of the layer's.
    const kv::Rect frame = v->m_intervalTracker.m_rect.normalized();
    QCursor::setPos(pane->mapToGlobal(QPoint((frame.left + frame.right) / 2, frame.bottom - 2)));
    EXPECT_TRUE(v->OnLayerSetCursor());
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeVerCursor);
    QCursor::setPos(pane->mapToGlobal(QPoint(frame.left + 2, row(1045))));
    EXPECT_FALSE(v->OnLayerSetCursor());
    doc->CloseModelessDialog();
    EXPECT_EQ(v->Tool(), nullptr);
    EXPECT_FALSE(v->m_intervalTracker.m_rect.isEmpty());
    QCursor::setPos(pane->mapToGlobal(QPoint((frame.left + frame.right) / 2, frame.bottom - 2)));
    EXPECT_FALSE(v->OnLayerSetCursor());
    EXPECT_EQ(render().pixel(4, row(1010) + 4), qRgb(0, 120, 0));
    // Printing draws no tracker either.
    v->OpenTool(10, row(1015));
    EXPECT_EQ(render(96, true).pixel(4, row(1010) + 4), qRgb(0, 120, 0));
}

TEST_F(RidoStark, ClicksSelectTheUpperOfTouchingIntervals) {
    addGroup();
    interval(QStringLiteral("1"), 1010, 1020);
    interval(QStringLiteral("2"), 1020, 1030);
    addLayer(75);
    CRidoStarkView* v = open(row(1015));
    ASSERT_NE(v, nullptr);
    CRidoStarkDlg* tool = v->Tool();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->FindIntervalAtDepth(1020), nullptr);
    EXPECT_EQ(tool->m_strId, QStringLiteral("1"));
    EXPECT_EQ(tool->FindIntervalAtDepth(1010), nullptr);
    EXPECT_FALSE(tool->HasCurrent());
    // Without the tool the layer leaves the click to the common handling.
    doc->CloseModelessDialog();
    EXPECT_FALSE(v->OnLayerLButtonDown(0, 10, row(1015)));
}

TEST_F(RidoStark, ARubberBandAddsADefaultIntervalAndSnapsNearIntervals) {
    addGroup();
    interval(QStringLiteral("1"), 1010, 1020);
    interval(QStringLiteral("2"), 1040, 1050);
    interval(QStringLiteral("3"), 1070, 1080);
    addLayer(75);
    CRidoStarkView* v = open(row(1090));
    ASSERT_NE(v, nullptr);
    // Without snapping the band's ends are taken as they are.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1051)));
    // The band starts as a line across the layer at the press depth.
    ASSERT_NE(pane->ActiveTracker(), nullptr);
    EXPECT_EQ(pane->ActiveTracker()->m_rect, kv::Rect(v->m_rcLayer.left, row(1051), v->m_rcLayer.right, row(1051)));
    dragTo(50, row(1069));
    EXPECT_EQ(intervals()[2], (QStringList{"9999", "1051", "1069", "desc"}));
    // Snapping on: a start 5 pixels below a base and an end 5 pixels above a
    // top go to them; 1/8 inch is 12 pixels on the screen.
    v->OnCommand(CRidoStarkView::IdToggleSnap);
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Rido Stark Snap"), 0), 1);
    v->m_intervalTracker.m_rect = kv::Rect();
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1020) + 5));
    dragTo(50, row(1040) - 5);
    EXPECT_EQ(intervals()[1], (QStringList{"9999", "1020", "1040", "desc"}));
    EXPECT_EQ(intervals().size(), 5u);
    // Command 303 is offered by no menu.
    v->ShowContextMenu(0, 10, row(1015));
    std::vector<int> ids;
    for (const LayerMenuItem& m : v->m_lastMenu)
        ids.push_back(m.id);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + 4), (std::vector<int>{300, 301, 0, 302}));
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 303), ids.end());
    v->OnCommand(CRidoStarkView::IdToggleSnap);
    EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Rido Stark Snap"), 0), 0);
}

TEST_F(RidoStark, ADraggedEndInsideAnotherIntervalIsRefused) {
    addGroup();
    interval(QStringLiteral("1"), 1010, 1020);
    interval(QStringLiteral("2"), 1040, 1050);
    addLayer(75);
    CRidoStarkView* v = open(row(1060));
    ASSERT_NE(v, nullptr);
    auto select = [&] {
        // A click without a drag selects the interval.
        ASSERT_TRUE(v->OnLayerLButtonDown(0, 10, row(1015)));
        dragTo(10, row(1015));
        ASSERT_FALSE(v->m_intervalTracker.m_rect.isEmpty());
    };
    auto dragBase = [&](int toRow) {
        render(); // the paint after each change puts the tracker on the saved extent
        const kv::Rect r = v->m_intervalTracker.m_rect;
        const int x = (r.left + r.right) / 2, y = r.bottom - 3;
        ASSERT_EQ(v->m_intervalTracker.HitTest(QPoint(x, y)), CRectTrackerBase::hitBottom);
        ASSERT_TRUE(v->OnLayerLButtonDown(0, x, y));
        dragTo(x, toRow - 3);
    };
    select();
    dragBase(row(1045));
    EXPECT_EQ(intervals()[0], (QStringList{"1", "1010", "1020", "d"}));
    select();
    dragBase(row(1030));
    EXPECT_EQ(intervals()[0], (QStringList{"1", "1010", "1030", "d"}));
}

TEST_F(RidoStark, AShiftBandDeletesEachIntervalOnceOrNoneOnNo) {
    addGroup();
    interval(QStringLiteral("1"), 1010, 1020);
    interval(QStringLiteral("2"), 1020, 1030);
    interval(QStringLiteral("3"), 1030, 1040);
    interval(QStringLiteral("4"), 1060, 1070);
    addLayer(75);
    CRidoStarkView* v = open(row(1080));
    ASSERT_NE(v, nullptr);
    const int undo = doc->m_pUndoRedo->UndoCount();
    rui->answers.push_back(kv::IdNo);
    ASSERT_TRUE(v->OnLayerLButtonDown(CCoreAnalysisView::kShiftKey, 10, row(1005)));
    dragTo(50, row(1045));
    EXPECT_EQ(rui->boxes.back().text,
              QStringLiteral("Do you wish to delete all Rido Stark Intervals between 1005.00 and 1045.00?"));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Delete Rido Stark Intervals"));
    EXPECT_EQ(intervals().size(), 4u);
    rui->answers.push_back(kv::IdYes);
    ASSERT_TRUE(v->OnLayerLButtonDown(CCoreAnalysisView::kShiftKey, 10, row(1005)));
    dragTo(50, row(1045));
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"4", "1060", "1070", "d"}}));
    EXPECT_EQ(doc->m_pUndoRedo->UndoCount(), undo + 3);
}

TEST_F(RidoStark, NewThenSaveIsRefusedOrAddsBesideTheCurrentAndDeleteAsks) {
    addGroup();
    interval(QStringLiteral("1"), 1010, 1020);
    addLayer(75);
    CRidoStarkView* v = open(row(1015));
    ASSERT_NE(v, nullptr);
    CRidoStarkDlg* tool = v->Tool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->CurrentIndex(), 0);
    tool->clickButton(CRidoStarkDlg::IdNew);
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdId), QStringLiteral("9999"));
    EXPECT_FALSE(tool->HasCurrent());
    tool->clickButton(CRidoStarkDlg::IdSave);
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Incorrect depths"));
    EXPECT_EQ(rui->boxes.back().caption, QStringLiteral("Error adding Rido Stark"));
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"1", "1010", "1020", "d"}}));
    tool->setItemText(CRidoStarkDlg::IdTop, QStringLiteral("1022"));
    tool->setItemText(CRidoStarkDlg::IdBase, QStringLiteral("1028"));
    tool->clickButton(CRidoStarkDlg::IdSave);
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"1", "1010", "1020", "d"}, {"9999", "1022", "1028", "desc"}}));
    // Delete asks, naming the interval, with No the default; No keeps it, Yes deletes it.
    rui->boxes.clear();
    rui->answers = {kv::IdNo, kv::IdYes};
    tool->clickButton(CRidoStarkDlg::IdDelete);
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes.back().text, QStringLiteral("Delete the Rido Stark interval 9999 (1022.00 – 1028.00)?"));
    EXPECT_EQ(rui->boxes.back().style & (kv::mb::ButtonMask | kv::mb::DefButton2 | kv::mb::DefButton3),
              kv::mb::YesNo | kv::mb::DefButton2);
    EXPECT_EQ(intervals().size(), 2u);
    tool->clickButton(CRidoStarkDlg::IdDelete);
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"1", "1010", "1020", "d"}}));
    // Its undo step is named for what it takes back.
    QString label;
    ASSERT_TRUE(doc->m_pUndoRedo->CanUndo(&label));
    EXPECT_EQ(label, QStringLiteral("Delete Rido Stark"));
}

// A press on an interval the user had not clicked before (the tool's frame
// gone, as after another program came to the front) and a drag move that
// interval: no new interval is made, nothing of another well changes.
TEST_F(RidoStark, ADragFromAnIntervalNotClickedBeforeMovesItAndAddsNone) {
    addGroup();
    interval(QStringLiteral("RS1"), 1010, 1012);
    interval(QStringLiteral("X"), 1010, 1012, QStringLiteral("other well"), QStringLiteral("W2"));
    addLayer(75);
    CRidoStarkView* v = open(row(1060));
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->Tool()->HasCurrent());
    for (const bool selectedBefore : {false, true}) {
        SCOPED_TRACE(selectedBefore ? "frame on the interval" : "no frame");
        if (!selectedBefore)
            v->m_intervalTracker.m_rect = kv::Rect();
        // The middle of the interval as it stands: 1011, then 1012.
        const int from = row(selectedBefore ? 1012 : 1011);
        ASSERT_TRUE(v->OnLayerLButtonDown(0, 50, from));
        dragTo(50, from + row(1011) - row(1010));
        render();
    }
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"RS1", "1012", "1014", "d"}}));
    EXPECT_EQ(intervals(QStringLiteral("W2")),
              (std::vector<QStringList>{{"X", "1010", "1012", "other well"}}));
    // A drag where there is no interval still makes one.
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 50, row(1030)));
    dragTo(50, row(1032));
    EXPECT_EQ(intervals().size(), 2u);
}

// A deleted interval is no longer the tool's: neither typing left in its
// fields nor the Exit question writes it back.
TEST_F(RidoStark, AnIntervalDeletedWithTypingInItsFieldsStaysDeletedOnExit) {
    addGroup();
    interval(QStringLiteral("9999"), 1011, 1013, QStringLiteral("desc"));
    addLayer(75);
    CRidoStarkView* v = open(row(1012));
    ASSERT_NE(v, nullptr);
    QPointer<CRidoStarkDlg> tool = v->Tool();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->HasCurrent());
    auto* description = qobject_cast<QLineEdit*>(tool->item(CRidoStarkDlg::IdDescription));
    ASSERT_NE(description, nullptr);
    QTest::mouseClick(description, Qt::LeftButton);
    QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(description, QStringLiteral("typed not saved"));
    ASSERT_TRUE(kv::HoldsTyping(tool));
    rui->answers = {kv::IdYes};
    tool->clickButton(CRidoStarkDlg::IdDelete);
    ASSERT_TRUE(intervals().empty());
    EXPECT_FALSE(tool->HasCurrent());
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdDescription), QString());
    // Exit: nothing to ask about, nothing written; a Yes given would store nothing.
    rui->boxes.clear();
    rui->answers = {kv::IdYes};
    tool->clickButton(kv::IdOk);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rui->boxes.empty()) << rui->boxes.front().text.toStdString();
    EXPECT_TRUE(intervals().empty());
}

// A press or a right-click on another interval, or on no interval, while
// the fields hold typing asks first: Yes saves what was typed, No drops it,
// Cancel keeps the interval and its typing. A press on the interval shown
// keeps the typing without a question.
TEST_F(RidoStark, AClickOnAnotherIntervalAsksBeforeTheTypingGoes) {
    const QString question = QStringLiteral("Save what was typed in \"Rido Stark Intervals\"?");
    struct Case {
        const char* name;
        int answer;
        bool menu;       // a right-click, not a press
        double at;       // the depth clicked
        QString shownId; // the interval the tool shows afterwards
        QString rs1;     // RS1's stored description afterwards
        bool typing;     // the tool still holds typing
    } cases[] = {
        {"press, Cancel", kv::IdCancel, false, 1021, "RS1", "d1", true},
        {"press, No", kv::IdNo, false, 1021, "RS2", "d1", false},
        {"press, Yes", kv::IdYes, false, 1021, "RS2", "d1 typed", false},
        {"right-click, Cancel", kv::IdCancel, true, 1021, "RS1", "d1", true},
        {"right-click, No", kv::IdNo, true, 1021, "RS2", "d1", false},
        {"press on no interval, No", kv::IdNo, false, 1040, "RS1", "d1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM KV_RIDO_STARK"));
        interval(QStringLiteral("RS1"), 1010, 1012, QStringLiteral("d1"));
        interval(QStringLiteral("RS2"), 1020, 1022, QStringLiteral("d2"));
        if (!pane)
            addLayer(75);
        CRidoStarkView* v = open(row(1011));
        ASSERT_NE(v, nullptr);
        QPointer<CRidoStarkDlg> tool = v->Tool();
        ASSERT_TRUE(tool);
        ASSERT_EQ(tool->m_strId, QStringLiteral("RS1"));
        typeInto(*tool, CRidoStarkDlg::IdDescription, QStringLiteral(" typed"));
        ASSERT_TRUE(kv::HoldsTyping(tool));
        // The interval shown: its typing stays, nothing asked.
        rui->boxes.clear();
        ASSERT_TRUE(v->OnLayerLButtonDown(0, 50, row(1011)));
        if (CRectTrackerBase* t = pane->ActiveTracker())
            t->OnButtonUp(50, row(1011));
        EXPECT_TRUE(rui->boxes.empty());
        EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdDescription), QStringLiteral("d1 typed"));

        rui->answers = {c.answer};
        if (c.menu)
            v->ShowContextMenu(0, 50, row(c.at));
        else
            ASSERT_TRUE(v->OnLayerLButtonDown(0, 50, row(c.at)));
        // A press that went to the question drags nothing.
        EXPECT_EQ(pane->ActiveTracker(), nullptr);
        ASSERT_EQ(rui->boxes.size(), 1u);
        EXPECT_EQ(rui->boxes.front().text, question);
        EXPECT_EQ(rui->boxes.front().style & kv::mb::ButtonMask, kv::mb::YesNoCancel);
        if (c.at < 1030)
            EXPECT_EQ(tool->m_strId, c.shownId);
        EXPECT_EQ(kv::HoldsTyping(tool), c.typing);
        if (c.typing)
            EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdDescription), QStringLiteral("d1 typed"));
        EXPECT_EQ(intervals(), (std::vector<QStringList>{{"RS1", "1010", "1012", c.rs1},
                                                         {"RS2", "1020", "1022", "d2"}}));
        // Exit asks only about typing still there.
        rui->answers = {kv::IdNo};
        EXPECT_EQ(exitAsks(tool), c.typing ? QStringList{question} : QStringList{});
        EXPECT_EQ(intervals().size(), 2u);
        if (tool)
            doc->CloseModelessDialog();
    }
}

// A drag that sizes the interval shown stores what was typed for it with the
// new depths; a drag on no interval makes one. Either way the window then
// shows what is stored: Exit asks nothing.
TEST_F(RidoStark, WritesFromTheLogTakeTheTypingTheyStored) {
    interval(QStringLiteral("RS1"), 1010, 1020, QStringLiteral("d1"));
    addLayer(75);
    CRidoStarkView* v = open(row(1015));
    ASSERT_NE(v, nullptr);
    QPointer<CRidoStarkDlg> tool = v->Tool();
    ASSERT_TRUE(tool);
    typeInto(*tool, CRidoStarkDlg::IdDescription, QStringLiteral(" typed"));
    ASSERT_TRUE(kv::HoldsTyping(tool));
    render();
    const kv::Rect r = v->m_intervalTracker.m_rect;
    const int x = (r.left + r.right) / 2;
    ASSERT_EQ(v->m_intervalTracker.HitTest(QPoint(x, r.bottom - 3)), CRectTrackerBase::hitBottom);
    ASSERT_TRUE(v->OnLayerLButtonDown(0, x, r.bottom - 3));
    dragTo(x, row(1025) - 3);
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"RS1", "1010", "1025", "d1 typed"}}));
    EXPECT_FALSE(kv::HoldsTyping(tool));
    EXPECT_EQ(exitAsks(tool), QStringList{});

    v = open(row(1015));
    tool = v->Tool();
    ASSERT_TRUE(tool);
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 50, row(1030)));
    dragTo(50, row(1034));
    EXPECT_EQ(intervals().size(), 2u);
    EXPECT_FALSE(kv::HoldsTyping(tool));
    EXPECT_EQ(exitAsks(tool), QStringList{});
}

// A band dragged on no interval stores the depths where the mouse was let
// go, however slowly it moved (steps shorter than the accuracy each); New's
// defaults are the tool's, not typing: Exit asks nothing after them.
TEST_F(RidoStark, ADraggedBandStoresItsDepthsAndNewIsNoTyping) {
    addLayer(75);
    CRidoStarkView* v = open(row(1060));
    ASSERT_NE(v, nullptr);
    doc->m_accuracyStep = 1.0; // ten pixels
    ASSERT_TRUE(v->OnLayerLButtonDown(0, 50, row(1030)));
    CRectTrackerBase* t = pane->ActiveTracker();
    ASSERT_NE(t, nullptr);
    for (int y = row(1030) + 6; y < row(1033); y += 6)
        t->OnMouseMove(50, y);
    t->OnMouseMove(50, row(1033));
    t->OnButtonUp(50, row(1033));
    EXPECT_EQ(intervals(), (std::vector<QStringList>{{"9999", "1030", "1033", "desc"}}));

    QPointer<CRidoStarkDlg> tool = v->Tool();
    ASSERT_TRUE(tool);
    auto* button = tool->item(CRidoStarkDlg::IdNew);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdId), QStringLiteral("9999"));
    EXPECT_FALSE(kv::HoldsTyping(tool));
    // "Snap to Interval" is stored as it is ticked: no typing either.
    QTest::mouseClick(tool->item(CRidoStarkDlg::IdSnap), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(
        kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Rido Stark Snap"), 0), 1);
    EXPECT_FALSE(kv::HoldsTyping(tool));
    EXPECT_EQ(exitAsks(tool), QStringList{});
    EXPECT_EQ(intervals().size(), 1u);
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Rido Stark Snap"), 0);
}

// A double-click on the layer brings its tool before the user, every time:
// shown once (never taken down and put up again as it opens, which a window
// manager may leave unmapped), on the screen and active. A tool already open
// but minimised, or standing off the screen, comes back at the next
// double-click or press on the layer, the same window.
TEST_F(RidoStark, ADoubleClickShowsTheToolOnTheScreenAndActive) {
    interval(QStringLiteral("1"), 1010, 1020);
    addLayer(75);
    CRidoStarkView* v = open();
    ASSERT_NE(v, nullptr);
    QWidget main;
    main.resize(600, 400);
    main.show();
    SetMainWindow(&main);
    struct Forget {
        ~Forget() { SetMainWindow(nullptr); }
    } forget;
    // Every hide of a Rido-Stark tool window.
    struct Hides : QObject {
        int count = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Hide && dynamic_cast<CRidoStarkDlg*>(o))
                ++count;
            return false;
        }
    } hides;
    const QPoint at(50, row(1015));
    auto doubleClick = [&] {
        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, pane->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pane.get(), &e);
        }
        QCoreApplication::processEvents();
    };
    auto before = [](CRidoStarkDlg* tool) {
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->isVisible());
        EXPECT_FALSE(tool->isMinimized());
        const QScreen* screen = tool->screen() ? tool->screen() : QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->availableGeometry().contains(tool->frameGeometry().topLeft()))
            << tool->frameGeometry().x() << "," << tool->frameGeometry().y();
        EXPECT_EQ(QApplication::activeWindow(), tool);
    };
    qApp->installEventFilter(&hides);
    doubleClick();
    qApp->removeEventFilter(&hides);
    CRidoStarkDlg* tool = v->Tool();
    before(tool);
    ASSERT_TRUE(tool);
    EXPECT_EQ(hides.count, 0) << "taken down as it opened";
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"minimised", [&] { tool->setWindowState(tool->windowState() | Qt::WindowMinimized); }},
        {"off the screen", [&] { tool->move(-5000, -5000); }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        way();
        QCoreApplication::processEvents();
        doubleClick();
        EXPECT_EQ(v->Tool(), tool);
        before(tool);
    }
    doc->CloseModelessDialog(); // before its owner goes
}

} // namespace
