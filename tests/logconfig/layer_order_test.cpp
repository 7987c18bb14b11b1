/*
 * Drives the layer order dialog against a test database and checks both what its list shows and
 * what its buttons leave in the tables and in the views. The Organizer fixture stores a layer as a
 * row and wraps that row in a view, so a test can compare the two sides after OK. Tests choose a
 * line with select, click a button and read the result back through lines, order or column. One
 * more test covers the common group dialog, and the last one the window's place on the screen.
 */
#include "logconfig/common_group_dlg.h"
#include "logconfig/layer_order_dlg.h"
#include "logconfig/logconfig_fixture.h"
#include "logview/layer_view.h"
#include "schema/log_sets.h"
#include "schema/test_sets.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>

using kvtest::LogConfigTest;
using O = CLayerOrderDlg;

namespace {

// Dialogs get a pointer to views and reorder that same vector, so order() shows what OK did to the
// pane and not a copy of it.
class Organizer : public LogConfigTest {
protected:
    // Layers L1..Ln of track T (configuration C) with the given kinds, grids and formats.
    void addLayer(const QString& id, int type, const QString& xGrid, const QString& format) {
        // The number follows the size of views, so rows and views have to be emptied together;
        // clearing one alone would give gaps or repeated numbers.
        const int seq = int(views.size()) + 1;
        exec(QString("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                     "X_GRID_DISPLAY, DISPLAY_FORMAT) VALUES ('Well Log', 'C', 'T', '%1', %2, %3, 'Y', '%4', %5)")
                 .arg(id)
                 .arg(type)
                 .arg(seq)
                 .arg(xGrid)
                 .arg(format.isEmpty() ? QString("NULL") : format));
        // The view is built from the row as read back, so a NULL format reaches the dialog the way
        // the database returns it.
        CLogLayerSet row(&db());
        row.m_filter = "ID = '" + id + "' AND TRACK_ID = 'T'";
        ASSERT_TRUE(row.Open(CDynaRecordset::snapshot));
        views.push_back(std::make_unique<CUnbuiltLayerView>(nullptr, nullptr, row, QString("X")));
    }
    void SetUp() override {
        LogConfigTest::SetUp();
        exec("DELETE FROM KV_LOG_LAYER"); // the template's rows stay out of the counts
        exec("DELETE FROM KV_LOG_TRACK");
        exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, ACTIVE_LAYER_ID) VALUES "
             "('Well Log', 'C', 'T', 1, 'L3')");
    }
    // A negative index opens the dialog with no active layer. The index counts views, not list
    // lines, which can include a grid line as well.
    void open(O& dlg, int active) {
        dlg.m_pLayers = &views;
        dlg.m_pActiveLayer = active >= 0 ? views[size_t(active)].get() : nullptr;
        dlg.m_pDatabase = &db();
        dlg.show();
    }
    QStringList order() const {
        QStringList out;
        for (const auto& v : views)
            out << v->m_pLayer->m_ID;
        return out;
    }
    std::vector<std::unique_ptr<CLayerView>> views;
};

TEST_F(Organizer, GridLinePlacementByKindAndFormat) {
    struct Case {
        int type;
        const char* xGrid;
        const char* format;
        QStringList lines;
    };
    // A line holds the display flag, a ">" on the active layer, a tab and the ID. The format
    // counts the layers in front of the grid: "1" puts it after L1, while NULL or a number past
    // the end, such as 9 with three layers, puts it last. Kind 12 has its grid last and unmovable
    // even with format "1", and "N" gives no grid line.
    const Case cases[] = {
        {1, "Y", "", {"Y \tL1", "Y \tL2", "Y>\tL3", O::kMovableGrid}},
        {1, "y", "1", {"Y \tL1", O::kMovableGrid, "Y \tL2", "Y>\tL3"}},
        {1, "Y", "9", {"Y \tL1", "Y \tL2", "Y>\tL3", O::kMovableGrid}},
        {12, "Y", "1", {"Y \tL1", "Y \tL2", "Y>\tL3", O::kUnmovableGrid}},
        {1, "N", "", {"Y \tL1", "Y \tL2", "Y>\tL3"}},
    };
    for (const Case& c : cases) {
        views.clear();
        exec("DELETE FROM KV_LOG_LAYER");
        addLayer("L1", 4, "N", "");
        addLayer("L2", 4, "N", "");
        addLayer("L3", c.type, c.xGrid, c.format);
        O dlg;
        open(dlg, 2);
        EXPECT_EQ(lines(dlg, O::IdList), c.lines) << c.type << c.xGrid << c.format;
    }
}

