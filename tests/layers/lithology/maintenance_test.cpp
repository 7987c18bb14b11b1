// Work on the lithology tables outside the buffers: the integrity check, the
// deletion of listed intervals, bed contact angles and the interbed deletion,
// with hostile texts stored verbatim or refused and the tables intact.
#include "layers/lithology/lith_maintenance.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QVariant>

using namespace kv::lithology;

namespace {

// GoogleTest builds a new fixture for each TEST_F, so rows never pass from one test to the next.
// The table-driven tests below run their cases inside a single fixture and therefore have to
// delete their rows themselves between cases.
class LithTables : public ::testing::Test {
protected:
    void SetUp() override { kvtest::CreateProgramTables(tdb, false); }
    void exec(const QString& sql, const QVariantList& p = {}) { tdb->execute(sql, p); }
    // Inserts a bed, by default in the geologist's log of well W1. An empty noData is bound as a
    // null QVariant, so the column holds NULL and not an empty text; the interbed test relies on
    // this difference when it asks isNull().
    void interval(double top, double base, const QString& log = QStringLiteral("GEOLOGIST"),
                  const QString& uwi = QStringLiteral("W1"), const QString& noData = {}) {
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, NO_DATA_DESC) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {uwi, log, top, base, noData.isEmpty() ? QVariant() : QVariant(noData)});
    }
    // Adds the rock row of a bed in well W1. The tests insert the interval with the same log and
    // depths first. An angle or extent left out is an invalid QVariant and is stored as NULL,
    // which makes ListBedContacts show its default extents.
    void rock(double top, double base, const QString& log, const QString& type = QStringLiteral("ss"),
              const QVariant& angle = {}, const QVariant& extTop = {}, const QVariant& extBase = {}) {
        exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, DIP_ANGLE, TVD_EXTENT_TOP, TVD_EXTENT_BASE) "
                            "VALUES ('W1', ?, ?, ?, ?, 'whole bed', ?, ?, ?)"),
             {log, top, base, type, angle, extTop, extBase});
    }
    // Gives the number of rows returned, not a value read from them. The queries passed in
    // therefore select a plain column and do their filtering in WHERE; a SELECT COUNT(*) would
    // always give 1 here.
    int count(const QString& sql, const QVariantList& p = {}) {
        return int(tdb->selectTexts(sql, p).size());
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

} // namespace

// Runs the check twice on the same rows, first reporting and then fixing. Both runs must count the
// same errors, and the reporting run must leave the table as it was, or the second count would no
// longer match.
TEST_F(LithTables, IntegrityCases) {
    struct Case {
        std::vector<std::pair<double, double>> beds;
        int errors;
        // Geologist beds that remain, which is not always beds minus one: in the third case 15-18
        // starts above base 20 and goes, and 19-30 is still compared with 20, not with 18, so it
        // goes too and one bed is left. In the last case a top equal to the previous base is no
        // overlap.
        int left; // after fixing
    } cases[] = {
        {{{10, 20}, {15, 25}}, 1, 1},
        {{{10, 10}, {10, 20}}, 1, 1},           // empty interval
        {{{10, 20}, {15, 18}, {19, 30}}, 2, 1}, // the previous base stays 20
        {{{10, 20}, {20, 30}}, 0, 2},
    };
    for (const Case& c : cases) {
        // The cases share one database, so the beds and the Facies row of the previous case have
        // to go first. Otherwise they would be counted as overlaps of this one.
        exec(QStringLiteral("DELETE FROM KV_LITH_INTERVAL"));
        for (const auto& [t, b] : c.beds)
            interval(t, b);
        // The depths 12-13 lie inside the bed 10-20 that each case holds, so a check that mixed
        // the logs would report one error more than expected.
        interval(12, 13, QStringLiteral("Facies")); // other logs are not checked
        const IntegrityResult found = CheckIntervals(&tdb.db(), QStringLiteral("W1"), false);
        ASSERT_TRUE(found.ok) << found.dbError.toStdString();
        EXPECT_EQ(found.errors, c.errors);
        // The added 1 is the Facies row. With the fix flag false the errors are counted but no row
        // may be deleted, so the full number of beds is still there.
        EXPECT_EQ(count(QStringLiteral("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL")), int(c.beds.size()) + 1);
        const IntegrityResult fixed = CheckIntervals(&tdb.db(), QStringLiteral("W1"), true);
        EXPECT_EQ(fixed.errors, c.errors);
        EXPECT_EQ(count(QStringLiteral("SELECT TOP_DEPTH FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'GEOLOGIST'")),
                  c.left);
    }
    // The flag picks between "found" and "fixed". The word "errors" stays in the plural for a
    // count of 1 as well.
    EXPECT_EQ(IntegrityMessage(2, false), QStringLiteral("2 errors found."));
    EXPECT_EQ(IntegrityMessage(1, true), QStringLiteral("1 errors fixed."));
    // A quote in the UWI is a value like any other.
    EXPECT_EQ(CheckIntervals(&tdb.db(), QStringLiteral("W1' OR '1'='1"), true).errors, 0);
}

