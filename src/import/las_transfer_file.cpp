/*
 * Reads LAS well log files of version 2.0 or higher into the shared transfer data and writes such
 * files back out. A read starts with SetReadFile or SetReadBuffer, goes through the header up to
 * ~A, and then takes the rows in one go, one at a time, or with storage for chosen curves only.
 * The methods meet in data, which carries header items, curves, settings and the error text behind
 * a false or error result. Writing goes through a memory buffer that Close empties, so the output
 * is complete only after Close, and its result tells whether all of it was written.
 */
#include "import/las_transfer_file.h"
#include "import/las3.h"

#include "common/number_parse.h"
#include "platform/cp1252.h"
#include "platform/interaction.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Runs parallel to kKinds: the position of a marker here picks its letter there, so the two tables
// must change together.
const char* const kMarkers[] = {"~V", "~W", "~C", "~A", "~P", "~O"};
const char kKinds[] = {'V', 'W', 'C', 'A', 'P', 'O'};
// The position of a name is used directly as the index into wellItems, so the order must agree
// with the CDTTransferData constants. The first four are the numeric items, which ReadWellSection
// tells by an index up to NUL. The well identifier is not in the list because its name depends on
// the units.
const char* const kWellMnemonics[] = {"STRT", "STOP", "STEP", "NULL", "COMP", "WELL",
                                      "FLD",  "LOC",  "PROV", "SRVC", "DATE"};

// A line number of zero or less gives no suffix, so errors not tied to a line read normally.
QString LineRef(int line) { return line > 0 ? QStringLiteral(" (line %1)").arg(line) : QString(); }

