/*
 * Turns the loaded directional survey stations of one well into a prepared list and answers depth
 * conversions over it. PrepareMasterSurvey has to run first: it edits the station list and ends in
 * ComputeSlopes, which stores on the stations the slopes and arcs that the conversions read. A
 * conversion then searches for the station at or above the asked depth and steps from there, along
 * the arc where the depth lies on a course and along a straight slope elsewhere.
 * StoredMasterSurveyMdToTvd runs the whole chain from the database: group row, start point, load,
 * preparation, conversion.
 */
#include "data/master_survey.h"

#include "common/min_curvature.h"
#include "common/number_text.h"
#include "data/welldata_buffers.h"
#include "platform/sql_text.h"
#include "schema/survey_sets.h"

#include <cmath>

namespace {

CDirSurveyPointData* At(CDirSurveyPointBuffer& points, int i) {
    return static_cast<CDirSurveyPointData*>(points.GetAt(i));
}

double Inclination(const CDirSurveyPointData* s) { return s->m_strDeviationAngle.GetValue(0.0); }
// A missing number reads as 0 through these helpers, so code that must tell a missing TVD from a
// real zero tests IsNull on the field first.
double Tvd(const CDirSurveyPointData* s) { return s->m_strTvDepth.GetValue(0.0); }

// Numbers go into the text fields with 17 significant digits, enough for a double to come back
// unchanged. With fewer digits a computed station would drift from the arc it was taken from.
CDirSurveyPointData* NewStation(double md, double tvd, double inclination, double azimuth, double vs) {
    auto* s = new CDirSurveyPointData();
    s->m_dMeasuredDepth = md;
    s->m_strTvDepth.SetText(QString::number(tvd, 'g', 17));
    s->m_strDeviationAngle.SetText(QString::number(inclination, 'g', 17));
    s->m_strDeviationAzimuth.SetText(QString::number(azimuth, 'g', 17));
    s->m_strVerticalSection.SetText(QString::number(vs, 'g', 17));
    s->m_bMisrun = false;
    return s;
}

double Azimuth(const CDirSurveyPointData* s) { return s->m_strDeviationAzimuth.GetValue(0.0); }

// Fills the per-station values for the course down to the next station. It must run again after a
// station is inserted or removed, because the indices, slopes and arcs all depend on the neighbour
// below.
void ComputeSlopes(CDirSurveyPointBuffer& points, double planeAzimuth) {
    constexpr double kPi = 3.141592653589793;
    const double planeCos = std::cos(planeAzimuth * kPi / 180.0);
    const double planeSin = std::sin(planeAzimuth * kPi / 180.0);
    const int n = points.GetCount();
    for (int i = 0; i + 1 < n; ++i) {
        CDirSurveyPointData* p = At(points, i);
        const CDirSurveyPointData* c = At(points, i + 1);
        const double dMd = c->m_dMeasuredDepth - p->m_dMeasuredDepth;
        const double dTvd = Tvd(c) - Tvd(p);
        const double dVs = c->m_strVerticalSection.GetValue(0.0) - p->m_strVerticalSection.GetValue(0.0);
        // Stations at one depth or one TVD get a slope of 0 instead of a division by zero.
        // SurveyTvdToMd replaces a zero m_dMdPerTvd before using it.
        p->m_dTvdPerMd = dMd == 0.0 ? 0.0 : dTvd / dMd;
        p->m_dMdPerTvd = dTvd == 0.0 ? 0.0 : dMd / dTvd;
        p->m_dVsPerMd = dMd == 0.0 ? 0.0 : dVs / dMd;
        p->m_nStationIndex = i;
        p->m_arc = MakeMinCurvatureArc(p->m_dMeasuredDepth, Inclination(p), Azimuth(p), c->m_dMeasuredDepth,
                                       Inclination(c), Azimuth(c));
        p->m_dPlaneCos = planeCos;
        p->m_dPlaneSin = planeSin;
        if (dMd > 0.0) {
            // The arc seldom ends exactly on the stored TVD and section distance of the next
            // station. The difference is spread evenly over the course, so that arc plus
            // correction meets the stored value. With dMd 100, a stored TVD step of 99 and an arc
            // drop of 98.5, the correction is 0.005 per unit, and 98.5 + 100 * 0.005 gives 99.
            const MinCurvaturePoint end = PointOnMinCurvatureArc(p->m_arc, c->m_dMeasuredDepth);
            p->m_dArcTvdPerMd = (dTvd - end.down) / dMd;
            p->m_dArcVsPerMd = (dVs - (end.north * planeCos + end.east * planeSin)) / dMd;
        } else {
            p->m_dArcTvdPerMd = p->m_dArcVsPerMd = 0.0;
        }
    }
    if (n >= 1) {
        CDirSurveyPointData* last = At(points, n - 1);
        last->m_nStationIndex = n - 1;
        // No course starts at the last station. It gets an empty arc and takes over the slopes of
        // the course above, so depths below the survey carry on in a straight line.
        last->m_arc = MinCurvatureArc{};
        last->m_arc.md = last->m_dMeasuredDepth;
        if (n >= 2) {
            const CDirSurveyPointData* before = At(points, n - 2);
            last->m_dTvdPerMd = before->m_dTvdPerMd;
            last->m_dMdPerTvd = before->m_dMdPerTvd;
            last->m_dVsPerMd = before->m_dVsPerMd;
        } else {
            last->m_dTvdPerMd = last->m_dMdPerTvd = last->m_dVsPerMd = 0.0;
        }
    }
}

// The last station at or above `md`, found as the buffer's depth search
// finds it (the same halving, so that of stations at one depth the same one
// comes back), with the depths read straight from the rows: a TVD display
// converts every depth it draws.
int StationAtOrAbove(CDirSurveyPointBuffer& points, double md) {
    if (!points.m_pRows || points.m_pRows->empty())
        return -1;
    const CRowArray& rows = *points.m_pRows;
    auto depthOf = [&](int k) { return static_cast<const CDirSurveyPointData*>(rows[std::size_t(k)])->m_dMeasuredDepth; };
    int lo = 0, hi = int(rows.size()) - 1;
    // `at` remembers the last row probed, which may lie one below the answer. For depths 0, 100,
    // 200 and md 150 the probes are rows 1 and 2. Row 2 is deeper than 150, so row 1 is returned
    // while m_nCurIndex is left at 2. An md above the first row gives -1.
    int at = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        at = mid;
        const double d = depthOf(mid);
        if (DoubleEqual(d, md)) {
            points.m_nCurIndex = at;
            return mid;
        }
        if (md > d)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    points.m_nCurIndex = at;
    return depthOf(at) > md ? at - 1 : at;
}

// The last station at or above `tvd` on the stations' first run of rising
// TVDs, as the buffer's linear search by TVD finds it, read straight from
// the rows.
int StationAtOrAboveTvd(CDirSurveyPointBuffer& points, double tvd) {
    if (!points.m_pRows || points.m_pRows->empty())
        return -1;
    const CRowArray& rows = *points.m_pRows;
    const int count = int(rows.size());
    int k = 0;
    double previous = 0;
    for (; k < count; ++k) {
        const double d = Tvd(static_cast<const CDirSurveyPointData*>(rows[std::size_t(k)]));
        // A falling TVD ends the search, so a well that climbs again still gives one answer. With
        // TVDs 0, 100, 200, 190 a target of 195 gives row 1, and 250 stops at the fall and gives
        // row 2.
        if (k > 0 && d < previous)
            break;
        previous = d;
        if (DoubleEqual(d, tvd))
            return k;
        if (d > tvd)
            return k - 1;
    }
    return k - 1;
}

// Whether `md` lies on the course from station `s` down to the next one.
bool OnCourse(const CDirSurveyPointData* s, double md) {
    // Only the lower end is tested, so `s` must already be the station at or above `md`. The
    // length test keeps out stations without a course below them.
    return s->m_arc.length > 0.0 && md <= s->m_arc.md + s->m_arc.length;
}

// The station at or above `md` whose TVD is known, or -1.
int SurveyedStationAbove(CDirSurveyPointBuffer& points, double md) {
    const int i = StationAtOrAbove(points, md);
    return i >= 0 && !At(points, i)->m_strTvDepth.IsNull() ? i : -1;
}

// The TVD at `md` from station `s` above it: on the arc of its course, and
// below the last station on at the last course's slope.
double TvdFrom(const CDirSurveyPointData* s, double md) {
    const double along = md - s->m_dMeasuredDepth;
    if (OnCourse(s, md))
        return Tvd(s) + DownOnMinCurvatureArc(s->m_arc, md) + along * s->m_dArcTvdPerMd;
    return Tvd(s) + along * s->m_dTvdPerMd;
}

// The nearest station before i that is not beyond the horizontal point, or -1.
int EarlierNotBeyond(CDirSurveyPointBuffer& points, int i) {
    for (int k = i - 1; k >= 0; --k)
        if (!At(points, k)->m_bPastVertical)
            return k;
    return -1;
}

} // namespace