TEST_F(Organizer, MovingTheGridWritesItsFormatAndOrder) {
    addLayer("L1", 4, "N", "");
    addLayer("L2", 4, "N", "");
    addLayer("L3", 1, "Y", "");
    O dlg;
    open(dlg, 2);
    // The grid (last) in front of the second layer.
    select(dlg, O::IdList, 3);
    dlg.clickButton(O::IdMove);
    select(dlg, O::IdList, 1);
    EXPECT_EQ(lines(dlg, O::IdList)[1], O::kMovableGrid);
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
    EXPECT_EQ(column("SELECT ID, SEQ_NO, DISPLAY_FORMAT FROM KV_LOG_LAYER ORDER BY SEQ_NO"),
              (QStringList{"L1|1|", "L2|2|", "L3|3|1"}));
    EXPECT_EQ(views[2]->m_pLayer->m_DISPLAY_FORMAT.GetText(), "1");
    // With the grid last, OK writes NULL.
    views[2]->m_pLayer->m_DISPLAY_FORMAT.SetText(QString());
    // The view now says NULL while the row still holds 1, so an empty column afterwards proves
    // that OK wrote it. Hiding L1 supplies the change without which OK would write nothing.
    O again;
    open(again, 2);
    ASSERT_EQ(lines(again, O::IdList).last(), O::kMovableGrid);
    select(again, O::IdList, 0);
    again.clickButton(O::IdShowHide);
    again.clickButton(kv::IdOk);
    EXPECT_EQ(column("SELECT DISPLAY_FORMAT FROM KV_LOG_LAYER WHERE ID = 'L3'"), QStringList{""});
}

// Move is a two-step action: the button starts it and the next selection is the target. With the
// unmovable grid the order stays, but the button must read "Move" again, or the next click in the
// list would still count as a target.
TEST_F(Organizer, UnmovableGridEndsTheMoveOnly) {
    addLayer("L1", 4, "N", "");
    addLayer("L2", 12, "Y", "");
    O dlg;
    open(dlg, 1);
    select(dlg, O::IdList, 2);
    dlg.clickButton(O::IdMove);
    select(dlg, O::IdList, 0);
    EXPECT_EQ(lines(dlg, O::IdList), (QStringList{"Y \tL1", "Y>\tL2", O::kUnmovableGrid}));
    EXPECT_EQ(dlg.itemText(O::IdMove), "Move");
}

// One OK has to write three edits together. L1 becomes active, L2 is hidden and L3 goes first,
// giving L3, L1, L2 with SEQ_NO 1, 2, 3; the active pointer must follow L1 to its new index 1.
TEST_F(Organizer, ActiveLayerOrderAndDisplayAreWritten) {
    addLayer("L1", 1, "Y", "");
    addLayer("L2", 4, "N", "");
    addLayer("L3", 4, "N", "");
    O dlg;
    open(dlg, 2);
    // L1 becomes active: its grid line comes, L3 loses its mark.
    select(dlg, O::IdList, 0);
    dlg.clickButton(O::IdActive);
    EXPECT_EQ(lines(dlg, O::IdList), (QStringList{"Y>\tL1", "Y \tL2", "Y \tL3", O::kMovableGrid}));
    select(dlg, O::IdList, 1);
    dlg.clickButton(O::IdShowHide);
    // L3 in front of L1.
    select(dlg, O::IdList, 2);
    dlg.clickButton(O::IdMove);
    select(dlg, O::IdList, 0);
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(order(), (QStringList{"L3", "L1", "L2"}));
    EXPECT_EQ(dlg.m_pActiveLayer, views[1].get());
    EXPECT_FALSE(views[2]->m_bVisible);
    EXPECT_EQ(column("SELECT ID, SEQ_NO, DISPLAY FROM KV_LOG_LAYER ORDER BY SEQ_NO"),
              (QStringList{"L3|1|Y", "L1|2|Y", "L2|3|N"}));
    EXPECT_EQ(column("SELECT ACTIVE_LAYER_ID FROM KV_LOG_TRACK"), QStringList{"L1"});
}

