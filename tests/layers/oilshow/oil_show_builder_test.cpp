// The oil show builder on a seeded bed 10-15: each entry rewrites the bed's
// rows once, trims, splits and replaces the shows it overlaps, and undo and
// redo give back the rows before and after.
#include "common/window_helpers.h"
#include "layers/oilshow/oil_show_builder.h"
#include "oilshow_fixture.h"
#include "support/force_failure.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

using kvtest::OilShowFixture;

namespace {

// Two touching beds, 10-15 and 15-20, with the builder wired to the document and the buffer by
// hand because no view opens it here. Tests change the table through SQL or through the builder,
// then compare the table, the buffer's cache and the message boxes.
class OilShowBuilder : public ::testing::Test {
protected:
    OilShowBuilder() {
        f.bed(10, 15);
        f.bed(15, 20);
        buf = f.buffer();
        dlg = std::make_unique<COilShowBuilderDlg>();
        dlg->m_pDoc = f.log.doc.get();
        dlg->m_pBuffer = buf;
        dlg->InitDialog();
    }
    // Enters a live 50% show of `size` at `depth` as a click would.
    void enter(double depth, double size, const QString& stain = QStringLiteral("live"), int pct = 50,
               const QString& dead = QString()) {
        // The stain, the size and the press depth must all be in place before ApplyAtSelection,
        // which takes the top from m_pressDepth and adds the size: a depth of 12 with a size of
        // 0.5 gives 12-12.5.
        dlg->SetSubShow(stain, pct, dead);
        dlg->SetSubintervalSize(size);
        f.log.doc->m_pressDepth.SetValue(depth);
        dlg->ApplyAtSelection();
    }

    // Declared first and so destroyed last: the dialog keeps raw pointers to the fixture's
    // document and buffer.
    OilShowFixture f;
    CLithIntervalBuffer* buf = nullptr;
    std::unique_ptr<COilShowBuilderDlg> dlg;
};

// One entry into the bed 10-15: the shows stored before it, the depth and size entered, and the
// rows expected afterwards in order of their top.
struct EntryCase {
    const char* name;
    std::vector<std::array<double, 2>> existing; // sub-interval shows before
    double depth, size;
    QStringList rows; // SUB_TOP|SUB_BASE|STAIN of the bed afterwards
};

} // namespace

