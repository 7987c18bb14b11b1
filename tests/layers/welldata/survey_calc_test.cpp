/*
 * Runs the directional survey calculation against a test database and reads the results back with
 * SQL. A test seeds survey groups, stations and master rows, takes a calculator from the fixture
 * and calls either Run or a single step, then checks columns, curve samples and message texts. The
 * steps build on each other: a group's stations get their TVD, the master group "SYSTEM" is put
 * together from groups, and the well path curve and the TVD attributes of other tables are derived
 * from the master. Seeding therefore comes before the calculator is run, and calculators in a test
 * share the fixture's progress sink and database.
 */
#include "layers/welldata/survey_calc.h"
#include "layers/welldata/survey_tvd_dlg.h"

#include "app/well_cache.h"
#include "common/iscwsa_wells.h"
#include "common/progress_sink.h"
#include "common/xy_binary.h"
#include "layers/welldata/survey_fixture.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"

#include <functional>

#include <cmath>
#include <vector>

namespace {

using survey_test::SurveyFixture;

using Station = kvtest::IscwsaStation;
using Well = kvtest::IscwsaWell;
using kvtest::IscwsaWells;

// Keeps the texts a run announces so that a test can look at them afterwards. Its answers let the
// run go on: progress returns true and cancelled returns false.
class NullProgress : public kv::ProgressSink {
public:
    std::vector<QString> texts;
    bool progress(double, const QString& text) override {
        // Calls without a text are left out, so front() is the first message really announced. The
        // well path test compares it with "Please Wait".
        if (!text.isEmpty())
            texts.push_back(text);
        return true;
    }
    bool cancelled() const override { return false; }
};

// The dialog with a quiet progress sink.
class CalcDlg : public CDirSurveyCalcDlg {
public:
    // The sink is held by reference and must outlive the dialog.
    explicit CalcDlg(kv::ProgressSink& p) : progress_(p) {}

protected:
    // The sink is put in just before Run, after the dialog has filled the calculator. The object
    // is the dialog's own, passed by reference, so the messages and the done list that Run leaves
    // in it reach the dialog.
    bool RunCalculator(CDirSurveyCalc& calc) override {
        calc.m_pProgress = &progress_;
        return calc.Run();
    }

private:
    kv::ProgressSink& progress_;
};

// The published values are rounded to 2 decimals and so are the columns.
constexpr double kTolerance = 0.01 + 1e-9;

class SurveyCalc : public SurveyFixture {
protected:
    // Calc hands out the address of this sink, so the texts of several calculators in one test
    // collect here in the order they ran.
    NullProgress progress;

