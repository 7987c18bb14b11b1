// The buffer base: window and extent, the row cap, depth and key searches,
// and undo recorded on the owning document.
#include "data/buffer.h"
#include "data/buffer_classes.h"
#include "platform/sql_text.h"
#include "schema/drilling_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_doc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The smallest row that can be searched both ways, by depth and by key text.
struct DepthRow : CBufferDataObject {
    double depth = 0;
    QString key;
    DepthRow* CopyFrom(const DepthRow& o) { *this = o; return this; }
};

// A minimal kind over the formation table: one well, rows by LOG_TOP_MD.
class TopsBuffer : public CTableBuffer<CFormationSet, DepthRow> {
public:
    using CTableBuffer::CTableBuffer;
    using CBuffer::RunWriteTransaction;
    // Rises whenever a filter is built, so tests can tell a load that went to the database from
    // one answered by the rows already held.
    int queries = 0;
    QString uwi = QStringLiteral("W1");
    bool numericKeys = false;

    // Mode 'a' leaves the depth limits out and selects the whole well. Otherwise the limits are
    // the loaded extent, margins included, so m_dLoadedTop and m_dLoadedBase must be set before
    // this runs. Both ends are inclusive.
    void BuildFilter(char mode) override {
        ++queries;
        m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
        if (mode != 'a')
            m_pSet->m_filter += QStringLiteral(" AND LOG_TOP_MD >= ") + FormatLoadDepth(m_dLoadedTop) +
                                QStringLiteral(" AND LOG_TOP_MD <= ") + FormatLoadDepth(m_dLoadedBase);
    }
    // Depth order matters beyond display: when the row cap cuts a result short, the last row read
    // is then also the deepest, and the extent can end there.
    void SetSortColumn() override { m_pSet->m_sort = QStringLiteral("LOG_TOP_MD"); }
    // Without a well identifier a load runs no query at all.
    bool HasKeys() const override { return !uwi.isEmpty(); }
    double GetRowDepth(const CRowArray& rows, int i) const override { return RowOf(rows, i)->depth; }
    QString GetRowKeyText(const CRowArray& rows, int i) const override { return RowOf(rows, i)->key; }
    // The numeric comparison is needed when keys embed unpadded numbers; the base comparison
    // handles plain text keys.
    int CompareKeyText(const QString& row, const QString& key, int which) const override {
        return numericKeys ? CompareKeyTextNumeric(row, key) : CBuffer::CompareKeyText(row, key, which);
    }
    // The new row passes to the caller. A zero status keeps the blank one that the row base sets.
    CBufferDataObject* CreateRowFromRecordset(char status) override {
        auto* row = new DepthRow;
        row->depth = m_pSet->m_LOG_TOP_MD.GetValue(0);
        row->key = m_pSet->m_FORMATION;
        if (status)
            row->m_cStatus = status;
        return row;
    }
    using CBuffer::RecordUndo;
};

class BufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFormationSet s(&tdb.db());
        tdb.createTable(s);
    }
    // Row i lies at first + i * step with ID i + 1 and name F0, F1 and so on. All inserts share
    // one transaction, which matters for the cap test with its thousands of rows.
    void AddTops(const QString& uwi, int count, double first, double step) {
        tdb.db().BeginTrans();
        for (int i = 0; i < count; ++i)
            tdb->execute(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, LOG_TOP_MD, FORMATION) VALUES (?, ?, ") +
                             kv::sqlNumber(first + i * step) + QStringLiteral(", ?)"),
                         {uwi, i + 1, QStringLiteral("F%1").arg(i)});
        tdb.db().CommitTrans();
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

// A window longer than its margins is extended by them at both ends: 100 to 200 with 10 gives 90
// to 210. A short one is stretched around its middle instead: 100 to 110 with 50 gives 105 - 50 to
// 105 + 50, so 55 to 155, not 50 to 160.
TEST_F(BufferTest, WindowAndExtent) {
    AddTops("W1", 40, 0, 10); // 0 .. 390
    struct Case {
        const char* name;
        double margin;
        double top, base;
        double loadedTop, loadedBase;
    } cases[] = {
        {"plain window", 10, 100, 200, 90, 210},
        {"short window stretched around its middle", 10, 150, 150, 140, 160},
        {"wide margins", 50, 100, 110, 55, 155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TopsBuffer b(&tdb.db());
        EXPECT_EQ(b.GetCount(), 0);
        // The margins go into the extent when a window is loaded, so they have to be set first.
        b.SetMargins(c.margin, c.margin);
        b.LoadWindow(c.top, c.base, false, false);
        EXPECT_DOUBLE_EQ(b.m_dLoadedTop, c.loadedTop);
        EXPECT_DOUBLE_EQ(b.m_dLoadedBase, c.loadedBase);
        EXPECT_EQ(b.queries, 1);
        ASSERT_GT(b.GetCount(), 0);
        EXPECT_GE(static_cast<DepthRow*>(b.GetAt(0))->depth, c.loadedTop);
        b.LoadWindow(c.top, c.base, false, false); // inside the held extent
        EXPECT_EQ(b.queries, 1);
    }
}

TEST_F(BufferTest, ReloadWidensTheStoredWindowAndLoadAllStays) {
    AddTops("W1", 40, 0, 10);
    TopsBuffer b(&tdb.db());
    b.LoadWindow(100, 200, false, false);
    // Reload queries again even though the window is already held, and moves each end of the
    // stored window out by 20.
    b.Reload();
    EXPECT_DOUBLE_EQ(b.m_dWindowTop, 80);
    EXPECT_DOUBLE_EQ(b.m_dWindowBase, 220);
    EXPECT_EQ(b.queries, 2);

    TopsBuffer all(&tdb.db());
    all.LoadWindow(100, 110, true, false);
    EXPECT_EQ(all.GetCount(), 40);
    // The well ends at 390, yet a window at 500 runs no query, because a completed whole-well load
    // answers for any depth.
    all.LoadWindow(500, 600, false, false);
    EXPECT_EQ(all.queries, 1);
    all.LoadWindow(500, 600, false, true); // force clears the whole-well state
    EXPECT_EQ(all.queries, 2);
}

TEST_F(BufferTest, NoKeysNoQueryAndEmptyResultLeavesNoArray) {
    TopsBuffer b(&tdb.db());
    b.uwi.clear();
    b.LoadWindow(100, 200, false, false);
    EXPECT_EQ(b.queries, 0);
    EXPECT_EQ(b.GetCount(), 0);
    // The extent is still recorded when no query runs: 200 plus the default margin of 10.
    EXPECT_DOUBLE_EQ(b.m_dLoadedBase, 210);

    TopsBuffer empty(&tdb.db());
    empty.LoadWindow(100, 200, false, false);
    // -1 means a query ran and found nothing, while 0 is a buffer that has not queried. Loops over
    // the count must cope with both, and lookups return null or -1.
    EXPECT_EQ(empty.GetCount(), -1);
    EXPECT_EQ(empty.GetAt(0), nullptr);
    EXPECT_EQ(empty.FindByDepth(100, "<=", 1), -1);
    // The empty result is remembered together with its extent. 110 to 190 lies inside it, so the
    // database is not asked again.
    empty.LoadWindow(110, 190, false, false);
    EXPECT_EQ(empty.queries, 1);
}

// Past the cap the extent ends at the last row read, so the rest is fetched
// when the window moves below it; the user sees a status text, not a box.
TEST_F(BufferTest, RowCapShrinksTheExtentToTheLastRowRead) {
    const int total = CBuffer::kDefaultMaxRows + 100;
    AddTops("W1", total, 0, 0.01); // 0 .. 150.99
    TopsBuffer b(&tdb.db());
    b.LoadWindow(0, 200, true, false);
    // One row more than the cap is kept. With a step of 0.01 its depth is kDefaultMaxRows * 0.01 =
    // 150.00, which becomes the end of the extent.
    ASSERT_EQ(b.GetCount(), CBuffer::kDefaultMaxRows + 1);
    EXPECT_TRUE(b.m_bCapped);
    // A capped load must not count as a whole-well load, or the window at 150.5 would be taken as
    // held and the remaining rows would not be fetched.
    EXPECT_FALSE(b.m_bAllLoaded);
    EXPECT_NEAR(b.m_dLoadedBase, 150.00, 1e-9);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(ui->statusTexts.size(), 1u);

    b.LoadWindow(150.5, 160, false, false); // below the held extent: the rest comes
    EXPECT_EQ(b.queries, 2);
    EXPECT_NEAR(static_cast<DepthRow*>(b.GetAt(b.GetCount() - 1))->depth, 150.99, 1e-9);
    EXPECT_FALSE(b.m_bCapped);
}

TEST(BufferSearch, FindByDepth) {
    TopsBuffer b;
    // These rows go straight into the array without a query, so they have to be added in depth
    // order by hand.
    for (double d : {10.0, 20.0, 20.0, 30.0}) {
        auto* r = new DepthRow;
        r->depth = d;
        b.m_pRows->push_back(r);
    }
    // The operator decides which of two rows at one depth is found: 20 with "=" gives the first,
    // index 1, while 25 with "<=" gives the last row not below it, index 2. Equality allows a
    // small tolerance, and no match gives -1.
    struct Case {
        double depth;
        const char* op;
        int expected;
    } cases[] = {
        {20, "=", 1}, {25, "<=", 2}, {25, ">=", 3}, {35, ">", -1}, {5, "<", -1},
        {20.00000000001, "=", 1}, {25, "=", -1}, {10, "<", -1}, {30, ">", -1}, {5, ">=", 0}, {35, "<=", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.FindByDepth(c.depth, c.op, 1), c.expected) << c.depth << " " << c.op;
    // Index 2 steps back to the first row that shares its depth.
    EXPECT_EQ(b.FirstIndexAtSameDepth(2), 1);
    EXPECT_EQ(b.FindByDepthLinear(25, "<=", 1), 2);
}

TEST(BufferSearch, FindByKey) {
    TopsBuffer b;
    // "BB" sorts between "B" and "C", so "<" gives the last B at index 2 and ">" gives the C at
    // index 3. Case counts: "a" does not find "A".
    for (const char* k : {"A", "B", "B", "C"}) {
        auto* r = new DepthRow;
        r->key = k;
        b.m_pRows->push_back(r);
    }
    EXPECT_EQ(b.FindByKey("B", "=", 0), 1);
    EXPECT_EQ(b.FindByKey("BB", "<", 0), 2);
    EXPECT_EQ(b.FindByKey("BB", ">", 0), 3);
    EXPECT_EQ(b.FindByKey("a", "=", 0), -1);
    EXPECT_EQ(b.FindByKey("D", ">=", 0), -1);

    // Keys that embed unpadded depths, rows sorted by the number: the
    // comparison follows the numbers, so every row is found.
    TopsBuffer n;
    // Compared as text, "W1 10" would come before "W1 9.5", against the row order, and a search
    // that relies on order would miss rows.
    n.numericKeys = true;
    for (const char* k : {"W1 9.5", "W1 10", "W1 95", "W1 100", "W1 1000.25"}) {
        auto* r = new DepthRow;
        r->key = k;
        n.m_pRows->push_back(r);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(n.FindByKey(static_cast<DepthRow*>(n.GetAt(i))->key, "=", 0), i);
    // 50 lies between 10 and 95, so the first row at or above it is index 2.
    EXPECT_EQ(n.FindByKey("W1 50", ">=", 0), 2);
}

TEST(BufferRows, InsertAtAndRemoveAt) {
    TopsBuffer b;
    // Unloading drops the row array itself, hence -1. The insert at index 0 then has to create a
    // new one.
    b.Unload();
    EXPECT_EQ(b.GetCount(), -1);
    auto* first = new DepthRow;
    EXPECT_TRUE(b.InsertAt(0, first));
    auto* late = new DepthRow;
    EXPECT_FALSE(b.InsertAt(1, late)); // past the last row
    // A refused insert does not take the row over, so the caller still has to delete it.
    delete late;
    EXPECT_FALSE(b.RemoveAt(1));
    EXPECT_TRUE(b.RemoveAt(0));
    // Removing the last row leaves an empty array behind, so the count is 0 here and not -1.
    EXPECT_EQ(b.GetCount(), 0);
}

TEST(RowBase, StatusCopyAndCreationByName) {
    CBufferDataObject base;
    EXPECT_EQ(base.m_cStatus, ' ');
    EXPECT_EQ(base.GetFieldText(0), "virtual function not overridden yet");
    EXPECT_EQ(base.GetDataName(), "virtual function not overridden yet");
    EXPECT_EQ(base.GetDataType(), -1);
    EXPECT_EQ(base.Clone(), nullptr);
    EXPECT_EQ(CreateRowByClassName("NoSuchRow"), nullptr);
    EXPECT_EQ(UnknownStatusText('x'), "Unknown m_cStatus: [x]");
    DepthRow a, b;
    b.m_cStatus = 'u';
    // The second row's status is used when there is one, then the first row's, and a blank when
    // both are null.
    EXPECT_EQ(ChangeStatus(&a, &b), 'u');
    EXPECT_EQ(ChangeStatus(&b, nullptr), 'u');
    EXPECT_EQ(ChangeStatus(nullptr, nullptr), ' ');
}

// Every buffer class is made by its name, empty and without keys; the base too.
TEST(BufferClasses, MadeByClassName) {
    const QStringList names = BufferClassNames();
    EXPECT_EQ(names.value(0), "CBuffer");
    EXPECT_GE(names.size(), 50);
    for (const QString& name : names) {
        // The factory returns a new object that the caller owns. The name must match exactly,
        // including case; otherwise the result is null.
        std::unique_ptr<CBuffer> b(CreateBufferByClassName(name));
        ASSERT_NE(b, nullptr) << name.toStdString();
        EXPECT_EQ(QLatin1String(b->GetClassName()), name);
        EXPECT_EQ(b->GetCount(), 0) << name.toStdString();
        EXPECT_EQ(b->GetDatabase(), nullptr) << name.toStdString();
        EXPECT_TRUE(b->ReservedHook(0, 0, 0.0, 0.0)) << name.toStdString(); // no kind refuses it
    }
    EXPECT_EQ(CreateBufferByClassName("CNoSuchBuffer"), nullptr);
    EXPECT_EQ(CreateBufferByClassName("cbuffer"), nullptr);
}

// A write whose rollback fails drops the connection: nothing of it is
// committed, and the message says the connection was closed.
TEST_F(BufferTest, AWriteThatCannotBeRolledBackIsDroppedAndReported) {
    // The failing write gets a connection of its own, since it ends up closed; the fixture's
    // connection stays usable for counting rows afterwards.
    std::unique_ptr<CDynaDatabase> db = tdb.openSecondConnection();
    int failures = 1;
    // The counter is only touched on a rollback, because a commit ends the condition early.
    // Exactly one rollback fails, and later ones go through.
    db->setEndTransactionFault([&failures](bool commit) { return !commit && failures-- > 0; });
    QString error;
    EXPECT_FALSE(TopsBuffer::RunWriteTransaction(
        db.get(),
        [&] {
            // This insert succeeds before the exception, so there is a real change that must not
            // survive.
            db->execute(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID) VALUES ('W1', 1)"));
            throw kv::DbError(QStringLiteral("The second row was refused."), QString());
        },
        &error));
    // The reason for the refusal comes first and the notice about the connection follows on a new
    // line. The caller and the message box get the same text.
    EXPECT_TRUE(error.startsWith(QStringLiteral("The second row was refused.\n"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("closed"))) << error.toStdString();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, error);
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_FORMATION")).at(0).at(0), "0");
}

// Undo goes on the stack of the document that owns the buffer, not on
// whichever document is active; a buffer without an owner uses the active one.
TEST(BufferUndo, RecordedOnTheOwnerDocument) {
    // Both documents are declared before the guard and the buffers, so they are destroyed after
    // them and no pointer to them outlives them.
    kvtest::TestDoc owner, active;
    kvtest::ScopedActiveDoc guard(&active);
    TopsBuffer owned;
    owned.SetOwnerDocument(&owner);
    EXPECT_TRUE(owned.RecordUndo(1, "Edit", new DepthRow, new DepthRow, true));
    EXPECT_EQ(owner.stack.undo.size(), 1u);
    EXPECT_TRUE(active.stack.undo.empty());

    TopsBuffer loose;
    // A null old row is accepted, as for a newly added row.
    EXPECT_TRUE(loose.RecordUndo(1, "Edit", nullptr, new DepthRow, true));
    EXPECT_EQ(active.stack.undo.size(), 1u);
    QString error;
    EXPECT_TRUE(active.stack.Undo(&error)); // the base's replay succeeds and does nothing
}

} // namespace
