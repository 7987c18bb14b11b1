/*
 * Checks a number held twice, as text and as a double, and the tolerant double comparisons. The
 * two sides are public and can drift apart: tests assign one directly, then call TrimZeros or
 * Parse to carry the text over to the value. SetValue and SetText leave both sides set.
 */
#include "common/number_text.h"
#include "print_qstring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(NumberText, TrimZerosNormalisesFetchedText) {
    struct Case { const char* in; const char* text; double value; };
    // Zeros go only after a decimal point, so "100" stays whole, and "12." loses the bare point as
    // well.
    const Case cases[] = {
        {"12.500", "12.5", 12.5}, {".5", "0.5", 0.5},   {"3.000", "3", 3},
        {"100", "100", 100},      {"0.00", "0", 0},     {"-2.50", "-2.5", -2.5},
        {"12.", "12", 12},        {"1000", "1000", 1000},
        // Exponent forms keep their digits: "1.5e+20" must not become "1.5e+2".
        {"1.5e+20", "1.5e+20", 1.5e20}, {"2.0E10", "2.0E10", 2e10},
    };
    for (const Case& c : cases) {
        CNumberText n{QString(c.in)};
        n.TrimZeros();
        EXPECT_EQ(n.m_strText, c.text) << c.in;
        EXPECT_DOUBLE_EQ(n.m_dValue, c.value) << c.in;
    }
}

TEST(NumberText, NullIsTheEmptyTextWhateverTheValueHolds) {
    CNumberText n{QString("7.25")};
    n.TrimZeros();
    EXPECT_DOUBLE_EQ(n.GetValue(-1), 7.25);
    // Clearing the text leaves 7.25 in the value. GetValue goes by the text, so it returns the
    // fallback -1 and not the stale number.
    n.m_strText.clear(); // a NULL column fetched after a non-NULL one
    n.TrimZeros();
    EXPECT_TRUE(n.IsNull());
    EXPECT_EQ(n.GetValue(-1), -1);
    EXPECT_DOUBLE_EQ(n.m_dValue, 7.25);
    EXPECT_TRUE(CNumberText().IsNull());
}

TEST(NumberText, ParseReadsLikeLfAndKeepsValueWithoutNumber) {
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        {"12abc", 12},  {"  -3.5 m", -3.5}, {"\t+4", 4},  {"1e3x", 1000}, {"1e", 1},
        {".25", 0.25}, {"abc", 99},        {"", 99},     {"-", 99},      {"1,5", 1},
    };
    for (const Case& c : cases) {
        CNumberText n{QString(c.text)};
        // The marker 99 shows which inputs hold no leading number, since Parse must leave the
        // value alone for them. "1,5" gives 1 because reading stops at the comma, and "1e" gives 1
        // because an exponent needs digits.
        n.m_dValue = 99;
        n.Parse();
        EXPECT_DOUBLE_EQ(n.m_dValue, c.expected) << c.text;
    }
}

TEST(NumberText, ValuesAreRoundedToTheirDecimals) {
    CNumberText zero(0.0, 2, 0.0);
    EXPECT_EQ(zero.m_strText, "0.00");
    EXPECT_EQ(zero.m_strFormat, "%0.2lf");
    EXPECT_EQ(zero.m_nScale, 100);

    CNumberText third(0.0, 2, 1.5);
    // The stored value is rounded along with the text: 0.3333... becomes 0.33 in both, and the
    // auxiliary value keeps its 1.5.
    third.SetValue(1.0 / 3.0);
    EXPECT_EQ(third.m_strText, "0.33");
    EXPECT_EQ(third.m_dValue, 0.33);
    EXPECT_EQ(third.m_dAuxValue, 1.5);

    CNumberText big(123456789012.345, 1);
    EXPECT_EQ(big.m_strText, "123456789012.3");
    CNumberText whole(2.5, 0);
    EXPECT_EQ(whole.m_strText, "2"); // round half to even, as printf
    CNumberText negative(-0.126, 2);
    EXPECT_EQ(negative.m_strText, "-0.13");
}

TEST(NumberText, SetTextDropsThousandsSeparators) {
    CNumberText n;
    n.SetText("1,234.5");
    EXPECT_EQ(n.m_strText, "1234.5");
    EXPECT_DOUBLE_EQ(n.m_dValue, 1234.5);
}

TEST(NumberText, DecimalsSetFormatAndScaleTogether) {
    CNumberText n;
    EXPECT_EQ(n.m_strFormat, "%0.0lf");
    EXPECT_EQ(n.m_nScale, 1);
    n.SetDecimals(-3);
    EXPECT_EQ(n.m_nScale, 1);
    n.SetDecimals(20);
    EXPECT_EQ(n.m_strFormat, "%0.20lf");
    // The format keeps all 20 decimals, but the scale stops at 10^18 because 10^20 does not fit a
    // signed 64-bit integer.
    EXPECT_EQ(n.m_nScale, 1000000000000000000LL);
    // With a text, the second argument is a length and not a number of decimals: six characters
    // are cut to three.
    CNumberText cut(QString("123456"), 3);
    EXPECT_EQ(cut.m_strText, "123");
}

TEST(DoubleCompare, ToleranceIsAbsoluteAndStrict) {
    const double x = 1234.5;
    EXPECT_TRUE(DoubleEqual(1.0, 1.0 + 4e-11));
    EXPECT_FALSE(DoubleEqual(1.0, 1.0 + 6e-11));
    // Zero on one side keeps the difference exact, so this hits the tolerance itself and not a
    // rounded neighbour.
    EXPECT_FALSE(DoubleEqual(0.0, 5e-11)); // exactly the tolerance is unequal
    EXPECT_TRUE(DoubleEqual(0.0, 4.9e-11));
    EXPECT_FALSE(DoubleGreater(x, x - 1e-12));
    EXPECT_TRUE(DoubleGreaterEqual(x, x - 1e-12));
    EXPECT_FALSE(DoubleLess(x - 1e-12, x));
    EXPECT_TRUE(DoubleLessEqual(x + 1e-12, x));
    EXPECT_TRUE(DoubleGreater(2, 1));
    EXPECT_TRUE(DoubleLess(1, 2));
    EXPECT_FALSE(DoubleGreaterEqual(1, 2));
    EXPECT_FALSE(DoubleLessEqual(2, 1));
    EXPECT_TRUE(DoubleNotEqual(1, 2));
}

TEST(DoubleCompare, NanIsNeverEqualNorOrdered) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double other : {0.0, 1.0, nan}) {
        EXPECT_FALSE(DoubleEqual(nan, other));
        // For NaN, not-equal must be the negation of equal, while greater-or-equal cannot be the
        // negation of less: both of those are false.
        EXPECT_TRUE(DoubleNotEqual(other, nan));
        EXPECT_FALSE(DoubleGreater(nan, other));
        EXPECT_FALSE(DoubleGreaterEqual(other, nan));
        EXPECT_FALSE(DoubleLess(nan, other));
        EXPECT_FALSE(DoubleLessEqual(other, nan));
    }
}

} // namespace
