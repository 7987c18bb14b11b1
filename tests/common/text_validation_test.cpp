/*
 * Checks helpers that validate names, read numbers within a range, lay out and split text, and
 * look up class names and wording. The validators return a verdict and may raise a message box,
 * which the tests capture. The other helpers often answer through reference arguments, and these
 * are preloaded with known contents to show whether a call wrote to them.
 */
#include "common/text_validation.h"
#include "platform/interaction.h"
#include "print_qstring.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

namespace {

TEST(TextValidation, NameCharacters) {
    kvtest::ScopedUi ui;
    EXPECT_TRUE(ValidateNameChars("Well_1 (A)", "Well Name", false));
    EXPECT_TRUE(ValidateNameChars("", "Well Name", false));
    // The last argument asks for silence: the name is refused but no box appears. The accented
    // letter below is refused aloud, as only A to Z count as letters.
    EXPECT_FALSE(ValidateNameChars("Well #1", "Well Name", true));
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_FALSE(ValidateNameChars(QString::fromUtf8("Caf\u00e9"), "Well Name", false));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Well Name may only contain the following characters:\n\n"
                                 "   A to Z\n   0 to 9\n   space\n   _ - ( )");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
}

TEST(TextValidation, QuotesAndFileNames) {
    kvtest::ScopedUi ui;
    EXPECT_FALSE(ValidateNoQuotes("O'Brien", "Text Field", false));
    EXPECT_FALSE(ValidateNoQuotes("say \"hi\"", "Text Field", true));
    EXPECT_TRUE(ValidateNoQuotes("plain", "Text Field", false));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Text Field may not contain single or double quotations.");

    // Here the last argument is not about silence. It widens the forbidden set by quote, comma and
    // square brackets, and both refusals raise a box.
    EXPECT_TRUE(ValidateFileNameChars("a,b", "File", false));
    EXPECT_FALSE(ValidateFileNameChars("a,b", "File", true));
    EXPECT_EQ(ui->boxes.back().text, "File cannot contain the following characters:\n\n\\*:/?\"<>|',[]");
    EXPECT_FALSE(ValidateFileNameChars("a/b", "File", false));
    EXPECT_EQ(ui->boxes.back().text, "File cannot contain the following characters:\n\n\\*:/?\"<>|");
    EXPECT_TRUE(AcceptAnyText("'\"/", "x"));
}

TEST(TextValidation, DigitsAndBlanks) {
    // An empty text passes as digits and as blank, so a caller that needs a value must test for
    // emptiness separately.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\n"));
    EXPECT_FALSE(IsBlank(" x "));
}

TEST(TextValidation, NumbersInRange) {
    struct Case { const char* text; int min, max; bool ok; int value; };
    // Both limits count as inside, and 0 with 0 means no limits. Reading stops after the leading
    // number, so "7 apples" gives 7. A number too large for an int is refused, while INT_MIN
    // itself still passes.
    const Case ints[] = {
        {"12", 1, 10, false, 0}, {"12", 0, 0, true, 12},       {"abc", 0, 0, false, 0},
        {" -5", -10, 10, true, -5}, {"10", 1, 10, true, 10},    {"7 apples", 0, 0, true, 7},
        {"", 0, 0, false, 0},    {"99999999999", 0, 0, false, 0}, {"-2147483648", 0, 0, true, INT_MIN},
    };
    for (const Case& c : ints) {
        // The marker shows that a refused text leaves the caller's variable untouched.
        int v = 4242;
        EXPECT_EQ(ParseIntInRange(c.text, v, c.min, c.max), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 4242) << c.text;
    }
    double d = 1;
    EXPECT_TRUE(ParseDoubleInRange("12.5m", d, 2, 0, 100));
    EXPECT_EQ(d, 12.5);
    EXPECT_FALSE(ParseDoubleInRange("120", d, 2, 0, 100));
    EXPECT_TRUE(ParseDoubleInRange("120", d, 2, 0, 0));
    EXPECT_FALSE(ParseDoubleInRange("x", d, 2, 0, 0));
    // NaN compares false with both limits, so a plain test for being outside them would let it
    // through. Infinity is refused even without limits.
    EXPECT_FALSE(ParseDoubleInRange("nan", d, 2, 0, 100));
    EXPECT_FALSE(ParseDoubleInRange("inf", d, 2, 0, 0));
    EXPECT_EQ(d, 120);
}

