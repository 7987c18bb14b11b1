#pragma once
// The line rules every column-mapping import shares: the delimiter code, the
// tidying of a data line, counting and splitting its columns, header lines
// and the reading of numbers from fields.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

namespace kv {
class ProgressSink;
}

namespace kv::delim {

// Delimiter codes: 0 comma, 1 tab, 2 blank (any other code is the blank).
enum Code : int { kComma = 0, kTab = 1, kBlank = 2 };
QString DelimiterText(int code);
// The delimiter a sample line shows: a tab, else a comma, else `fallback`.
int GuessDelimiter(const QString& sample, int fallback);

// Header characters of the curve import and of the core plug import (letters
// are allowed by the latter), and of the core photo import.
inline constexpr const char* kHeaderChars = "=\\|][}{;?/><~!@#$%^&*()_'\"";
inline constexpr const char* kPhotoHeaderChars = "=*?'<>|";

} // namespace kv::delim

// Trims the line and makes each run of blanks one blank. With the tab
// delimiter a tab is a column break: it is kept and blanks beside it go.
void CollapseBlankRuns(QString& line, int delimiterCode = kv::delim::kBlank);

// One more than the delimiters of the line; of two or more closing the line
// the last is not counted.
int CountColumns(const QString& line, const QString& delimiter);

// The fields between delimiters; a delimiter closing the line gives no field.
QStringList SplitFields(const QString& line, const QString& delimiter);
// The same fields as views into the line (nothing copied), into `fields`.
void SplitFieldViews(QStringView line, QStringView delimiter, std::vector<QStringView>& fields);

// The fields with quotes: a field opening with a double quote runs to the
// closing quote and is one column whatever it holds. False (the fields up to
// it kept) when a quote is not closed.
bool SplitQuotedFields(const QString& line, const QString& delimiter, QStringList& fields);

// Whether the line holds one of the characters (and, when asked, a letter).
bool HoldsHeaderChar(const QString& line, const char* chars, bool lettersToo);

// A line of the curve import that is not data: it holds a header character,
// or a word with letters that is not a number (1.5e3 is a number).
bool IsCurveHeaderLine(const QString& line, const QString& delimiter);

// The number a field gives: commas removed, the leading number read; false
// (value untouched) when the field does not begin with one. An empty field
// reads 0.
bool ReadFieldNumber(const QString& field, double& value);

// Mapping files are read and written only while a home directory is set
// ("home" of "Directories", else "Home Directory" of "General").
bool MappingHomeDirectorySet();

// Reads every line of a data file (Windows-1252, CR before LF dropped), tidied
// by CollapseBlankRuns (kept as it stands with a negative code), with its line number; lines that `skip` refuses (and
// counts in `skipped`) and empty lines are left out. Reading is the first half
// of the progress. False with the message (or `cancelled`) when the file
// cannot be read or the user cancels.
bool ReadDataLines(const QString& path, int delimiterCode, const std::function<bool(const QString&)>& skip,
                   std::vector<std::pair<int, QString>>& lines, kv::ProgressSink* progress, QString& error,
                   bool& cancelled, int* skipped = nullptr);
// The same, handing each kept line to `take` as it is read; `take` returns
// false (with `error` set by it) to stop, and so does the whole read.
bool ReadDataLines(const QString& path, int delimiterCode, const std::function<bool(const QString&)>& skip,
                   const std::function<bool(int, const QString&)>& take, kv::ProgressSink* progress, QString& error,
                   bool& cancelled, int* skipped = nullptr);
