// Backups, the exit dialog and the transfer of the settings file.
#include "app/backup.h"

#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/main_frame.h"
#include "common/dialog_registry.h"
#include "common/sibling_launcher.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/db_error.h"
#include "schema/access_sets.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

using kv::Ctl;

namespace {
const QString kGeneral = QStringLiteral("General");
// Serves both as the text of the list row and as the test in onCommand, so the two cannot drift
// apart.
const QString kOtherFolder = QStringLiteral("Other folder...");

// Puts the middle of the widget on the middle of the screen area left free by panels. The offset
// is half the widget's size, so the size must be final before the call; without a screen the
// widget stays where it is.
void Centre(QWidget* w) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

// The whole file, or an error shown with its path; false on failure.
bool ReadWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kv::ui().messageBox(QStringLiteral("Failed to open ") + path, QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // The size is noted before reading because readAll reports no error by itself: fewer bytes
    // than this means the read broke off.
    const qint64 size = file.size();
    bytes = file.readAll();
    if (bytes.size() < size) {
        kv::ui().messageBox(QStringLiteral("File ") + path + QStringLiteral(" contains no data"), QString(),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    return true;
}
} // namespace

// The whole path, however long the folder: a cut name would lose its date or
// ".exp" and the "already exists" check would test another file.
QString BackupFileName(const QString& folder, const QString& date, unsigned sequence) {
    // Folder "/data", date "240307" and sequence 5 give "/data/24030705.exp". Two digits are a
    // minimum width, not a limit, so OnBackup caps the number at 99 to keep the length of the name
    // even.
    return folder + QLatin1Char('/') + date + QString::asprintf("%02u", sequence) + QStringLiteral(".exp");
}

// ---- dialogs ---------------------------------------------------------------------------

CExitDlg::CExitDlg(QWidget* parent)
    : kv::Dialog({10133,
                  QStringLiteral("Exit System"),
                  200,
                  70,
                  {
                      {-1, Ctl::Static, QStringLiteral("Before exiting from the system, perform a BACKUP to avoid DATA LOSS."),
                       8, 8, 184, 20},
                      {IDC_START_BACKUP, Ctl::PushButton, QStringLiteral("Start &Backup"), 8, 40, 56, 14},
                      {kv::IdOk, Ctl::PushButton, QStringLiteral("E&xit without Backup"), 70, 40, 70, 14},
                      {kv::IdCancel, Ctl::PushButton, QStringLiteral("&Cancel"), 146, 40, 46, 14, kv::cs::Default},
                  }},
                 parent) {}

bool CExitDlg::onInitDialog() {
    const bool r = kv::Dialog::onInitDialog();
    Centre(this);
    return r;
}

bool CExitDlg::onCommand(int id, kv::Notify code) {
    if (id == IDC_START_BACKUP && code == kv::Notify::Clicked) {
        // Ends with the button's own ID, which lets ConfirmExit tell a wanted backup from IdOk and
        // IdCancel. The other two buttons are left to the base class.
        endDialog(IDC_START_BACKUP);
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

// The dialog has no buttons, just the list: picking a row is the confirmation, and onCommand fills
// m_strFolder before it ends the dialog with IdOk.
CBackupToDlg::CBackupToDlg(QWidget* parent)
    : kv::Dialog({10135,
                  QStringLiteral("Backup To"),
                  160,
                  60,
                  {{IDC_FOLDERS, Ctl::ListBox, {}, 4, 4, 152, 52}}},
                 parent) {}

// Offers the BACKUP folder under the home directory and a row for a free choice. With no home
// directory set, the list stays empty after the message, so nothing can be picked and m_strFolder
// is not set by this dialog.
bool CBackupToDlg::onInitDialog() {
    const bool r = kv::Dialog::onInitDialog();
    Centre(this);
    m_strHome = GetProfileString(kGeneral, QStringLiteral("Home Directory"));
    if (m_strHome.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return r;
    }
    addString(IDC_FOLDERS, kv::mapStoredPath(m_strHome) + QStringLiteral("/BACKUP"));
    addString(IDC_FOLDERS, kOtherFolder);
    return r;
}

bool CBackupToDlg::onCommand(int id, kv::Notify code) {
    if (id == IDC_FOLDERS && code == kv::Notify::SelChange) {
        const int sel = curSel(IDC_FOLDERS);
        // No row is selected after a cancelled folder choice, and there is then no text to fetch.
        if (sel < 0)
            return true;
        QString folder = stringAt(IDC_FOLDERS, sel);
        if (folder == kOtherFolder) {
            folder = kv::ui().folderName(QStringLiteral("Backup To"), kv::mapStoredPath(m_strHome));
            if (folder.isEmpty()) {
                // Taking the selection away leaves the dialog open for another try and lets the
                // same row count as a change when it is picked again.
                setCurSel(IDC_FOLDERS, -1);
                return true;
            }
        }
        // Missing parent folders are made too and an existing folder is left alone, so the BACKUP
        // folder need not be there beforehand.
        QDir().mkpath(folder);
        m_strFolder = folder;
        endDialog(kv::IdOk);
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

// ---- commands --------------------------------------------------------------------------

bool CKelvaneApp::OnBackup() {
    // Taken once, before any dialog, so that the access check, the transfer settings and the
    // closing message speak of the same well. An empty uwi means a backup of the whole database.
    // Up to the question about replacing a file, each return leaves the stored sequence, date and
    // transfer settings as they were.
    const ActiveLogData active = ActiveWindowData();
    if (!IsIdentityComplete()) {
        kv::ui().messageBox(QStringLiteral("Connect to a database first."), QStringLiteral("System Information"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // Only the wells the login may see are backed up: the open log's well is
    // refused before a file is made, a whole database leaves the others out.
    QStringList leftOut;
    // Both the access checks and the list of wells query the database; an error in either ends the
    // backup before a folder is asked for.
    try {
        if (m_pDatabase && !active.uwi.isEmpty() && !kv::MayOpenWell(m_pDatabase, m_strUserID, active.uwi)) {
            kv::ui().messageBox(kv::NoWellAccessText(m_pDatabase, m_strUserID, active.uwi,
                                                     QStringLiteral("Not backed up")),
                                QStringLiteral("Backup"), kv::mb::Ok | kv::mb::IconError);
            return false;
        }
        if (m_pDatabase && active.uwi.isEmpty())
            for (const QStringList& row : m_pDatabase->selectTexts(QStringLiteral("SELECT UWI FROM KV_WELL ORDER BY UWI")))
                if (!row.value(0).isEmpty() && !kv::MayOpenWell(m_pDatabase, m_strUserID, row.value(0)))
                    leftOut << row.value(0);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QStringLiteral("Backup"), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    CBackupToDlg folderDlg(m_pMainFrame);
    if (folderDlg.doModal() != kv::IdOk || folderDlg.m_strFolder.isEmpty())
        return false;
    // A missing key starts at 1. A negative number in the settings turns into a huge unsigned one,
    // so it also ends at 99 through the cap below.
    unsigned sequence = unsigned(GetProfileInt(kGeneral, QStringLiteral("Next Backup Sequence"), 1));
    if (sequence > 99)
        sequence = 99;
    // A date function set in m_fnToday takes the place of the system clock.
    const QDate day = m_fnToday ? m_fnToday() : QDate::currentDate();
    // Two digits each for year, month and day: 7 March 2024 gives "240307", so names sort by day
    // within a century.
    const QString today = QString::asprintf("%02d%02d%02d", day.year() % 100, day.month(), day.day());
    // The first backup of a day starts again at 1. The default "000000" has month 00 and equals no
    // real day, so a settings file without a date starts at 1 as well.
    if (GetProfileString(kGeneral, QStringLiteral("Backup Date"), QStringLiteral("000000")) != today)
        sequence = 1;
    const QString file = BackupFileName(folderDlg.m_strFolder, today, sequence);
    // The day's numbers wrap after 99: an existing backup is replaced only when the user says so.
    if (QFileInfo::exists(file) &&
        kv::ui().messageBox(QStringLiteral("The backup file ") + file +
                                QStringLiteral(" already exists.\nDo you want to replace it?"),
                            QStringLiteral("Backup"), kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) !=
            kv::IdYes)
        return false;
    // Advanced before the tool runs, so a failed or cancelled transfer uses up its number too.
    // After 7 the next is 8, after 99 it is 1.
    WriteProfileInt(kGeneral, QStringLiteral("Next Backup Sequence"), sequence >= 99 ? 1 : int(sequence) + 1);
    WriteProfileString(kGeneral, QStringLiteral("Backup Date"), today);
    // The launch below passes neither well nor file name; these keys carry the job, so they must
    // all be written before the tool starts. The password is not among them: it goes to
    // startSibling as an argument.
    const QString dtp = QStringLiteral("Data Transfer Parameters");
    WriteProfileString(dtp, QStringLiteral("DSN"), m_strDataSource);
    WriteProfileString(dtp, QStringLiteral("Database Server"), m_strDatabaseServer);
    WriteProfileString(dtp, QStringLiteral("UserID"), m_strUserID);
    WriteProfileString(dtp, QStringLiteral("Transfer Type"), QStringLiteral("export"));
    WriteProfileString(dtp, QStringLiteral("Project"), active.logId);
    WriteProfileString(dtp, QStringLiteral("UWI"), active.uwi);
    WriteProfileString(dtp, QStringLiteral("Well Name"), active.wellName);
    WriteProfileString(dtp, QStringLiteral("Backup"), QStringLiteral("y"));
    WriteProfileString(dtp, QStringLiteral("File Name"), file);
    // The tool writes the file; waiting for it lets the caller go on only with
    // a backup in hand (Exit closes the program after it). The tool reports
    // its own failures and a Cancel; a crash is reported here.
    QString failure;
    // Two seconds of slack, as a file system may store times more coarsely than the clock. A start
    // at 5.7 s and a file stamped 5.0 s would otherwise make a new backup look older than its own
    // start; with the slack the limit is 3.7 s.
    const QDateTime started = QDateTime::currentDateTime().addSecs(-2);
    int exitCode = 0;
    // Needed because the callback may run before wait.exec is reached: quit on a loop that is not
    // yet running does nothing, and exec would then wait for an end already past.
    bool ended = false;
    QEventLoop wait;
    // Writes to locals of this function by reference, so they must live until the tool has ended;
    // the wait below keeps them alive.
    const auto finished = [&](int code) {
        exitCode = code;
        ended = true;
        wait.quit();
    };
    if (!kv::startSibling(kv::Sibling::DataTransfer, {QString()}, m_strPassword, &failure, finished)) {
        kv::ui().messageBox(failure, QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // The program's windows are painted meanwhile but take no input.
    if (!ended)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (exitCode < 0)
        kv::ui().messageBox(QStringLiteral("The data-transfer tool ended before the backup was written."), QString(),
                            kv::mb::Ok | kv::mb::IconError);
    // Say where the backup went (the tool ends silently once it has written it); a backup
    // holds the open log's well only: name the other wells worked on.
    const QFileInfo written(file);
    // Existence alone would not do: when the user agreed to replace a backup, the old file may
    // still lie there. The time shows that this run wrote it.
    if (exitCode == 0 && written.exists() && written.lastModified() >= started) {
        QString text = QStringLiteral("The backup %1 is written.").arg(QDir::toNativeSeparators(file));
        // A copy, so that taking out the open well does not change the session's own list.
        QStringList others = m_sessionWells;
        others.removeAll(active.uwi);
        // A whole-database backup has an empty uwi and skips this note, which holds for a single
        // well only.
        if (!active.uwi.isEmpty() && !others.isEmpty())
            text += QStringLiteral("\n\nIt holds the well %1%2 only.\nThe other wells opened in this "
                                   "session are not in it: %3.\nTo back one of them up, open its log and "
                                   "choose File > Backup.")
                        .arg(active.uwi,
                             active.wellName.isEmpty() || active.wellName == active.uwi
                                 ? QString()
                                 : QStringLiteral(" (") + active.wellName + u')',
                             others.join(QStringLiteral(", ")));
        // How many, never which: their names are not this login's to read.
        if (!leftOut.isEmpty())
            text += leftOut.size() == 1
                        ? QStringLiteral("\n\n1 well left out, as you (%1) have no access to it.")
                              .arg(m_strUserID.toUpper())
                        : QStringLiteral("\n\n%1 wells left out, as you (%2) have no access to them.")
                              .arg(leftOut.size())
                              .arg(m_strUserID.toUpper());
        kv::ui().messageBox(text, QStringLiteral("Backup"), kv::mb::Ok | kv::mb::IconInformation);
    }
    return exitCode == 0;
}

// Returns true when the program may close: at once for the exit button, after a successful backup
// for the backup button. Cancel gives false.
bool CKelvaneApp::ConfirmExit() {
    CExitDlg dlg(m_pMainFrame);
    const int result = dlg.doModal();
    // After a backup the program closes, as asked; a backup cancelled or
    // failed keeps it open.
    if (result == CExitDlg::IDC_START_BACKUP)
        return OnBackup();
    return result == kv::IdOk;
}

void CKelvaneApp::OnExportSettings() {
    // File names are appended directly, so the directory must end with a slash.
    const QString dir = ProgramDirectory();
    const QString source = dir + QStringLiteral("KORVELAN32.INI");
    QByteArray bytes;
    if (!ReadWhole(source, bytes))
        return;
    // The name is fixed, so each export takes the place of the one before without a question.
    const QString target = dir + QStringLiteral("INI.IBF");
    if (!kv::writeFileWhole(target, bytes)) {
        kv::ui().messageBox(QStringLiteral("Failed to create ") + target, QString(), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    kv::ui().messageBox(QStringLiteral("INI Settings exported to ") + target, QString(),
                        kv::mb::Ok | kv::mb::IconInformation);
}

void CKelvaneApp::OnImportSettings() {
    // Read before the settings are replaced, since the imported file brings its own Home
    // Directory, perhaps from another computer. The value is written back at the end, and without
    // one the import stops here.
    const QString home = GetProfileString(kGeneral, QStringLiteral("Home Directory"));
    if (home.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("File Contains no data"), QStringLiteral("Import Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return;
    }
    const QString path = kv::ui().openFileName(QStringLiteral("Open INI Backup File (*.IBF)"), ProgramDirectory(),
                                               QStringLiteral("IBF files (*.ibf *.IBF);;All Files (*)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    if (!ReadWhole(path, bytes))
        return;
    // Through a temporary file renamed into place: a failure keeps the old
    // settings; the store reads the new file at its next read.
    const QString settings = kv::profile().path();
    if (!kv::writeFileWhole(settings, bytes)) {
        kv::ui().messageBox(QStringLiteral("Failed to create ") + settings, QString(), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    kv::profile().setPath(settings);
    // Has to follow the replacement: written earlier, the value would go into the old file and
    // vanish with it.
    WriteProfileString(kGeneral, QStringLiteral("Home Directory"), home);
    kv::ui().messageBox(QStringLiteral("INI Settings imported from ") + path, QString(),
                        kv::mb::Ok | kv::mb::IconInformation);
}

// Makes OnBackup available through the dialog registry, to callers that know just the registered
// name. The outcome is given twice, as a bool in args.out and as IdOk or IdCancel.
void InstallBackupDialog() {
    kv::RegisterDialogMaker(kv::dialogs::kBackup, [](kv::DialogArgs& args) {
        // Looked up at each call rather than at registration, so the application object need not
        // exist when this is installed. A null one counts as a cancelled backup.
        CKelvaneApp* app = theApp();
        const bool written = app && app->OnBackup();
        args.out = written;
        return int(written ? kv::IdOk : kv::IdCancel);
    });
}
