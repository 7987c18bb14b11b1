#pragma once
// Dates as the user sees them: the named date formats, the current date
// format, and reading and writing date texts of edit fields.
#include <QString>

#include <sql.h>
#include <sqltypes.h>

class QWidget;
namespace kv {
struct DbTimestamp;
}

// The current date format, one of "MMM DD, YYYY", "MMM DD, YY", "MMM DD",
// "MM/DD/YYYY", "YYYY/MM/DD", "MM-DD-YYYY", "YYYY-MM-DD". The dictionaries set
// it from the system options after connecting; until then "MMM DD, YYYY".
QString CurrentDateFormat();
void SetCurrentDateFormat(const QString& name);

// Formats year, month and day by a named format; false when one of them is out
// of range (text untouched). An unknown name leaves the text and returns true.
bool FormatDateByName(const TIMESTAMP_STRUCT& ts, QString& text, const QString& name);
// The date of a stored timestamp by a named format; empty when it is null or
// does not format.
QString FormatStampDateByName(const kv::DbTimestamp& date, const QString& name);
// The same with hour, minute and second.
bool FormatDateTimeByName(const TIMESTAMP_STRUCT& ts, QString& text, const QString& name);
// Reads a date with an optional hour:minute by a named format. The record is
// cleared first; false when the text does not hold a valid date in that form.
bool ParseDateTimeByName(const QString& text, TIMESTAMP_STRUCT& ts, const QString& name);
// hour:minute or hour:minute:second after leading white space.
bool ParseTimeText(const QString& text, TIMESTAMP_STRUCT& ts);
// Today's local date at midnight.
void GetCurrentDate(TIMESTAMP_STRUCT& ts);
// "MM/DD/YY" -> "MM/DD/YYYY": the first Y (either case) becomes "YYYY", later ones go.
QString ExpandYearFormat(const QString& pattern);
QString TrimLeadingBlanks(const QString& text);

// The text a date field shows for the timestamp in the current date format;
// empty for no date. With `dateOnly` the time is cut off.
QString FormatWindowDate(const TIMESTAMP_STRUCT& ts, bool dateOnly);
void SetWindowDate(QWidget* window, const TIMESTAMP_STRUCT& ts, bool dateOnly = false);
// Parses the window's text (its first 29 characters) in the current date format.
bool ParseWindowDate(const QWidget* window, TIMESTAMP_STRUCT& ts);
// The check and parse of a date field being saved. A date-only field refuses a
// time after the date; blanks around the text are ignored.
bool ParseDateFieldText(const QString& text, TIMESTAMP_STRUCT& ts, bool dateOnly);
bool ParseDateFieldText(const QWidget* window, TIMESTAMP_STRUCT& ts, bool dateOnly);
