// Preparing a master survey (start and top stations, misruns, the horizontal
// point) and converting depths along it; the checks before a depth-mode switch.
#include "common/iscwsa_wells.h"
#include "common/min_curvature.h"
#include "data/master_survey.h"
#include "data/welldata_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct St {
    double md;
    double tvd; // NaN: no TVD
    double inc;
    double vs = 0.0;
    bool misrun = false;
};

// A point buffer holding the stations as loaded (sorted by MD).
void Fill(CDirSurveyPointBuffer& b, std::initializer_list<St> stations) {
    for (const St& s : stations) {
        auto* r = new CDirSurveyPointData();
        r->m_dMeasuredDepth = s.md;
        if (!std::isnan(s.tvd))
            r->m_strTvDepth.SetText(QString::number(s.tvd, 'g', 17));
        r->m_strDeviationAngle.SetText(QString::number(s.inc, 'g', 17));
        r->m_strDeviationAzimuth.SetText("270");
        r->m_strVerticalSection.SetText(QString::number(s.vs, 'g', 17));
        r->m_bMisrun = s.misrun;
        if (!b.m_pRows)
            b.m_pRows = new CRowArray;
        b.m_pRows->push_back(r);
    }
}

const CDirSurveyPointData* At(CDirSurveyPointBuffer& b, int i) {
    return static_cast<const CDirSurveyPointData*>(b.GetAt(i));
}

TEST(MasterSurvey, StartAndTopStationsBelowTheSurface) {
    CDirSurveyPointBuffer b;
    Fill(b, {{100, 100, 0}, {200, 199, 5}, {300, 297, 10}});
    SurveyStartPoint start{150, 150, 0, 0};
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, start, g);
    // 100 lies at or above the start and goes; the start and a top station at 0 come in.
    ASSERT_EQ(b.GetCount(), 4);
    EXPECT_DOUBLE_EQ(At(b, 0)->m_dMeasuredDepth, 0.0);
    EXPECT_DOUBLE_EQ(At(b, 1)->m_dMeasuredDepth, 150.0);
    EXPECT_DOUBLE_EQ(At(b, 2)->m_dMeasuredDepth, 200.0);
    EXPECT_FALSE(g.horizontal);
    EXPECT_DOUBLE_EQ(SurveyMdToTvd(b, 0.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(SurveyMdToTvd(b, 75.0, 0), 75.0);
    EXPECT_DOUBLE_EQ(SurveyMdToTvd(b, 200.0, 0), 199.0);
    // Between stations on the arc from 5 to 10 degrees, and back.
    const double tvd = SurveyMdToTvd(b, 250.0, 0);
    EXPECT_GT(tvd, 248.0);
    EXPECT_LT(tvd, 248.5);
    EXPECT_NEAR(SurveyTvdToMd(b, tvd, 0), 250.0, 1e-9);
    // Slopes run to the next station; the last takes those of the last pair.
    EXPECT_DOUBLE_EQ(At(b, 3)->m_dTvdPerMd, At(b, 2)->m_dTvdPerMd);
    EXPECT_EQ(At(b, 3)->m_nStationIndex, 3);
}

TEST(MasterSurvey, MisrunsAreDropped) {
    CDirSurveyPointBuffer b;
    Fill(b, {{100, 100, 0}, {200, 150, 3, 0, true}, {300, 299, 4}});
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, SurveyStartPoint{}, g);
    // Top (0), start (0), 100, 300: the misrun at 200 is gone.
    ASSERT_EQ(b.GetCount(), 4);
    for (int i = 0; i < b.GetCount(); ++i)
        EXPECT_NE(At(b, i)->m_dMeasuredDepth, 200.0);
    QString message;
    EXPECT_TRUE(ValidateSurveyStations(b, "W1", message)) << message.toStdString();
}

