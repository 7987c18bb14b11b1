/*
 * Turns the raw text of a delimited file into tidy lines and cuts those into fields and numbers.
 * ReadDataLines drives the reading: each line is decoded, offered to the caller's skip test,
 * collapsed, and handed on if anything is left. With a blank as delimiter the splitters count on
 * that collapsing, since two blanks side by side would give an empty field between them. Nothing
 * is kept between calls; results go into the caller's arguments.
 */
#include "import/delimited_lines.h"

#include "common/line_source.h"
#include "common/number_parse.h"
#include "common/progress_sink.h"
#include "platform/cp1252.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

#include <algorithm>
#include <cstring>

namespace kv::delim {

int GuessDelimiter(const QString& sample, int fallback) {
    // The tab is tested first because a tabbed line may carry commas inside its numbers:
    // "1,234<tab>5" is two columns, not three pieces cut at the comma.
    if (sample.contains(QLatin1Char('\t')))
        return kTab;
    if (sample.contains(QLatin1Char(',')))
        return kComma;
    return fallback;
}

QString DelimiterText(int code) {
    switch (code) {
    case kComma:
        return QStringLiteral(",");
    case kTab:
        return QStringLiteral("\t");
    default:
        return QStringLiteral(" ");
    }
}

} // namespace kv::delim

namespace {

// Narrower than QChar::isSpace: a no-break space is not white here and stays part of its field.
bool IsWhite(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

} // namespace

void CollapseBlankRuns(QString& line, int delimiterCode) {
    qsizetype b = 0, e = line.size();
    while (b < e && IsWhite(line[b]))
        ++b;
    while (e > b && IsWhite(line[e - 1]))
        --e;
    QString out;
    out.reserve(e - b);
    const bool tabs = delimiterCode == kv::delim::kTab;
    for (qsizetype i = b; i < e;) {
        if (!IsWhite(line[i])) {
            qsizetype j = i + 1;
            while (j < e && !IsWhite(line[j]))
                ++j;
            out.append(line.constData() + i, j - i);
            i = j;
            continue;
        }
        // A run of white space: its tabs when tabs divide columns, else one blank.
        qsizetype j = i;
        int tabCount = 0;
        for (; j < e && IsWhite(line[j]); ++j)
            tabCount += line[j] == u'\t';
        // With tabs as delimiter "7 <tab><tab> 8" keeps both tabs, so the empty column between
        // them survives; with any other code the same run becomes one blank.
        if (tabs && tabCount > 0)
            out += QString(tabCount, u'\t');
        else
            out += u' ';
        i = j;
    }
    line = out;
}

// The delimiter must be one character, since the loop ends on a rest of size 1. A delimiter that
// closes the line is left in the rest, counted once and then stops the loop: "a,b," and "a,b,,"
// both give 3, while SplitFields gives 2 fields for either.
int CountColumns(const QString& line, const QString& delimiter) {
    int count = 1;
    QString rest = line;
    qsizetype p = 0;
    while ((p = rest.indexOf(delimiter)) >= 0) {
        if (rest.size() == 1)
            break;
        rest = p + delimiter.size() >= rest.size() ? rest.mid(p) : rest.mid(p + delimiter.size());
        ++count;
    }
    return count;
}

// The views point into the caller's text, which must outlive them unchanged. An empty field inside
// the line is kept: "a,,b" gives three fields, the middle one empty.
void SplitFieldViews(QStringView line, QStringView delimiter, std::vector<QStringView>& fields) {
    fields.clear();
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n;) {
        if (line.sliced(i) == delimiter)
            break; // a delimiter closing the line gives no field
        // An empty delimiter would be found at every position without moving i forward, so it is
        // treated as not found and the rest of the line becomes one field.
        const qsizetype p = delimiter.isEmpty() ? -1 : line.indexOf(delimiter, i);
        if (p < 0) {
            fields.push_back(line.sliced(i));
            break;
        }
        fields.push_back(line.sliced(i, p - i));
        i = p + delimiter.size();
    }
}

QStringList SplitFields(const QString& line, const QString& delimiter) {
    std::vector<QStringView> views;
    SplitFieldViews(line, delimiter, views);
    QStringList fields;
    fields.reserve(qsizetype(views.size()));
    for (QStringView v : views)
        fields << v.toString();
    return fields;
}

