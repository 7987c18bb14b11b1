/*
 * Previews a delimited text file in ten column lists and passes the columns the user picks to
 * CFixedColumnImport, either as a directional survey or as the samples of one curve. Both dialogs
 * share one template and one class, and m_nSurveyMode chooses the path, the profile section and
 * the checks. ReadFile fills the lists and settles m_delimiter, which Engine later hands to the
 * import, so a file has to be read before IMPORT can work. OnImport checks the choices and calls
 * ImportSurvey or ImportCurve, which close the dialog only after a successful import.
 */
#include "import/curve_import_dlg.h"

#include "app/app_dialogs.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/line_source.h"
#include "common/number_text.h"
#include "data/doc_services.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "import/column_import_dlgs.h"
#include "import/las_transfer_db.h"
#include "import/mapped_imports.h"
#include "import/progress_dlg_sink.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/profile.h"
#include "schema/digital_curve_sets.h"

#include <vector>

namespace {

using kv::Ctl;
namespace cs = kv::cs;
constexpr unsigned kError = kv::mb::Ok | kv::mb::IconError;
const QString kAscii = QStringLiteral("ASCII Imports");

// Lays out the controls for both dialogs. Those that only the curve import needs are created
// hidden, and CCurveImport::onInitDialog swaps the visible set.
kv::DialogTemplate drSvTemplate() {
    using D = CDrSvImp;
    kv::DialogTemplate t{D::IDD, QStringLiteral("Directional Survey Import"), 520, 300, {}};
    auto& c = t.controls;
    c.push_back({D::IdChooseFile, Ctl::PushButton, QStringLiteral("Choose File..."), 7, 7, 60, 14});
    c.push_back({D::IdReload, Ctl::PushButton, QStringLiteral("Reload File"), 72, 7, 60, 14});
    c.push_back({D::IdEditFile, Ctl::PushButton, QStringLiteral("Edit File..."), 137, 7, 60, 14});
    // Not a DropList, unlike the column combos, so the user can also type a delimiter. Typed text
    // arrives in onCommand as EditChange.
    c.push_back({D::IdDelimiter, Ctl::ComboBox, QString(), 205, 7, 70, 100});
    c.push_back({D::IdSurveyGroup, Ctl::PushButton, QStringLiteral("Survey Group..."), 285, 7, 60, 14});
    c.push_back({D::IdSurveyText, Ctl::Edit, QString(), 350, 7, 80, 14, cs::ReadOnly});
    c.push_back({D::IdExplain, Ctl::Static, QString(), 7, 26, 500, 16});
    c.push_back({-1, Ctl::Static, QStringLiteral("Choose Start Depth"), 7, 46, 100, 8});
    c.push_back({D::IdStartList, Ctl::ListBox, QString(), 7, 56, 120, 150});
    // The list ids must run consecutively from IdColumn1, because ReadFile and the import checks
    // reach column n as IdColumn1 + n - 1. The tenth list starts at 132 + 9 * 38 = 474 and ends at
    // 510, inside the width of 520.
    for (int k = 0; k < 10; ++k) {
        c.push_back({-1, Ctl::Static, QStringLiteral("Column %1").arg(k + 1), 132 + k * 38, 46, 36, 8});
        c.push_back({D::IdColumn1 + k, Ctl::ListBox, QString(), 132 + k * 38, 56, 36, 150});
    }
    c.push_back({D::IdDepthLabel, Ctl::Static, QStringLiteral("Measured Depth Column "), 7, 214, 90, 8});
    c.push_back({D::IdDepthColumn, Ctl::ComboBox, QString(), 100, 212, 40, 100, cs::DropList});
    c.push_back({D::IdDataLabel, Ctl::Static, QStringLiteral("Inclination Column "), 150, 214, 90, 8});
    c.push_back({D::IdDataColumn, Ctl::ComboBox, QString(), 243, 212, 40, 100, cs::DropList});
    c.push_back({D::IdAzimuthLabel, Ctl::Static, QStringLiteral("Azimuth Column "), 293, 214, 70, 8});
    c.push_back({D::IdAzimuthColumn, Ctl::ComboBox, QString(), 366, 212, 40, 100, cs::DropList});
    c.push_back({D::IdNewData, Ctl::CheckBox, QStringLiteral("with new data"), 7, 234, 80, 10, cs::Hidden});
    c.push_back({D::IdReplaceLabel, Ctl::Static, QStringLiteral("Replace entire curve"), 90, 235, 80, 8, cs::Hidden});
    c.push_back({D::IdCurveLabel, Ctl::Static, QStringLiteral("Importing data into curve:"), 7, 250, 100, 8, cs::Hidden});
    c.push_back({D::IdCurveName, Ctl::Static, QStringLiteral("curve name"), 110, 250, 150, 8, cs::Hidden});
    c.push_back({D::IdImport, Ctl::PushButton, QStringLiteral("IMPORT"), 360, 270, 60, 16});
    c.push_back({D::IdCalcTvd, Ctl::PushButton, QStringLiteral("Calculate TVD"), 290, 270, 60, 16});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 453, 270, 60, 16});
    return t;
}

} // namespace

