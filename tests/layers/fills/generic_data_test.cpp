// The fill entry: the interval rules (a fill inside another splits it, a fill
// over several cuts, trims and deletes after one question, No changes
// nothing), each action one undo group that undo restores exactly and redo
// re-applies, and the rows' own well and verbatim fill IDs.
#include "app/kelvane_doc.h"
#include "app/undo_redo.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_data.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/generic_data_dlg.h"
#include "layers/fills/fill_paint.h"
#include "fills_fixture.h"
#include "logview/doc_access.h"

#include <gtest/gtest.h>

namespace {

class FillEntry : public ::testing::Test {
protected:
    FillEntry() : f(47) {
        f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QStringLiteral("G1"));
        f.fillType(QStringLiteral("G1"), QStringLiteral("A"), kv::RGB(200, 0, 0));
        f.fillType(QStringLiteral("G1"), QStringLiteral("B"), kv::RGB(0, 0, 200));
    }
    void open() {
        pane = f.pane();
        view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
        ASSERT_TRUE(view && view->m_bHasData);
        dlg.m_pDoc = f.log.doc.get();
        dlg.m_strUwi = QStringLiteral("W1");
        dlg.m_strGroupId = QStringLiteral("G1");
        dlg.m_pGenericBuffer = view->m_pGenericBuffer;
        dlg.m_pFillTypeBuffer = view->m_pFillTypeBuffer;
        dlg.m_strFillId = QStringLiteral("B");
    }
    // "top-base:fill" of every stored row in depth order.
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, FILL_ID, UWI FROM "
                                                          "KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH")))
            out << QStringLiteral("%1-%2:%3@%4")
                       .arg(r[0].toDouble())
                       .arg(r[1].toDouble())
                       .arg(kv::fills::FillIdProper(r[2]), r[3]);
        return out.join(QLatin1Char(' '));
    }
    void undo() { f.log.doc->OnUndo(); }
    void redo() { f.log.doc->OnRedo(); }

    kvtest::FillsFixture f;
    std::unique_ptr<CPaneView> pane;
    CGenericCategoryView* view = nullptr;
    CGenericDataDlg dlg;
};

} // namespace

TEST_F(FillEntry, InsideAnotherSplitsItAndUndoesAsOne) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 0, 10);
    open();
    const QString before = table();
    ASSERT_TRUE(dlg.AddInterval(5, 8));
    const QString after = QStringLiteral("0-5:A@W1 5-8:B@W1 8-10:A@W1");
    EXPECT_EQ(table(), after);
    EXPECT_TRUE(f.ui->boxes.empty()) << "nothing deleted, nothing asked";
    undo();
    EXPECT_EQ(table(), before);
    redo();
    EXPECT_EQ(table(), after);
}

TEST_F(FillEntry, OverSeveralAsksOnceThenCutsTrimsDeletes) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 0, 10);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 10, 12);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 12, 20);
    open();
    const QString before = table();
    f.ui->answers = {kv::IdNo};
    EXPECT_FALSE(dlg.AddInterval(5, 15));
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("You are about to delete 1 Fill Records.\n\nDo you want to continue?"));
    EXPECT_EQ(table(), before) << "No changes nothing";
    f.ui->answers = {kv::IdYes};
    ASSERT_TRUE(dlg.AddInterval(5, 15));
    const QString after = QStringLiteral("0-5:A@W1 5-15:B@W1 15-20:A@W1");
    EXPECT_EQ(table(), after);
    undo();
    EXPECT_EQ(table(), before);
    redo();
    EXPECT_EQ(table(), after);
}

TEST_F(FillEntry, TouchingNeighbourIsLeftAlone) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 8, 10);
    open();
    ASSERT_TRUE(dlg.AddInterval(5, 8));
    EXPECT_EQ(table(), QStringLiteral("5-8:B@W1 8-10:A@W1"));
}

