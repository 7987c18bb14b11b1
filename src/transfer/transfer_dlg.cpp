/*
 * Shows one window for exporting, importing and backing up wells, and turns what its controls hold
 * into a single request to the transfer functions. The parameters handed in fill the controls
 * once, in onInitDialog; after that Run reads the controls, except for a backup, whose scope still
 * comes from the parameters. With a database, FillWells ends by calling FillLogs, because the log
 * list depends on the selected well. UpdateControls must follow a change of direction or of
 * m_bRunning, since it derives from them what may be touched. Run leaves its exit code in
 * m_nExitCode, which closes the window as its result.
 */
#include "transfer/transfer_dlg.h"

#include "common/dyna_database.h"
#include "common/well_read_door.h"
#include "import/progress_dlg_sink.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "transfer/transfer.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

using kv::Ctl;
using namespace kv::transfer;

namespace {

// Sits at index 0 of the log list. Run recognises it by that position, not by its text, so nothing
// may be added before it.
const QString kWholeWell = QStringLiteral("(the whole well and all its logs)");

kv::DialogTemplate TransferTemplate() {
    namespace cs = kv::cs;
    return {CTransferDlg::IDD,
            QStringLiteral("Data Transfer"),
            262,
            206,
            {
                {-1, Ctl::Static, QStringLiteral("Database:"), 6, 8, 40, 8},
                {CTransferDlg::IdDatabase, Ctl::Static, QString(), 48, 8, 208, 8, cs::NoPrefix},
                {CTransferDlg::IdExport, Ctl::RadioButton, QStringLiteral("&Export"), 48, 22, 50, 10, cs::Group},
                {CTransferDlg::IdImport, Ctl::RadioButton, QStringLiteral("&Import"), 104, 22, 50, 10},
                {-1, Ctl::Static, QStringLiteral("&Well:"), 6, 40, 40, 8},
                {CTransferDlg::IdWell, Ctl::ComboBox, QString(), 48, 38, 208, 120, cs::DropList | cs::Group},
                {-1, Ctl::Static, QStringLiteral("&Log:"), 6, 56, 40, 8},
                {CTransferDlg::IdLog, Ctl::ComboBox, QString(), 48, 54, 208, 120, cs::DropList},
                {CTransferDlg::IdUpdate, Ctl::CheckBox,
                 QStringLiteral("&Update the rows the target holds; delete nothing"), 48, 70, 208, 10},
                {-1, Ctl::Static, QStringLiteral("&File:"), 6, 88, 40, 8},
                {CTransferDlg::IdFile, Ctl::Edit, QString(), 48, 86, 152, 12},
                {CTransferDlg::IdBrowse, Ctl::PushButton, QStringLiteral("&Browse..."), 204, 85, 52, 14},
                {CTransferDlg::IdResult, Ctl::ListBox, QString(), 6, 104, 250, 76},
                {CTransferDlg::IdStart, Ctl::PushButton, QStringLiteral("&Start"), 146, 186, 52, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("&Close"), 204, 186, 52, 14},
            }};
}

} // namespace

CTransferDlg::CTransferDlg(const TransferParameters& params, CDynaDatabase* db, QWidget* parent)
    : kv::Dialog(TransferTemplate(), parent), m_params(params), m_pDb(db) {}

bool CTransferDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    setItemText(IdDatabase, m_pDb ? m_params.dsn + (m_params.user.isEmpty() ? QString() : QStringLiteral(" (") +
                                                                                        m_params.user + QLatin1Char(')'))
                                  : QStringLiteral("not connected"));
    // An empty or unknown type falls to Export, matching the tests further down, which take
    // whatever isn't Import as an export.
    checkRadioButton(IdExport, IdImport, m_params.type == QLatin1String("import") ? IdImport : IdExport);
    setCheck(IdUpdate, m_params.update ? 1 : 0);
    setItemText(IdFile, m_params.fileName);
    // The result's lines are long (what a file held, what was asked): each
    // is shown whole, wrapped at the list's width, never cut at its edge.
    if (auto* list = qobject_cast<QListWidget*>(item(IdResult))) {
        list->setWordWrap(true);
        list->setTextElideMode(Qt::ElideNone);
        list->setResizeMode(QListView::Adjust);
        list->setUniformItemSizes(false);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    FillWells();
    if (m_params.backup) {
        setWindowTitle(QStringLiteral("Data Transfer - Backup"));
        ShowResult({m_params.uwi.isEmpty() ? QStringLiteral("Backup of every well to %1").arg(m_params.fileName)
                                           : QStringLiteral("Backup of well %1 to %2").arg(m_params.uwi, m_params.fileName)});
    }
    UpdateControls();
    return true;
}

