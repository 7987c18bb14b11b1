/*
 * Checks the depth shift of lithology intervals and curves: each test inserts rows with SQL, calls
 * StretchLithIntervals or ShiftCurves, and reads the rows back as text. Query rows are flattened
 * into strings joined by '|', so a whole outcome compares as one list. The interval calls pass old
 * top, old base, new top and new base. An old base one below its top makes the range run to the
 * deepest base, and a new base one below its top goes with a plain shift that keeps lengths.
 * Message boxes are recorded, so a test can tell silent success from a reported failure.
 */
#include "common/dyna_database.h"
#include "common/xy_binary.h"
#include "forms/data_shift_rules.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "forms/shift_rows.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

class LithShiftTest : public ::testing::Test {
protected:
    void SetUp() override { kvtest::CreateProgramTables(tdb, false); }
    CDynaDatabase& db() { return tdb.db(); }
    void exec(const QString& sql) { db().ExecuteSQL(sql); }
    QStringList texts(const QString& sql) {
        QStringList out;
        for (const QStringList& row : db().selectTexts(sql))
            out << kvtest::cells(row);
        return out;
    }
    // The form decides which log counts as the well's description log: with 'facies' it is Facies,
    // with 'Lithology' it is GEOLOGIST. Bed data follows a shift of that log only.
    void well(const QString& uwi, const QString& form) {
        exec(QString(
                 "INSERT INTO KV_WELL (UWI, WELL_NAME, CONFIDENTIAL_FORM) VALUES (%1, 'Test', %2)")
                 .arg(kv::sqlQuote(uwi), kv::sqlQuote(form)));
    }
    // An interval with its bed, a rock colour over [subTop, subBase] and a
    // category with the positions given.
    void interval(const QString& uwi, const QString& log, const QString& top, const QString& base,
                  const QString& subTop = {}, const QString& subBase = {},
                  const QString& posY = {}) {
        // Only the names are quoted; the depths go in as bare numbers, so W'1 from 100 to 150
        // gives 'W''1', 'GEOLOGIST', 100, 150. The same four values open every insert below, which
        // ties the dependent rows to their interval.
        const QString key =
            QString("%1, %2, %3, %4").arg(kv::sqlQuote(uwi), kv::sqlQuote(log), top, base);
        exec(QString("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                     "VALUES (%1)")
                 .arg(key));
        exec(QString("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, "
                     "BASE_DEPTH, MAJOR_ROCK_TYPE, "
                     "BEDDING_TYPE) VALUES (%1, 'SS', 'B')")
                 .arg(key));
        if (!subTop.isEmpty())
            exec(QString(
                     "INSERT INTO KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                     "MAJOR_ROCK_TYPE, "
                     "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH) VALUES (%1, 'SS', 'B', %2, %3)")
                     .arg(key, subTop, subBase));
        // posY holds groups separated by spaces, with commas inside a group. One X entry is made
        // for each group, not for each number: "105 110,111" has two groups and gives "1|1 2|1".
        if (!posY.isEmpty()) {
            QStringList xs;
            for (int i = 0; i < posY.split(' ', Qt::SkipEmptyParts).size(); ++i)
                xs << QString("%1|1").arg(i + 1);
            exec(QString("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, "
                         "BASE_DEPTH, MAJOR_ROCK_TYPE, "
                         "BEDDING_TYPE, CATEGORY, OBJ_TYPE, DISPLAY_X, DISPLAY_Y) VALUES (%1, "
                         "'SS', 'B', 'fra_', "
                         "'x', %2, %3)")
                     .arg(key, kv::sqlQuote(xs.join(' ')), kv::sqlQuote(posY)));
        }
    }
    QStringList intervals(const QString& uwi, const QString& log) {
        return texts(QString("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = %1 "
                             "AND LITH_LOG_ID = %2 "
                             "ORDER BY TOP_DEPTH")
                         .arg(kv::sqlQuote(uwi), kv::sqlQuote(log)));
    }
    // Bed data of the description log: one row of each kind at 150.
    void bedData(const QString& uwi) {
        const QString u = kv::sqlQuote(uwi);
        exec(QString("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, CATEGORY, BED_RESTRICTED) VALUES "
                     "(%1, 150, "
                     "'fractures', 'Y'), (%1, 150, 'bio', 'Y'), (%1, 150, 'diagenesis', 'Y')")
                 .arg(u));
        exec(QString("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, GROUP_ID) VALUES (%1, 150, 2)")
                 .arg(u));
        exec(QString("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH) VALUES "
                     "(%1, 'G', 'Sand', 150)")
                 .arg(u));
        exec(QString("INSERT INTO KV_LITH_INTERBEDS (UWI, TOP_DEPTH) VALUES (%1, 150)").arg(u));
    }
    QStringList bedDepths(const QString& uwi) {
        const QString u = kv::sqlQuote(uwi);
        // The literal tag names the source of a row, and ORDER BY 1 sorts on it. UNION ALL keeps
        // equal rows, so a row that was doubled instead of moved would show.
        return texts(
            QString("SELECT CATEGORY, TOP_DEPTH FROM KV_NBR_SYMBOL WHERE UWI = %1 UNION ALL "
                    "SELECT 'stain', TOP_DEPTH FROM KV_OIL_STAINS WHERE UWI = %1 UNION ALL "
                    "SELECT 'fill', TOP_DEPTH FROM KV_GENERIC_CATEGORY WHERE UWI = %1 UNION ALL "
                    "SELECT 'interbed', TOP_DEPTH FROM KV_LITH_INTERBEDS WHERE UWI = %1 ORDER BY 1")
                .arg(u));
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(LithShiftTest, IntervalModeMovesIntervalsDetailsAndPositions) {
    well("W'1", "Lithology");
    interval("W'1", "GEOLOGIST", "100", "118.02", "101", "118.02", "105 110,111");
    interval("W'1", "GEOLOGIST", "118.02", "150");
    interval("W'1", "GEOLOGIST", "150", "210");
    interval("W'1", "GEOLOGIST", "210", "234.567");
    // Crosses the old base: moves whole, its sub-interval and positions inside it.
    interval("W'1", "GEOLOGIST", "234.567", "260", "240", "258", "255 258,259");
    interval("W'1", "GEOLOGIST", "400", "500");
    interval("W'1", "Facies", "150", "160"); // another log of the well
    interval("OTHER", "GEOLOGIST", "150", "160");
    EXPECT_TRUE(StretchLithIntervals(&db(), kDialectJet, "W'1", "GEOLOGIST", 100, 250, 110, 109));
    // Depths come back cut to two decimals, not rounded: 234.567 + 10 is 244.567 and reads 244.56.
    // A base and the top that follows it are cut alike, so neighbours still meet. The interval at
    // 400 starts below the old base of 250 and stays.
    EXPECT_EQ(intervals("W'1", "GEOLOGIST"), (QStringList{"110|128.02", "128.02|160", "160|220",
                                                          "220|244.56", "244.56|270", "400|500"}));
    EXPECT_EQ(intervals("W'1", "Facies"), QStringList{"150|160"});
    EXPECT_EQ(intervals("OTHER", "GEOLOGIST"), QStringList{"150|160"});
    EXPECT_EQ(texts("SELECT TOP_DEPTH, SUB_TOP_DEPTH, SUB_BASE_DEPTH FROM KV_LITH_ROCK_COLOR ORDER "
                    "BY TOP_DEPTH"),
              (QStringList{"110|111|128.02", "244.56|250|268"}));
    // Positions are written back with two decimals and a space after each group, hence the
    // trailing space in both columns. The commas survive, so "255 258,259" is still two groups for
    // two X entries.
    EXPECT_EQ(
        texts(
            "SELECT TOP_DEPTH, DISPLAY_X, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE ORDER BY TOP_DEPTH"),
        (QStringList{"110|1|1 2|1 |115.00 120.00,121.00 ",
                     "244.56|1|1 2|1 |265.00 268.00,269.00 "}));
    // Beds followed their intervals.
    EXPECT_EQ(texts("SELECT COUNT(*) FROM KV_LITH_MAJOR_ROCK_TYPE WHERE TOP_DEPTH = 244.56 AND "
                    "BASE_DEPTH = 270"),
              QStringList{"1"});
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LithShiftTest, TopDepthModeOverlapAndParking) {
    well("W", "Lithology");
    interval("W", "GEOLOGIST", "100", "150");
    interval("W", "GEOLOGIST", "150", "200");
    interval("W", "GEOLOGIST", "200", "220");
    interval("W", "GEOLOGIST", "230", "260");
    interval("W", "Facies", "50000", "50010"); // where the old rule parked
    // "Top Depth" mode from 150: to the deepest base of the log.
    EXPECT_TRUE(StretchLithIntervals(&db(), kDialectJet, "W", "GEOLOGIST", 150, 149, 1150, 1149));
    // The deepest base is 260, so three intervals move by 1000 and the gap between 220 and 230 is
    // kept. The interval that ends at 150 only touches the range and stays.
    EXPECT_EQ(intervals("W", "GEOLOGIST"),
              (QStringList{"100|150", "1150|1200", "1200|1220", "1230|1260"}));
    EXPECT_EQ(intervals("W", "Facies"), QStringList{"50000|50010"});

    // Deeper into an overlapping range: the intervals where the moved ones land go first.
    exec("DELETE FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'GEOLOGIST'");
    interval("W", "GEOLOGIST", "100", "150");
    interval("W", "GEOLOGIST", "150", "200");
    interval("W", "GEOLOGIST", "200", "220");
    interval("W", "GEOLOGIST", "230", "260");
    EXPECT_TRUE(StretchLithIntervals(&db(), kDialectJet, "W", "GEOLOGIST", 100, 200, 150, 149));
    // 100-150 lands on 150-200, and 150-200 on 200-250, so the new range is 150 to 250. Both
    // 200-220 and 230-260 go, although the second reaches past 250. A moved interval also lands on
    // the old place of the other one, which must not be taken for an overlapped interval.
    EXPECT_EQ(intervals("W", "GEOLOGIST"), (QStringList{"150|200", "200|250"}));

    // Nothing in the old range: nothing changes.
    EXPECT_TRUE(StretchLithIntervals(&db(), kDialectJet, "W", "GEOLOGIST", 600, 700, 10, 9));
    EXPECT_EQ(intervals("W", "GEOLOGIST"), (QStringList{"150|200", "200|250"}));
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LithShiftTest, BedDataMovesWithTheDescriptionLogOnce) {
    well("F", "facies");
    interval("F", "GEOLOGIST", "100", "200");
    interval("F", "Facies", "100", "200");
    bedData("F");
    const QStringList before = bedDepths("F");
    EXPECT_TRUE(StretchLithIntervals(&db(), kDialectJet, "F", "GEOLOGIST", 100, 200, 1100, 1099));
    EXPECT_EQ(intervals("F", "GEOLOGIST"), QStringList{"1100|1200"});
    EXPECT_EQ(bedDepths("F"), before); // not the description log of a facies well
    // The bioturbation rule of the same run moved the bed bioturbations already.
    EXPECT_TRUE(
        StretchLithIntervals(&db(), kDialectJet, "F", "Facies", 100, 200, 1100, 1099, true));
    // The last argument is true, so 'bio' stays at 150 while the other five rows go to 150 + 1000.
    // Moving it here too would shift it twice in one run.
    EXPECT_EQ(bedDepths("F"), (QStringList{"bio|150", "diagenesis|1150", "fill|1150",
                                           "fractures|1150", "interbed|1150", "stain|1150"}));

    well("L", "Lithology");
    interval("L", "GEOLOGIST", "100", "200");
    bedData("L");
    EXPECT_TRUE(StretchLithIntervals(&db(), kDialectJet, "L", "GEOLOGIST", 100, 200, 300, 299));
    EXPECT_EQ(bedDepths("L"), (QStringList{"bio|350", "diagenesis|350", "fill|350", "fractures|350",
                                           "interbed|350", "stain|350"}));
}

TEST_F(LithShiftTest, FailuresAndEmptyRangesChangeNothing) {
    well("W", "Lithology");
    interval("W", "GEOLOGIST", "100", "100"); // a zero-length interval: its old range has no length
    // Without an old base the range runs from 100 to the deepest base, which is also 100. That
    // zero length is refused with one message box, and the interval stays in place.
    EXPECT_FALSE(StretchLithIntervals(&db(), kDialectJet, "W", "GEOLOGIST", 100, 99, 200, 199));
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(intervals("W", "GEOLOGIST"), QStringList{"100|100"});

    exec("DELETE FROM KV_LITH_INTERVAL");
    interval("W", "GEOLOGIST", "100", "150", "100", "120");
    interval("W", "GEOLOGIST", "150", "200");
    exec("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
         "MAJOR_ROCK_TYPE, BEDDING_TYPE, "
         "SUB_TOP_DEPTH, SUB_BASE_DEPTH) VALUES ('W', 'GEOLOGIST', 100, 150, 'SS', 'B', 100, 150)");
    // The last step (carbonate textures) fails: the intervals stay where they were.
    if (tdb.isPostgres()) {
        // PostgreSQL runs this trigger on every row update, so the function compares the old and
        // new SUB_TOP_DEPTH. An update that leaves that column alone, such as one of the key
        // depths, gets RETURN NEW and goes through. The SQLite trigger below is tied to the column
        // itself and needs no comparison.
        exec("CREATE OR REPLACE FUNCTION kv_refuse() RETURNS trigger AS $$ BEGIN IF "
             "NEW.SUB_TOP_DEPTH <> "
             "OLD.SUB_TOP_DEPTH THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END; $$ "
             "LANGUAGE plpgsql");
        exec("CREATE TRIGGER r BEFORE UPDATE ON KV_LITH_CARB_TEXTURE FOR EACH ROW EXECUTE FUNCTION "
             "kv_refuse()");
    } else {
        exec("CREATE TRIGGER r BEFORE UPDATE OF SUB_TOP_DEPTH ON KV_LITH_CARB_TEXTURE BEGIN SELECT "
             "RAISE(ABORT, "
             "'refused'); END");
    }
    EXPECT_FALSE(StretchLithIntervals(&db(), kDialectJet, "W", "GEOLOGIST", 100, 200, 300, 299));
    EXPECT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(intervals("W", "GEOLOGIST"), (QStringList{"100|150", "150|200"}));
    EXPECT_EQ(texts("SELECT TOP_DEPTH, SUB_TOP_DEPTH FROM KV_LITH_ROCK_COLOR"),
              QStringList{"100|100"});
    EXPECT_FALSE(db().inTransaction());
}

// '_' matches any single character in SQL LIKE, so a lookup by pattern for G_ would also catch GR.
// Two curves with equal samples show that only the exact ID moves.
TEST_F(LithShiftTest, TheCurveRuleMovesOneChosenCurveAndItsScales) {
    for (const char* id : {"GR", "G_"}) {
        CXYBinary xy;
        for (int i = 0; i <= 30; ++i)
            xy.Append(100 + 10 * i, i);
        db().execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, DIGITS) VALUES ('W', ?, ?)",
                     {QString(id), xy.GetBytes()});
        exec(QString("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH) "
                     "VALUES "
                     "('W', '%1', 150, 160), ('W', '%1', 0, 0)")
                 .arg(id));
    }
    EXPECT_TRUE(ShiftCurves(&db(), kDialectJet, "W", "G_", 100, 200, 1100));
    CDigitalCurveSet set(&db());
    set.m_sort = "ID";
    set.Open(CDynaRecordset::snapshot);
    std::map<QString, CXYBinary> curves;
    for (; !set.IsEOF(); set.MoveNext())
        curves[set.m_ID].SetBytes(set.m_DIGITS);
    // This check has to stop the test first, because operator[] on the map would quietly add an
    // empty curve for a missing ID.
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_DOUBLE_EQ(curves["GR"].GetX(0), 100);
    // The samples at 100 to 200 move to 1100 to 1200 and end up behind those left in place, so the
    // curve runs 210 to 400, then 1100 to 1200.
    EXPECT_DOUBLE_EQ(curves["G_"].GetX(0), 210); // the first sample left behind
    EXPECT_DOUBLE_EQ(curves["G_"].GetX(curves["G_"].GetCount() - 1), 1200);
    // The scale row at 150 moves with its curve, while the one at 0 lies outside the range and
    // stays. The expected order puts '_' before 'R', which is not byte order ('R' is 82, '_' is
    // 95) but fits names compared without case ('r' is 114).
    EXPECT_EQ(
        texts(
            "SELECT CURVE_ID, TOP_DEPTH FROM KV_DIGITAL_CURVE_SCALE ORDER BY CURVE_ID, TOP_DEPTH"),
        (QStringList{"G_|0", "G_|1150", "GR|0", "GR|150"}));
}

} // namespace