void PrepareMasterSurvey(CDirSurveyPointBuffer& points, const SurveyStartPoint& start, SurveyGroupEntry& group) {
    // Misruns and stations at or above the start go.
    for (int i = points.GetCount() - 1; i >= 0; --i) {
        const CDirSurveyPointData* s = At(points, i);
        if (s->m_bMisrun || DoubleLessEqual(s->m_dMeasuredDepth, start.md))
            points.RemoveAt(i);
    }
    int at = points.FindByDepth(start.md, QStringLiteral(">="), 1);
    if (at < 0)
        at = 0;
    points.InsertAt(at, NewStation(start.md, start.tvd, 0.0, start.azimuth, start.verticalSection));
    const CDirSurveyPointData* first = At(points, 0);
    // The top station has equal MD and TVD and no inclination, and sits at 0 or higher. A start at
    // MD 500 and TVD 498 gives a top of 0, while a start at MD -20 and TVD -20 gives -20.
    double top = std::min(first->m_dMeasuredDepth, Tvd(first));
    if (top > 0.0)
        top = 0.0;
    points.InsertAt(0, NewStation(top, top, 0.0, start.azimuth, start.verticalSection));

    // The horizontal point.
    group.horizontal = false;
    group.horizontalMd = 0.0;
    group.horizontalTvd = 0.0;
    double prevMd = 0.0, prevTvd = 0.0, prevInc = 0.0;
    const int n = points.GetCount();
    int stop = -1;
    for (int i = 0; i < n; ++i) {
        CDirSurveyPointData* s = At(points, i);
        const double inc = Inclination(s);
        // One station at exactly 90 degrees does not end the scan; the next one decides. After 90,
        // a second 90 or a 92 stops it, while an 88 lets it go on. The top station has inclination
        // 0, so `stop` is at least 1 and a station before it exists.
        if (DoubleGreater(inc, 90.0) || (DoubleEqual(inc, 90.0) && DoubleEqual(prevInc, 90.0))) {
            stop = i;
            break;
        }
        s->m_bPastVertical = false;
        prevMd = s->m_dMeasuredDepth;
        prevTvd = Tvd(s);
        prevInc = inc;
    }
    if (stop >= 0) {
        CDirSurveyPointData* s = At(points, stop);
        s->m_bPastVertical = true;
        // The previous station is itself level, so it serves as the horizontal point and nothing
        // is inserted.
        if (DoubleEqual(prevInc, 90.0)) {
            group.horizontal = true;
            group.horizontalMd = prevMd;
            group.horizontalTvd = prevTvd;
        } else {
            const double inc = Inclination(s);
            // The new station lies on the arc from the station before, where
            // it turns level: its TVD is that station's and the arc's, as the
            // survey computes a station.
            const CDirSurveyPointData* before = At(points, stop - 1);
            const MinCurvatureArc arc = MakeMinCurvatureArc(prevMd, prevInc, Azimuth(before), s->m_dMeasuredDepth,
                                                            inc, Azimuth(s));
            // First estimate, with inclination growing evenly over MD: from 80 degrees at 1000 to
            // 95 at 1100, level is reached at 1000 + 10 / 15 * 100 = 1066.67. The arc's own level
            // point replaces it when it falls inside the bend, which matters when the azimuth
            // turns as well.
            double md90 = prevMd + (90.0 - prevInc) / (inc - prevInc) * (s->m_dMeasuredDepth - prevMd);
            if (arc.beta > 0.0) {
                // cos(theta) t.z + sin(theta) n.z = 0
                const double theta = std::atan2(arc.t[2], -arc.n[2]);
                if (theta > 0.0 && theta < arc.beta)
                    md90 = prevMd + theta / arc.beta * arc.length;
            }
            const MinCurvaturePoint at = PointOnMinCurvatureArc(arc, md90);
            const double tvd90 = prevTvd + at.down;
            // The section distance at the new station, over the stations as
            // they stand (their arcs computed for it first).
            ComputeSlopes(points, start.planeAzimuth);
            const double vs90 = SurveyMdToSectionDistance(points, md90, 0);
            CDirSurveyPointData* added = NewStation(md90, tvd90, 90.0, at.azimuth, vs90);
            // Offsets are given to the new station only when the station before has both, since
            // they are that station's offsets plus the arc's displacement.
            if (!before->m_strDeviationN.IsNull() && !before->m_strDeviationE.IsNull()) {
                added->m_strDeviationN.SetText(QString::number(before->m_strDeviationN.GetValue(0.0) + at.north, 'g', 17));
                added->m_strDeviationE.SetText(QString::number(before->m_strDeviationE.GetValue(0.0) + at.east, 'g', 17));
            }
            added->m_bPastVertical = false;
            points.InsertAt(stop, added);
            group.horizontal = true;
            group.horizontalMd = md90;
            group.horizontalTvd = tvd90;
        }
        // Starts below `stop`: in the inserted case `stop` is now the new level station, which
        // must stay unflagged so that EarlierNotBeyond can find it.
        for (int i = stop + 1; i < points.GetCount(); ++i)
            At(points, i)->m_bPastVertical = true;
    }
    // Needed even if slopes were computed above, because the inserted station split a course in
    // two and shifted the indices below it.
    ComputeSlopes(points, start.planeAzimuth);
}