// Shows a well as "W1 - North", or as "W1" when it has no name, and keeps the bare UWI as item
// data, since Run and FillLogs need the key and not the display text.
void CTransferDlg::FillWells() {
    resetContent(IdWell);
    if (!m_pDb)
        return;
    try {
        for (const WellEntry& w : ListWells(*m_pDb)) {
            // Only the wells this login may read are offered.
            if (!kv::MayReadWell(m_pDb, w.uwi))
                continue;
            const int i = addString(IdWell, w.name.isEmpty() ? w.uwi : w.uwi + QStringLiteral(" - ") + w.name);
            setItemData(IdWell, i, w.uwi);
            if (w.uwi == m_params.uwi)
                setCurSel(IdWell, i);
        }
    } catch (const kv::DbError& e) {
        ShowResult({e.text()});
    }
    // Reached with no selection when the parameters name no well, or one that isn't in the list. A
    // backup isn't affected, as Run takes its well from the parameters.
    if (curSel(IdWell) < 0 && count(IdWell) > 0)
        setCurSel(IdWell, 0);
    FillLogs();
}

// Rebuilds the list for the selected well, so it has to run again when that selection changes. The
// whole-well entry is added and selected first: if the query fails, or the named log isn't in this
// well, there is still a valid choice.
void CTransferDlg::FillLogs() {
    resetContent(IdLog);
    addString(IdLog, kWholeWell);
    setCurSel(IdLog, 0);
    const int well = curSel(IdWell);
    if (!m_pDb || well < 0)
        return;
    try {
        for (const QString& log : ListLogs(*m_pDb, itemData(IdWell, well).toString())) {
            const int i = addString(IdLog, log);
            if (log == m_params.project && !m_params.wholeWell)
                setCurSel(IdLog, i);
        }
    } catch (const kv::DbError& e) {
        ShowResult({e.text()});
    }
}

// Works out the enabled states afresh from the radio button, m_bRunning and the backup flag. For
// an import the well, log and update boxes are off, because Run passes none of them to
// ImportFromFile.
void CTransferDlg::UpdateControls() {
    const bool exporting = checkedRadioButton(IdExport, IdImport) != IdImport;
    const bool free = !m_bRunning && !m_params.backup;
    for (int id : {IdExport, IdImport, IdFile, IdBrowse})
        enableItem(id, free);
    for (int id : {IdWell, IdLog, IdUpdate})
        enableItem(id, free && exporting);
    // Start ignores the backup flag, so a backup that failed can be started again from the same
    // window.
    enableItem(IdStart, !m_bRunning && m_pDb);
    enableItem(kv::IdCancel, !m_bRunning);
}

void CTransferDlg::ShowResult(const QStringList& lines) {
    m_result = lines;
    resetContent(IdResult);
    for (const QString& line : lines)
        addString(IdResult, line);
}

