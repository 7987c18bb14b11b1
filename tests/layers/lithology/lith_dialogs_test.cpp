// The lithology dialogs driven headless: the bedding contact angles tool
// (defaults, unchanged texts, one log, numbers only), the interbedding dialog
// saved and reopened, DEL on its own log, the integrity check and the
// deletion of listed intervals.
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "data/dictionary_buffers.h"
#include "app/well_cache.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/interbedding_dlg.h"
#include "layers/lithology/lith_dialogs.h"
#include "layers/lithology/lithology_view.h"
#include "layers/lithology/rock_type_builder.h"
#include "lith_fixture.h"
#include "logview/doc_access.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kv::lithology;
namespace docx = kv::logview::docx;

namespace {

// Fixture for the dialog tests. It puts its own dictionary in place of the program's, so that the
// list texts come from what a test adds, and has helpers to open the dialogs and read rows back.
class LithDialogs : public ::testing::Test {
protected:
    // The override is global, so the former dictionary is kept. The assignment stands in the body,
    // after the member initialiser has set previous to null, and therefore lasts.
    LithDialogs() { previous = docx::SetDictionaryOverride(&f.dict); }
    // The dialog is closed first, while the document and the test's dictionary still exist; then
    // the former dictionary goes back for the next test.
    ~LithDialogs() override {
        f.log.doc->CloseModelessDialog();
        docx::SetDictionaryOverride(previous);
    }
    std::vector<QStringList> rows(const char* sql) { return f.log.tdb->selectTexts(QString::fromLatin1(sql)); }
    // The deletion dialog over the well W1 of the log.
    void openDeletion(CDelLogIntervalDlg& del) {
        del.m_pDoc = f.log.doc.get();
        del.m_pDatabase = &f.log.tdb.db();
        del.m_strUwi = QStringLiteral("W1");
        del.create();
    }
    // Opens the dialog through the registry, as the program does. The document holds it
    // afterwards, so the pointer returned is borrowed; it is null if the open dialog is of another
    // type.
    CBeddingContactDlg* openAngles() {
        kv::DialogArgs args;
        args.db = &f.log.tdb.db();
        args.context = f.log.doc.get();
        EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kBeddingContactAngles, args), kv::IdOk);
        EXPECT_EQ(f.log.doc->m_modelessKind, kBeddingContactKind);
        return dynamic_cast<CBeddingContactDlg*>(f.log.doc->m_pModelessDialog.data());
    }
    void choice(const char* category, const char* shortForm, const char* longForm) {
        // The row array is created on first use, as the dictionary starts without one.
        if (!f.dict.m_choices.m_pRows)
            f.dict.m_choices.m_pRows = new CRowArray;
        auto* row = new CChoiceData;
        row->m_strCategory = QString::fromLatin1(category);
        row->m_strShortForm = QString::fromLatin1(shortForm);
        row->m_strLongForm = QString::fromLatin1(longForm);
        f.dict.m_choices.m_pRows->push_back(row);
    }

    kvtest::LithFixture f;
    CDBDictionary* previous = nullptr;
};

// Sorted by log, then base, so that the tests can use fixed indexes: the "Facies" rows come before
// "GEOLOGIST".
const char* const kAngles = "SELECT LITH_LOG_ID, BASE_DEPTH, DIP_ANGLE, TVD_EXTENT_TOP, TVD_EXTENT_BASE "
                            "FROM KV_LITH_MAJOR_ROCK_TYPE ORDER BY LITH_LOG_ID, BASE_DEPTH";

} // namespace