// Without a usable station the MD itself is returned, as if the well were vertical there. With
// `flag` set, depths from the first station beyond the horizontal point on give the TVD of the
// nearest earlier station not beyond it, or -1 if there is none.
double SurveyMdToTvd(CDirSurveyPointBuffer& points, double md, int flag) {
    const int i = SurveyedStationAbove(points, md);
    if (i < 0)
        return md;
    const CDirSurveyPointData* s = At(points, i);
    if (flag && s->m_bPastVertical) {
        const int k = EarlierNotBeyond(points, i);
        return k < 0 ? -1.0 : Tvd(At(points, k));
    }
    return TvdFrom(s, md);
}

SurveyPathPoint SurveyPointAtMd(CDirSurveyPointBuffer& points, double md) {
    SurveyPathPoint p;
    p.md = md;
    const int i = SurveyedStationAbove(points, md);
    if (i < 0)
        return p;
    const CDirSurveyPointData* s = At(points, i);
    const double along = md - s->m_dMeasuredDepth;
    p.valid = true;
    p.inclination = Inclination(s);
    p.azimuth = Azimuth(s);
    p.tvd = TvdFrom(s, md);
    p.verticalSection = s->m_strVerticalSection.GetValue(0.0);
    // On a course the arc's north and east are projected onto the section plane and the closing
    // correction is added. Below the last station the inclination and azimuth stay those of that
    // station, and only TVD and section distance go on.
    if (OnCourse(s, md)) {
        const MinCurvaturePoint at = PointOnMinCurvatureArc(s->m_arc, md);
        p.inclination = at.inclination;
        p.azimuth = at.azimuth;
        p.verticalSection += at.north * s->m_dPlaneCos + at.east * s->m_dPlaneSin + along * s->m_dArcVsPerMd;
    } else {
        p.verticalSection += along * s->m_dVsPerMd;
    }
    return p;
}

