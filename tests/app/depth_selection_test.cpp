// The parsing rules of the selection bar's scale, accuracy and depth boxes.
#include "app/depth_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(SelectionBarText, RatioAndInchScales) {
    // The "1:" prefix and a space after it are optional. Zero is refused, and the upper limit lies
    // somewhere from 5000 up to but not including 6000.
    const struct {
        const char* text;
        bool ok;
        int scale;
    } ratio[] = {{"1:240", true, 240}, {"240", true, 240}, {"1:5000", true, 5000}, {"1:0", false, 0},
                 {"1:6000", false, 0}, {"1:", false, 0},   {"abc", false, 0},     {"1: 48", true, 48}};
    for (const auto& c : ratio) {
        int n = 0;
        // The parsed value is compared only for accepted text; what a refused text leaves in n is
        // not fixed here.
        EXPECT_EQ(ParseRatioScaleText(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.scale) << c.text;
        }
    }
    // The accepted scales equal 1200 divided by the inches, in whole numbers: 7" gives 171.4, so
    // 171. 0.25" (4800) and 50" (24) pass, while 0.2" and 51" fall outside.
    const struct {
        const char* text;
        bool ok;
        int scale;
    } inch[] = {{"7\"", true, 171}, {"5\"", true, 240}, {"0.5\"", true, 2400}, {"0.25\"", true, 4800},
                {"50\"", true, 24}, {"0.2\"", false, 0}, {"51\"", false, 0},    {"x\"", false, 0}};
    for (const auto& c : inch) {
        int n = 0;
        EXPECT_EQ(ParseInchScaleText(c.text, n), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(n, c.scale) << c.text;
        }
    }
    EXPECT_EQ(ScaleBoxText(240, true), "1:240");
    EXPECT_EQ(ScaleBoxText(240, false), "5\"");
    EXPECT_EQ(ScaleBoxText(4800, false), "0.25\"");
    // The way back is not exact: 7" was stored as 171, and 1200 / 171 is shown as 7.02".
    EXPECT_EQ(ScaleBoxText(171, false), "7.02\"");
}

TEST(SelectionBarText, AccuracySteps) {
    EXPECT_EQ(ImperialAccuracyItems(),
              (QStringList{"5", "2", "1", "6\"", "3\"", "2\"", "1\"", "0.5\""}));
    // A bare number is the step itself, while an inch mark turns it into a fraction of a foot: 3"
    // is 3/12 = 0.25. Steps of 0.01 and 5 are accepted, 0.009 and 5.5 are not.
    const struct {
        const char* text;
        bool ok;
        double step;
    } cases[] = {{"0.5", true, 0.5},          {"6\"", true, 0.5},       {"3\"", true, 0.25},
                 {"2\"", true, 1.0 / 6.0},    {"1\"", true, 1.0 / 12.0}, {"0.5\"", true, 1.0 / 24.0},
                 {"5", true, 5.0},            {"0.01", true, 0.01},      {"5.5", false, 0},
                 {"0.009", false, 0},         {"none", false, 0}};
    for (const auto& c : cases) {
        double step = 0;
        EXPECT_EQ(ParseAccuracyText(c.text, step), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(step, c.step) << c.text;
        }
    }
    // Stored steps read back: repeating fractions of a foot become exact on imperial logs.
    EXPECT_EQ(AccuracyFromStoredText("0.0833333333", true), 1.0 / 12.0);
    EXPECT_EQ(AccuracyFromStoredText("0.0416666667", true), 1.0 / 24.0);
    EXPECT_EQ(AccuracyFromStoredText("0.1666666667", true), 1.0 / 6.0);
    // Without the imperial flag the same text keeps its ten stored digits, and an empty text gives
    // a step of 1.
    EXPECT_EQ(AccuracyFromStoredText("0.0833333333", false), 0.0833333333);
    EXPECT_EQ(AccuracyFromStoredText("", false), 1.0);
    EXPECT_EQ(AccuracyFromStoredText("2", true), 2.0);
}

TEST(SelectionBarText, DepthsAndModes) {
    double d = 0;
    EXPECT_TRUE(ParseDepthText("1234.5", d));
    EXPECT_EQ(d, 1234.5);
    EXPECT_TRUE(ParseDepthText("-20", d));
    EXPECT_EQ(d, -20.0);
    EXPECT_FALSE(ParseDepthText("deep", d));
    EXPECT_FALSE(ParseDepthText("", d));
    // "inf" needs its own check because number parsers commonly accept it.
    EXPECT_FALSE(ParseDepthText("inf", d));
    // Modes 2 to 7 survive the trip through their names; an unknown name falls back to 0, the mode
    // named "MD".
    for (int mode = 2; mode <= 7; ++mode)
        EXPECT_EQ(DepthModeFromName(DepthModeName(mode)), mode);
    EXPECT_EQ(DepthModeName(0), "MD");
    EXPECT_EQ(DepthModeFromName("XX"), 0);
}

} // namespace