CDrSvImp::CDrSvImp(QWidget* parent) : Dialog(drSvTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#cccc"));
}

// Has to be called before the dialog opens, since onInitDialog looks up the stored survey group
// through this pointer. ImportSurvey and ImportCurve dereference it, so an import needs a database
// that is not null.
void CDrSvImp::CheckDatabase(CDynaDatabase* db, const QString& uwi) {
    m_pDatabase = db;
    m_strUwi = uwi;
    if (!db)
        kv::ui().messageBox(QStringLiteral("DataBase Error : Database is NULL"), QString(), kError);
}

void CDrSvImp::doDataExchange(kv::DataExchange& dx) { dx.text(IdSurveyText, m_strSurvey); }

// The set-up both onInitDialog versions share. It calls Dialog::onInitDialog itself, so
// CCurveImport gets the base initialisation without running the survey version.
void CDrSvImp::PrepareControls() {
    Dialog::onInitDialog();
    for (const char* d : {"space", "tab", "comma", "quote", "semicolon", "full colon"})
        addString(IdDelimiter, QString::fromLatin1(d));
    for (int id : {int(IdDepthColumn), int(IdDataColumn), int(IdAzimuthColumn)}) {
        for (int n = 1; n <= 10; ++n)
            addString(id, QString::number(n));
        // The blank eleventh entry lets a column be left unset. Its text converts to 0, which the
        // checks before an import treat as no column.
        addString(id, QString());
    }
    setCurSel(IdDelimiter, 0);
    m_strDelimiterName = QStringLiteral("NS");
    m_nImported = 0;
    // These controls act on a chosen file, so they stay disabled until OnChooseFile has a path.
    for (int id : {int(IdImport), int(IdReload), int(IdEditFile), int(IdDepthColumn), int(IdDataColumn),
                   int(IdAzimuthColumn)})
        enableItem(id, false);
}

bool CDrSvImp::onInitDialog() {
    PrepareControls();
    // Must be set before RestoreChoices, which picks the profile section and the keys by this
    // flag.
    m_nSurveyMode = 1;
    RestoreChoices();
    // The stored group, when it is still one of the well's.
    const QString stored = kv::profile().readString(QStringLiteral("General"), QStringLiteral("Import Survey Group ID"));
    m_strSurvey.clear();
    if (!stored.isEmpty() && m_pDatabase) {
        try {
            // A group stored while working on another well is dropped here. A database error also
            // leaves the group empty and keeps its text in m_strError; the dialog still opens, and
            // OnImport then asks for a group.
            if (CMappedImport::GroupsOf(*m_pDatabase, MappedKind::Survey, m_strUwi).contains(stored))
                m_strSurvey = stored;
        } catch (const kv::DbError& e) {
            m_strError = e.text();
        }
    }
    setItemText(IdSurveyText, m_strSurvey);
    return true;
}

