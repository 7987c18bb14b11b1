#include "common/grain_size.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

TEST(GrainSize, NameFromSizeAtClassBoundaries) {
    struct Case { double size; const char* scale; const char* kind; const char* name; };
    const Case cases[] = {
        {0.25, "canstrat", "grain", "f u snd"}, // a bound belongs to the smaller interval
        {0.25, "wentworth", "grain", "f snd"},
        {0.25 + 1e-9, "canstrat", "grain", "m l snd"},
        {0.25 + 1e-12, "canstrat", "grain", "f u snd"}, // within the tolerance
        {0.4, "Wentworth", "crystalline", "m "},
        {0.3, "Wentworth", "crystalline", "m"},
        {0.4, "wentworth", "grain", "m snd"},
        {5000, "amstrat", "grain", "u bld u"},
        {5000, "wentworth", "grain", "u bld"},
        {1024, "CANSTRAT", "GRAIN", "u bld u"},
        {0.0005, "canstrat", "grain", ""},
        {0.00097, "wentworth", "grain", ""},
        {0.00098, "canstrat", "grain", "l cly l"},
        {10, "canstrat", "crystalline", "m pbl l"},
        {0.00195, "canstrat", "grain", "l cly u"},
        {0.0019535, "canstrat", "grain", "l cly u"},
        {0.00196, "canstrat", "grain", "u cly l"},
        {0.00196, "wentworth", "crystalline", "mic u"},
        {0.037875, "amstrat", "grain", "l c slt"},
        {0.05, "amstrat", "crystalline", "u c micxl"},
        {3, "wentworth", "crystal", "f mg"},
        {3.5, "canstrat", "crystalline", "f mega u"},
        {100, "wentworth", "grain", "l cbl"},
        {700, "canstrat", "grain", "u bld l"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrainSizeNameFromSize(c.size, c.scale, c.kind), c.name)
            << c.size << " " << c.scale << " " << c.kind;
}

TEST(GrainSize, RangeFromName) {
    struct Case { const char* name; const char* scale; double lower, upper; };
    const Case cases[] = {
        {"  M SND ", "wentworth", 0.25, 0.5},
        {"m snd", "Canstrat", 0.25, 0.375},
        {"m u snd", "wentworth", 0.375, 0.5},
        {"m u snd", "canstrat", 0.375, 0.5},
        {"u cbl", "wentworth", 128, 256},
        {"l cbl", "wentworth", 64, 128},
        {"l crypt l", "amstrat", 0.00098, 0.00147},
        {"mic u", "wentworth", 0.00195, 0.00391},
        {"f mega u", "canstrat", 3, 4},
    };
    for (const Case& c : cases) {
        double lower = -1, upper = -1;
        GrainSizeRangeFromName(c.name, c.scale, lower, upper);
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.name;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.name;
    }
    double lower = -7, upper = -8;
    GrainSizeRangeFromName("gravel", "wentworth", lower, upper);
    EXPECT_EQ(lower, -7);
    EXPECT_EQ(upper, -8);
}

TEST(GrainSize, WrittenForms) {
    QString t = "   vf u snd";
    GrainSizeToLongForm(t);
    EXPECT_EQ(t, "Very Fine Sand");
    t = "Fine Sand";
    GrainSizeToForm(t, true);
    EXPECT_EQ(t, "f l snd");
    t = " c snd ";
    GrainSizeToForm(t, false);
    EXPECT_EQ(t, "c u snd");
    t = "VF SND";
    GrainSizeToForm(t, true);
    EXPECT_EQ(t, "VF SND");
    t = " vf ";
    GrainSizeToLongForm(t); // crystal names are not converted
    EXPECT_EQ(t, "vf");
}

TEST(RockDescription, SplitAndJoin) {
    QString rock = "x", q1 = "x", q2 = "x";
    SplitRockDescription("Sh m cold [see note]", rock, q1, q2);
    EXPECT_EQ(rock, "sh");
    EXPECT_EQ(q1, "");
    EXPECT_EQ(q2, "m cold");
    SplitRockDescription("CGL pbl", rock, q1, q2);
    EXPECT_EQ(rock, "cgl");
    EXPECT_EQ(q1, "pbl");
    EXPECT_EQ(q2, "");
    SplitRockDescription("Ss Qtz Rich", rock, q1, q2);
    EXPECT_EQ(rock, "ss qtz rich");
    EXPECT_EQ(q1, "");
    EXPECT_EQ(q2, "");
    SplitRockDescription("[note]", rock, q1, q2);
    EXPECT_EQ(rock, "");

    QString text;
    JoinRockDescription(text, "sh", "", "m cold");
    EXPECT_EQ(text, "sh grn");
    JoinRockDescription(text, "Clyst", "", "red");
    EXPECT_EQ(text, "Clyst red");
    JoinRockDescription(text, "cgl", "", "");
    EXPECT_EQ(text, "cgl ");
    JoinRockDescription(text, "ls", "a", "b");
    EXPECT_EQ(text, "ls");
}

} // namespace