    // Returns a calculator with no step switched on. It points at the fixture's database and sink,
    // so it must not outlive the test.
    CDirSurveyCalc Calc(const QString& uwi = QStringLiteral("W1")) {
        CDirSurveyCalc c;
        c.m_pDatabase = &tdb.db();
        c.m_strUwi = uwi;
        c.m_pProgress = &progress;
        return c;
    }
    // Reads a curve back from its stored bytes, independently of the code that wrote it. The Y
    // values are returned and the X values, the depths, are appended to xs when it is given; xs is
    // not cleared first, so pass an empty vector.
    std::vector<double> Curve(const QString& uwi, const QString& id, std::vector<double>* xs = nullptr) {
        CDigitalCurveSet set(&tdb.db());
        // The filter is SQL text, so both keys have to be quoted. One test reads curve C'1 of well
        // W'1 through here, and a bare apostrophe would end the literal early.
        set.m_filter = "UWI = " + kv::sqlQuote(uwi) + " AND ID = " + kv::sqlQuote(id);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns a vector.
        EXPECT_TRUE(set.Open());
        CXYBinary b;
        b.SetBytes(set.m_DIGITS);
        std::vector<double> ys;
        for (int i = 0; i < b.GetCount(); ++i) {
            ys.push_back(b.GetY(i));
            if (xs)
                xs->push_back(b.GetX(i));
        }
        return ys;
    }
};


// The twelve ISCWSA wells as group "1", tied in (or kicked off) at their first
// station, master built, well path written and the cache converting.
TEST_F(SurveyCalc, IscwsaWellsMatchThePublishedPathsThroughGroupMasterCurveAndCache) {
    // The same wells run twice, once from each kind of start. The second pass inserts the same
    // well ids again, so the rows of the first have to go before it seeds.
    for (const char* start : {"tie-in", "kick-off"}) {
        SCOPED_TRACE(start);
        Exec("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT");
        Exec("DELETE FROM KV_DIRECTIONAL_SURVEY");
        Exec("DELETE FROM KV_MASTER_DIR_SURVEY_GROUP");
        Exec("DELETE FROM KV_DIGITAL_CURVE");
        Exec("DELETE FROM KV_WELL WHERE UWI <> 'W1'");
        tdb->BeginTrans();
        int w = 0;
        for (const Well& well : IscwsaWells()) {
            const QString uwi = QStringLiteral("ISC-%1").arg(w++);
            // The elevation of 25 comes back in the SSL check at the end, where a sample is
            // expected to be 25 minus the TVD.
            Exec("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES (?, 25)", {uwi});
            // The first published station gives the group its start point and is also seeded as a
            // station below. The results therefore have one row for each published station, the
            // start included.
            const Station& s0 = well.stations.front();
            SeedGroup(uwi, "1", s0.md, s0.tvd, s0.inc, s0.azi, s0.n, s0.e);
            for (const Station& s : well.stations)
                SeedStation(uwi, "1", s.md, s.inc, s.azi);
            // The curve named in the master row is the one the dialog proposes, which the check on
            // IdCurveId relies on.
            SeedMaster(uwi, 0, "1", "PATH");
            // The curve rows must exist beforehand. BuildWellPath fills an existing curve and
            // fails with "Well path curve ... is missing." when there is none.
            Exec("INSERT INTO KV_DIGITAL_CURVE (UWI, ID) VALUES (?, 'PATH')", {uwi});
            Exec("INSERT INTO KV_DIGITAL_CURVE (UWI, ID) VALUES (?, 'SSLPATH')", {uwi});
        }
        tdb->CommitTrans();
        // Counting restarts so that this loop forms the same ids, ISC-0 and up, in the same order
        // as the seeding loop.
        w = 0;
        for (const Well& well : IscwsaWells()) {
            SCOPED_TRACE(well.name);
            const QString uwi = QStringLiteral("ISC-%1").arg(w++);
            // Calculate in the dialog, as the user does.
            CalcDlg dlg(progress);
            dlg.m_pDatabase = &tdb.db();
            dlg.m_strUwi = uwi;
            dlg.m_strSurveyId = "1";
            dlg.show();
            using D = CDirSurveyCalcDlg;
            EXPECT_EQ(dlg.itemText(D::IdCurveId), "PATH");
            // The survey and the master have separate start boxes. Both get the same choice, since
            // the rows of "1" and of "SYSTEM" are compared with the same published path.
            for (int id : {D::IdStartFrom, D::IdMasterStartFrom})
                dlg.setCurSel(id, dlg.findStringExact(id, -1, start));
            dlg.setCheck(D::IdCalcSurvey, 1);
            dlg.setCheck(D::IdBuildWellPath, 1);
            // A start depth of 0 keeps the first station in the well path. A deeper start would
            // drop samples and break the count check on the curve.
            dlg.setItemText(D::IdStartDepth, "0");
            // With the attributes off the summary has exactly the three lines compared below.
            dlg.setCheck(D::IdCalcTvdAttributes, 0);
            // A failed run shows its messages in a box of its own before the exit question.
            // Exactly one new box therefore means that the run succeeded.
            const size_t boxes = ui->boxes.size();
            dlg.clickButton(kv::IdOk);
            ASSERT_EQ(ui->boxes.size(), boxes + 1) << ui->boxes.back().text.toStdString();
            // What was done, then the question.
            EXPECT_EQ(ui->boxes.back().text, "TVD calculated for the survey group 1.\nThe master survey group is "
                                             "built.\nThe well path is written to the curve PATH.\n\nExit TVD "
                                             "Calculation window?");
            EXPECT_TRUE(dlg.isEnded());
            // Group "1" shows the calculation itself. "SYSTEM" shows that building the master from
            // that group gives the same positions again.
            for (const char* group : {"1", "SYSTEM"}) {
                const auto rows = tdb->selectTexts(
                    "SELECT MEASURED_DEPTH, TV_DEPTH, DEVIATION_N, DEVIATION_E FROM KV_DIRECTIONAL_SURVEY_POINT "
                    "WHERE UWI = ? AND DIR_SURVEY_ID = ? ORDER BY MEASURED_DEPTH",
                    {uwi, QString::fromLatin1(group)});
                // This has to stop the test on a mismatch, because the loop uses one index for
                // both the rows and the published stations.
                ASSERT_EQ(rows.size(), well.stations.size()) << group;
                // A position is computed from the station above it, so one bad step carries on
                // down the path. ASSERT stops at the first station that is off, which is where to
                // look.
                for (size_t i = 0; i < rows.size(); ++i) {
                    const Station& s = well.stations[i];
                    ASSERT_NEAR(rows[i][1].toDouble(), s.tvd, kTolerance) << group << " MD " << s.md;
                    ASSERT_NEAR(rows[i][2].toDouble(), s.n, kTolerance) << group << " MD " << s.md;
                    ASSERT_NEAR(rows[i][3].toDouble(), s.e, kTolerance) << group << " MD " << s.md;
                }
            }
            std::vector<double> xs;
            const std::vector<double> ys = Curve(uwi, "PATH", &xs);
            ASSERT_EQ(ys.size(), well.stations.size()); // the start and every station after it
            for (size_t i = 0; i < ys.size(); ++i) {
                // Depths are carried over unchanged and must match exactly, while TVDs are
                // calculated and get the rounding tolerance.
                EXPECT_DOUBLE_EQ(xs[i], well.stations[i].md);
                EXPECT_NEAR(ys[i], well.stations[i].tvd, kTolerance);
            }
        }
    }
    // SSL samples and the cache's conversion on the last well.
    const QString uwi = QStringLiteral("ISC-%1").arg(IscwsaWells().size() - 1);
    // The ids were counted from 0, so the last well carries the number size() - 1.
    const Well& well = IscwsaWells().back();
    Exec("UPDATE KV_PROJECT SET PRIMARY_UWI = ?", {uwi});
    auto doc = Open();
    // The cache is taken before the run and asked after it. That checks the conversion on a cache
    // that already existed while the master was rebuilt.
    CWellCache* cache = doc->GetWellCache(uwi);
    // The survey step stays off here: the master is built from the stations seeded for group "1",
    // and m_done must list just the two steps asked for.
    CDirSurveyCalc c = Calc(uwi);
    c.m_pDoc = doc.get();
    c.m_bBuildMaster = 1;
    c.m_strMasterStartFrom = "kick-off";
    c.m_bBuildWellPath = 1;
    c.m_strWellPathCurveId = "SSLPATH";
    c.m_strWellPathUnits = "SSL";
    ASSERT_TRUE(c.Run()) << c.m_strMessages.toStdString();
    EXPECT_EQ(c.m_done, QStringList({"The master survey group is built.",
                                     "The well path is written to the curve SSLPATH."}));
    const std::vector<double> ssl = Curve(uwi, "SSLPATH");
    ASSERT_EQ(ssl.size(), well.stations.size());
    // SSL is the elevation minus the TVD, so it falls as the well goes down. With the elevation of
    // 25, a TVD of 1000 is expected as -975.
    for (size_t i = 0; i < ssl.size(); ++i)
        EXPECT_NEAR(ssl[i], 25 - well.stations[i].tvd, kTolerance);
    // Each depth asked for is a station of the master, so the answer has to agree with that
    // station's published TVD.
    for (const Station& s : well.stations)
        EXPECT_NEAR(cache->MdToTvd(s.md, 0), s.tvd, kTolerance) << "MD " << s.md;
}

// One step small enough to follow by hand: from vertical at MD 100 to 3 degrees, due east, at MD
// 130. The bend is 3 degrees, or 0.05236 radians, over a length of 30.
TEST_F(SurveyCalc, WorkedStepFromAVerticalTieIn) {
    SeedGroup("W1", "A", 100, 100, 0, 90, 0, 0, 90, 30);
    SeedStation("W1", "A", 130, 3, 90);
    CDirSurveyCalc c = Calc();
    ASSERT_TRUE(c.CalcSurveyGroup(&tdb.db(), "W1", "A", "minimum curvature", "tie-in"));
    // The dog leg is scaled to the group's DLSC of 30: 3 degrees over 30 gives 3 * 30 / 30 = 3.0.
    EXPECT_NEAR(PointValue("W1", "A", 130, "DOG_LEG_SERVERITY"), 3.0, 0.005);
    // On the arc the depth gained is 30 * sin(3°) / 0.05236 = 29.986, so the TVD is 129.986. The
    // shift east is 30 * (1 - cos(3°)) / 0.05236 = 0.785.
    EXPECT_NEAR(PointValue("W1", "A", 130, "TV_DEPTH"), 129.99, 0.005);
    EXPECT_NEAR(PointValue("W1", "A", 130, "DEVIATION_E"), 0.79, 0.005);
    // The section plane is 90 degrees, the direction of the step, so the vertical section equals
    // the shift east and nothing goes north.
    EXPECT_NEAR(PointValue("W1", "A", 130, "VERTICAL_SECTION"), 0.79, 0.005);
    EXPECT_NEAR(PointValue("W1", "A", 130, "DEVIATION_N"), 0.0, 0.005);
}

// The cases of one group computation, each on a fresh group.
TEST_F(SurveyCalc, GroupCasesTable) {
    // A case seeds group "G", runs CalcSurveyGroup with the given method and start, and compares
    // the return value and messages. The lambdas capture nothing and get the running test as an
    // argument.
    struct Case {
        const char* name;
        std::function<void(SurveyCalc&)> seed;
        const char* method;
        const char* start;
        // Success and messages are independent: a station with missing data is reported in
        // messages while ok is still true.
        bool ok;
        const char* messages;
        std::function<void(SurveyCalc&)> check;
    };
    const std::vector<Case> cases = {
        {"empty group", [](SurveyCalc& t) { t.SeedGroup("W1", "G", 100, 100); }, "minimum curvature", "tie-in", true,
         "", [](SurveyCalc& t) { EXPECT_EQ(t.Count("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT"), 0); }},
        {"one station from the start",
         [](SurveyCalc& t) {
             // The start lies at MD 100 with TVD 95, and the hole is vertical. The station at MD
             // 200 gets 95 + 100 = 195 and keeps the start's offsets of 1 and 2.
             t.SeedGroup("W1", "G", 100, 95, 0, 0, 1, 2);
             t.SeedStation("W1", "G", 200, 0, 0);
         },
         "minimum curvature", "tie-in", true, "",
         [](SurveyCalc& t) {
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 200, "TV_DEPTH"), 195);
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 200, "DEVIATION_N"), 1);
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 200, "DEVIATION_E"), 2);
         }},
        {"stations above the start keep their values",
         [](SurveyCalc& t) {
             // With the start at 100, the station at 50 lies above it, and the 7 written there
             // marks a value that must survive. The station exactly at the start depth is
             // calculated: it takes the start's TVD and a dog leg of 0.
             t.SeedGroup("W1", "G", 100, 100);
             t.SeedStation("W1", "G", 50, 5, 5);
             t.Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET TV_DEPTH = 7 WHERE MEASURED_DEPTH = 50");
             t.SeedStation("W1", "G", 100, 0, 0);
         },
         "minimum curvature", "tie-in", true, "",
         [](SurveyCalc& t) {
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 50, "TV_DEPTH"), 7);
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 100, "TV_DEPTH"), 100);
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 100, "DOG_LEG_SERVERITY"), 0);
         }},
        {"equal MDs",
         [](SurveyCalc& t) {
             // The second station at MD 100 adds a step of length zero. It has to repeat the
             // position of the first with a dog leg of 0, although severity is an angle divided by
             // a length.
             t.SeedGroup("W1", "G", 0, 0);
             t.SeedStation("W1", "G", 100, 10, 45);
             t.SeedStation("W1", "G", 100, 10, 45);
         },
         "minimum curvature", "tie-in", true, "",
         [](SurveyCalc& t) {
             // Ordered by the dog leg, the third column, so the station with the zero-length step
             // comes first, whichever of the two rows it is.
             const auto rows = t.tdb->selectTexts(
                 "SELECT TV_DEPTH, DEVIATION_N, DOG_LEG_SERVERITY FROM KV_DIRECTIONAL_SURVEY_POINT ORDER BY 3");
             ASSERT_EQ(rows.size(), 2u);
             EXPECT_EQ(rows[0][0].toDouble(), rows[1][0].toDouble());
             EXPECT_EQ(rows[0][1].toDouble(), rows[1][1].toDouble());
             EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 0.0);
         }},
        {"misrun neither computed nor used",
         [](SurveyCalc& t) {
             // The misrun at 150 leans 60 degrees. If it were used the path would bend and the
             // station at 200 would come out shallower than 200.
             t.SeedGroup("W1", "G", 0, 0);
             t.SeedStation("W1", "G", 100, 0, 0);
             t.SeedStation("W1", "G", 150, 60, 90, "Y");
             t.SeedStation("W1", "G", 200, 0, 0);
         },
         "minimum curvature", "tie-in", true, "",
         [](SurveyCalc& t) {
             EXPECT_EQ(t.PointText("W1", "G", 150, "TV_DEPTH"), QString());
             EXPECT_DOUBLE_EQ(t.PointValue("W1", "G", 200, "TV_DEPTH"), 200);
         }},
        {"drift angle writes TV_DEPTH only",
         [](SurveyCalc& t) {
             // This method gets by without a start azimuth, so both are emptied and the call must
             // still succeed. The expected TVD is 95.49 * 0.8660 = 82.70.
             t.SeedGroup("W1", "G", 0, 0);
             t.Exec("UPDATE KV_DIRECTIONAL_SURVEY SET TIEIN_AZ = NULL, KICKOFF_AZ = NULL");
             t.SeedStation("W1", "G", 100, 60, 10);
         },
         "drift angle", "tie-in", true, "",
         [](SurveyCalc& t) {
             // 0 to 60 degrees over 100: arc of radius 100/(pi/3).
             EXPECT_NEAR(t.PointValue("W1", "G", 100, "TV_DEPTH"), 100 / (M_PI / 3) * std::sin(M_PI / 3), 0.005);
             // North, east and dog leg need a direction, so these columns have to stay empty.
             EXPECT_EQ(t.PointText("W1", "G", 100, "DEVIATION_N"), QString());
             EXPECT_EQ(t.PointText("W1", "G", 100, "DOG_LEG_SERVERITY"), QString());
         }},
        {"missing plane and DLSC",
         [](SurveyCalc& t) {
             // Both gaps are reported in the same call, and a DLSC of 0 counts as missing just
             // like NULL. After such a failure the station must still have no TVD.
             t.SeedGroup("W1", "G", 0, 0);
             t.Exec("UPDATE KV_DIRECTIONAL_SURVEY SET VERT_SECTION_PLANE = NULL, DLSC = 0");
             t.SeedStation("W1", "G", 100, 0, 0);
         },
         "minimum curvature", "tie-in", false, "Vertical Section Plane is missing.\nDLSC is missing or = 0.\n"
         "No TVD was calculated. Enter these values in Reports > Directional Survey..., survey group G: \"Target Azimuth\" (the vertical section plane), \"Dog Leg Severity Characteristic\" (DLSC) and every field of the Tie-in station; then calculate again.\n",
         [](SurveyCalc& t) { EXPECT_EQ(t.PointText("W1", "G", 100, "TV_DEPTH"), QString()); }},
        {"missing kick-off data",
         [](SurveyCalc& t) {
             // The azimuth has a line of its own beside the general one. The closing advice names
             // the station that belongs to the chosen start, here the Kick-off one.
             t.SeedGroup("W1", "G", 0, 0);
             t.Exec("UPDATE KV_DIRECTIONAL_SURVEY SET KICKOFF_AZ = NULL, KICKOFF_DOGLEG = NULL");
         },
         "minimum curvature", "kick-off", false, "Kick-off Azimuth is missing.\nSome Kick-off data is missing.\n"
         "No TVD was calculated. Enter these values in Reports > Directional Survey..., survey group G: \"Target Azimuth\" (the vertical section plane), \"Dog Leg Severity Characteristic\" (DLSC) and every field of the Kick-off station; then calculate again.\n",
         nullptr},
        {"missing tie-in data",
         [](SurveyCalc& t) {
             t.SeedGroup("W1", "G", 0, 0);
             t.Exec("UPDATE KV_DIRECTIONAL_SURVEY SET TIE_IN_TVD = NULL");
         },
         "minimum curvature", "tie-in", false, "Some Tie-in data is missing.\n"
         "No TVD was calculated. Enter these values in Reports > Directional Survey..., survey group G: \"Target Azimuth\" (the vertical section plane), \"Dog Leg Severity Characteristic\" (DLSC) and every field of the Tie-in station; then calculate again.\n", nullptr},
        {"empty MD is skipped with its message",
         [](SurveyCalc& t) {
             // Two incomplete stations: one without MD, so its message has nothing between "at"
             // and the full stop, and one at 100 without azimuth. They are passed over and the
             // call still returns true.
             t.SeedGroup("W1", "G", 0, 0);
             t.Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, DEVIATION_ANGLE) "
                    "VALUES ('W1', 'G', 3)");
             t.SeedStation("W1", "G", 100, 0, 0);
             t.Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET DEVIATION_AZIMUTH = NULL WHERE MEASURED_DEPTH = 100");
         },
         "minimum curvature", "tie-in", true, "Survey point data missing at .\nSurvey point data missing at 100.\n",
         nullptr},
        {"missing group", [](SurveyCalc&) {}, "minimum curvature", "tie-in", false,
         "Survey group G does not exist.\n", nullptr},
        {"unknown method", [](SurveyCalc& t) { t.SeedGroup("W1", "G"); }, "average angle", "tie-in", false,
         "Unknown calculation method \"average angle\".\n", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Exec("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT");
        Exec("DELETE FROM KV_DIRECTIONAL_SURVEY");
        k.seed(*this);
        // A new calculator for each case, so that m_strMessages holds the messages of this case
        // alone.
        CDirSurveyCalc c = Calc();
        EXPECT_EQ(c.CalcSurveyGroup(&tdb.db(), "W1", "G", k.method, k.start), k.ok);
        // A station without MD sorts first or last by engine: compare the lines as a set.
        auto lines = [](const QString& t) {
            // Sorting the lines drops their order but keeps repeats, so a message given twice by
            // mistake still fails the comparison.
            QStringList l = t.split(u'\n');
            l.sort();
            return l;
        };
        EXPECT_EQ(lines(c.m_strMessages), lines(QString::fromLatin1(k.messages)));
        // A nullptr in the table gives an empty std::function, and calling that throws.
        if (k.check)
            k.check(*this);
    }
}