// The profile holds list indexes, not column numbers: column 3 is stored as "2". With nothing
// stored every index is 0, so all the combos show column 1 and OnImport refuses until they differ.
void CDrSvImp::RestoreChoices() {
    const kv::IniFile& p = kv::profile();
    // Each mode has its own section, so the columns chosen for surveys do not overwrite those
    // chosen for curves.
    const QString section = m_nSurveyMode ? QStringLiteral("Dir Survey Imports") : kAscii;
    setCurSel(IdDepthColumn, p.readString(section, QStringLiteral("MD col"), QStringLiteral("0")).toInt());
    setCurSel(IdDataColumn,
              p.readString(section, m_nSurveyMode ? QStringLiteral("INC col") : QStringLiteral("Curve col"),
                           QStringLiteral("0"))
                  .toInt());
    if (m_nSurveyMode)
        setCurSel(IdAzimuthColumn, p.readString(section, QStringLiteral("AZ col"), QStringLiteral("0")).toInt());
    setCurSel(IdDelimiter, p.readString(section, QStringLiteral("delimiter"), QStringLiteral("0")).toInt());
}

bool CDrSvImp::onCommand(int id, kv::Notify code) {
    if (id == IdDelimiter && code == kv::Notify::SelChange) {
        ReadFile();
        return true;
    }
    if (id == IdDelimiter && code == kv::Notify::EditChange) {
        // Keeps the typed text for ReadFile, which prefers it to the list selection.
        m_strDelimiterName = itemText(IdDelimiter);
        ReadFile();
        return true;
    }
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdChooseFile:
        OnChooseFile();
        return true;
    case IdReload:
        ReadFile();
        return true;
    case IdEditFile:
        if (!OpenWithDesktop(m_strDataFile))
            kv::ui().messageBox(QStringLiteral("No program is installed to open %1.").arg(m_strDataFile),
                                QStringLiteral("System Information"), kError);
        return true;
    case IdImport:
        OnImport();
        return true;
    case IdSurveyGroup:
        OnSurveyGroup();
        return true;
    case IdCalcTvd:
        OnCalcTvd();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

// Cancelling the file box keeps the earlier file and its preview. A new file is read at once with
// the current delimiter.
void CDrSvImp::OnChooseFile() {
    const QString path = kv::ui().openFileName(
        QStringLiteral("Open Data File"), QString(),
        QStringLiteral("All Files (*.*) |*.*|ASCII files (*.asc) |*.asc|LAS files (*.las) |*.las|CSV files (*.csv) "
                       "|*.csv|Text files (*.txt) |*.txt||"));
    if (path.isEmpty())
        return;
    m_strDataFile = path;
    m_nImported = 0;
    for (int id : {int(IdImport), int(IdReload), int(IdEditFile), int(IdDepthColumn), int(IdDataColumn),
                   int(IdAzimuthColumn)})
        enableItem(id, true);
    ReadFile();
}

QString CDrSvImp::CollapseLine(const QString& line) { return CFixedColumnImport::CollapseLine(line); }

QString CDrSvImp::FieldOf(const QString& line, QChar delimiter, int n) { return CFixedColumnImport::FieldOf(line, delimiter, n); }

void CDrSvImp::ReadFile() {
    // Returning here leaves m_strDelimiterName as it is, so a delimiter typed before a file is
    // chosen still applies to the first read.
    if (m_strDataFile.isEmpty())
        return;
    resetContent(IdStartList);
    for (int k = 0; k < 10; ++k)
        resetContent(IdColumn1 + k);
    // "NS" marks that nothing was typed. Otherwise the first character of the typed text is the
    // delimiter, so typing "|" splits on that character.
    if (m_strDelimiterName != u"NS" && !m_strDelimiterName.isEmpty()) {
        m_delimiter = m_strDelimiterName.front();
    } else {
        // With no list entry selected, curSel is negative and the first entry, space, is used.
        const int sel = std::max(curSel(IdDelimiter), 0);
        const QString name = stringAt(IdDelimiter, sel);
        // Tab and space both split on a space character. The split works on the line as
        // CollapseLine returns it, not on the raw text.
        if (name == u"space" || name == u"tab")
            m_delimiter = u' ';
        else if (name == u"comma")
            m_delimiter = u',';
        else if (name == u"quote")
            m_delimiter = u'"';
        else if (name == u"semicolon")
            m_delimiter = u';';
        else if (name == u"full colon")
            m_delimiter = u':';
    }
    // Typed text serves one read; after this reset the next read goes by the list selection unless
    // something is typed again.
    m_strDelimiterName = QStringLiteral("NS");
    kv::LineSource in;
    if (!in.openFile(m_strDataFile)) {
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
        return;
    }
    std::string_view raw;
    // Only the head of the file is previewed, and the first empty line ends it. Each line read
    // before that becomes a row in order, so a row's index is the zero-based position of its line,
    // which OnImport passes on as the start line.
    while (in.lineNumber() < 201 && in.next(raw)) {
        const QString line = CollapseLine(kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))));
        if (line.isEmpty())
            break;
        if (count(IdStartList) < 200)
            addString(IdStartList, line);
        const QStringList parts = line.split(m_delimiter);
        // The first empty field ends the line's columns. A line that splits into "100", "" and "5"
        // adds 100 to Column 1 and nothing to Columns 2 and 3, so rows of different column lists
        // need not belong to the same line.
        for (int k = 0; k < 10 && k < parts.size() && !parts[k].isEmpty(); ++k)
            addString(IdColumn1 + k, parts[k]);
    }
    // A read error part way leaves the rows already added in the lists.
    if (in.failed())
        kv::ui().messageBox(QStringLiteral("Failed to open ASCII file."), QString(), kError);
}

