// The sidetrack copy on a parent seeded in every well table: the rows above
// the depth by each table's rule, the open log under the new name, nothing on
// a refusal, a failure or a cancel.
#include "sidetrack_fixture.h"

#include "common/progress_sink.h"
#include "schema/digital_curve_sets.h"
#include "support/force_failure.h"

#include <QFileInfo>

namespace {

using kvtest::kParent;
using kvtest::kParentName;
using kvtest::kOpenLog;
using namespace kv::sidetrack;

// Both helpers take the key column as an argument because the well tables don't all name it alike.
// The log checks reuse count() with PRJ_ID or LOG_ID and a log name in place of a UWI.
class SidetrackCopy : public kvtest::SidetrackFixture {
protected:
    // Names can't be bound as parameters, so they go through sqlName(), while the key is bound and
    // a quote as in W'1 needs no escaping. COUNT(*) gives one row even when nothing matches, so
    // both at(0) calls find a value.
    long long count(const QString& table, const QString& column, const QString& uwi) {
        return tdb->selectTexts("SELECT COUNT(*) FROM " + kv::sqlName(table, tdb->engine()) + " WHERE " +
                                    kv::sqlName(column, tdb->engine()) + " = ?",
                                {uwi})
            .at(0)
            .at(0)
            .toLongLong();
    }
    // The rows of a well as texts, without the columns named.
    QStringList rows(const QString& table, const QString& column, const QString& uwi, const QStringList& skip) {
        QStringList cols;
        for (const QString& c : textColumns(table))
            if (!skip.contains(c, Qt::CaseInsensitive))
                cols << c;
        // With every column skipped, or a table textColumns() doesn't know, the SELECT would have
        // no column list. COUNT(*) keeps it valid, and the result is then a single row holding the
        // number.
        if (cols.isEmpty())
            cols << "COUNT(*)";
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT " + cols.join(", ") + " FROM " +
                                                         kv::sqlName(table, tdb->engine()) + " WHERE " +
                                                         kv::sqlName(column, tdb->engine()) + " = ?",
                                                     {uwi}))
            out << r.join("|");
        // The query has no ORDER BY, so the engine may return rows in any order. Sorting makes the
        // result repeatable.
        out.sort();
        return out;
    }
};

// Records each status text and asks for a stop at the one naming `table`. With `table` left empty
// it waits for "Copying ...", which no named table produces, so it serves as a plain recorder.
struct CancelAt : kv::ProgressSink {
    QString table;
    QStringList seen;
    bool progress(double, const QString& text) override {
        seen << text;
        return text != "Copying " + table + "...";
    }
    // Stays false so that a stop can come only from the return value of progress().
    bool cancelled() const override { return false; }
};