// The master changes from group A to group B at a depth between two stations. Both groups hold the
// same four depths, so an overlap of the pieces would give more than four rows and a gap fewer.
TEST_F(SurveyCalc, MasterPiecesFollowTruncatedTopsAndSkipPrognosis) {
    SeedGroup("W1", "A");
    SeedGroup("W1", "B");
    for (double md : {100.0, 149.99, 150.0, 200.0}) {
        SeedStation("W1", "A", md, 0, 0);
        SeedStation("W1", "B", md, 0, 0);
    }
    SeedMaster("W1", 0, "A");
    SeedMaster("W1", 150.7, "B");
    // The date and the DLSC are set on A alone, which makes them show from which group the master
    // header was copied.
    Exec("UPDATE KV_DIRECTIONAL_SURVEY SET SURVEY_DATE = '2021-03-04 00:00:00', DLSC = 30 WHERE ID = 'A'");
    CDirSurveyCalc c = Calc();
    ASSERT_TRUE(c.BuildMasterGroup(&tdb.db(), "W1", "minimum curvature", "tie-in")) << c.m_strMessages.toStdString();
    // The master header copies the first piece's group, its date too.
    EXPECT_EQ(Scalar("SELECT SURVEY_DATE FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'").left(10), "2021-03-04");
    EXPECT_EQ(Scalar("SELECT DLSC FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'").toDouble(), 30);
    const auto rows = tdb->selectTexts(
        "SELECT MEASURED_DEPTH FROM KV_DIRECTIONAL_SURVEY_POINT WHERE DIR_SURVEY_ID = 'SYSTEM' ORDER BY 1");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_DOUBLE_EQ(rows[1][0].toDouble(), 149.99);
    EXPECT_DOUBLE_EQ(rows[2][0].toDouble(), 150);
    EXPECT_EQ(Scalar("SELECT REMARK FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'"),
              "Master survey generated by system.");
    EXPECT_EQ(Scalar("SELECT USER_CALC_FROM FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'"), "tie-in");

    // Without master rows and only a prognosis group: nothing to build from.
    Exec("DELETE FROM KV_MASTER_DIR_SURVEY_GROUP");
    // The lower-case 'y' must count as a prognosis too. The header "SYSTEM" from the first build
    // is excluded here and then deleted, which leaves just A and B, both prognoses.
    Exec("UPDATE KV_DIRECTIONAL_SURVEY SET PROGNOSIS = 'y' WHERE ID <> 'SYSTEM'");
    Exec("DELETE FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'");
    CDirSurveyCalc p = Calc();
    EXPECT_FALSE(p.BuildMasterGroup(&tdb.db(), "W1", "minimum curvature", "tie-in"));
    EXPECT_EQ(p.m_strMessages, "No Survey Groups Exist in Databse to build Master Group from.\n");
    // A non-prognosis group gets a master row of its own.
    Exec("UPDATE KV_DIRECTIONAL_SURVEY SET PROGNOSIS = 'N' WHERE ID = 'B'");
    // With no master rows, the build adds one for B, now the one group that is not a prognosis,
    // and stores the calculator's curve id in it.
    CDirSurveyCalc q = Calc();
    q.m_strWellPathCurveId = "WP";
    ASSERT_TRUE(q.BuildMasterGroup(&tdb.db(), "W1", "minimum curvature", "tie-in"));
    EXPECT_EQ(Scalar("SELECT DIR_SURVEY_ID FROM KV_MASTER_DIR_SURVEY_GROUP"), "B");
    EXPECT_EQ(Scalar("SELECT WELL_PATH_CURVE_ID FROM KV_MASTER_DIR_SURVEY_GROUP"), "WP");
}

