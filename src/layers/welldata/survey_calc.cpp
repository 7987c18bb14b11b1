/*
 * Calculates true vertical depth and position along a well's deviation surveys and carries the
 * results into the well's other data. Run drives the chosen steps in a fixed order: one survey
 * group, the master survey spliced from pieces of one or more groups, the well path curve, then
 * the TVD columns of other tables. Later steps read what earlier ones left in the database or the
 * well cache, so the order matters and a failed step stops those after it. Steps answer with false
 * and leave their reason through Note; database errors go through DatabaseFailure, which rolls
 * back.
 */
#include "layers/welldata/survey_calc.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/min_curvature.h"
#include "common/number_text.h"
#include "common/xy_binary.h"
#include "import/progress_dlg_sink.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/core_plug_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The ID under which the master's header and stations are stored; it marks generated rows, so it
// is refused as a source group when the master is built.
const QString kSystem = QString::fromLatin1(kMasterSurveyId);
const QString kMinimumCurvature = QStringLiteral("minimum curvature");
const QString kDriftAngle = QStringLiteral("drift angle");
// Compared word for word; a start text other than this one makes the calculation use the kick-off
// station. The master's header stores the chosen text in USER_CALC_FROM, where BuildWellPath reads
// it back, so the wording is stored data too.
const QString kTieIn = QStringLiteral("tie-in");
// The base of the last piece of the master survey.
constexpr double kLastBase = 999999999.0;

// Set filters are plain SQL text without parameters, so values are quoted into them here.
QString UwiFilter(const QString& uwi) { return QStringLiteral("UWI = ") + kv::sqlQuote(uwi); }

// For tables keyed by their own ID column: survey headers and digital curves. Stations name their
// group in DIR_SURVEY_ID and need PointFilter.
QString GroupFilter(const QString& uwi, const QString& id) {
    return UwiFilter(uwi) + QStringLiteral(" AND ID = ") + kv::sqlQuote(id);
}

QString PointFilter(const QString& uwi, const QString& id) {
    return UwiFilter(uwi) + QStringLiteral(" AND DIR_SURVEY_ID = ") + kv::sqlQuote(id);
}

// Closes the sets of a step whatever way it ends.
struct Closer {
    // Borrowed pointers. Declare the Closer after the sets it lists: locals are destroyed in
    // reverse order, so it then runs while the sets still exist.
    std::vector<CDynaRecordset*> sets;
    ~Closer() {
        // A step may return before opening all of its sets, or close one early, hence the IsOpen
        // test.
        for (CDynaRecordset* s : sets)
            if (s->IsOpen())
                s->Close();
    }
};

// A master piece: from `top` (truncated, at least 0) down to, not including, `base`.
struct MasterPiece {
    double top = 0.0;
    // Stays at the far limit for the deepest piece; for the others the top of the next piece
    // replaces it.
    double base = kLastBase;
    QString surveyId;
};

} // namespace

// These texts are also the keys of the refresh: RefreshTvdAttributes matches them exactly against
// its rules. A text changed here but not there would still be offered, yet select no rule and
// refresh nothing, without a message.
QStringList CDirSurveyCalc::TvdAttributeTexts() {
    return {QStringLiteral("MDT Data"),
            QStringLiteral("Formation: Log Top TVD"),
            QStringLiteral("Formation: Sample Top TVD"),
            QStringLiteral("Well: Driller Total TVD"),
            QStringLiteral("Well: Logger TVD"),
            QStringLiteral("Well: Steel Line TVD"),
            QStringLiteral("Well Test: Base TVD"),
            QStringLiteral("Well Test: Top TVD"),
            QStringLiteral("Well Test: Total TVD"),
            QStringLiteral("Wireline Log: Driller Total TVD"),
            QStringLiteral("Wireline Log: Logger Casing TVD"),
            QStringLiteral("Wireline Log: Driller Casing TVD"),
            QStringLiteral("Wireline Trip: Maximum TVD"),
            QStringLiteral("Sidewall Core: TVD Depth"),
            QStringLiteral("Morning Report: TVD Depth")};
}

// Common end of a step that met a database error. The rollback comes before the modal box, so no
// transaction stays open while the user reads it.
void CDirSurveyCalc::DatabaseFailure(CDynaDatabase* db, const QString& driverText) {
    if (db)
        db->Rollback();
    TaskModalMessageBox(nullptr, driverText, QString(), kv::mb::Ok | kv::mb::IconError);
    Note(driverText);
}