TEST(MasterSurvey, NinetyDegreeStationIsInserted) {
    CDirSurveyPointBuffer b;
    Fill(b, {{500, 500, 0, 0}, {1000, 900, 88, 300}, {1100, 905, 92, 400}, {1200, 903, 93, 500}});
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, SurveyStartPoint{}, g);
    ASSERT_TRUE(g.horizontal);
    EXPECT_NEAR(g.horizontalMd, 1050.0, 1e-6);
    // The new station: inclination 90, between its neighbours in TVD and section.
    int k = -1;
    for (int i = 0; i < b.GetCount(); ++i)
        if (std::fabs(At(b, i)->m_dMeasuredDepth - 1050.0) < 1e-6)
            k = i;
    ASSERT_GE(k, 0);
    const CDirSurveyPointData* s = At(b, k);
    EXPECT_DOUBLE_EQ(s->m_strDeviationAngle.GetValue(0), 90.0);
    EXPECT_FALSE(s->m_bPastVertical);
    EXPECT_NEAR(g.horizontalTvd, s->m_strTvDepth.GetValue(0), 0.01);
    EXPECT_GT(g.horizontalTvd, 900.0);
    EXPECT_LT(g.horizontalTvd, 902.0);
    EXPECT_NEAR(s->m_strVerticalSection.GetValue(0), 350.0, 1e-6);
    EXPECT_TRUE(At(b, k + 1)->m_bPastVertical);
    EXPECT_TRUE(At(b, k + 2)->m_bPastVertical);
    EXPECT_FALSE(At(b, k - 1)->m_bPastVertical);
    // With the flag, an MD beyond the point converts to the TVD of the last station before it.
    EXPECT_NEAR(SurveyMdToTvd(b, 1150.0, 1), g.horizontalTvd, 1e-9);
    EXPECT_NE(SurveyMdToTvd(b, 1150.0, 0), SurveyMdToTvd(b, 1150.0, 1));
    // Stations past the point are not checked for TVD order.
    QString message;
    EXPECT_TRUE(ValidateSurveyStations(b, "W1", message)) << message.toStdString();
}

TEST(MasterSurvey, HorizontalPointAtAnExistingStation) {
    CDirSurveyPointBuffer b;
    Fill(b, {{500, 500, 0}, {1000, 900, 90}, {1100, 900, 90}});
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, SurveyStartPoint{}, g);
    EXPECT_TRUE(g.horizontal);
    EXPECT_DOUBLE_EQ(g.horizontalMd, 1000.0);
    EXPECT_EQ(b.GetCount(), 5); // nothing inserted
    EXPECT_TRUE(At(b, 4)->m_bPastVertical);
}

TEST(MasterSurvey, TvdBelowTheFirstStationGivesItsMd) {
    CDirSurveyPointBuffer b;
    Fill(b, {{500, 480, 10}, {600, 570, 20}});
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, SurveyStartPoint{300, 300, 0, 0}, g);
    // Between the start (300/300) and 500/480, on the arc from 0 to 10 degrees.
    const double md = SurveyTvdToMd(b, 390.0, 0);
    EXPECT_GT(md, 399.0);
    EXPECT_LT(md, 400.0);
    EXPECT_NEAR(SurveyMdToTvd(b, md, 0), 390.0, 1e-9);
    // Above the top station there is nothing: the value comes back.
    EXPECT_DOUBLE_EQ(SurveyTvdToMd(b, -5.0, 0), -5.0);
    EXPECT_DOUBLE_EQ(SurveyMdToSectionDistance(b, -5.0, 2), 0.0);
    EXPECT_DOUBLE_EQ(SurveyMdToSectionDistance(b, -5.0, 5), -5.0);
}