TEST_F(SidetrackCopy, CopiesEveryWellTableByItsRuleAndTheOpenLog) {
    SidetrackRequest r = request();
    const QStringList parentBefore = [&] {
        QStringList all = dump();
        all.removeIf([](const QString& l) { return l.contains("W'1-ST"); });
        return all;
    }();
    // The check also turns the depth text "950" into the number that CopySidetrack() takes, so it
    // has to run first and succeed.
    const SidetrackCheck check = CheckSidetrack(tdb.db(), r);
    ASSERT_TRUE(check.ok) << check.message.toStdString();
    EXPECT_EQ(check.parentName, kParentName);
    CancelAt statuses;
    ASSERT_TRUE(CopySidetrack(tdb.db(), r, check.depth, &statuses));
    EXPECT_TRUE(statuses.seen.contains("Copying KV_LITH_INTERVAL..."));
    EXPECT_TRUE(statuses.seen.contains("Copying KV_LOG_LAYER..."));

    for (const UwiColumn& t : UwiKeyedTables()) {
        SCOPED_TRACE(t.table.toStdString());
        // A well table without a rule fails here, so adding a table means deciding how a sidetrack
        // treats it. The assertion stops the test because the rule is dereferenced below.
        const WellTableRule* rule = FindWellTableRule(t.table);
        ASSERT_NE(rule, nullptr);
        // The expectation starts from the parent's own count, which fits tables seeded with one,
        // two or more rows. KV_MUD_TYPE has rows at 900, 1000 and the straddling 940 to 960, so 3
        // - 1 = 2 are expected.
        const long long parent = count(t.table, t.column, kParent);
        long long expected = parent;
        if (rule->copy == WellCopy::LeftOut)
            expected = 0;
        else if (!rule->depthColumns.empty())
            expected = parent - 1; // the row at 1000
        if (t.table == "KV_WELL_TEST_PERIOD")
            expected = parent - 1; // the period of the test at 1000
        // The parent has three sections: A'q at 900, B'q at 1000 and the extra one at 900 that
        // belongs to analysis B'q. Only the first survives, 3 - 2 = 1, because a section also
        // needs its analysis to be copied.
        if (t.table == "KV_CORE_ANALYSIS_SECTIONS")
            expected = parent - 2; // below the depth, and above it of an analysis below
        if (t.table == "KV_LOG_LAYER")
            expected = 1; // the open log's layer that showed the parent; not the other log's
        EXPECT_EQ(count(t.table, t.column, "W'1-ST"), expected);

        // Each copied row is a parent row as it stood (quotes and all), but for
        // the columns a sidetrack gives new values.
        QStringList skip{t.column, "DIGITS", "WELL_NAME", "GROUP_ID", "LOG_ID", "PRJ_ID"};
        // The counts above settle how many rows there are; this settles what they hold.
        // Containment in one direction is enough, since the parent may have rows that were rightly
        // left behind.
        const QStringList copied = rows(t.table, t.column, "W'1-ST", skip);
        const QStringList original = rows(t.table, t.column, kParent, skip);
        for (const QString& row : copied)
            EXPECT_TRUE(original.contains(row)) << row.toStdString();
    }
    // The parent and every other row stand as they were.
    QStringList after = dump();
    // The new log's rows are dropped by its name as well, because a row of the log layout need not
    // mention the new UWI.
    after.removeIf([](const QString& l) { return l.contains("W'1-ST") || l.contains("Side 'track'"); });
    EXPECT_EQ(after, parentBefore);

    // Runs a query with the new well bound to its one placeholder. Cells that parse as numbers are
    // rewritten in one form, so 960.0 and 960 compare equal whichever way the engine prints them;
    // other texts stay untouched.
    auto texts = [&](const QString& sql) {
        QStringList out;
        for (QStringList row : tdb->selectTexts(sql, {QString("W'1-ST")})) {
            for (QString& cell : row)
                if (bool number = false; cell.toDouble(&number), number)
                    cell = QString::number(cell.toDouble());
            out << row.join("|");
        }
        out.sort();
        return out;
    };
    EXPECT_EQ(texts("SELECT WELL_NAME FROM KV_WELL WHERE UWI = ?"), QStringList{"Side 'track'"});
    // The 1 is the fixture's filler for a column that no rule lists as a depth. The straddling row
    // starts above 950 and keeps its base of 960 instead of being cut at the sidetrack depth.
    EXPECT_EQ(texts("SELECT NAME, BASE_DEPTH FROM KV_MUD_TYPE WHERE UWI = ?"), QStringList({"A'q|1", "straddle|960"}));
    // Only a group equal to the parent's UWI is renamed here; "Own" stays. In KV_ANNOTATION below,
    // the group becomes the new UWI although the fixture's group there was not the parent's.
    EXPECT_EQ(texts("SELECT GROUP_ID FROM KV_RTF_ANNOTATION WHERE UWI = ?"), QStringList({"Own", "W'1-ST"}));
    EXPECT_EQ(texts("SELECT DISTINCT GROUP_ID FROM KV_ANNOTATION WHERE UWI = ?"), QStringList{"W'1-ST"});
    EXPECT_EQ(texts("SELECT LOG_ID FROM KV_LINKS WHERE UWI = ?"), QStringList{"Side 'track'"});
    EXPECT_EQ(texts("SELECT TEST_NO FROM KV_WELL_TEST_PERIOD WHERE UWI = ?"), QStringList{"A'q"});
    EXPECT_EQ(texts("SELECT CORE_ANALYSIS_ID FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = ?"), QStringList{"A'q"});

    // The curves keep 950 and lose 950.5.
    const QStringList ids = texts("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ?");
    ASSERT_EQ(ids.size(), 2);
    // Samples sit inside the binary DIGITS column, which rows() can't compare, so they are read
    // through the recordset and unpacked.
    CDigitalCurveSet curves(&tdb.db());
    // The filter is SQL text, not a bound value, so sqlQuote() has to double the quote in the UWI.
    curves.m_filter = "UWI = " + kv::sqlQuote("W'1-ST");
    curves.Open(CDynaRecordset::snapshot);
    for (; !curves.IsEOF(); curves.MoveNext()) {
        CXYBinary xy;
        xy.SetBytes(curves.m_DIGITS);
        // Of the seeded samples 900, 950, 950.5 and 1000, the one exactly at the depth is kept.
        ASSERT_EQ(xy.GetCount(), 2);
        EXPECT_EQ(xy.GetX(0), 900.0);
        EXPECT_EQ(xy.GetX(1), 950.0);
    }
    curves.Close();

    // The new log: the open log's layout under the new name, for the new well.
    EXPECT_EQ(texts("SELECT ID, PRIMARY_UWI FROM KV_PROJECT WHERE PRIMARY_UWI = ?"),
              QStringList{"Side 'track'|W'1-ST"});
    // KV_PERCENT_FILL names its log in LOG_ID, the other four tables in PRJ_ID.
    for (const char* t : {"KV_LOG_CONFIGURATION", "KV_LOG_TRACK", "KV_LOG_LAYER", "KV_LAYER_DISPLAY", "KV_PERCENT_FILL"}) {
        const QString key = QString(t) == "KV_PERCENT_FILL" ? "LOG_ID" : "PRJ_ID";
        EXPECT_EQ(count(t, key, "Side 'track'"), count(t, key, kOpenLog)) << t;
        // Comparing with the open log alone would also pass if both counts were 0. A count of
        // exactly 1 rules that out, and rules out rows taken from "Other Log".
        EXPECT_EQ(count(t, key, "Side 'track'"), 1) << t;
    }

    EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_LOG_LAYER WHERE PRJ_ID = ?", {QString("Side 'track'")}).at(0).at(0),
              "W'1-ST");

    // A second click with the same input is refused.
    EXPECT_FALSE(CheckSidetrack(tdb.db(), r).ok);
}