// Runs the steps whose flags are set, with `result` as the gate between them. A step that is not
// asked for leaves `result` true and so does not block the next; the texts in m_done name only
// what was really finished.
bool CDirSurveyCalc::Run() {
    std::unique_ptr<kv::ProgressSink> own;
    kv::ProgressSink* progress = m_pProgress;
    if (!progress) {
        // Without a sink from the caller a progress dialog is made here; `own` keeps it alive
        // until Run returns.
        own = std::make_unique<CProgressDlgSink>(nullptr, QStringLiteral("Work In Progress..."));
        progress = own.get();
    }
    progress->progress(0.0, QStringLiteral("Please Wait"));
    bool result = true;
    try {
        if (!m_pDatabase) {
            Note(QStringLiteral("There is no database connection."));
            result = false;
        }
        // An empty survey ID skips the step without failing the run.
        if (result && m_bCalcSurvey && !m_strSurveyId.isEmpty()) {
            progress->progress(0.0, QStringLiteral("Calculating Survey Group..."));
            result = CalcSurveyGroup(m_pDatabase, m_strUwi, m_strSurveyId, m_strMethod, m_strStartFrom);
            if (result)
                m_done << QStringLiteral("TVD calculated for the survey group %1.").arg(m_strSurveyId);
            progress->progress(0.25);
        }
        if (result && m_bBuildMaster) {
            progress->progress(0.25, QStringLiteral("Building Master Survey Group..."));
            result = CalcMasterGroup(m_pDatabase, m_strUwi, kSystem, m_strMasterMethod, m_strMasterStartFrom);
            progress->progress(0.40, QStringLiteral("Refreshing Survey Cache..."));
            // A failed master build keeps its answer: the cache reload must not hide it.
            if (result && m_pDoc) {
                // Depth conversion in the attribute step goes through the document, so the cached
                // master must be renewed before it. A well that has no cache here is no failure.
                if (CWellCache* cache = m_pDoc->FindWellCache(m_strUwi))
                    result = cache->Reload(ReloadMask::kMasterSurvey, -1.0);
            }
            if (result)
                m_done << QStringLiteral("The master survey group is built.");
            progress->progress(0.50);
        }
        if (result) {
            if (m_bBuildWellPath) {
                progress->progress(0.50, QStringLiteral("Building Well Path..."));
                result = BuildWellPath(m_pDatabase, m_strUwi, kSystem, m_strWellPathCurveId, m_dWellPathStartDepth,
                                       m_strWellPathUnits);
                // Without a curve nothing was written; the box said so.
                if (result && !m_strWellPathCurveId.isEmpty())
                    m_done << QStringLiteral("The well path is written to the curve %1.").arg(m_strWellPathCurveId);
                progress->progress(0.75);
            }
            // Comes last because it converts depths with the master survey that the steps above
            // may just have rebuilt.
            if (result && m_bCalcTvdAttributes && !m_arrTvdAttributes.isEmpty()) {
                result = RefreshTvdAttributes(m_pDatabase, m_strUwi, m_arrTvdAttributes);
                if (result)
                    m_done << QStringLiteral("The TVD of the well's data is refreshed.");
            }
        }
    } catch (const kv::DbError& e) {
        DatabaseFailure(m_pDatabase, e.text());
        result = false;
    } catch (const std::exception& e) {
        if (m_pDatabase)
            m_pDatabase->Rollback();
        Note(QStringLiteral("The calculation stopped: ") + QString::fromLocal8Bit(e.what()));
        result = false;
    }
    progress->progress(1.0);
    return result;
}

// Turns the method text into the azimuth rule of CalcSurveyPoints. Minimum curvature uses the
// measured azimuths, so its 0.0 is never read; drift angle has no azimuths to use and gives every
// station 270.
bool CDirSurveyCalc::CalcSurveyGroup(CDynaDatabase* db, const QString& uwi, const QString& surveyId,
                                     const QString& method, const QString& start) {
    if (method == kMinimumCurvature)
        return CalcSurveyPoints(db, uwi, surveyId, method, start, 0.0);
    if (method == kDriftAngle)
        return CalcSurveyPoints(db, uwi, surveyId, method, start, 270.0);
    Note(QStringLiteral("Unknown calculation method \"") + method + QStringLiteral("\"."));
    return false;
}

