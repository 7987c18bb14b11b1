/*
 * Runs the depth shift rules against a test database and checks which rows move, which are cleared
 * and which stay. A rule takes a well, a range from T to B and a new top N, and moves the selected
 * rows by N - T. A table of RuleCase entries drives the main test, which compares the stored
 * depths with those expected() derives from the same range functions. The remaining tests pin the
 * range arithmetic, rows at the old base, keys with quotes or wildcards, rollback after a refused
 * step, and the clipping of symbol lists.
 */
#include "common/symbol_positions.h"
#include "common/xy_binary.h"
#include "forms/data_shift_rules.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "forms/shift_rows.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Rule = std::function<bool(CDynaDatabase*, const QString&, double, double, double)>;

// One rule of the table test: the rows it owns are those of its well in
// `table` that match `own` (also the values they are seeded with).
struct RuleCase {
    // Also forms the well id through wellOf(), so names must be unique: several cases share a
    // table and are told apart by their wells.
    const char* name;
    Rule rule;
    const char* table;
    const char* key;
    // True when the row at B stays behind. For 100 to 200, a row at 200 moves if this is false and
    // stays if it is true.
    bool halfOpen;
    // True when the rule deletes unmoved rows lying where the moved ones land; otherwise old and
    // moved rows may end up at the same depth.
    bool clears;
    QString ownCols;   // extra columns to seed, e.g. ", CATEGORY"
    QString ownValues; // their values, e.g. ", 'bio'"
    QString own;       // the same as a condition, e.g. " AND CATEGORY = 'bio'"
};

const QString kSym = QStringLiteral("KV_NBR_SYMBOL");

