#include "common/min_curvature.h"
#include "common/iscwsa_wells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Station = kvtest::IscwsaStation;
using Well = kvtest::IscwsaWell;
using kvtest::IscwsaWells;

struct Result {
    double dls = 0, east = 0, north = 0, vs = 0, tvd = 0;
};

struct Step {
    double plane, dlsc;
    double md, inc, azi;
    double prevE, prevN, prevVs, prevTvd;
    double prevMd, prevInc, prevAzi;
};

Result Compute(const Step& s) {
    Result r;
    EXPECT_EQ(ComputeMinimumCurvatureStep(&r.dls, &r.east, &r.north, &r.vs, &r.tvd, s.plane, s.dlsc,
                                          s.md, s.inc, s.azi, s.prevE, s.prevN, s.prevVs, s.prevTvd,
                                          s.prevMd, s.prevInc, s.prevAzi),
              1);
    return r;
}

TEST(MinimumCurvature, WorkedExampleFromVerticalTieIn) {
    const Result r = Compute({90, 30, 130, 3, 90, 0, 0, 0, 100, 100, 0, 90});
    EXPECT_NEAR(r.dls, 3.0, 1e-6);
    EXPECT_NEAR(r.tvd, 129.9863, 5e-5);
    EXPECT_NEAR(r.east, 0.7852, 5e-5);
    EXPECT_NEAR(r.north, 0.0, 1e-9);
    EXPECT_NEAR(r.vs, 0.7852, 5e-5);
    // The ratio factor of a 3 degree dog-leg: TVD and offsets scaled by 1.000229.
    const double straight = 15 * (1 + std::cos(3 * M_PI / 180));
    EXPECT_NEAR((r.tvd - 100) / straight, 1.000229, 1e-6);
}

struct Case {
    const char* what;
    Step step;
    Result expected;
};

TEST(MinimumCurvature, DegenerateCoursesStayFinite) {
    const double c45 = std::sqrt(0.5);
    const Case cases[] = {
        // Azimuth swings while the hole is vertical: no dog-leg, straight down.
        {"vertical hole", {0, 30, 200, 0, 270, 5, 6, 7, 150, 100, 0, 0}, {0, 5, 6, 7, 250}},
        // Same depth twice: nothing moves, severity 0.
        {"equal depths", {0, 30, 500, 40, 120, 1, 2, 3, 450, 500, 10, 60}, {0, 1, 2, 3, 450}},
        // Horizontal and straight: all length goes into the offset.
        {"horizontal straight", {45, 100, 1100, 90, 45, 0, 0, 0, 800, 1000, 90, 45},
         {0, 100 * c45, 100 * c45, 100, 800}},
        // Inclined and straight: TVD grows by dMD cos I.
        {"inclined straight", {0, 30, 160, 60, 0, 0, 10, 10, 300, 100, 60, 0},
         {0, 0, 10 + 60 * std::sin(M_PI / 3), 10 + 60 * std::sin(M_PI / 3), 330}},
        // Build from vertical to horizontal over a quarter circle of radius R.
        {"build to 90", {0, 30, 100 + 50 * M_PI, 90, 0, 0, 0, 0, 100, 100, 0, 0},
         {90.0 / (50 * M_PI) * 30, 0, 100, 100, 200}},
        // Negative inclination with opposite azimuth is the same direction;
        // the rounded cosine of the dog-leg must not leave acos's domain.
        {"mirrored direction", {0, 30, 110, -10, 0, 0, 0, 0, 0, 100, 10, 180},
         {0, 0, -10 * std::sin(10 * M_PI / 180), -10 * std::sin(10 * M_PI / 180),
          10 * std::cos(10 * M_PI / 180)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = Compute(c.step);
        for (double v : {r.dls, r.east, r.north, r.vs, r.tvd})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(r.dls, c.expected.dls, 1e-6);
        EXPECT_NEAR(r.east, c.expected.east, 1e-6);
        EXPECT_NEAR(r.north, c.expected.north, 1e-6);
        EXPECT_NEAR(r.vs, c.expected.vs, 1e-6);
        EXPECT_NEAR(r.tvd, c.expected.tvd, 1e-6);
    }
}

// The published standard well paths, computed station by station from the first.
TEST(MinimumCurvature, ReproducesIscwsaStandardWells) {
    ASSERT_EQ(IscwsaWells().size(), 12u);
    double maxInc = 0; // the set must reach horizontal to cover that case
    for (const Well& w : IscwsaWells()) {
        SCOPED_TRACE(w.name);
        ASSERT_GE(w.stations.size(), 2u);
        Station prev = w.stations.front();
        double vs = prev.n; // plane azimuth 0: the section is the north offset
        for (size_t i = 1; i < w.stations.size(); ++i) {
            const Station& s = w.stations[i];
            const Result r = Compute({0, 30, s.md, s.inc, s.azi, prev.e, prev.n, vs, prev.tvd,
                                      prev.md, prev.inc, prev.azi});
            EXPECT_NEAR(r.tvd, s.tvd, 0.005) << "MD " << s.md;
            EXPECT_NEAR(r.north, s.n, 0.005) << "MD " << s.md;
            EXPECT_NEAR(r.east, s.e, 0.005) << "MD " << s.md;
            EXPECT_NEAR(r.vs, r.north, 1e-6);
            prev = {s.md, s.inc, s.azi, r.tvd, r.north, r.east};
            vs = r.vs;
            maxInc = std::max(maxInc, s.inc);
        }
    }
    EXPECT_GE(maxInc, 90);
}

} // namespace
