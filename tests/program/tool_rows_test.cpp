// Tools on a log act on the row they show, found by its key at each use:
// a colleague on a second login enters rows above it and changes the row
// itself, the log reads again and paints, then the tool's drag (press, moves
// with a paint after each, release), Save and Delete change that row or ask,
// and leave every other row as it was.
#include "context_menu_fixture.h"

#include "app/colleague_changes.h"
#include "app/kelvane_app.h"
#include "app/reloads_settled.h"

#include "layers/core/rido_stark_dlg.h"
#include "logview/layer_view.h"
#include "logview/pane_view.h"

#include <QTest>

#include <memory>

namespace {

class ToolRows : public kvtest::ContextMenus {
protected:
    QPoint At(int track, double depth) const { return QPoint(Pane(track)->width() / 2, doc_->DepthToPixel(depth)); }
    // What colleagues stored read as the program reads it while the user
    // works (a key on the log once the interval is over), then a paint of
    // every track.
    void ReadAgain() {
        app_->ColleagueChanges()->SetInterval(0);
        QTest::keyClick(Pane(0), Qt::Key_Shift);
        ASSERT_TRUE(kvtest::ReloadsSettled());
        Settle();
        for (int i = 0; i < trackCount_; ++i)
            if (CPaneView* p = Pane(i))
                p->repaint();
    }
    // A drag as a user makes it: the press, moves each followed by a paint
    // of the pane (as the desktop paints while the mouse moves), the release.
    void Drag(int track, QPoint from, QPoint to, int steps = 6) {
        CPaneView* pane = Pane(track);
        ASSERT_NE(pane, nullptr);
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, from);
        for (int k = 1; k <= steps; ++k) {
            QTest::mouseMove(pane, from + (to - from) * k / steps);
            pane->repaint();
        }
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, to);
        Settle();
    }
    // The rows a query selects, numbers as numbers (SQLite and PostgreSQL
    // write them differently).
    std::vector<QStringList> Rows(const QString& sql) {
        std::vector<QStringList> rows = db_->selectTexts(sql);
        for (QStringList& r : rows)
            for (QString& v : r) {
                bool number = false;
                const double d = v.toDouble(&number);
                if (number)
                    v = QString::number(d);
            }
        return rows;
    }
    QStringList Boxes() {
        QStringList out;
        for (const auto& b : ui_->boxes)
            out << b.text;
        return out;
    }
};

// The Rido-Stark tool: an edge dragged with paints between the moves, a
// second drag into the neighbour refused, Save and Delete after a
// colleague's rows above and a colleague's change of the interval itself.
TEST_F(ToolRows, RidoStarkDragSaveAndDeleteActOnTheShownInterval) {
    OpenLog({75});
    const char* kRows = "SELECT DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP FROM KV_RIDO_STARK WHERE UWI = 'W1' ORDER BY TOP_DEPTH";
    db_->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                 "('W1', 'A1', 1014, 1018, 'first')");
    db_->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                 "('W1', 'A2', 1022, 1026, 'second')");
    ReadAgain();
    auto* tool = dynamic_cast<CRidoStarkDlg*>(OpenTool(0, At(0, 1016)));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdId), "A1");

    // A1's base dragged down 2 m, the track painted (and its rows read
    // again) at every move.
    Drag(0, At(0, 1018) - QPoint(0, 3), At(0, 1020.4) - QPoint(0, 3));
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"A1", "1014", "1020", "first"}, {"A2", "1022", "1026", "second"}}));

    // A colleague's row above, read: A1's top dragged up (to 1013, the drag moves by whole steps), then its base into A2 (refused).
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'B1', 1008, 1010, 'above')");
    ReadAgain();
    Drag(0, At(0, 1014) + QPoint(0, 3), At(0, 1012) + QPoint(0, 3));
    Drag(0, At(0, 1020) - QPoint(0, 3), At(0, 1024.4) - QPoint(0, 3));
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"B1", "1008", "1010", "above"},
                                                      {"A1", "1013", "1020", "first"},
                                                      {"A2", "1022", "1026", "second"}}));

    // A colleague enters a row above and changes A1's description.
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'B0', 990, 992, 'higher')");
    colleague->execute("UPDATE KV_RIDO_STARK SET DSCRIP = 'theirs' WHERE UWI = 'W1' AND DS_ID = 'A1'");
    ReadAgain();
    ASSERT_EQ(doc_->m_pModelessDialog.data(), tool);
    kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), "mine");
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    tool->clickButton(CRidoStarkDlg::IdSave);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u) << Boxes().join(" | ").toStdString();
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("Another user has changed the Rido Stark interval A1 (1013.00 – 1020.00)"))
        << ui_->boxes[0].text.toStdString();
    const std::vector<QStringList> kept{{"B0", "990", "992", "higher"},
                                        {"B1", "1008", "1010", "above"},
                                        {"A1", "1013", "1020", "theirs"},
                                        {"A2", "1022", "1026", "second"}};
    EXPECT_EQ(Rows(kRows), kept);
    EXPECT_EQ(tool->itemText(CRidoStarkDlg::IdDescription), "theirs") << "No shows theirs";
    // Yes writes over their change, on A1 alone.
    kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), "mine");
    colleague->execute("UPDATE KV_RIDO_STARK SET DSCRIP = 'theirs again' WHERE UWI = 'W1' AND DS_ID = 'A1'");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    tool->clickButton(CRidoStarkDlg::IdSave);
    Settle();
    EXPECT_EQ(ui_->boxes.size(), 1u);
    auto mine = kept;
    mine[2][3] = "mine";
    EXPECT_EQ(Rows(kRows), mine);

    // Another row above, then Delete: A1 goes, no other.
    colleague->execute("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP) VALUES "
                       "('W1', 'B00', 980, 982, 'highest')");
    ReadAgain();
    ui_->boxes.clear();
    tool->clickButton(CRidoStarkDlg::IdDelete);
    Settle();
    EXPECT_TRUE(ui_->boxes.empty()) << Boxes().join(" | ").toStdString();
    EXPECT_EQ(Rows(kRows), (std::vector<QStringList>{{"B00", "980", "982", "highest"},
                                                      {"B0", "990", "992", "higher"},
                                                      {"B1", "1008", "1010", "above"},
                                                      {"A2", "1022", "1026", "second"}}));

    // A2 made current, then moved by the colleague: Save stores nothing and says so.
    tool = dynamic_cast<CRidoStarkDlg*>(OpenTool(0, At(0, 1024)));
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->itemText(CRidoStarkDlg::IdId), "A2");
    colleague->execute("UPDATE KV_RIDO_STARK SET TOP_DEPTH = 1023 WHERE UWI = 'W1' AND DS_ID = 'A2'");
    kvtest::TypeInto(tool->item(CRidoStarkDlg::IdDescription), "mine");
    ui_->boxes.clear();
    tool->clickButton(CRidoStarkDlg::IdSave);
    Settle();
    ASSERT_EQ(ui_->boxes.size(), 1u);
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("Another user has deleted the Rido Stark interval A2 (1022.00 – 1026.00)"))
        << ui_->boxes[0].text.toStdString();
    EXPECT_EQ(Rows(kRows).back(), (QStringList{"A2", "1023", "1026", "second"}));
    EXPECT_EQ(Rows(kRows).size(), 4u);
}

} // namespace
