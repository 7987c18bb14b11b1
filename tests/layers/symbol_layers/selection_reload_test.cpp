// The selected symbol survives what moves the buffer's rows: a scroll that
// reloads the window, a drag while the log scrolls, a reload that holds fewer
// beds. Save and the drop write exactly the selected symbol's row.
#include "data/lith_interval_buffer.h"
#include "data/symbol_write_back.h"
#include "symbol_fixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using kv::symlayers::CBRCoreSymbolParentDlg;
using kv::symlayers::CBRSymbolViewParent;
using kv::symlayers::CNBRParentSymbolView;
using kv::symlayers::CNBRSymbolDlgParent;
using kvtest::ChangedRows;
using kvtest::SymbolFixture;

namespace {

// Beds 990-1002, 1002-1030 and a long one 1030-1150, each with a lamination
// symbol; scrolling the window from 1000 to 1100 leaves the first two beds
// out of the reloaded buffer, so every index after them moves.
class BedReload : public ::testing::Test {
protected:
    BedReload() : f(29) {
        f.bed(990, 1002);
        f.bed(1002, 1030);
        f.bed(1030, 1150);
        f.bedSymbol(990, 1002, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.21|1.00"),
                    QStringLiteral("995.00,996.00"));
        f.bedSymbol(1002, 1030, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.21|1.00"),
                    QStringLiteral("1010.00,1012.00"));
        f.bedSymbol(1030, 1150, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.21|2.00"),
                    QStringLiteral("1035.00,1037.00"));
        f.tile(QStringLiteral("trof xlam"), kv::kBlack, QStringLiteral("trof"), QStringLiteral("xlam"));
        pane = f.pane();
        f.render(*pane);
        view = static_cast<CBRSymbolViewParent*>(pane->m_layers[0].get());
        builder = view->OpenBuilder();
    }
    QStringList rows() {
        QStringList out;
        for (const QStringList& r : f.log.tdb.db().selectTexts(QStringLiteral(
                 "SELECT TOP_DEPTH, OBJ_TYPE, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE ORDER BY TOP_DEPTH")))
            out << QString::number(r[0].toDouble()) + '|' + r.mid(1).join('|');
        return out;
    }
    void scrollTo(double top) { f.scrollTo(*pane, top); }
    SymbolFixture f;
    std::unique_ptr<CPaneView> pane;
    CBRSymbolViewParent* view = nullptr;
    CBRCoreSymbolParentDlg* builder = nullptr;
};

} // namespace

TEST_F(BedReload, SaveAfterAScrollWritesTheSelectedSymbol) {
    ASSERT_NE(builder, nullptr);
    f.click(*pane, 25, f.y(1036));
    ASSERT_TRUE(builder->m_bSelected);
    const int heldRow = builder->m_nRow;
    const QStringList before = rows();
    scrollTo(1100);
    ASSERT_LT(view->m_pBuffer->GetCount(), heldRow + 1) << "the reload moved the selected bed";
    builder->m_pTop->setText(QStringLiteral("1040.00"));
    builder->m_pBase->setText(QStringLiteral("1045.00"));
    ASSERT_TRUE(builder->SaveSymbols());
    EXPECT_EQ(ChangedRows(before, rows()), QStringList({"1030|trof xlam|0.21|2.00|1040.00,1045.00"}));
    EXPECT_TRUE(builder->m_bSelected) << "the saved symbol stays selected";
    EXPECT_EQ(rows().size(), before.size());
}

// A drag of the selected symbol while the log scrolls under it (the pane's
// edge scrolling): the drop moves the symbol by the depth travelled under the
// pointer, and nothing else.
TEST_F(BedReload, DragUnderScrollMovesTheSelectedSymbol) {
    f.click(*pane, 25, f.y(1036));
    ASSERT_TRUE(builder->m_bSelected);
    const QStringList before = rows();
    const int y = f.y(1036);
    pane->OnLButtonDown(1, 25, y);
    pane->OnMouseMove(1, 25, y + 3);
    scrollTo(1100); // the rows reload while the button is down
    ASSERT_EQ(view->m_pBuffer->GetCount(), 1);
    pane->OnMouseMove(1, 25, y);
    pane->OnLButtonUp(0, 25, y);
    EXPECT_EQ(ChangedRows(before, rows()), QStringList({"1030|trof xlam|0.21|2.00|1135.00,1137.00"}));
}