TEST_F(LithDialogs, AnglesShowDefaultsAndWriteOnlyChanges) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1020, 1030, QStringLiteral("sh"));
    f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, {}, {}, QStringLiteral("Facies"));
    CBeddingContactDlg* d = openAngles();
    ASSERT_TRUE(d);
    // The list shows the beds of both logs; the facies bed lies at the same depths as the first
    // geologist's bed.
    ASSERT_EQ(d->count(CBeddingContactDlg::IdList), 3);
    // A bed without stored extents shows 300 above and below. The last column turns that into
    // depths for the bed 1010–1020: 1010 - 300 = 710 and 1020 + 300 = 1320.
    EXPECT_EQ(d->subItemText(CBeddingContactDlg::IdList, 0, 5), QStringLiteral("-300.00"));
    EXPECT_EQ(d->subItemText(CBeddingContactDlg::IdList, 0, 6), QStringLiteral("300.00"));
    EXPECT_EQ(d->subItemText(CBeddingContactDlg::IdList, 0, 7), QStringLiteral("710.00 - 1320.00"));
    const auto before = rows(kAngles);
    // The geologist's bed at base 1020: clicked, its texts unchanged, Update writes nothing.
    int geologist = -1;
    // The log has to be compared as well as the base, since the facies bed also ends at 1020.
    for (int i = 0; i < 3; ++i)
        if (d->m_rows[size_t(i)].logId == QLatin1String("GEOLOGIST") && d->m_rows[size_t(i)].base == QLatin1String("1020.00"))
            geologist = i;
    ASSERT_GE(geologist, 0);
    d->setSel(CBeddingContactDlg::IdList, geologist, true);
    // The handler copies the selected row into the edit fields, which Update later compares and
    // stores.
    d->OnClickContactList();
    EXPECT_EQ(d->itemText(CBeddingContactDlg::IdEncounter), QStringLiteral("-300.00"));
    // The defaults on show are not taken for a change, so looking at a bed and pressing Update
    // must not store them.
    EXPECT_FALSE(d->OnUpdateButton());
    EXPECT_EQ(rows(kAngles), before);
    // Texts that are no numbers are refused before anything is written.
    d->setItemText(CBeddingContactDlg::IdAngle, QStringLiteral("1; DROP TABLE KV_LITH_INTERVAL"));
    EXPECT_FALSE(d->OnUpdateButton());
    EXPECT_EQ(rows(kAngles), before);
    EXPECT_EQ(rows("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL").size(), 3u);
    // A changed angle stores the shown defaults too, on this log's bed only.
    d->setItemText(CBeddingContactDlg::IdAngle, QStringLiteral("12.5"));
    EXPECT_TRUE(d->OnUpdateButton());
    const auto after = rows(kAngles);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0][0], QStringLiteral("Facies"));
    EXPECT_TRUE(after[0][2].isEmpty()) << "the facies bed at the same base keeps its angle";
    // Row 1 is the geologist's bed with base 1020. Its extents of -300 and 300 were merely shown
    // until now and are stored along with the angle.
    EXPECT_DOUBLE_EQ(after[1][2].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(after[1][3].toDouble(), -300);
    EXPECT_DOUBLE_EQ(after[1][4].toDouble(), 300);
}

TEST_F(LithDialogs, AnglesApplyToOneLogInTheRange) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1020, 1030, QStringLiteral("sh"));
    f.bed(1030, 1040, QStringLiteral("ss"));
    f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, {}, {}, QStringLiteral("Facies"));
    CBeddingContactDlg* d = openAngles();
    ASSERT_TRUE(d);
    // Two geologist rows selected: From and To from their encounter depths.
    std::vector<int> geologist;
    // The facies bed is mixed into the list, so the geologist's rows are looked up and not assumed
    // to be the first three.
    for (int i = 0; i < d->count(CBeddingContactDlg::IdList); ++i)
        if (d->m_rows[size_t(i)].logId == QLatin1String("GEOLOGIST"))
            geologist.push_back(i);
    ASSERT_EQ(geologist.size(), 3u);
    d->setSel(CBeddingContactDlg::IdList, geologist[0], true);
    d->setSel(CBeddingContactDlg::IdList, geologist[1], true);
    d->OnClickContactList();
    // The depths are the tops of the two selected beds, 1010 and 1020. To therefore does not reach
    // the base of the second bed until it is changed below.
    EXPECT_EQ(d->itemText(CBeddingContactDlg::IdFrom), QStringLiteral("1010.00"));
    EXPECT_EQ(d->itemText(CBeddingContactDlg::IdTo), QStringLiteral("1020.00"));
    // The range 1010–1030 now takes in the bases 1020 and 1030 and leaves out 1040.
    d->setItemText(CBeddingContactDlg::IdTo, QStringLiteral("1030"));
    d->setItemText(CBeddingContactDlg::IdRangeAngle, QStringLiteral("7"));
    EXPECT_TRUE(d->OnApplyRange());
    const auto after = rows(kAngles);
    ASSERT_EQ(after.size(), 4u);
    // The facies bed lies inside the range too. It stays without an angle because the range is
    // applied to the log of the selected rows.
    EXPECT_TRUE(after[0][2].isEmpty()) << "Facies";
    EXPECT_DOUBLE_EQ(after[1][2].toDouble(), 7);
    EXPECT_DOUBLE_EQ(after[2][2].toDouble(), 7);
    EXPECT_TRUE(after[3][2].isEmpty()) << "base 1040 lies outside";
    // A From that is no number writes nothing.
    d->setItemText(CBeddingContactDlg::IdFrom, QStringLiteral("x'"));
    d->setItemText(CBeddingContactDlg::IdRangeAngle, QStringLiteral("9"));
    EXPECT_FALSE(d->OnApplyRange());
    EXPECT_EQ(rows(kAngles), after);
}