double SurveyTvdToMd(CDirSurveyPointBuffer& points, double tvd, int flag) {
    const int i = StationAtOrAboveTvd(points, tvd);
    if (i < 0)
        return tvd;
    CDirSurveyPointData* s = At(points, i);
    if (flag && s->m_bPastVertical) {
        const int k = EarlierNotBeyond(points, i);
        return k < 0 ? -1.0 : At(points, k)->m_dMeasuredDepth;
    }
    // A positive arc length means there is a next station, so reading i + 1 stays within the list.
    // A TVD deeper than that station falls through to the straight slope.
    if (s->m_arc.length > 0.0 && !s->m_bPastVertical) {
        const CDirSurveyPointData* next = At(points, i + 1);
        if (tvd <= Tvd(next))
            return MdOnMinCurvatureArc(s->m_arc, tvd - Tvd(s), s->m_dArcTvdPerMd);
    }
    // A level or rising course has no usable MD per TVD, so one unit of MD per unit of TVD is
    // used. The value is written to the station and stays until ComputeSlopes runs again. With a
    // slope of 1.25, a TVD 20 below the station lies 25 further along the hole.
    if (s->m_dMdPerTvd <= 0.0)
        s->m_dMdPerTvd = 1.0;
    double offset = (tvd - Tvd(s)) * s->m_dMdPerTvd;
    if (offset < 0.0)
        offset = 0.0;
    return s->m_dMeasuredDepth + offset;
}