TEST_F(SidetrackCopy, RefusalsWriteNothing) {
    // Inserted before the snapshot below, so that the later comparison sees only what the checks
    // themselves might write.
    tdb->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('Used Log', 'OTHER')");
    struct Case {
        const char* what;
        std::function<void(SidetrackRequest&)> change;
        const char* message; // empty: refused without a word
    };
    // Each case changes one field of a request that would otherwise pass, so the refusal can only
    // come from that field. "w'1" and "PARENT 'a'" differ from the parent's values only in case,
    // and "95O" ends in a letter, not a zero.
    const Case cases[] = {
        {"same UWI", [](auto& r) { r.newUwi = "w'1"; }, "Please choose a unique UWI for the new Well"},
        {"same name", [](auto& r) { r.newName = "PARENT 'a'"; }, "Please choose a unique name for the new Well / Log"},
        {"existing well", [](auto& r) { r.newUwi = "OTHER"; }, "this Well already exists."},
        {"used log name", [](auto& r) { r.newName = "Used Log"; }, "this Name is already in use."},
        {"empty depth", [](auto& r) { r.depthText = " "; }, "Please enter the sidetrack depth."},
        {"not a depth", [](auto& r) { r.depthText = "95O"; }, "Enter a number."},
        {"missing parent", [](auto& r) { r.parentUwi = "NONE"; }, "Well NONE does not exist."},
        {"no access", [](auto& r) { r.userId = "NOBODY"; }, "You have no access to well W'1."},
        {"folder escape", [](auto& r) { r.newUwi = "..\\x"; }, "cannot name a folder"},
        {"path", [](auto& r) { r.newUwi = "a/b"; }, "cannot name a folder"},
        {"empty UWI", [](auto& r) { r.newUwi.clear(); }, ""},
        {"empty name", [](auto& r) { r.newName.clear(); }, ""},
    };
    const QStringList before = dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SidetrackRequest r = request();
        c.change(r);
        const SidetrackCheck check = CheckSidetrack(tdb.db(), r);
        EXPECT_FALSE(check.ok);
        // Every string contains the empty string, so contains() would prove nothing for the silent
        // cases. They are checked by the flag and an empty message instead.
        if (*c.message) {
            EXPECT_TRUE(check.message.contains(c.message)) << check.message.toStdString();
        } else {
            EXPECT_TRUE(check.silent);
            EXPECT_TRUE(check.message.isEmpty());
        }
    }
    EXPECT_EQ(dump(), before);

    // Someone on the access list may sidetrack the well.
    SidetrackRequest r = request();
    // The grantee is stored as ANNA and the user is anna, so this also shows that case is ignored
    // when the list is searched.
    r.userId = "anna";
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID, AC_PERMISSION) VALUES ('ANNA', ?, 'R')",
                 {kParent});
    EXPECT_TRUE(CheckSidetrack(tdb.db(), r).ok);
}

