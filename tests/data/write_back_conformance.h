/*
 * Drives the buffer of each kind through commits, undo and redo, and checks after the steps that
 * table and cache agree. The fixture gives every test a fresh database, a loaded buffer and a
 * document whose stack collects the changes. Expected states are lists of variant numbers:
 * ExpectState builds those rows with Kind::Make, turns them into lines of text and compares them
 * with what the table and the cache hold. Ownership follows the result of a commit: a new row that
 * is accepted belongs to the buffer, one that is refused stays with the test.
 */
#pragma once
// The conformance suite of the writing kinds: add, update, delete, three
// undos and three redos, with the database and the cache compared after
// every step; a database error in the middle of a write changes nothing;
// a row that is no longer stored fails and reloads. A test file
// instantiates it for its list of kinds (see write_back_kinds.h for what a
// kind supplies).
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_doc.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace kvtest {
QString NormalisedCell(const QString& text);
// Cells read from the database and cells taken from row objects both pass through this before they
// are compared, so that a mere difference in notation does not count as a difference.
QStringList NormalisedRow(const QStringList& cells);
} // namespace kvtest

namespace {

using kvtest::NormalisedRow;

using Rows = std::vector<QStringList>;

// Makes every write of a table fail inside the database.
void ForceFailure(kvtest::TestDatabase& tdb, const QString& table, const QString& events) {
    // PostgreSQL takes the events as one list joined with OR, and its trigger needs a function to
    // call. For SQLite the list is split, so "UPDATE OR DELETE" would give two triggers, one named
    // for each event. Both raise the text "forced failure", which the tests look for in the error.
    if (tdb.isPostgres()) {
        tdb->execute(QStringLiteral("CREATE OR REPLACE FUNCTION kv_forced_failure() RETURNS trigger AS "
                                    "$$ BEGIN RAISE EXCEPTION 'forced failure'; END $$ LANGUAGE plpgsql"));
        tdb->execute(QStringLiteral("CREATE TRIGGER kv_forced_failure BEFORE ") + events + QStringLiteral(" ON ") +
                     table + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION kv_forced_failure()"));
    } else {
        // SQLite: one trigger per event.
        for (const QString& event : events.split(QStringLiteral(" OR ")))
            tdb->execute(QStringLiteral("CREATE TRIGGER kv_forced_failure_") + event + QStringLiteral(" BEFORE ") +
                         event + QStringLiteral(" ON ") + table +
                         QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    }
}

// The stored lines a row stands for: one, or one per owned interval.
template <class Kind>
std::vector<QStringList> LinesOf(const typename Kind::Row& r) {
    // The branch not taken is discarded for each kind, so a kind supplies either Lines or Cells
    // and need not have both.
    if constexpr (requires { Kind::Lines(r); })
        return Kind::Lines(r);
    else
        return {Kind::Cells(r)};
}

// Only the presence of kNoUpdate counts, not its value: a kind that declares it as false still
// cannot update. The same holds for kWholeSet below.
template <class Kind>
constexpr bool kCanUpdate = !requires { Kind::kNoUpdate; };
template <class Kind>
constexpr bool kWholeSet = requires { Kind::kWholeSet; };

template <class Kind>
class WriteBackConformance : public ::testing::Test {
protected:
    using Buffer = typename Kind::Buffer;
    using Row = typename Kind::Row;

    // The order matters: the tables must exist and the keys be set before the load, which reads by
    // those keys.
    void SetUp() override {
        Kind::CreateTables(tdb);
        buffer = std::make_unique<Buffer>(&tdb.db());
        Kind::SetKeys(*buffer);
        buffer->SetOwnerDocument(&doc);
        buffer->LoadWindow(0, 10000, true, true);
    }

    // Reads the table directly and not through the buffer, so a wrong cache cannot hide a wrong
    // write.
    Rows Stored() {
        Rows out;
        for (const QStringList& r :
             tdb->selectTexts(QStringLiteral("SELECT ") + Kind::kColumns + QStringLiteral(" FROM ") + Kind::kTable))
            out.push_back(NormalisedRow(r));
        // The SELECT has no ORDER BY, so the lines may come in any order; all three lists are
        // sorted to make them comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    // A row that owns several intervals adds one line for each. A count of zero or below gives an
    // empty list.
    Rows Cached() {
        Rows out;
        for (int i = 0; i < buffer->GetCount(); ++i)
            for (const QStringList& line : LinesOf<Kind>(*buffer->RowAt(i)))
                out.push_back(NormalisedRow(line));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Make hands over a new row, which is freed here once its lines are taken.
    Rows Expected(std::initializer_list<int> variants) {
        Rows out;
        for (int v : variants) {
            std::unique_ptr<Row> r(Kind::Make(v));
            for (const QStringList& line : LinesOf<Kind>(*r))
                out.push_back(NormalisedRow(line));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void ExpectState(std::initializer_list<int> variants, const char* step) {
        // Adds the name of the step to any failure message, since many steps share the two checks
        // below.
        SCOPED_TRACE(step);
        const Rows want = Expected(variants);
        EXPECT_EQ(Stored(), want);
        EXPECT_EQ(Cached(), want);
    }
    // A copy of the cached row, the way an editor starts a change.
    Row* CachedCopy(int i) { return (new Row())->CopyFrom(*buffer->RowAt(i)); }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
    // Declared last and so destroyed first, while the database and the document it was given still
    // exist.
    std::unique_ptr<Buffer> buffer;
};

TYPED_TEST_SUITE_P(WriteBackConformance);

// Add 1, update 1 to 2, delete 2; a kind that cannot update adds 2 and deletes 1.
TYPED_TEST_P(WriteBackConformance, ChangesUndoAndRedo) {
    using Row = typename TypeParam::Row;
    constexpr bool update = kCanUpdate<TypeParam>;
    QString error;

    // Not held in a unique_ptr: after a successful commit the buffer owns the row, and freeing it
    // here would free it twice.
    Row* added = TypeParam::Make(1);
    added->m_cStatus = 'a';
    ASSERT_TRUE(this->buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add")));
    this->ExpectState({1}, "add");

    if constexpr (update) {
        // The old row is a separate copy, so setting its status does not touch the row in the
        // cache.
        std::unique_ptr<Row> before(this->CachedCopy(0));
        before->m_cStatus = 'u';
        Row* after = TypeParam::Make(2);
        after->m_cStatus = 'u';
        ASSERT_TRUE(this->buffer->CommitChange(before.get(), after, &error, QStringLiteral("Update")));
        this->ExpectState({2}, "update");
    } else {
        std::unique_ptr<Row> before(this->CachedCopy(0));
        before->m_cStatus = 'u';
        // This commit is to be refused, so the new row stays with the test and must be freed here.
        std::unique_ptr<Row> after(TypeParam::Make(2));
        after->m_cStatus = 'u';
        EXPECT_FALSE(this->buffer->CommitChange(before.get(), after.get(), &error, QStringLiteral("Update")));
        this->ExpectState({1}, "refused update");
        Row* second = TypeParam::Make(2);
        second->m_cStatus = 'a';
        ASSERT_TRUE(this->buffer->CommitChange(nullptr, second, &error, QStringLiteral("Add")));
        this->ExpectState({1, 2}, "second add");
    }

    // Row 0 is variant 2 after an update. A kind without updates holds variants 1 and 2 by now,
    // and its row 0 is expected to be variant 1, which leaves 2.
    std::unique_ptr<Row> gone(this->CachedCopy(0));
    gone->m_cStatus = 'd';
    ASSERT_TRUE(this->buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    if (update)
        this->ExpectState({}, "delete");
    else
        this->ExpectState({2}, "delete");

    auto& stack = this->doc.stack;
    // Three successful commits give three entries; the refused update must not have left one.
    ASSERT_EQ(stack.undo.size(), 3u);
    struct Step {
        bool undo;
        std::initializer_list<int> withUpdate, withoutUpdate;
        const char* name;
    };
    // Each step lists the variants expected after it, first for kinds that update, then for the
    // others. With updates the undos go from nothing to 2, 1 and nothing again, and the redos back
    // through 1 and 2 to nothing. Without them the undos pass through 1 and 2 together, then 1,
    // then nothing.
    const Step steps[] = {{true, {2}, {1, 2}, "undo delete"}, {true, {1}, {1}, "undo second change"},
                          {true, {}, {}, "undo add"},          {false, {1}, {1}, "redo add"},
                          {false, {2}, {1, 2}, "redo second change"}, {false, {}, {2}, "redo delete"}};
    for (const Step& step : steps) {
        ASSERT_TRUE(step.undo ? stack.Undo(&error) : stack.Redo(&error)) << step.name << ": " << error.toStdString();
        this->ExpectState(update ? step.withUpdate : step.withoutUpdate, step.name);
    }
    EXPECT_TRUE(this->ui->boxes.empty());
    // Three undos and three redos bring all the entries back to the undo side.
    EXPECT_EQ(stack.undo.size(), 3u);
}

TYPED_TEST_P(WriteBackConformance, DatabaseErrorInTheMiddleChangesNothing) {
    using Row = typename TypeParam::Row;
    QString error;
    Row* added = TypeParam::Make(1);
    added->m_cStatus = 'a';
    ASSERT_TRUE(this->buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add")));
    // Set only after the add, which has to succeed. All three events are blocked because kinds may
    // write an update in different ways, for example as a delete and an insert.
    ForceFailure(this->tdb, QString::fromLatin1(TypeParam::kTable), QStringLiteral("UPDATE OR DELETE OR INSERT"));

    std::unique_ptr<Row> before(this->CachedCopy(0));
    before->m_cStatus = 'u';
    std::unique_ptr<Row> after(TypeParam::Make(2));
    after->m_cStatus = 'u';
    // Kept to compare the address later: equal contents alone would not show that the row object
    // was left in place.
    const CBufferDataObject* cachedBefore = this->buffer->GetAt(0);
    if constexpr (kCanUpdate<TypeParam>) {
        EXPECT_FALSE(this->buffer->CommitChange(before.get(), after.get(), &error, QStringLiteral("Update")));
    } else {
        // A kind without updates refuses one before it reaches the database, so a delete is used
        // to meet the trigger.
        before->m_cStatus = 'd';
        EXPECT_FALSE(this->buffer->CommitChange(before.get(), nullptr, &error, QStringLiteral("Delete")));
    }
    EXPECT_TRUE(error.contains(QStringLiteral("forced failure"))) << error.toStdString();
    // One failure, one box. The test stops here if there is none, since the next lines read the
    // first entry.
    ASSERT_EQ(this->ui->boxes.size(), 1u);
    EXPECT_TRUE(this->ui->boxes[0].text.contains(QStringLiteral("forced failure")));
    EXPECT_EQ(this->ui->boxes[0].caption, QString());
    // The style also holds other bits, such as the buttons, so the icon is masked out first.
    EXPECT_EQ(this->ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
    EXPECT_EQ(this->buffer->GetAt(0), cachedBefore); // the cache kept its row object
    // Only the add is on the stack; a failed change must not be offered for undo.
    EXPECT_EQ(this->doc.stack.undo.size(), 1u);
    this->ExpectState({1}, "after the failed update");

    // Undo replays a delete and an add: the failing delete stops it.
    this->ui->boxes.clear();
    EXPECT_FALSE(this->doc.stack.Undo(&error));
    EXPECT_EQ(this->ui->boxes.size(), 1u);
    this->ExpectState({1}, "after the failed undo");
}

TYPED_TEST_P(WriteBackConformance, UpdateOfAMissingRowFailsAndReloads) {
    using Row = typename TypeParam::Row;
    // Replacing a whole set does not depend on one stored row being there, so such kinds have no
    // missing row to detect. The skip returns from the test at once.
    if constexpr (kWholeSet<TypeParam> || !kCanUpdate<TypeParam>)
        GTEST_SKIP() << "the kind replaces its whole set or never updates";
    QString error;
    Row* added = TypeParam::Make(1);
    added->m_cStatus = 'a';
    ASSERT_TRUE(this->buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add")));
    // Another user deletes the row.
    this->tdb->execute(QStringLiteral("DELETE FROM ") + TypeParam::kTable);

    // The cache knows nothing of the delete above, so the row can still be copied from it.
    std::unique_ptr<Row> before(this->CachedCopy(0));
    before->m_cStatus = 'u';
    std::unique_ptr<Row> after(TypeParam::Make(2));
    after->m_cStatus = 'u';
    EXPECT_FALSE(this->buffer->CommitChange(before.get(), after.get(), &error, QStringLiteral("Update")));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(this->ui->boxes.size(), 1u);
    EXPECT_EQ(this->doc.stack.undo.size(), 1u);
    // The failed update reloads the buffer, so the stale row has gone from the cache too.
    this->ExpectState({}, "reloaded");

    // A delete of the missing row fails the same way.
    this->ui->boxes.clear();
    // Built with Make because the cache is empty by now and has no row to copy.
    std::unique_ptr<Row> gone(TypeParam::Make(1));
    gone->m_cStatus = 'd';
    EXPECT_FALSE(this->buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    EXPECT_EQ(this->ui->boxes.size(), 1u);
    EXPECT_EQ(this->doc.stack.undo.size(), 1u);
}

TYPED_TEST_P(WriteBackConformance, DeleteStoredButNotCachedSucceedsAndReloads) {
    using Row = typename TypeParam::Row;
    QString error;
    Row* added = TypeParam::Make(1);
    added->m_cStatus = 'a';
    ASSERT_TRUE(this->buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add")));
    // Empties the cache but not the table, so the delete below finds its row only in the database.
    this->buffer->Unload();
    std::unique_ptr<Row> gone(TypeParam::Make(1));
    gone->m_cStatus = 'd';
    EXPECT_TRUE(this->buffer->CommitChange(gone.get(), nullptr, &error, QStringLiteral("Delete")));
    EXPECT_TRUE(this->ui->boxes.empty());
    // The add and the delete: a row missing from the cache does not keep the change off the undo
    // stack.
    EXPECT_EQ(this->doc.stack.undo.size(), 2u);
    this->ExpectState({}, "deleted");
}

// An editor may hand the cached row itself as the old row: it leaves the
// cache with the change, and nothing reads it afterwards (checked by the
// sanitizer build).
TYPED_TEST_P(WriteBackConformance, TheCachedRowItselfMayBeTheOldRow) {
    using Row = typename TypeParam::Row;
    QString error;
    Row* added = TypeParam::Make(1);
    added->m_cStatus = 'a';
    ASSERT_TRUE(this->buffer->CommitChange(nullptr, added, &error, QStringLiteral("Add")));
    // Remembers which variant was deleted last, since that is the one the undo must bring back.
    int expected = 1;
    if constexpr (kCanUpdate<TypeParam>) {
        Row* after = TypeParam::Make(2);
        after->m_cStatus = 'u';
        // The old row belongs to the buffer here, so the test must not free it.
        ASSERT_TRUE(this->buffer->CommitChange(this->buffer->RowAt(0), after, &error, QStringLiteral("Update")))
            << error.toStdString();
        this->ExpectState({2}, "update");
        expected = 2;
    }
    // Valid only until the commit below succeeds; after that the pointer must not be used.
    Row* cached = this->buffer->RowAt(0);
    cached->m_cStatus = 'd';
    ASSERT_TRUE(this->buffer->CommitChange(cached, nullptr, &error, QStringLiteral("Delete"))) << error.toStdString();
    this->ExpectState({}, "delete");
    ASSERT_TRUE(this->doc.stack.Undo(&error)) << error.toStdString();
    this->ExpectState({expected}, "undo delete");
}

TYPED_TEST_P(WriteBackConformance, ReplayOfAnUnknownStatusFails) {
    std::unique_ptr<typename TypeParam::Row> a(TypeParam::Make(1)), b(TypeParam::Make(2));
    QString error;
    bool redraw = false;
    // Rows fresh from Make have a blank status, hence the space between the brackets in the
    // message. The undo is called directly on the buffer, because a commit would not put such a
    // pair on the stack.
    EXPECT_FALSE(this->buffer->UndoChange(a.get(), b.get(), &error, &redraw, false));
    EXPECT_EQ(error, QStringLiteral("Unknown m_cStatus: [ ]"));
    EXPECT_FALSE(this->buffer->RedoChange(a.get(), b.get(), &error, &redraw, false));
}

// Each test of the suite has to be named in this list; a new TYPED_TEST_P that is left out is
// reported by GoogleTest as not registered.
REGISTER_TYPED_TEST_SUITE_P(WriteBackConformance, ChangesUndoAndRedo, DatabaseErrorInTheMiddleChangesNothing,
                            UpdateOfAMissingRowFailsAndReloads, DeleteStoredButNotCachedSucceedsAndReloads,
                            TheCachedRowItselfMayBeTheOldRow, ReplayOfAnUnknownStatusFails);

} // namespace
