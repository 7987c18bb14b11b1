/*
 * Checks how dates are written, read and shown in an edit control under a named format or the
 * process-wide current one. The fixture puts the current format back after each test, because
 * several tests change it to steer the window and field functions. Most tests run a table of
 * cases, and records or texts are filled with marker values beforehand so that a call which
 * wrongly writes, or fails to write, can be seen. Formatting leaves its output alone on a bad
 * date, whereas parsing a full date clears the record before it reads the text.
 */
#include "common/date_format.h"
#include "print_qstring.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Nothing is validated here, which lets tests build impossible dates such as month 13. The
// fraction stays zero from the initialiser.
TIMESTAMP_STRUCT ts(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    TIMESTAMP_STRUCT t{};
    t.year = SQLSMALLINT(y);
    t.month = SQLUSMALLINT(m);
    t.day = SQLUSMALLINT(d);
    t.hour = SQLUSMALLINT(h);
    t.minute = SQLUSMALLINT(mi);
    t.second = SQLUSMALLINT(s);
    return t;
}

// Restores the current date format after each test.
class DateTest : public ::testing::Test {
protected:
    // The format is captured when the fixture is built and restored by the destructor. Since the
    // test framework builds a new fixture for each test, the format comes back even when an ASSERT
    // ends a test early.
    QString saved = CurrentDateFormat();
    ~DateTest() override { SetCurrentDateFormat(saved); }
};

TEST_F(DateTest, FormatDateByEveryName) {
    // Month, hour, minute and second have one digit to expose the padding: most names pad the time
    // with blanks ("7: 5: 9"), while the numeric forms with a year pad it with zeros ("07:05:09").
    // The names with a short year still print all four digits.
    const TIMESTAMP_STRUCT t = ts(2000, 2, 29, 7, 5, 9);
    struct Case { const char* name; const char* date; const char* dateTime; };
    const Case cases[] = {
        {"MMM DD, YYYY", "Feb 29, 2000", "Feb 29, 2000  7: 5: 9"},
        {"MMM DD, YY", "Feb 29, 2000", "Feb 29, 2000  7: 5: 9"},
        {"MMM DD", "Feb 29", "Feb 29  7: 5: 9"},
        {"MM/DD/YYYY", " 2/29/2000", " 2/29/2000 07:05:09"},
        {"MM/DD/YY", " 2/29/2000", " 2/29/2000 07:05:09"},
        {"MM/DD", " 2/29", " 2/29  7: 5: 9"},
        {"DD", "29", "29  7: 5: 9"},
        // Names the formatters do not know leave the text and still succeed.
        {"YYYY-MM-DD", "untouched", "untouched"},
        {"DD/MM/YYYY", "untouched", "untouched"},
    };
    for (const Case& c : cases) {
        // The marker text tells "succeeded and wrote nothing" from "succeeded and wrote an empty
        // text", which the return value alone cannot.
        QString date = "untouched", dateTime = "untouched";
        EXPECT_TRUE(FormatDateByName(t, date, c.name));
        EXPECT_TRUE(FormatDateTimeByName(t, dateTime, c.name));
        EXPECT_EQ(date, c.date) << c.name;
        EXPECT_EQ(dateTime, c.dateTime) << c.name;
    }
    // Years are good from 1000 to 9999, so 999 and 10000 fail just beyond the ends, as do month 0
    // and 13 and day 0 and 32. Both calls share one text, which must survive either failure.
    for (const TIMESTAMP_STRUCT& bad : {ts(2000, 0, 1), ts(999, 1, 1), ts(2000, 13, 1), ts(2000, 1, 0),
                                        ts(2000, 1, 32), ts(10000, 1, 1), TIMESTAMP_STRUCT{}}) {
        QString text = "kept";
        EXPECT_FALSE(FormatDateByName(bad, text, "MMM DD, YYYY"));
        EXPECT_FALSE(FormatDateTimeByName(bad, text, "MM/DD/YYYY"));
        EXPECT_EQ(text, "kept");
    }
}