// Checks the header before any station is touched. It goes on after a failure, so one run tells
// the user about the plane, the DLSC and the start station together.
bool CDirSurveyCalc::ValidateSurvey(const QString& start, const CDirSurveySet& s, const QString& method) {
    const bool minimum = method == kMinimumCurvature;
    bool ok = true;
    auto fail = [&](const char* message) {
        Note(QString::fromLatin1(message));
        ok = false;
    };
    if (s.m_VERT_SECTION_PLANE.IsNull())
        fail("Vertical Section Plane is missing.");
    if (s.m_DLSC.IsNull() || DoubleEqual(s.m_DLSC.GetValue(0.0), 0.0))
        fail("DLSC is missing or = 0.");
    // Only the chosen start station has to be complete; gaps in the other one do not matter. Its
    // azimuth is demanded for minimum curvature alone, since drift angle supplies a fixed one.
    if (start == kTieIn) {
        if (minimum && s.m_TIEIN_AZ.IsNull())
            fail("Tie-in Azimuth is missing.");
        for (const CNumberText* n : {&s.m_TIEIN_N, &s.m_TIEIN_E, &s.m_TIEIN_INC, &s.m_TIEIN_VSEC, &s.m_TIE_IN_DEPTH,
                                     &s.m_TIE_IN_TVD, &s.m_TIEIN_DOGLEG})
            if (n->IsNull()) {
                fail("Some Tie-in data is missing.");
                // One message covers the whole station, however many of its fields are empty.
                break;
            }
    } else {
        if (minimum && s.m_KICKOFF_AZ.IsNull())
            fail("Kick-off Azimuth is missing.");
        for (const CNumberText* n : {&s.m_KICKOFF_N, &s.m_KICKOFF_E, &s.m_KICKOFF_INC, &s.m_KICKOFF_VSEC,
                                     &s.m_KICK_OFF_DEPTH, &s.m_KICK_OFF_TVD, &s.m_KICKOFF_DOGLEG})
            if (n->IsNull()) {
                fail("Some Kick-off data is missing.");
                break;
            }
    }
    return ok;
}

// A station needs depth and inclination, and for minimum curvature an azimuth as well. A failure
// here is noted and the station passed over; it does not stop the survey.
bool CDirSurveyCalc::ValidatePoint(const CDirSurveyPointSet& p, const QString& method) {
    bool ok = !p.m_MEASURED_DEPTH.IsNull() && !p.m_DEVIATION_ANGLE.IsNull();
    if (method == kMinimumCurvature)
        ok = ok && !p.m_DEVIATION_AZIMUTH.IsNull();
    if (!ok)
        Note(QStringLiteral("Survey point data missing at ") + p.m_MEASURED_DEPTH.GetText() + QLatin1Char('.'));
    return ok;
}