// Only a quote at the very start of a field opens a quoted one; with a comma, "x,y" in quotes
// followed by ,z gives x,y and z. Unlike SplitFields, two delimiters closing the line leave one
// empty field: a,b,, gives three.
bool SplitQuotedFields(const QString& line, const QString& delimiter, QStringList& fields) {
    fields.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    if (n == 0)
        return true;
    for (;;) {
        if (i < n && line[i] == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            if (close < 0)
                return false;
            fields << line.mid(i + 1, close - i - 1);
            i = close + 1;
            // Whatever follows the closing quote up to the delimiter belongs to it.
            const qsizetype p = line.indexOf(delimiter, i);
            if (p < 0)
                return true;
            i = p + delimiter.size();
        } else {
            const qsizetype p = line.indexOf(delimiter, i);
            if (p < 0) {
                fields << line.mid(i);
                return true;
            }
            fields << line.mid(i, p - i);
            i = p + delimiter.size();
        }
        if (i >= n)
            return true; // a delimiter closing the line gives no field
    }
}

bool HoldsHeaderChar(const QString& line, const char* chars, bool lettersToo) {
    for (QChar c : line) {
        if (lettersToo && c.unicode() < 128 && c.isLetter())
            return true;
        // strchr also matches the terminating zero of chars, so a NUL in the line has to be ruled
        // out first. The limit of 128 keeps the cast to char from turning a wider character into a
        // listed one.
        if (c.unicode() < 128 && c.unicode() != 0 && std::strchr(chars, char(c.unicode())))
            return true;
    }
    return false;
}

bool IsCurveHeaderLine(const QString& line, const QString& delimiter) {
    if (HoldsHeaderChar(line, kv::delim::kHeaderChars, false))
        return true;
    for (QString field : SplitFields(line, delimiter)) {
        field.remove(u',');
        field = field.trimmed();
        if (field.isEmpty())
            continue;
        double v = 0;
        const QByteArray b = field.toLatin1();
        // Both tests are needed: "1.5e3" holds a letter but is a number, "--" is no number but has
        // no letter, and neither makes a header. "12ft" fails both and does.
        if (!kv::parseWholeNumber(std::string_view(b.constData(), std::size_t(b.size())), v) &&
            std::any_of(field.begin(), field.end(), [](QChar c) { return c.isLetter(); }))
            return true; // a word; a field of signs alone is a bad value, not a title
    }
    return false;
}

// Commas go before parsing, so "1,234.5 ft" reads as 1234.5 instead of stopping at 1.
bool ReadFieldNumber(const QString& field, double& value) {
    QString text = field;
    text.remove(u',');
    if (text.trimmed().isEmpty()) {
        value = 0;
        return true;
    }
    const QByteArray b = text.toLatin1();
    return kv::parseLeadingNumber(std::string_view(b.constData(), std::size_t(b.size())), value);
}

bool MappingHomeDirectorySet() {
    const kv::IniFile& p = kv::profile();
    return !p.readString(QStringLiteral("Directories"), QStringLiteral("home")).isEmpty() ||
           !p.readString(QStringLiteral("General"), QStringLiteral("Home Directory")).isEmpty();
}

bool ReadDataLines(const QString& path, int delimiterCode, const std::function<bool(const QString&)>& skip,
                   const std::function<bool(int, const QString&)>& take, kv::ProgressSink* progress, QString& error,
                   bool& cancelled, int* skipped) {
    cancelled = false;
    kv::LineSource in;
    if (!in.openFile(path)) {
        error = in.errorText();
        return false;
    }
    std::string_view raw;
    while (in.next(raw)) {
        // Asked once in 1024 lines to keep the callback cheap. Lines may already have gone to take
        // by then, so a caller must not store them for good before the read has succeeded.
        if ((in.lineNumber() & 0x3FF) == 0 && progress && !progress->progress(0.5 * in.fraction(), QStringLiteral("Reading File..."))) {
            cancelled = true;
            error = QStringLiteral("The import was cancelled; nothing was stored.");
            return false;
        }
        QString line = kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size())));
        // The skip test sees the decoded line before collapsing, with its original blanks and
        // tabs. The counter is added to, not reset.
        if (skip && skip(line)) {
            if (skipped)
                ++*skipped;
            continue;
        }
        if (delimiterCode >= 0)
            CollapseBlankRuns(line, delimiterCode);
        if (!line.trimmed().isEmpty() && !take(in.lineNumber(), line))
            return false;
    }
    // The loop ends the same way at the end of the file and on a read error; only this test keeps
    // a half-read file from passing as complete.
    if (in.failed()) {
        error = QStringLiteral("File Error");
        return false;
    }
    return true;
}

bool ReadDataLines(const QString& path, int delimiterCode, const std::function<bool(const QString&)>& skip,
                   std::vector<std::pair<int, QString>>& lines, kv::ProgressSink* progress, QString& error,
                   bool& cancelled, int* skipped) {
    // The lambda selects the overload taking a function. On failure the lines gathered so far
    // remain in the vector, so check the result before using them.
    return ReadDataLines(
        path, delimiterCode, skip,
        [&](int number, const QString& line) {
            lines.emplace_back(number, line);
            return true;
        },
        progress, error, cancelled, skipped);
}