TEST(TextValidation, FixedWidthReplaceAndSplit) {
    struct Case { const char* in; int width, mode; const char* out; };
    // Mode 2 writes two decimals and pads on the left, mode 1 pads or cuts on the right, and mode
    // 3 leaves the short text unpadded.
    const Case cases[] = {
        {"12.5", 8, 2, "   12.50"}, {"7", 8, 2, "    7.00"}, {"12345.678", 6, 2, "45.678"},
        {"ABCDEFGHIJ", 4, 1, "ABCD"}, {"AB", 4, 1, "AB  "},   {"AB", 4, 3, "AB"},
    };
    for (const Case& c : cases) {
        QString t = c.in;
        FormatFixedWidth(t, c.width, c.mode);
        EXPECT_EQ(t, c.out) << c.in;
    }

    QString t = "a,b,c";
    ReplaceAllText(t, ",", "-");
    EXPECT_EQ(t, "a-b-c");
    ReplaceAllText(t, "-", "--"); // a replacement holding the search text ends
    EXPECT_EQ(t, "a--b--c");
    // An empty replacement changes nothing, so this call cannot be used to delete text.
    ReplaceAllText(t, "-", "");
    EXPECT_EQ(t, "a--b--c");

    QString left = "old left", right = "old right";
    // Without a delimiter the last argument picks the side: false puts the trimmed text on the
    // right, true on the left. The other side keeps its old contents.
    EXPECT_TRUE(SplitAtDelimiter("no delimiter ", left, "|", right, false));
    EXPECT_EQ(left, "old left");
    EXPECT_EQ(right, "no delimiter");
    SplitAtDelimiter(" sand | fine ", left, "|", right, true);
    EXPECT_EQ(left, "sand");
    EXPECT_EQ(right, "fine");
    right = "kept";
    SplitAtDelimiter(" whole ", left, "|", right, true);
    EXPECT_EQ(left, "whole");
    EXPECT_EQ(right, "kept");
}

TEST(TextValidation, ClassNamesScaleIntervalsAndChoiceTexts) {
    QStringList names;
    for (int i = 0; i < 11; ++i)
        names << QString("c%1").arg(i);
    // The index is cut down to a whole number, so 10.99 still means entry 10. Negative values are
    // refused first, or -0.1 would become 0, and a list too short for the index gives an empty
    // name.
    EXPECT_EQ(GetNameForClassIndex(10.99, names), "c10");
    EXPECT_EQ(GetNameForClassIndex(11, names), "");
    EXPECT_EQ(GetNameForClassIndex(0, names), "c0");
    EXPECT_EQ(GetNameForClassIndex(-0.1, names), "");
    EXPECT_EQ(GetNameForClassIndex(5.5, names.mid(0, 3)), "");
    EXPECT_EQ(GetNameForClassIndex(1, {}), "");

    double lower = -1, upper = -1;
    FindScaleInterval(" c0 ", lower, upper, names);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 0);
    // Entry 3 spans the interval from 2 to 3. The first entry has nothing below it, so both its
    // ends are 0.
    FindScaleInterval("c3", lower, upper, names);
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(upper, 3);
    FindScaleInterval("C3", lower, upper, names);
    EXPECT_EQ(lower, 2);

    const QMap<QString, QString> codes{{"vf snd", "very fine sand"}, {"tr vf snd", "traces of very fine sand"}};
    QString text, prefixed = "old";
    // The key is the qualifier in lower case, a space and the base word, here "vf snd". A prefix
    // is put in front of the key, giving "tr vf snd", and again in front of the text found.
    LookupChoiceText("", codes, "snd", "VF", text, prefixed);
    EXPECT_EQ(text, "very fine sand");
    EXPECT_EQ(prefixed, "");
    LookupChoiceText("tr", codes, "snd", "vf", text, prefixed);
    EXPECT_EQ(prefixed, "tr traces of very fine sand");
    text.clear();
    LookupChoiceText("ab", codes, "", "Xyz", text, prefixed);
    EXPECT_EQ(text, "xyz");
    EXPECT_EQ(prefixed, "ab xyz");
    // With no entry in the table the lower-cased word is only a fallback for an empty text, so
    // existing wording stays.
    text = "kept";
    LookupChoiceText("", codes, "", "xyz", text, prefixed);
    EXPECT_EQ(text, "kept");
}

} // namespace