// Walks the stations downward from the tie-in or kick-off point, computing each from the last
// accepted one and writing the results back in one transaction. A group without stations is not an
// error: nothing is written and the answer is true.
bool CDirSurveyCalc::CalcSurveyPoints(CDynaDatabase* db, const QString& uwi, const QString& surveyId,
                                      const QString& method, const QString& start, double fixedAzimuth) {
    const bool minimum = method == kMinimumCurvature;
    CDirSurveySet survey(db);
    CDirSurveyPointSet points(db);
    Closer closer{{&survey, &points}};
    try {
        survey.m_filter = GroupFilter(uwi, surveyId);
        if (!survey.Open(CDynaRecordset::snapshot) || survey.IsEOF()) {
            Note(QStringLiteral("Survey group ") + surveyId + QStringLiteral(" does not exist."));
            return false;
        }
        const double plane = survey.m_VERT_SECTION_PLANE.GetValue(0.0);
        const double dlsc = survey.m_DLSC.GetValue(0.0);
        // The plane and DLSC read above fall back to 0 when empty; this check returns before such
        // a value can reach the calculation.
        if (!ValidateSurvey(start, survey, method)) {
            Note(QStringLiteral("No TVD was calculated. Enter these values in Reports > Directional Survey..., survey "
                                "group %1: \"Target Azimuth\" (the vertical section plane), \"Dog Leg Severity "
                                "Characteristic\" (DLSC) and every field of the %2 station; then calculate again.")
                     .arg(surveyId, start == kTieIn ? QStringLiteral("Tie-in") : QStringLiteral("Kick-off")));
            return false;
        }
        const bool tieIn = start == kTieIn;
        // The prev values describe the last accepted station and begin as the start station. They
        // must change together, because a step is computed between two complete stations.
        double prevMd = (tieIn ? survey.m_TIE_IN_DEPTH : survey.m_KICK_OFF_DEPTH).GetValue(0.0);
        double prevTvd = (tieIn ? survey.m_TIE_IN_TVD : survey.m_KICK_OFF_TVD).GetValue(0.0);
        double prevInc = (tieIn ? survey.m_TIEIN_INC : survey.m_KICKOFF_INC).GetValue(0.0);
        double prevNorth = (tieIn ? survey.m_TIEIN_N : survey.m_KICKOFF_N).GetValue(0.0);
        double prevEast = (tieIn ? survey.m_TIEIN_E : survey.m_KICKOFF_E).GetValue(0.0);
        double prevVs = (tieIn ? survey.m_TIEIN_VSEC : survey.m_KICKOFF_VSEC).GetValue(0.0);
        // With drift angle both ends of a step have this same azimuth, so the bend comes from
        // inclination alone: from 10 to 12 degrees the angle between the two directions is 2.
        double prevAz = fixedAzimuth;
        if (minimum) {
            const CNumberText& az = tieIn ? survey.m_TIEIN_AZ : survey.m_KICKOFF_AZ;
            if (az.IsNull()) {
                Note(tieIn ? QStringLiteral("Invalid Tie-in Azimuth.") : QStringLiteral("Invalid Kick-off Azimuth."));
                return false;
            }
            prevAz = az.GetValue(0.0);
        }
        points.m_filter = PointFilter(uwi, surveyId);
        // The order is essential: the depth test in the loop would drop stations that came after a
        // deeper one.
        points.m_sort = QStringLiteral("MEASURED_DEPTH");
        if (!points.Open(CDynaRecordset::dynaset)) {
            Note(QStringLiteral("Failed to open the stations of survey group ") + surveyId + QLatin1Char('.'));
            return false;
        }
        db->BeginTrans();
        // One pass carrying the unrounded results: the columns keep two
        // decimals, so values read back would drift along the survey.
        for (; !points.IsEOF(); points.MoveNext()) {
            // A station passed over here or below keeps its stored results and leaves the prev
            // values alone, so the next step spans the gap. With stations at 1000, 1030 and 1060
            // and the middle one a misrun, 1060 is computed from 1000.
            if (!ValidatePoint(points, method))
                continue;
            if (points.m_MISRUN == QLatin1String("Y"))
                continue;
            const double md = points.m_MEASURED_DEPTH.GetValue(0.0);
            // Drops stations above the start point. With a start at 500 and stations at 480, 500
            // and 530, 480 is left as it is, 500 is computed as a step of no length, and 530
            // follows from 500.
            if (md < prevMd)
                continue;
            const double inc = points.m_DEVIATION_ANGLE.GetValue(0.0);
            const double az = minimum ? points.m_DEVIATION_AZIMUTH.GetValue(0.0) : fixedAzimuth;
            double dls = 0, east = 0, north = 0, vs = 0, tvd = 0;
            ComputeMinimumCurvatureStep(&dls, &east, &north, &vs, &tvd, plane, dlsc, md, inc, az, prevEast,
                                        prevNorth, prevVs, prevTvd, prevMd, prevInc, prevAz);
            points.Edit();
            // Drift angle stores only the vertical depth; the east, north and section values would
            // rest on the assumed azimuth.
            if (minimum) {
                points.m_DOG_LEG_SERVERITY.SetValue(dls);
                points.m_DEVIATION_E.SetValue(east);
                points.m_DEVIATION_N.SetValue(north);
                points.m_VERTICAL_SECTION.SetValue(vs);
            }
            points.m_TV_DEPTH.SetValue(tvd);
            points.Update();
            // Carry the computed values, not the fields just written, for the rounding reason
            // given above the loop.
            prevMd = md;
            prevInc = inc;
            prevAz = az;
            prevEast = east;
            prevNorth = north;
            prevVs = vs;
            prevTvd = tvd;
        }
        db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        // The rollback also takes back the stations already updated in this pass.
        DatabaseFailure(db, e.text());
        return false;
    }
}

// The splice is committed before the calculation starts. The calculation then reads the new master
// header, whose plane, DLSC and start station were copied from the shallowest piece's group, so
// that group must have them filled in.
bool CDirSurveyCalc::CalcMasterGroup(CDynaDatabase* db, const QString& uwi, const QString& masterId,
                                     const QString& method, const QString& start) {
    if (!BuildMasterGroup(db, uwi, method, start))
        return false;
    return CalcSurveyGroup(db, uwi, masterId, method, start);
}