double SurveyMdToSectionDistance(CDirSurveyPointBuffer& points, double md, int depthMode) {
    const int i = StationAtOrAbove(points, md);
    // Above the first station the result is 0, except that depth modes 5 and 6 pass a negative MD
    // through: -12 stays -12 in mode 5 and becomes 0 in mode 0.
    if (i < 0)
        return ((depthMode == 5 || depthMode == 6) && md < 0.0) ? md : 0.0;
    const CDirSurveyPointData* s = At(points, i);
    if (s->m_strTvDepth.IsNull())
        return 0.0;
    return SurveyPointAtMd(points, md).verticalSection;
}

double SurveySectionDistanceToMd(CDirSurveyPointBuffer& points, double target) {
    const int n = points.GetCount();
    if (n <= 0)
        return -1.0;
    auto vsOf = [&](int i) { return At(points, i)->m_strVerticalSection.GetValue(0.0); };
    auto mdOf = [&](int i) { return At(points, i)->m_dMeasuredDepth; };
    const double firstVs = vsOf(0);
    const double lastVs = vsOf(n - 1);
    if (target < firstVs)
        target = firstVs;
    if (target > lastVs)
        target = lastVs;
    for (int i = 1; i < n; ++i) {
        const double dMd = mdOf(i) - mdOf(i - 1);
        const double dVs = vsOf(i) - vsOf(i - 1);
        // Takes the first course with a positive slope whose ends enclose the target. Courses with
        // no change in MD or section distance are passed over, which also keeps the divisions
        // below valid.
        if (vsOf(i) < target || dMd == 0.0 || dVs == 0.0)
            continue;
        const double slope = dVs / dMd;
        if (target < vsOf(i - 1) || !(slope > 0.0))
            continue;
        // Whole depth units only (a small tolerance keeps exact multiples whole).
        const double k = std::floor((target - vsOf(i - 1)) / slope + 1e-9);
        return mdOf(i - 1) + k;
    }
    return -1.0;
}