TEST_F(LithDialogs, AnglesFollowTheLog) {
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, {}, {}, QStringLiteral("Facies"));
    f.bed(1020, 1030, QStringLiteral("sh"));
    CBeddingContactDlg* d = openAngles();
    ASSERT_TRUE(d);
    // Both beds starting at 1010 are selected.
    d->SelectContactAt(1010.001);
    EXPECT_EQ(d->selectedIndexes(CBeddingContactDlg::IdList).size(), 2u);
    // Selecting another depth replaces the earlier selection; otherwise three rows would be marked
    // here.
    d->SelectContactAt(1020);
    const auto sel = d->selectedIndexes(CBeddingContactDlg::IdList);
    ASSERT_EQ(sel.size(), 1u);
    const auto before = rows(kAngles);
    // A covered range that leaves the bed is ignored; one that encloses it is written.
    d->UpdateContact(1021, 1040);
    EXPECT_EQ(rows(kAngles), before);
    // The extents are stored relative to the bed: 1015 - 1020 = -5 at the top and 1032.5 - 1030 =
    // 2.5 at the base.
    d->UpdateContact(1015, 1032.5);
    const auto after = rows("SELECT TVD_EXTENT_TOP, TVD_EXTENT_BASE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 1020");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_DOUBLE_EQ(after[0][0].toDouble(), -5);
    EXPECT_DOUBLE_EQ(after[0][1].toDouble(), 2.5);
}