TEST(MasterSurvey, SectionDistanceBackToMdInWholeUnits) {
    CDirSurveyPointBuffer b;
    Fill(b, {{100, 100, 10, 0}, {200, 190, 40, 30}, {300, 250, 80, 110}});
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, SurveyStartPoint{}, g);
    EXPECT_DOUBLE_EQ(SurveySectionDistanceToMd(b, 15.0), 150.0);
    EXPECT_DOUBLE_EQ(SurveySectionDistanceToMd(b, 15.5), 151.0); // 15.3 at 151, 15.6 at 152
    // Beyond the last station: clamped to its section distance.
    EXPECT_DOUBLE_EQ(SurveySectionDistanceToMd(b, 500.0), 300.0);
}

TEST(MasterSurvey, ValidationMessages) {
    struct Case {
        std::initializer_list<St> stations;
        const char* message;
    };
    const Case cases[] = {
        {{{100, 100, 0}, {200, std::nan(""), 5}}, "Missing TVD at MD 200.00 for W-7."},
        {{{100, 100, 0}, {200, 210.5, 5}}, "TVD > MD at MD 200.00 for W-7."},
        {{{100, 100, 0}, {200, 190, 5}, {300, 180, 5}}, "Previous TVD > TVD at MD 300.00 for W-7."},
        // A misrun is neither checked nor compared with.
        {{{100, 100, 0}, {200, 250, 5, 0, true}, {300, 290, 5}}, ""},
    };
    for (const Case& c : cases) {
        CDirSurveyPointBuffer b;
        Fill(b, c.stations);
        QString message;
        const bool ok = ValidateSurveyStations(b, "W-7", message);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        EXPECT_EQ(ok, message.isEmpty());
    }
}

// Stations given by MD, inclination and azimuth, computed by minimum curvature
// from a vertical start at MD 0 (TVD, north, east, section along `plane`), as
// Calculate TVD stores them.
struct Course {
    double md, inc, azi;
};
struct Computed {
    double md, inc, azi, tvd, north, east, vs;
};

std::vector<Computed> ComputeStations(const std::vector<Course>& courses, double plane) {
    std::vector<Computed> out;
    Computed prev{0, 0, courses.empty() ? 0 : courses.front().azi, 0, 0, 0, 0};
    for (const Course& c : courses) {
        Computed s{c.md, c.inc, c.azi, 0, 0, 0, 0};
        double dls = 0;
        ComputeMinimumCurvatureStep(&dls, &s.east, &s.north, &s.vs, &s.tvd, plane, 30, c.md, c.inc, c.azi, prev.east,
                                    prev.north, prev.vs, prev.tvd, prev.md, prev.inc, prev.azi);
        out.push_back(s);
        prev = s;
    }
    return out;
}

void FillComputed(CDirSurveyPointBuffer& b, const std::vector<Computed>& stations) {
    for (const Computed& s : stations) {
        auto* r = new CDirSurveyPointData();
        r->m_dMeasuredDepth = s.md;
        r->m_strTvDepth.SetText(QString::number(s.tvd, 'g', 17));
        r->m_strDeviationAngle.SetText(QString::number(s.inc, 'g', 17));
        r->m_strDeviationAzimuth.SetText(QString::number(s.azi, 'g', 17));
        r->m_strVerticalSection.SetText(QString::number(s.vs, 'g', 17));
        r->m_strDeviationN.SetText(QString::number(s.north, 'g', 17));
        r->m_strDeviationE.SetText(QString::number(s.east, 'g', 17));
        r->m_bPastVertical = s.inc > 90.0;
        if (!b.m_pRows)
            b.m_pRows = new CRowArray;
        b.m_pRows->push_back(r);
    }
}

using kvtest::IscwsaStation;
using kvtest::IscwsaWell;
using kvtest::IscwsaWells;