// Deletes rows by the texts shown in the list, so type and depths come back as strings. The test
// checks that a text is either read as a whole number or refused, and that one bad row does not
// stop the rows after it.
TEST_F(LithTables, DeleteListedIntervals) {
    interval(10, 20);
    interval(10, 20, QStringLiteral("Facies"));
    interval(30, 40, QStringLiteral("Facies"));
    interval(10, 20, QStringLiteral("GEOLOGIST"), QStringLiteral("W2"));
    auto rows = ListLogIntervals(&tdb.db(), QStringLiteral("W1"));
    // Four intervals were inserted, but the one of W2 belongs to another well and is not listed.
    // The rows come by log first: Facies 10-20, Facies 30-40, then GEOLOGIST 10-20, though the
    // geologist's bed was inserted first.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].type, QStringLiteral("Facies"));
    EXPECT_EQ(rows[0].top, QStringLiteral("10.00"));
    // A list text with a quote and a statement is refused, not run.
    LogIntervalRow hostile = rows[1];
    // This row is the real Facies interval 30-40. If the reader stopped after the leading "30",
    // the interval would match and be deleted, and the total further down would be 2 instead of 3.
    hostile.top = QStringLiteral("30; DROP TABLE KV_LITH_INTERVAL");
    LogIntervalRow quoted = rows[0];
    // The depths stay those of a stored bed, so the type alone decides. Bound as a value it equals
    // no log name; pasted into the statement it would turn the condition true for other rows.
    quoted.type = QStringLiteral("Facies' OR '1'='1");
    std::vector<bool> deleted;
    QString error;
    // The return value counts the rows deleted, while the vector has one entry per row passed in,
    // in the same order. Here the first two fail and the third goes, so the count is 1.
    EXPECT_EQ(DeleteLogIntervals(&tdb.db(), QStringLiteral("W1"), {hostile, quoted, rows[2]}, &deleted, &error), 1);
    EXPECT_EQ(deleted, (std::vector<bool>{false, false, true}));
    // A refused depth text or a row that matches nothing is reported through the vector alone. The
    // error text stays empty for them.
    EXPECT_TRUE(error.isEmpty());
    // The quoted type matched nothing; the third row went; the other well is untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT UWI FROM KV_LITH_INTERVAL")), 3);
    // Confirms that the row deleted was the geologist's bed of W1, which the total of three alone
    // would not show.
    EXPECT_EQ(count(QStringLiteral("SELECT UWI FROM KV_LITH_INTERVAL WHERE UWI = 'W1' AND LITH_LOG_ID = 'GEOLOGIST'")), 0);
    // Commas of a list text are dropped before the number is read.
    interval(1002.5, 1010);
    rows = ListLogIntervals(&tdb.db(), QStringLiteral("W1"));
    // Built by hand with the grouping comma, so "1,002.50" has to be read as 1002.5 to match the
    // bed just inserted. The last two fields stay empty, which shows that the match does not need
    // them.
    LogIntervalRow withComma{QStringLiteral("GEOLOGIST"), QStringLiteral("1,002.50"), QStringLiteral("1,010.00"), {}, {}};
    EXPECT_EQ(DeleteLogIntervals(&tdb.db(), QStringLiteral("W1"), {withComma}, &deleted, &error), 1);
}