// Takes one bed through the whole life of the dialog: fill in, save, cancel, reopen, delete. A
// facies bed at the same depths is there to show that nothing reaches across to the other log.
TEST_F(LithDialogs, InterbeddingSaveReopenAndDelete) {
    // The long forms give the list texts their bracketed part, as in "ss [Sandstone]".
    f.tile(QStringLiteral("ss rock"), kv::RGB(200, 200, 0))->m_strLongForm = QStringLiteral("Sandstone");
    f.tile(QStringLiteral("sh rock"), kv::RGB(0, 100, 0))->m_strLongForm = QStringLiteral("Shale");
    // The grain size choices below are filed under "gs " and this scale name.
    f.dict.m_strGrainSizeScale = QStringLiteral("wentworth");
    choice("gs wentworth", "f", "fine");
    choice("gs wentworth", "m", "medium");
    choice("dunham", "wkst", "Wackestone");
    choice("dunham", "pkst", "Packstone");
    f.bed(1010, 1020, QStringLiteral("ss"));
    // The same depths on the facies log, already interbedded: DEL leaves it alone.
    f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, QStringLiteral("IB"), {}, QStringLiteral("Facies"));
    f.exec(QStringLiteral("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY, "
                          "SEC_LITHOLOGY, TOP_PERCENT, BASE_PERCENT, BEDDING_TYPE) "
                          "VALUES ('W1', 'Facies', 1010, 1020, 'ss', 'sh', 5, 5, 'Millimeter (MM)')"));
    auto pane = f.pane(100, 600);
    auto* view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    // Loads the whole well, so that index 0 is certain to be the bed the dialog is opened on.
    view->GetIntervalBuffer()->LoadWindow(0, 99999, false, true);
    // The members are set before create, because the dialog fills its fields from them. It is then
    // handed to the document, through which it is found and closed; the test does not delete it.
    auto open = [&]() {
        auto* d = new CInterbeddingDlg();
        d->m_pDoc = f.log.doc.get();
        d->m_pView = view;
        d->m_pLithBuffer = view->GetIntervalBuffer();
        d->m_pInterbedBuffer = view->m_pInterbedBuffer;
        d->m_nHeldIndex = 0;
        d->create();
        f.log.doc->SetModelessDialog(d, kInterbeddingKind, view);
        return d;
    };
    CInterbeddingDlg* d = open();
    using D = CInterbeddingDlg;
    // The main lithology is already chosen when the dialog opens, taken from the rock type of the
    // bed.
    EXPECT_EQ(d->stringAt(D::IdMain, d->curSel(D::IdMain)), QStringLiteral("ss [Sandstone]"));
    // The search is by prefix from the start of the list. Including the bracket keeps a longer
    // code that begins with the same letters from matching.
    d->setCurSel(D::IdSecondary, d->findString(D::IdSecondary, -1, QStringLiteral("sh [")));
    d->setCurSel(D::IdMainGrainFrom, d->findString(D::IdMainGrainFrom, -1, QStringLiteral("f [")));
    d->setCurSel(D::IdMainGrainTo, d->findString(D::IdMainGrainTo, -1, QStringLiteral("m [")));
    // The other end of the secondary texture is left empty on purpose; after reopening it shows
    // the same value.
    d->setCurSel(D::IdSecTextureFrom, d->findString(D::IdSecTextureFrom, -1, QStringLiteral("wkst [")));
    d->setCurSel(D::IdBedding, d->findStringExact(D::IdBedding, -1, QStringLiteral("Centimeter (CM)")));
    d->setItemText(D::IdTopPercent, QStringLiteral("20"));
    d->setItemText(D::IdBasePercent, QStringLiteral("40"));
    d->clickButton(D::IdGrainCoarsening);
    d->clickButton(D::IdGrainFining); // the pair is exclusive
    d->clickButton(D::IdInclined);
    ASSERT_TRUE(d->OnSave());
    // Cancel closes the dialog and does not take back what Save has stored, as the reopened dialog
    // shows.
    d->clickButton(kv::IdCancel);
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);

    d = open();
    EXPECT_EQ(d->stringAt(D::IdSecondary, d->curSel(D::IdSecondary)), QStringLiteral("sh [Shale]"));
    EXPECT_EQ(d->stringAt(D::IdMainGrainFrom, d->curSel(D::IdMainGrainFrom)), QStringLiteral("f [fine]"));
    EXPECT_EQ(d->stringAt(D::IdMainGrainTo, d->curSel(D::IdMainGrainTo)), QStringLiteral("m [medium]"));
    EXPECT_EQ(d->stringAt(D::IdSecTextureFrom, d->curSel(D::IdSecTextureFrom)), QStringLiteral("wkst [Wackestone]"));
    // Never chosen above: a range given by its lower end alone is stored with both ends equal.
    EXPECT_EQ(d->stringAt(D::IdSecTextureTo, d->curSel(D::IdSecTextureTo)), QStringLiteral("wkst [Wackestone]"));
    EXPECT_EQ(d->itemText(D::IdBedding), QStringLiteral("Centimeter (CM)"));
    EXPECT_EQ(d->itemText(D::IdTopPercent), QStringLiteral("20"));
    EXPECT_EQ(d->itemText(D::IdBasePercent), QStringLiteral("40"));
    // Fining was clicked last, so it switched coarsening off, and the saved pair comes back the
    // same way.
    EXPECT_EQ(d->checkState(D::IdGrainCoarsening), 0);
    EXPECT_EQ(d->checkState(D::IdGrainFining), 1);
    EXPECT_EQ(d->checkState(D::IdInclined), 1);
    EXPECT_EQ(rows("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'GEOLOGIST'")[0][0], QStringLiteral("IB"));

    // DEL: the geologist's row goes, the facies interval keeps its "IB" and its row.
    EXPECT_TRUE(d->OnDel());
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
    EXPECT_TRUE(rows("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'GEOLOGIST'")[0][0].isEmpty());
    EXPECT_EQ(rows("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'Facies'")[0][0], QStringLiteral("IB"));
    const auto left = rows("SELECT ID FROM KV_LITH_INTERBEDS");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0][0], QStringLiteral("Facies"));
}

