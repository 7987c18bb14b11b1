/*
 * Turns timestamps into text and text into timestamps by named date patterns, one of which is held
 * as the current format for the whole program. Field text goes through ParseDateFieldText, which
 * tries the current format, then the year-first ISO form, then dates with a written month. The
 * first two end in ParseDateTimeByName, where scan splits the text and range checks follow. The
 * window functions look up the current format at each call, so a text shown under one format may
 * not read back after SetCurrentDateFormat.
 */
#include "common/date_format.h"

#include "common/window_helpers.h"
#include "platform/db_field_exchange.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cstring>

namespace {

// The empty entry at index 0 lets month numbers 1 to 12 index the table directly.
const char* const kMonths[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString& currentFormat() {
    static QString f = QStringLiteral("MMM DD, YYYY");
    return f;
}

// Checks ranges only, not the length of the month, so 31 April passes. The month test also guards
// the table lookup in month().
bool validForFormat(const TIMESTAMP_STRUCT& ts) {
    return ts.year >= 1000 && ts.year <= 9999 && ts.month >= 1 && ts.month <= 12 && ts.day >= 1 &&
           ts.day <= 31;
}

QString num(long n) { return QString::number(n); }
// Pads with a blank, so 5 becomes " 5"; zero2 gives "05".
QString pad2(long n) { return QStringLiteral("%1").arg(n, 2); }
QString zero2(long n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }
// The month must already be known to be 1 to 12, as the index is not checked here.
QString month(const TIMESTAMP_STRUCT& ts) { return QLatin1String(kMonths[ts.month]); }

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A small scanf for the date patterns: ' ' matches any run of white space
// (also none), 'S' a word of at most 19 characters, 'D' a decimal integer
// after white space, anything else itself. Returns the number of fields read.
int scan(const QString& text, const char* pattern, QString& word, long long* ints) {
    // Words count as fields but take no slot in ints, so n can lag behind fields. The caller's
    // array needs one slot for each D in the pattern.
    qsizetype i = 0;
    int fields = 0, n = 0;
    for (const char* p = pattern; *p; ++p) {
        if (*p == ' ') {
            while (i < text.size() && isSpace(text[i]))
                ++i;
        } else if (*p == 'S') {
            while (i < text.size() && isSpace(text[i]))
                ++i;
            const qsizetype start = i;
            while (i < text.size() && !isSpace(text[i]) && i - start < 19)
                ++i;
            if (i == start)
                return fields;
            word = text.mid(start, i - start);
            ++fields;
        } else if (*p == 'D') {
            while (i < text.size() && isSpace(text[i]))
                ++i;
            bool negative = false;
            // A sign belongs to the number only after the pattern's own separator has been
            // consumed: in "01--5" read with "D-D" the second number is -5, which the caller's
            // range checks refuse.
            if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
                negative = text[i++] == u'-';
            if (i >= text.size() || !isDigit(text[i]))
                return fields;
            long long v = 0;
            // The cap stops a long run of digits from overflowing while still consuming it. A
            // capped value is far outside every range the caller accepts.
            for (; i < text.size() && isDigit(text[i]); ++i)
                v = qMin<long long>(v * 10 + (text[i].unicode() - u'0'), 1LL << 40);
            ints[n++] = negative ? -v : v;
            ++fields;
        } else {
            // Stopping at the first mismatch still reports the fields read so far, which is what
            // makes the time after a date optional.
            if (i >= text.size() || text[i] != QLatin1Char(*p))
                return fields;
            ++i;
        }
    }
    return fields;
}

// Up to 1581 every fourth year is a leap year, as in the Julian calendar; after that the Gregorian
// century rule applies. So 1500 and 2000 are leap years and 1900 is not.
bool isLeapYear(long long y) { return y % 4 == 0 && (y <= 1581 || y % 100 != 0 || y % 400 == 0); }

void clear(TIMESTAMP_STRUCT& ts) { std::memset(&ts, 0, sizeof ts); }

} // namespace

QString CurrentDateFormat() { return currentFormat(); }
void SetCurrentDateFormat(const QString& name) { currentFormat() = name; }

// The result tells only whether the date was in range: a name not listed here leaves text as it
// was and still returns true. The YY names write the full year, like the YYYY ones.
bool FormatDateByName(const TIMESTAMP_STRUCT& ts, QString& text, const QString& name) {
    if (!validForFormat(ts))
        return false;
    if (name == u"MMM DD, YYYY" || name == u"MMM DD, YY")
        text = month(ts) + u' ' + num(ts.day) + QLatin1String(", ") + num(ts.year);
    else if (name == u"MMM DD")
        text = month(ts) + u' ' + num(ts.day);
    else if (name == u"MM/DD/YYYY" || name == u"MM/DD/YY")
        text = pad2(ts.month) + u'/' + pad2(ts.day) + u'/' + num(ts.year);
    else if (name == u"MM/DD")
        text = pad2(ts.month) + u'/' + pad2(ts.day);
    else if (name == u"DD")
        text = pad2(ts.day);
    return true;
}

bool FormatDateTimeByName(const TIMESTAMP_STRUCT& ts, QString& text, const QString& name) {
    if (!validForFormat(ts))
        return false;
    // Hours, minutes and seconds are padded with blanks, so 9:05:03 becomes " 9: 5: 3". The
    // MM/DD/YYYY branch builds its own time with zeros instead.
    const QString blankTime = pad2(ts.hour) + u':' + pad2(ts.minute) + u':' + pad2(ts.second);
    if (name == u"MMM DD, YYYY" || name == u"MMM DD, YY")
        text = month(ts) + u' ' + num(ts.day) + QLatin1String(", ") + num(ts.year) + u' ' + blankTime;
    else if (name == u"MMM DD")
        text = month(ts) + u' ' + num(ts.day) + u' ' + blankTime;
    else if (name == u"MM/DD/YYYY" || name == u"MM/DD/YY")
        text = pad2(ts.month) + u'/' + pad2(ts.day) + u'/' + num(ts.year) + u' ' + zero2(ts.hour) +
               u':' + zero2(ts.minute) + u':' + zero2(ts.second);
    else if (name == u"MM/DD")
        text = pad2(ts.month) + u'/' + pad2(ts.day) + u' ' + blankTime;
    else if (name == u"DD")
        text = pad2(ts.day) + u' ' + blankTime;
    return true;
}

// ts is cleared first and filled only after every check has passed, so a failed parse leaves it
// all zero. Seconds are not read and stay 0.
bool ParseDateTimeByName(const QString& text, TIMESTAMP_STRUCT& ts, const QString& name) {
    clear(ts);
    // Fields: year, month, day, hour, minute (hour and minute default to 0).
    long long v[5] = {0, 0, 0, 0, 0};
    long long year = 0, mon = 0, day = 0;
    QString word;
    int fields = 0;
    if (name == u"MMM DD, YYYY") {
        // Reading starts at v + 1 so that hour and minute land in v[3] and v[4]. "Jan 5, 2003
        // 14:30" gives the word "Jan" and v = {0, 5, 2003, 14, 30}.
        fields = scan(text, "S D, D D:D", word, v + 1);
        mon = 0;
        // Only the three-letter names match, in any letter case. A word such as "March" leaves mon
        // at 0, which the range check below refuses.
        for (int m = 1; m <= 12 && fields >= 1; ++m)
            if (word.compare(QLatin1String(kMonths[m]), Qt::CaseInsensitive) == 0) {
                mon = m;
                break;
            }
        day = v[1];
        year = v[2];
    } else {
        const char* pattern = nullptr;
        int order[3] = {0, 0, 0}; // which read field is year, month, day
        if (name == u"MM/DD/YYYY") {
            pattern = "D/D/D D:D";
            order[0] = 2, order[1] = 0, order[2] = 1;
        } else if (name == u"YYYY/MM/DD") {
            pattern = "D/D/D D:D";
            order[0] = 0, order[1] = 1, order[2] = 2;
        } else if (name == u"DD/MM/YYYY") {
            pattern = "D/D/D D:D";
            order[0] = 2, order[1] = 1, order[2] = 0;
        } else if (name == u"MM-DD-YYYY") {
            pattern = "D-D-D D:D";
            order[0] = 2, order[1] = 0, order[2] = 1;
        } else if (name == u"YYYY-MM-DD") {
            pattern = "D-D-D D:D";
            order[0] = 0, order[1] = 1, order[2] = 2;
        } else {
            return false;
        }
        long long r[5] = {0, 0, 0, 0, 0};
        // For MM/DD/YYYY, "3/14/2025" reads as r = {3, 14, 2025}, and order {2, 0, 1} picks year
        // 2025, month 3 and day 14.
        fields = scan(text, pattern, word, r);
        year = r[order[0]];
        mon = r[order[1]];
        day = r[order[2]];
        v[3] = r[3];
        v[4] = r[4];
    }
    const long long hour = v[3], minute = v[4];
    // The three date fields are required and the time is not. An hour without minutes is accepted
    // too: "1/2/2003 14" yields four fields and means 14:00.
    if (fields < 3)
        return false;
    if (year < 1000 || year > 9999 || mon < 1 || mon > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59)
        return false;
    // The general range check has already limited day to 31, so only the shorter months are left
    // to test.
    if ((mon == 4 || mon == 6 || mon == 9 || mon == 11) && day == 31)
        return false;
    if (mon == 2 && (day > 29 || (day == 29 && !isLeapYear(year))))
        return false;
    // The casts to 16-bit fields lose nothing, because the values have passed the range checks.
    ts.year = static_cast<SQLSMALLINT>(year);
    ts.month = static_cast<SQLUSMALLINT>(mon);
    ts.day = static_cast<SQLUSMALLINT>(day);
    ts.hour = static_cast<SQLUSMALLINT>(hour);
    ts.minute = static_cast<SQLUSMALLINT>(minute);
    return true;
}

// Changes only the time part of ts, so a date already in it survives. The time is zeroed before
// parsing and stays zero on failure. "7:5" gives 07:05:00, and ":30" gives 00:30:00 because an
// empty hour counts as 0.
bool ParseTimeText(const QString& text, TIMESTAMP_STRUCT& ts) {
    ts.hour = ts.minute = ts.second = 0;
    ts.fraction = 0;
    const QString t = TrimLeadingBlanks(text);
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0)
        return false;
    QString hour = t.left(colon);
    QString rest = t.mid(colon + 1);
    QString minute, second;
    const qsizetype colon2 = rest.indexOf(u':');
    if (colon2 < 0) {
        minute = rest;
    } else {
        minute = rest.left(colon2);
        second = rest.mid(colon2 + 1);
    }
    // An empty minute resets the seconds as well, so both "14:" and "14::20" become 14:00:00.
    if (minute.isEmpty())
        minute = second = QStringLiteral("0");
    if (second.isEmpty())
        second = QStringLiteral("0");
    auto value = [](const QString& part, long& out) {
        // Nine digits always fit a long, even a 32-bit one, so the sum below cannot overflow.
        if (part.size() > 9)
            return false;
        out = 0;
        for (QChar c : part) {
            // Signs and blanks fail here, so "14:30 " with a trailing blank is refused; only
            // blanks before the hour have been trimmed.
            if (!isDigit(c))
                return false;
            out = out * 10 + (c.unicode() - u'0');
        }
        return true;
    };
    long h = 0, m = 0, s = 0;
    if (!value(hour, h) || !value(minute, m) || !value(second, s))
        return false;
    // No lower bounds are needed, since digits alone cannot give a negative number.
    if (h > 23 || m > 59 || s > 59)
        return false;
    ts.hour = static_cast<SQLUSMALLINT>(h);
    ts.minute = static_cast<SQLUSMALLINT>(m);
    ts.second = static_cast<SQLUSMALLINT>(s);
    return true;
}