void CDrSvImp::OnImport() {
    // OK opens the group list but does not go on to import; the user presses IMPORT again once a
    // group is set.
    if (m_nSurveyMode && m_strSurvey.isEmpty()) {
        if (kv::ui().messageBox(QStringLiteral("Please select a Directional Survey Group to import into."),
                                QStringLiteral("System Message"), kv::mb::OkCancel) == kv::IdOk)
            OnSurveyGroup();
        return;
    }
    kv::IniFile& p = kv::profile();
    const QString section = m_nSurveyMode ? QStringLiteral("Dir Survey Imports") : kAscii;
    // The choices are stored before the remaining checks, so they are remembered even when the
    // import is then refused.
    p.writeString(section, QStringLiteral("MD col"), QString::number(curSel(IdDepthColumn)));
    p.writeString(section, m_nSurveyMode ? QStringLiteral("INC col") : QStringLiteral("Curve col"),
                  QString::number(curSel(IdDataColumn)));
    if (m_nSurveyMode) {
        p.writeString(section, QStringLiteral("AZ col"), QString::number(curSel(IdAzimuthColumn)));
        p.writeString(QStringLiteral("General"), QStringLiteral("Import Survey Group ID"), m_strSurvey);
    }
    p.writeString(section, QStringLiteral("delimiter"), QString::number(curSel(IdDelimiter)));
    const int start = curSel(IdStartList);
    if (start < 0) {
        kv::ui().messageBox(QStringLiteral("Please select a Start Depth."), QStringLiteral("System Information"),
                            kv::mb::Ok);
        return;
    }
    const int depthCol = itemText(IdDepthColumn).toInt();
    if (m_nSurveyMode) {
        if (itemText(IdDepthColumn).isEmpty() || itemText(IdDataColumn).isEmpty() || itemText(IdAzimuthColumn).isEmpty()) {
            kv::ui().messageBox(QStringLiteral("Please select a column for MD, INC and AZ."),
                                QStringLiteral("System Message"), kError);
            return;
        }
    } else if (curSel(IdDataColumn) < 0 || itemText(IdDataColumn).isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Please select a Data Column."), QStringLiteral("System Message"), kError);
        return;
    }
    const int dataCol = itemText(IdDataColumn).toInt();
    // Combo texts convert to 0 through 10, so -1 can never equal another column and the test for
    // equal columns below works unchanged in curve mode.
    const int azCol = m_nSurveyMode ? itemText(IdAzimuthColumn).toInt() : -1;
    if (depthCol == dataCol || depthCol == azCol || dataCol == azCol) {
        kv::ui().messageBox(QStringLiteral("Cannot select the same columns.\nPlease choose unique colums for each data set."),
                            QStringLiteral("System Information"), kv::mb::Ok);
        return;
    }
    if (m_nSurveyMode)
        ImportSurvey(start, depthCol, dataCol, azCol);
    else
        ImportCurve(start, depthCol, dataCol);
}