// The dialog stays open while the log reads its beds again (a colleague's
// bed above, a short window): Save and DEL reach the bed it shows, found by
// its depths, and say so when that bed is gone.
TEST_F(LithDialogs, InterbeddingFindsItsBedByDepthsAfterTheLogReadsAgain) {
    f.tile(QStringLiteral("ss rock"), kv::RGB(200, 200, 0))->m_strLongForm = QStringLiteral("Sandstone");
    f.tile(QStringLiteral("sh rock"), kv::RGB(0, 100, 0))->m_strLongForm = QStringLiteral("Shale");
    f.bed(1000, 1010, QStringLiteral("sh"));
    f.bed(1010, 1020, QStringLiteral("ss"));
    auto pane = f.pane(100, 600);
    auto* view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    CLithIntervalBuffer* buffer = view->GetIntervalBuffer();
    buffer->LoadWindow(0, 99999, false, true);
    // Makes sure that index 1 is the bed 1010–1020 before the dialog is opened on it.
    ASSERT_EQ(buffer->GetAt(1)->m_dTopDepth, 1010);
    auto* d = new CInterbeddingDlg();
    d->m_pDoc = f.log.doc.get();
    d->m_pView = view;
    d->m_pLithBuffer = buffer;
    d->m_pInterbedBuffer = view->m_pInterbedBuffer;
    d->m_nHeldIndex = 1;
    d->create();
    f.log.doc->SetModelessDialog(d, kInterbeddingKind, view);
    using D = CInterbeddingDlg;
    d->setCurSel(D::IdSecondary, d->findString(D::IdSecondary, -1, QStringLiteral("sh [")));
    d->setCurSel(D::IdBedding, d->findStringExact(D::IdBedding, -1, QStringLiteral("Centimeter (CM)")));
    // A colleague's bed above; the log reads again, then only a short window.
    f.bed(990, 1000, QStringLiteral("sh"));
    // The new bed moves the others down by one. Index 1 now means 1000–1010, and a save by index
    // would turn the wrong bed into an interbed.
    buffer->LoadWindow(0, 99999, false, true);
    ASSERT_EQ(buffer->GetAt(1)->m_dTopDepth, 1000) << "the row the dialog opened on names another bed now";
    ASSERT_TRUE(d->OnSave());
    // Reads the mark of the geologist's interval with the given top. The row must exist, since the
    // first result is taken without a check.
    auto ib = [&](int top) {
        return f.log.tdb->selectTexts(QString("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = "
                                              "'GEOLOGIST' AND TOP_DEPTH = %1")
                                          .arg(top))[0][0];
    };
    EXPECT_EQ(ib(1010), QStringLiteral("IB"));
    EXPECT_TRUE(ib(1000).isEmpty()) << "the neighbour is left alone";
    EXPECT_EQ(rows("SELECT TOP_DEPTH FROM KV_LITH_INTERBEDS")[0][0].toDouble(), 1010);

    // The colleague deletes the bed: Save and DEL say so and write nothing.
    f.exec(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1010"));
    // The window 1030–1100 holds none of the beds, so their absence from the buffer says nothing
    // about whether they are still stored.
    buffer->LoadWindow(1030, 1100, false, true);
    const auto before = rows("SELECT TOP_DEPTH, NO_DATA_DESC FROM KV_LITH_INTERVAL ORDER BY TOP_DEPTH");
    // Emptied before each attempt, so that the last box is known to come from that call.
    f.ui->boxes.clear();
    EXPECT_FALSE(d->OnSave());
    ASSERT_FALSE(f.ui->boxes.empty());
    // The message names the bed by the depths the dialog was opened on, as the bed itself can no
    // longer be read.
    EXPECT_TRUE(f.ui->boxes.back().text.startsWith("The bed 1010.00 – 1020.00 is no longer stored"))
        << f.ui->boxes.back().text.toStdString();
    f.ui->boxes.clear();
    EXPECT_FALSE(d->OnDel());
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_TRUE(f.ui->boxes.back().text.startsWith("The bed 1010.00 – 1020.00 is no longer stored"));
    // Neither attempt may touch the beds that remain or bring the deleted one back.
    EXPECT_EQ(rows("SELECT TOP_DEPTH, NO_DATA_DESC FROM KV_LITH_INTERVAL ORDER BY TOP_DEPTH"), before);
    // The test does not lay down whether the refused DEL leaves the dialog open, so it is
    // cancelled only if it is still there.
    if (f.log.doc->m_pModelessDialog)
        d->clickButton(kv::IdCancel);
}

// Checks the well, deletes what the check found, then empties the rest through the deletion list.
// The intervals are chosen so that each kind of error occurs and one sound bed per log remains.
TEST_F(LithDialogs, IntegrityCheckAndIntervalDeletion) {
    f.interval(10, 20);
    f.interval(15, 18); // overlaps the one above
    // Compared with the base of the last sound interval, 20, and not with 18 from the faulty one
    // before it. As 19 is less than 20, it overlaps 10–20.
    f.interval(19, 30); // the last good base is still 20
    f.interval(60, 60); // empty
    // A sound bed on another log, which must not show up among the errors.
    f.interval(40, 50, {}, {}, QStringLiteral("Facies"));
    // A colleague's bed among them is named with its rock type.
    f.component(15, 18, QStringLiteral("coal"), QStringLiteral("blk"), QStringLiteral("whole bed"), 100);
    CLithIntegrityDlg check;
    check.m_pDatabase = &f.log.tdb.db();
    check.create();
    check.setItemText(CLithIntegrityDlg::IdUwi, QStringLiteral("W1"));
    // Every interval found, deleted or to be deleted is named.
    const QString named = QStringLiteral("15.00 – 18.00 coal blk (overlaps 10.00 – 20.00)\n"
                                         "19.00 – 30.00 (overlaps 10.00 – 20.00)\n"
                                         "60.00 – 60.00 (no thickness)");
    // With false the errors are counted and named but left in place, so the Fix below finds the
    // same three.
    EXPECT_EQ(check.CheckIntervals(false), 3);
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("3 errors found.\n\n") + named);
    f.ui->boxes.clear();
    // Two boxes follow: first the question with the list of what will go, then the report of what
    // went. Both must name the same intervals.
    check.clickButton(CLithIntegrityDlg::IdFix); // Yes
    ASSERT_EQ(f.ui->boxes.size(), 2u);
    EXPECT_TRUE(f.ui->boxes[0].text.endsWith(QStringLiteral("will be deleted from the database.\n\n") + named))
        << f.ui->boxes[0].text.toStdString();
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("3 errors fixed.\n\nDeleted:\n") + named);
    // What remains is 10–20 of the geologist and 40–50 of the facies log.
    EXPECT_EQ(rows("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL").size(), 2u);
    // Fixed: Fix again asks nothing and says there is nothing to fix.
    f.ui->boxes.clear();
    // One box and no question this time, which also shows that the fix left no new error behind.
    check.clickButton(CLithIntegrityDlg::IdFix);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("0 errors found: the lithology of this well needs no fix."));
    EXPECT_EQ(rows("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL").size(), 2u);
    check.destroyWindow();

    CDelLogIntervalDlg del;
    openDeletion(del);
    ASSERT_EQ(del.count(CDelLogIntervalDlg::IdList), 2);
    EXPECT_EQ(del.stringAt(CDelLogIntervalDlg::IdList, 0), QStringLiteral("Facies"));
    // A list text that is no depth deletes nothing and stays listed.
    del.m_rows[1].top = QStringLiteral("1'; DROP TABLE KV_LITH_INTERVAL; --");
    del.setSel(CDelLogIntervalDlg::IdList, 0, true);
    del.setSel(CDelLogIntervalDlg::IdList, 1, true);
    // The result counts the intervals really deleted. The facies row goes although the other
    // selected row is refused, so one bad row does not stop the rest.
    EXPECT_EQ(del.DeleteSelected(), 1);
    ASSERT_EQ(del.count(CDelLogIntervalDlg::IdList), 1);
    EXPECT_EQ(del.stringAt(CDelLogIntervalDlg::IdList, 0), QStringLiteral("GEOLOGIST"));
    // The refused interval is still stored, in step with the list that still shows it.
    const auto left = rows("SELECT LITH_LOG_ID FROM KV_LITH_INTERVAL");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0][0], QStringLiteral("GEOLOGIST"));
    del.destroyWindow();
}