// A bed deleted from the list or by the integrity fix takes its interbed, its
// bed-bound fills and the detail rows the cascade does not reach (an empty
// rock type); range fills ("   []") and the neighbours' rows stay.
TEST_F(LithTables, DeletedBedsTakeTheirFillsAndInterbeds) {
    // Writes a bed together with one row in each table that depends on it, all at the bed's own
    // depths. After a deletion each of these tables can then be compared with the same list of
    // depths.
    auto bedWithRows = [&](double top, double base, const QString& log, const char* systemInfo) {
        interval(top, base, log);
        rock(top, base, log);
        // MAJOR_ROCK_TYPE is NULL on purpose. A NULL equals no key value, so this colour row does
        // not hang on the rock row inserted above, and the deletion has to find it by log and
        // depths.
        exec(QStringLiteral("INSERT INTO KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                            "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, COLOR) "
                            "VALUES ('W1', ?, ?, ?, NULL, 'whole bed', ?, ?, 'red')"),
             {log, top, base, top, base});
        // ID holds the log name here, so an interbed belongs to a bed through log and depths
        // together.
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY) "
                            "VALUES ('W1', ?, ?, ?, 'ss')"),
             {log, top, base});
        // Fills have no log column. SYSTEM_INFO, "Lith" or "Facies" in these cases, is what ties
        // the fill to a kind of bed.
        exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                            "SYSTEM_INFO) VALUES ('W1', 'G', 'F1', ?, ?, ?)"),
             {top, base, QString::fromLatin1(systemInfo)});
    };
    // Turns the depths of a table into one sorted text such as "100-120 100-140", so a single
    // comparison covers both which rows are left and how many. Sorting is needed because the query
    // sets no order.
    auto left = [&](const char* table) {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM %1").arg(QLatin1String(table))))
            out << QString::number(r[0].toDouble()) + QLatin1Char('-') + QString::number(r[1].toDouble());
        out.sort();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    struct Case {
        const char* log;
        const char* systemInfo;
        bool fix; // else: deleted from the list
    } cases[] = {{"GEOLOGIST", "Lith", false}, {"Facies", "Facies", false}, {"GEOLOGIST", "Lith", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.log) + (c.fix ? " fix" : " list"));
        for (const char* t : {"KV_LITH_INTERVAL", "KV_LITH_INTERBEDS", "KV_GENERIC_CATEGORY", "KV_LITH_ROCK_COLOR"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const QString log = QString::fromLatin1(c.log);
        bedWithRows(100, 120, log, c.systemInfo);
        // With the fix, 110 lies above the previous base 120, so this second bed is the error.
        // Without it the bed starts at 120 exactly and both are valid, leaving the deletion to the
        // list.
        bedWithRows(c.fix ? 110 : 120, 140, log, c.systemInfo); // overlapping: the fix deletes it
        // A fill over both beds, 100-140, with no SYSTEM_INFO. It equals the depths of neither bed
        // and has to outlive the deletion of either.
        exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 'G', 'F2   []', 100, 140)"));
        if (c.fix) {
            EXPECT_EQ(CheckIntervals(&tdb.db(), QStringLiteral("W1"), true).errors, 1);
        } else {
            const auto rows = ListLogIntervals(&tdb.db(), QStringLiteral("W1"));
            ASSERT_EQ(rows.size(), 2u);
            // The first listed row is the upper bed 100-120. Passing null for both outputs shows
            // that a caller may leave them out.
            EXPECT_EQ(DeleteLogIntervals(&tdb.db(), QStringLiteral("W1"), {rows[0]}, nullptr, nullptr), 1);
        }
        // The two ways remove opposite beds: the fix keeps the earlier bed and drops the
        // overlapping 110-140, while the list deletion drops 100-120 and leaves 120-140.
        const std::string kept = c.fix ? "100-120" : "120-140";
        EXPECT_EQ(left("KV_LITH_INTERVAL"), kept);
        EXPECT_EQ(left("KV_LITH_INTERBEDS"), kept);
        EXPECT_EQ(left("KV_LITH_ROCK_COLOR"), kept);
        // The fill table keeps one row more than the others, the range fill 100-140. The lists
        // differ in order because they are sorted as text.
        EXPECT_EQ(left("KV_GENERIC_CATEGORY"), c.fix ? "100-120 100-140" : "100-140 120-140");
    }
}