// A depth between two stations lies on the arc between them: asked there,
// then added as a station of its own, it moves no other station; and at the
// stations the stored figures come back as they are.
TEST(MasterSurvey, DepthsBetweenStationsLieOnTheMinimumCurvatureArc) {
    constexpr double kPlane = 30.0;
    int asked = 0;
    for (const IscwsaWell& w : IscwsaWells()) {
        SCOPED_TRACE(w.name);
        std::vector<Course> courses;
        for (const IscwsaStation& s : w.stations)
            if (s.md > 0)
                courses.push_back({s.md, s.inc, s.azi});
        const std::vector<Computed> stations = ComputeStations(courses, kPlane);
        CDirSurveyPointBuffer b;
        FillComputed(b, stations);
        SurveyGroupEntry g;
        PrepareMasterSurvey(b, SurveyStartPoint{0, 0, courses.front().azi, 0, kPlane}, g);
        for (const Computed& s : stations) {
            EXPECT_EQ(SurveyMdToTvd(b, s.md, 0), s.tvd) << s.md;
            EXPECT_EQ(SurveyPointAtMd(b, s.md).verticalSection, s.vs) << s.md;
        }
        for (size_t k = 0; k + 1 < stations.size(); ++k) {
            const double md = stations[k].md + 0.37 * (stations[k + 1].md - stations[k].md);
            const SurveyPathPoint p = SurveyPointAtMd(b, md);
            ASSERT_TRUE(p.valid);
            EXPECT_EQ(SurveyMdToTvd(b, md, 0), p.tvd);
            std::vector<Course> more = courses;
            more.insert(more.begin() + std::ptrdiff_t(k) + 1, Course{md, p.inclination, p.azimuth});
            const std::vector<Computed> again = ComputeStations(more, kPlane);
            for (const Computed& s : again) {
                if (s.md == md) {
                    EXPECT_NEAR(s.tvd, p.tvd, 0.01) << "asked at " << md;
                    EXPECT_NEAR(s.vs, p.verticalSection, 0.01) << "asked at " << md;
                    continue;
                }
                const auto old = std::find_if(stations.begin(), stations.end(),
                                              [&](const Computed& o) { return o.md == s.md; });
                ASSERT_NE(old, stations.end());
                EXPECT_NEAR(s.tvd, old->tvd, 0.01) << "station " << s.md << ", asked at " << md;
            }
            // And back: the TVD finds its MD on the same arc (above the horizontal point).
            if (!g.horizontal || md < g.horizontalMd)
                if (stations[k + 1].tvd - stations[k].tvd > 0.01)
                    EXPECT_NEAR(SurveyTvdToMd(b, p.tvd, 0), md, 1e-6);
            ++asked;
        }
    }
    EXPECT_GT(asked, 500);
}

// The drilling day's well in feet: 14 stations, a build, a hold and a drop
// at azimuth 75; depths between stations as minimum curvature gives them.
TEST(MasterSurvey, TvdInTheDropFollowsTheArc) {
    const std::vector<Course> courses = {
        {750, 0, 75},   {1500, 0, 75},  {1700, 5, 75},  {1900, 10, 75}, {2100, 15, 75},
        {2300, 20, 75}, {2500, 25, 75}, {2700, 30, 75}, {2900, 35, 75}, {3020, 38, 75},
        {5500, 38, 75}, {8000, 38, 75}, {8600, 30, 75}};
    const std::vector<Computed> stations = ComputeStations(courses, 75);
    CDirSurveyPointBuffer b;
    FillComputed(b, stations);
    SurveyGroupEntry g;
    PrepareMasterSurvey(b, SurveyStartPoint{0, 0, 75, 0, 75}, g);
    const struct {
        double md, tvd;
    } cases[] = {{1700, 1699.75}, {1950, 1947.11}, {2200, 2189.17}, {2450, 2423.03},
                 {7200, 6204.88}, {8450, 7203.74}, {8595, 7327.98}, {8600, 7332.30}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SurveyMdToTvd(b, c.md, 0), c.tvd, 0.005) << c.md;
        EXPECT_NEAR(SurveyTvdToMd(b, c.tvd, 0), c.md, 0.02) << c.md;
    }
}

} // namespace