// The deletion list's right-click menu and the Delete key delete the
// selection as the button does; the integrity dialog opens centred.
TEST_F(LithDialogs, IntervalDeletionByMenuAndDeleteKey) {
    f.interval(10, 20);
    f.interval(30, 40);
    f.interval(50, 60);
    CLithIntegrityDlg check;
    check.m_pDatabase = &f.log.tdb.db();
    check.create();
    // A few pixels are allowed for rounding and the window frame. Without a screen the check is
    // left out.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        EXPECT_LE((check.frameGeometry().center() - screen->availableGeometry().center()).manhattanLength(), 6);
    check.destroyWindow();

    CDelLogIntervalDlg del;
    openDeletion(del);
    // The list has to be shown before its rows have the positions that the clicks below use.
    del.show();
    auto* list = qobject_cast<QTreeWidget*>(del.item(CDelLogIntervalDlg::IdList));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The position is worked out at each call, because the rows move up after a deletion.
    auto rowPoint = [&](int i) { return list->visualItemRect(list->topLevelItem(i)).center(); };
    // Right click on the first row: the menu's one item deletes it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(0));
    QContextMenuEvent click(QContextMenuEvent::Mouse, rowPoint(0), list->viewport()->mapToGlobal(rowPoint(0)));
    QApplication::sendEvent(list->viewport(), &click);
    // The menu can be read after sendEvent has returned, so it opens without waiting for a choice.
    // A blocking menu would hang the test.
    ASSERT_TRUE(del.m_pListMenu);
    const QList<QAction*> actions = del.m_pListMenu->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Delete Selected"));
    // Trigger runs the question and the deletion before it returns, so the rows can be counted at
    // once.
    actions[0]->trigger(); // Yes
    EXPECT_EQ(rows("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL ORDER BY TOP_DEPTH").size(), 2u);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // The Delete key in the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(1));
    QTest::keyClick(list, Qt::Key_Delete);
    const auto left = rows("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0][0].toDouble(), 30);
    del.destroyWindow();
}

// The Interbedding dialog's DEL and Delete Log Interval write without an undo
// step of their own: an Undo of an earlier step on that bed afterwards is no
// question about "another user", and gives the bed back as that step found it.
TEST_F(LithDialogs, UndoAfterThisProgramsOwnDeletionsBlamesNoOtherUser) {
    f.tile(QStringLiteral("ss rock"), kv::RGB(200, 200, 0))->m_strLongForm = QStringLiteral("Sandstone");
    f.tile(QStringLiteral("sh rock"), kv::RGB(0, 100, 0))->m_strLongForm = QStringLiteral("Shale");
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1030, 1040, QStringLiteral("sh"));
    auto pane = f.pane(100, 600);
    auto* view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    CLithIntervalBuffer* buffer = view->GetIntervalBuffer();
    buffer->LoadWindow(0, 99999, false, true);
    // Gathers the boxes that speak of another user; leaving out the first letter matches "Another"
    // and "another". An empty result means that no such box was shown, and otherwise the failure
    // prints the texts.
    const auto blamed = [&] {
        QStringList out;
        for (const kvtest::ShownBox& b : f.ui->boxes)
            if (b.text.contains(QStringLiteral("nother user")))
                out << b.text;
        return out.join(QStringLiteral(" | ")).toStdString();
    };
    // The Interbedding dialog saves (an undo step), then DEL takes it out.
    auto* d = new CInterbeddingDlg();
    d->m_pDoc = f.log.doc.get();
    d->m_pView = view;
    d->m_pLithBuffer = buffer;
    d->m_pInterbedBuffer = view->m_pInterbedBuffer;
    // Looked up by its top, so the test does not depend on the order of the beds in the buffer.
    d->m_nHeldIndex = buffer->FindByDepth(1010, QStringLiteral("="), 1);
    d->create();
    f.log.doc->SetModelessDialog(d, kInterbeddingKind, view);
    using D = CInterbeddingDlg;
    d->setCurSel(D::IdSecondary, d->findString(D::IdSecondary, -1, QStringLiteral("sh [")));
    d->setCurSel(D::IdBedding, d->findStringExact(D::IdBedding, -1, QStringLiteral("Centimeter (CM)")));
    ASSERT_TRUE(d->OnSave());
    // The answer is prepared beforehand for the question that DEL asks.
    f.ui->answers = {kv::IdYes};
    ASSERT_TRUE(d->OnDel());
    f.ui->boxes.clear();
    // The step to undo is the save, but DEL has since changed the same rows, so they no longer
    // look as the save left them. Undo must accept that and return to the state before the save:
    // no "IB" and no interbed row.
    f.log.doc->OnUndo();
    EXPECT_EQ(blamed(), "");
    EXPECT_TRUE(rows("SELECT NO_DATA_DESC FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1010")[0][0].isEmpty());
    EXPECT_TRUE(rows("SELECT ID FROM KV_LITH_INTERBEDS").empty());

    // A change of the lower bed (an undo step), then Delete Log Interval takes the bed.
    f.log.doc->RefreshData(-1);
    const int i = buffer->FindByDepth(1030, QStringLiteral("="), 1);
    ASSERT_GE(i, 0);
    // The change is made on a copy, so the buffer's own row can serve as the state before it, to
    // which Undo returns.
    auto* after = new CLithIntervalData;
    after->CopyFrom(buffer->GetAt(i));
    after->m_cStatus = 'u';
    after->m_strStructureType = QStringLiteral("x");
    QString e;
    // This records the undo step "Update Rock", which the deletion below then overtakes.
    ASSERT_TRUE(buffer->CommitChange(buffer->GetAt(i), after, &e, QStringLiteral("Update Rock"), false)) << e.toStdString();
    CDelLogIntervalDlg del;
    openDeletion(del);
    // The list also holds the bed 1010–1020, so the row is picked by its top.
    for (int k = 0; k < del.count(CDelLogIntervalDlg::IdList); ++k)
        if (del.m_rows[size_t(k)].top.toDouble() == 1030)
            del.setSel(CDelLogIntervalDlg::IdList, k, true);
    f.ui->answers = {kv::IdYes};
    ASSERT_EQ(del.DeleteSelected(), 1);
    del.destroyWindow();
    f.ui->boxes.clear();
    // The row this step changed has been deleted, so Undo has to insert the bed again and not just
    // reset a column.
    f.log.doc->OnUndo();
    EXPECT_EQ(blamed(), "");
    // One row with no structure type: the bed is back as it was before the change to "x", and it
    // is there once.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = 1030 AND STRUCTURE_TYPE IS NULL")[0][0],
              QStringLiteral("1"));
}

