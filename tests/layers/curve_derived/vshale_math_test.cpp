// The shale-volume relations as plain functions: method values at clean,
// shale and beyond, non-finite results stored as null, the density-neutron
// curve on its 0.1 grid with nulls and offset starts, and the minimum merge.
#include "layers/curve_derived/vshale_math.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kv::vshale;

namespace {

CXYBinary Curve(std::initializer_list<std::pair<double, double>> pts) {
    CXYBinary xy;
    for (auto [x, y] : pts)
        xy.Append(x, y);
    return xy;
}

} // namespace

TEST(VShaleMath, GammaMethodsAtCleanShaleAndBeyond) {
    struct Case {
        const char* method;
        double gr;
        double expected; // percent; NAN: stored as the null value
    } cases[] = {
        {"Index", 0, 0},           {"Index", 150, 100},
        {"Index", 75, 50},         {"index", 225, 150},
        {"Tertiary", 0, 0},        {"Tertiary", 150, 99.5671},
        {"TERTIARY", 75, 21.6215}, {"Older", 0, 0},
        {"Older", 150, 99},        {"Steiber", 0, 0},
        {"Steiber", 150, 100},     {"Steiber", 225, NAN}, // IGR 1.5 divides by zero
        {"Clavier", 0, 0},         {"Clavier", 150, 100},
        {"Clavier", 200, NAN}, // negative root
        {"Index", -30, -20},       {"", 75, 50},
    };
    for (const Case& c : cases) {
        const double v = GammaVShale(c.gr, 0, 150, QString::fromLatin1(c.method), -999.25);
        if (std::isnan(c.expected))
            EXPECT_EQ(v, -999.25) << c.method << " " << c.gr;
        else
            EXPECT_NEAR(v, c.expected, 0.01) << c.method << " " << c.gr;
    }
    EXPECT_EQ(GammaVShale(-999.25, 0, 150, QStringLiteral("Index"), -999.25), -999.25);
    EXPECT_EQ(GammaVShale(42, 0, 150, QStringLiteral("Other"), -999.25), 42);
    // Equal clean and shale: the low end, never a division by zero.
    EXPECT_EQ(GammaVShale(80, 60, 60, QStringLiteral("Index"), -999.25), 0);
}

TEST(VShaleMath, GammaCurveKeepsNullsInPercentAndFraction) {
    const CXYBinary gr = Curve({{100, 75}, {100.5, -999.25}, {101, 150}});
    for (bool percent : {true, false}) {
        const CXYBinary out =
            GammaVShaleCurve(gr, 0, 150, QStringLiteral("Index"), -999.25, percent);
        ASSERT_EQ(out.GetCount(), 3);
        EXPECT_NEAR(out.GetY(0), percent ? 50 : 0.5, 1e-9);
        EXPECT_EQ(out.GetY(1), -999.25);
        EXPECT_NEAR(out.GetY(2), percent ? 100 : 1, 1e-9);
        EXPECT_EQ(out.GetX(1), 100.5);
    }
}

TEST(VShaleMath, PorosityOnOneGridWithNullsAndOffsetStarts) {
    // Density from 100 to 101, neutron from 100.3 (off the other's start) to 102.
    const CXYBinary density = Curve({{100, 0.10}, {100.5, -999.25}, {100.6, 0.10}, {101, 0.10}});
    const CXYBinary neutron = Curve({{100.3, 0.25}, {102, 0.25}});
    PorosityInputs in;
    in.densityShale = 0.0;
    in.neutronShale = 0.3;
    const CXYBinary out = PorosityVShaleCurve(density, neutron, in);
    ASSERT_EQ(out.GetCount(), 11); // 100.0 .. 101.0
    EXPECT_NEAR(out.GetX(10), 101.0, 1e-9);
    for (int i = 0; i < out.GetCount(); ++i) {
        const double d = out.GetX(i);
        // Null before the neutron starts and next to the density null at 100.5.
        const bool null = d < 100.6 - 1e-6;
        if (null)
            EXPECT_EQ(out.GetY(i), -999.25) << d;
        else
            EXPECT_NEAR(out.GetY(i), 50.0, 1e-6) << d;
    }
    // A neutron curve in percent with "Fractional" cleared reads the same.
    const CXYBinary neutronPercent = Curve({{100.3, 25}, {102, 25}});
    in.neutronFractional = false;
    const CXYBinary same = PorosityVShaleCurve(density, neutronPercent, in);
    EXPECT_EQ(same.GetBytes(), out.GetBytes());
    // Equal shale values give nulls, never infinity.
    in.densityShale = in.neutronShale = 0.1;
    const CXYBinary flat = PorosityVShaleCurve(density, neutronPercent, in);
    for (int i = 0; i < flat.GetCount(); ++i)
        EXPECT_EQ(flat.GetY(i), -999.25);
}

TEST(VShaleMath, MinimumMerge) {
    const CXYBinary g = Curve({{10, 40}, {10.2, 10}, {10.4, -999.25}, {11, 30}, {12, 30}});
    const CXYBinary p = Curve({{10.1, 20}, {10.3, 20}, {10.5, -999.25}, {10.8, 5}, {11.5, 25}});
    const CXYBinary m = MergeMinimum(g, p);
    ASSERT_GT(m.GetCount(), 0);
    EXPECT_NEAR(m.GetX(0), 10.0, 1e-9);                // the smaller first depth
    EXPECT_NEAR(m.GetX(m.GetCount() - 1), 11.5, 1e-9); // the shallower last depth
    auto at = [&](double d) { return m.GetY(m.FindX(d, "=")); };
    EXPECT_EQ(at(10.0), 40);              // only gamma has data
    EXPECT_NEAR(at(10.1), 20, 1e-9);      // min(25, 20)
    EXPECT_NEAR(at(10.2), 10, 1e-9);      // min(10, 20)
    EXPECT_NEAR(at(10.4), -999.25, 1e-9); // both null (gamma null, porosity between 20 and null)
    EXPECT_NEAR(at(11.0), 5 + (25 - 5) * (0.2 / 0.7), 1e-6);
    EXPECT_TRUE(MergeMinimum(g, CXYBinary()).GetCount() == 0);
}