TEST_F(DateTest, ParseByEveryNameWithLeapYearsAndBadInput) {
    // The numbers are compared only when ok is true; refused texts carry zeros as fillers.
    struct Case { const char* name; const char* text; bool ok; int y, m, d, h, mi; };
    // February 29 follows the century rule for 1900, 2000, 2100 and 2400, but 1500 is taken as a
    // leap year. Names with a short year or none refuse every text here, even "Jan 5, 2003" under
    // "MMM DD, YY", so callers must expand the name first. The twenty-digit year must fail and not
    // wrap into a plausible number.
    const Case cases[] = {
        {"MMM DD, YYYY", "jan 5, 2003", true, 2003, 1, 5, 0, 0},
        {"MMM DD, YYYY", "  DEC 31, 1999 23:59", true, 1999, 12, 31, 23, 59},
        {"MMM DD, YYYY", "Feb 29, 1900", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Feb 29, 2000", true, 2000, 2, 29, 0, 0},
        {"MMM DD, YYYY", "Feb 29, 1500", true, 1500, 2, 29, 0, 0},
        {"MMM DD, YYYY", "Feb 29, 2004", true, 2004, 2, 29, 0, 0},
        {"MMM DD, YYYY", "Feb 29, 2003", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Feb 30, 2004", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Apr 31, 2004", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Jun 30, 2004", true, 2004, 6, 30, 0, 0},
        {"MMM DD, YYYY", "January 5, 2003", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Jan 5 2003", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Jan 5, 2003 24:00", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Jan 5, 2003 10:60", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Jan 5, 2003 -1:00", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "Jan 5", false, 0, 0, 0, 0, 0},
        {"MMM DD, YYYY", "", false, 0, 0, 0, 0, 0},
        // Trailing text after what the pattern reads is not looked at.
        {"MMM DD, YYYY", "Jan 5, 2003 xyz", true, 2003, 1, 5, 0, 0},
        {"MMM DD, YYYY", "Jan 5, 2003 10:30pm", true, 2003, 1, 5, 10, 30},
        {"MM/DD/YYYY", "2/30/2004", false, 0, 0, 0, 0, 0},
        {"MM/DD/YYYY", "1/1/999", false, 0, 0, 0, 0, 0},
        {"MM/DD/YYYY", "12/25/2004 8:15", true, 2004, 12, 25, 8, 15},
        {"MM/DD/YYYY", "12/25/2004abc", true, 2004, 12, 25, 0, 0},
        {"MM/DD/YYYY", "12-25-2004", false, 0, 0, 0, 0, 0},
        {"MM/DD/YYYY", "12/25", false, 0, 0, 0, 0, 0},
        {"YYYY/MM/DD", "2004/2/29", true, 2004, 2, 29, 0, 0},
        {"YYYY/MM/DD", "1900/2/29", false, 0, 0, 0, 0, 0},
        {"DD/MM/YYYY", "5/1/2003", true, 2003, 1, 5, 0, 0},
        {"MM-DD-YYYY", "9-31-2003", false, 0, 0, 0, 0, 0},
        {"MM-DD-YYYY", "9-30-2003 1:2", true, 2003, 9, 30, 1, 2},
        {"YYYY-MM-DD", "2400-02-29", true, 2400, 2, 29, 0, 0},
        {"YYYY-MM-DD", "2100-02-29", false, 0, 0, 0, 0, 0},
        {"YYYY-MM-DD", "99999999999999999999-1-1", false, 0, 0, 0, 0, 0},
        {"MMM DD, YY", "Jan 5, 2003", false, 0, 0, 0, 0, 0},
        {"MMM DD", "Jan 5", false, 0, 0, 0, 0, 0},
        {"MM/DD/YY", "1/5/2003", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting from ones and a fraction of 5 shows that a good parse also zeroes the parts the
        // text does not give, the seconds and the fraction.
        TIMESTAMP_STRUCT t = ts(1, 1, 1, 1, 1, 1);
        t.fraction = 5;
        EXPECT_EQ(ParseDateTimeByName(c.text, t, c.name), c.ok) << c.name << " | " << c.text;
        if (c.ok) {
            EXPECT_EQ(t.year, c.y) << c.text;
            EXPECT_EQ(t.month, c.m) << c.text;
            EXPECT_EQ(t.day, c.d) << c.text;
            EXPECT_EQ(t.hour, c.h) << c.text;
            EXPECT_EQ(t.minute, c.mi) << c.text;
            EXPECT_EQ(t.second, 0);
            EXPECT_EQ(t.fraction, 0u);
        } else {
            EXPECT_EQ(t.year, 0) << "record is cleared first: " << c.text;
        }
    }
}

TEST_F(DateTest, ParseTimeText) {
    // Empty parts count as zero, so ":30" is half past midnight and "7::" is seven o'clock. At
    // least one colon is needed ("700" fails), and a leading blank is accepted where a trailing
    // one is not.
    struct Case { const char* text; bool ok; int h, m, s; };
    const Case cases[] = {
        {" 7:5", true, 7, 5, 0},   {"23:59:59", true, 23, 59, 59}, {":30", true, 0, 30, 0},
        {"7:", true, 7, 0, 0},     {"7::", true, 7, 0, 0},         {"24:00", false, 0, 0, 0},
        {"7:60", false, 0, 0, 0},           {"7:00:60", false, 0, 0, 0},             {"700", false, 0, 0, 0},
        {"7:5 ", false, 0, 0, 0},           {"a:5", false, 0, 0, 0},                 {"7:-5", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The date part is preset because a time is parsed into an existing record: the year must
        // stay 2003 whether the text is taken or refused.
        TIMESTAMP_STRUCT t = ts(2003, 1, 5, 9, 9, 9);
        EXPECT_EQ(ParseTimeText(c.text, t), c.ok) << c.text;
        EXPECT_EQ(t.year, 2003);
        if (c.ok) {
            EXPECT_EQ(t.hour, c.h) << c.text;
            EXPECT_EQ(t.minute, c.m) << c.text;
            EXPECT_EQ(t.second, c.s) << c.text;
        }
    }
}

TEST_F(DateTest, WindowDateInEachCurrentFormat) {
    const TIMESTAMP_STRUCT t = ts(2003, 1, 5, 10, 7);
    struct Case { const char* format; const char* withTime; const char* dateOnly; };
    // Dates are shown without padding of day or month, and minutes with two digits. "MMM DD" has
    // no year and shows nothing at all.
    const Case cases[] = {
        {"MMM DD, YYYY", "Jan 5, 2003 10:07", "Jan 5, 2003"},
        {"YYYY/MM/DD", "2003/1/5 10:07", "2003/1/5"},
        {"MM/DD/YYYY", "1/5/2003 10:07", "1/5/2003"},
        {"MM-DD-YYYY", "1-5-2003 10:07", "1-5-2003"},
        {"YYYY-MM-DD", "2003-1-5 10:07", "2003-1-5"},
        {"MMM DD", "", ""},
    };
    QLineEdit edit;
    for (const Case& c : cases) {
        SetCurrentDateFormat(c.format);
        SetWindowDate(&edit, t);
        EXPECT_EQ(edit.text(), c.withTime) << c.format;
        SetWindowDate(&edit, t, true);
        EXPECT_EQ(edit.text(), c.dateOnly) << c.format;
        // The edit still holds the date set just before, so an all-zero record must actively blank
        // it.
        SetWindowDate(&edit, TIMESTAMP_STRUCT{}, false);
        EXPECT_EQ(edit.text(), "") << c.format;
        // An empty expected text marks a format that cannot be shown, which leaves nothing to read
        // back.
        if (*c.withTime) {
            // What is shown reads back.
            edit.setText(c.withTime);
            TIMESTAMP_STRUCT back{};
            ASSERT_TRUE(ParseWindowDate(&edit, back)) << c.format;
            EXPECT_EQ(back.year, 2003);
            EXPECT_EQ(back.hour, 10);
            EXPECT_EQ(back.minute, 7);
        }
    }
}

TEST_F(DateTest, DateFieldTextDateOnly) {
    TIMESTAMP_STRUCT t{};
    SetCurrentDateFormat("MM/DD/YYYY");
    // With the date-only flag a time makes the text invalid and is not quietly dropped; the same
    // text passes on the next line without the flag.
    EXPECT_FALSE(ParseDateFieldText(QString("1/5/2003 10:00"), t, true));
    EXPECT_TRUE(ParseDateFieldText(QString("1/5/2003 10:00"), t, false));
    EXPECT_EQ(t.hour, 10);
    EXPECT_TRUE(ParseDateFieldText(QString("1/5/2003"), t, true));

    SetCurrentDateFormat("MMM DD, YYYY");
    EXPECT_FALSE(ParseDateFieldText(QString("Jan 1, 2000 12:45"), t, true));
    ASSERT_TRUE(ParseDateFieldText(QString("Jan 1, 2000"), t, true));
    EXPECT_EQ(t.year, 2000);
    // A date followed by a blank is read, not waved through: the edit is kept.
    t = ts(1999, 9, 9);
    ASSERT_TRUE(ParseDateFieldText(QString("Mar 2, 2001 "), t, true));
    EXPECT_EQ(t.year, 2001);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 2);
    // The tolerated trailing blank does not switch off the range check on the day.
    EXPECT_FALSE(ParseDateFieldText(QString("Mar 32, 2001 "), t, true));

    // The overload for an edit control reads the control's own text, still under the format set
    // above.
    QLineEdit edit("Apr 7, 2010");
    ASSERT_TRUE(ParseDateFieldText(&edit, t, true));
    EXPECT_EQ(t.month, 4);
}

// A date written with its month's name is taken in any configured format, as
// a geologist writes it; the numeric forms stay the format's own.
TEST_F(DateTest, ADateWithItsMonthsNameIsTakenInEveryFormat) {
    // The text "18 Mar 2025 10:30" appears twice to show that the date-only flag alone decides its
    // fate. For refused texts the expected record is left empty and is not compared.
    const struct {
        const char* text;
        bool dateOnly;
        bool taken;
        TIMESTAMP_STRUCT expected;
    } cases[] = {
        {"14 Mar 2025", true, true, ts(2025, 3, 14)},
        {"14-Mar-2025", true, true, ts(2025, 3, 14)},
        {"March 14, 2025", true, true, ts(2025, 3, 14)},
        {"14 march 2025", true, true, ts(2025, 3, 14)},
        {"18 Mar 2025 10:30", false, true, ts(2025, 3, 18, 10, 30)},
        {"18 Mar 2025 10:30", true, false, {}},
        {"31 Feb 2025", true, false, {}},
        {"14 Mar 2025 25:00", false, false, {}},
        {"14/03/2025", true, false, {}}, // day or month first: the format's to say
    };
    for (const char* format : {"MM/DD/YYYY", "MMM DD, YYYY", "YYYY-MM-DD"}) {
        SetCurrentDateFormat(format);
        for (const auto& c : cases) {
            // The trace names both the format and the text, since the same table runs once per
            // format.
            SCOPED_TRACE(std::string(format) + " / " + c.text);
            TIMESTAMP_STRUCT t{};
            ASSERT_EQ(ParseDateFieldText(QString(c.text), t, c.dateOnly), c.taken);
            if (!c.taken)
                continue;
            EXPECT_EQ(t.year, c.expected.year);
            EXPECT_EQ(t.month, c.expected.month);
            EXPECT_EQ(t.day, c.expected.day);
            EXPECT_EQ(t.hour, c.expected.hour);
            EXPECT_EQ(t.minute, c.expected.minute);
        }
    }
}

TEST_F(DateTest, SmallHelpers) {
    // Only the year letters are rewritten: two become four and lower case becomes upper case. A
    // format without a year comes back as it was.
    EXPECT_EQ(ExpandYearFormat("MMM DD, YY"), "MMM DD, YYYY");
    EXPECT_EQ(ExpandYearFormat("MM/DD/yy"), "MM/DD/YYYY");
    EXPECT_EQ(ExpandYearFormat("yyyy-MM-DD"), "YYYY-MM-DD");
    EXPECT_EQ(ExpandYearFormat("MMM DD"), "MMM DD");
    EXPECT_EQ(TrimLeadingBlanks(" \t x y "), "x y ");
    EXPECT_EQ(TrimLeadingBlanks("   "), "");
    // The hour starts at 5 so that the last check proves the time part is cleared and not just
    // left unset.
    TIMESTAMP_STRUCT t = ts(1, 1, 1, 5, 5, 5);
    GetCurrentDate(t);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(t.year, today.year());
    EXPECT_EQ(t.month, today.month());
    EXPECT_EQ(t.day, today.day());
    EXPECT_EQ(t.hour, 0);
}

} // namespace
