/*
 * Pins down how a size in millimetres turns into a class name on the canstrat, amstrat and
 * wentworth scales, for grains and crystals, and how names turn back into size limits. The size
 * tests run over tables of cases and print the input of a failing row. Functions with output
 * arguments get variables preset to values that are no right answer, so a result that was not
 * written shows up. The other tests cover rock descriptions, which are split into a rock and two
 * qualifiers and joined again, and the numeric codes of description kinds.
 */
#include "common/grain_size.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

namespace {

// Sizes beyond the two ends are treated differently: 5000 still gets the coarsest name, while
// 0.0005 and 0.00097 get an empty one. The lowest bound, 0.00098, does have a name here, unlike in
// the coarse and descriptive names below. The tolerance at a bound lies between the two offsets
// tried: 0.25 + 1e-12 still counts as 0.25, and 0.25 + 1e-9 is already in the next class. Scale
// and kind are matched in either letter case.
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

// A name without a half depends on the scale: "m snd" is the whole class 0.25 to 0.5 on wentworth,
// but its lower half, 0.25 to 0.375, on canstrat. A name with a half gives the same range on both,
// as "m u snd" shows. Outer blanks and letter case do not matter.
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
        // The expected bounds are all positive, so a -1 left behind means that the name was not
        // found.
        double lower = -1, upper = -1;
        GrainSizeRangeFromName(c.name, c.scale, lower, upper);
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.name;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.name;
    }
    // An unknown name must leave both outputs as they were, so a caller can preset its own
    // default. Two different values also reveal a swap or a write to only one of them.
    double lower = -7, upper = -8;
    GrainSizeRangeFromName("gravel", "wentworth", lower, upper);
    EXPECT_EQ(lower, -7);
    EXPECT_EQ(upper, -8);
}

// Both functions rewrite the string in place. The long form drops the half, so "vf u snd" becomes
// "Very Fine Sand". In the other direction the half has to be supplied, and the flag chooses it:
// true gives "f l snd", false gives "c u snd".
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
    // The outputs start as "x" because several expected results are empty: a qualifier that is
    // merely skipped would keep its "x" and fail.
    QString rock = "x", q1 = "x", q2 = "x";
    // The bracketed note is dropped and the rest is lowered. A qualifier may land in either place,
    // "m cold" in the second and "pbl" in the first, and words not recognised as one stay with the
    // rock, as in "ss qtz rich".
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

    // The same string is used for each call, so the expected texts also show that joining replaces
    // the old content and does not append to it.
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

// The exact bounds replace the rounded ones of the table below the sands: 1/1024 is 0.0009765625,
// where the table has 0.00098. Halves meet in the middle of the class. The class from 1/1024 to
// 1/512 is 2/2048 to 4/2048, so its lower half ends at 3/2048, which is what "l cly" means on
// canstrat.
TEST(GrainSize, ExactRangeUsesPowersOfTwoForClayAndSilt) {
    struct Case { const char* name; const char* scale; double lower, upper; };
    const Case cases[] = {
        {"l cly", "wentworth", 1.0 / 1024, 1.0 / 512},
        {"l cly", "canstrat", 1.0 / 1024, 3.0 / 2048},
        {"u cly u", "wentworth", 3.0 / 1024, 1.0 / 256},
        {"c slt", "amstrat", 1.0 / 32, 3.0 / 64},
        {"u c micxl", "wentworth", 3.0 / 64, 1.0 / 16},
        {"vf snd", "wentworth", 0.0625, 0.125}, // the table's bounds from the sands on
        {" M U SND", "canstrat", 0.375, 0.5},
    };
    for (const Case& c : cases) {
        double lower = -1, upper = -1;
        GrainSizeRangeFromNameExact(c.name, c.scale, lower, upper);
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.name;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.name;
    }
    // As with the rounded ranges, an unknown name changes neither output.
    double lower = 7, upper = 8;
    GrainSizeRangeFromNameExact("gravel", "wentworth", lower, upper);
    EXPECT_EQ(lower, 7);
    EXPECT_EQ(upper, 8);
}