// Takes m_delimiter as the last ReadFile left it, so the import splits on the same character as
// the preview on screen.
CFixedColumnImport CDrSvImp::Engine(int startLine) const {
    CFixedColumnImport imp;
    imp.dataFile = m_strDataFile;
    imp.delimiter = m_delimiter;
    imp.startLine = startLine;
    return imp;
}

void CDrSvImp::ImportSurvey(int startLine, int mdColumn, int incColumn, int azColumn) {
    const struct {
        int column;
        const char* message;
    } lists[] = {{mdColumn, "No information in the Depth Column. Cannot import."},
                 {incColumn, "There is no data in Inclination column. Cannot Import."},
                 {azColumn, "There is no data in Azimuth column. Cannot Import."}};
    // Looks at the previewed rows only, not the whole file: azimuth column 3 needs at least one
    // row in the list IdColumn1 + 2. Testing for less than 1 first keeps an unset column from
    // giving an id below IdColumn1.
    for (const auto& l : lists)
        if (l.column < 1 || count(IdColumn1 + l.column - 1) == 0) {
            kv::ui().messageBox(QString::fromLatin1(l.message), QStringLiteral("System Information"),
                                kv::mb::Ok | kv::mb::IconWarning);
            return;
        }
    CColumnImportResult r;
    {
        // The inner block destroys the progress sink before any of the message boxes below opens.
        CProgressDlgSink sink(this, QStringLiteral("Importing Directional Survey data..."));
        r = Engine(startLine).ImportSurvey(*m_pDatabase, m_strUwi, m_strSurvey, mdColumn, incColumn, azColumn, &sink);
    }
    // A cancel needs no message, being the user's own act. Declining to replace stored rows is
    // likewise a choice, so it is shown as information and not as an error.
    if (!r.ok) {
        // The dialog stays open: nothing was stored.
        if (!r.cancelled)
            kv::ui().messageBox(r.message, QStringLiteral("System Information"),
                                r.keptStoredRows ? kv::mb::Ok | kv::mb::IconInformation : kError);
        return;
    }
    m_nImported = 1;
    // The lines left out are listed before anything else.
    if (!r.skipped.empty())
        kv::ui().messageBox(r.message, QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
    // Asked while the dialog is still open, because OnCalcTvd uses it as the parent window.
    if (kv::ui().messageBox(QStringLiteral("Do you wish to calculate your directional surveys now?"),
                            QStringLiteral("System Message"), kv::mb::YesNo) == kv::IdYes)
        OnCalcTvd();
    endDialog(IdImport);
}

// Clearing the field empties the group, and leaving the list any other way than OK keeps the
// present one.
void CDrSvImp::OnSurveyGroup() {
    CRecDirSurveyBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    const int result = RunLookupTable(box, this, QStringLiteral("Directional Survey List"));
    if (result == CLookupTable::IdClearField) {
        m_strSurvey.clear();
    } else if (result == kv::IdOk) {
        m_strSurvey = box.m_set.m_ID;
        // Any group whose name contains SYSTEM in capitals is refused, and the group chosen
        // earlier is cleared with it, so OnImport will ask again.
        if (m_strSurvey.contains(QLatin1String("SYSTEM"))) {
            kv::ui().messageBox(QStringLiteral("Cannot import into SYSTEM surveys."), QStringLiteral("System Message"),
                                kv::mb::Ok);
            m_strSurvey.clear();
        }
    } else {
        return;
    }
    setItemText(IdSurveyText, m_strSurvey);
}

// Opens the calculation for the group now selected, which can be empty when the button is pressed
// before one is chosen.
void CDrSvImp::OnCalcTvd() {
    kv::DialogArgs args;
    args.parent = this;
    args.db = m_pDatabase;
    args.uwi = m_strUwi;
    args.key = m_strSurvey;
    args.context = m_pDocContext;
    kv::OpenRegisteredDialog(kv::dialogs::kTvdCalculation, args);
}

void CDrSvImp::ImportCurve(int startLine, int depthColumn, int dataColumn) {
    // OnImport does not test for a blank depth column in curve mode; it arrives here as 0 and is
    // turned away.
    if (depthColumn < 1 || count(IdColumn1 + depthColumn - 1) == 0) {
        kv::ui().messageBox(QStringLiteral("No information in the Depth Column. Cannot import."),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    if (dataColumn < 1 || count(IdColumn1 + dataColumn - 1) == 0) {
        kv::ui().messageBox(QStringLiteral("There is no data in Curve%1.  Cannot import").arg(dataColumn),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    // The import itself asks, naming the stored samples, only where it would write over some.
    const bool replace = checkState(IdNewData) == 1;
    CColumnImportResult r;
    {
        CProgressDlgSink sink(this, QStringLiteral("Importing ASCII curve data..."));
        r = Engine(startLine).ImportCurve(*m_pDatabase, m_strUwi, m_strCurveId, depthColumn, dataColumn, replace, &sink);
    }
    if (!r.ok) {
        // Rolled back: the dialog stays open for another try.
        if (!r.cancelled)
            kv::ui().messageBox(r.message, QStringLiteral("System Information"),
                                r.keptStoredRows ? kv::mb::Ok | kv::mb::IconInformation : kError);
        return;
    }
    m_nImported = 1;
    if (!r.skipped.empty())
        kv::ui().messageBox(r.message, QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
    // The document is optional. It is refreshed only after a successful import, since a failed one
    // changed no data.
    if (m_pDoc)
        m_pDoc->RefreshData(128);
    endDialog(IdImport);
}

// Turns the survey dialog into the curve one by relabelling and by showing and hiding controls. It
// does not set m_nSurveyMode, which must already be zero for RestoreChoices and OnImport to take
// the curve path.
bool CCurveImport::onInitDialog() {
    PrepareControls();
    m_strSurvey = QStringLiteral("NS");
    setWindowTitle(QStringLiteral("Choose data file..."));
    setItemText(IdExplain, QStringLiteral("Once the correct delimiter is selected,the data should fill separate curves, "
                                          "starting with the first. Then, from the drop-down lists, choose which curve "
                                          "you wish to import to your track."));
    setItemText(IdDataLabel, QStringLiteral("Data column"));
    for (int id : {int(IdAzimuthLabel), int(IdAzimuthColumn), int(IdSurveyGroup), int(IdSurveyText), int(IdCalcTvd)})
        showItem(id, false);
    for (int id : {int(IdNewData), int(IdCurveLabel), int(IdCurveName)})
        showItem(id, true);
    setItemText(IdCurveName, m_strCurveName);
    // Comes after PrepareControls, which fills the combos; an index can only be selected once its
    // entries exist.
    RestoreChoices();
    return false;
}
