/*
 * Holds one printer choice and keeps it as a small key=value text file in a folder under the home
 * directory. Load parses that file and falls back to the application's printer when it is absent
 * or damaged; Save writes the choice back. SelectStored lends the choice to the application and
 * RestoreDefault returns what was there before, so the two form a pair, and the destructor ends a
 * loan still open. The application's printer, the home directory and the dialog are reached
 * through function members that can be replaced. MakeDefault writes the choice into the user's
 * CUPS options instead.
 */
#include "platform/printer_settings.h"

#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPrinter>
#include <QPrinterInfo>


#include <cerrno>
#include <cfenv>

namespace {

const QString kNotSet = QStringLiteral("printer not set...");
const QByteArray kFirstLine = "Korvelan printer settings 1";
// The file holds a few short lines.
constexpr qint64 kMaxFileBytes = 65535;

// One row ties a key to a member and its allowed range. ToText and FromText both walk the table,
// so a row added here is written and read without further code; the range is checked on reading
// only.
struct IntField {
    const char* key;
    int kv::PrinterSelection::*field;
    int min, max;
};
const IntField kIntFields[] = {
    {"Paper", &kv::PrinterSelection::paperSize, 0, 32767},
    {"PaperLength", &kv::PrinterSelection::paperLength, 0, 100000},
    {"PaperWidth", &kv::PrinterSelection::paperWidth, 0, 100000},
    {"Orientation", &kv::PrinterSelection::orientation, 1, 2},
    {"Resolution", &kv::PrinterSelection::printQuality, -4, 9600},
    {"YResolution", &kv::PrinterSelection::yResolution, 0, 9600},
    {"Colour", &kv::PrinterSelection::color, 1, 2},
    {"Copies", &kv::PrinterSelection::copies, 1, 9999},
    {"Duplex", &kv::PrinterSelection::duplex, 1, 3},
    {"Source", &kv::PrinterSelection::defaultSource, 0, 32767},
    {"Scale", &kv::PrinterSelection::scale, 1, 1000},
};

} // namespace

// Installs the default hooks. They look things up at each call, so a changed home directory
// setting takes effect without a new object. Handing a printer to the application does nothing
// until that hook is replaced, and no dialog hook is set here.
CPrinterSettings::CPrinterSettings(const QString& folder)
    : m_strFolder(folder.isEmpty() ? QStringLiteral("printer settings") : folder) {
    m_fnAppPrinter = []() -> std::optional<kv::PrinterSelection> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return std::nullopt;
        QPrinter printer(info, QPrinter::HighResolution);
        return kv::printerSelectionFrom(printer);
    };
    m_fnSetAppPrinter = [](const std::optional<kv::PrinterSelection>&) {};
    m_fnHomeDir = [] {
        return kv::mapStoredPath(kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory")));
    };
    m_fnUserDefaultsFile = [] { return QDir::home().filePath(QStringLiteral(".cups/lpoptions")); };
}

// Restores the default rounding mode and exception masks after code outside this class has run. A
// missing setting counts as "T", so the reset happens unless it was turned off.
void CPrinterSettings::ResetFloatingPoint() {
    if (kv::profile().readString(QStringLiteral("General"), QStringLiteral("FIX_QUILLANE_10HGPF"),
                                 QStringLiteral("T")) == QLatin1String("T"))
        std::fesetenv(FE_DFL_ENV);
}

CPrinterSettings::~CPrinterSettings() { RestoreDefault(); }

// Without an application printer the selection stays as it was; Load has cleared it by then, so
// there it ends as not set.
void CPrinterSettings::CopyDefaultPrinter() {
    if (auto p = m_fnAppPrinter ? m_fnAppPrinter() : std::nullopt) {
        m_selection = p;
        RefreshName();
    }
}