// Fills carry no log: a deleted bed takes only the bed-bound fills that were
// its own (inside no remaining bed of their kind, or at its own depths), and
// the fix names them. The fills of the kept beds it overlapped stay.
TEST_F(LithTables, ADeletedBedLeavesTheFillsOfTheBedsItOverlapped) {
    struct Bed {
        const char* log;
        double top, base;
    };
    struct Fill {
        double top, base;
        // The kind of bed the fill is tied to. A null is stored as NULL, and such a fill at
        // 120-130 in the first case stays with the kept bed of those depths.
        const char* systemInfo; // null: none
    };
    // In the first case 110-140 goes and 120-130 is kept, being compared with base 120. The Lith
    // fill 115-125 crosses 120, lies inside neither kept bed and goes; 112-118 lies inside 100-120
    // and stays. The Facies fill 115-125 stays too, inside the Facies bed 100-150, so that pair of
    // depths is still in the expected list.
    struct Case {
        const char* name;
        std::vector<Bed> beds;
        std::vector<Fill> fills;
        // Own depths outweigh lying inside a kept bed: with 120-130 deleted inside 100-200, the
        // fill 120-130 goes but 121-129 stays. That gives way when a remaining bed has the same
        // depths, as with CUTTINGS and GEOLOGIST both at 100-120.
        Bed deleted; // from the list; a null log: the integrity fix
        const char* left;
        QStringList named; // the fix's list
    } cases[] = {
        {"the fix of a bed over two kept ones",
         {{"GEOLOGIST", 100, 120}, {"GEOLOGIST", 110, 140}, {"GEOLOGIST", 120, 130}, {"Facies", 100, 150}},
         {{100, 120, "Lith"}, {110, 140, "Lith"}, {120, 130, nullptr}, {112, 118, "Lith"}, {115, 125, "Lith"}, {115, 125, "Facies"}},
         {nullptr, 0, 0},
         "100-120 112-118 115-125 120-130",
         {"110.00 – 140.00 (overlaps 100.00 – 120.00)", "    fill F (G) 110.00 – 140.00", "    fill F (G) 115.00 – 125.00"}},
        {"the fix of a bed inside a kept one takes the fill at its own depths",
         {{"GEOLOGIST", 100, 200}, {"GEOLOGIST", 120, 130}},
         {{120, 130, "Lith"}, {121, 129, "Lith"}, {100, 200, "Lith"}},
         {nullptr, 0, 0},
         "100-200 121-129",
         {"120.00 – 130.00 (overlaps 100.00 – 200.00)", "    fill F (G) 120.00 – 130.00"}},
        {"another log's bed leaves the geologist's fills",
         {{"GEOLOGIST", 100, 120}, {"GEOLOGIST", 120, 140}, {"CUTTINGS", 100, 140}},
         {{100, 120, "Lith"}, {125, 130, "Lith"}, {100, 140, "Lith"}},
         {"CUTTINGS", 100, 140},
         "100-120 125-130",
         {}},
        {"a bed at the same depths as another log's keeps the fill there",
         {{"GEOLOGIST", 100, 120}, {"CUTTINGS", 100, 120}},
         {{100, 120, "Lith"}},
         {"CUTTINGS", 100, 120},
         "100-120",
         {}},
        {"a facies bed takes its facies fills only",
         {{"Facies", 100, 140}, {"Facies", 140, 150}, {"GEOLOGIST", 100, 150}},
         {{100, 140, "Facies"}, {110, 120, "Lith"}, {140, 150, "Facies"}},
         {"Facies", 100, 140},
         "110-120 140-150",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* t : {"KV_LITH_INTERVAL", "KV_GENERIC_CATEGORY"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        for (const Bed& b : c.beds)
            interval(b.top, b.base, QString::fromLatin1(b.log));
        for (const Fill& f : c.fills)
            exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                                "SYSTEM_INFO) VALUES ('W1', 'G', 'F', ?, ?, ?)"),
                 {f.top, f.base, f.systemInfo ? QVariant(QString::fromLatin1(f.systemInfo)) : QVariant()});
        // A null log name in the case stands for the integrity fix, which finds the bed by itself.
        // Otherwise the named bed is deleted as if it had been picked from the list.
        if (!c.deleted.log) {
            const IntegrityResult r = CheckIntervals(&tdb.db(), QStringLiteral("W1"), true);
            ASSERT_TRUE(r.ok) << r.dbError.toStdString();
            // Compares the report in order: the deleted bed with the bed it overlaps, then its
            // fills, indented by four blanks. A fill that stays must not be named.
            EXPECT_EQ(r.rows, c.named);
        } else {
            // QString::number gives "100", not the "100.00" the list shows. The deletion still
            // matches, because the depth text is read as a number.
            const LogIntervalRow row{QString::fromLatin1(c.deleted.log), QString::number(c.deleted.top),
                                     QString::number(c.deleted.base), {}, {}};
            // The count covers beds, not the fills that go with them, so it is 1 even where a fill
            // was deleted as well.
            EXPECT_EQ(DeleteLogIntervals(&tdb.db(), QStringLiteral("W1"), {row}, nullptr, nullptr), 1);
        }
        QStringList left;
        for (const QStringList& r : tdb->selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_GENERIC_CATEGORY")))
            left << QString::number(r[0].toDouble()) + QLatin1Char('-') + QString::number(r[1].toDouble());
        left.sort();
        EXPECT_EQ(left.join(QLatin1Char(' ')), QString::fromLatin1(c.left));
    }
}

// Follows one contact from the listing through a single update to a range update. The Facies bed
// at the same depths as the geologist's shale is there to show a change reaching the wrong log.
TEST_F(LithTables, BedContactAngles) {
    interval(10, 20);
    interval(20, 30);
    interval(20, 30, QStringLiteral("Facies"));
    interval(40, 50);
    rock(10, 20, QStringLiteral("GEOLOGIST"));
    rock(20, 30, QStringLiteral("GEOLOGIST"), QStringLiteral("sh"), 5.0, -2.0, 3.0);
    rock(20, 30, QStringLiteral("Facies"), QStringLiteral("sh"));
    rock(40, 50, QStringLiteral("GEOLOGIST"), QStringLiteral("ls"));
    auto rows = ListBedContacts(&tdb.db(), QStringLiteral("W1"), true);
    ASSERT_EQ(rows.size(), 4u);
    // The bed 10-20 has no stored extents, so the defaults of 300 appear. The covered range adds
    // them to the bed's own depths: 10 - 300 = -290 and 20 + 300 = 320.
    EXPECT_EQ(rows[0].encounter, QStringLiteral("-300.00"));
    EXPECT_EQ(rows[0].departure, QStringLiteral("300.00"));
    EXPECT_EQ(rows[0].covered, QStringLiteral("-290.00 - 320.00"));
    // The same bed with the flag false gets a default of 1500 instead of 300. Neither default is
    // stored in the table.
    EXPECT_EQ(ListBedContacts(&tdb.db(), QStringLiteral("W1"), false)[0].encounter, QStringLiteral("-1500.00"));
    // Two logs have a bed at 20-30 and the test does not fix their order, so the geologist's row
    // is picked by its log.
    const BedContactRow shale = rows[1].logId == QLatin1String("GEOLOGIST") ? rows[1] : rows[2];
    EXPECT_EQ(shale.encounter, QStringLiteral("-2.00"));
    QString error;
    // Unchanged texts write nothing.
    EXPECT_EQ(UpdateBedContact(&tdb.db(), QStringLiteral("W1"), shale, shale.angle, shale.encounter,
                               shale.departure, &error),
              WriteResult::Unchanged);
    // A text that is no number is refused; the table is intact.
    EXPECT_EQ(UpdateBedContact(&tdb.db(), QStringLiteral("W1"), shale, QStringLiteral("1; DROP TABLE KV_LITH_INTERVAL"),
                               shale.encounter, shale.departure, &error),
              WriteResult::NotANumber);
    // The angle is new, the encounter box is emptied and the departure is passed back as listed. A
    // single changed text is enough for the row to be written.
    EXPECT_EQ(UpdateBedContact(&tdb.db(), QStringLiteral("W1"), shale, QStringLiteral("12.5"), QString(),
                               shale.departure, &error),
              WriteResult::Written);
    // Only the bed of its own log changed; an empty box stores NULL.
    auto stored = tdb->selectTexts(QStringLiteral("SELECT LITH_LOG_ID, DIP_ANGLE, TVD_EXTENT_TOP FROM "
                                                  "KV_LITH_MAJOR_ROCK_TYPE WHERE BASE_DEPTH = 30 ORDER BY LITH_LOG_ID"));
    // Both beds with base 30 are read, Facies first. The update must show in the geologist's row
    // while the Facies angle remains NULL.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0][0], QStringLiteral("Facies"));
    EXPECT_TRUE(stored[0][1].isNull());
    EXPECT_DOUBLE_EQ(stored[1][1].toDouble(), 12.5);
    EXPECT_TRUE(stored[1][2].isNull());
    // Apply: beds of one log whose base lies in the range, both ends included.
    int changed = 0;
    // The range is matched against bases. The geologist's beds with bases 20 and 30 are both
    // taken, the one with base 50 is not, and the Facies bed with base 30 is left out by its log.
    EXPECT_EQ(ApplyBedContactRange(&tdb.db(), QStringLiteral("W1"), QStringLiteral("GEOLOGIST"), QStringLiteral("20"),
                                   QStringLiteral("30"), QStringLiteral("7"), QString(), QString(), &changed, &error),
              WriteResult::Written);
    stored = tdb->selectTexts(QStringLiteral("SELECT LITH_LOG_ID, BASE_DEPTH, DIP_ANGLE FROM KV_LITH_MAJOR_ROCK_TYPE "
                                             "WHERE DIP_ANGLE = 7"));
    ASSERT_EQ(stored.size(), 2u);
    for (const QStringList& r : stored)
        EXPECT_EQ(r[0], QStringLiteral("GEOLOGIST"));
    // The text begins with a valid 20, so reading just its leading digits would start an update.
    // The whole text has to be a number.
    EXPECT_EQ(ApplyBedContactRange(&tdb.db(), QStringLiteral("W1"), QStringLiteral("GEOLOGIST"),
                                   QStringLiteral("20' OR '1'='1"), QStringLiteral("30"), QStringLiteral("7"),
                                   QString(), QString(), &changed, &error),
              WriteResult::NotANumber);
    // An empty range end is told apart from a bad one: nothing is written and the result is
    // Unchanged, not NotANumber.
    EXPECT_EQ(ApplyBedContactRange(&tdb.db(), QStringLiteral("W1"), QStringLiteral("GEOLOGIST"), QString(),
                                   QStringLiteral("30"), QStringLiteral("7"), QString(), QString(), &changed, &error),
              WriteResult::Unchanged);
    EXPECT_EQ(count(QStringLiteral("SELECT UWI FROM KV_LITH_INTERVAL")), 4); // still there to be read
}

// Both logs get a bed, an "IB" mark and an interbed at the same depths 10-20. A deletion that
// matched by well and depths alone would take both interbeds.
TEST_F(LithTables, InterbedDeletionKeepsTheOtherLog) {
    for (const char* log : {"GEOLOGIST", "Facies"}) {
        interval(10, 20, QString::fromLatin1(log), QStringLiteral("W1"), QStringLiteral("IB"));
        exec(QStringLiteral("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY, "
                            "SEC_LITHOLOGY) VALUES ('W1', ?, 10, 20, 'ss', 'sh')"),
             {QString::fromLatin1(log)});
    }
    QString error;
    // The main lithology is part of the match: "ls" does not fit the stored "ss", so the call
    // fails. The next call succeeds, which shows the row was still there.
    EXPECT_FALSE(DeleteInterbed(&tdb.db(), QStringLiteral("W1"), QStringLiteral("GEOLOGIST"), 10, 20,
                                QStringLiteral("ls"), &error));
    EXPECT_TRUE(DeleteInterbed(&tdb.db(), QStringLiteral("W1"), QStringLiteral("GEOLOGIST"), 10, 20,
                               QStringLiteral("ss"), &error))
        << error.toStdString();
    const auto ib = tdb->selectTexts(QStringLiteral("SELECT ID FROM KV_LITH_INTERBEDS"));
    ASSERT_EQ(ib.size(), 1u);
    EXPECT_EQ(ib[0][0], QStringLiteral("Facies"));
    const auto nd = tdb->selectTexts(QStringLiteral("SELECT LITH_LOG_ID, NO_DATA_DESC FROM KV_LITH_INTERVAL ORDER BY LITH_LOG_ID"));
    ASSERT_EQ(nd.size(), 2u);
    // Deleting the interbed also clears the "IB" mark on the interval of its own log. The Facies
    // row sorts first and keeps its mark; the geologist's is now NULL.
    EXPECT_EQ(nd[0][1], QStringLiteral("IB"));
    EXPECT_TRUE(nd[1][1].isNull());
}