bool ValidateSurveyStations(CDirSurveyPointBuffer& points, const QString& uwi, QString& message) {
    const int n = points.GetCount();
    const CDirSurveyPointData* previous = nullptr;
    // The loop ends at the first fault. A message that is already filled on entry counts as one:
    // no station is checked and the result is false.
    for (int i = 0; i < n && message.isEmpty(); ++i) {
        const CDirSurveyPointData* s = At(points, i);
        if (s->m_bMisrun)
            continue;
        const QByteArray well = uwi.toUtf8();
        if (s->m_strTvDepth.IsNull())
            message = QString::asprintf("Missing TVD at MD %.2f for %s.", s->m_dMeasuredDepth, well.constData());
        else if (!s->m_bPastVertical) {
            if (DoubleGreater(Tvd(s), s->m_dMeasuredDepth))
                message = QString::asprintf("TVD > MD at MD %.2f for %s.", s->m_dMeasuredDepth, well.constData());
            else if (previous && DoubleGreater(Tvd(previous), Tvd(s)))
                message = QString::asprintf("Previous TVD > TVD at MD %.2f for %s.", s->m_dMeasuredDepth,
                                            well.constData());
        }
        previous = s;
    }
    message = message.left(100);
    return message.isEmpty();
}

bool ReadMasterSurveyGroup(CDynaDatabase* db, const QString& uwi, const QString& surveyId, SurveyGroupEntry& group,
                           SurveyStartPoint& start) {
    const QString well = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
    CDirSurveySet surveys(db);
    surveys.m_filter = well + QStringLiteral(" AND ID = ") + kv::sqlQuote(surveyId);
    surveys.Open();
    if (surveys.IsEOF()) {
        // The set is closed and opened again with the new filter. group.surveyId is later taken
        // from the row found, so callers load the stations of the group that exists and not of the
        // one they asked for.
        surveys.Close();
        surveys.m_filter = well + QStringLiteral(" AND ID = '1'");
        surveys.Open();
        if (surveys.IsEOF()) {
            surveys.Close();
            return false;
        }
    }
    group.uwi = surveys.m_UWI;
    group.surveyId = surveys.m_ID;
    group.userCalc = surveys.m_USER_CALC == u"Y";
    group.userCalcMethod = surveys.m_USER_CALC_METHOD;
    group.userCalcFrom = surveys.m_USER_CALC_FROM;
    start.planeAzimuth = surveys.m_VERT_SECTION_PLANE.GetValue(0.0);
    // Any other text, an empty one included, selects the tie-in fields. Missing numbers become 0.
    if (surveys.m_USER_CALC_FROM == u"kick-off") {
        start.md = surveys.m_KICK_OFF_DEPTH.GetValue(0.0);
        start.tvd = surveys.m_KICK_OFF_TVD.GetValue(0.0);
        start.azimuth = surveys.m_KICKOFF_AZ.GetValue(0.0);
        start.verticalSection = surveys.m_KICKOFF_VSEC.GetValue(0.0);
    } else {
        start.md = surveys.m_TIE_IN_DEPTH.GetValue(0.0);
        start.tvd = surveys.m_TIE_IN_TVD.GetValue(0.0);
        start.azimuth = surveys.m_TIEIN_AZ.GetValue(0.0);
        start.verticalSection = surveys.m_TIEIN_VSEC.GetValue(0.0);
    }
    surveys.Close();
    return true;
}

double StoredMasterSurveyMdToTvd(CDynaDatabase* db, const QString& uwi, double md) {
    SurveyGroupEntry group;
    SurveyStartPoint start;
    if (!ReadMasterSurveyGroup(db, uwi, QStringLiteral("SYSTEM"), group, start))
        return -1.0;
    CDirSurveyPointBuffer points(db);
    points.SetDatabase(db);
    points.m_strUWI = uwi;
    points.m_strSurveyId = group.surveyId;
    // Must be set before LoadWindow, so that the stations are prepared as part of the load. It
    // refers to the local `start` and `group`, which therefore have to outlive the load.
    points.m_prepareLoaded = [&](CDirSurveyPointBuffer& read) { PrepareMasterSurvey(read, start, group); };
    points.LoadWindow(-999999.0, 999999.0, true, true);
    // Flag 0 gives the TVD at the depth itself, also beyond the horizontal point.
    return SurveyMdToTvd(points, md, 0);
}