TEST_F(FillEntry, ThinFillsAreFoundAndDeletedAtTwoDecimals) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 10.2, 10.6);
    open();
    EXPECT_GE(dlg.FindFillIndexAt(10.4), 0);
    EXPECT_LT(dlg.FindFillIndexAt(10.6), 0) << "the base belongs to the fill below";
    f.log.host.waitCursors.clear();
    ASSERT_TRUE(dlg.DeleteFillAt(10.3));
    EXPECT_EQ(table(), QString());
    EXPECT_EQ(f.log.host.waitCursors, (std::vector<bool>{true, false, true, false, true, false}));
    undo();
    EXPECT_EQ(table(), QStringLiteral("10.2-10.6:A@W1"));
}

TEST_F(FillEntry, SaveKeepsTheRowsWellAndRefusesBothEdges) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 0, 10);
    open();
    // The log's primary well is another one now: the row stays with its own.
    f.log.doc->m_pProjectSet->m_PRIMARY_UWI = QStringLiteral("W9");
    ASSERT_TRUE(dlg.SelectFillAt(5));
    dlg.m_strFillId = QStringLiteral("B");
    f.log.host.waitCursors.clear();
    ASSERT_TRUE(dlg.Save());
    EXPECT_EQ(table(), QStringLiteral("0-10:B@W1"));
    // The write's own wait cursor, then the reload's and the redraw's.
    EXPECT_EQ(f.log.host.waitCursors, (std::vector<bool>{true, false, true, false, true, false}));
    ASSERT_TRUE(dlg.SelectFillAt(5));
    dlg.m_ntTop.SetValue(1);
    dlg.m_ntBase.SetValue(9);
    EXPECT_FALSE(dlg.Save());
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Cannot change both top and base at the same time."));
    EXPECT_EQ(table(), QStringLiteral("0-10:B@W1"));
}

// The buffer read again between the pick and Save (a scroll): Save edits the
// picked fill, found by its depths, never the row that now has its number nor a duplicate.
TEST_F(FillEntry, SaveAfterTheFillsWereReadAgainEditsThePickedFill) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 0, 10);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 20, 30);
    open();
    ASSERT_TRUE(dlg.SelectFillAt(25));
    // A fill above comes in with the next read: the pick's row number now names it.
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 12, 15);
    view->m_pGenericBuffer->Reload();
    ASSERT_EQ(view->m_pGenericBuffer->GetCount(), 3);
    dlg.m_ntBase.SetValue(28);
    ASSERT_TRUE(dlg.Save());
    EXPECT_EQ(table(), QStringLiteral("0-10:A@W1 12-15:A@W1 20-28:A@W1"));
}

TEST_F(FillEntry, ResizeTrimsTheNeighbourAndUndoes) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 0, 10);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 10, 20);
    open();
    ASSERT_TRUE(dlg.SelectFillAt(5));
    const QString before = table();
    ASSERT_TRUE(dlg.ResizeSelected(0, 14));
    EXPECT_EQ(table(), QStringLiteral("0-14:A@W1 14-20:A@W1"));
    undo();
    EXPECT_EQ(table(), before);
}

TEST_F(FillEntry, QuotedFillIdsAndGroupsStayVerbatim) {
    const QString group = QStringLiteral("G'1\"; --");
    const QString fill = QStringLiteral("O'B");
    f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), group);
    f.fillType(group, fill, kv::RGB(1, 2, 3));
    open();
    dlg.m_strGroupId = group;
    dlg.m_strFillId = fill;
    ASSERT_TRUE(dlg.AddInterval(1, 2));
    const auto rows = f.rows(QStringLiteral("SELECT GROUP_ID, FILL_ID FROM KV_GENERIC_CATEGORY"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], group);
    EXPECT_EQ(rows[0][1], fill + QStringLiteral("   []"));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT ID FROM KV_LOG_LAYER")).size(), 1u);
}

// ---- editing on the layer ----------------------------------------------------------