// The track row still gets a layer name, that of the first line, although the dialog's own active
// pointer stays null. Hide All is there to make OK write.
TEST_F(Organizer, WithoutActiveLineTheFirstLayerIsNamed) {
    addLayer("L1", 4, "N", "");
    addLayer("L2", 4, "N", "");
    O dlg;
    open(dlg, -1);
    dlg.clickButton(O::IdHideAll);
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(column("SELECT ACTIVE_LAYER_ID FROM KV_LOG_TRACK"), QStringList{"L1"});
    EXPECT_EQ(dlg.m_pActiveLayer, nullptr);
}

TEST_F(Organizer, OkWithoutChangesWritesNothing) {
    addLayer("L1", 4, "N", "");
    addLayer("L2", 4, "N", "");
    // Seven is a number the dialog would not produce for two layers, so any renumbering to 1 and 2
    // would show.
    exec("UPDATE KV_LOG_LAYER SET SEQ_NO = 7");
    O dlg;
    open(dlg, 0);
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(dlg.dialogResult(), kv::IdCancel);
    EXPECT_EQ(column("SELECT DISTINCT SEQ_NO FROM KV_LOG_LAYER"), QStringList{"7"});
}

// L2 is moved in front of L1 before the failure. The sequence numbers must be rolled back, the
// views must keep their old order, and the dialog stays open with a message.
TEST_F(Organizer, FailingStatementLeavesDatabaseAndPaneUnchanged) {
    addLayer("L1", 4, "N", "");
    addLayer("L2", 4, "N", "");
    O dlg;
    open(dlg, 0);
    select(dlg, O::IdList, 1);
    dlg.clickButton(O::IdMove);
    select(dlg, O::IdList, 0);
    exec("DROP TABLE KV_LOG_TRACK"); // the last statement fails
    dlg.clickButton(kv::IdOk);
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(order(), (QStringList{"L1", "L2"}));
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_LAYER ORDER BY SEQ_NO"), (QStringList{"L1", "L2"}));
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_FALSE(db().inTransaction());
}

// "A" and "a" fold into one entry, and group C belongs to W2, so W1 offers a and b. A typed name
// that is not in the list is accepted as the choice.
TEST_F(LogConfigTest, CommonGroupListsDistinctLowerCaseValuesOfTheWell) {
    exec("INSERT INTO KV_VISUAL_RANGE_GROUP (UWI, GROUP_ID) VALUES ('W1', 'A'), ('W1', 'a'), ('W1', 'B'), "
         "('W2', 'C')");
    kvtest::LogDocHost host(&db());
    CKelvaneDoc doc(host);
    doc.m_pDatabase = &db();
    doc.m_pProjectSet = new CProjectSet(&db());
    doc.m_pProjectSet->m_PRIMARY_UWI = "W1";
    CVisualRangeGroupSet groups(&db());
    CCommonGroupDlg dlg;
    dlg.m_strTitle = "Visual Ranges";
    dlg.m_pDoc = &doc;
    dlg.m_pRecordset = &groups;
    dlg.show();
    EXPECT_EQ(lines(dlg, CCommonGroupDlg::IdGroup), (QStringList{"a", "b"}));
    EXPECT_EQ(dlg.windowTitle(), "Visual Ranges");
    dlg.setItemText(CCommonGroupDlg::IdGroup, "New Group");
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(dlg.m_strChosen, "New Group");
    // A set that cannot be read leaves the list empty, silently.
    exec("DROP TABLE KV_VISUAL_RANGE_GROUP");
    CVisualRangeGroupSet broken(&db());
    CCommonGroupDlg none;
    none.m_pDoc = &doc;
    none.m_pRecordset = &broken;
    none.show();
    EXPECT_EQ(none.count(CCommonGroupDlg::IdGroup), 0);
    EXPECT_TRUE(ui->boxes.empty());
}

} // namespace

namespace {

// Over a log window in a corner of the screen, not over that window.
TEST_F(Organizer, OpensInTheMiddleOfTheScreen) {
    addLayer("L1", 1, "Y", "");
    // The parent's centre is near (160, 120), so a dialog centred on its parent would miss the
    // screen's centre by far more than the two pixels allowed here.
    QWidget log;
    log.setGeometry(0, 0, 320, 240);
    log.show();
    O dlg(&log);
    open(dlg, 0);
    QCoreApplication::processEvents();
    const QRect screen = dlg.screen()->geometry();
    EXPECT_LE(std::abs(dlg.frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(dlg.frameGeometry().center().y() - screen.center().y()), 2);
}

} // namespace