// Today's local date with the time of day left at zero.
void GetCurrentDate(TIMESTAMP_STRUCT& ts) {
    clear(ts);
    const QDate d = QDate::currentDate();
    ts.year = static_cast<SQLSMALLINT>(d.year());
    ts.month = static_cast<SQLUSMALLINT>(d.month());
    ts.day = static_cast<SQLUSMALLINT>(d.day());
}

// The first Y is replaced by "YYYY" and the later ones are dropped, so "MM/DD/YY" becomes
// "MM/DD/YYYY" and a four-digit pattern comes out unchanged. A pattern without a Y passes through
// as it is.
QString ExpandYearFormat(const QString& pattern) {
    QString out;
    bool done = false;
    for (QChar c : pattern) {
        if (c == u'Y' || c == u'y') {
            if (!done)
                out += QStringLiteral("YYYY");
            done = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString TrimLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    // QChar::isSpace also takes Unicode blanks such as the no-break space, which the isSpace
    // helper used by scan does not.
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}

QString FormatWindowDate(const TIMESTAMP_STRUCT& ts, bool dateOnly) {
    // A cleared timestamp has month 0 and so shows as empty text; the test also protects the month
    // name lookup.
    if (ts.month < 1 || ts.month > 12)
        return QString();
    const QString f = CurrentDateFormat();
    const QString time = zero2(ts.hour) + u':' + zero2(ts.minute);
    QString text;
    if (f == u"MMM DD, YYYY")
        text = month(ts) + u' ' + num(ts.day) + QLatin1String(", ") + num(ts.year) + u' ' + time;
    else if (f == u"YYYY/MM/DD")
        text = num(ts.year) + u'/' + num(ts.month) + u'/' + num(ts.day) + u' ' + time;
    else if (f == u"MM/DD/YYYY")
        text = num(ts.month) + u'/' + num(ts.day) + u'/' + num(ts.year) + u' ' + time;
    else if (f == u"MM-DD-YYYY")
        text = num(ts.month) + u'-' + num(ts.day) + u'-' + num(ts.year) + u' ' + time;
    else if (f == u"YYYY-MM-DD")
        text = num(ts.year) + u'-' + num(ts.month) + u'-' + num(ts.day) + u' ' + time;
    if (dateOnly) {
        // The time holds no blank, so the last blank is the one before it: "Jan 5, 2003 00:00" is
        // cut to "Jan 5, 2003".
        const qsizetype blank = text.lastIndexOf(u' ');
        if (blank >= 0)
            text.truncate(blank);
    }
    return text;
}

void SetWindowDate(QWidget* window, const TIMESTAMP_STRUCT& ts, bool dateOnly) {
    SetWidgetText(window, FormatWindowDate(ts, dateOnly));
}

bool ParseWindowDate(const QWidget* window, TIMESTAMP_STRUCT& ts) {
    return ParseDateTimeByName(GetWidgetText(window).left(29), ts, CurrentDateFormat());
}

namespace {
// A date written with its month's name ("14 Mar 2025", "14-Mar-2025",
// "March 14, 2025") cannot be misread, so a field takes it whatever the
// configured format; a time may follow ("14 Mar 2025 10:30").
bool parseNamedMonthDate(const QString& text, TIMESTAMP_STRUCT& ts, bool dateOnly) {
    // The seconds are optional. When they are absent, the third capture is empty and toInt gives
    // 0.
    static const QRegularExpression timeAtEnd(QStringLiteral(R"(\s+(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));
    const QRegularExpressionMatch time = timeAtEnd.match(text);
    if (time.hasMatch() && dateOnly)
        return false;
    // Cutting off the time and turning dashes and dots into blanks lets a few forms cover the
    // variants: "14-Mar-2025 10:30" is tried as "14 Mar 2025".
    QString date = (time.hasMatch() ? text.left(time.capturedStart()) : text).simplified();
    date.replace(u'-', u' ').replace(u'.', u' ');
    static const char* const forms[] = {"d MMM yyyy", "d MMMM yyyy", "MMM d, yyyy", "MMMM d, yyyy",
                                        "MMM d yyyy", "MMMM d yyyy"};
    // The C locale fixes the month names to English, whatever language the user's system is set
    // to.
    const QLocale c = QLocale::c();
    for (const char* form : forms) {
        const QDate d = c.toDate(date, QString::fromLatin1(form));
        if (!d.isValid())
            continue;
        const int hour = time.hasMatch() ? time.captured(1).toInt() : 0;
        const int minute = time.hasMatch() ? time.captured(2).toInt() : 0;
        const int second = time.hasMatch() ? time.captured(3).toInt() : 0;
        if (hour > 23 || minute > 59 || second > 59)
            return false;
        // ts is written only once a form has matched and the time is in range, so a failure here
        // leaves it as the caller passed it.
        ts = TIMESTAMP_STRUCT{};
        ts.year = SQLSMALLINT(d.year());
        ts.month = SQLUSMALLINT(d.month());
        ts.day = SQLUSMALLINT(d.day());
        ts.hour = SQLUSMALLINT(hour);
        ts.minute = SQLUSMALLINT(minute);
        ts.second = SQLUSMALLINT(second);
        return true;
    }
    return false;
}

bool parseConfiguredDate(const QString& text, TIMESTAMP_STRUCT& ts, bool dateOnly) {
    // Blanks around the date are dropped, so "Jan 5, 2003 " is read like
    // "Jan 5, 2003" instead of being waved through unread.
    QString t = text.left(29).trimmed();
    // "2025-12-10T14:30": the ISO form's "T" stands for the blank before the time.
    if (t.size() > 10 && t[10] == u'T' && t[4] == u'-' && t[7] == u'-')
        t[10] = u' ';
    const QString format = CurrentDateFormat();
    // A date-only field must not drop a typed time silently, so the blanks are examined first. In
    // a format without blanks any blank means more than a date, as in "2025-12-10 14:30".
    if (dateOnly && t.contains(u' ')) {
        if (!format.contains(u' '))
            return false;
        // "Jan 1, 2000": a third blank means a time follows the date.
        const qsizetype first = t.indexOf(u' ');
        const qsizetype second = t.indexOf(u' ', first + 1);
        if (second >= 0 && t.indexOf(u' ', second + 1) >= 0)
            return false;
    }
    if (ParseDateTimeByName(t, ts, format))
        return true;
    // The ISO form (year first, "2025-12-10", optionally "T14:30") is never
    // ambiguous, so it is taken whatever the configured format.
    if (dateOnly && t.contains(u' '))
        return false;
    // When the configured format is already the ISO one, the same attempt has just failed and is
    // not repeated.
    return format != QLatin1String("YYYY-MM-DD") && ParseDateTimeByName(t, ts, QStringLiteral("YYYY-MM-DD"));
}
} // namespace

// The configured format goes first because it settles the order of day and month in an all-digit
// date. The named-month reading then picks up what it refused: "March 14, 2025" fails under "MMM
// DD, YYYY", which knows only "Mar", and is read here.
bool ParseDateFieldText(const QString& text, TIMESTAMP_STRUCT& ts, bool dateOnly) {
    return parseConfiguredDate(text, ts, dateOnly) || parseNamedMonthDate(text.left(29).trimmed(), ts, dateOnly);
}

bool ParseDateFieldText(const QWidget* window, TIMESTAMP_STRUCT& ts, bool dateOnly) {
    return ParseDateFieldText(GetWidgetText(window), ts, dateOnly);
}

// Gives empty text for a null date, one out of range, or an unknown format name, since text starts
// empty and FormatDateByName leaves it so. Only the date part is copied; the time plays no role in
// these formats.
QString FormatStampDateByName(const kv::DbTimestamp& date, const QString& name) {
    if (date.isNull())
        return {};
    TIMESTAMP_STRUCT ts{};
    ts.year = date.year;
    ts.month = date.month;
    ts.day = date.day;
    QString text;
    if (!FormatDateByName(ts, text, name))
        return {};
    return text;
}