TEST_F(FillEntry, DoubleClickThenDragAddsAndClickSelects) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    pane = f.pane();
    view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    f.log.doc->m_cursorDepth.SetValue(1005);
    view->OnLayerDoubleClick(0, 50, f.y(1005));
    ASSERT_NE(view->m_pFillDlg, nullptr);
    view->m_pFillDlg->m_strFillId = QStringLiteral("B");
    f.render(*pane);
    pane->OnLButtonDown(1, 50, f.y(1020));
    pane->OnMouseMove(1, 50, f.y(1016)); // the first move places the start
    pane->OnMouseMove(1, 50, f.y(1012));
    pane->OnLButtonUp(0, 50, f.y(1012));
    // Snap To Nearest (the window's default) puts the end on the A fill's base.
    EXPECT_EQ(table(), QStringLiteral("1000-1010:A@W1 1010-1020:B@W1"));
    view->OnLayerClick(0, 50, f.y(1015));
    EXPECT_TRUE(view->m_pFillDlg->m_bLoaded);
    EXPECT_EQ(view->m_pFillDlg->m_strLabel, QStringLiteral("Selected:( 1010.00m - 1020.00m )"));
    // The context menu's Delete removes the fill under the menu point.
    view->m_ptMenu = QPoint(50, f.y(1005));
    EXPECT_TRUE(view->OnCommand(211));
    EXPECT_EQ(table(), QStringLiteral("1010-1020:B@W1"));
}

TEST(BedClamp, DragStaysInItsBed) {
    const std::vector<kv::fills::BedSpan> beds{{1000, 1010}, {1010, 1030}};
    struct {
        double s, e, ws, we;
        bool ok;
    } cases[] = {{1012, 1040, 1012, 1030, true},  // leaves the bed below: stops at its base
                 {1025, 1005, 1025, 1010, true},  // upwards: stops at the bed's top
                 {1010, 1015, 1010, 1015, true},  // starting on a boundary belongs to the bed below
                 {1035, 1040, 1035, 1040, false}}; // outside every bed
    for (const auto& c : cases) {
        double s = c.s, e = c.e;
        EXPECT_EQ(kv::fills::ClampToBed(beds, &s, &e), c.ok) << c.s;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(s, c.ws);
            EXPECT_DOUBLE_EQ(e, c.we);
        }
    }
}

TEST_F(FillEntry, SnapsToNeighbourEdgesWithinTheTolerance) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1020, 1030);
    open();
    double d = 1010.1;
    view->SnapToNearest(&d, 2.4);
    EXPECT_DOUBLE_EQ(d, 1010.1) << "only while the fill entry is open";
    view->OpenFillDialog(QStringLiteral("W1"), QStringLiteral("G1"), CNumberText());
    ASSERT_NE(view->m_pFillDlg, nullptr);
    struct {
        double in, want;
    } cases[] = {{1010.1, 1010}, {1019.0, 1020}, {1015.0, 1015}, {1012.456, 1012.46}};
    for (const auto& c : cases) {
        double v = c.in;
        view->SnapToNearest(&v, 2.4);
        EXPECT_DOUBLE_EQ(v, c.want) << c.in;
    }
}