// The whole unit has to match, in either case: "ft" passes, while "FEET" and an empty unit do not.
bool IsDepthUnit(const QString& unit) {
    for (const char* u : {"M", "API", "F", "FT"})
        if (unit.compare(QLatin1String(u), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Units are compared by this one letter, so "F" agrees with "FT" and "m" with "M". Empty text
// gives a null character, which makes two missing units equal and a missing one different from a
// present one.
QChar FirstUpper(const QString& text) { return text.isEmpty() ? QChar() : text.front().toUpper(); }

// A screen of characters, not a parse. Empty text passes, and so does "1-2", while "+5" and "1E3"
// are refused for their sign and exponent letter. Callers still have to convert the text and deal
// with the empty case.
bool IsNumericData(const QString& text) {
    for (QChar c : text)
        if (!(c == u'-' || c == u'.' || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// The carriage return counts as blank, so one left at the end of a line does not become part of
// the last number.
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One number of a data line: the whole token, finite.
inline bool ParseToken(const char* first, const char* last, double& value) {
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (first < last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Comparing end with last refuses a token that is only partly a number, such as "12abc".
    // from_chars also accepts "nan" and "inf", which the finite test keeps out of the columns.
    return ec == std::errc() && end == last && std::isfinite(value);
}

// A depth (or a value) as a data row and STRT/STOP write it: six decimals,
// or as many more (up to ten) as it needs to read back as the one stored. A depth
// converted from feet (977.3333 ft is 297.89118984 m) cut to six decimals
// would come back as another depth, beside the stored one, when the file is
// imported again.
QByteArray RowNumber(double number, int width) {
    // Relative to the number: a large value keeps what a double holds of it.
    const double tolerance = std::max(5e-11, std::fabs(number) * 1e-15);
    // Room for the widest double in fixed notation (309 digits and the decimals).
    char buf[400];
    int n = 0;
    // Takes the fewest decimals that read back within the tolerance. For 297.89118984, six
    // decimals give 297.891190, about 1.6e-7 off, and seven are still 4e-8 off; eight give the
    // number itself and end the loop. If none fits, the text with ten decimals is kept.
    for (int decimals = 6; decimals <= 10; ++decimals) {
        // snprintf returns the length it wanted, or a negative value on failure, so the result is
        // clamped to what the buffer can hold before it is used as a length.
        n = std::clamp(std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, number), 0, int(sizeof buf) - 1);
        double back = 0;
        const char* first = buf;
        // from_chars does not skip blanks, so the padding that width adds has to be passed first.
        while (first < buf + n && *first == ' ')
            ++first;
        // More decimals cannot help an infinity or a NaN, so the first attempt stands for them.
        if (!std::isfinite(number) ||
            (std::from_chars(first, buf + n, back).ec == std::errc() && std::fabs(back - number) <= tolerance))
            break;
    }
    return QByteArray(buf, n);
}

// Text that is already as wide as the column is returned whole, not cut, so a long name pushes the
// following ones to the right.
QString RightAligned(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

} // namespace

CDTLASFileSource::CDTLASFileSource() = default;

// Writes out what is still buffered, but the result is dropped. A caller that has to know about a
// failed last write must call Close itself before the object goes.
CDTLASFileSource::~CDTLASFileSource() { Close(); }

// ---- reading -------------------------------------------------------------------

bool CDTLASFileSource::SetReadFile(const QString& path) {
    // The direction member, not this method, decides what OpenFile does. It must be 0 here; with
    // another value the file would be created and emptied instead of read.
    fileName = path;
    return OpenFile();
}

// Sets the same reading state as OpenFile does for a file, but without looking at direction.
// fileName stays as it was, and it is the name that progress and error texts show.
void CDTLASFileSource::SetReadBuffer(const QByteArray& bytes) {
    Close();
    m_in.openBuffer(bytes);
    m_reading = true;
    m_hasPending = false;
    m_dataEnded = false;
    m_lastLine = 0;
    m_rowsRead = 0;
}

// Needs a direction other than 0, since OpenFile would otherwise open the path for reading.
bool CDTLASFileSource::SetWriteFile(const QString& path) {
    fileName = path;
    return OpenFile();
}

bool CDTLASFileSource::OpenFile() {
    // Closing first sends buffered rows to the earlier output while m_out still has its old name;
    // setFileName comes after it.
    Close();
    if (direction == 0) {
        if (!m_in.openFile(fileName)) {
            data->errorText = QStringLiteral("The file %1 cannot be opened: %2").arg(fileName, m_in.errorText());
            return false;
        }
        m_reading = true;
        m_hasPending = false;
        m_dataEnded = false;
        m_lastLine = 0;
        m_rowsRead = 0;
        return true;
    }
    m_out.setFileName(fileName);
    m_writeFailed = false;
    m_outBuffer.clear();
    // These marks steer the ~A line and the rows. headerPending lets the first WriteAllData write
    // the ~A line, curveHeaderPending waits for WriteCurveSection to ask for the one of WriteRow,
    // and nextRow is the first row not yet written.
    headerPending = 1;
    curveHeaderPending = 0;
    nextRow = 0;
    // Opening empties an existing file at once, so its old content is gone even if nothing is
    // written later.
    if (!m_out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        data->errorText = QStringLiteral("The file %1 cannot be created: %2").arg(fileName, m_out.errorString());
        return false;
    }
    return true;
}

// Finishes an output by writing the rest of the buffer, and reports here a failure that an earlier
// Write could only note in m_writeFailed. A second call finds m_out closed and returns true. For
// input it clears the reading state, after which NextHeaderLine yields nothing and the row readers
// refuse to start.
bool CDTLASFileSource::Close() {
    bool ok = true;
    if (m_out.isOpen()) {
        if (!m_outBuffer.isEmpty() && m_out.write(m_outBuffer) != m_outBuffer.size())
            m_writeFailed = true;
        m_outBuffer.clear();
        m_out.close();
        if (m_writeFailed || m_out.error() != QFileDevice::NoError) {
            data->errorText = QStringLiteral("The file %1 could not be written.").arg(fileName);
            ok = false;
        }
    }
    m_reading = false;
    m_hasPending = false;
    return ok;
}

// Hands out the line given to PutBack before it reads on, so the section marker that ended one
// section is seen again by ReadHeaderSections. Returns false at the end of the input, on a read
// failure and after Close; m_in.failed() tells the failure from the end.
bool CDTLASFileSource::NextHeaderLine(QString& line, int& number) {
    if (m_hasPending) {
        m_hasPending = false;
        line = m_pending;
        number = m_pendingLine;
        return true;
    }
    std::string_view raw;
    if (!m_reading || !m_in.next(raw))
        return false;
    line = kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size())));
    // ParseLine ends the unit at a blank only, so a tab after the unit would otherwise be taken
    // into it.
    line.replace(u'\t', u' ');
    // m_lastLine keeps the number for errors that are found when the input has run out.
    number = m_lastLine = m_in.lineNumber();
    return true;
}

// There is one slot: a second line put back before the first is fetched would replace it.
void CDTLASFileSource::PutBack(const QString& line, int number) {
    m_hasPending = true;
    m_pending = line;
    m_pendingLine = number;
}

// The result is false in every case, so callers can return it directly. Callers also pass
// data->errorText itself to add the line number to a text that ParseLine left there; the new text
// is built before the old one is replaced.
bool CDTLASFileSource::Fail(const QString& text, int line) {
    data->errorText = text + LineRef(line);
    return false;
}

// Looks for the markers anywhere in the line and with case, so "~Curve" gives 'C' and "~curve"
// gives 0, which ParseLine turns into a fatal error. If a line holds several markers, the one
// earliest in kMarkers wins.
char CDTLASFileSource::ClassifySection(const QString& line) {
    for (int k = 0; k < 6; ++k)
        if (line.contains(QLatin1String(kMarkers[k])))
            return kKinds[k];
    return 0;
}

// Splits a line as mnemonic, unit, data and description. "STRT.M   1670.0 : START DEPTH" gives
// "STRT", "M", "1670.0" and " START DEPTH"; the description keeps its leading blank, which
// ItemLine relies on. Sections, comments and fatal lines leave the item as it was, and for an item
// line the line number and the value are left to the caller.
CDTLASFileSource::LineKind CDTLASFileSource::ParseLine(const QString& line, CDTItem& item) {
    qsizetype first = 0;
    while (first < line.size() && line[first].isSpace())
        ++first;
    if (first < line.size() && line[first] == u'~') {
        if (ClassifySection(line))
            return kSection;
        data->errorText = QStringLiteral("Fatal Error\n\nNon Standard Information block found -  ") + line;
        return kFatal;
    }
    // A # makes a comment only as the first character that is not blank; further along it belongs
    // to the item.
    const qsizetype hash = line.indexOf(u'#');
    if (hash >= 0 && hash <= first)
        return kComment;
    // The first period ends the mnemonic. Without one the mnemonic is empty and the whole line
    // goes on to the next steps.
    const qsizetype dot = line.indexOf(u'.');
    const QString mnemonic = dot < 0 ? QString() : line.left(dot).trimmed();
    QString rest = dot < 0 ? line : line.mid(dot + 1);
    QString unit;
    // The unit must touch the period. In "WELL. ABC :" the blank comes at once, so there is no
    // unit and ABC is data. In "WELL.ABC:" there is no blank at all, and ABC is again taken as
    // data.
    const qsizetype blank = rest.indexOf(u' ');
    if (blank > 0) {
        unit = rest.left(blank);
        rest = rest.mid(blank + 1);
    } else if (blank == 0) {
        rest = rest.mid(1);
    }
    // The first colon after the unit ends the data, so data cannot contain one. Without a colon
    // both data and description stay empty.
    const qsizetype colon = rest.indexOf(u':');
    // A long description is kept: dropping the line would lose an item
    // (and, in the ~C section, shift every later curve).
    item.mnemonic = mnemonic;
    item.unit = unit.trimmed();
    item.data = colon < 0 ? QString() : rest.left(colon).trimmed();
    item.description = colon < 0 ? QString() : rest.mid(colon + 1);
    return kItem;
}

bool CDTLASFileSource::ReadHeader() {
    // transferHeader at 0 leaves the extract interval out of the header check and lets ReadAllData
    // read to the end of the data.
    data->transferHeader = 0;
    return ReadHeaderSections();
}

bool CDTLASFileSource::ReadHeaderForTransfer() {
    // With 1, CheckWellEnd insists that the extract interval lies within STRT and STOP, and
    // ReadAllData stops once it is past that interval.
    data->transferHeader = 1;
    return ReadHeaderSections();
}

// Goes from section to section and hands V, W and C to their own readers, each of which puts back
// the marker line that ended it. On true the ~A line has been consumed and m_in stands at the
// first data line, so the rows can be read directly afterwards.
bool CDTLASFileSource::ReadHeaderSections() {
    data->version = CDTItem();
    data->wrap = CDTItem();
    for (CDTItem& i : data->wellItems)
        i = CDTItem();
    // The empty list is also a signal: ReadCurveSection takes the next item as the depth column
    // while there are no curves. Items left from an earlier read would likewise hide a missing
    // mandatory one.
    data->curves.clear();
    bool sawVersion = false, sawWell = false;
    QString line;
    int number = 0;
    while (NextHeaderLine(line, number)) {
        if (line.trimmed().isEmpty())
            continue;
        CDTItem item;
        const LineKind kind = ParseLine(line, item);
        if (kind == kFatal)
            return Fail(data->errorText, number);
        if (kind != kSection)
            continue; // lines of no section, of ~P and ~O
        switch (ClassifySection(line)) {
        case 'V':
            sawVersion = true;
            if (!ReadVersionSection())
                return false;
            break;
        case 'W':
            sawWell = true;
            if (!ReadWellSection())
                return false;
            break;
        case 'C':
            if (!ReadCurveSection())
                return false;
            break;
        case 'A': {
            // The data follow; the header must be whole before them.
            if (!sawVersion && !CheckVersionEnd(number))
                return false;
            if (!sawWell && !CheckWellEnd(number))
                return false;
            if (data->curves.empty())
                return Fail(QStringLiteral("LAS : The ~C section lists no curves."), number);
            // Anything but YES, in either case, means one record per line.
            const QString wrap = data->wrap.data.trimmed();
            m_wrapped = wrap.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
            m_dataEnded = false;
            return true;
        }
        default:
            break;
        }
    }
    // Reading stops alike at the end of the file and on a failure, so the failure is asked for
    // first; it would otherwise be reported as a missing ~A section.
    if (m_in.failed())
        return Fail(QStringLiteral("The file %1 could not be read: %2").arg(fileName, m_in.errorText()), m_lastLine);
    Close();
    return Fail(QStringLiteral("LAS : The file has no ~A data section."), m_lastLine);
}

// Compares the names exactly. Because ReadVersionSection stores a VERS item only after its number
// was accepted, finding the name here also means that the version is 2.0 or higher.
bool CDTLASFileSource::CheckVersionEnd(int line) {
    if (data->version.mnemonic == u"VERS" && data->wrap.mnemonic == u"WRAP")
        return true;
    return Fail(QStringLiteral("LAS : Missing mandatory parameter in Version section.\nExamine line of LAS file "
                               "containing text 'VERS' for improper formating."),
                line);
}

// Ends at the next section marker, which is put back, or at the end of the input. Items other than
// VERS and WRAP are passed over, and a repeated one replaces the earlier.
bool CDTLASFileSource::ReadVersionSection() {
    QString line;
    int number = 0;
    while (NextHeaderLine(line, number)) {
        if (line.trimmed().isEmpty())
            continue;
        CDTItem item;
        item.line = number;
        switch (ParseLine(line, item)) {
        case kFatal:
            return Fail(data->errorText, number);
        case kSection:
            if (!CheckVersionEnd(number))
                return false;
            PutBack(line, number);
            return true;
        case kItem:
            if (item.mnemonic == u"VERS") {
                // A blank must follow the period. "VERS. 2.0 :" has no unit and 2.0 as data, while
                // "VERS.2.0 :" yields 2.0 as the unit and is refused here.
                if (!item.unit.isEmpty() && !IsDepthUnit(item.unit))
                    return Fail(QStringLiteral("LAS : Units of Measure used in Version section is not recognized."),
                                number);
                double version = 0;
                const QByteArray text = item.data.toLatin1();
                if (!kv::parseWholeNumber(std::string_view(text.constData(), std::size_t(text.size())), version) ||
                    version < 2.0)
                    return Fail(QStringLiteral("LAS : Version used must be 2.0 or higher."), number);
                item.value = version;
                data->version = item;
            } else if (item.mnemonic == u"WRAP") {
                data->wrap = item;
            }
            break;
        default:
            break;
        }
    }
    return CheckVersionEnd(m_lastLine);
}

// Runs once the well items are in: it checks that the mandatory ones are there, then the extract
// interval, then fits the new step to the direction of the file. ReadWellSection accepts a
// mnemonic that merely contains a known name, but here it must be equal, so "STRTX" is stored as
// STRT and then fails.
bool CDTLASFileSource::CheckWellEnd(int line) {
    const CDTItem* items = data->wellItems.data();
    const struct {
        int index;
        QString name;
    } mandatory[] = {{CDTTransferData::STRT, QStringLiteral("STRT")},
                     {CDTTransferData::STOP, QStringLiteral("STOP")},
                     {CDTTransferData::STEP, QStringLiteral("STEP")},
                     {CDTTransferData::NUL, QStringLiteral("NULL")},
                     {CDTTransferData::UWI, wellIdMnemonic}};
    for (const auto& m : mandatory)
        if (items[m.index].mnemonic != m.name)
            return Fail(QStringLiteral("LAS : Missing mandatory parameter(s) in Well section.\nExamine line of LAS "
                                       "file containing text '") +
                            m.name + QStringLiteral("' for improper formating."),
                        line);
    CDTSettings& s = data->settings;
    const CDTItem& strt = items[CDTTransferData::STRT];
    const CDTItem& stop = items[CDTTransferData::STOP];
    CDTItem& step = data->Item(CDTTransferData::STEP);
    // Both pairs are ordered first, so files running up or down are checked alike. With a file
    // from 100 to 500, an extract from 90 to 400 fails because 90 lies below 100. The ends
    // themselves are allowed, without a tolerance.
    if (data->transferHeader == 1) {
        double fileHigh = 0, fileLow = 0, exHigh = 0, exLow = 0;
        OrderPair(fileHigh, fileLow, strt.value, stop.value);
        OrderPair(exHigh, exLow, s.extractTop, s.extractBottom);
        if (exHigh > fileHigh || exLow < fileLow)
            return Fail(QStringLiteral("Extract intervals requested is not within the start/stop depth."), line);
    }
    if (s.newStep != kNoNewStep) {
        if (!std::isfinite(s.newStep) || s.newStep == 0)
            return Fail(QStringLiteral("The new sampling interval must be a number other than 0."), line);
        // Both signs are compared because the sign of the new step is set by the direction of the
        // file just below, so 0.5 and -0.5 ask for the same interval.
        if (s.newStep == step.value || s.newStep == -step.value)
            return Fail(QStringLiteral("Specified new sampling interval matches the current step value."), line);
        // The step must run the way the depths do. For a file from 500 up to 100, a new step of
        // 0.5 becomes -0.5 in the settings and "-0.5" in the STEP item. The change stays in the
        // settings, so newStep and newStepText have to be set afresh before another header is
        // read.
        if (!(strt.value > stop.value)) {
            step.data = s.newStepText;
            step.value = s.newStep;
        } else {
            s.newStep = -s.newStep;
            step.value = s.newStep;
            step.data = QStringLiteral("-") + s.newStepText;
        }
    }
    return true;
}

// Stores the items it knows at their fixed places in wellItems and drops the others. STRT has to
// come before STOP and STEP, since their units are compared with its unit.
bool CDTLASFileSource::ReadWellSection() {
    QString line;
    int number = 0;
    while (NextHeaderLine(line, number)) {
        if (line.trimmed().isEmpty())
            continue;
        CDTItem item;
        item.line = number;
        const LineKind kind = ParseLine(line, item);
        if (kind == kFatal)
            return Fail(data->errorText, number);
        if (kind == kSection) {
            if (!CheckWellEnd(number))
                return false;
            PutBack(line, number);
            return true;
        }
        if (kind != kItem)
            continue;
        // The first name of the list found inside the mnemonic wins, so "COMPANY" is stored as
        // COMP. The well identifier is tried only when none matches: by wellIdMnemonic for metric
        // units and by "API" for imperial ones.
        int index = -1;
        for (int k = 0; k < 11 && index < 0; ++k)
            if (item.mnemonic.contains(QLatin1String(kWellMnemonics[k])))
                index = k;
        if (index < 0) {
            const bool metric = units.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
            const bool imperial = units.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0;
            if ((metric && item.mnemonic.contains(wellIdMnemonic)) ||
                (imperial && item.mnemonic.contains(QLatin1String("API"))))
                index = CDTTransferData::UWI;
        }
        if (index < 0)
            continue;
        CDTItem& target = data->wellItems[std::size_t(index)];
        if (index == CDTTransferData::STRT && !IsDepthUnit(item.unit))
            return Fail(QStringLiteral("LAS : Units of measure used in Well section is not recognized."), number);
        // NULL may go without a unit, but if it has one it must agree too. STOP and STEP are
        // compared even when theirs is empty, so a unit on STRT alone is an error.
        if (index == CDTTransferData::STOP || index == CDTTransferData::STEP ||
            (index == CDTTransferData::NUL && !item.unit.isEmpty())) {
            const CDTItem& strt = data->Item(CDTTransferData::STRT);
            if (FirstUpper(item.unit) != FirstUpper(strt.unit))
                return Fail(QStringLiteral("LAS : ") + item.mnemonic + QStringLiteral(" units do not match the ones in ") +
                                strt.mnemonic,
                            number);
        }
        // An empty STOP, STEP or NULL, and any text item, keeps the value already held at its
        // place. An empty STRT is set to 0 instead.
        const double previous = target.value;
        item.value = previous;
        if (index <= CDTTransferData::NUL) {
            if (!IsNumericData(item.data))
                return Fail(QStringLiteral("LAS : ") + item.mnemonic +
                                QStringLiteral(" contains non-numeric value in its Data area."),
                            number);
            // The screen above lets through text such as "1-2", so a failed conversion of text
            // that is not empty is refused as well.
            double v = 0;
            const QByteArray text = item.data.toLatin1();
            if (kv::parseWholeNumber(std::string_view(text.constData(), std::size_t(text.size())), v))
                item.value = v;
            else if (item.data.isEmpty() && index == CDTTransferData::STRT)
                item.value = 0;
            else if (!item.data.isEmpty())
                return Fail(QStringLiteral("LAS : ") + item.mnemonic +
                                QStringLiteral(" contains non-numeric value in its Data area."),
                            number);
        }
        target = item;
    }
    return CheckWellEnd(m_lastLine);
}

// Each item line becomes a curve, and its place in the list is its column in the data rows.
// Skipping or reordering one would shift the values of the curves after it, so repeated and even
// empty mnemonics are kept.
bool CDTLASFileSource::ReadCurveSection() {
    QString line;
    int number = 0;
    const QString depthName = data->settings.depthName.isEmpty() ? QStringLiteral("DEPT") : data->settings.depthName;
    while (NextHeaderLine(line, number)) {
        if (line.trimmed().isEmpty())
            continue;
        auto curve = std::make_unique<CDTCurve>();
        curve->item.line = number;
        const LineKind kind = ParseLine(line, curve->item);
        if (kind == kFatal)
            return Fail(data->errorText, number);
        if (kind == kSection) {
            PutBack(line, number);
            return true;
        }
        if (kind != kItem)
            continue;
        const CDTItem& c = curve->item;
        // Only the first item is checked, since it must be the depth column. Its unit is compared
        // with the one of STRT, so ~W has to come before ~C: with STRT still empty the comparison
        // fails.
        if (data->curves.empty()) {
            if (c.mnemonic.compare(depthName, Qt::CaseInsensitive) != 0)
                return Fail(QStringLiteral("You Depth Name, ") + depthName +
                                QStringLiteral(", does not match the name of the depth column in the LAS file, ") +
                                c.mnemonic +
                                QStringLiteral(".\nPlease change your Depth Name (upper right) to match the name in "
                                               "the LAS file."),
                            number);
            if (c.unit.isEmpty())
                return Fail(QStringLiteral("LAS : Missing units for mnemonic ") + c.mnemonic + QStringLiteral("."),
                            number);
            if (FirstUpper(c.unit) != FirstUpper(data->Item(CDTTransferData::STRT).unit))
                return Fail(QStringLiteral("LAS : Depth units of measure do not match the one in the Well section, "
                                           "Start Depth."),
                            number);
        }
        data->curves.push_back(std::move(curve));
    }
    // Running out of lines is no error here; the caller then reports the missing ~A section.
    return true;
}

// Puts together six display lines from the header, so the header must have been read. It also sets
// depthUnit from STRT.
bool CDTLASFileSource::BuildSummary(const QString& lineEnd) {
    const auto& w = data->wellItems;
    auto d = [&](int i) { return w[std::size_t(i)].data.trimmed(); };
    auto m = [&](int i) { return w[std::size_t(i)].mnemonic; };
    using T = CDTTransferData;
    data->summary[0] = data->version.mnemonic + QStringLiteral(" : LAS    ") + data->version.data.trimmed() + lineEnd;
    data->summary[1] = m(T::WELL) + QStringLiteral(" : ") + d(T::WELL) + lineEnd;
    data->summary[2] =
        m(T::LOC) + QStringLiteral(" : ") + d(T::LOC) + QStringLiteral("    ") + m(T::PROV) + QStringLiteral(" : ") + d(T::PROV) + lineEnd;
    data->summary[3] =
        m(T::UWI) + QStringLiteral(" : ") + d(T::UWI) + QStringLiteral("    ") + m(T::DATE) + QStringLiteral(" : ") + d(T::DATE) + lineEnd;
    data->summary[4] = QStringLiteral("INTERVAL : ") + d(T::STRT) + QStringLiteral(" to ") + d(T::STOP) + lineEnd;
    data->summary[5] =
        m(T::STEP) + QStringLiteral(" : ") + d(T::STEP) + QStringLiteral("    ") + m(T::NUL) + QStringLiteral(" : ") + d(T::NUL) + lineEnd;
    data->depthUnit = w[T::STRT].unit;
    return true;
}

// Reports progress once in 16384 rows: the mask 0x3FFF leaves zero only at multiples of that
// count. False means that the user cancelled, with the text already set.
bool CDTLASFileSource::ReportRows() {
    if ((++m_rowsRead & 0x3FFF) != 0)
        return true;
    if (data->Report(m_in.fraction(), QStringLiteral("Reading %1").arg(fileName)))
        return true;
    data->errorText = QStringLiteral("The transfer was cancelled; nothing was stored.");
    return false;
}

// Fills out with one record of n values and returns 1, or 0 at the end of the data, or -1 with the
// error text set. In a wrapped file it gathers lines until n values are there: with n at 10, lines
// of 1, 7 and 2 values make one record. A record must end with its line, so an eleventh value on
// the third line is an error.
int CDTLASFileSource::ReadRecord(double* out, int n, int& recordLine) {
    if (m_dataEnded)
        return 0;
    int count = 0;
    std::string_view raw;
    while (m_in.next(raw)) {
        const char* p = raw.data();
        const char* end = p + raw.size();
        while (p < end && IsBlank(*p))
            ++p;
        if (p == end || *p == '#')
            continue; // empty and comment lines
        if (*p == '~') {
            m_dataEnded = true; // another section closes the data
            break;
        }
        const int line = m_in.lineNumber();
        if (count == 0)
            recordLine = line;
        while (p < end) {
            const char* t = p;
            while (p < end && !IsBlank(*p))
                ++p;
            // Tested before the value is stored, so nothing is written past the n places of out.
            if (count == n) {
                data->errorText = QStringLiteral("LAS : Too many log digits. ") + LineRef(line).trimmed();
                return -1;
            }
            if (!ParseToken(t, p, out[count])) {
                data->errorText = QStringLiteral("LAS : The log value '%1' is not a number. ")
                                      .arg(QString::fromLatin1(t, qsizetype(std::min<std::ptrdiff_t>(p - t, 40)))) +
                                  LineRef(line).trimmed();
                return -1;
            }
            ++count;
            while (p < end && IsBlank(*p))
                ++p;
        }
        if (count == n)
            return 1;
        // Without wrapping a line is a whole record, so a short one is an error at once instead of
        // being filled from the next.
        if (!m_wrapped) {
            data->errorText = QStringLiteral("LAS : Missing a log digit. ") + LineRef(line).trimmed();
            return -1;
        }
    }
    if (m_in.failed()) {
        data->errorText = QStringLiteral("The file %1 could not be read: %2").arg(fileName, m_in.errorText());
        return -1;
    }
    // Later calls then return 0 without touching the input. Values left over at this point belong
    // to a wrapped record that was cut off, and the error names the line on which it began.
    m_dataEnded = true;
    if (count > 0) {
        data->errorText = QStringLiteral("LAS : Missing a log digit. ") + LineRef(recordLine).trimmed();
        return -1;
    }
    return 0;
}

// A value takes at least a digit and a blank, most take more: over-reserving
// costs only address space.
std::size_t CDTLASFileSource::RowsHint() const {
    // Counts 7 bytes for each value: 7,000,000 bytes with 10 curves give 100,000 rows, plus 16.
    // The lower bound of 1 avoids a division by zero when there are no curves.
    const int n = std::max(1, int(data ? data->curves.size() : 1));
    return std::size_t(m_in.totalBytes() / std::uint64_t(n * 7) + 16);
}

// Reads the rows into the values of all curves, selected or not, and closes the input. Rows before
// the extract interval are stored as well; InExtract leaves them out on writing. False comes with
// the error text set, and the rows read so far stay in the columns.
bool CDTLASFileSource::ReadAllData() {
    if (!m_reading) {
        data->errorText = QStringLiteral("File has been closed");
        return false;
    }
    const int n = int(data->curves.size());
    m_record.assign(std::size_t(n), 0);
    double high = 0, low = 0;
    OrderPair(high, low, data->settings.extractTop, data->settings.extractBottom);
    // Equal STRT and STOP count as ascending, as they do in DepthRule.
    const bool ascending = !(data->Item(CDTTransferData::STRT).value > data->Item(CDTTransferData::STOP).value);
    // Reserve from the size of the file, so long columns are not copied as they grow.
    const std::size_t guess = RowsHint();
    std::vector<CDTValues*> columns;
    for (auto& c : data->curves) {
        c->values.reserve(guess);
        columns.push_back(&c->values);
    }
    int line = 0;
    for (;;) {
        const int r = ReadRecord(m_record.data(), n, line);
        if (r < 0)
            return false;
        if (r == 0)
            break;
        const double depth = m_record[0];
        // The depths run one way, so nothing after this row can lie in the interval. An ascending
        // file is past it above the high end, a descending one below the low end.
        if (data->transferHeader == 1 && (ascending ? depth > high : depth < low))
            break; // past the extract interval
        for (int i = 0; i < n; ++i)
            columns[std::size_t(i)]->push_back(m_record[std::size_t(i)]);
        if (!ReportRows())
            return false;
    }
    Close();
    data->endOfData = 1;
    return true;
}

// Reads a single row and passes no columns, so the values are left only in current and in the
// range of each curve, where WriteRow finds them. Both arguments are ignored.
int CDTLASFileSource::ReadRow(int, int) {
    if (!m_reading) {
        kv::ui().messageBox(QStringLiteral("File has been closed"), QString(), kv::mb::Ok | kv::mb::IconError);
        return kRowClosed;
    }
    if (m_record.size() != data->curves.size())
        m_record.assign(data->curves.size(), 0);
    return NextRow(nullptr);
}

// Reads a record and tells the caller what to do with it: take it, skip it, or stop. kept has one
// entry for each curve, null where the values are not stored, and may itself be null. endOfData is
// set only when the data really end, not when DepthRule stops at the far end of the interval.
int CDTLASFileSource::NextRow(CDTValues* const* kept) {
    int line = 0;
    const int r = ReadRecord(m_record.data(), int(m_record.size()), line);
    if (r == 0) {
        data->endOfData = 1;
        return kRowEnd;
    }
    if (r < 0) {
        if (m_in.failed())
            kv::ui().messageBox(QStringLiteral("unknown error"), QString(), kv::mb::Ok | kv::mb::IconError);
        return kRowError;
    }
    if (!ReportRows())
        return kRowError;
    const int rule = DepthRule();
    if (rule == kRowRead)
        TakeRecord(kept);
    return rule;
}

// Places the depth of the current record against the extract interval, whose ends are included.
// For 100 to 200 an ascending file skips 90, reads 150 and ends at 210; a descending one skips 210
// and ends at 90.
int CDTLASFileSource::DepthRule() {
    const double depth = m_record.empty() ? 0 : m_record[0];
    double high = 0, low = 0;
    OrderPair(high, low, data->settings.extractTop, data->settings.extractBottom);
    const bool ascending = !(data->Item(CDTTransferData::STRT).value > data->Item(CDTTransferData::STOP).value);
    if (depth < low)
        return ascending ? kRowSkip : kRowEnd;
    if (depth > high)
        return ascending ? kRowEnd : kRowSkip;
    return kRowRead;
}

// Shares the record out to the curves and widens their ranges. Nulls do go into current and the
// kept columns, so the rows stay aligned with the depths.
void CDTLASFileSource::TakeRecord(CDTValues* const* kept) {
    const double nul = data->NullValue();
    for (std::size_t i = 0; i < m_record.size() && i < data->curves.size(); ++i) {
        CDTCurve& c = *data->curves[i];
        const double v = m_record[i];
        c.current = v;
        if (kept && kept[i])
            kept[i]->push_back(v);
        if (v == nul)
            continue; // nulls are no values of the range
        // A minimum or maximum equal to the null value means that none is known yet. Starting
        // there with a null of -999.25, the values -999.25, 5 and 3 leave a range of 3 to 5.
        if (c.minimum == nul || c.minimum > v)
            c.minimum = v;
        if (c.maximum == nul || c.maximum < v)
            c.maximum = v;
    }
}

// Reads rows until the data or the interval end, or an error comes, and returns that last code.
// Curves that are not selected get their range but no values, which saves memory on files with
// many curves.
int CDTLASFileSource::ReadKeptRows() {
    if (!m_reading) {
        kv::ui().messageBox(QStringLiteral("File has been closed"), QString(), kv::mb::Ok | kv::mb::IconError);
        return kRowClosed;
    }
    const std::size_t n = data->curves.size();
    if (m_record.size() != n)
        m_record.assign(n, 0);
    // Only the depths and the curves to be stored keep their values.
    std::vector<CDTValues*> kept(n, nullptr);
    const std::size_t guess = RowsHint();
    // Ignores an index beyond the curves and one already taken, so a curve selected twice, or the
    // depth selected again, gets each value once.
    auto keep = [&](std::size_t i) {
        if (i >= n || kept[i])
            return;
        kept[i] = &data->curves[i]->values;
        kept[i]->clear();
        kept[i]->reserve(guess);
    };
    keep(0);
    for (unsigned e : data->settings.selectedCurves)
        keep(e);
    int r = kRowRead;
    while (r == kRowRead || r == kRowSkip)
        r = NextRow(kept.data());
    return r;
}

// Moves the curves to the new step one after another through the shared currentItem, currentNull
// and currentPoints. These must be set before ResampleCurrentCurve, which takes no arguments. The
// old columns are needed until the last curve is done, so ReplaceCurvesByOutput comes at the end.
bool CDTLASFileSource::Resample() {
    if (!BuildResampledDepths())
        return false;
    const CDTValues& depths = data->curves.front()->values;
    const CDTValues& fresh = data->outputCurves.front()->values;
    // Points begin at the row whose depth equals the first new depth exactly; if there is none,
    // they begin at row 0.
    std::size_t start = 0;
    if (!fresh.empty()) {
        const auto at = std::find(depths.begin(), depths.end(), fresh.front());
        if (at != depths.end())
            start = std::size_t(at - depths.begin());
    }
    data->currentPoints.clear();
    // The depths are the same for all curves, so they are laid out once and only the values are
    // replaced in the loop below.
    for (std::size_t r = start; r < depths.size(); ++r)
        data->currentPoints.push_back({depths[r], 0});
    for (std::size_t k = 1; k < data->curves.size(); ++k) {
        const CDTCurve& c = *data->curves[k];
        data->currentItem = c.item;
        data->currentNull = data->NullValue();
        data->settings.outputNull = data->NullValue();
        // A column shorter than the depths is filled up with nulls, so no value of the previous
        // curve stays behind in the points.
        for (std::size_t r = start; r < depths.size(); ++r)
            data->currentPoints[r - start].value = r < c.values.size() ? c.values[r] : data->NullValue();
        ResampleCurrentCurve();
        if (data->computeScaleRanges == 1)
            AddOutputScaleRange(int(k));
    }
    return ReplaceCurvesByOutput();
}

// ---- writing -------------------------------------------------------------------

void CDTLASFileSource::Write(const QByteArray& bytes) {
    // Gathers output and passes it on once 1 MiB is reached. There is no return value, so a
    // failure is kept in m_writeFailed, which the section writers and Close report. The buffer is
    // emptied even then, so the lost bytes are not tried again.
    m_outBuffer += bytes;
    if (m_outBuffer.size() >= (1 << 20)) {
        if (m_out.write(m_outBuffer) != m_outBuffer.size())
            m_writeFailed = true;
        m_outBuffer.clear();
    }
}

void CDTLASFileSource::WriteLine(const QString& text) {
    const QByteArray line = kv::toCp1252(text) + "\r\n";
    // Header lines are also collected as the bytes that go to the file, so HeaderValuesNotReadBack
    // can read exactly what was written.
    if (m_inHeader)
        m_headerBytes += line;
    Write(line);
}

namespace {
// A value on one line of the file: a line break would end the item there.
QString OneLine(QString text) {
    // The pair goes first, so a Windows line break becomes one blank and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}
} // namespace

// Compares the collected header bytes with the values that were meant, so it is of use only after
// both WriteVersionSection and WriteWellSection. Curve lines are not covered.
QStringList CDTLASFileSource::HeaderValuesNotReadBack() const {
    return kv::las::HeaderValuesNotReadBack(m_headerBytes, m_meant, 2.0);
}

// "GR" with "GAPI" gives "GR .GAPI". A mnemonic that ends with a period of its own gets the
// separating one directly after it: "No." with "M" gives "No..M".
QString LasMnemonicAndUnit(const QString& mnemonic, const QString& unit) {
    const bool ownPeriod = mnemonic.size() > 1 && mnemonic.endsWith(u'.');
    return mnemonic + (ownPeriod ? QStringLiteral(".") : QStringLiteral(" .")) + unit;
}

// Builds the line as a curve would be written and parses it again with CLas3. The two results are
// set only on true, and both pointers must be valid.
bool LasCurveLineReadBack(const QString& mnemonic, const QString& unit, QString* readMnemonic,
                          QString* readUnit) {
    CLas3 reader;
    Clas3Item item;
    if (!reader.ParseItemLine(LasMnemonicAndUnit(mnemonic, unit) + QStringLiteral("  :"), item))
        return false;
    *readMnemonic = item.m_mnemonic;
    *readUnit = item.m_unit;
    return true;
}

// Finds a name that is not taken, in either case, and that comes back unchanged when its line is
// read. It tries the mnemonic itself, then one with blanks and separators replaced by underscores,
// then numbered forms. If "GR:1" does not fit, "GR_1" is tried, and if that is taken, "GR_1_2",
// "GR_1_3" and so on.
QString LasWritableMnemonic(const QString& mnemonic, const QString& unit,
                            const QStringList& taken) {
    auto fits = [&](const QString& name) {
        QString m, u;
        return !name.isEmpty() && !taken.contains(name, Qt::CaseInsensitive) &&
               LasCurveLineReadBack(name, unit, &m, &u) && m == name;
    };
    if (fits(mnemonic))
        return mnemonic;
    QString safe;
    for (const QChar c : mnemonic.trimmed())
        safe += c.isSpace() || QStringView(u".:[]{}|,;\"").contains(c) ? u'_' : c;
    if (safe.isEmpty())
        safe = QStringLiteral("CURVE");
    if (fits(safe))
        return safe;
    for (int n = 2;; ++n)
        if (const QString numbered = safe + u'_' + QString::number(n); fits(numbered))
            return numbered;
}

// Puts the description straight after the colon, since ParseLine kept the blank that followed it;
// adding one here would lengthen the line with each import and export.
QString CDTLASFileSource::ItemLine(const CDTItem& item, const char* gap) const {
    QString desc = item.description;
    // Line breaks at the end are cut off first, because OneLine would turn them into trailing
    // blanks.
    while (desc.endsWith(u'\n') || desc.endsWith(u'\r'))
        desc.chop(1);
    return LasMnemonicAndUnit(item.mnemonic, item.unit) + QLatin1String(gap) + OneLine(item.data) +
           QStringLiteral("    :") + OneLine(desc);
}

// Must come before WriteWellSection, because it empties the lists that both sections fill for the
// later comparison. WRAP is written from the wrapOutput setting, not from the value the file was
// read with.
bool CDTLASFileSource::WriteVersionSection() {
    // Every header line is read back once the well section is written.
    m_headerBytes.clear();
    m_meant.clear();
    m_inHeader = true;
    WriteLine(QStringLiteral("~VERSION INFORMATION"));
    WriteLine(ItemLine(data->version, "    "));
    QString desc = data->wrap.description;
    while (desc.endsWith(u'\n') || desc.endsWith(u'\r'))
        desc.chop(1);
    const bool wrapped = data->settings.wrapOutput == 1;
    WriteLine(
        data->wrap.mnemonic + QStringLiteral(" .") + data->wrap.unit + QStringLiteral("    ") +
        (wrapped ? QStringLiteral("YES     :") : QStringLiteral("NO      :")) + OneLine(desc));
    m_inHeader = false;
    m_meant.push_back({data->version.mnemonic, data->version.data, true});
    m_meant.push_back(
        {data->wrap.mnemonic, wrapped ? QStringLiteral("YES") : QStringLiteral("NO")});
    return !m_writeFailed;
}

// Writes STRT and STOP from the extract interval instead of the limits of the file read, and turns
// them round for reversed output. STRT and STOP are changed in copies, while a changed STEP stays
// in data.
bool CDTLASFileSource::WriteWellSection() {
    using T = CDTTransferData;
    CDTSettings& s = data->settings;
    m_inHeader = true;
    WriteLine(QStringLiteral("~WELL INFORMATION"));
    double high = 0, low = 0;
    OrderPair(high, low, s.extractTop, s.extractBottom);
    const QString highText = QString::fromLatin1(RowNumber(high, 0)), lowText = QString::fromLatin1(RowNumber(low, 0));
    const bool ascending = data->Item(T::STOP).value > data->Item(T::STRT).value;
    // The lower depth comes first for an ascending file in its own order and for a descending one
    // reversed. An ascending extract from 100 to 500, reversed, gets STRT 500.000000 and STOP
    // 100.000000.
    const bool lowFirst = (s.reverseOutput == 1) != ascending;
    CDTItem strt = data->Item(T::STRT), stop = data->Item(T::STOP);
    strt.data = lowFirst ? lowText : highText;
    stop.data = lowFirst ? highText : lowText;
    CDTItem& step = data->Item(T::STEP);
    if (s.reverseOutput == 1) {
        auto flip = [&step](bool negative) {
            if (negative)
                step.data = step.data.mid(1);
            else
                step.data.prepend(u'-');
        };
        // Reversing an ascending file turns a new step of 0.5 into -0.5, in the settings as well
        // as in the item. InExtract uses the size of the step alone, so the sign does not change
        // which rows are written.
        if (ascending && s.newStep != kNoNewStep) {
            s.newStep = -s.newStep;
            step.value = s.newStep;
            step.data = QStringLiteral("-") + s.newStepText;
        } else if (ascending) {
            flip(s.newStepText.startsWith(u'-'));
        } else {
            flip(s.newStep < 0);
        }
    }
    WriteLine(ItemLine(strt, "    "));
    WriteLine(ItemLine(stop, "    "));
    m_meant.push_back({strt.mnemonic, strt.data, true});
    m_meant.push_back({stop.mnemonic, stop.data, true});
    for (int i = T::STEP; i <= T::UWI; ++i) {
        const CDTItem& item = data->wellItems[std::size_t(i)];
        WriteLine(ItemLine(item, "    "));
        m_meant.push_back({item.mnemonic, item.data, i == T::STEP || i == T::NUL});
    }
    m_inHeader = false;
    return !m_writeFailed;
}

// A selection of zero or more is a position in selectedCurves, not a curve index; a negative one
// writes all selected curves. These come out in the order of the file, while the data rows follow
// selectedCurves, so that list must be ascending for lines and columns to agree.
bool CDTLASFileSource::WriteCurveSection(int selection) {
    // Makes the next WriteRow put a ~A line before its row.
    curveHeaderPending = 1;
    WriteLine(QStringLiteral("~CURVE INFORMATION"));
    if (data->curves.empty())
        return !m_writeFailed;
    WriteLine(ItemLine(data->curves.front()->item, "  "));
    const auto& sel = data->settings.selectedCurves;
    if (selection >= 0) {
        if (std::size_t(selection) < sel.size() && sel[std::size_t(selection)] < data->curves.size())
            WriteLine(ItemLine(data->curves[sel[std::size_t(selection)]]->item, "  "));
    } else {
        for (std::size_t k = 0; k < data->curves.size(); ++k)
            for (unsigned e : sel)
                if (e == k)
                    WriteLine(ItemLine(data->curves[k]->item, "  "));
    }
    return !m_writeFailed;
}

// The widths follow WriteDataRow: "~A" with 12 characters matches the 14 of the depth, and each
// curve has 14 and two blanks. There must be at least the depth curve.
QString CDTLASFileSource::DataHeaderLine() const {
    QString line = QStringLiteral("~A") + RightAligned(data->curves.front()->item.mnemonic, 12) + QStringLiteral("  ");
    for (unsigned e : data->settings.selectedCurves)
        if (e < data->curves.size())
            line += RightAligned(data->curves[e]->item.mnemonic, 14) + QStringLiteral("  ");
    return line;
}

bool CDTLASFileSource::InExtract(double depth) const {
    double high = 0, low = 0;
    const_cast<CDTLASFileSource*>(this)->OrderPair(high, low, data->settings.extractTop, data->settings.extractBottom);
    // The ends are depths of the column itself, converted and rounded as it
    // was: a first or last row a rounding away from them is still in. A
    // millionth of the step is far below any spacing of rows.
    const double newStep = data->settings.newStep;
    // A new step takes precedence over the STEP item, as the rows then have that spacing. A step
    // of 0.1524 gives a tolerance of about 1.5e-7; a step of zero or one that is not finite counts
    // as 1.
    const double step = newStep != kNoNewStep && newStep != 0 ? std::fabs(newStep)
                                                               : std::fabs(data->Item(CDTTransferData::STEP).value);
    const double tolerance = std::max(1e-9, (std::isfinite(step) && step > 0 ? step : 1.0) * 1e-6);
    return depth >= low - tolerance && depth <= high + tolerance;
}

// Writes the row with the selected curves in the order of selectedCurves. The row must exist in
// the depth column, but a shorter curve gets the null value so that the columns stay in place.
void CDTLASFileSource::WriteDataRow(std::size_t row, bool wrapped) {
    const double nul = data->NullValue();
    auto value = [&](unsigned e) {
        const CDTCurve& c = *data->curves[e];
        return row < c.values.size() ? c.values[row] : nul;
    };
    const double depth = data->curves.front()->values[row];
    QByteArray line;
    // The depth stands alone on its line, followed by valuesPerLine values a line: with 4 a line,
    // 9 curves fill lines of 4, 4 and 1.
    if (wrapped) {
        line += RowNumber(depth, 7) + "\r\n";
        int onLine = 0;
        for (unsigned e : data->settings.selectedCurves) {
            if (e >= data->curves.size())
                continue;
            line += RowNumber(value(e), 14) + "  ";
            if (++onLine == valuesPerLine) {
                line += "\r\n";
                onLine = 0;
            }
        }
        // A full last line has ended already: LAS 2.0 allows no blank line in ~A.
        if (onLine != 0)
            line += "\r\n";
    } else {
        line += RowNumber(depth, 14) + "  ";
        for (unsigned e : data->settings.selectedCurves)
            if (e < data->curves.size())
                line += RowNumber(value(e), 14) + "  ";
        line += "\r\n";
    }
    Write(line);
}

// In forward order it writes the rows from nextRow on, so it can be called again after more rows
// were added. Reversed output starts from the last row in each call and therefore needs all rows
// to be there.
bool CDTLASFileSource::WriteAllData() {
    if (data->curves.empty())
        return true;
    const bool wrapped = data->settings.wrapOutput == 1;
    const bool reversed = data->settings.reverseOutput == 1;
    const CDTValues& depths = data->curves.front()->values;
    // Every layout opens its data with the ~A line, so a wrapped file reads back.
    if (headerPending == 1 || (reversed && !wrapped)) {
        WriteLine(DataHeaderLine());
        headerPending = 0;
    }
    if (!reversed) {
        for (std::size_t r = std::size_t(std::max(nextRow, 0)); r < depths.size(); ++r)
            if (InExtract(depths[r]))
                WriteDataRow(r, wrapped);
        // Rows outside the extract interval count as done too, so they are not looked at again.
        nextRow = int(depths.size());
    } else {
        // The index is unsigned, so it is tested before it is lowered: the body sees the last row
        // first and row 0 last, and an empty column gives no pass.
        for (std::size_t r = depths.size(); r-- > 0;)
            if (InExtract(depths[r]))
                WriteDataRow(r, wrapped);
    }
    return !m_writeFailed;
}

// Writes the current value of the depth and the curves, as the last accepted ReadRow left them,
// with five decimals. selection has the same meaning as in WriteCurveSection. Unlike WriteAllData
// it returns false when there are no curves.
bool CDTLASFileSource::WriteRow(int selection) {
    if (data->curves.empty())
        return false;
    QByteArray line;
    char buf[64];
    line += QByteArray(buf, std::snprintf(buf, sizeof buf, "%15.5f", data->curves.front()->current));
    const auto& sel = data->settings.selectedCurves;
    auto add = [&](unsigned e) {
        if (e < data->curves.size())
            line += QByteArray(buf, std::snprintf(buf, sizeof buf, " %15.5f", data->curves[e]->current));
    };
    if (selection >= 0) {
        if (std::size_t(selection) < sel.size())
            add(sel[std::size_t(selection)]);
    } else {
        for (unsigned e : sel)
            add(e);
    }
    // The ~A line goes out once, before the first row that follows a curve section.
    if (curveHeaderPending == 1) {
        Write("~A\r\n");
        curveHeaderPending = 0;
    }
    Write(line + "\r\n");
    return !m_writeFailed;
}