// The name and print quality are cached copies, so this must run after a change of m_selection.
// The device mode's name is preferred to the device name, and either is cut to 32 characters.
QString CPrinterSettings::RefreshName() {
    if (!m_selection) {
        m_strPrinterName = kNotSet;
        m_nPrintQuality = 0;
    } else {
        m_strPrinterName = m_selection->devmodeDevice.isEmpty() ? m_selection->device.left(32)
                                                                : m_selection->devmodeDevice.left(32);
        m_nPrintQuality = qint16(m_selection->printQuality);
    }
    return m_strPrinterName;
}

// An empty result means refusal: no home directory, or a file or folder name that is more than a
// single name. Callers must test for it before opening anything.
QString CPrinterSettings::FilePath(const QString& fileName) const {
    const QString home = m_fnHomeDir ? m_fnHomeDir() : QString();
    if (home.isEmpty() || !kv::isSingleFileName(fileName) || !kv::isSingleFileName(m_strFolder))
        return {};
    return QDir(home).filePath(m_strFolder + u'/' + fileName);
}

QByteArray CPrinterSettings::ToText(const kv::PrinterSelection& s) {
    // Each entry is one line, so a line break inside a name would make FromText see a second entry
    // or refuse the file.
    auto clean = [](QString t) { return t.remove(u'\r').remove(u'\n').toUtf8(); };
    QByteArray out = kFirstLine + '\n';
    out += "Printer=" + clean(s.device) + '\n';
    out += "DeviceModeName=" + clean(s.devmodeDevice) + '\n';
    out += "Driver=" + clean(s.driver) + '\n';
    out += "Port=" + clean(s.port) + '\n';
    out += "Fields=" + QByteArray::number(s.fields) + '\n';
    for (const IntField& f : kIntFields)
        out += QByteArray(f.key) + '=' + QByteArray::number(s.*f.field) + '\n';
    return out;
}

// Strict on purpose of the format: one unknown key, malformed number or value out of range rejects
// the whole text, so "Copies=0" fails because the minimum is 1. Integer keys that are absent keep
// the struct's defaults, and of a repeated key the last line counts.
std::optional<kv::PrinterSelection> CPrinterSettings::FromText(const QByteArray& text) {
    if (text.size() > kMaxFileBytes)
        return std::nullopt;
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines[0].trimmed() != kFirstLine)
        return std::nullopt;
    kv::PrinterSelection s;
    bool havePrinter = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // One trailing carriage return is dropped, so a file with CRLF line ends still loads.
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        if (line.isEmpty())
            continue;
        // A carriage return inside a value is no file this program wrote.
        if (line.contains('\r'))
            return std::nullopt;
        const qsizetype eq = line.indexOf('=');
        // Refuses a line without '=' and one with an empty key. Only the first '=' divides, so a
        // value may contain more of them.
        if (eq <= 0)
            return std::nullopt;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "Printer") {
            s.device = value;
            havePrinter = !value.isEmpty();
        } else if (key == "DeviceModeName") {
            s.devmodeDevice = value.left(32);
        } else if (key == "Driver") {
            s.driver = value;
        } else if (key == "Port") {
            s.port = value;
        } else if (key == "Fields") {
            bool ok = false;
            s.fields = value.toUInt(&ok);
            if (!ok)
                return std::nullopt;
        } else {
            bool known = false;
            for (const IntField& f : kIntFields) {
                if (key != f.key)
                    continue;
                bool ok = false;
                const int v = value.toInt(&ok);
                if (!ok || v < f.min || v > f.max)
                    return std::nullopt;
                s.*f.field = v;
                known = true;
            }
            if (!known)
                return std::nullopt;
        }
    }
    // The device name is the one required entry; an empty "Printer=" counts as missing.
    if (!havePrinter)
        return std::nullopt;
    return s;
}