// When the dialog is opened for a facies log, one Save has to write the interbedding to that log
// and to the geologist's log.
TEST_F(LithDialogs, InterbeddingOfAFaciesLogSavesBothLogs) {
    f.tile(QStringLiteral("ss rock"), kv::RGB(200, 200, 0))->m_strLongForm = QStringLiteral("Sandstone");
    f.tile(QStringLiteral("sh rock"), kv::RGB(0, 100, 0))->m_strLongForm = QStringLiteral("Shale");
    f.bed(1010, 1020, QStringLiteral("ss"));
    f.bed(1010, 1020, QStringLiteral("ss"), {}, {}, {}, {}, QStringLiteral("Facies"));
    auto pane = f.pane(100, 600);
    auto* view = dynamic_cast<CLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(view);
    QString faciesId = QStringLiteral("Facies");
    // The facies buffer comes from the well cache of the view, beside the view's own interval
    // buffer.
    CLithIntervalBuffer* facies = view->m_pWellCache->GetLithIntervalBuffer(faciesId);
    ASSERT_TRUE(facies);
    // Both buffers are loaded in full, so that index 0 means the bed 1010–1020 in each of them.
    facies->LoadWindow(0, 99999, false, true);
    view->GetIntervalBuffer()->LoadWindow(0, 99999, false, true);
    auto* d = new CInterbeddingDlg();
    d->m_pDoc = f.log.doc.get();
    d->m_pLithBuffer = view->GetIntervalBuffer();
    d->m_nHeldIndex = 0;
    // The flag, the second buffer and its index belong together: they tell the dialog which facies
    // bed goes with the geologist's bed at m_nHeldIndex.
    d->m_bFaciesLog = true;
    d->m_pFaciesLogBuffer = facies;
    d->m_nFaciesIndex = 0;
    d->create();
    f.log.doc->SetModelessDialog(d, kInterbeddingKind, view);
    using D = CInterbeddingDlg;
    d->setCurSel(D::IdSecondary, d->findString(D::IdSecondary, -1, QStringLiteral("sh [")));
    d->setCurSel(D::IdBedding, d->findStringExact(D::IdBedding, -1, QStringLiteral("Decimeter (DM)")));
    ASSERT_TRUE(d->OnSave());
    const auto ib = rows("SELECT ID, SEC_LITHOLOGY, BEDDING_TYPE FROM KV_LITH_INTERBEDS ORDER BY ID");
    ASSERT_EQ(ib.size(), 2u);
    // The same lithology and bedding under both log names; sorted by ID, the facies row comes
    // first.
    EXPECT_EQ(ib[0], (QStringList{"Facies", "sh", "Decimeter (DM)"}));
    EXPECT_EQ(ib[1], (QStringList{"GEOLOGIST", "sh", "Decimeter (DM)"}));
    // A missing main lithology is refused with its message.
    d->setCurSel(D::IdMain, -1);
    EXPECT_FALSE(d->OnSave());
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Main Lithology Required"));
    EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("Error"));
}