// An upper half and its whole class end at the same size: "m u snd" and the wentworth "m snd" both
// end at 0.5. That is why only upper halves have an answer here, and lower halves and unknown
// names give an empty string. The input is a grain name for both kinds; the kind only selects the
// result, so "grnl u" gives "grnl" or "f mega".
TEST(GrainSize, WentworthNameOfAnUpperHalf) {
    struct Case { const char* half; const char* grain; const char* crystal; };
    const Case cases[] = {
        {"l cly u", "l cly", "l crypt"},  {"u cly u", "u cly", "u crypt"},
        {"u vf slt", "vf slt", "vf micxl"}, {"u c slt", "c slt", "c micxl"},
        {"vf u snd", "vf snd", "vf"},     {"vc u snd", "vc snd", "vc"},
        {"grnl u", "grnl", "f mega"},     {"f pbl u", "f pbl", "c mega"},
        {"u bld u", "u bld", "u bld"},    {"m l snd", "", ""}, // a lower half is no upper half
        {"gravel", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrainSizeWentworthOfUpperHalf(c.half, "Grain"), c.grain) << c.half;
        EXPECT_EQ(GrainSizeWentworthOfUpperHalf(c.half, "crystalline"), c.crystal) << c.half;
    }
}

// Coarse names exist only within the limits of a scale, and a size outside gets an empty name
// instead of the nearest one. On canstrat they start above clay and end at 2, so 2.5 has none. The
// open end of wentworth crystals differs from the other upper bounds: 9999 is still "c mg", but
// 10000 is not.
TEST(GrainSize, CoarseNamesAndTheirLimits) {
    struct Case { double size; const char* scale; const char* kind; const char* name; };
    const Case cases[] = {
        {0.0039, "canstrat", "grain", ""}, // the first bound belongs below
        {0.01, "canstrat", "grain", "slt l"},
        {0.0312, "canstrat", "crystalline", "micxl l"}, // an upper bound belongs to its name
        {0.05, "amstrat", "crystalline", "micxl u"},
        {0.1, "canstrat", "crystalline", "vf u"},
        {2, "canstrat", "grain", "vc u"},
        {2.5, "canstrat", "grain", ""},
        {0.00098, "wentworth", "grain", ""},
        {0.002, "wentworth", "grain", "cly"},
        {0.002, "wentworth", "crystalline", "crp"},
        {0.008, "wentworth", "crystalline", "vf mic"},
        {0.3, "wentworth", "grain", "m"},
        {3, "wentworth", "crystalline", "f mg"},
        {5, "wentworth", "grain", "f pbl"},
        {5, "wentworth", "crystalline", "c mg"},
        {9999, "wentworth", "crystalline", "c mg"},
        {10000, "wentworth", "crystalline", ""},
        {100, "wentworth", "grain", "cbl"},
        {512, "wentworth", "grain", "bldr"},
        {600, "wentworth", "grain", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrainSizeCoarseName(c.size, c.scale, c.kind), c.name)
            << c.size << " " << c.scale << " " << c.kind;

    // Limits are looked up by scale and name together, so "slt l" is known on canstrat and unknown
    // on wentworth. An unknown pair sets both limits to -1, unlike the range functions above,
    // which leave them alone. Names may be written as "vc u" or "v c l", and the kind argument has
    // no effect.
    struct Limit { const char* name; const char* scale; double lower, upper; };
    const Limit limits[] = {
        {"slt l", "canstrat", 0.00391, 0.03125}, {"MICXL U", "amstrat", 0.03125, 0.0625},
        {"v f l", "canstrat", 0.0625, 0.09375},  {"vc u", "canstrat", 1.5, 2.0},
        {"v c l", "canstrat", 1.0, 1.5},         {"cly", "canstrat", -1, -1},
        {"crp", "wentworth", 0.00098, 0.00391},  {"v f mic", "wentworth", 0.00391, 0.00781},
        {"c mg", "wentworth", 4, 10000},         {"f pbl", "wentworth", 4, 8},
        {"v c pbl", "wentworth", 32, 64},        {"bldr", "wentworth", 256, 512},
        {"slt l", "wentworth", -1, -1},          {"gravel", "wentworth", -1, -1},
    };
    for (const Limit& l : limits) {
        double lower = 0, upper = 0;
        GrainSizeClassLimits(l.name, l.scale, "ignored", lower, upper);
        EXPECT_DOUBLE_EQ(lower, l.lower) << l.name << " " << l.scale;
        EXPECT_DOUBLE_EQ(upper, l.upper) << l.name << " " << l.scale;
    }
}

// The size is rounded before its class is chosen, so 1.004 becomes 1.00 and stays in the class
// that ends at 1, while 1.006 becomes 1.01 and moves up. The flag "above" takes the next coarser
// class, or the same one when there is none. The flag "cut" keeps the text before the capitalised
// Lower or Upper, including the blank: "Fine Upper Sand" gives "Fine ", while the small "lower" of
// clay stays.
TEST(GrainSize, DescriptiveNames) {
    struct Case { double size; const char* scale; bool above, cut; const char* name; };
    const Case cases[] = {
        {0.00098, "canstrat", false, false, ""},
        {0.001, "canstrat", false, false, "lower Clay Lower"},
        {0.00196, "canstrat", false, false, "lower Clay Upper"}, // the moved bound
        {0.001961, "canstrat", false, false, "lower Clay Upper"}, // rounded to 5 decimals first
        {0.00197, "canstrat", false, false, "upper Clay Lower"},
        {0.2, "amstrat", false, false, "Fine Upper Sand"},
        {0.25088, "canstrat", false, false, "Fine Upper Sand"},
        {0.2509, "canstrat", false, false, "Medium Lower Sand"},
        {1.004, "canstrat", false, false, "Coarse Upper Sand"}, // 2 decimals from 1 mm: 1.00
        {1.006, "canstrat", false, false, "Very Coarse Lower Sand"},
        {5000, "canstrat", false, false, "upper Boulders Upper"},
        {0.2, "canstrat", true, false, "Medium Lower Sand"},
        {5000, "canstrat", true, false, "upper Boulders Upper"},
        {0.2, "canstrat", false, true, "Fine "},
        {0.001, "canstrat", false, true, "lower Clay "},
        {0.006, "canstrat", false, true, ""}, // "Lower Very Fine Silt" cut at its start
        {3, "canstrat", false, true, "Granules "},
        {0.3, "wentworth", false, false, "m"}, // other scales: the coarser grain name
        {0.3, "wentworth", true, true, "m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrainSizeDescriptiveName(c.size, c.scale, c.above, c.cut), c.name)
            << c.size << " " << c.scale << " " << c.above << c.cut;
}

// Text and code must map to each other in both directions. The texts are matched with their letter
// case, and an unknown one gives -1.
TEST(GrainSize, DescriptionKindCodes) {
    const std::pair<const char*, int> codes[] = {
        {"srt", 3}, {"rnd", 4}, {"fwk", 5}, {"rkc", 7},   {"dig", 8},  {"cem", 9},
        {"mtx", 10}, {"por", 11}, {"prm", 12}, {"fis", 13}, {"ind", 14},
    };
    for (const auto& [text, code] : codes) {
        EXPECT_EQ(DescriptionKindCode(text), code) << text;
        EXPECT_EQ(DescriptionKindText(code), text) << code;
    }
    EXPECT_EQ(DescriptionKindCode("tbd"), -1);
    EXPECT_EQ(DescriptionKindCode("SRT"), -1);
    EXPECT_EQ(DescriptionKindCode(""), -1);
    // The codes have gaps: 0, 1, 2 and 6 lie below or between the used ones and have no text, just
    // like -1 and 15 outside them.
    for (int code : {-1, 0, 1, 2, 6, 15})
        EXPECT_EQ(DescriptionKindText(code), "") << code;
}

} // namespace