// A failure anywhere in the rebuild leaves the old "SYSTEM" rows.
TEST_F(SurveyCalc, FailedMasterRebuildKeepsTheOldMaster) {
    // The old master is a header with a single station at 42, a depth that none of the groups has.
    // The deletes come first so that exactly one of each is left.
    auto seedOld = [&] {
        Exec("DELETE FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'");
        Exec("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT WHERE DIR_SURVEY_ID = 'SYSTEM'");
        SeedGroup("W1", "SYSTEM");
        SeedStation("W1", "SYSTEM", 42, 0, 0);
    };
    for (const char* id : {"A", "B", "C"}) {
        SeedGroup("W1", id);
        SeedStation("W1", id, 300, 0, 0);
        SeedStation("W1", id, 1000, 0, 0);
    }
    // The tops split the depths into 0 to 100, 100 to 500 and 500 down. A finished rebuild would
    // have two stations, 300 from B and 1000 from C, so a count of 1 shows that the old rows are
    // still there.
    SeedMaster("W1", 0, "A");
    SeedMaster("W1", 100, "B");
    SeedMaster("W1", 500, "C");
    auto oldStays = [&] {
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE DIR_SURVEY_ID = 'SYSTEM'"), 1);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY WHERE ID = 'SYSTEM'"), 1);
    };

    // A trigger failing the third piece.
    seedOld();
    // Both forms of the trigger refuse a "SYSTEM" station at 1000 or deeper. That leaves the one
    // at 300 to go in first, so the failure comes with the rebuild half done.
    if (tdb.isPostgres()) {
        Exec("CREATE FUNCTION kv_fail_piece() RETURNS trigger AS $$ BEGIN "
             "IF NEW.MEASURED_DEPTH >= 1000 AND NEW.DIR_SURVEY_ID = 'SYSTEM' THEN RAISE EXCEPTION 'piece refused'; "
             "END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Exec("CREATE TRIGGER kv_fail BEFORE INSERT ON KV_DIRECTIONAL_SURVEY_POINT FOR EACH ROW "
             "EXECUTE FUNCTION kv_fail_piece()");
    } else {
        // In SQLite, RAISE(ABORT) undoes the failing statement but leaves the transaction open.
        // Removing the rows written before it is therefore left to the calculator.
        Exec("CREATE TRIGGER kv_fail BEFORE INSERT ON KV_DIRECTIONAL_SURVEY_POINT "
             "WHEN NEW.MEASURED_DEPTH >= 1000 AND NEW.DIR_SURVEY_ID = 'SYSTEM' "
             "BEGIN SELECT RAISE(ABORT, 'piece refused'); END");
    }
    CDirSurveyCalc t = Calc();
    EXPECT_FALSE(t.BuildMasterGroup(&tdb.db(), "W1", "minimum curvature", "tie-in"));
    // The database's own text must reach the user twice over, in the calculator's messages and in
    // a message box.
    EXPECT_TRUE(t.m_strMessages.contains("piece refused")) << t.m_strMessages.toStdString();
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.back().text.contains("piece refused"));
    oldStays();
    // The trigger has to go before the next parts, or their rebuilds would fail at 1000 for this
    // reason instead of their own. PostgreSQL wants the table named as well.
    Exec(tdb.isPostgres() ? "DROP TRIGGER kv_fail ON KV_DIRECTIONAL_SURVEY_POINT" : "DROP TRIGGER kv_fail");

    // A missing piece group.
    Exec("UPDATE KV_MASTER_DIR_SURVEY_GROUP SET DIR_SURVEY_ID = 'GONE' WHERE DIR_SURVEY_ID = 'B'");
    CDirSurveyCalc m = Calc();
    EXPECT_FALSE(m.BuildMasterGroup(&tdb.db(), "W1", "minimum curvature", "tie-in"));
    EXPECT_EQ(m.m_strMessages, "Survey group GONE of the master survey group is missing.\n");
    oldStays();
    // Through Run the failure is reported, not success.
    CDirSurveyCalc r = Calc();
    r.m_bBuildMaster = 1;
    EXPECT_FALSE(r.Run());
    EXPECT_TRUE(r.m_strMessages.contains("GONE"));
    oldStays();

    // A negative top starts at 0 and copies its piece.
    Exec("DELETE FROM KV_MASTER_DIR_SURVEY_GROUP");
    // Group A has stations at 300 and 1000. The count of 2 shows that both were copied and that
    // the old station at 42 was replaced.
    SeedMaster("W1", -5.5, "A");
    CDirSurveyCalc n = Calc();
    ASSERT_TRUE(n.BuildMasterGroup(&tdb.db(), "W1", "minimum curvature", "tie-in")) << n.m_strMessages.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY_POINT WHERE DIR_SURVEY_ID = 'SYSTEM'"), 2);
}