// The result is 0 or an errno code, and 0 does not prove that the file was used: it also follows a
// missing home directory or a damaged file, both already reported to the user. ENOENT means that
// the file could not be opened and the application's printer was taken, EACCES that the folder is
// unusable.
int CPrinterSettings::Load(const QString& fileName) {
    m_strFileName = fileName;
    m_selection.reset();
    const QString home = m_fnHomeDir ? m_fnHomeDir() : QString();
    if (home.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"), kv::mb::Ok);
        RefreshName();
        return 0;
    }
    const QString folder = QDir(home).filePath(m_strFolder);
    if (!kv::isSingleFileName(m_strFolder) || !QDir().mkpath(folder)) {
        RefreshName();
        return EACCES;
    }
    const QString path = FilePath(fileName);
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        CopyDefaultPrinter();
        RefreshName();
        return ENOENT;
    }
    // Reading one byte more than allowed makes an oversized file show: 65536 bytes arrive and
    // FromText refuses them, without the rest being read.
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    f.close();
    auto s = FromText(bytes);
    if (!s) {
        CopyDefaultPrinter();
        kv::ui().messageBox(
            QStringLiteral("There was an error loading your printer settings.\nPrinter restored to Windows Default"),
            QStringLiteral("Printer Settings Error"), kv::mb::IconError);
        // With the damaged file gone, the next Load takes the quiet ENOENT path instead of showing
        // the same error again.
        if (!QFile::remove(path))
            kv::ui().messageBox(QStringLiteral("Failed to delete file ") + fileName +
                                    QStringLiteral("\nPlease delete manually"),
                                QStringLiteral("Printer settings Error"), kv::mb::Ok);
        RefreshName();
        return 0;
    }
    m_selection = s;
    RefreshName();
    return 0;
}

// With nothing selected this returns 0 and leaves an existing file untouched. Otherwise a bad name
// or folder gives EACCES and a failed write EIO.
int CPrinterSettings::Save(const QString& fileName) {
    if (!m_selection)
        return 0;
    const QString home = m_fnHomeDir ? m_fnHomeDir() : QString();
    if (home.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"), kv::mb::Ok);
        return 0;
    }
    m_strFileName = fileName;
    const QString path = FilePath(fileName);
    if (path.isEmpty() || !QDir().mkpath(QDir(home).filePath(m_strFolder)))
        return EACCES;
    return kv::writeFileWhole(path, ToText(*m_selection)) ? 0 : EIO;
}

QString CPrinterSettings::PrinterSetup() {
    // The dialog edits a copy, so a cancel leaves the stored selection and its cached name alone,
    // even though the text returned then says that no printer is set.
    kv::PrinterSelection s = m_selection.value_or(kv::PrinterSelection{});
    const bool ok = m_fnPrintDialog && m_fnPrintDialog(s);
    // Done before the result is looked at, so that it also follows a cancelled dialog.
    ResetFloatingPoint();
    if (!ok)
        return kNotSet;
    m_selection = s;
    return RefreshName();
}

// A second call during a loan must do nothing: it would save the lent selection as the
// application's own and lose the real one.
void CPrinterSettings::SelectStored() {
    if (m_bLent)
        return;
    m_saved = m_fnAppPrinter ? m_fnAppPrinter() : std::nullopt;
    m_bLent = true;
    if (m_fnSetAppPrinter)
        m_fnSetAppPrinter(m_selection);
}

void CPrinterSettings::RestoreDefault() {
    if (!m_bLent)
        return;
    // Clearing the flag makes a repeated call harmless, such as the destructor's after an explicit
    // restore.
    m_bLent = false;
    if (m_fnSetAppPrinter)
        m_fnSetAppPrinter(m_saved);
    m_saved.reset();
    ResetFloatingPoint();
}

// The loan flag, the saved printer and the hooks are not copied; a loan stays with the object that
// made it.
void CPrinterSettings::CopyFrom(const CPrinterSettings& other) {
    m_selection = other.m_selection;
    m_strPrinterName = other.m_strPrinterName;
    m_strFileName = other.m_strFileName;
    m_strFolder = other.m_strFolder;
    m_nPrintQuality = other.m_nPrintQuality;
}