TEST_F(SidetrackCopy, AFailureOrCancelLeavesEverythingAsBefore) {
    const QStringList before = dump();
    // The last table of the log stage fails.
    kvtest::ForceFailure(tdb, "KV_LINKS", "INSERT");
    SidetrackRequest r = request();
    EXPECT_THROW(CopySidetrack(tdb.db(), r, 950), kv::DbError);
    // A transaction left open would take in whatever the caller wrote next, and the dump below
    // could be reading uncommitted rows.
    EXPECT_FALSE(tdb->inTransaction());
    EXPECT_EQ(dump(), before);

    CancelAt cancel;
    cancel.table = "KV_LOG_TRACK";
    // The trigger on KV_LINKS is still in place. Getting false and not an exception shows that the
    // copy stopped at KV_LOG_TRACK, before it reached that insert.
    EXPECT_FALSE(CopySidetrack(tdb.db(), r, 950, &cancel));
    EXPECT_EQ(dump(), before);
}

// CopyWellSymbolFiles() works on folders alone and returns its messages, so an empty list means
// success. The fixture's SHOW.WMF and rock.wmf show that the extension matches in either case, and
// notes.txt that other files stay behind.
TEST_F(SidetrackCopy, SymbolFilesFollowTheNewWell) {
    EXPECT_TRUE(CopyWellSymbolFiles(home.path(), kParent, "W'1-ST").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home.filePath("symbol/W'1-ST/rock.wmf")));
    EXPECT_TRUE(QFileInfo::exists(home.filePath("SymbolM/W'1-ST/SHOW.WMF")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath("symbol/W'1-ST/notes.txt")));
    // The files are copied, not moved: the parent keeps its own.
    EXPECT_TRUE(QFileInfo::exists(home.filePath("symbol/W'1/rock.wmf")));
    // Again: the files are replaced.
    writeFile(home.filePath("symbol/" + kParent + "/rock.wmf"), "rock 2");
    EXPECT_TRUE(CopyWellSymbolFiles(home.path(), kParent, "W'1-ST").isEmpty());
    QFile f(home.filePath("symbol/W'1-ST/rock.wmf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "rock 2");
    // No home directory.
    EXPECT_EQ(CopyWellSymbolFiles(QString(), kParent, "X"), QStringList{"Home Directory is invalid!"});
    // A parent without symbols: nothing to do.
    EXPECT_TRUE(CopyWellSymbolFiles(home.path(), "OTHER", "X").isEmpty());
    // Not even an empty folder is made for a well whose parent has no symbols.
    EXPECT_FALSE(QDir(home.filePath("symbol/X")).exists());
}

} // namespace
