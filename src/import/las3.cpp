/*
 * Reads a LAS well log from a file or from memory into header items, definition sets and columns
 * of data, and gathers what it finds on the way as text in m_strError. Parse sets the source;
 * ParseSource settles the encoding, runs ParseSections and reports failure. ParseSections hands
 * each title to ProcessSectionTitle, which picks a section reader by title and by the version read
 * so far. The readers pull lines through ReadBodyLine, which stops at the next title and leaves it
 * pending for the scan. A data block takes its column names and count from definitions read before
 * it, and the closing checks need the whole file read.
 */
#include "import/las3.h"

#include "common/number_parse.h"
#include "common/progress_sink.h"
#include "platform/cp1252.h"
#include "platform/interaction.h"

#include <QCursor>
#include <QFile>
#include <QStringDecoder>
#include <QGuiApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// The position of a name here is its index in Clas3Header::m_items, and ReadWellSection compares
// that index with Clas3Header::STRT and its fellows. The order must therefore agree with those
// constants; a name added in the middle of one list alone would file values under the wrong item.
// The text "NULL" belongs to the constant NUL.
const char* const kWellItemNames[Clas3Header::kWellItemCount] = {
    "STRT", "STOP", "STEP", "NULL", "COMP", "WELL", "FLD", "SRVC", "CTRY", "DATE", "LOC", "LATI",
    "LONG", "GDAT", "X",    "Y",    "HZCS", "PROV", "UWI", "LIC",  "STAT", "CNTY", "API"};

// One string of codes parted by single blanks, which IsKnownCountryCode splits again. Each piece
// but the last ends with a blank: without it the last code of one row and the first of the next
// would join into a single entry and neither would be found.
const char kCountryCodes[] =
    "AD AE AF AG AI AL AM AN AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BM BN BO BR BS BT "
    "BV BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CS CU CV CX CY CZ DE DJ DK DM DO DZ EC EE EG "
    "EH ER ES ET FI FJ FK FM FO FR FX GA GB GD GE GF GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN "
    "HR HT HU ID IE IL IN IO IQ IR IS IT JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR "
    "LS LT LU LV LY MA MC MD MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI "
    "NL NO NP NR NU NZ OM PA PE PF PH PK PL PM PN PR PS PT PW PY QA RE RO RU RW SA SB SC SD SE SG SH "
    "SI SJ SK SL SM SN SO SR ST SU SV SY SZ TC TD TF TG TH TJ TK TL TM TN TO TP TR TT TV TW TZ UA UG "
    "UK UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT YU ZA ZM ZR ZW";

constexpr unsigned kProgressEvery = 4096; // lines between reports

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Line ends are dropped here as well, at both ends of the text, though IsBlank does not count
// them. A text of blanks alone comes back empty.
QString TrimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (IsBlank(s[b]) || s[b] == u'\r' || s[b] == u'\n'))
        ++b;
    while (e > b && (IsBlank(s[e - 1]) || s[e - 1] == u'\r' || s[e - 1] == u'\n'))
        --e;
    return s.mid(b, e - b);
}