TEST_F(SurveyCalc, WellPathStartDepthFailuresAndQuotes) {
    // Well, group and curve ids all contain an apostrophe, so a statement that put one into its
    // SQL unquoted would fail here.
    const QString uwi = "W'1";
    Exec("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES (?, 100)", {uwi});
    SeedGroup(uwi, "O'G", 0, 0);
    for (double md : {100.0, 200.0, 300.0})
        SeedStation(uwi, "O'G", md, 0, 0);
    SeedMaster(uwi, 0, "O'G");
    Exec("INSERT INTO KV_DIGITAL_CURVE (UWI, ID) VALUES (?, 'C''1')", {uwi});
    // The three steps run in one call and depend on each other: the TVDs of the group feed the
    // master, and the master feeds the well path.
    CDirSurveyCalc c = Calc(uwi);
    c.m_bCalcSurvey = 1;
    c.m_strSurveyId = "O'G";
    c.m_strStartFrom = "tie-in";
    c.m_bBuildMaster = 1;
    c.m_strMasterStartFrom = "tie-in";
    c.m_bBuildWellPath = 1;
    c.m_strWellPathCurveId = "C'1";
    // A start depth of 150 leaves out the station at 100, so the curve has samples at 200 and 300.
    c.m_dWellPathStartDepth = 150;
    ASSERT_TRUE(c.Run()) << c.m_strMessages.toStdString();
    EXPECT_DOUBLE_EQ(PointValue(uwi, "O'G", 300, "TV_DEPTH"), 300);
    EXPECT_EQ(Scalar("SELECT WELL_PATH_CURVE_ID FROM KV_MASTER_DIR_SURVEY_GROUP WHERE UWI = ?", {uwi}), "C'1");
    std::vector<double> xs;
    Curve(uwi, "C'1", &xs);
    EXPECT_EQ(xs, (std::vector<double>{200, 300}));
    // Checked before further calculators add their texts to the shared sink.
    EXPECT_EQ(progress.texts.front(), "Please Wait");

    // No curve row, no curve chosen.
    CDirSurveyCalc missing = Calc(uwi);
    // A curve that was named but does not exist is a failure with a message. An empty name counts
    // as nothing to do: the call returns true and a box tells the user that no path was written.
    EXPECT_FALSE(missing.BuildWellPath(&tdb.db(), uwi, "SYSTEM", "NOPE", 0, "TVD"));
    EXPECT_EQ(missing.m_strMessages, "Well path curve NOPE is missing.\n");
    CDirSurveyCalc none = Calc(uwi);
    const size_t boxes = ui->boxes.size();
    EXPECT_TRUE(none.BuildWellPath(&tdb.db(), uwi, "SYSTEM", "", 0, "TVD"));
    ASSERT_EQ(ui->boxes.size(), boxes + 1);
    EXPECT_TRUE(ui->boxes.back().text.contains("well path was not written"));
    // Asked for with no curve chosen, the summary does not claim it written.
    CDirSurveyCalc unnamed = Calc(uwi);
    unnamed.m_bBuildWellPath = 1;
    ASSERT_TRUE(unnamed.Run()) << unnamed.m_strMessages.toStdString();
    EXPECT_EQ(unnamed.m_done.filter("well path").join('|'), "") << "after: " << ui->boxes.back().text.toStdString();
    CDirSurveyCalc noWell = Calc("NOWELL");
    EXPECT_FALSE(noWell.BuildWellPath(&tdb.db(), "NOWELL", "SYSTEM", "X", 0, "TVD"));
    EXPECT_EQ(noWell.m_strMessages, "Well record is missing.\n");

    CXYBinary block;
    // The arguments after the block are the start depth 100, the units, the elevation 50, the
    // station's MD and its TVD. MD 99.99 lies above the start and is passed over, which still
    // counts as success.
    EXPECT_TRUE(AddWellPathPoint(block, 100, "SSL", 50, 99.99, 10));
    EXPECT_EQ(block.GetCount(), 0);
    // The start depth itself is included, and the SSL sample is 50 - 10 = 40.
    EXPECT_TRUE(AddWellPathPoint(block, 100, "SSL", 50, 100, 10));
    EXPECT_DOUBLE_EQ(block.GetY(0), 40);
}