void CTransferDlg::Browse() {
    const bool exporting = checkedRadioButton(IdExport, IdImport) != IdImport;
    QString dir = QFileInfo(itemText(IdFile)).absolutePath();
    if (itemText(IdFile).isEmpty())
        dir = kv::mapStoredPath(
            kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory")));
    const QString filter = QStringLiteral("EXP files (*.exp);;All Files (*)");
    QString path = exporting ? kv::ui().saveFileName(QStringLiteral("Export to"), dir, filter)
                             : kv::ui().openFileName(QStringLiteral("Import from"), dir, filter);
    if (path.isEmpty())
        return;
    // The suffix is what follows the last dot: "w1" becomes "w1.exp", while "w1.txt" stays. It is
    // added before the path reaches the box, so Run asks about an existing file under the final
    // name.
    if (exporting && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".exp");
    setItemText(IdFile, path);
}

bool CTransferDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && (id == IdExport || id == IdImport)) {
        UpdateControls();
        return true;
    }
    if (id == IdWell && code == kv::Notify::SelChange) {
        FillLogs();
        return true;
    }
    if (id == IdBrowse && code == kv::Notify::Clicked) {
        Browse();
        return true;
    }
    if (id == IdStart && code == kv::Notify::Clicked) {
        Run();
        return true;
    }
    // Consumed even during a run, when it does nothing: closing then would end the window while
    // Run is still working with it.
    if (id == kv::IdCancel) {
        if (!m_bRunning)
            endDialog(m_nExitCode);
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

// Takes one export or import from the controls to the result. The questions come before m_bRunning
// is set, so a user who backs out there leaves the exit code and the shown result as they were.
// True means the transfer itself reported ok.
bool CTransferDlg::Run() {
    if (m_bRunning || !m_pDb)
        return false;
    const bool exporting = checkedRadioButton(IdExport, IdImport) != IdImport;
    QString path = itemText(IdFile).trimmed();
    if (path.isEmpty()) {
        kv::ui().messageBox(exporting ? QStringLiteral("Choose the file to export to.")
                                      : QStringLiteral("Choose the EXP file to import."),
                            QStringLiteral("Data Transfer"), kv::mb::Ok | kv::mb::IconInformation);
        return false;
    }
    if (exporting && !m_params.backup && QFileInfo::exists(path) &&
        kv::ui().messageBox(QStringLiteral("The file %1 exists.\nDo you want to replace it?").arg(path),
                            QStringLiteral("Data Transfer"), kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) !=
            kv::IdYes)
        return false;

    // Set before the transfer starts, so that a Start or Close arriving meanwhile is turned away
    // by Run and onCommand.
    m_bRunning = true;
    UpdateControls();
    ShowResult({exporting ? QStringLiteral("Exporting to %1...").arg(path) : QStringLiteral("Importing %1...").arg(path)});
    // These three are kept apart because the warning box at the end is for failures: a user who
    // cancelled or answered No already knows why nothing was done.
    bool done = false;
    bool cancelled = false;
    bool declined = false; // the user answered No to replacing the stored rows
    QStringList lines;
    QStringList symbolErrors;
    QStringList exportWarnings;
    {
        CProgressDlgSink sink(this, QStringLiteral("Data Transfer"));
        if (exporting) {
            ExportRequest r;
            const int well = curSel(IdWell);
            // A backup goes by the parameters, whatever the well box shows. Otherwise no selection
            // gives an empty UWI, which the check below turns into a message instead of an export.
            r.uwi = m_params.backup ? m_params.uwi : well >= 0 ? itemData(IdWell, well).toString() : QString();
            const int log = curSel(IdLog);
            // In a backup an empty UWI means every well. In an export, index 1 upwards is a single
            // log, taken by its text because log items carry no data; index 0 or no selection
            // means the whole well.
            if (m_params.backup)
                r.scope = m_params.uwi.isEmpty() ? Scope::Database : Scope::Well;
            else if (log > 0) {
                r.scope = Scope::Log;
                r.logId = stringAt(IdLog, log);
            } else {
                r.scope = Scope::Well;
            }
            r.insertMode = checkState(IdUpdate) == 0;
            r.homeDir = m_params.homeDir;
            r.dialect = m_params.server;
            r.userId = m_params.user;
            if (r.scope != Scope::Database && r.uwi.isEmpty()) {
                lines << QStringLiteral("There is no well to export.");
            } else {
                const ExportReport report = ExportToFile(*m_pDb, r, path, &sink);
                done = report.ok;
                cancelled = report.cancelled;
                lines = ReportLines(report);
                if (done)
                    lines.prepend(QStringLiteral("Written to %1.").arg(path));
                exportWarnings = report.warnings;
            }
        } else {
            ImportRequest r;
            r.homeDir = m_params.homeDir;
            r.dialect = m_params.server;
            r.userId = m_params.user;
            const ImportReport report = ImportFromFile(*m_pDb, path, r, &sink);
            done = report.ok;
            cancelled = report.cancelled;
            declined = report.keptStoredRows;
            lines = ReportLines(report);
            symbolErrors = report.symbolErrors;
        }
    }
    m_bRunning = false;
    // Each run that gets this far overwrites the code, so a failed run after a good one leaves 1.
    m_nExitCode = done ? ExitDone : ExitNotDone;
    ShowResult(lines);
    UpdateControls();
    // Files that did not travel are told at once (a backup, which nobody
    // watches to its end, keeps them in its result).
    if (!exportWarnings.isEmpty() && !m_params.backup)
        kv::ui().messageBox(exportWarnings.join(QLatin1Char('\n')), QStringLiteral("Export Error"), kv::mb::Ok);
    if (!symbolErrors.isEmpty())
        kv::ui().messageBox(symbolErrors.join(QLatin1Char('\n')), QStringLiteral("Import Error - User Defined Symbols"),
                            kv::mb::Ok);
    // A backup that failed without being cancelled goes on to the warning instead and keeps the
    // window open, so its result can be read.
    if (m_params.backup && (done || cancelled)) {
        // The program waits for the backup: done or given up, the window goes.
        endDialog(m_nExitCode);
    } else if (!done && !cancelled && !declined) {
        // The first line serves as the reason, such as "There is no well to export."; value(0)
        // gives an empty text if there are no lines.
        kv::ui().messageBox(lines.value(0), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
    return done;
}