// Each name is cut to 200 characters, and all three are empty when nothing is selected.
void CPrinterSettings::GetDeviceNames(QString& driver, QString& device, QString& port) const {
    driver = m_selection ? m_selection->driver.left(200) : QString();
    device = m_selection ? m_selection->device.left(200) : QString();
    port = m_selection ? m_selection->port.left(200) : QString();
}

bool CPrinterSettings::CanOpenPrinter(const QString& name) {
    return !name.isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

void CPrinterSettings::Replace(const std::optional<kv::PrinterSelection>& selection) {
    if (m_bLent)
        return; // lent to the application: kept as it is until given back
    m_selection = selection;
    RefreshName();
}

// Writes the selection as CUPS job options. In IPP, orientation 3 is portrait and 4 is landscape.
// Unknown paper and a quality of zero or below are left out, so the printer's own values apply.
QStringList CPrinterSettings::DefaultOptions(const kv::PrinterSelection& s) {
    QStringList out;
    if (const QPageSize page = kv::pageSizeOf(s); page.isValid())
        out << QStringLiteral("media=") + page.key();
    out << QStringLiteral("orientation-requested=%1").arg(s.orientation == 2 ? 4 : 3);
    out << QStringLiteral("print-color-mode=") +
               (s.color == 2 ? QStringLiteral("color") : QStringLiteral("monochrome"));
    out << QStringLiteral("sides=") + (s.duplex == 2   ? QStringLiteral("two-sided-long-edge")
                                       : s.duplex == 3 ? QStringLiteral("two-sided-short-edge")
                                                       : QStringLiteral("one-sided"));
    out << QStringLiteral("copies=%1").arg(std::max(1, s.copies));
    if (s.printQuality > 0)
        out << QStringLiteral("printer-resolution=%1dpi").arg(s.printQuality);
    return out;
}

// Rewrites the options file with the other non-empty lines in their order and one new line for
// this printer at the end. False when there is no selection, the name cannot be written, or the
// file is too large or cannot be saved.
bool CPrinterSettings::MakeDefault(const QString& printerName) {
    const QString name = printerName.trimmed();
    const QString path = m_fnUserDefaultsFile ? m_fnUserDefaultsFile() : QString();
    // A destination name is one word of the file; a blank or line break would
    // change what the line says.
    if (!m_selection || name.isEmpty() || path.isEmpty() || name.contains(QRegularExpression(QStringLiteral("[\\s/#]"))))
        return false;
    // Each line names a destination: "Dest <name> options" or, for the
    // user's default printer, "Default <name> options".
    QStringList lines;
    // A printer not yet listed gets "Dest". A listed one keeps the keyword of its old line, so
    // "Default office copies=2" is replaced by another "Default office" line and stays the user's
    // default.
    QString keyword = QStringLiteral("Dest");
    QFile in(path);
    if (in.open(QIODevice::ReadOnly)) {
        if (in.size() > kMaxFileBytes)
            return false;
        for (const QString& line : QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            // The whole second word is compared, so for "office" a line naming "office/draft" is
            // another destination and is kept.
            const QStringList words = line.trimmed().split(u' ', Qt::SkipEmptyParts);
            if (words.size() >= 2 && words[1].compare(name, Qt::CaseInsensitive) == 0 &&
                (words[0].compare(u"Dest", Qt::CaseInsensitive) == 0 ||
                 words[0].compare(u"Default", Qt::CaseInsensitive) == 0)) {
                keyword = words[0];
                continue;
            }
            lines << line;
        }
    }
    lines << QStringList{keyword, name, DefaultOptions(*m_selection).join(u' ')}.join(u' ');
    QDir().mkpath(QFileInfo(path).absolutePath());
    return kv::writeFileWhole(path, (lines.join(u'\n') + u'\n').toUtf8());
}