// Each of the fifteen attributes writes its column from the master survey.
TEST_F(SurveyCalc, RefreshWritesEachAttributeFromTheMaster) {
    SeedGroup("W1", "SYSTEM", 0, 0);
    SeedStation("W1", "SYSTEM", 0, 0, 0);
    SeedStation("W1", "SYSTEM", 2000, 0, 0);
    // The TVD is half the MD at both master stations, so the converted value of a depth in between
    // is half of it. A depth copied without conversion would stand out.
    Exec("UPDATE KV_DIRECTIONAL_SURVEY_POINT SET TV_DEPTH = MEASURED_DEPTH / 2");
    SeedMaster("W1", 0, "SYSTEM");
    // Within each table the seeded depths differ, so a value taken from the wrong column gives the
    // wrong half.
    Exec("UPDATE KV_WELL SET DRILL_TOTAL_DEPTH = 1000, LOGGER_DEPTH = NULL, STEEL_LINE_DEPTH = 300 WHERE UWI = 'W1'");
    Exec("INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 1, 1, 400)");
    Exec("INSERT INTO KV_MORNING_REPORT (UWI, REPORT_DEPTH) VALUES ('W1', 500)");
    Exec("INSERT INTO KV_FORMATION (UWI, SAMPLE_TOP_MD, LOG_TOP_MD) VALUES ('W1', 600, 700)");
    Exec("INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TOP_DEPTH, BASE_DEPTH, TOTAL_DEPTH) "
         "VALUES ('W1', 1, 800, 900, 1000)");
    // The apostrophe in the job id matters because the id is part of the key by which job and trip
    // rows are told apart.
    Exec("INSERT INTO KV_WELL_LOG_JOB (UWI, JOB_ID, DRILLER_TOTAL_DEPTH, LOGGER_CASING_DEPTH, DRILLER_CASING_DEPTH) "
         "VALUES ('W1', 'J''1', 1100, 1200, 1300)");
    Exec("INSERT INTO KV_WELL_LOG_TRIP (UWI, JOB_ID, RUN_NO, MAX_DEPTH) VALUES ('W1', 'J''1', 1, 1400)");
    Exec("INSERT INTO KV_SIDEWALL_CORE (UWI, MEASURED_DEPTH) VALUES ('W1', 1500)");
    struct Expect {
        const char* attribute;
        const char* select;
        double value;
    };
    // Expected values are half the seeded depth: a sample top of 600 gives 300. "MDT Data" fills
    // two columns, TVD and SSL (850 - 200 = 650), so it has two entries and the table has one more
    // than there are attributes.
    const std::vector<Expect> expects = {
        {"MDT Data", "SELECT TVD_DEPTH FROM KV_MDT", 200},
        {"MDT Data", "SELECT SSL_DEPTH FROM KV_MDT", 850 - 200},
        {"Morning Report: TVD Depth", "SELECT TVD_MORNING_DEPTH FROM KV_MORNING_REPORT", 250},
        {"Well: Driller Total TVD", "SELECT TVD_DEPTH FROM KV_WELL", 500},
        {"Well: Logger TVD", "SELECT LOGGER_TVD FROM KV_WELL", 0}, // an empty LOGGER_DEPTH writes nothing
        {"Well: Steel Line TVD", "SELECT STEEL_LINE_TVD FROM KV_WELL", 150},
        {"Formation: Sample Top TVD", "SELECT SAMPLE_TOP_TVD FROM KV_FORMATION", 300},
        {"Formation: Log Top TVD", "SELECT LOG_TOP_TVD FROM KV_FORMATION", 350},
        {"Well Test: Top TVD", "SELECT TOP_TVD FROM KV_WELL_FORMATION_TEST", 400},
        {"Well Test: Base TVD", "SELECT BASE_TVD FROM KV_WELL_FORMATION_TEST", 450},
        {"Well Test: Total TVD", "SELECT TOTAL_TVD FROM KV_WELL_FORMATION_TEST", 500},
        {"Wireline Log: Driller Total TVD", "SELECT DRILLER_TOTAL_TVD FROM KV_WELL_LOG_JOB", 550},
        {"Wireline Log: Logger Casing TVD", "SELECT LOGGER_CASING_TVD FROM KV_WELL_LOG_JOB", 600},
        {"Wireline Log: Driller Casing TVD", "SELECT DRILLER_CASING_TVD FROM KV_WELL_LOG_JOB", 650},
        {"Wireline Trip: Maximum TVD", "SELECT MAX_TVD FROM KV_WELL_LOG_TRIP", 700},
        {"Sidewall Core: TVD Depth", "SELECT TV_DEPTH FROM KV_SIDEWALL_CORE", 750},
    };
    auto doc = Open();
    // Called for its effect alone: the well's cache exists in the document before the refresh asks
    // for conversions.
    doc->GetWellCache("W1");
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.attribute);
        const double before = Number(e.select);
        CDirSurveyCalc c = Calc();
        c.m_pDoc = doc.get();
        QStringList others = CDirSurveyCalc::TvdAttributeTexts();
        others.removeAll(e.attribute);
        // Every other attribute alone leaves this column.
        ASSERT_TRUE(c.RefreshTvdAttributes(&tdb.db(), "W1", others)) << c.m_strMessages.toStdString();
        EXPECT_EQ(Number(e.select), before);
        ASSERT_TRUE(c.RefreshTvdAttributes(&tdb.db(), "W1", {e.attribute}));
        EXPECT_NEAR(Number(e.select), e.value, 1e-9);
    }
    EXPECT_EQ(CDirSurveyCalc::TvdAttributeTexts().size(), 15);
    // The refresh depends on the document. Without m_pDoc it must return false and leave a message
    // rather than pass over the work silently.
    CDirSurveyCalc noDoc = Calc();
    EXPECT_FALSE(noDoc.RefreshTvdAttributes(&tdb.db(), "W1", {"MDT Data"}));
    EXPECT_FALSE(noDoc.m_strMessages.isEmpty());
}

}  // namespace