// Builds the table of rules. Cases on the same table need `own` conditions that do not overlap, or
// the control well would return more than one row for a case.
std::vector<RuleCase> ruleCases() {
    auto cat = [](const char* c) { return QString(" AND CATEGORY = '%1'").arg(c); };
    // Category and bed flag go into both the seeded values and the condition, so the two cannot
    // drift apart. The flag defaults to "N"; bed-restricted rules pass "Y".
    auto sym = [&](const char* name, Rule r, const char* c, const char* bed = "N") {
        return RuleCase{name,
                        r,
                        "KV_NBR_SYMBOL",
                        "TOP_DEPTH",
                        false,
                        false,
                        ", CATEGORY, BED_RESTRICTED",
                        QString(", '%1', '%2'").arg(c, bed),
                        cat(c) + QString(" AND BED_RESTRICTED = '%1'").arg(bed)};
    };
    auto plain = [](const char* name, Rule r, const char* table, const char* key, bool halfOpen,
                    bool clears = false) {
        return RuleCase{name, r, table, key, halfOpen, clears, {}, {}, {}};
    };
    // Adapts rules that also take a group or curve key to the five-argument Rule signature by
    // passing "%", which selects all keys.
    auto all = [](auto fn) {
        return [fn](CDynaDatabase* db, const QString& u, double t, double b, double n) {
            return fn(db, u, QStringLiteral("%"), t, b, n);
        };
    };
    return {
        plain("AbandonmentPlugs", ShiftAbandonmentPlugs, "KV_WELL_ABANDONMENT_PLUG", "TOP_DEPTH",
              true),
        plain("BitRecords", ShiftBitRecords, "KV_BIT_RECORD", "DEPTH_IN", true),
        plain("CasingStrings", ShiftCasingStrings, "KV_WELL_CASING_STRING", "LANDED_DEPTH", false),
        plain("CoreBoxes", ShiftCoreBoxes, "KV_CORE_BOX_DATA", "CORE_TOP_DEPTH", true),
        plain("CorePlugs", ShiftCorePlugs, "KV_CORE_PLUG_DATA", "TOP_DEPTH", true),
        plain("Cores", ShiftCores, "KV_WELL_CORE", "TOP_DEPTH", true),
        plain("RidoVoreru", ShiftRidoVoreru, "KV_RIDO_STARK", "TOP_DEPTH", false),
        plain("EnergyChanges", ShiftEnergyChanges, "KV_VISUAL_RANGE", "TOP_DEPTH", false),
        plain("Formations", ShiftFormations, "KV_FORMATION", "SAMPLE_TOP_MD", false),
        plain("FormationTests", ShiftFormationTests, "KV_WELL_FORMATION_TEST", "TOP_DEPTH", true),
        plain("Graphics", ShiftGraphics, "KV_GRAPHICS", "TOP_DEPTH", false),
        plain("Links", ShiftLinks, "KV_LINKS", "LINKDEPTH", false),
        plain("MasterSurveyGroups", ShiftMasterSurveyGroups, "KV_MASTER_DIR_SURVEY_GROUP",
              "TOP_DEPTH", false),
        {"OilStaining", ShiftOilStaining, "KV_OIL_STAINS", "TOP_DEPTH", false, false, ", GROUP_ID",
         ", 1", " AND GROUP_ID = 1"},
        {"BedOilStains", ShiftBedOilStains, "KV_OIL_STAINS", "TOP_DEPTH", true, false, ", GROUP_ID",
         ", 2", " AND GROUP_ID = 2"},
        plain("Percents", ShiftPercents, "KV_PERCENT_LAYER", "TOP_DEPTH", true),
        plain("RangeData", ShiftRangeData, "KV_RANGE_DATA", "TOP_DEPTH", false),
        plain("SidewallCores", ShiftSidewallCores, "KV_SIDEWALL_CORE", "MEASURED_DEPTH", false),
        plain("CorePermeability", ShiftCorePermeability, "KV_CORE_PERMEABILITY", "TOP_DEPTH",
              false),
        plain("Interbeds", ShiftInterbeds, "KV_LITH_INTERBEDS", "TOP_DEPTH", false),
        sym("Bioturbations", ShiftBioturbations, "bio", "Y"),
        sym("RockAccessories", ShiftRockAccessories, "rkc"),
        sym("SedStructures", ShiftSedStructures, "xbed"),
        sym("GeoPermeability", ShiftGeoPermeability, "geo perm"),
        sym("TraceFossils", ShiftTraceFossils, "trace fossils"),
        sym(
            "Diagenesis",
            [](CDynaDatabase* db, const QString& u, double t, double b, double n) {
                // The lower-case table name has to be accepted just as kSym is, although KV_WELL
                // is refused in EqualTopsAndEdgeCases.
                return ShiftSymbolCategory(db, "kv_nbr_symbol", "diagenesis", false, u, t, b, n);
            },
            "diagenesis"),
        sym(
            "BedFractures",
            [](CDynaDatabase* db, const QString& u, double t, double b, double n) {
                // The true argument goes with rows seeded as BED_RESTRICTED 'Y'; the diagenesis
                // case passes false and seeds 'N'.
                return ShiftSymbolCategory(db, kSym, "fractures", true, u, t, b, n);
            },
            "fractures", "Y"),
        {"GenericFills",
         [](CDynaDatabase* db, const QString& u, double t, double b, double n) {
             // The flag goes with the form of FILL_ID: false here with 'Sand   []', true in the
             // next case with plain 'Sand'.
             return ShiftGenericFills(db, false, u, t, b, n);
         },
         "KV_GENERIC_CATEGORY", "TOP_DEPTH", false, false, ", GROUP_ID, FILL_ID",
         ", 'G1', 'Sand   []'", " AND FILL_ID = 'Sand   []'"},
        {"BedGenericFills",
         [](CDynaDatabase* db, const QString& u, double t, double b, double n) {
             return ShiftGenericFills(db, true, u, t, b, n);
         },
         "KV_GENERIC_CATEGORY", "TOP_DEPTH", false, false, ", GROUP_ID, FILL_ID", ", 'G1', 'Sand'",
         " AND FILL_ID = 'Sand'"},
        {"SlideRotate", ShiftSlideRotate, "KV_GENERIC_CATEGORY", "TOP_DEPTH", true, true,
         ", GROUP_ID, FILL_ID", ", 'SYSTEM_RESERVED', 'S   []'", " AND FILL_ID = 'S   []'"},
        plain("CorePhotos", ShiftCorePhotos, "KV_CORE_ANALYSIS", "TOP_DEPTH", false),
        {"CoreTests",
         ShiftCoreTests,
         "KV_CORE_TEST",
         "TOP_DEPTH",
         false,
         false,
         ", BASE_DEPTH, SINGLE_POINT",
         ", 1, 'n'",
         {}},
        plain("DipMeters", ShiftDipMeters, "KV_DIP_METER", "DEPTH", false),
        plain("MdtRuns", ShiftMdtRuns, "KV_MDT", "MEASURED_DEPTH", false),
        {"Annotations",
         all(ShiftAnnotations),
         "KV_RTF_ANNOTATION",
         "TEXT_Y",
         false,
         false,
         ", GROUP_ID",
         ", 'A'",
         {}},
        {"DirectionalSurveys",
         all(ShiftDirectionalSurveys),
         "KV_DIRECTIONAL_SURVEY_POINT",
         "MEASURED_DEPTH",
         false,
         true,
         ", DIR_SURVEY_ID",
         ", 'S1'",
         {}},
        {"DetailedLithologies",
         all(ShiftDetailedLithologies),
         "KV_DET_LITHOLOGY",
         "MD_1",
         true,
         true,
         ", GROUP_ID",
         ", 'D'",
         {}},
        {"DetLithologyScales",
         all(ShiftDetLithologyScales),
         "KV_DET_LITHOLOGY_SCALE",
         "TOP_DEPTH",
         false,
         true,
         ", GROUP_ID, BASE_DEPTH",
         ", 'D', 1",
         {}},
        {"DetAccessories",
         all(ShiftDetAccessories),
         "KV_DET_ACCESSARY",
         "MD",
         true,
         true,
         ", GROUP_ID",
         ", 'D'",
         {}},
        {"CurveScales",
         all(ShiftCurveScales),
         "KV_DIGITAL_CURVE_SCALE",
         "TOP_DEPTH",
         false,
         true,
         ", CURVE_ID, BOTTOM_DEPTH",
         ", 'GR', 1",
         {}},
    };
}