// Splices the master from the rows of group 0, each naming a survey group and the depth where it
// takes over. It makes a first row when there is none, brings the well path curve up to date,
// checks the source groups, and only then replaces the stored master.
bool CDirSurveyCalc::BuildMasterGroup(CDynaDatabase* db, const QString& uwi, const QString& method,
                                      const QString& start) {
    CMasterDirSurveyGroupSet master(db);
    CDirSurveySet survey(db);
    CDirSurveySet header(db);
    Closer closer{{&master, &survey, &header}};
    try {
        master.m_filter = UwiFilter(uwi) + QStringLiteral(" AND GROUP_ID = 0");
        master.m_sort = QStringLiteral("TOP_DEPTH ASC");
        bool opened = false;
        // A failed open is turned into the plain refusal below, with a note instead of the
        // database error box.
        try {
            opened = master.Open(CDynaRecordset::dynaset);
        } catch (const kv::DbError&) {
            opened = false;
        }
        if (!opened) {
            Note(QStringLiteral("Failed to open MSG records."));
            return false;
        }
        // No definition yet: the first group by ID that is not a prognosis becomes the only piece,
        // from 0 down. The IS NULL part is needed because in SQL a comparison with NULL is not
        // true, so unmarked groups would be left out.
        if (master.IsEOF()) {
            survey.m_filter = UwiFilter(uwi) + QStringLiteral(" AND (PROGNOSIS <> 'y' OR PROGNOSIS IS NULL) ");
            survey.m_sort = QStringLiteral("ID");
            if (!survey.Open(CDynaRecordset::snapshot) || survey.IsEOF()) {
                Note(QStringLiteral("No Survey Groups Exist in Databse to build Master Group from."));
                return false;
            }
            db->BeginTrans();
            master.AddNew();
            master.m_UWI = uwi;
            master.m_GROUP_ID.SetValue(0);
            master.m_TOP_DEPTH.SetValue(0);
            master.m_DIR_SURVEY_ID = survey.m_ID;
            master.m_WELL_PATH_CURVE_ID = m_strWellPathCurveId;
            master.Update();
            db->CommitTrans();
            if (m_pDoc)
                m_pDoc->RequestWellPathTest();
            survey.Close();
            master.Requery();
        } else if (m_strWellPathCurveId != master.m_WELL_PATH_CURVE_ID) {
            db->BeginTrans();
            for (; !master.IsEOF(); master.MoveNext()) {
                master.Edit();
                master.m_WELL_PATH_CURVE_ID = m_strWellPathCurveId;
                master.SetFieldDirty(&master.m_WELL_PATH_CURVE_ID);
                master.Update();
            }
            db->CommitTrans();
            if (m_pDoc)
                m_pDoc->RequestWellPathTest();
        }
        // The curve update above leaves the set at its end; the requery brings it back to the
        // first row for the loop below.
        master.Requery();

        // The pieces. Tops are whole depths (stored masters follow the
        // truncation); a negative top starts at 0.
        std::vector<MasterPiece> pieces;
        for (; !master.IsEOF(); master.MoveNext()) {
            MasterPiece piece;
            // The cut is toward zero and the clamp follows it: 1500.7 becomes 1500 and -5.5
            // becomes 0.
            piece.top = std::max(0.0, std::trunc(master.m_TOP_DEPTH.GetValue(0.0)));
            piece.surveyId = master.m_DIR_SURVEY_ID;
            // Rows come in order of top, so each new piece closes the one before. Tops 0, 1500.7
            // and 3000 give 0 to 1500, 1500 to 3000, and 3000 to the far limit. Tops 1500.2 and
            // 1500.9 both become 1500, which leaves the earlier piece empty.
            if (!pieces.empty())
                pieces.back().base = piece.top;
            pieces.push_back(piece);
        }
        if (pieces.empty()) {
            Note(QStringLiteral("Master survey group missing."));
            return false;
        }
        // Every piece's group must exist before the old master goes.
        for (const MasterPiece& p : pieces) {
            // The master cannot be its own source: its stations are deleted below, before the copy
            // would read them.
            if (p.surveyId.isEmpty() || p.surveyId == kSystem) {
                Note(QStringLiteral("Survey group \"") + p.surveyId +
                     QStringLiteral("\" of the master survey group cannot be used."));
                return false;
            }
            const auto rows = db->selectTexts(
                QStringLiteral("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY WHERE UWI = ? AND ID = ?"),
                {uwi, p.surveyId});
            if (rows.empty() || rows[0].value(0).toLongLong() == 0) {
                Note(QStringLiteral("Survey group ") + p.surveyId +
                     QStringLiteral(" of the master survey group is missing."));
                return false;
            }
        }

        // Delete and rebuild in one transaction: any failure leaves the old master.
        db->BeginTrans();
        // Stations go before the header they belong to.
        db->execute(QStringLiteral("DELETE FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ?"),
                    {uwi, kSystem});
        db->execute(QStringLiteral("DELETE FROM KV_DIRECTIONAL_SURVEY WHERE UWI = ? AND ID = ?"), {uwi, kSystem});

        // The shallowest piece supplies the header, because its start station is where the
        // calculation of the whole master begins.
        survey.m_filter = GroupFilter(uwi, pieces.front().surveyId);
        survey.Open(CDynaRecordset::snapshot);
        header.m_filter = GroupFilter(uwi, kSystem);
        header.Open(CDynaRecordset::dynaset);
        header.AddNew();
        // AssignFields brings the source group's values along, so the master's own ID, method,
        // start and remark must be set after it.
        header.AssignFields(survey);
        header.m_ID = kSystem;
        header.m_USER_CALC = QStringLiteral("Y");
        header.m_USER_CALC_METHOD = method;
        // BuildWellPath reads this to decide which start station opens the curve.
        header.m_USER_CALC_FROM = start;
        header.m_REMARK = QStringLiteral("Master survey generated by system.");
        header.Update();

        // Every column of the stations is copied; the ID becomes "SYSTEM".
        QStringList columns;
        QStringList selected;
        // The column list comes from the set's definition, so a column added there is copied
        // without a change here.
        for (const auto& c : CDirSurveyPointSet::Def().columns) {
            const QString name = QString::fromLatin1(c.name);
            columns << name;
            // This placeholder stands in the SELECT list, ahead of those in the WHERE part, so the
            // new ID has to be the first bound value of the copy.
            selected << (name == QLatin1String("DIR_SURVEY_ID") ? QStringLiteral("?") : name);
        }
        const QString insert = QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (") + columns.join(u',') +
                               QStringLiteral(") SELECT ") + selected.join(u',') +
                               QStringLiteral(" FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ?"
                                              " AND MEASURED_DEPTH >= ") ;
        for (const MasterPiece& p : pieces) {
            // The top is included and the base is not, so a station on a boundary is copied once:
            // with pieces meeting at 1500, the one at 1500 comes from the lower piece. The values
            // bind in the order new ID, well, source group.
            db->execute(insert + kv::sqlNumber(p.top) + QStringLiteral(" AND MEASURED_DEPTH < ") +
                            kv::sqlNumber(p.base),
                        {kSystem, uwi, p.surveyId});
        }
        db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        DatabaseFailure(db, e.text());
        return false;
    }
}

// Adds one sample, depth against TVD or subsea depth. A point above the start depth is skipped but
// still answers true, because false tells the caller that the sample could not be kept and ends
// its loop.
bool AddWellPathPoint(CXYBinary& samples, double startDepth, const QString& units, double kbElevation, double md,
                      double tvd) {
    if (DoubleLess(md, startDepth))
        return true;
    // Subsea values count upward from the datum: with a KB elevation of 850, a TVD of 2000 gives
    // -1150. Units other than SSL keep the TVD as it is.
    const double y = units == QLatin1String("SSL") ? kbElevation - tvd : tvd;
    return samples.Append(md, y);
}

// Writes the calculated master survey as samples of a digital curve. It recalculates nothing, so
// the stations must already hold their vertical depths.
bool CDirSurveyCalc::BuildWellPath(CDynaDatabase* db, const QString& uwi, const QString& masterId,
                                   const QString& curveId, double startDepth, const QString& units) {
    if (curveId.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("No well path curve is chosen: the well path was not written."),
                            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
        // Counts as success, so that Run still goes on to the TVD attributes.
        return true;
    }
    CWellSet well(db);
    CMasterDirSurveyGroupSet master(db);
    CDirSurveySet survey(db);
    CDirSurveyPointSet points(db);
    CDigitalCurveSet curve(db);
    Closer closer{{&well, &master, &survey, &points, &curve}};
    try {
        well.m_filter = UwiFilter(uwi);
        if (!well.Open(CDynaRecordset::snapshot) || well.IsEOF()) {
            Note(QStringLiteral("Well record is missing."));
            return false;
        }
        // An empty KB elevation counts as 0, which makes the subsea value simply the negative TVD.
        const double kb = well.m_KB_ELEV.GetValue(0.0);
        master.m_filter = UwiFilter(uwi);
        master.m_sort = QStringLiteral("TOP_DEPTH ASC");
        if (!master.Open(CDynaRecordset::snapshot) || master.IsEOF()) {
            Note(QStringLiteral("Master survey group missing."));
            return false;
        }
        // Asks for the master and, as a fallback, the group named by the first row of the master
        // definition.
        survey.m_filter = UwiFilter(uwi) + QStringLiteral(" AND ID IN (") + kv::sqlQuote(masterId) +
                          QStringLiteral(", ") + kv::sqlQuote(master.m_DIR_SURVEY_ID) + QLatin1Char(')');
        survey.m_sort = QStringLiteral("ID ASC");
        if (!survey.Open(CDynaRecordset::snapshot) || survey.IsEOF()) {
            Note(QStringLiteral("Master survey group and survey group 1 are missing."));
            return false;
        }
        // Prefers the master wherever the sort puts it; if the loop runs out, the first row found
        // is used instead.
        for (; !survey.IsEOF(); survey.MoveNext())
            if (survey.m_ID == masterId)
                break;
        if (survey.IsEOF())
            survey.MoveFirst();
        const bool kickOff = survey.m_USER_CALC_FROM == QLatin1String("kick-off");
        const double startMd = (kickOff ? survey.m_KICK_OFF_DEPTH : survey.m_TIE_IN_DEPTH).GetValue(0.0);
        const double startTvd = (kickOff ? survey.m_KICK_OFF_TVD : survey.m_TIE_IN_TVD).GetValue(0.0);
        // The stations must belong to the group chosen above, which may be the fallback and not
        // the master.
        points.m_filter = PointFilter(uwi, survey.m_ID);
        points.m_sort = QStringLiteral("MEASURED_DEPTH ASC");
        if (!points.Open(CDynaRecordset::snapshot) || points.IsEOF()) {
            Note(QStringLiteral("Master survey points are missing."));
            return false;
        }
        curve.m_filter = GroupFilter(uwi, curveId);
        // The target curve must exist already; this step fills a curve and does not create one.
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT COUNT(*) FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"), {uwi, curveId});
        if (rows.empty() || rows[0].value(0).toLongLong() == 0) {
            Note(QStringLiteral("Well path curve ") + curveId + QStringLiteral(" is missing."));
            return false;
        }
        CXYBinary samples;
        // The start station lives in the header, not among the stations, so it is added first by
        // hand.
        bool added = AddWellPathPoint(samples, startDepth, units, kb, startMd, startTvd);
        for (; added && !points.IsEOF(); points.MoveNext()) {
            if (points.m_MISRUN == QLatin1String("Y"))
                continue;
            const double md = points.m_MEASURED_DEPTH.GetValue(0.0);
            // Strictly deeper, so that a station at the start depth does not give a second sample
            // there. With a start at 500, stations at 480 and 500 are left out and 530 follows the
            // start point.
            if (md > startMd)
                added = AddWellPathPoint(samples, startDepth, units, kb, md, points.m_TV_DEPTH.GetValue(0.0));
        }
        if (!added) {
            Note(QStringLiteral("The well path samples could not be kept."));
            return false;
        }
        if (!curve.StoreDigits(db->m_dialect, samples)) {
            Note(QStringLiteral("The well path could not be stored in curve ") + curveId + QLatin1Char('.'));
            return false;
        }
        return true;
    } catch (const kv::DbError& e) {
        DatabaseFailure(db, e.text());
        return false;
    }
}

namespace {

// One refreshable attribute: its text, the MD column and the column written
// (with the SSL column for MDT data).
struct TvdRule {
    const char* text;
    const char* md;
    const char* tvd;
    // Left null by rules that have no subsea column; EditRows then writes the TVD alone.
    const char* ssl = nullptr;
};

// Applies the selected rules to one table. T is the record set type; columns are found by name at
// run time, so one loop serves tables with quite different fields.
template <class T>
class TvdRefresher {
public:
    TvdRefresher(CKelvaneDoc& doc, const QString& uwi, const QStringList& selected,
                 std::initializer_list<TvdRule> rules)
        : doc_(doc), uwi_(uwi) {
        for (const TvdRule& r : rules)
            if (selected.contains(QString::fromLatin1(r.text)))
                rules_.push_back(r);
    }
    bool Empty() const { return rules_.empty(); }

    // Edits the rows of `set` as it stands open (all, or the first only).
    void EditRows(T& set, bool firstOnly) {
        // Starts at the current row and not at the first, which lets a caller standing in the
        // middle of a set edit just that row.
        for (; !set.IsEOF(); set.MoveNext()) {
            set.Edit();
            for (const TvdRule& r : rules_) {
                const auto* mdColumn = set.FindColumn(r.md);
                const auto* tvdColumn = set.FindColumn(r.tvd);
                // The fields are reached through pointers to number members, so a column that is
                // unknown or not numeric makes the rule pass without effect.
                if (!mdColumn || !tvdColumn || !mdColumn->number || !tvdColumn->number)
                    continue;
                const CNumberText& md = set.*(mdColumn->number);
                // Without a measured depth there is nothing to convert; the stored TVD stays as it
                // was.
                if (md.IsNull())
                    continue;
                const double value = md.GetValue(0.0);
                set.*(tvdColumn->number) = CNumberText(doc_.MdToTvd(uwi_, value, 0), 2);
                if (const auto* sslColumn = r.ssl ? set.FindColumn(r.ssl) : nullptr; sslColumn && sslColumn->number)
                    set.*(sslColumn->number) = CNumberText(doc_.MdToSsl(uwi_, value, 0), 2);
            }
            set.Update();
            // Leaves before MoveNext, so the set still stands on the edited row. The wireline loop
            // relies on this to read the job ID afterwards and to do its own stepping.
            if (firstOnly)
                break;
        }
    }

    void Refresh(CDynaDatabase* db, const QString& filter, bool firstOnly) {
        // A table with no chosen attribute is not even opened.
        if (Empty())
            return;
        T set(db);
        set.m_filter = filter;
        set.Open(CDynaRecordset::dynaset);
        EditRows(set, firstOnly);
        set.Close();
    }

private:
    CKelvaneDoc& doc_;
    QString uwi_;
    std::vector<TvdRule> rules_;
};

} // namespace

// Recalculates the chosen TVD columns from their measured depths through the master survey in the
// well cache. It needs an open document that holds this well.
bool CDirSurveyCalc::RefreshTvdAttributes(CDynaDatabase* db, const QString& uwi, const QStringList& attributes) {
    if (!m_pDoc) {
        Note(QStringLiteral("There is no open log to convert depths with."));
        return false;
    }
    CWellCache* cache = m_pDoc->FindWellCache(uwi);
    // Run reloads the cache only after building a master; when just the attributes are asked for,
    // the survey may not be loaded yet, so it is tried here before giving up.
    if (cache && !cache->GetMasterSurvey())
        cache->Reload(ReloadMask::kMasterSurvey, -1.0);
    if (!cache || !cache->GetMasterSurvey()) {
        Note(QStringLiteral("Master survey group is missing."));
        return false;
    }
    CKelvaneDoc& doc = *m_pDoc;
    const QString filter = UwiFilter(uwi);
    try {
        // One transaction spans all the tables, so an error in a later one also takes back the
        // changes to the earlier ones.
        db->BeginTrans();
        TvdRefresher<CMDTSet>(doc, uwi, attributes, {{"MDT Data", "MEASURED_DEPTH", "TVD_DEPTH", "SSL_DEPTH"}})
            .Refresh(db, filter, false);
        TvdRefresher<CMorningReportSet>(doc, uwi, attributes,
                                        {{"Morning Report: TVD Depth", "REPORT_DEPTH", "TVD_MORNING_DEPTH"}})
            .Refresh(db, filter, false);
        TvdRefresher<CWellSet>(doc, uwi, attributes,
                               {{"Well: Driller Total TVD", "DRILL_TOTAL_DEPTH", "TVD_DEPTH"},
                                {"Well: Logger TVD", "LOGGER_DEPTH", "LOGGER_TVD"},
                                {"Well: Steel Line TVD", "STEEL_LINE_DEPTH", "STEEL_LINE_TVD"}})
            .Refresh(db, filter, true);
        TvdRefresher<CFormationSet>(doc, uwi, attributes,
                                    {{"Formation: Sample Top TVD", "SAMPLE_TOP_MD", "SAMPLE_TOP_TVD"},
                                     {"Formation: Log Top TVD", "LOG_TOP_MD", "LOG_TOP_TVD"}})
            .Refresh(db, filter, false);
        TvdRefresher<CWellTestSet>(doc, uwi, attributes,
                                   {{"Well Test: Top TVD", "TOP_DEPTH", "TOP_TVD"},
                                    {"Well Test: Base TVD", "BASE_DEPTH", "BASE_TVD"},
                                    {"Well Test: Total TVD", "TOTAL_DEPTH", "TOTAL_TVD"}})
            .Refresh(db, filter, false);
        TvdRefresher<CWirelineLoggingSet> jobs(
            doc, uwi, attributes,
            {{"Wireline Log: Driller Total TVD", "DRILLER_TOTAL_DEPTH", "DRILLER_TOTAL_TVD"},
             {"Wireline Log: Logger Casing TVD", "LOGGER_CASING_DEPTH", "LOGGER_CASING_TVD"},
             {"Wireline Log: Driller Casing TVD", "DRILLER_CASING_DEPTH", "DRILLER_CASING_TVD"}});
        TvdRefresher<CWirelineTripSet> trips(doc, uwi, attributes,
                                             {{"Wireline Trip: Maximum TVD", "MAX_DEPTH", "MAX_TVD"}});
        // Jobs and trips share one walk because trips are found by their job's ID; the jobs are
        // therefore read even when only the trip attribute was chosen.
        if (!jobs.Empty() || !trips.Empty()) {
            CWirelineLoggingSet job(db);
            job.m_filter = filter;
            job.Open(CDynaRecordset::dynaset);
            for (; !job.IsEOF(); job.MoveNext()) {
                if (!jobs.Empty()) {
                    // Edits just the current job; the enclosing loop moves on to the next one.
                    jobs.EditRows(job, true);
                    if (job.IsEOF())
                        break;
                }
                // Only the first trip row found for the job is refreshed.
                trips.Refresh(db, filter + QStringLiteral(" AND JOB_ID = ") + kv::sqlQuote(job.m_JOB_ID), true);
            }
            job.Close();
        }
        TvdRefresher<CSideWallCoreSet>(doc, uwi, attributes,
                                       {{"Sidewall Core: TVD Depth", "MEASURED_DEPTH", "TV_DEPTH"}})
            .Refresh(db, filter, false);
        db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        DatabaseFailure(db, e.text());
        return false;
    }
}