// Every run of blanks becomes one blank; a tab is a blank unless tabs
// delimit the values.
QString CollapseBlanks(const QString& s, bool tabIsBlank = true) {
    QString out;
    out.reserve(s.size());
    bool inRun = false;
    for (QChar c : s) {
        // With tabs as the delimiter a tab goes to the other branch: it is copied and ends the
        // run, so blanks on either side of it stay as one blank each and the value's border is
        // kept.
        if (c == u' ' || (tabIsBlank && c == u'\t')) {
            if (!inRun)
                out += u' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    return out;
}

qsizetype FirstBlank(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (IsBlank(s[i]))
            return i;
    return -1;
}

// `chars` is a set of single characters, not a phrase: the text matches when it holds one of them.
bool HoldsAny(const QString& s, const char* chars) {
    for (const char* c = chars; *c; ++c)
        if (s.contains(QLatin1Char(*c)))
            return true;
    return false;
}

QString Cp1252Text(std::string_view bytes) {
    return kv::fromCp1252(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// Checks bytes for UTF-8 fed in pieces: a sequence may run over the end of a piece.
class Utf8Check {
public:
    // The state between bytes is m_left, the continuation bytes still due, and m_low to m_high,
    // the range the next one must lie in. For C3 A9 the lead C3 sets m_left to 1, A9 lies in 80 to
    // BF, and m_left is 0 again. The state lives in members so that the next call goes on where
    // this one stopped. After a bad byte m_ok stays false and nothing more is looked at.
    void Feed(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n && m_ok; ++i) {
            const unsigned char c = p[i];
            if (m_left > 0) {
                if (c < m_low || c > m_high || (c & 0xC0) != 0x80) {
                    m_ok = false;
                    return;
                }
                // A narrowed range holds just for the byte after the lead; further continuation
                // bytes may take the full range again.
                m_low = 0x80;
                m_high = 0xBF;
                --m_left;
                continue;
            }
            if (c < 0x80) {
                // Runs of plain ASCII, eight bytes at a time.
                while (i + 8 <= n) {
                    // Copied rather than read through a cast pointer, since p + i need not be
                    // aligned for an eight-byte word.
                    std::uint64_t w;
                    std::memcpy(&w, p + i, 8);
                    // The mask picks the top bit of each of the eight bytes. One set bit means a
                    // byte outside ASCII, and the bytes from here on are then looked at singly.
                    if (w & 0x8080808080808080ULL)
                        break;
                    i += 8;
                }
                // The loop's own ++i follows. A non-ASCII byte at i has to be visited, so i steps
                // back one to land on it again; an ASCII byte may be passed over. i cannot fall
                // below zero, because the byte it stood on at the start was ASCII and i must have
                // moved by eight at least.
                if (i < n && p[i] >= 0x80)
                    --i;
                continue;
            }
            m_nonAscii = true;
            m_low = 0x80;
            m_high = 0xBF;
            // C0 and C1 could only start overlong forms and 80 to BF are no lead bytes, so these
            // all end in the refusal below.
            if (c >= 0xC2 && c <= 0xDF) {
                m_left = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                m_left = 2;
                if (c == 0xE0)
                    m_low = 0xA0; // no overlong forms
                if (c == 0xED)
                    m_high = 0x9F; // no surrogates
            } else if (c >= 0xF0 && c <= 0xF4) {
                // After F0 the second byte starts at 90, which shuts out overlong forms; after F4
                // it ends at 8F, which keeps the code point at or below U+10FFFF.
                m_left = 3;
                if (c == 0xF0)
                    m_low = 0x90;
                if (c == 0xF4)
                    m_high = 0x8F;
            } else {
                m_ok = false;
            }
        }
    }
    // An open sequence makes this false, so a text that ends in the middle of a character is not
    // valid UTF-8. A text of pure ASCII is valid; NonAscii tells it apart.
    bool Valid() const { return m_ok && m_left == 0; }
    bool NonAscii() const { return m_nonAscii; }

private:
    bool m_ok = true;
    bool m_nonAscii = false;
    int m_left = 0;
    unsigned char m_low = 0x80, m_high = 0xBF;
};

// UTF-16 by its byte-order mark, or by the zero bytes of ASCII text written in it.
bool LooksUtf16(const unsigned char* p, std::size_t n) {
    if (n >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return true;
    // ASCII text in UTF-16 has a zero in every second byte: "AB" is 41 00 42 00 in little-endian
    // order and 00 41 00 42 in big-endian order. Fewer than four bytes are too few to tell by.
    if (n >= 4 && p[0] != 0 && p[1] == 0 && p[2] != 0 && p[3] == 0)
        return true;
    return n >= 4 && p[0] == 0 && p[1] != 0 && p[2] == 0 && p[3] != 0;
}

constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};

QString LineSuffix(int line) { return QStringLiteral(" (line %1)").arg(line); }

// A value of a data line that is a number: digits with signs, decimal points
// and exponents only.
bool Numeric(std::string_view v) {
    // Looser than a parse on purpose of its use: "7.0.1" and "5-6" pass, and SplitRunTogether
    // depends on getting such texts. A text without a digit, such as "-" or an empty one, fails.
    bool digit = false;
    for (char c : v) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E')
            return false;
    }
    return digit;
}

// A value of a data line after numbers that ran together are split: the
// text of a number, or a missing one (`missing`).
struct DataPiece {
    // A view into the caller's line, not a copy; empty when `missing` is set.
    std::string_view text;
    bool missing = false;
};

// Numbers a writer ran together for want of room, split as the LAS
// community's readers do: a sign after a digit or a decimal point starts a
// new number ("-999.25-999.25"); a number with a second decimal point holds
// one more number whose border cannot be told ("7.020101130.188"), so each
// such number is missing. True when that gives `want` values; `said` gets
// what was done with each value split.
bool SplitRunTogether(const std::vector<std::string_view>& values, std::size_t want, std::vector<DataPiece>& out,
                      QStringList& said, const std::function<QString(std::size_t)>& curveAt) {
    // Works value by value: a value that is not numeric passes unchanged, a numeric one is cut at
    // its inner signs, and each part is then judged by its decimal points. `out` and `said` are
    // cleared first, so the caller can reuse them from line to line.
    out.clear();
    said.clear();
    for (std::string_view v : values) {
        if (!Numeric(v)) {
            out.push_back({v, false});
            continue;
        }
        const std::size_t before = out.size();
        std::vector<std::string_view> parts;
        std::size_t from = 0;
        // Starting at 1 leaves a leading sign with its number. A sign after an "e" is no border
        // either, so "1.5e-3" stays whole, while "-999.25-999.25" is cut before the second minus.
        for (std::size_t i = 1; i < v.size(); ++i)
            if ((v[i] == '-' || v[i] == '+') && ((v[i - 1] >= '0' && v[i - 1] <= '9') || v[i - 1] == '.')) {
                parts.push_back(v.substr(from, i - from));
                from = i;
            }
        parts.push_back(v.substr(from));
        bool untold = false;
        for (std::string_view part : parts) {
            // The points tell how many numbers a part holds: "7.020101130.188" has two, so it
            // yields two missing values and keeps the count of the line right. A part with one
            // point or none is a single number.
            const auto dots = std::size_t(std::count(part.begin(), part.end(), '.'));
            if (dots <= 1) {
                out.push_back({part, false});
                continue;
            }
            untold = true;
            for (std::size_t k = 0; k < dots; ++k)
                out.push_back({{}, true});
        }
        // One piece means that nothing was split, so there is nothing to say about this value.
        if (out.size() - before == 1)
            continue;
        // More values than curves: the line cannot be told apart.
        if (out.size() > want)
            return false;
        // Past the test above, each k below is less than `want`, which lets curveAt index the
        // caller's definitions without a check of its own.
        const QString text = QString::fromLatin1(v.data(), qsizetype(v.size()));
        QStringList curves;
        for (std::size_t k = before; k < out.size(); ++k)
            curves << curveAt(k);
        if (untold) {
            said << QStringLiteral("the numbers \"%1\" of %2 run together and cannot be told apart: those values "
                                   "are read as missing")
                        .arg(text, curves.join(QStringLiteral(", ")));
        } else {
            QStringList read;
            for (std::size_t k = before; k < out.size(); ++k)
                read << QString::fromLatin1(out[k].text.data(), qsizetype(out[k].text.size()));
            said << QStringLiteral("the numbers \"%1\" of %2 run together: read as %3")
                        .arg(text, curves.join(QStringLiteral(", ")), read.join(QStringLiteral(", ")));
        }
    }
    // A line where nothing was split is not this method's case, even if it is short: false sends
    // it on to the caller's ordinary count of values.
    return out.size() == want && !said.isEmpty();
}

} // namespace

// An index outside the table gives an empty name, so the result can be used as text without a test
// for null.
const char* Clas3Header::WellItemName(int index) {
    return index >= 0 && index < kWellItemCount ? kWellItemNames[index] : "";
}

// ---------------------------------------------------------------------------

bool Clas3Column::IsNumber(int row) const { return !std::isnan(m_numbers[std::size_t(row)]); }

// Each row has an entry in m_numbers, and a NaN there marks a row that holds text. The texts stand
// apart, in m_texts, with their row numbers at the same positions in m_textRows. A row outside the
// column gives an empty text.
QString Clas3Column::ValueText(int row) const {
    if (row < 0 || row >= RowCount())
        return QString();
    if (IsNumber(row))
        return kv::shortestNumberText(m_numbers[std::size_t(row)]);
    // The binary search needs m_textRows in ascending order. AppendValue adds rows at the end and
    // AcceptDecimalCommas keeps their order, so the rule holds as long as no other code inserts in
    // between.
    const auto it = std::lower_bound(m_textRows.begin(), m_textRows.end(), row);
    if (it == m_textRows.end() || *it != row)
        return QString();
    return m_texts[std::size_t(it - m_textRows.begin())];
}

// Adds exactly one row, as a number or as text. ReadDataBlock relies on this to keep the columns
// as long as its list of row lines.
void Clas3Column::AppendValue(std::string_view text, bool utf8) {
    double v = 0;
    if (kv::parseWholeNumber(text, v)) {
        m_numbers.push_back(v);
        return;
    }
    // The size of m_numbers before the NaN is added is the number of the new row, so this line has
    // to come before that push.
    m_textRows.push_back(int(m_numbers.size()));
    const std::string_view t = kv::trimBlanks(text);
    m_texts.push_back(utf8 ? QString::fromUtf8(t.data(), qsizetype(t.size())) : Cp1252Text(t));
    m_numbers.push_back(std::numeric_limits<double>::quiet_NaN());
}

// True for one comma with digits on both sides and an optional sign: "12,5" and "-0,25". Not for
// ",5", "12,", "1,234,567" or a number with an exponent.
bool Clas3Column::IsDecimalComma(const QString& text) {
    const qsizetype comma = text.indexOf(u',');
    // An empty text has no comma and leaves here, which is what makes the call of front() below
    // legal.
    if (comma <= 0 || comma == text.size() - 1 || text.indexOf(u',', comma + 1) >= 0)
        return false;
    qsizetype i = text.front() == u'-' || text.front() == u'+' ? 1 : 0;
    // The comma follows the sign at once, as in "-,5": no digit stands before it.
    if (i == comma)
        return false;
    for (; i < text.size(); ++i)
        if (i != comma && !text[i].isDigit())
            return false;
    return true;
}

// Gives the rows in ascending order and changes nothing. `others`, if asked for, gets the count of
// the remaining texts; CheckLogData words its warning by whether that count is 0.
std::vector<int> Clas3Column::DecimalCommaRows(int* others) const {
    std::vector<int> rows;
    int other = 0;
    for (std::size_t k = 0; k < m_textRows.size(); ++k) {
        if (IsDecimalComma(m_texts[k]))
            rows.push_back(m_textRows[k]);
        else
            ++other;
    }
    if (others)
        *others = other;
    return rows;
}

// Turns the texts with a decimal comma into numbers and returns how many it turned. "12,5" is read
// as 12.5, which replaces the NaN of its row, and its text entry goes; other texts keep their row
// and order.
int Clas3Column::AcceptDecimalCommas() {
    std::vector<int> keptRows;
    std::vector<QString> keptTexts;
    int read = 0;
    for (std::size_t k = 0; k < m_textRows.size(); ++k) {
        double v = 0;
        const QByteArray dotted = QString(m_texts[k]).replace(u',', u'.').toLatin1();
        if (IsDecimalComma(m_texts[k]) &&
            kv::parseWholeNumber(std::string_view(dotted.constData(), std::size_t(dotted.size())), v)) {
            m_numbers[std::size_t(m_textRows[k])] = v;
            ++read;
        } else {
            keptRows.push_back(m_textRows[k]);
            keptTexts.push_back(m_texts[k]);
        }
    }
    // Both lists are replaced together, since position k in one belongs to position k in the
    // other.
    m_textRows = std::move(keptRows);
    m_texts = std::move(keptTexts);
    return read;
}

// Needs m_encoding, so DetectEncoding has to run before the first line is decoded. Whatever is not
// UTF-8 is read as code page 1252; ParseSource turns away a source that is still UTF-16 before it
// gets here.
QString CLas3::Text(std::string_view bytes) const {
    if (m_encoding == Encoding::Utf8)
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    return Cp1252Text(bytes);
}

// The first four bytes are tested for UTF-16 before anything else. UTF-8 is then reported when the
// bytes are valid and hold either a non-ASCII character or the byte-order mark. Pure ASCII and an
// empty source come out as Cp1252, which reads ASCII bytes the same way.
CLas3::Encoding CLas3::DetectEncoding() {
    Utf8Check check;
    unsigned char head[4] = {0, 0, 0, 0};
    std::size_t headSize = 0;
    if (m_bFromBuffer) {
        const auto* p = reinterpret_cast<const unsigned char*>(m_buffer.constData());
        headSize = std::min<std::size_t>(4, std::size_t(m_buffer.size()));
        std::memcpy(head, p, headSize);
        if (!LooksUtf16(head, headSize))
            check.Feed(p, std::size_t(m_buffer.size()));
    } else {
        QFile f(m_strPath);
        if (!f.open(QIODevice::ReadOnly))
            return Encoding::Cp1252; // the line reader reports it
        std::vector<char> chunk(1 << 20);
        for (bool first = true;; first = false) {
            const qint64 n = f.read(chunk.data(), qint64(chunk.size()));
            if (n <= 0)
                break;
            const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
            if (first) {
                headSize = std::min<std::size_t>(4, std::size_t(n));
                std::memcpy(head, p, headSize);
                if (LooksUtf16(head, headSize))
                    break;
            }
            check.Feed(p, std::size_t(n));
            if (!check.Valid() && check.NonAscii())
                break;
        }
    }
    if (LooksUtf16(head, headSize))
        return Encoding::Utf16;
    const bool bom = headSize >= 3 && std::memcmp(head, kBom, 3) == 0;
    return check.Valid() && (check.NonAscii() || bom) ? Encoding::Utf8 : Encoding::Cp1252;
}

// Converts a UTF-16 source to UTF-8 in m_buffer and makes memory the source from then on. The
// members change after the decoding has succeeded, so on false the object is as it was. m_pFile
// still stands on the old bytes afterwards: the caller has to close it and open it again.
bool CLas3::ReadAsUtf8() {
    QByteArray bytes = m_buffer;
    if (!m_bFromBuffer) {
        QFile f(m_strPath);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        bytes = f.readAll();
    }
    // Only a file that says its byte order: without the mark the order is a guess.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (bytes.size() < 2 || !((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
        return false;
    // FF FE is the little-endian mark and FE FF the big-endian one; the test above has let no
    // other pair through.
    QStringDecoder decode(p[0] == 0xFF ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    // The two bytes of the mark are left out, so that they do not turn up as a character before
    // the first title.
    const QString text = decode(QByteArrayView(bytes).sliced(2));
    if (decode.hasError())
        return false;
    m_buffer = text.toUtf8();
    m_bFromBuffer = true;
    m_encoding = Encoding::Utf8;
    return true;
}

// ---------------------------------------------------------------------------

CLas3::CLas3() { Reset(); }

CLas3::~CLas3() { FreeSections(); }

// Gives the object fresh, empty sections and clears the marks of the last read. Parse does not
// call this, so sections of an earlier file stay, and new ones are added to them, until it runs.
void CLas3::Reset() {
    m_pHeader = std::make_unique<Clas3Header>();
    m_pUserDefined = std::make_unique<Clas3UserDefined>();
    m_pDrilling = std::make_unique<Clas3Drilling>();
    m_pTops = std::make_unique<Clas3Tops>();
    m_pTest = std::make_unique<Clas3Test>();
    m_pInclinometry = std::make_unique<Clas3Inclinometry>();
    m_pCores = std::make_unique<Clas3Cores>();
    m_pCurves = std::make_unique<Clas3Curves>();
    m_bVersionFound = m_bWellFound = m_bAsciiSeen = false;
    m_bParametersSeen = m_bDefinitionsSeen = m_bLogDataSeen = false;
    m_repeatedDepthRows = 0;
    m_firstRepeatLine = 0;
    m_otherLines.clear();
    m_otherTitleLine = 0;
    m_titles.clear();
}

// Leaves the section pointers null. The readers and checks use them without a test, so Reset has
// to run before the object is read into again.
void CLas3::FreeSections() {
    m_pUserDefined.reset();
    m_pDrilling.reset();
    m_pTops.reset();
    m_pTest.reset();
    m_pInclinometry.reset();
    m_pCores.reset();
    m_pCurves.reset();
    m_pHeader.reset();
}

void CLas3::AddError(const QString& message, int line) {
    // One finding a line, whatever the message starts with.
    if (!m_strError.isEmpty() && !message.startsWith(u'\n') && !m_strError.endsWith(u'\n'))
        m_strError += u'\n';
    m_strError += message;
    if (line > 0)
        m_strError += LineSuffix(line);
}

// True for 1.2 as well as 2.0. Before a VERS line is met it is false, and value lists and quotes
// are then treated by the LAS 3.0 rules.
bool CLas3::IsLas2() const {
    return m_bVersionFound && m_pHeader->m_VERS > 0 && m_pHeader->m_VERS <= 2.0;
}

// Used again by ParseSource after a conversion from UTF-16, so it starts clean: a pending title
// left from before would otherwise be taken as the first title of the new source.
bool CLas3::Open() {
    m_bPendingTitle = false;
    m_pFile = std::make_unique<kv::LineSource>();
    if (m_bFromBuffer) {
        m_pFile->openBuffer(std::string_view(m_buffer.constData(), std::size_t(m_buffer.size())));
        return true;
    }
    return m_pFile->openFile(m_strPath);
}

bool CLas3::Close() {
    if (!m_pFile)
        return false;
    // Asked before the reset, because the read state goes with m_pFile. False also when nothing
    // was open.
    const bool ok = !m_pFile->failed();
    m_pFile.reset();
    return ok;
}

int CLas3::Parse(const QString& path) {
    m_strPath = path;
    m_bFromBuffer = false;
    return ParseSource();
}

// The bytes are parsed from memory; `name` takes the place of the path, so messages have something
// to call the source by.
int CLas3::Parse(const QByteArray& bytes, const QString& name) {
    m_strPath = name;
    m_buffer = bytes;
    m_bFromBuffer = true;
    return ParseSource();
}

// Returns 1 when the file was read and 0 for everything else: not opened, unreadable UTF-16,
// cancelled, a read error, or a refusal by ParseSections. A 1 does not mean that there were no
// findings: warnings stay in m_strError for the caller to show.
int CLas3::ParseSource() {
    m_bVersionFound = false;
    m_bCancelled = false;
    if (!Open()) {
        kv::ui().messageBox(QStringLiteral("Failed to open \n") + m_strPath, QStringLiteral("File Error"), kv::mb::Ok);
        Close();
        return 0;
    }
    m_encoding = DetectEncoding();
    if (m_encoding == Encoding::Utf16 && ReadAsUtf8()) {
        // Saved as Unicode text: its text is read from memory, as UTF-8.
        Close();
        // Opened anew because m_pFile was made for the UTF-16 bytes. m_bFromBuffer is set by now,
        // so Open takes the converted buffer even when the source was a file on disk.
        if (!Open()) {
            Close();
            return 0;
        }
    }
    // Still UTF-16 here means that ReadAsUtf8 gave up: the text has no byte-order mark or could
    // not be decoded.
    if (m_encoding == Encoding::Utf16) {
        Close();
        m_strError = QStringLiteral("\nCritical: The file is written in UTF-16, which the LAS reader does not read; "
                                    "save it as UTF-8 or ANSI text and read it again.");
        kv::ui().messageBox(QStringLiteral("Failed to parse the LAS file:\n") + m_strError,
                            QStringLiteral("Error reading file"), kv::mb::Ok | kv::mb::IconError);
        return 0;
    }
    const int result = ParseSections();
    // The failure and its text are copied out before Close drops m_pFile.
    const bool readFailed = m_pFile->failed();
    const QString readError = m_pFile->errorText();
    Close();
    // The user's own cancel gets no message box, and it is tested before the other outcomes so
    // that a half-read file is not reported as a bad one.
    if (m_bCancelled)
        return 0;
    if (readFailed) {
        // A read error ends the parse where it happened.
        AddError(QStringLiteral("\nCritical: Read error: ") + readError, m_nLineCount);
        kv::ui().messageBox(QStringLiteral("Failed to parse the LAS file:\n") + m_strError,
                            QStringLiteral("Error reading file"), kv::mb::Ok | kv::mb::IconError);
        return 0;
    }
    if (result == 1)
        return 1;
    kv::ui().messageBox(QStringLiteral("Failed to parse the LAS file:\n") + m_strError,
                        QStringLiteral("Error reading file"), kv::mb::Ok | kv::mb::IconError);
    return 0;
}

// False once the user has cancelled, and it stays false, since m_bCancelled is not cleared before
// the next parse. Lines are counted just while there is a sink, and the sink is asked at each
// 4096th of them, which keeps the cost per line low.
bool CLas3::Progress() {
    if (!m_pProgress || (++m_nProgressTick % kProgressEvery) != 0)
        return !m_bCancelled;
    if (!m_pProgress->progress(m_pFile->fraction()))
        m_bCancelled = true;
    return !m_bCancelled;
}

bool CLas3::ReadLine(std::string_view& line) {
    if (m_bCancelled)
        return false;
    std::string_view raw;
    while (m_pFile->next(raw)) {
        // A UTF-8 byte-order mark before the first line is no text.
        if (m_pFile->lineNumber() == 1 && raw.size() >= 3 && std::memcmp(raw.data(), kBom, 3) == 0)
            raw.remove_prefix(3);
        // A line without any character is passed over here. A line made of blanks goes on and
        // reaches the caller empty after the trim, which is why the section readers still test for
        // empty lines.
        if (raw.empty())
            continue;
        line = kv::trimBlanks(raw);
        ++m_nLineCount;
        // A cancel at this line makes the read fail, and that ends the section loops just as the
        // end of the file does.
        return Progress();
    }
    return false;
}

// Gives the lines of the current section, and false at its end: the next title, the end of the
// file or a cancel. While a title is pending it reads nothing, so calling it once more at the end
// of a section cannot run into the next one.
bool CLas3::ReadBodyLine(std::string_view& line) {
    if (m_bPendingTitle)
        return false;
    if (!ReadLine(line))
        return false;
    if (!line.empty() && line.front() == '~') {
        // Every title is read: the scan takes it over.
        m_bPendingTitle = true;
        // Copied into a string of its own, because `line` is a view and the title is used later,
        // by ParseSections.
        m_pendingTitle.assign(line);
        m_nPendingLine = m_pFile->lineNumber();
        return false;
    }
    return true;
}

// Reads on to the next title and returns the number of lines passed, comments and blank lines
// among them.
int CLas3::SkipBody() {
    std::string_view line;
    int lines = 0;
    while (ReadBodyLine(line))
        ++lines;
    return lines;
}

// Passes over a section that no reader takes, and records its title, line and number of lines in
// m_unreadTitles, so that what was left out can be told.
void CLas3::SkipUnknownTitle(const QString& title, int line) {
    UnreadTitle unread;
    unread.line = line;
    const auto written = m_titles.find(line);
    unread.title = written != m_titles.end() ? written->second : title;
    unread.lines = SkipBody();
    m_unreadTitles.push_back(std::move(unread));
}

// The main loop: takes title after title and lets each section reader consume its own lines.
// Returns 1, or -1 when the version or the well section is not where it must be. A -1 does not
// stop the loop, because the messages built at the end say where a misplaced section was found.
int CLas3::ParseSections() {
    // A wait cursor needs a QGuiApplication. In a program with just a QCoreApplication, or with
    // none, the cast gives null and the cursor is left alone.
    const bool wait = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (wait)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_sectionNames.clear();
    m_strError.clear();
    m_nLineCount = 0;
    m_bAsciiSeen = m_bParametersSeen = m_bDefinitionsSeen = m_bLogDataSeen = false;
    m_bWrapFound = false;
    m_nVersionTitleLine = 0;
    m_nWellTitleLine = 0;
    m_nDefinitionTitleLine = 0;
    m_unreadTitles.clear();
    m_bPendingTitle = false;
    int result = 1;
    int counter = 0;
    // The first two titles, named where they are not the version and well
    // sections a LAS file begins with.
    QString firstTitle, secondTitle;
    int firstLine = 0, secondLine = 0;
    bool versionNotFirst = false, wellNotSecond = false;
    for (;;) {
        QString title;
        int line = 0;
        // The last section reader has already read this title from the file, so it must be taken
        // from the pending copy first; reading on would lose the section.
        if (m_bPendingTitle) {
            m_bPendingTitle = false;
            title = Text(m_pendingTitle);
            line = m_nPendingLine;
        } else {
            std::string_view raw;
            if (!ReadLine(raw))
                break;
            if (raw.empty() || raw.front() != '~')
                continue; // comments and lines outside any section
            title = Text(raw);
            line = m_pFile->lineNumber();
        }
        const QString titleLine = TrimBlanks(CollapseBlanks(title));
        ProcessSectionTitle(titleLine, line);
        if (m_bCancelled)
            break;
        ++counter;
        if (counter == 1) {
            firstTitle = titleLine;
            firstLine = line;
        }
        if (counter == 2) {
            secondTitle = titleLine;
            secondLine = line;
        }
        if (counter == 1 && !m_bVersionFound) {
            // The reader of the version section notes its title line, so an equal line here means
            // that the section is in its place but holds no VERS line. Otherwise some other
            // section stands first, and the message for that waits until the whole file has been
            // scanned.
            if (m_nVersionTitleLine == line)
                AddError(QStringLiteral("\nThe ~Version section has no VERS line, so the file's LAS version is not "
                                        "known: add a line such as \"VERS. 2.0 : CWLS LOG ASCII STANDARD - VERSION "
                                        "2.0\" (with the version the file is written in) under its title and read "
                                        "the file again"),
                         line);
            else
                versionNotFirst = true;
            result = -1;
        }
        if (counter == 2) {
            if (!m_bWellFound) {
                wellNotSecond = true;
                result = -1;
            } else if (m_bVersionFound && !ValidateWellSection()) {
                result = -1;
            }
        }
    }
    // A title quoted in a message: long ones shortened.
    auto quoted = [](const QString& t) {
        // The t.size() limit is 40 characters: a title of 41 or more is cut to its first 40 and
        // three dots.
        return u'"' + (t.size() > 40 ? t.left(40) + QStringLiteral("...") : t) + u'"';
    };
    const QString beginsWith = QStringLiteral("A LAS file begins with its ~Version section (the VERS and WRAP lines), "
                                              "then its ~Well section (STRT, STOP, STEP, NULL and the well's names)");
    if (!m_bCancelled && versionNotFirst && m_nVersionTitleLine == 0 && m_nWellTitleLine == 0) {
        AddError(QStringLiteral("\nThe file has no ~Version and no ~Well section: it begins with %1. %2: add them and "
                                "read the file again")
                     .arg(quoted(firstTitle), beginsWith),
                 firstLine);
        // The message above names both missing sections, so the one about the well section further
        // down must not repeat it.
        wellNotSecond = false;
    } else if (!m_bCancelled && versionNotFirst) {
        AddError(m_nVersionTitleLine > 0
                     ? QStringLiteral("\nThe ~Version section (line %1) is not the first section: the file begins "
                                      "with %2. %3: move it to the top and read the file again")
                           .arg(m_nVersionTitleLine)
                           .arg(quoted(firstTitle), beginsWith)
                     : QStringLiteral("\nThe file has no ~Version section: it begins with %1. %2: add it and read "
                                      "the file again")
                           .arg(quoted(firstTitle), beginsWith),
                 firstLine);
    }
    if (!m_bCancelled && wellNotSecond)
        AddError(m_nWellTitleLine > 0
                     ? QStringLiteral("\nThe ~Well section (line %1) is not the second section: %2 stands before it. "
                                      "%3: move it up and read the file again")
                           .arg(m_nWellTitleLine)
                           .arg(quoted(secondTitle), beginsWith)
                     : QStringLiteral("\nThe file has no ~Well section: %1 follows ~Version. %2: add it and read the "
                                      "file again")
                           .arg(quoted(secondTitle), beginsWith),
                 secondLine);
    if (!m_bCancelled && m_pHeader->m_VERS >= 3.0)
        CheckAllAssociations();
    // These findings compare the header with the data, which makes sense just when both opening
    // sections were found in their places.
    if (!m_bCancelled && result == 1)
        CheckLogData();
    // Undoes the override from the start of the method. Override cursors are stacked, so each path
    // after the first call has to arrive here; a return added in between would leave the wait
    // cursor on.
    if (wait)
        QGuiApplication::restoreOverrideCursor();
    return result;
}

// Chooses the reader for one section. Each path consumes the section's lines, by a reader or by
// SkipBody, so the scan stands at the next title afterwards. The order of the tests counts: the
// log's own sections come first, then the named LAS 3.0 categories, and last the user-defined
// ones, which match by a part of the name.
void CLas3::ProcessSectionTitle(const QString& titleLine, int line) {
    Clas3Header& h = *m_pHeader;
    // Up to LAS 2.0 the data block closes the file, so a later section is reported and passed
    // over. LAS 3.0 may go on with more sections after its log data.
    if (m_bAsciiSeen && h.m_VERS <= 2.0) {
        AddError(QStringLiteral("\nCritial: ASCII data must be the last section of the file"), line);
        SkipBody();
        return;
    }
    QString name = titleLine.mid(titleLine.indexOf(u'~') + 1);
    // Before LAS 3.0 the first letter alone tells the section: "~Curve Information" becomes "C"
    // and "~ASCII Log Data" becomes "A". The rest of the title is free text.
    if (h.m_VERS > 0 && h.m_VERS < 3)
        name = name.left(1);
    QString association;
    QString section;
    // A LAS 3.0 data title names its definitions after a bar: "~Core_Data[1] | Core_Definition[1]"
    // gives the section "Core_Data[1]" and the association "core_definition[1]". Without a bar the
    // name ends at the first blank.
    const qsizetype bar = name.indexOf(u'|');
    if (bar >= 0) {
        section = TrimBlanks(name.left(bar));
        association = TrimBlanks(name.mid(bar + 1)).toLower();
    } else {
        const QString trimmed = TrimBlanks(name);
        const qsizetype blank = FirstBlank(trimmed);
        section = blank >= 0 ? trimmed.left(blank) : trimmed;
    }
    if (section.isEmpty()) {
        SkipUnknownTitle(titleLine, line);
        return;
    }
    const QString lower = section.toLower();
    // Kept in lower case for the readers: ReadItemSection stamps it on each item, and
    // ReadDataBlock finds a block's definitions by that stamp.
    m_strCurrentSection = lower;
    m_sectionNames << lower;
    // The title as written, by line, for messages that quote it later through TitleAt.
    m_titles[line] = titleLine;

    const double vers = h.m_VERS;
    const bool las3 = vers > 2.0;
    auto is = [&](const char* n) { return lower == QLatin1String(n).toString().toLower(); };
    // This and `holds` compare with the lower-cased title as it stands, so their arguments must be
    // written in lower case; `is` lowers its argument itself.
    auto begins = [&](const char* n) { return lower.startsWith(QLatin1String(n)); };
    auto holds = [&](const char* n) { return lower.contains(QLatin1String(n)); };

    if ((las3 && is("version")) || (!las3 && (is("V") || is("VERSION")))) {
        ReadVersionSection();
        return;
    }
    if ((las3 && is("well")) || (!las3 && (is("W") || is("WELL")))) {
        ReadWellSection();
        return;
    }
    // LAS 3.0 keeps the LAS 2.0 titles ~Parameter, ~Curve and ~ASCII as the
    // log's own sections.
    if ((las3 && (holds("log_parameter") || is("Parameter"))) ||
        (!las3 && (is("Parameter") || begins("p")))) {
        m_bParametersSeen = true;
        ReadItemSection(*m_pCurves, true);
        return;
    }
    if ((las3 && (begins("log_definition") || is("Curve"))) || (!las3 && (is("Curve") || is("C")))) {
        m_bDefinitionsSeen = true;
        if (m_nDefinitionTitleLine == 0)
            m_nDefinitionTitleLine = line;
        ReadItemSection(*m_pCurves, false);
        return;
    }
    if ((begins("log_data") && association.startsWith(QLatin1String("log_definition"))) || is("ASCII") ||
        is("A")) {
        // Set before the definitions are checked, so that for LAS 2.0 a section after this block
        // is refused even when the block itself could not be read.
        m_bAsciiSeen = true;
        m_bLogDataSeen = true;
        if (!m_bDefinitionsSeen) {
            AddError(QStringLiteral("\nCritial: ASCII block found but no Definitions"), line);
            SkipBody();
            return;
        }
        ReadDataBlock(*m_pCurves, lower);
        return;
    }
    // Log data without parameters or definitions is said where the check of
    // each category finds it (and a data block without definitions where it
    // stands); the sections after it are read all the same.
    if ((las3 && is("other")) || (!las3 && (is("O") || is("OTHER")))) {
        ReadOtherSection();
        return;
    }
    // The remaining tests are for LAS 3.0 titles; an earlier file has no more sections that are
    // read.
    if (!las3) {
        SkipUnknownTitle(titleLine, line);
        return;
    }
    struct Kind {
        const char* prefix;
        Clas3DataSection* cat;
        const char* noDefinition;
    };
    // One row for each named category. The prefix joined with "_parameter", "_definition" or
    // "_data" is matched at the start of the title, so numbered sections such as
    // "core_parameter[2]" fall in too.
    const Kind kinds[] = {
        {"core", m_pCores.get(), "\nCore Data has no associated Definition"},
        {"inclinometry", m_pInclinometry.get(), "\nInclinometry Data has no associated Definition"},
        {"drilling", m_pDrilling.get(), "\nDrilling Data has no associated Definition"},
        {"tops", m_pTops.get(), "\nTops Data has no associated Definition"},
        {"test", m_pTest.get(), "\nTest Data has no associated Definition"},
    };
    // Such a block is readable only with definitions to name its columns. Without an association
    // to a definition section the finding is added and the lines are passed over.
    auto dataBlock = [&](Clas3DataSection& cat, const char* noDefinition) {
        if (!association.contains(QLatin1String("_definition"))) {
            AddError(QString::fromLatin1(noDefinition), line);
            SkipBody();
            return;
        }
        m_bDefinitionsSeen = true;
        ReadDataBlock(cat, association);
    };
    for (const Kind& k : kinds) {
        const QString p = QString::fromLatin1(k.prefix);
        if (lower.startsWith(p + QLatin1String("_parameter"))) {
            m_bParametersSeen = true;
            ReadItemSection(*k.cat, true);
            return;
        }
        if (lower.startsWith(p + QLatin1String("_definition"))) {
            m_bDefinitionsSeen = true;
            ReadItemSection(*k.cat, false);
            return;
        }
        if (lower.startsWith(p + QLatin1String("_data"))) {
            dataBlock(*k.cat, k.noDefinition);
            return;
        }
    }
    // Tested after the log and the named categories: a title such as "core_parameter" also holds
    // "_parameter" and would land among the user-defined sections if this came earlier.
    if (holds("_parameter")) {
        m_bParametersSeen = true;
        ReadItemSection(*m_pUserDefined, true);
        return;
    }
    if (holds("_definition")) {
        m_bDefinitionsSeen = true;
        ReadItemSection(*m_pUserDefined, false);
        return;
    }
    if (holds("_data")) {
        dataBlock(*m_pUserDefined, "\nUser Defined Data has no associated Definition");
        return;
    }
    SkipUnknownTitle(titleLine, line);
}

void CLas3::ReadVersionSection() {
    Clas3Header& h = *m_pHeader;
    // Taken before the first body line is read, as lineNumber moves on with each read.
    // ParseSections compares it with the title's line to tell a version section without VERS from
    // a missing one.
    m_nVersionTitleLine = m_pFile->lineNumber();
    std::string_view raw;
    while (ReadBodyLine(raw)) {
        const QString line = Text(raw);
        const int lineNo = m_pFile->lineNumber();
        if (line.startsWith(u'#')) {
            h.m_versionComments << line;
            continue;
        }
        if (line.isEmpty())
            continue;
        if (line.toLower().startsWith(QLatin1String("vers"))) {
            if (m_bVersionFound) {
                AddError(QStringLiteral("\nCritial: Multiple VERS. lines found in ~Version section"), lineNo);
                SkipBody();
                return;
            }
            // Set from the start of the line alone, before it is parsed. A second line that begins
            // with "vers" ends the reading of this section with a finding.
            m_bVersionFound = true;
        }
        Clas3Item item;
        item.m_line = lineNo;
        if (!ParseItemLine(line, item, ItemKind::Header))
            continue;
        const QString mnem = item.m_mnemonic.toUpper();
        if (mnem == u"VERS") {
            // A VERS value that is no number leaves m_VERS as it was.
            if (!item.m_numbers.empty())
                h.m_VERS = item.m_numbers.front();
            h.m_versionDescription = item.m_description;
            // LAS 3.0 data are not wrapped, so a wrap flag from an earlier line is cleared; for
            // these versions the branch below lets a later WRAP line pass without effect.
            if (h.m_VERS > 2.0)
                h.m_WRAP = 0;
        } else if (mnem == u"WRAP" && h.m_VERS <= 2.0 && !item.m_texts.isEmpty()) {
            m_bWrapFound = true;
            h.m_wrapDescription = item.m_description;
            // Any word but NO counts as wrapped, and ReadDataBlock then passes over the data.
            h.m_WRAP = item.m_texts.front().compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0 ? 0 : 1;
        } else if (mnem == u"DLM" && !item.m_texts.isEmpty()) {
            // A word other than COMMA, TAB or SPACE leaves the delimiter unchanged.
            const QString v = item.m_texts.front().toUpper();
            if (v == u"COMMA")
                h.m_DLM = ',';
            else if (v == u"TAB")
                h.m_DLM = '\t';
            else if (v == u"SPACE" || v.isEmpty())
                h.m_DLM = ' ';
            h.m_delimiterDescription = item.m_description;
        }
    }
}

// Fills the fixed items of the header from the well section. Each line goes through ParseItemLine;
// a line that it refuses is left out and the section is read on.
void CLas3::ReadWellSection() {
    Clas3Header& h = *m_pHeader;
    m_bWellFound = true;
    m_nWellTitleLine = m_pFile->lineNumber();
    // Counts item lines that could be parsed, so comments and blank lines do not upset the check
    // that STRT, STOP and STEP come first, second and third.
    int accepted = 0;
    std::string_view raw;
    while (ReadBodyLine(raw)) {
        const QString line = Text(raw);
        const int lineNo = m_pFile->lineNumber();
        if (line.startsWith(u'#')) {
            h.m_wellComments << line;
            continue;
        }
        if (line.isEmpty())
            continue;
        Clas3Item item;
        item.m_line = lineNo;
        if (!ParseItemLine(line, item, ItemKind::Header))
            continue;
        ++accepted;
        const QString mnem = item.m_mnemonic.toUpper();
        if (h.m_VERS > 2.0) {
            // Out of order the items still say what they say: a finding,
            // and the section is read on.
            const char* order = nullptr;
            if (mnem == u"STRT" && accepted != 1)
                order = "\nWarning: STRT is not the first line of the well section, as LAS 3.0 asks; it is read "
                        "where it stands (nothing to do, or move it up in the file)";
            else if (mnem == u"STOP" && accepted != 2)
                order = "\nWarning: STOP is not the second line of the well section, as LAS 3.0 asks; it is read "
                        "where it stands (nothing to do, or move it up in the file)";
            else if (mnem == u"STEP" && accepted != 3)
                order = "\nWarning: STEP is not the third line of the well section, as LAS 3.0 asks; it is read "
                        "where it stands (nothing to do, or move it up in the file)";
            if (order)
                AddError(QString::fromLatin1(order), lineNo);
        }
        int k = -1;
        for (int i = 0; i < Clas3Header::kWellItemCount; ++i)
            if (mnem == QLatin1String(kWellItemNames[i]))
                k = i;
        if (k < 0) {
            // An item outside the table is not kept. The lines of those that begin with TVD are
            // remembered, because CheckLogData names them when STRT or STOP is missing.
            if (mnem.startsWith(u"TVD"))
                h.m_tvdLines.push_back(lineNo);
            continue;
        }
        Clas3WellItem& w = h.m_items[k];
        // An item given twice: the later one counts, and the check says so.
        if (!w.IsEmpty())
            AddError(QStringLiteral("\n%1 is given twice, first at line %2: the later value counts").arg(mnem).arg(w.m_line),
                     lineNo);
        w.m_mnemonic = item.m_mnemonic;
        w.m_description = item.m_description;
        w.m_line = lineNo;
        const bool depthItem =
            k == Clas3Header::STRT || k == Clas3Header::STOP || k == Clas3Header::STEP || k == Clas3Header::NUL;
        // LAS 1.2 writes the well's values after the colon and a description
        // before it ("COMP.  COMPANY:  ANY OIL COMPANY LTD."); the depth items
        // keep their value before the colon. A 1.2 file written the later way
        // (nothing after the colon) keeps its value.
        if (!depthItem && h.m_VERS > 0 && h.m_VERS < 2.0 && !item.m_description.isEmpty()) {
            // The two sides of the colon change places: for "COMP.  COMPANY:  ANY OIL COMPANY
            // LTD." the parser gave the value "COMPANY" and the description "ANY OIL COMPANY
            // LTD.", and here they become the description and the value.
            w.m_description = item.m_valueText;
            // "COMPANY:  # ANY OIL COMPANY LTD.": the mark before the value is no part of it.
            QString value = item.m_description;
            while (value.startsWith(u'#'))
                value = TrimBlanks(value.mid(1));
            w.m_value = value;
            if (k == Clas3Header::DATE)
                w.m_format = item.m_format.isEmpty() ? QStringLiteral("DD/MM/YYYY") : item.m_format;
            continue;
        }
        // A text item is kept as written: "4021-118" or "3-14" look like
        // numbers to the value rule but are names.
        // A value of several words ("DUMMY WELL") is one value: the well
        // section holds no lists.
        const bool pieces = item.m_texts.size() + item.m_numbers.size() > 1;
        // Chooses the text to keep. Several pieces, or a lone number, are taken from the line as
        // written, so "4021-118" does not shrink to a number; a single text comes from the list,
        // where its quotes are already gone; no value at all gives an empty text.
        const QString written = pieces || (item.m_texts.isEmpty() && !item.m_numbers.empty()) ? item.m_valueText
                                : item.m_texts.isEmpty()                                     ? QString()
                                                                                             : item.m_texts.front();
        switch (k) {
        case Clas3Header::STRT:
        case Clas3Header::STOP:
        case Clas3Header::STEP:
        case Clas3Header::NUL:
            w.m_unit = item.m_unit;
            if (!item.m_numbers.empty()) {
                w.m_number = item.m_numbers.front();
                // m_hasNumber tells a number that was read from the -1 put in for a STRT without
                // one.
                w.m_hasNumber = true;
            } else if (k == Clas3Header::STRT) {
                w.m_number = -1;
                w.m_hasNumber = false;
            }
            // A value that is no number (a date and time) is shown as written.
            w.m_value = item.m_texts.isEmpty() ? QString() : item.m_valueText;
            break;
        // A coordinate with a text piece in it is kept as written; a plain number goes to m_number
        // and leaves m_value alone.
        case Clas3Header::LATI:
        case Clas3Header::LONG:
        case Clas3Header::GDAT:
        case Clas3Header::X:
        case Clas3Header::Y:
            w.m_unit = item.m_unit;
            if (!item.m_texts.isEmpty()) {
                w.m_value = written;
            } else if (!item.m_numbers.empty()) {
                w.m_number = item.m_numbers.front();
                w.m_hasNumber = true;
            }
            break;
        case Clas3Header::DATE:
            w.m_value = written;
            w.m_format = item.m_format.isEmpty() ? QStringLiteral("DD/MM/YYYY") : item.m_format;
            break;
        default: // LIC, API and the named items
            w.m_value = written;
            break;
        }
    }
}

// Files up to LAS 2.0 are not held to the list, so any text passes for them. From LAS 3.0 on, an
// empty code is unknown, and case does not count.
bool CLas3::IsKnownCountryCode(const QString& code) const {
    if (m_pHeader->m_VERS <= 2.0)
        return true;
    if (code.isEmpty())
        return false;
    const QString upper = code.toUpper();
    // A whole entry of the list, never a piece of it.
    const QStringList codes = QString::fromLatin1(kCountryCodes).split(u' ');
    return codes.contains(upper);
}

// Returns true whatever it finds, since its findings are warnings; a false would make
// ParseSections refuse the file.
bool CLas3::ValidateWellSection() {
    const Clas3WellItem& ctry = m_pHeader->m_items[Clas3Header::CTRY];
    // Findings only: the country is no part of the data, which are read
    // whatever the line says.
    if (m_pHeader->m_VERS > 2.0 && ctry.IsEmpty()) {
        // The published examples of the standard have no country line either.
        AddError(QStringLiteral("\nWarning: Country missing in Well Section: LAS 3.0 asks for a CTRY line; the file is "
                                "read without it (nothing to do)"),
                 m_nWellTitleLine);
        return true;
    }
    if (!ctry.m_value.isEmpty() && !IsKnownCountryCode(ctry.m_value))
        AddError(QStringLiteral("\nWarning: Unrecognized country code [") + ctry.m_value +
                     QStringLiteral("]: LAS 3.0 asks for a two-letter code (US, CA, GB ...); the file is read as it "
                                    "stands (nothing to do, or write the code on that line)"),
                 ctry.m_line);
    return true;
}

// Reads a parameter or definition section into a new set and adds it to the category, also when
// the section turns out empty. Several sections of one kind stay separate sets in file order, and
// ReadDataBlock chooses among them.
void CLas3::ReadItemSection(Clas3DataSection& cat, bool parameters) {
    if (!m_pFile)
        return;
    const int titleLine = m_pFile->lineNumber();
    // A title the file stands at is the start of the section read.
    m_bPendingTitle = false;
    Clas3ItemSet set;
    std::string_view raw;
    while (ReadBodyLine(raw)) {
        const QString line = Text(raw);
        if (line.startsWith(u'#')) {
            cat.m_comments << line;
            continue;
        }
        if (line.isEmpty())
            continue;
        Clas3Item item;
        item.m_line = m_pFile->lineNumber();
        // A line that cannot be parsed is left out and the rest is read. In a definition section
        // this takes one column away, so the data lines that follow are measured against the
        // smaller count.
        if (!ParseItemLine(line, item, parameters ? ItemKind::Header : ItemKind::Definition))
            continue;
        item.m_section = m_strCurrentSection;
        // Collected over all sections of the file; CheckSectionAssociations looks associations up
        // in this list.
        m_mnemonics << item.m_mnemonic;
        set.push_back(std::move(item));
    }
    // Kept in step with m_definitionSets: the title line at position k belongs to the set at
    // position k.
    if (!parameters)
        cat.m_definitionLines.push_back(titleLine);
    (parameters ? cat.m_parameterSets : cat.m_definitionSets).push_back(std::move(set));
}

// Several sections of this kind are joined into one list, each line with its number, and the line
// of the first title is kept. Blank lines are dropped; a line that begins with "#" is text here
// like any other.
void CLas3::ReadOtherSection() {
    // Free text: the remarks a user reads beside the header.
    if (m_otherTitleLine == 0)
        m_otherTitleLine = m_pFile->lineNumber();
    std::string_view raw;
    while (ReadBodyLine(raw)) {
        const QString line = TrimBlanks(Text(raw));
        if (!line.isEmpty())
            m_otherLines.emplace_back(m_pFile->lineNumber(), line);
    }
}

// An empty result means that no section title was recorded at this line.
QString CLas3::TitleAt(int line) const {
    const auto at = m_titles.find(line);
    return at == m_titles.end() ? QString() : at->second;
}

void CLas3::ReadCurveDataBlock() {
    // No definition section is named: the curves' last definitions serve.
    if (!m_pFile)
        return;
    // The file may stand at the block's own title. While that title is pending ReadBodyLine gives
    // no line, so the mark is cleared first.
    m_bPendingTitle = false;
    ReadDataBlock(*m_pCurves, QString());
}

// Reads one data block into a local set of columns and adds it to the category at the end, so a
// refused or cancelled block leaves no half-filled set behind. Each line is split into values,
// which are then counted against the definitions; depending on m_bKeepReadableRows, a line that
// does not match is left out or refuses the block.
void CLas3::ReadDataBlock(Clas3DataSection& cat, const QString& definitionName) {
    const Clas3Header& h = *m_pHeader;
    const int titleLine = m_pFile->lineNumber();
    // Wrapped data spread one depth step over several lines, and this reader takes each line as a
    // row.
    if (h.m_WRAP) {
        SkipBody();
        return;
    }
    if (cat.m_definitionSets.empty()) {
        cat.m_rejected.push_back({m_strCurrentSection, titleLine, QStringLiteral("no definitions")});
        SkipBody();
        return;
    }
    // The last definitions read serve unless a set from the section named by `definitionName` is
    // found; the first such set wins.
    const Clas3ItemSet* defs = &cat.m_definitionSets.back();
    for (const Clas3ItemSet& s : cat.m_definitionSets)
        if (!s.empty() && s.front().m_section.compare(definitionName, Qt::CaseInsensitive) == 0) {
            defs = &s;
            break;
        }
    const std::size_t n = defs->size();
    // Starts at the number of definitions and can drop once, to the number of values in the first
    // row stored.
    std::size_t width = n; // the values every data line holds
    const bool las2 = h.m_VERS <= 2.0;
    // LAS 3.0 quoting; for earlier files the split below has a rule of its own.
    const bool quotes = !IsLas2();
    const char dlm = h.m_DLM;

    Clas3DataSet set;
    set.m_titleLine = titleLine;
    bool rejected = false;
    QString reason;
    std::vector<std::string_view> values;
    values.reserve(n + 2);
    std::vector<DataPiece> pieces;
    QStringList said;
    bool quotedSaid = false;
    // Keeping readable rows: a line that does not match is left out and said.
    qsizetype firstShortAt = -1; // where the warning of a short first line begins
    QString firstShortText;
    // Records a left-out line twice: in m_leftOutRows for the caller and as a warning for the
    // reader. The line's text is quoted in at most 60 characters, cut to 57 and three dots when it
    // is longer.
    auto leaveOut = [&](int lineNo, std::size_t count, std::size_t expected, const QString& text) {
        QString shown = text.simplified();
        if (shown.size() > 60)
            shown = shown.left(57) + QStringLiteral("...");
        const QString why =
            QStringLiteral("it holds %1 values where %2 curves are defined (\"%3\")").arg(count).arg(expected).arg(shown);
        set.m_leftOutRows.emplace_back(lineNo, why);
        AddError(QStringLiteral("\nWarning: data line left out: ") + why, lineNo);
    };
    std::string_view line;
    while (ReadBodyLine(line)) {
        // After a refusal the lines are still read, without being used, to bring the scan to the
        // next title.
        if (rejected)
            continue;
        const int lineNo = m_pFile->lineNumber();
        if (!line.empty() && line.front() == '#') {
            m_pHeader->m_wellComments << Text(line);
            continue;
        }
        if (line.empty()) {
            // Lines without any character were passed over by ReadLine, so this meets lines made
            // of blanks. LAS 3.0 ignores them; in earlier versions such a line refuses the block.
            if (!las2)
                continue;
            reason = QStringLiteral("\nCritical: Blank lines not allowed in Ascii data block") + LineSuffix(lineNo);
            rejected = true;
            continue;
        }
        if (set.m_columns.empty()) {
            // Room for the rows the rest of the file can hold at this line's
            // length, so that large blocks are not copied while they grow.
            const std::uint64_t total = m_pFile->totalBytes();
            const std::uint64_t left = total > m_pFile->bytesRead() ? total - m_pFile->bytesRead() : 0;
            // A row takes at least this line's length and its line end, or two characters for each
            // value, and 8 in any case. With 1,000,000 bytes left, a line of 99 characters and 10
            // curves, a row is put at 100 bytes and room is made for 10,001 rows.
            const std::uint64_t perRow = std::max<std::uint64_t>({line.size() + 1, 2 * n, 8});
            // The cap of 2 to the 28th rows keeps a huge file from asking for an unbounded
            // reservation. The number is room, not a limit: the columns can still grow past it.
            const std::size_t rows = std::size_t(std::min<std::uint64_t>(left / perRow + 1, 1u << 28));
            set.m_columns.resize(n);
            for (std::size_t k = 0; k < n; ++k) {
                set.m_columns[k].m_dataSection = m_strCurrentSection;
                set.m_columns[k].m_definitionSection = (*defs)[k].m_section;
                set.m_columns[k].m_mnemonic = (*defs)[k].m_mnemonic;
                set.m_columns[k].Reserve(rows);
            }
            set.m_rowLines.reserve(rows);
        }
        // Split at the delimiter; blank runs count as one blank, and a quoted
        // value is one value whatever it holds, its quotes left out: LAS 3.0
        // quotes with ", and before it the common LAS readers take "fine
        // sand" and 'fine sand' between blanks alike (said once a block).
        values.clear();
        const char* p = line.data();
        const char* e = p + line.size();
        // With the blank as delimiter a tab separates too; a comma or a tab as delimiter stands
        // for itself alone.
        auto isDelim = [&](char c) { return dlm == ' ' ? (c == ' ' || c == '\t') : c == dlm; };
        for (;;) {
            const char* start = p;
            const char* stop;
            // Single quotes count just before LAS 3.0 and between blanks. Elsewhere the mark is an
            // ordinary character of the value.
            const bool quoted = p < e && ((quotes && *p == '"') ||
                                          (!quotes && dlm == ' ' && (*p == '"' || *p == '\'')));
            if (quoted) {
                const char mark = *p;
                if (!quotes && !quotedSaid) {
                    quotedSaid = true;
                    const char* end =
                        static_cast<const char*>(std::memchr(p + 1, mark, std::size_t(e - p - 1)));
                    AddError(
                        QStringLiteral("\nNote: a quoted value (%1) is read as one value, without "
                                       "its quotes, as "
                                       "the common LAS readers read it")
                            .arg(Text(std::string_view(p, std::size_t((end ? end + 1 : e) - p)))),
                        lineNo);
                }
                // A quote that is not closed runs to the end of the line. Characters between a
                // closing quote and the next delimiter are dropped.
                const char* close =
                    static_cast<const char*>(std::memchr(p + 1, mark, std::size_t(e - p - 1)));
                if (!close)
                    close = e;
                start = p + 1;
                stop = close;
                p = close < e ? close + 1 : e;
                while (p < e && !isDelim(*p))
                    ++p;
            } else {
                while (p < e && !isDelim(*p))
                    ++p;
                stop = p;
            }
            values.push_back(kv::trimBlanks(std::string_view(start, std::size_t(stop - start))));
            if (p >= e)
                break;
            ++p; // the delimiter
            // A run of blanks is one border, while each comma or tab is a border of its own, so
            // "1,,3" gives three values with an empty one in the middle.
            if (dlm == ' ')
                while (p < e && (*p == ' ' || *p == '\t'))
                    ++p;
            // "1,2," ends right after a delimiter: the last value is there but empty, and it has
            // to be counted or the line would seem one value short.
            if (p >= e && dlm != ' ') {
                values.emplace_back(); // a value after the last delimiter, empty
                break;
            }
        }
        // Numbers run together where the line is short of values: the line's
        // values are kept, those that cannot be told apart as missing.
        if (values.size() < width && !values.empty() && Numeric(values.front()) &&
            SplitRunTogether(values, width, pieces, said, [&](std::size_t k) { return (*defs)[k].m_mnemonic; })) {
            // The first value of a line is its depth; without it the other values belong to no
            // row.
            if (pieces.front().missing) {
                // No depth: nothing of the line can be placed.
                const QString why = said.join(QStringLiteral("; ")) +
                                    QStringLiteral(", the depth among them, so the line is left out");
                if (m_bKeepReadableRows) {
                    set.m_leftOutRows.emplace_back(lineNo, why);
                    AddError(QStringLiteral("\nWarning: data line left out: ") + why, lineNo);
                    continue;
                }
                reason = QStringLiteral("\nCritical: Curve Definitions and values in ASCII block do not match: ") + why +
                         LineSuffix(lineNo);
                rejected = true;
                continue;
            }
            AddError(QStringLiteral("\nWarning: ") + said.join(QStringLiteral("; ")) +
                         QStringLiteral("; the line's other values are kept"),
                     lineNo);
            // A value that could not be told apart is stored as the header's NULL number, the way
            // a writer marks an absent value. A file without a NULL item gets an empty text in its
            // place.
            const Clas3WellItem& nul = h.m_items[Clas3Header::NUL];
            const std::string nullText = nul.IsEmpty() ? std::string() : kv::shortestNumberText(nul.m_number).toStdString();
            for (std::size_t k = 0; k < width; ++k)
                set.m_columns[k].AppendValue(pieces[k].missing ? std::string_view(nullText) : pieces[k].text,
                                             m_encoding == Encoding::Utf8);
            set.m_rowLines.push_back(lineNo);
            continue;
        }
        // Data lines that all hold fewer values than there are definitions
        // (the last curves defined but never written): the columns there are
        // kept, and the curves without data named.
        if (set.m_rowLines.empty() && values.size() >= 2 && values.size() < n) {
            // With five curves defined and three values on the first line, width becomes 3, the
            // last two curves are named as having no data, and the lines after it must hold three
            // values as well. A first line with a single value does not get here, as it could hold
            // a depth but no curve.
            width = values.size();
            if (m_bKeepReadableRows) {
                // Taken before the warning is added, so that cutting the text back to this length
                // removes that warning.
                firstShortAt = m_strError.size();
                firstShortText = Text(line);
            }
            QStringList missing;
            for (std::size_t k = width; k < n; ++k)
                missing << (*defs)[k].m_mnemonic;
            AddError(QStringLiteral("\nWarning: the data lines hold %1 values; no data for ").arg(width) +
                         missing.join(QStringLiteral(", ")),
                     lineNo);
        }
        if (values.size() != width) {
            // Say five curves are defined, the first row held three values and this line holds
            // five. The narrow width was then wrong: the stored row is cleared, reported as left
            // out, and width goes back to 5. This is possible while exactly one row is stored;
            // after a second row of three values the narrow width stands. The current line is not
            // skipped but stored further down.
            if (m_bKeepReadableRows && values.size() == n && set.m_rowLines.size() == 1 && firstShortAt >= 0) {
                // The first line was short of values, not every line: it is
                // the one left out, and this line sets the columns.
                m_strError.truncate(firstShortAt);
                // The line number is needed for the message and is gone once the list is cleared.
                const int firstLine = set.m_rowLines.front();
                set.m_rowLines.clear();
                for (Clas3Column& column : set.m_columns)
                    column.Clear();
                leaveOut(firstLine, width, n, firstShortText);
                // Changed after the call above, which still reports the old width as the count of
                // values in the first line.
                width = n;
                firstShortAt = -1;
            } else if (m_bKeepReadableRows) {
                leaveOut(lineNo, values.size(), width, Text(line));
                continue;
            } else {
                reason = values.size() >= n + 2
                             ? QStringLiteral("\nCritical: Failed to read ASCII block")
                             : QStringLiteral("\nCritical: Curve Definitions and values in ASCII block do not match");
                reason += LineSuffix(lineNo);
                rejected = true;
                continue;
            }
        }
        // Each of the first `width` columns gets one value and the line number is added once, so
        // row r of every such column belongs to m_rowLines[r]. The messages of CheckLogData depend
        // on that.
        for (std::size_t k = 0; k < width; ++k)
            set.m_columns[k].AppendValue(values[k], m_encoding == Encoding::Utf8);
        set.m_rowLines.push_back(lineNo);
    }
    if (m_bCancelled)
        return;
    // The reason already carries its line, so it is appended without AddError. A refused block
    // does not make the parse fail: ParseSections keeps its result, and the refusal is found in
    // m_rejected.
    if (rejected) {
        m_strError += reason;
        cat.m_rejected.push_back({m_strCurrentSection, titleLine, TrimBlanks(reason)});
        return;
    }
    if (set.m_rowLines.empty() && !set.m_leftOutRows.empty()) {
        // No row is readable: the block is refused, its first line named.
        reason = QStringLiteral("\nCritical: Curve Definitions and values in ASCII block do not match: ") +
                 set.m_leftOutRows.front().second + LineSuffix(set.m_leftOutRows.front().first);
        m_strError += reason;
        cat.m_rejected.push_back({m_strCurrentSection, titleLine, TrimBlanks(reason)});
        return;
    }
    // Columns past the width hold no rows. Those that stay still match the definitions by
    // position, counted from the front.
    if (set.m_columns.size() > width)
        set.m_columns.resize(width);
    cat.m_dataSets.push_back(std::move(set));
}

// Gives a column a name that is unique by repetition: the first GR is "GR", the second "GR:2",
// with case ignored in the count. A column without a mnemonic is named by its position.
// FindCurveKey turns the name back into the column.
QString CLas3::CurveKey(const Clas3ItemSet& defs, std::size_t column) {
    if (column >= defs.size())
        return {};
    const QString& m = defs[column].m_mnemonic;
    // A column the file gives no name goes by its number after the index.
    if (m.isEmpty())
        return UnnamedCurveKey(column);
    int ordinal = 1;
    for (std::size_t k = 0; k < column; ++k)
        if (defs[k].m_mnemonic.compare(m, Qt::CaseInsensitive) == 0)
            ++ordinal;
    return ordinal == 1 ? m : m + u':' + QString::number(ordinal);
}

// Looks up a name made by CurveKey. "GR:2" is split into GR and 2, and each match counts the
// ordinal down until the second GR is reached. Without a valid number after the colon the whole
// key is the name. Returns -1 when nothing fits.
int CLas3::FindCurveKey(const Clas3ItemSet& defs, const QString& key) {
    // No mnemonic holds a colon: one after the name gives the ordinal.
    QString name = key;
    int ordinal = 1;
    if (const qsizetype colon = key.lastIndexOf(u':'); colon > 0) {
        bool ok = false;
        const int n = key.mid(colon + 1).toInt(&ok);
        if (ok && n >= 1) {
            name = key.left(colon);
            ordinal = n;
        }
    }
    for (std::size_t k = 0; k < defs.size(); ++k)
        if (defs[k].m_mnemonic.compare(name, Qt::CaseInsensitive) == 0 && --ordinal == 0)
            return int(k);
    // Position names are tried last, so a curve that the file itself calls "CURVE_3" wins over an
    // unnamed column at position 3.
    for (std::size_t k = 0; k < defs.size(); ++k)
        if (defs[k].m_mnemonic.isEmpty() && UnnamedCurveKey(k).compare(key, Qt::CaseInsensitive) == 0)
            return int(k);
    return -1;
}

// Positions count from 0 and the index is column 0, so the first curve after it would be CURVE_1.
QString CLas3::UnnamedCurveKey(std::size_t column) {
    return QStringLiteral("CURVE_%1").arg(column);
}

// Adds findings about the log data and leaves the data and the result of the parse unchanged. It
// looks in turn at the WRAP line, the curve names, the header's interval, repeated depths and
// decimal commas.
void CLas3::CheckLogData() {
    const Clas3Header& h = *m_pHeader;
    auto number = [](double v) { return kv::shortestNumberText(v); };
    if (m_bVersionFound && h.m_VERS <= 2.0 && !m_bWrapFound)
        AddError(QStringLiteral("\nWarning: the ~Version section has no WRAP line; the data are read as one line per "
                                "depth step"),
                 m_nVersionTitleLine);
    const Clas3DataSection& curves = *m_pCurves;
    for (const Clas3ItemSet& defs : curves.m_definitionSets)
        for (std::size_t i = 0; i < defs.size(); ++i) {
            const QString key = CurveKey(defs, i);
            if (defs[i].m_mnemonic.isEmpty()) {
                AddError(i == 0 ? QStringLiteral("\nWarning: the curve line gives the index (the first column) no "
                                                 "mnemonic")
                                : QStringLiteral("\nWarning: the curve line gives no mnemonic; the import offers the "
                                                 "curve as %1")
                                      .arg(key),
                         defs[i].m_line);
                continue;
            }
            // CurveKey gives the bare mnemonic to the first curve of a name, so a differing key
            // marks a repetition.
            if (key == defs[i].m_mnemonic)
                continue;
            const int first = FindCurveKey(defs, defs[i].m_mnemonic);
            AddError(QStringLiteral("\nWarning: the curve %1 is defined again (first at line %2); the import offers this "
                                    "one as %3")
                         .arg(defs[i].m_mnemonic)
                         .arg(first >= 0 ? defs[std::size_t(first)].m_line : 0)
                         .arg(key),
                     defs[i].m_line);
        }
    if (curves.m_dataSets.empty())
        return;
    // The header's interval against the data of the first block, in either direction.
    const Clas3DataSet& data = curves.m_dataSets.front();
    const int rows = data.RowCount();
    if (rows == 0 || data.m_columns.empty())
        return;
    const Clas3Column& depths = data.m_columns.front();
    int firstRow = -1, lastRow = -1;
    // Rows whose depth is text are passed over at both ends; if no depth is a number, there is
    // nothing to compare.
    for (int r = 0; r < rows; ++r)
        if (depths.IsNumber(r)) {
            if (firstRow < 0)
                firstRow = r;
            lastRow = r;
        }
    if (firstRow < 0)
        return;
    // In the file's own depth unit. A STRT of 1500 against a first depth of 1500.0004 passes;
    // against 1500.01 it is reported.
    constexpr double kDepthTolerance = 1e-3;
    const struct {
        int item;
        int row;
        const char* which;
    } ends[] = {{Clas3Header::STRT, firstRow, "first"}, {Clas3Header::STOP, lastRow, "last"}};
    // STRT is held against the first row and STOP against the last, not against the smallest and
    // largest depth, so a log written from the bottom up compares correctly.
    for (const auto& e : ends) {
        const Clas3WellItem& w = h.m_items[e.item];
        const double d = depths.Number(e.row);
        if (w.IsEmpty()) {
            QString tvd;
            if (!h.m_tvdLines.empty()) {
                QStringList lines;
                for (int l : h.m_tvdLines)
                    lines << QString::number(l);
                tvd = QStringLiteral(" (the well section gives TVD at line %1 instead; true vertical depths are not "
                                     "kept)")
                          .arg(lines.join(QStringLiteral(", ")));
            }
            AddError(QStringLiteral("\nWarning: the well section has no %1 line%2; the import takes the %3 depth of the "
                                    "data, %4, as a measured depth")
                         .arg(QString::fromLatin1(Clas3Header::WellItemName(e.item)), tvd, QString::fromLatin1(e.which),
                              number(d)),
                     m_nWellTitleLine);
            continue;
        }
        if (std::fabs(w.m_number - d) <= kDepthTolerance)
            continue;
        AddError(QStringLiteral("\nWarning: %1 %2 (line %3) is not the %4 depth of the data, %5; the import takes the "
                                "depths of the data")
                     .arg(QString::fromLatin1(Clas3Header::WellItemName(e.item)), number(w.m_number))
                     .arg(w.m_line)
                     .arg(QString::fromLatin1(e.which), number(d)),
                 data.m_rowLines[std::size_t(e.row)]);
    }
    // Depths read twice, in every block (each keeps the first row of a
    // depth): the common file runs one way, checked in one pass.
    for (const Clas3DataSet& set : curves.m_dataSets) {
        if (set.m_columns.empty())
            continue;
        const Clas3Column& index = set.m_columns.front();
        const int n = std::min(set.RowCount(), index.RowCount());
        // Each stays true while every step goes strictly its way; an equal depth clears both. A
        // block that runs one way cannot repeat a depth, so it is done here without the sort
        // below. Depths of 100, 101 and 101 clear both and go on.
        bool up = true, down = true;
        int previous = -1;
        for (int r = 0; r < n && (up || down); ++r) {
            if (!index.IsNumber(r))
                continue;
            if (previous >= 0) {
                up = up && index.Number(r) > index.Number(previous);
                down = down && index.Number(r) < index.Number(previous);
            }
            previous = r;
        }
        if (up || down)
            continue;
        // A set whose other columns hold no number (lithology names, nulls)
        // gives no curve: the depths it repeats are stored nowhere.
        const double null = h.m_items[Clas3Header::NUL].IsEmpty()
                                ? std::nan("")
                                : h.m_items[Clas3Header::NUL].m_number;
        // Without a NULL item `null` is NaN, and a number compared with NaN is unequal, so in that
        // case each number counts as data.
        bool givesCurve = false;
        for (std::size_t c = 1; c < set.m_columns.size() && !givesCurve; ++c) {
            const Clas3Column& column = set.m_columns[c];
            for (int r = 0; r < column.RowCount() && !givesCurve; ++r)
                givesCurve = column.IsNumber(r) && column.Number(r) != null;
        }
        if (!givesCurve)
            continue;
        std::vector<std::pair<double, int>> order;
        order.reserve(std::size_t(n));
        for (int r = 0; r < n; ++r)
            if (index.IsNumber(r))
                order.emplace_back(index.Number(r), r);
        // Sorting pairs puts equal depths side by side, the earlier row first. Depths 10, 11, 10,
        // 11 in rows 0 to 3 become (10,0), (10,2), (11,1), (11,3): two repeats, and the smallest
        // row among them is 2.
        std::sort(order.begin(), order.end());
        long long repeated = 0;
        int firstRepeat = -1;
        for (std::size_t k = 1; k < order.size(); ++k)
            if (order[k].first == order[k - 1].first) {
                ++repeated;
                if (firstRepeat < 0 || order[k].second < firstRepeat)
                    firstRepeat = order[k].second;
            }
        if (repeated == 0)
            continue;
        // Summed over the blocks, while the line kept is that of the first block with a repeat; 0
        // stands for none.
        m_repeatedDepthRows += repeated;
        if (m_firstRepeatLine == 0)
            m_firstRepeatLine = set.m_rowLines[std::size_t(firstRepeat)];
        AddError(QStringLiteral("\nWarning: %1 data row(s) repeat a depth read before, the first %2; the import keeps "
                                "the first row of each depth")
                     .arg(repeated)
                     .arg(number(index.Number(firstRepeat))),
                 set.m_rowLines[std::size_t(firstRepeat)]);
    }
    // Numbers with a decimal comma make a curve's values texts.
    if (h.m_DLM == ',')
        return;
    // Reached when blanks or tabs delimit. With the comma as delimiter an unquoted "12,5" has
    // already been split into two values and cannot be recognised here.
    for (const Clas3DataSet& set : curves.m_dataSets)
        for (const Clas3Column& column : set.m_columns) {
            int others = 0;
            // When the other texts count 0, reading the commas as decimal marks would make the
            // whole column numeric, and just then the message offers it.
            const std::vector<int> commas = column.DecimalCommaRows(&others);
            if (commas.empty())
                continue;
            AddError(QStringLiteral("\nWarning: the value \"%1\" of %2 is not a number: a decimal comma is the likely "
                                    "cause (%3 value(s) of the curve); %4")
                         .arg(column.ValueText(commas.front()), column.m_mnemonic)
                         .arg(commas.size())
                         .arg(others == 0 ? QStringLiteral("the import offers to read the comma as the decimal mark")
                                          : QStringLiteral("the curve holds other text values and is left out")),
                     set.m_rowLines[std::size_t(commas.front())]);
        }
}

// Needs every section read, since an association may point to a mnemonic further down in the file.
void CLas3::CheckAllAssociations() {
    Clas3DataSection* cats[] = {m_pDrilling.get(), m_pTops.get(), m_pTest.get(), m_pInclinometry.get(),
                                m_pCores.get(), m_pCurves.get(), m_pUserDefined.get()};
    for (Clas3DataSection* c : cats)
        CheckSectionAssociations(*c);
}

// An association has to name a mnemonic found somewhere in the file, with case ignored. The check
// stops at the first unknown one, parameters before definitions, so a category adds at most one
// such finding; the note about a missing parameter section is independent of it.
void CLas3::CheckSectionAssociations(Clas3DataSection& cat) {
    auto known = [&](const QString& a) {
        for (const QString& m : m_mnemonics)
            if (m.compare(a, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    auto check = [&](const std::vector<Clas3ItemSet>& sets) {
        for (const Clas3ItemSet& s : sets)
            for (const Clas3Item& item : s)
                for (const QString& a : item.m_associations)
                    if (!known(a)) {
                        AddError(QStringLiteral("\nAssociation ") + a + QStringLiteral(" not defined in file"), item.m_line);
                        return false;
                    }
        return true;
    };
    if (check(cat.m_parameterSets))
        check(cat.m_definitionSets);
    if (!cat.m_definitionSets.empty() && cat.m_parameterSets.empty()) {
        // Named by the definitions' own title: the file has no section of
        // the category's parameters, which LAS 3.0 asks for beside them.
        const int line = cat.m_definitionLines.empty() ? 0 : cat.m_definitionLines.front();
        // Without a known title line the lookup gives an empty text, and a title is put together
        // from the category's name instead.
        QString title = TitleAt(line);
        if (title.isEmpty())
            title = QStringLiteral("~") + cat.GetKindName() + QStringLiteral("_Definition");
        // The log's parameters may stand under either of two titles, so the message names both.
        const bool curves = &cat == m_pCurves.get();
        const QString wanted =
            curves ? QStringLiteral("~Log_Parameter or ~Parameter")
                   : QStringLiteral("~") + cat.GetKindName() + QStringLiteral("_Parameter");
        AddError(
            QStringLiteral(
                "\nNote: the file has no parameter section (%1) beside %2; LAS 3.0 asks for one, "
                "and the import needs none (nothing to do)")
                .arg(wanted, title),
            line);
    }
}

// A text of several lines for display. The version is written with one decimal, so 2 shows as
// "2.0", and wrapped data get a line saying that the file must be unwrapped first.
QString CLas3::GetVersionSummary() const {
    const Clas3Header& h = *m_pHeader;
    QString s = QStringLiteral("Version : ") + QString::number(h.m_VERS, 'f', 1) + QStringLiteral(": ") +
                h.m_versionDescription;
    s += QStringLiteral("\n - WRAP ");
    if (h.m_WRAP)
        s += QStringLiteral("YES : ");
    else
        s += QStringLiteral("NO : ") + h.m_wrapDescription;
    if (h.m_WRAP)
        s += QStringLiteral("\n** Must be unwrapped before being parsed** \n");
    s += QStringLiteral("\n - DLM is ");
    s += h.m_DLM == ' ' ? QStringLiteral("SPACE : ") : h.m_DLM == ',' ? QStringLiteral("COMMA : ") : QStringLiteral("TAB : ");
    s += h.m_delimiterDescription;
    return s;
}

// ---- item lines and value lists --------------------------------------------

bool CLas3::NextValue(QString& list, QString& value) {
    // Cuts the first value off `list` and returns it in `value`. With the blank as delimiter "10
    // 20 30" gives "10" and leaves "20 30". False means the end of the list or an error; an error
    // also adds a finding, and callers that loop until false stop at either.
    if (list.isEmpty())
        return false;
    list = TrimBlanks(CollapseBlanks(list, m_pHeader->m_DLM != '\t'));
    if (list.isEmpty())
        return false;
    const bool las2 = IsLas2();
    const char* illegal = las2 ? "{}|" : ":{}|";
    // A colon between digits is a time's ("01/01/2001 00:00:00"), which a
    // header value may hold; any other is illegal.
    auto illegalIn = [&](const QString& text) {
        if (HoldsAny(text, "{}|"))
            return true;
        if (las2)
            return false;
        // Each colon has to stand directly between two digits: "00:00:00" passes, "a:b" does not.
        for (qsizetype at = text.indexOf(u':'); at >= 0; at = text.indexOf(u':', at + 1))
            if (!(at > 0 && at + 1 < text.size() && text[at - 1].isDigit() &&
                  text[at + 1].isDigit()))
                return true;
        return false;
    };
    // The whole remaining list is tested, not just its next value, so a bad character further on
    // stops the list here.
    if (illegalIn(list)) {
        AddError(QStringLiteral("\nValues Error ( illegal characters in value -") + QLatin1String(illegal) + u')', m_nItemLine);
        return false;
    }
    const QChar dlm = QLatin1Char(m_pHeader->m_DLM);
    auto isDelim = [&](QChar c) { return dlm == u' ' ? IsBlank(c) : c == dlm; };
    auto findDelim = [&](qsizetype from) {
        for (qsizetype i = from; i < list.size(); ++i)
            if (isDelim(list[i]))
                return i;
        return qsizetype(-1);
    };
    if (!las2 && list.contains(u'"')) {
        // Two quotes in a row, which an empty quoted value would give too, are refused rather than
        // guessed at.
        if (list.contains(QLatin1String("\"\""))) {
            AddError(QStringLiteral("\nValues Error ( quote \" [ASCII 34] used twice in a row )"), m_nItemLine);
            return false;
        }
        if (list.front() == u'"') {
            const qsizetype close = list.indexOf(u'"', 1);
            if (close < 0) {
                AddError(QStringLiteral("\nValues Error ( Failed to find delimiter )"), m_nItemLine);
                return false;
            }
            // The delimiter is looked for after the closing quote, so those inside the quotes stay
            // part of the value: in "a b" 5 the value is a b and the list goes on with 5.
            value = TrimBlanks(list.mid(1, close - 1));
            const qsizetype d = findDelim(close + 1);
            list = d >= 0 ? list.mid(d + 1) : QString();
            return true;
        }
        qsizetype end = findDelim(0);
        const qsizetype quote = list.indexOf(u'"');
        if (end < 0 || (quote >= 0 && quote < end))
            end = quote;
        value = TrimBlanks(list.left(end));
        list = list.mid(end + 1);
        return true;
    }
    // Up to LAS 2.0 the whole text is one value: "ANY OIL COMPANY" stays together, while in LAS
    // 3.0 with blanks as delimiter it would be three values.
    const qsizetype d = las2 ? -1 : findDelim(0);
    if (d < 0) {
        value = TrimBlanks(list);
        list.clear();
    } else {
        value = TrimBlanks(list.left(d));
        list = list.mid(d + 1);
    }
    return true;
}

namespace {
// The colon that ends an item line's value: the first, but on a header line
// not one inside a time ("2020-01-01 00:00:00 : start"), a digit before it
// and two after, while a later colon follows; -1 when the text holds none.
qsizetype DelimitingColon(const QString& text, qsizetype from, bool header) {
    const qsizetype first = text.indexOf(u':', from);
    if (!header)
        return first;
    auto digit = [&](qsizetype i) { return i >= 0 && i < text.size() && text[i].isDigit(); };
    // In "2020-01-01 00:00:00 : start" the two colons of the time have a digit before and two
    // after, so they are passed and the one before "start" is returned.
    for (qsizetype at = first; at >= 0; at = text.indexOf(u':', at + 1))
        if (!(digit(at - 1) && digit(at + 1) && digit(at + 2)))
            return at;
    // Each colon looked like part of a time, so the first has to serve as the border.
    return first;
}
} // namespace

bool CLas3::ParseItemLine(const QString& line, Clas3Item& item, ItemKind kind) {
    const bool header = kind == ItemKind::Header;
    const int lineNo = item.m_line;
    // Value-list messages name the line as well.
    struct LineScope {
        // Holds m_nItemLine at this line for the messages of NextValue; the destructor puts it
        // back to 0 on each of the method's many returns.
        int& at;
        LineScope(int& a, int line) : at(a) { at = line; }
        ~LineScope() { at = 0; }
    } scope(m_nItemLine, lineNo);
    qsizetype dot = line.indexOf(u'.');
    if (dot < 0) {
        AddError(QStringLiteral("\nData Line Error ( no period delimiter for MNEM)"), lineNo);
        return false;
    }
    // A mnemonic is never empty: a line that starts with a period followed by
    // one word and the mnemonic's own period (".ILM .OHMM") has a stray
    // period in front, and is read from the word on, as the common LAS
    // readers read it, rather than taking the mnemonic for the unit.
    QString mnem = TrimBlanks(line.left(dot));
    // A mnemonic that holds periods of its own ("Cond..MS/M", "I. Res..OHM-M")
    // ends at the double period, the unit's period its second, as the common
    // LAS readers read it. A digit after the double period is a unit of its
    // own (".1IN"), and a number after the first period is a value.
    // Header lines keep their periods in the value ("COMP.  ACME.. : company").
    bool periodsInName = false;
    if (const qsizetype twice = header ? -1 : line.indexOf(QLatin1String(".."), dot); twice >= 0) {
        const qsizetype colon = line.indexOf(u':');
        const QChar after = twice + 2 < line.size() ? line[twice + 2] : QChar();
        const QString between = TrimBlanks(line.mid(dot + 1, twice - dot - 1));
        // "Cond..": the name runs into the double period; "I. Res..": one
        // more word after a blank (a value of several words is no name).
        const bool nameGoesOn =
            twice == dot ? dot > 0 && !line[dot - 1].isSpace()
                         : dot + 1 < line.size() && line[dot + 1].isSpace() && !between.isEmpty() &&
                               between.front().isLetter() && FirstBlank(between) < 0;
        const QString name = TrimBlanks(line.left(twice + 1));
        if ((colon < 0 || twice < colon) && !after.isDigit() && after != u'.' && nameGoesOn && name.size() > 1 &&
            !HoldsAny(name, ":\t[]{}|")) {
            mnem = name;
            // From here on `dot` is the unit's period. For "Cond..MS/M" the name is "Cond." and
            // the rest begins at "MS/M"; for "I. Res..OHM-M" they are "I. Res." and "OHM-M".
            dot = twice + 1;
            periodsInName = true;
        }
    }
    if (mnem.isEmpty()) {
        const qsizetype next = line.indexOf(u'.', dot + 1);
        const qsizetype colon = DelimitingColon(line, dot + 1, header);
        // Only a word right after the period: ". 1000.5 : x" is a value
        // without a mnemonic, not the mnemonic 1000.
        const bool wordFollows = dot + 1 < line.size() && line[dot + 1] != u' ' && line[dot + 1] != u'\t';
        const QString word = next > dot && wordFollows ? TrimBlanks(line.mid(dot + 1, next - dot - 1)) : QString();
        if (!word.isEmpty() && (colon < 0 || next < colon) && FirstBlank(word) < 0 && !HoldsAny(word, ":\t{}|")) {
            AddError(QStringLiteral("\nWarning: the line starts with a period before its mnemonic %1; it is read as "
                                    "%1, the period left out")
                         .arg(word),
                     lineNo);
            mnem = word;
            // Moving on to the second period makes the rest start at the unit: ".ILM .OHMM"
            // becomes the mnemonic ILM with "OHMM" after it.
            dot = next;
        }
    }
    if (!periodsInName && HoldsAny(mnem, ".:\t[]{}|")) {
        // Brackets after the first character are let through, so "GR[1]", one element of an array,
        // is a valid mnemonic. An empty mnemonic does not come here at all; CurveKey later names
        // such a curve by its position.
        const QString after = mnem.mid(1);
        if (!(after.contains(u'[') && after.contains(u']'))) {
            AddError(QStringLiteral("\nData Line Error ( MNEM contains invalid characters - .:\t[]{}| )"), lineNo);
            return false;
        }
    }
    item.m_mnemonic = mnem;
    QString rest = line.mid(dot + 1);
    qsizetype colon = DelimitingColon(rest, 0, header);
    // "GR .API" without its colon: the unit runs to the line's end.
    if (colon < 0 && !header && FirstBlank(rest) < 0)
        rest += u' ';
    // The unit is what touches the period, up to the first blank. In "M 1670.0 : START" it is "M"
    // and "1670.0 : START" remains; where a blank follows the period at once, the unit is empty.
    const qsizetype blank = FirstBlank(rest);
    bool hasValue = false;
    if (blank >= 0 && (colon < 0 || blank < colon)) {
        const QString unit = TrimBlanks(rest.left(blank));
        if (HoldsAny(unit, ":\t{}|")) {
            AddError(QStringLiteral("\nIllegal Character Error ( colons, embedded spaces, tabs, {} or | character )"), lineNo);
            return false;
        }
        // "[M]" is the unit M: some writers bracket their units.
        if (unit.size() >= 2 && unit.front() == u'[' && unit.back() == u']')
            item.m_unit = TrimBlanks(unit.mid(1, unit.size() - 2));
        else if (!unit.isEmpty())
            item.m_unit = unit;
        rest = TrimBlanks(rest.mid(blank + 1));
        hasValue = true;
    }
    // Looked up again because the text has been cut at the front and the earlier position no
    // longer fits.
    colon = DelimitingColon(rest, 0, header);
    // A definition line without its colon has no description: read so, as
    // the common LAS readers read it, and said with what mends the line.
    const bool noColon = colon < 0 && !header && !mnem.isEmpty();
    if (noColon) {
        AddError(
            QStringLiteral(
                "\nWarning: the definition line of %1 has no colon before its description; it is "
                "read as "
                "%1%2 with no description (a colon after the unit, \"%1.%3 :\", mends the line)")
                .arg(mnem, item.m_unit.isEmpty() ? QString() : QStringLiteral(" in ") + item.m_unit,
                     item.m_unit),
            lineNo);
        // Puts the border at the end of the text, so all that is left counts as value and the
        // description stays empty.
        colon = rest.size();
    } else if (colon < 0) {
        AddError(QStringLiteral("Data Line Error ( no colon)"), lineNo);
        return false;
    }
    if (periodsInName)
        AddError(QStringLiteral("\nWarning: the mnemonic %1 holds a period of its own before the unit's; it is read as "
                                "%1 in %2")
                     .arg(mnem, item.m_unit.isEmpty() ? QStringLiteral("no unit") : item.m_unit),
                 lineNo);
    if (hasValue) {
        // Kept as written next to the split values: ReadWellSection takes names, dates and values
        // of several words from here.
        item.m_valueText = TrimBlanks(rest.left(colon));
        QString list = rest.left(colon);
        QString value;
        while (NextValue(list, value)) {
            // An empty value, as between two commas, refuses the whole line.
            if (value.isEmpty())
                return false;
            const QString lower = value.toLower();
            // Sorts values by their look. Letters, blanks and most signs make a text, and so do
            // two decimal points, or two hyphens without a point: "2020-01-01" is a text, "-5" and
            // "12.5" are numbers.
            bool text = HoldsAny(lower, "abcdefghijklmnopqrstuvwxyz~!@#$%^&*(){}[];:|><?/ ") ||
                        lower.count(u'.') >= 2 || (!lower.contains(u'.') && lower.count(u'-') >= 2);
            double number = 0;
            if (!text) {
                const QByteArray bytes = value.toLatin1();
                // What looks numeric but reads as no number at all stays a text.
                text = !kv::parseLeadingNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())), number);
            }
            if (text)
                item.m_texts << value;
            else
                item.m_numbers.push_back(number);
        }
    }
    const QString after = noColon ? QString() : TrimBlanks(rest.mid(colon + 1));
    if (after.isEmpty())
        return true;
    QString assoc;
    bool hasAssoc = false;
    // For "Gamma ray {F} | MATR" the description is "Gamma ray", the format "F" and the
    // association "MATR". An opening brace without its end refuses the line.
    const qsizetype brace = after.indexOf(u'{');
    if (brace >= 0) {
        item.m_description = TrimBlanks(after.left(brace));
        const qsizetype close = after.indexOf(u'}', brace);
        if (close < 0) {
            AddError(QStringLiteral("\nData Line Error ( format contains no end brace })"), lineNo);
            return false;
        }
        item.m_format = after.mid(brace + 1, close - brace - 1);
        const qsizetype bar = after.indexOf(u'|', brace);
        if (bar >= 0) {
            assoc = after.mid(bar + 1);
            hasAssoc = true;
        }
    } else if (after.contains(u'|')) {
        const qsizetype bar = after.indexOf(u'|');
        item.m_description = TrimBlanks(after.left(bar));
        assoc = after.mid(bar + 1);
        hasAssoc = true;
    } else {
        item.m_description = after;
    }
    if (hasAssoc) {
        // The associations follow the same list rules as values, so the file's delimiter parts
        // them. Whether they exist is checked later, once the whole file is known.
        assoc = TrimBlanks(assoc);
        QString value;
        while (NextValue(assoc, value))
            item.m_associations << value;
    }
    return true;
}
