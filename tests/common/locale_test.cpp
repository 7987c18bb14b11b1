// The number and date helpers under a comma-decimal locale give the same
// results as under the C locale.
#include "common/date_format.h"
#include "common/number_text.h"
#include "common/text_validation.h"
#include "common/window_helpers.h"
#include "print_qstring.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Runs each test under a German locale and puts the former one back. TearDown also runs after a
// skip or a failed check in SetUp, so the old name is stored before anything is changed.
class CommaLocale : public ::testing::Test {
protected:
    std::string saved;
    void SetUp() override {
        // The name is copied because a later setlocale may overwrite the text it returned.
        saved = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
        ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    }
    void TearDown() override { std::setlocale(LC_ALL, saved.c_str()); }
};

TEST_F(CommaLocale, NumbersKeepThePoint) {
    CNumberText n{QString("12.500")};
    n.TrimZeros();
    EXPECT_EQ(n.m_strText, "12.5");
    EXPECT_DOUBLE_EQ(n.m_dValue, 12.5);
    // SetText takes the comma as a thousands separator, while Parse below stops at it.
    n.SetText("1,234.75");
    EXPECT_DOUBLE_EQ(n.m_dValue, 1234.75);
    CNumberText third(1.0 / 3.0, 3);
    EXPECT_EQ(third.m_strText, "0.333");
    EXPECT_DOUBLE_EQ(third.m_dValue, 0.333);
    CNumberText comma{QString("2,5")};
    // Cleared so that the 2 can only come from Parse, not from the constructor.
    comma.m_dValue = 0;
    comma.Parse();
    EXPECT_DOUBLE_EQ(comma.m_dValue, 2); // a comma is no decimal point
    double d = 0;
    EXPECT_TRUE(ParseDoubleInRange("3.75", d, 2, 0, 10));
    EXPECT_DOUBLE_EQ(d, 3.75);
    QLineEdit edit;
    SetWindowDouble(&edit, 2.5, "%.3lf");
    EXPECT_EQ(edit.text(), "2.500");
    EXPECT_EQ(FormatDoubleText(1234567.5, "%lf"), "1234567.500000");
}

TEST_F(CommaLocale, DatesReadAndWriteAlike) {
    // This local hides the fixture's member of the same name, which still holds the locale for
    // TearDown. The date format is shared state; it is changed only after the last ASSERT, so an
    // early return cannot leave it altered.
    const QString saved = CurrentDateFormat();
    TIMESTAMP_STRUCT t{};
    ASSERT_TRUE(ParseDateTimeByName("Feb 29, 2000 13:05", t, "MMM DD, YYYY"));
    QString text;
    ASSERT_TRUE(FormatDateByName(t, text, "MMM DD, YYYY"));
    EXPECT_EQ(text, "Feb 29, 2000");
    ASSERT_TRUE(FormatDateTimeByName(t, text, "MM/DD/YYYY"));
    EXPECT_EQ(text, " 2/29/2000 13:05:00");
    SetCurrentDateFormat("YYYY-MM-DD");
    EXPECT_EQ(FormatWindowDate(t, false), "2000-2-29 13:05");
    SetCurrentDateFormat(saved);
}

} // namespace