// A bed-restricted layer writes its fills with the bed: the drag is clamped
// to the bed it starts in, a fill inside another splits it, other groups'
// fills of the bed stay, and undo and redo restore each state exactly.
TEST(BedRestrictedEntry, DragWritesWithTheBedAndUndoes) {
    kvtest::FillsFixture f(49);
    f.layerColumn(QStringLiteral("LITHO_FACIES_ID"), QStringLiteral("G'1"));
    f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("GEOLOGIST"));
    f.fillType(QStringLiteral("G'1"), QStringLiteral("A"), kv::RGB(200, 0, 0));
    f.fillType(QStringLiteral("G'1"), QStringLiteral("B"), kv::RGB(0, 0, 200));
    f.bed(1000, 1010, QStringLiteral("ss"));
    f.bed(1010, 1030, QStringLiteral("ls"));
    f.fill(QStringLiteral("G'1"), QStringLiteral("A"), 1010, 1030);
    f.fill(QStringLiteral("OTHER"), QStringLiteral("X"), 1012, 1014);
    auto table = [&] {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT GROUP_ID, TOP_DEPTH, BASE_DEPTH, FILL_ID FROM "
                                                          "KV_GENERIC_CATEGORY ORDER BY GROUP_ID, TOP_DEPTH")))
            out << QStringLiteral("%1 %2-%3:%4").arg(r[0]).arg(r[1].toDouble()).arg(r[2].toDouble()).arg(r[3]);
        return out.join(QStringLiteral(" | "));
    };
    auto pane = f.pane(200, 800);
    auto* v = dynamic_cast<CGenericCategoryViewBR*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(v && v->m_bHasData);
    f.log.doc->m_cursorDepth.SetValue(1015);
    v->OnLayerDoubleClick(0, 50, f.y(1015));
    ASSERT_NE(v->m_pFillDlg, nullptr);
    v->m_pFillDlg->m_strFillId = QStringLiteral("B");
    const QString before = table();
    // From 1020 down past the bed's base: clamped to 1030, the A fill is trimmed.
    f.render(*pane);
    pane->OnLButtonDown(1, 50, f.y(1020));
    pane->OnMouseMove(1, 50, f.y(1030)); // the first move places the start
    pane->OnMouseMove(1, 50, f.y(1045));
    pane->OnLButtonUp(0, 50, f.y(1045));
    const QString after = QStringLiteral("G'1 1010-1020:A | G'1 1020-1030:B | OTHER 1012-1014:X");
    EXPECT_EQ(table(), after) << f.ui->statusTexts.back().toStdString();
    EXPECT_TRUE(f.ui->boxes.empty());
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), after);
    // Undo and redo close the entry, as every modeless dialog of the log: open it again.
    EXPECT_EQ(v->m_pFillDlg, nullptr);
    v->OnLayerDoubleClick(0, 50, f.y(1015));
    ASSERT_NE(v->m_pFillDlg, nullptr);
    // A fill inside another splits it, within the bed.
    v->m_pFillDlg->m_strFillId = QStringLiteral("B");
    pane->OnLButtonDown(1, 50, f.y(1012));
    pane->OnMouseMove(1, 50, f.y(1013)); // the first move places the start
    pane->OnMouseMove(1, 50, f.y(1014));
    pane->OnLButtonUp(0, 50, f.y(1014));
    EXPECT_EQ(table(), QStringLiteral("G'1 1010-1012:A | G'1 1012-1014:B | G'1 1014-1020:A | G'1 1020-1030:B | "
                                      "OTHER 1012-1014:X"));
    // Delete at a depth removes the bed's fill there.
    EXPECT_TRUE(v->m_pFillDlg->DeleteFillAt(1013));
    EXPECT_EQ(table(), QStringLiteral("G'1 1010-1012:A | G'1 1014-1020:A | G'1 1020-1030:B | OTHER 1012-1014:X"));
}

// The edit menu acts on the fill under the point: display flags, alignment
// and the chosen fill type are saved into that row; the fill samples show
// the fill type's colour beside its ID.
TEST_F(FillEntry, EditMenuRestylesTheLoadedFill) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    pane = f.pane();
    view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    f.log.doc->m_cursorDepth.SetValue(1005);
    view->OnLayerDoubleClick(0, 50, f.y(1005));
    ASSERT_NE(view->m_pFillDlg, nullptr);
    ASSERT_TRUE(view->m_pFillDlg->SelectFillAt(1005));
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    QStringList texts, fills;
    for (const LayerMenuItem& m : menu) {
        texts << m.text;
        if (m.text == QLatin1String("Fills"))
            for (const LayerMenuItem& c : m.children)
                fills << QString::number(c.id) + QLatin1Char(':') + c.text;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Display Text")) && texts.contains(QStringLiteral("Edit")));
    EXPECT_EQ(fills, (QStringList{QStringLiteral("230:A"), QStringLiteral("231:B")}));

    view->m_ptMenu = QPoint(50, f.y(1005));
    EXPECT_TRUE(view->OnCommand(213)); // Display Text
    EXPECT_TRUE(view->OnCommand(216)); // top
    view->OnCommand(231);              // fill type B
    EXPECT_EQ(f.rows(QStringLiteral("SELECT FILL_ID, DISPLAY_TEXT, TEXT_VERT_ALIGNMENT FROM KV_GENERIC_CATEGORY")),
              (std::vector<QStringList>{{QStringLiteral("B   []"), QStringLiteral("y"), QStringLiteral("top")}}));

    QImage sample;
    ASSERT_TRUE(view->MakeFillBitmap(0, &sample));
    EXPECT_GT(sample.width(), 100);
    EXPECT_EQ(sample.height(), 20);
    EXPECT_EQ(kvtest::PixelColour(sample, 50, 10), kv::RGB(200, 0, 0));
    EXPECT_FALSE(view->MakeFillBitmap(5, &sample));
}