// Chosen around the interval 100 to 200: 50 lies above it, 100 is T, 150 is inside, 200 is B and
// 250 is below. 1150 lies in the landing range 1100 to 1200, so clearing rules delete it and the
// others keep it beside the row moved from 150.
const std::vector<double> kSeed{50, 100, 150, 200, 250, 1150};

class DataShiftRulesTest : public ::testing::Test {
protected:
    void SetUp() override { kvtest::CreateProgramTables(tdb, false); }
    CDynaDatabase& db() { return tdb.db(); }
    void exec(const QString& sql) { db().ExecuteSQL(sql); }
    // NULL is returned as -1, so it stays distinct from a stored depth of 0.
    std::vector<double> numbers(const QString& sql) {
        std::vector<double> out;
        for (const QStringList& row : db().selectTexts(sql))
            out.push_back(row.front().isNull() ? -1 : row.front().toDouble());
        return out;
    }
    // Each row becomes one string with its cells joined by '|', as in "G_1|1150".
    QStringList texts(const QString& sql) {
        QStringList out;
        for (const QStringList& row : db().selectTexts(sql))
            out << kvtest::cells(row);
        return out;
    }
    static QString wellOf(const RuleCase& c) { return QStringLiteral("W-") + c.name; }
    // ownCols and ownValues are spliced in straight after the key, so when not empty they must
    // begin with a comma and list the same number of items.
    void seed(const RuleCase& c, const QString& uwi, const std::vector<double>& depths) {
        for (double d : depths)
            exec(QStringLiteral("INSERT INTO %1 (UWI, %2%3) VALUES (%4, %5%6)")
                     .arg(c.table, c.key, c.ownCols, kv::sqlQuote(uwi), kv::sqlNumber(d),
                          c.ownValues));
    }
    // Ordered by depth to match the sorted result of expected(). The `own` condition leaves out
    // rows that other cases put into the same table.
    std::vector<double> keys(const RuleCase& c, const QString& uwi) {
        return numbers(QStringLiteral("SELECT %1 FROM %2 WHERE UWI = %3%4 ORDER BY %1")
                           .arg(c.key, c.table, kv::sqlQuote(uwi), c.own));
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

std::vector<double> sorted(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// What the seeded depths become, by the rule's selection and clearing.
std::vector<double> expected(const RuleCase& c, double T, double B, double N) {
    // The range functions used here are checked against literal numbers in ClearRangeAndNewBase,
    // so this model and that test have to be read together.
    const double NB = ComputeNewBase(T, B, N);
    double X1, X2;
    ComputeClearRange(c.halfOpen ? "interval" : "depth", T, B, N, NB, X1, X2);
    std::vector<double> out;
    for (double d : kSeed) {
        // The only difference between the two selections is the row exactly at B.
        const bool moves = c.halfOpen ? (d >= T && d < B) : (d >= T && d <= B);
        // Rows that move are exempt from clearing even if they start inside the clear range. The
        // tolerance keeps rounding in X1 and X2 from deciding a row that lies on a limit.
        if (!moves && c.clears && d >= X1 - 1e-9 && d <= X2 + 1e-9)
            continue;
        out.push_back(moves ? d + (N - T) : d);
    }
    return sorted(out);
}

TEST_F(DataShiftRulesTest, EveryRuleMovesItsRowsInBothModes) {
    const auto cases = ruleCases();
    // expectB is the base the rule should work with, which differs from B in top depth mode. There
    // T = 150 and B = 149 stand for 150 to 99999.99, so with N = 5150 the seeds 150, 200, 250 and
    // 1150 move by 5000 while 50 and 100 stay.
    struct Mode {
        const char* what;
        double T, B, N, expectB;
    };
    // Interval mode, and "Top Depth" mode (B below T: to the end of the data).
    for (const Mode& m :
         {Mode{"interval", 100, 200, 1100, 200}, Mode{"top depth", 150, 149, 5150, 99999.99}}) {
        // Deleting needs a loop of its own: cases share tables, so deleting while seeding would
        // remove the rows of an earlier case.
        for (const RuleCase& c : cases) {
            exec(QStringLiteral("DELETE FROM %1").arg(c.table));
        }
        // All cases are seeded before the first rule runs, so each rule meets rows of other wells
        // and categories in its table.
        for (const RuleCase& c : cases) {
            seed(c, wellOf(c), kSeed);
            seed(c, "CTRL", {150});
        }
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(QString("%1 (%2)").arg(c.name, m.what).toStdString());
            EXPECT_TRUE(c.rule(&db(), wellOf(c), m.T, m.B, m.N));
            EXPECT_EQ(keys(c, wellOf(c)), expected(c, m.T, m.expectB, m.N));
        }
        // Checked after all rules have run. The control row at 150 lies inside both ranges, so a
        // rule that ignored the well would have moved it.
        for (const RuleCase& c : cases) {
            SCOPED_TRACE(QString("%1 (%2), other well").arg(c.name, m.what).toStdString());
            EXPECT_EQ(keys(c, "CTRL"), std::vector<double>{150});
        }
    }
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(DataShiftRanges, ClearRangeAndNewBase) {
    struct Case {
        const char* mode;
        double T, B, N, X1, X2;
    };
    // Going from 100-200 to 150 gives a new base of 250. Interval mode clears from 200; depth mode
    // clears from 200.01, because the row at 200 moves itself. Going up from 1000 to 950 clears to
    // 999.99, just short of T. A target of 500 does not overlap, so all of 500 to 600 is cleared.
    // In the last case 99990 + 500 would pass the depth limit, so the range ends at 99999.99.
    for (const Case& c :
         {Case{"interval", 100, 200, 150, 200, 250}, Case{"depth", 100, 200, 150, 200.01, 250},
          Case{"interval", 1000, 1100, 950, 950, 999.99}, Case{"interval", 100, 200, 500, 500, 600},
          Case{"depth", 99000, 99990, 99500, 99990.01, 99999.99}}) {
        double X1, X2;
        ComputeClearRange(c.mode, c.T, c.B, c.N, ComputeNewBase(c.T, c.B, c.N), X1, X2);
        EXPECT_NEAR(X1, c.X1, 1e-9) << c.mode << " " << c.T << " " << c.N;
        EXPECT_NEAR(X2, c.X2, 1e-9) << c.mode << " " << c.T << " " << c.N;
    }
    // An open-ended base stays at the limit; adding the offset would give 100999.99.
    EXPECT_DOUBLE_EQ(ComputeNewBase(1000, 99999.99, 2000), 99999.99);
    double X1, X2;
    ComputeClearRange("interval", 100, 200, 100, 200, X1, X2); // N = T: nothing to clear
    // An empty clear range is expressed as X1 greater than X2, so a test of the form X1 <= depth
    // <= X2 matches nothing.
    EXPECT_GT(X1, X2);
}

TEST_F(DataShiftRulesTest, EqualTopsAndEdgeCases) {
    // N = T: nothing moves, nothing is cleared.
    const auto cases = ruleCases();
    // The search result is dereferenced directly, so the table must keep a case named SlideRotate.
    const RuleCase& slides = *std::find_if(cases.begin(), cases.end(), [](const RuleCase& c) {
        return QString(c.name) == "SlideRotate";
    });
    seed(slides, "W", {100, 150, 250});
    EXPECT_TRUE(ShiftSlideRotate(&db(), "W", 100, 200, 100));
    EXPECT_EQ(keys(slides, "W"), (std::vector<double>{100, 150, 250}));

    // An empty category is refused and changes nothing.
    exec("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, CATEGORY, BED_RESTRICTED) VALUES ('W', 150, "
         "'', 'N')");
    // The seeded row has an empty category and lies in the range, so a rule that accepted "" would
    // move it to 1050 + 100 = 1150.
    EXPECT_FALSE(ShiftSymbolCategory(&db(), kSym, "", false, "W", 100, 200, 1000));
    EXPECT_FALSE(ShiftSymbolCategory(&db(), "KV_WELL", "bio", false, "W", 100, 200, 1000));
    EXPECT_EQ(numbers("SELECT TOP_DEPTH FROM KV_NBR_SYMBOL"), std::vector<double>{150});

    // Scale rows for the whole range (both depths 0) are kept through every shift.
    exec("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH) VALUES ('W', "
         "'GR', 0, 0)");
    exec("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W', "
         "'D', 0, 0)");
    // B = -1 lies below T = 0 and selects everything from 0 down, so the row at 0 is inside the
    // range and would move to 50 if it were not exempt.
    EXPECT_TRUE(ShiftCurveScales(&db(), "W", "%", 0, -1, 50));
    EXPECT_TRUE(ShiftDetLithologyScales(&db(), "W", "", 0, -1, 50));
    // With T = 20 and N = 0 the landing range covers 0 to 19.99, so here the exemption has to hold
    // against clearing as well as moving.
    EXPECT_TRUE(ShiftCurveScales(&db(), "W", "%", 20, 10, 0)); // shallower, clear range from 0
    // The sum checks both depths at once: a moved row would give a value other than 0, a deleted
    // one an empty list.
    EXPECT_EQ(numbers("SELECT TOP_DEPTH + BOTTOM_DEPTH FROM KV_DIGITAL_CURVE_SCALE"),
              std::vector<double>{0});
    EXPECT_EQ(numbers("SELECT TOP_DEPTH + BASE_DEPTH FROM KV_DET_LITHOLOGY_SCALE"),
              std::vector<double>{0});
}

TEST_F(DataShiftRulesTest, RowsAtTheOldBaseMoveOrClearWithTheirRule) {
    // Deeper into an overlapping range: [100, 200] to 150.
    exec("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH) VALUES "
         "('W', 'GR', 120, 130), ('W', 'GR', 200, 210), ('W', 'GR', 230, 240)");
    // The offset is 50, so 120 becomes 170 and 200 becomes 250. The clear range is 200.01 to 250,
    // which takes the row at 230.
    EXPECT_TRUE(ShiftCurveScales(&db(), "W", "%", 100, 200, 150));
    // The row at B moves (inclusive selection); the one in the landing range goes.
    EXPECT_EQ(numbers("SELECT TOP_DEPTH FROM KV_DIGITAL_CURVE_SCALE ORDER BY TOP_DEPTH"),
              (std::vector<double>{170, 250}));

    exec("INSERT INTO KV_DET_ACCESSARY (UWI, GROUP_ID, MD) VALUES ('W', 'D', 120), ('W', 'D', "
         "200), ('W', 'D', 260)");
    // Same range and offset, but the clear range starts at 200 itself: 120 becomes 170, the row at
    // 200 is deleted and 260 lies beyond the new base of 250.
    EXPECT_TRUE(ShiftDetAccessories(&db(), "W", "D", 100, 200, 150));
    // The row at B does not move (half-open) and lies where moved rows land: cleared.
    EXPECT_EQ(numbers("SELECT MD FROM KV_DET_ACCESSARY ORDER BY MD"),
              (std::vector<double>{170, 260}));
}

TEST_F(DataShiftRulesTest, ParkingLeavesRowsAlreadyDeepAlone) {
    // Rows of the well that lie where the old rule parked (T + 9999) stay put,
    // and dip meters below the interval are untouched.
    exec("INSERT INTO KV_DIP_METER (UWI, DEPTH) VALUES ('W', 100), ('W', 150), ('W', 300), ('W', "
         "10150)");
    exec("INSERT INTO KV_MDT (UWI, MEASURED_DEPTH) VALUES ('W', 150), ('W', 10120)");
    // An offset of 10 makes the old and new ranges overlap: 100 and 150 become 110 and 160, while
    // 300 and 10150 are outside the selection and must not be caught by the step that brings
    // parked rows back.
    EXPECT_TRUE(ShiftDipMeters(&db(), "W", 100, 200, 110));
    EXPECT_TRUE(ShiftMdtRuns(&db(), "W", 100, 200, 110));
    EXPECT_EQ(numbers("SELECT DEPTH FROM KV_DIP_METER ORDER BY DEPTH"),
              (std::vector<double>{110, 160, 300, 10150}));
    EXPECT_EQ(numbers("SELECT MEASURED_DEPTH FROM KV_MDT ORDER BY MEASURED_DEPTH"),
              (std::vector<double>{160, 10120}));
}

TEST_F(DataShiftRulesTest, QuotesAndWildcardsInKeysMoveOnlyTheirOwnRows) {
    // Holds a quote and both LIKE wildcards. Read as a pattern it would also match O'NeilX1, the
    // second well seeded below.
    const QString odd = "O'Neil_%1";
    // Both values go into a single arg() call because the well id itself contains "%1"; chained
    // calls would replace that text with the group. AxB is there because the pattern A_B would
    // match it.
    for (const QString& g : {QString("A_B"), QString("AxB"), QString("A%"), QString("O'Brien")})
        exec(QString("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, TEXT_Y) VALUES (%1, %2, 150), "
                     "('O''NeilX1', %2, 150)")
                 .arg(kv::sqlQuote(odd), kv::sqlQuote(g)));
    EXPECT_TRUE(ShiftAnnotations(&db(), odd, "A_B", 100, 200, 1100));
    EXPECT_TRUE(ShiftAnnotations(&db(), odd, "O'Brien", 100, 200, 2100));
    EXPECT_EQ(texts("SELECT UWI, GROUP_ID, TEXT_Y FROM KV_RTF_ANNOTATION WHERE TEXT_Y > 1000 ORDER "
                    "BY TEXT_Y"),
              (QStringList{"O'Neil_%1|A_B|1150", "O'Neil_%1|O'Brien|2150"}));
    // A lone "%" still means all groups. A_B and O'Brien have already left the range, so just AxB
    // and A% move, from 150 to 350.
    EXPECT_TRUE(ShiftAnnotations(&db(), odd, "%", 100, 200, 300));
    EXPECT_EQ(numbers("SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE TEXT_Y = 350"),
              std::vector<double>{2});
    // One row per group was seeded for the other well, and all four must still be at 150.
    EXPECT_EQ(
        numbers("SELECT COUNT(*) FROM KV_RTF_ANNOTATION WHERE UWI = 'O''NeilX1' AND TEXT_Y = 150"),
        std::vector<double>{4});

    exec("INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1) VALUES ('W', 'G_1', 150), ('W', "
         "'GX1', 150)");
    // G_1 has to be compared literally; as a pattern it would take GX1 along.
    EXPECT_TRUE(ShiftDetailedLithologies(&db(), "W", "G_1", 100, 200, 1100));
    EXPECT_EQ(texts("SELECT GROUP_ID, MD_1 FROM KV_DET_LITHOLOGY ORDER BY GROUP_ID"),
              (QStringList{"G_1|1150", "GX1|150"}));
    EXPECT_TRUE(ui->boxes.empty());
}

// A trigger that makes a later step of a rule fail: it refuses `op`
// ("UPDATE", "DELETE" or "UPDATE OF <column>") on the table.
void refuse(kvtest::TestDatabase& tdb, const QString& table, const QString& op, const QString& name,
            const QString& when = "1 = 1") {
    // PostgreSQL triggers need a function to call, and CREATE OR REPLACE lets each call of this
    // helper define it again.
    if (tdb.isPostgres()) {
        tdb->ExecuteSQL(
            "CREATE OR REPLACE FUNCTION kv_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
            "'refused'; END; $$ LANGUAGE plpgsql");
        tdb->ExecuteSQL(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE "
                                "FUNCTION kv_refuse()")
                            .arg(name, op, table, when));
    } else {
        // In SQLite, ABORT undoes the failing statement but leaves the transaction open, so the
        // earlier steps of a rule disappear only if the rule itself rolls back.
        tdb->ExecuteSQL(QString("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT "
                                "RAISE(ABORT, 'refused'); END")
                            .arg(name, op, table, when));
    }
}

// Reads the samples of the first curve through the recordset; an empty array means there is no
// curve row.
QByteArray curveDigits(CDynaDatabase& db) {
    CDigitalCurveSet set(&db);
    set.Open(CDynaRecordset::snapshot);
    return set.IsEOF() ? QByteArray() : set.m_DIGITS;
}

TEST_F(DataShiftRulesTest, AFailingLaterStepLeavesTheTablesAsTheyWere) {
    exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, TEXT_Y, LINE_HEAD_Y, LINE_TAIL_Y) VALUES "
         "('W', 'A', 150, 150, "
         "150)");
    exec("INSERT INTO KV_CORE_ANALYSIS (UWI, TOP_DEPTH) VALUES ('W', 150)");
    exec("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, TOP_DEPTH) VALUES ('W', 150)");
    // One interval test and one single-point test, so the trigger below can let the first kind
    // through and refuse the second.
    exec("INSERT INTO KV_CORE_TEST (UWI, TOP_DEPTH, BASE_DEPTH, SINGLE_POINT) VALUES ('W', 150, "
         "151, 'n'), "
         "('W', 160, NULL, 'y')");
    exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, KICK_OFF_DEPTH) VALUES ('W', "
         "'S', 150, 150)");
    exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH) VALUES "
         "('W', 'S', 150)");
    exec("INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1) VALUES ('W', 'D', 150)");
    exec("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W', "
         "'D', 150, 160)");
    exec("INSERT INTO KV_DET_ACCESSARY (UWI, GROUP_ID, MD) VALUES ('W', 'D', 150)");
    exec("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH) VALUES ('W', "
         "'GR', 150, 160)");
    // For a shift of 100-200 to 150, the row at 220 lies in the clear range and the row at 150 is
    // due to move. The refused update must therefore bring back a deleted row too.
    exec("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH) VALUES ('W', "
         "'SYSTEM_RESERVED', "
         "'S   []', 150), ('W', 'SYSTEM_RESERVED', 'S   []', 220)");
    exec("INSERT INTO KV_DIP_METER (UWI, DEPTH) VALUES ('W', 150)");
    CXYBinary samples;
    // Thirty samples from depth 100 to 390 in steps of 10, so the curve has points inside and
    // below the shifted range.
    for (int i = 0; i < 30; ++i)
        samples.Append(100 + 10 * i, i);
    db().execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, DIGITS) VALUES ('W', 'GR', ?)",
                 {samples.GetBytes()});

    // Limited to one column, so an update that does not set LINE_TAIL_Y passes. The probe reads
    // the other two columns, which would show a half-finished move.
    refuse(tdb, "KV_RTF_ANNOTATION", "UPDATE OF LINE_TAIL_Y", "r1");
    refuse(tdb, "KV_CORE_ANALYSIS_SECTIONS", "UPDATE", "r2");
    refuse(tdb, "KV_CORE_TEST", "UPDATE", "r3", "OLD.SINGLE_POINT = 'y'"); // the point step
    // Parked depths of 5000 or more pass; the final write of 150 + 400 = 550 is refused, so a
    // missing rollback would leave the row parked.
    refuse(tdb, "KV_DIP_METER", "UPDATE", "r8", "NEW.DEPTH < 5000");       // back from parking
    refuse(tdb, "KV_DIRECTIONAL_SURVEY_POINT", "UPDATE", "r4");
    // Makes the DetailedLithologies case fail: its rule must also shift the accessories, and its
    // probe reads the lithology and scale rows.
    refuse(tdb, "KV_DET_ACCESSARY", "UPDATE", "r5");
    refuse(tdb, "KV_DIGITAL_CURVE_SCALE", "UPDATE", "r6");
    refuse(tdb, "KV_GENERIC_CATEGORY", "UPDATE", "r7");
    auto* d = &db();
    struct Case {
        const char* name;
        std::function<bool()> run;
        QString probe; // what must read as before
        QStringList before;
    };
    const std::vector<Case> cases{
        {"Annotations",
         [d] { return ShiftAnnotations(d, "W", "%", 100, 200, 500); },
         "SELECT TEXT_Y, LINE_HEAD_Y FROM KV_RTF_ANNOTATION",
         {"150|150"}},
        {"CorePhotos",
         [d] { return ShiftCorePhotos(d, "W", 100, 200, 500); },
         "SELECT TOP_DEPTH FROM KV_CORE_ANALYSIS",
         {"150"}},
        {"CoreTests",
         [d] { return ShiftCoreTests(d, "W", 100, 200, 500); },
         "SELECT TOP_DEPTH FROM KV_CORE_TEST ORDER BY TOP_DEPTH",
         {"150", "160"}},
        {"DirectionalSurveys",
         [d] { return ShiftDirectionalSurveys(d, "W", "%", 100, 200, 500); },
         "SELECT TIE_IN_DEPTH, KICK_OFF_DEPTH FROM KV_DIRECTIONAL_SURVEY",
         {"150|150"}},
        {"DetailedLithologies",
         [d] { return ShiftDetailedLithologies(d, "W", "%", 100, 200, 500); },
         "SELECT MD_1 FROM KV_DET_LITHOLOGY UNION ALL SELECT TOP_DEPTH FROM KV_DET_LITHOLOGY_SCALE",
         {"150", "150"}},
        {"DipMeters",
         [d] { return ShiftDipMeters(d, "W", 100, 200, 500); },
         "SELECT DEPTH FROM KV_DIP_METER",
         {"150"}},
        {"SlideRotate",
         [d] { return ShiftSlideRotate(d, "W", 100, 200, 150); },
         "SELECT TOP_DEPTH FROM KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH",
         {"150", "220"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes add up across the cases, so each case is measured from its own starting count.
        const size_t shown = ui->boxes.size();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(ui->boxes.size(), shown + 1); // the driver's message, once
        EXPECT_EQ(texts(c.probe), c.before);
        // A transaction left open would carry over into the next case and blur what that case
        // rolls back.
        EXPECT_FALSE(db().inTransaction());
    }
    // Refused by the trigger on the curve scales. It is checked apart from the table because its
    // data is binary and is compared byte for byte, not as text.
    EXPECT_FALSE(ShiftCurves(d, kDialectJet, "W", "%", 100, 200, 500));
    EXPECT_EQ(curveDigits(db()), samples.GetBytes());
}

TEST(SymbolPositions, MovedAndClippedToTheRange) {
    QString x = "1|2 3.5 7|1 2", y = "100,101 150 190,199 205";
    // The arguments are the range after the move and the offset. 100,101 becomes 110,111, while
    // 205 becomes 215, lies past 210 and is dropped together with its x entry, so both lists keep
    // matching entries. Single values are written with two decimals (3.5 becomes 3.50), whereas x
    // groups joined by '|' keep their text.
    ParseSymbolList(110, 210, 10, x, y);
    EXPECT_EQ(y, "110.00,111.00 160.00 200.00,209.00 ");
    EXPECT_EQ(x, "1|2 3.50 7|1 ");
    x = "1 2";
    y = "100 10";
    ParseSymbolList(110, 210, 10, x, y); // 20 lies above the top
    EXPECT_EQ(y, "110.00 ");
    EXPECT_EQ(x, "1.00 ");
}

} // namespace