TEST_F(OilShowBuilder, EntriesTrimSplitAndReplaceTheirNeighbours) {
    // An entry of 14.6 with size 1 would end at 15.6 and is cut to the bed's base, 15. An entry of
    // 11.5 with size 1 covers 11.5-12.5, so 11-12 keeps 11-11.5 and 12-13 keeps 12.5-13.
    // Fluorescence marks the old shows, live the new one.
    const std::vector<EntryCase> cases = {
        {"inside the bed", {}, 12.0, 0.5, {"12|12.5|live"}},
        {"stops at the base", {}, 14.6, 1, {"14.6|15|live"}},
        {"whole bed", {}, 10, 5, {"10|15|live"}},
        {"trims both neighbours", {{11, 12}, {12, 13}}, 11.5, 1, {"11|11.5|fluorescence", "11.5|12.5|live", "12.5|13|fluorescence"}},
        {"replaces the same range", {{11, 12}}, 11, 1, {"11|12|live"}},
        {"splits an enclosing show", {{11, 14}}, 12, 1, {"11|12|fluorescence", "12|13|live", "13|14|fluorescence"}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        f.exec(QStringLiteral("DELETE FROM KV_LITH_OIL_SHOW"));
        for (const auto& e : c.existing)
            f.show(10, 15, e[0], e[1], QStringLiteral("fluorescence"));
        // The rows were changed by SQL behind the buffer's back. The window is loaded again first
        // and the bed selected after it, so that the builder starts from this case's shows and not
        // from the last one's.
        buf->LoadWindow(0, 100, false, true);
        dlg->SelectIntervalAt(buf, 12);
        dlg->m_strSubStain.clear();
        enter(c.depth, c.size);
        QStringList got;
        for (const QStringList& r : f.log.tdb.db().selectTexts(
                 QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE FROM KV_LITH_OIL_SHOW WHERE "
                                "TOP_DEPTH = 10 ORDER BY SUB_TOP_DEPTH")))
            got << QStringLiteral("%1|%2|%3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2]);
        EXPECT_EQ(got, c.rows);
        // The cache holds what the table holds.
        const LithComponent& comp = buf->GetAt(buf->FindByDepth(12, QStringLiteral("<="), 1))->m_Components.front();
        // Compares the number of shows; their depths and stains were checked against the table
        // above.
        EXPECT_EQ(int(comp.m_OilShows.size()), int(c.rows.size()));
    }
    EXPECT_TRUE(f.ui->boxes.empty());
}

TEST_F(OilShowBuilder, UndoAndRedoRestoreTheRows) {
    f.show(10, 15, 11, 14, QStringLiteral("fluorescence"));
    buf->LoadWindow(0, 100, false, true);
    const QStringList before = f.shows();
    enter(12, 1);
    const QStringList after = f.shows();
    // The entry 12-13 splits 11-14 into 11-12, 12-13 and 13-14, hence three rows.
    ASSERT_EQ(after.size(), 3);
    f.log.doc->OnUndo();
    EXPECT_EQ(f.shows(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(f.shows(), after);
    QString label;
    f.log.doc->OnUndo();
    // After one undo nothing may be left to undo: the trimmed pieces and the new show belong to a
    // single step. The label names a leftover step if the check fails.
    EXPECT_FALSE(f.log.doc->m_pUndoRedo->CanUndo(&label)) << label.toStdString();
}

TEST_F(OilShowBuilder, WholeBedShowIsSavedEditedAndDeleted) {
    // The index is negative when no bed is found, so the test stops here before it saves into
    // nothing.
    ASSERT_GE(dlg->SelectIntervalAt(buf, 12), 0);
    EXPECT_EQ(dlg->m_strLabel, QStringLiteral("10.00 to 15.00"));
    dlg->SetEntireShow(QStringLiteral("live"), 75, QString());
    ASSERT_TRUE(dlg->SaveEntireShow());
    EXPECT_EQ(f.column(QStringLiteral("SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM FROM KV_LITH_OIL_SHOW")).size(), 1);
    // A whole-bed show is an ordinary row whose sub-interval depths equal the bed's own, here 10
    // and 15, with the percent in STAIN_FROM.
    EXPECT_EQ(f.column(QStringLiteral("SELECT STAIN_TYPE FROM KV_LITH_OIL_SHOW WHERE SUB_TOP_DEPTH = 10 AND "
                                      "SUB_BASE_DEPTH = 15 AND STAIN_FROM = 75")),
              QStringList({"live"}));
    dlg->SetEntireShow(QString(), 0, QStringLiteral("bit"));
    ASSERT_TRUE(dlg->SaveEntireShow());
    const QStringList one = f.column(QStringLiteral("SELECT STAIN_TYPE, HYDROCARBON_TYPE FROM KV_LITH_OIL_SHOW"));
    // The second save replaced the live row: the query has no WHERE and still returns one row. The
    // fields are joined with a bar, so an empty stain leaves nothing before it.
    EXPECT_EQ(one, QStringList({"|bit"}));
    ASSERT_TRUE(dlg->DeleteEntireShow());
    EXPECT_TRUE(f.shows().isEmpty());
    EXPECT_EQ(dlg->m_strLabel, QStringLiteral("Not Exists"));
    // Undoing the deletion must bring back the row as last saved, the dead stain, and not the
    // earlier live one.
    f.log.doc->OnUndo();
    EXPECT_EQ(f.column(QStringLiteral("SELECT STAIN_TYPE, HYDROCARBON_TYPE FROM KV_LITH_OIL_SHOW")), one);
}

TEST_F(OilShowBuilder, RefusedEntriesWriteNothing) {
    struct Refusal {
        const char* name;
        QString stain, dead;
        int mode; // 1 whole bed, 2 sub-interval
        QString message;
        // Valid by default, so that the stains alone decide the refusal; the last case overrides
        // it with 0.
        QString size = QStringLiteral("0.25");
    };
    const std::vector<Refusal> cases = {
        {"stain and dead stain in a sub-interval", "live", "bit", 2, "An empty field is expected."},
        {"neither in a sub-interval", "", "", 2, "Mandatory field cannot be empty."},
        {"neither for the whole bed", "", "", 1, "Mandatory field cannot be empty."},
        {"a sub-interval of no size", "live", "", 2, "A must be greater than B.", "0"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        f.ui->boxes.clear();
        dlg->SelectIntervalAt(buf, 12);
        // The values go straight into the boxes of the chosen mode, so the builder has to read
        // them back from the controls. A stain that is not in the list makes findText return -1,
        // which leaves the box without a selection.
        QComboBox* stain = c.mode == 2 ? dlg->m_pSubStainBox : dlg->m_cbEntireStain;
        QComboBox* dead = c.mode == 2 ? dlg->m_cbSubDead : dlg->m_cbEntireDead;
        stain->setCurrentIndex(stain->findText(c.stain));
        (c.mode == 2 ? dlg->m_cbSubPct : dlg->m_cbEntirePct)->setEditText(QStringLiteral("50"));
        dead->setEditText(c.dead);
        dlg->m_cbSize->setEditText(c.size);
        if (c.mode == 2) {
            f.log.doc->m_pressDepth.SetValue(12);
            dlg->ApplyAtSelection();
        } else {
            dlg->SaveEntireShow();
        }
        EXPECT_TRUE(f.shows().isEmpty());
        // Exactly one box: the first failed check ends the entry. The list is cleared for each
        // case, so the count does not add up across them.
        ASSERT_EQ(f.ui->boxes.size(), 1u);
        EXPECT_EQ(f.ui->boxes[0].text, c.message);
    }
}

TEST_F(OilShowBuilder, OutsideEveryBedIsReported) {
    // The seeded beds end at 20, so depth 30 lies in no bed.
    enter(30, 1);
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Rock does not exist at current depth."));
    EXPECT_TRUE(f.shows().isEmpty());
}

// A failed write leaves table, cache and the builder's copy as stored, in one
// transaction: the next entry does not carry the failed one's trims.
TEST_F(OilShowBuilder, FailedWriteLeavesNothingBehind) {
    f.show(10, 15, 11, 12, QStringLiteral("fluorescence"));
    f.show(10, 15, 12, 13, QStringLiteral("fluorescence"));
    buf->LoadWindow(0, 100, false, true);
    const QStringList before = f.shows();
    // Set after the seeding, which needs its own inserts into this table. The entry 11.5-12.5
    // would trim both shows, so a rewrite stopped at its insert has to give back whatever it had
    // already removed.
    kvtest::ForceFailure(f.log.tdb, QStringLiteral("KV_LITH_OIL_SHOW"), QStringLiteral("INSERT"));
    enter(11.5, 1);
    EXPECT_EQ(f.shows(), before);
    EXPECT_EQ(buf->GetAt(0)->m_Components.front().m_OilShows.size(), 2u);
    // The builder edits its own copy of the bed, apart from the buffer's. Both must still hold the
    // two seeded shows; a successful entry would have made three.
    EXPECT_EQ(dlg->m_pBed->m_Components.front().m_OilShows.size(), 2u);
    EXPECT_FALSE(f.ui->boxes.empty());
}

TEST_F(OilShowBuilder, SizeIsKeptInHundredthsRounded) {
    // 0.29 is the telling case: 0.29 * 100 comes out just below 29 in binary floating point, so
    // cutting off the fraction would store 28.
    const std::pair<double, int> cases[] = {{0.29, 29}, {0.25, 25}, {1, 100}, {0.1, 10}};
    for (const auto& [size, stored] : cases) {
        {
            COilShowBuilderDlg d;
            d.SetSubintervalSize(size);
        }
        EXPECT_EQ(kv::profile().readInt(QStringLiteral("General"), QStringLiteral("Subinterval Size"), 0), stored);
        // A new dialog starts from the stored hundredths, so 29 has to come back as 0.29.
        COilShowBuilderDlg again;
        EXPECT_DOUBLE_EQ(again.m_ntSize.GetValue(0), size);
    }
}

TEST_F(OilShowBuilder, ClosingReleasesTheDocument) {
    QWidget main;
    main.setGeometry(0, 0, 1200, 900);
    SetMainWindow(&main);
    auto* open = new COilShowBuilderDlg();
    open->m_pDoc = f.log.doc.get();
    open->m_pBuffer = buf;
    f.log.doc->SetModelessDialog(open, 7, nullptr);
    open->InitDialog();
    open->show();
    open->move(140, 90);
    open->reject(); // Escape
    QCoreApplication::processEvents();
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, 0);
    // processEvents does not deliver deferred deletions outside a running event loop, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Its place is kept for the next opening.
    EXPECT_EQ(StoredDialogPosition(10412), QPoint(140, 90));
    // The main window is a local of this test, so the global pointer is cleared before it goes out
    // of scope.
    SetMainWindow(nullptr);
}

// A second Save of the whole-bed show, unchanged (the stored percent read
// back as "75.0" or "75"), writes nothing and leaves no undo step; a changed
// one writes it again. Another bed's show, written by plain SQL, is left alone.
TEST_F(OilShowBuilder, AnUnchangedSaveStoresNothingAndLeavesNoUndoStep) {
    f.show(15, 20, 15, 20, QStringLiteral("fluorescence"));
    ASSERT_GE(dlg->SelectIntervalAt(buf, 12), 0);
    dlg->SetEntireShow(QStringLiteral("live"), 75, QString());
    ASSERT_TRUE(dlg->SaveEntireShow());
    const QStringList stored = f.shows();
    ASSERT_TRUE(f.log.doc->m_pUndoRedo->CanUndo());
    // The bed picked again and saved as it shows; then the same values set again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_GE(dlg->SelectIntervalAt(buf, 12), 0);
        if (round == 1)
            dlg->SetEntireShow(QStringLiteral("live"), 75, QString());
        f.ui->statusTexts.clear();
        EXPECT_TRUE(dlg->SaveEntireShow());
        EXPECT_EQ(f.ui->statusTexts,
                  std::vector<QString>{QStringLiteral("No field was changed: nothing was saved.")});
        EXPECT_EQ(f.shows(), stored);
        f.log.doc->OnUndo(); // the first save's step, not an empty one of the second
        EXPECT_EQ(f.column(QStringLiteral(
                      "SELECT STAIN_TYPE FROM KV_LITH_OIL_SHOW WHERE TOP_DEPTH = 10")),
                  QStringList());
        // Puts the saved show back, so that the second round starts from the same table and the
        // same undo step.
        f.log.doc->OnRedo();
        EXPECT_EQ(f.shows(), stored);
    }
    ASSERT_GE(dlg->SelectIntervalAt(buf, 12), 0);
    dlg->SetEntireShow(QStringLiteral("live"), 50, QString());
    ASSERT_TRUE(dlg->SaveEntireShow());
    EXPECT_EQ(
        f.column(QStringLiteral("SELECT STAIN_FROM FROM KV_LITH_OIL_SHOW WHERE TOP_DEPTH = 10"))
            .size(),
        1);
    // Compared as a number, because the stored percent may read back as "50" or "50.0".
    EXPECT_DOUBLE_EQ(
        f.column(QStringLiteral("SELECT STAIN_FROM FROM KV_LITH_OIL_SHOW WHERE TOP_DEPTH = 10"))
            .value(0)
            .toDouble(),
        50);
    EXPECT_EQ(
        f.column(QStringLiteral("SELECT STAIN_TYPE FROM KV_LITH_OIL_SHOW WHERE TOP_DEPTH = 15")),
        QStringList({"fluorescence"}));
}