// Interval entry: a double-click fills the whole bed under the cursor, and a
// second one in the now covered bed adds nothing.
TEST_F(FillEntry, IntervalEntryFillsTheBedOnce) {
    f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("GEOLOGIST"));
    f.bed(1000, 1010, QStringLiteral("ss"));
    f.bed(1010, 1030, QStringLiteral("ls"));
    pane = f.pane();
    view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    f.log.doc->m_cursorDepth.SetValue(1015);
    view->OnLayerDoubleClick(0, 50, f.y(1015));
    ASSERT_NE(view->m_pFillDlg, nullptr);
    view->m_pFillDlg->m_strFillId = QStringLiteral("B");
    view->m_pFillDlg->m_bIntervalEntry = true;
    view->OnLayerDoubleClick(0, 50, f.y(1015));
    EXPECT_EQ(table(), QStringLiteral("1010-1030:B@W1"));
    view->OnLayerDoubleClick(0, 50, f.y(1015));
    EXPECT_EQ(table(), QStringLiteral("1010-1030:B@W1"));
}

// Shift + drag deletes every fill the band touches after one question; No
// keeps them all.
TEST_F(FillEntry, MultipleDeleteAsksOnce) {
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1000, 1010);
    f.fill(QStringLiteral("G1"), QStringLiteral("B   []"), 1012, 1020);
    f.fill(QStringLiteral("G1"), QStringLiteral("A   []"), 1030, 1040);
    pane = f.pane();
    view = dynamic_cast<CGenericCategoryView*>(pane->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    f.log.doc->m_cursorDepth.SetValue(1035);
    view->OnLayerDoubleClick(0, 50, f.y(1035));
    ASSERT_NE(view->m_pFillDlg, nullptr);
    const kv::Rect band(10, f.y(1005), 60, f.y(1015));
    f.ui->answers = {kv::IdNo};
    EXPECT_EQ(view->MultiDelete(band), 0);
    EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("Confirm Multiple Delete"));
    f.ui->answers = {kv::IdYes};
    EXPECT_EQ(view->MultiDelete(band), 2);
    EXPECT_EQ(table(), QStringLiteral("1030-1040:A@W1"));
}

// A bed's fill and the generic row carry the same columns both ways, the
// display-long flag included.
TEST(BedFillRows, RoundTripKeepsEveryColumn) {
    CGenericData g;
    g.m_strUWI = QStringLiteral("W1");
    g.m_strGroupId = QStringLiteral("G'1");
    g.m_strFillId = QStringLiteral("A   []");
    g.m_strTopDepth.SetValue(1000.5);
    g.m_strBaseDepth.SetValue(1010.25);
    g.m_strDisplayLongForm = QStringLiteral("n");
    g.m_strDisplayText = QStringLiteral("y");
    g.m_strTextData1 = QStringLiteral("HS");
    LithSubRow f(LithTable::GenericFill);
    kv::fills::BedFillFromRow(g, f);
    EXPECT_EQ(f.col("DISPLAY_LONGFORM"), QStringLiteral("n"));
    CGenericData back;
    kv::fills::RowFromBedFill(f, back);
    EXPECT_EQ(back.m_strDisplayLongForm, QStringLiteral("n"));
    EXPECT_EQ(back.m_strGroupId, g.m_strGroupId);
    EXPECT_EQ(back.m_strFillId, g.m_strFillId);
    EXPECT_DOUBLE_EQ(back.m_strTopDepth.GetValue(0), 1000.5);
    EXPECT_DOUBLE_EQ(back.m_strBaseDepth.GetValue(0), 1010.25);
    EXPECT_EQ(back.m_strTextData1, QStringLiteral("HS"));
}