// A reload that holds fewer beds than the selected row's index: the selection
// goes, and Save, abundance and move write nothing.
TEST_F(BedReload, FewerBedsAfterAReloadDropTheSelection) {
    f.click(*pane, 25, f.y(1036));
    ASSERT_EQ(builder->m_nRow, 2);
    f.exec(QStringLiteral("DELETE FROM KV_LITH_CATEGORY_TYPE WHERE TOP_DEPTH = 1030"));
    f.exec(QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1030"));
    f.exec(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1030"));
    view->m_pBuffer->LoadWindow(990, 1100, false, true);
    ASSERT_EQ(view->m_pBuffer->GetCount(), 2);
    const QStringList before = rows();
    builder->m_pTop->setText(QStringLiteral("995.00"));
    builder->m_pBase->setText(QStringLiteral("996.00"));
    EXPECT_FALSE(builder->SaveSymbols());
    EXPECT_FALSE(builder->UpdateAbundance(QStringLiteral("Abundant")));
    EXPECT_FALSE(builder->ApplyMoveResize(kv::Rect(20, f.y(995), 40, f.y(996))));
    EXPECT_FALSE(builder->m_bSelected);
    EXPECT_EQ(rows(), before);
    f.render(*pane);
    EXPECT_FALSE(view->FrameShown());
}

namespace {

// Free-standing rows at 780 (inside the first load, which reaches a scale
// number above the window), 1005 and 1035; a scroll to 1040 drops the 780 row.
class FreeReload : public ::testing::Test {
protected:
    FreeReload() : f(54) {
        for (double top : {780.0, 1005.0, 1035.0})
            f.freeSymbol(top, top + 2, 0.21, QStringLiteral("op"), QStringLiteral("fractures"), 1);
        f.tile(QStringLiteral("op fractures"), kv::kBlack, QStringLiteral("op"), QStringLiteral("fractures"));
        pane = f.pane();
        f.render(*pane);
        view = static_cast<CNBRParentSymbolView*>(pane->m_layers[0].get());
        dlg = view->OpenDialog();
    }
    QStringList rows() {
        QStringList out;
        for (const QStringList& r : f.log.tdb.db().selectTexts(
                 QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, POS_X, ABUNDANCE FROM KV_NBR_SYMBOL ORDER BY TOP_DEPTH")))
            out << QString::number(r[0].toDouble()) + '-' + QString::number(r[1].toDouble()) + '@' +
                       QString::number(r[2].toDouble(), 'f', 2) + '/' + QString::number(r[3].toDouble());
        return out;
    }
    void scrollTo(double top) { f.scrollTo(*pane, top); }
    SymbolFixture f;
    std::unique_ptr<CPaneView> pane;
    CNBRParentSymbolView* view = nullptr;
    CNBRSymbolDlgParent* dlg = nullptr;
};

} // namespace

TEST_F(FreeReload, SaveAfterAScrollWritesTheSelectedRow) {
    ASSERT_NE(dlg, nullptr);
    f.click(*pane, 25, f.y(1036));
    ASSERT_EQ(dlg->m_nSelected, 2);
    const QStringList before = rows();
    scrollTo(1040);
    ASSERT_EQ(view->m_pSymbols->GetCount(), 2) << "the 780 row left the buffer";
    dlg->m_pTop->setText(QStringLiteral("1040.00"));
    dlg->m_pBase->setText(QStringLiteral("1045.00"));
    ASSERT_TRUE(dlg->ApplyEntry());
    EXPECT_EQ(ChangedRows(before, rows()), QStringList({"1040-1045@0.21/1"}));
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(FreeReload, DragUnderScrollMovesTheSelectedRow) {
    f.click(*pane, 25, f.y(1036));
    ASSERT_EQ(dlg->m_nSelected, 2);
    const QStringList before = rows();
    const int y = f.y(1036);
    pane->OnLButtonDown(1, 25, y);
    pane->OnMouseMove(1, 25, y + 3);
    scrollTo(1040); // the 780 row leaves the buffer while the button is down
    pane->OnMouseMove(1, 25, y);
    pane->OnLButtonUp(0, 25, y);
    EXPECT_EQ(ChangedRows(before, rows()), QStringList({"1075-1077@0.21/1"}));
    EXPECT_EQ(rows().size(), 3);
}

// A selected row that left the buffer is no selection any more.
TEST_F(FreeReload, ARowGoneFromTheBufferIsNoSelection) {
    f.click(*pane, 25, f.y(1036));
    f.exec(QStringLiteral("DELETE FROM KV_NBR_SYMBOL WHERE TOP_DEPTH = 1035"));
    view->m_pSymbols->LoadWindow(760, 1100, false, true);
    const QStringList before = rows();
    EXPECT_FALSE(dlg->UpdateAbundance(QStringLiteral("Abundant")));
    EXPECT_FALSE(dlg->MoveSymbol(1000, 1001, 0.0));
    EXPECT_EQ(dlg->m_nSelected, -1);
    EXPECT_EQ(rows(), before);
}
