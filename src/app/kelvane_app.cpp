#include "app/kelvane_app.h"

#include "app/deferred_reloads.h"
#include "app/track_splitter.h"

#include "annotations/log_annotations.h"

#include "app/app_dialogs.h"

#include "annotations/db_dictionary.h"
#include "app/about_dlg.h"
#include "app/app_settings.h"
#include "app/colleague_changes.h"
#include "app/first_run_wizard.h"
#include "app/goto_depth_dlg.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/log_frame.h"
#include "app/pane_rebuilds.h"
#include "app/main_frame.h"
#include "app/symbol_catalog.h"
#include "app/track_splitter.h"
#include "common/connect_database_dlg.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/connect_errors.h"
#include "common/message_box.h"
#include "common/sibling_launcher.h"
#include "common/window_helpers.h"
#include "common/well_write_guard.h"
#include "forms/open_log_dlg.h"
#include "forms/record_protocol.h"
#include "platform/connection_watch.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/docview.h"
#include "platform/folder_file.h"
#include "platform/help.h"
#include "platform/odbc_installer.h"
#include "platform/interaction.h"
#include "platform/printer_settings.h"
#include "platform/read_door.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/well_access_policies.h"
#include "schema/database_setup.h"
#include "schema/project_sets.h"
#include "schema/uwi_tables.h"
#include "schema/well_sets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <QLocale>
#include <QProcess>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <map>

namespace {
CKelvaneApp* g_app = nullptr;
const QString kGeneral = QStringLiteral("General");

std::unique_ptr<kv::Document> NewLogDocument() {
    return std::make_unique<CKelvaneDoc>();
}
CKelvaneDoc* AsKelvaneDoc(kv::Document* doc) {
    return dynamic_cast<CKelvaneDoc*>(doc);
}
QString LogDocumentUnits(CKelvaneDoc* doc) {
    return doc->m_units;
}
QString LogDocumentUwi(CKelvaneDoc* doc) {
    return doc->GetUwi();
}
void ReloadLogDocument(CKelvaneDoc* doc, int mask, bool layout) {
    doc->RefreshData(mask);
    doc->updateAllViews(nullptr, mask);
    if (layout)
        doc->RebuildLayoutKeepingTools();
}

// The program's one deferral of reloads and rebuilds (see deferred_reloads.h).
std::unique_ptr<CDeferredReloads> g_reloads;

// A log a colleague renamed is opened again under its new name, as the
// renaming program does with its own; one deleted closes. The recent logs
// follow the name, and lose a deleted log. `here`: this program renamed or deleted it (from the
// window of another log), no other user.
void FollowLogOfOthers(CKelvaneApp& app, CKelvaneDoc& doc, const QString& renamedTo, bool here) {
    const QString old = doc.GetLogId();
    const QString uwi = doc.GetPrimaryUwi();
    QString text;
    if (here)
        text = renamedTo.isEmpty()
                   ? QStringLiteral("The log %1 was deleted in another window. Its window closes.").arg(old)
                   : QStringLiteral("The log %1 was renamed to %2 in another window. It opens again under its new "
                                    "name.")
                         .arg(old, renamedTo);
    else
        text = renamedTo.isEmpty()
                   ? QStringLiteral("Another user has deleted the log %1. Its window closes.").arg(old)
                   : QStringLiteral("Another user has renamed the log %1 to %2. It opens again under its new name.")
                         .arg(old, renamedTo);
    kv::ui().messageBox(text, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
    doc.closeDocument();
    FollowRecentLogEntries(old, renamedTo);
    if (renamedTo.isEmpty())
        return;
    app.OpenLog(renamedTo, uwi);
}

// The well's access changed since the panes were built: an open tool closes
// with them (on a well taken away it could save nothing more), asking Yes or No.
const kv::PaneRebuild kAccessRebuild("the well's access changed", false, [](CKelvaneDoc& doc) {
    doc.RecalcLogLayout(kAccessRebuild);
    doc.RefreshData(-1);
});

// What colleagues stored meanwhile, and the well's access, read into the active log.
void ReadColleaguesChangesNow(CKelvaneApp& app) {
    CKelvaneDoc* doc = app.m_pActiveDoc;
    CDynaDatabase* db = app.GetDatabase();
    if (!doc || !db || !db->isOpen())
        return;
    CMainFrame* main = app.GetMainFrame();
    auto* frame = main ? dynamic_cast<CSplitFrame*>(main->activeChild()) : nullptr;
    // Its panes, tools and saves would work on rows no longer there. Not
    // while a window holds typing: a later read follows it.
    if (QString renamedTo; frame && frame->GetDocument() == doc && frame->LogRenamedByOthers(renamedTo)) {
        if (!kv::AnyWindowHoldsWork(true))
            FollowLogOfOthers(app, *doc, renamedTo, frame->LogRenamedHere());
        return;
    }
    // A grant or revoke needs the panes built again. An open builder closes
    // with them: on a well taken away it could save nothing more.
    if (frame && frame->GetDocument() == doc && frame->ReadAccessAgain()) {
        kAccessRebuild.Run(*doc);
        return;
    }
    // A colleague's new curve or renamed layer needs the panes built again;
    // that waits, as every rebuild does, for what the user holds open. The
    // data does not: what the panes show now is read at once, as Refresh
    // Data reads it while a builder holds typing.
    if (frame && frame->GetDocument() == doc && frame->LayoutChangedByOthers())
        kv::RebuildLayoutLater(LogDocumentUwi(doc));
    doc->RefreshData(-1);
    doc->updateAllViews(nullptr, -1);
}

void RunReloads(CKelvaneApp& app, const CDeferredReloads::Work& work) {
    if (work.symbols) {
        if (CDBDictionary* dict = app.GetDictionary()) {
            dict->LoadChoiceDictionary(true);
            dict->LoadSymbolDictionary(true);
            dict->LoadSymbolRefDictionary(true);
            for (CKelvaneDoc* doc : app.LogDocuments()) {
                doc->LoadSymbolCatalog();
                doc->RefreshData(-1);
            }
        }
    }
    if (!work.wells.empty()) {
        // Every open log of the well reads; the active one builds its panes again.
        for (CKelvaneDoc* doc : app.LogDocuments()) {
            const auto it = work.wells.find(LogDocumentUwi(doc).toUpper());
            if (it != work.wells.end())
                ReloadLogDocument(doc, it->second.mask, it->second.layout && doc == app.m_pActiveDoc);
        }
    }
    if (work.colleagues)
        ReadColleaguesChangesNow(app);
}

QString ReloadsForbiddenBy(CKelvaneApp& app) {
    // A print job draws from the buffers and panes between its pages.
    if (app.m_nPrintJobs > 0)
        return QStringLiteral("a print job runs");
    CDynaDatabase* db = app.GetDatabase();
    if (db && db->isOpen() && db->inTransaction())
        return QStringLiteral("a transaction is open");
    return QString();
}

// The UWI of a DDE request: the text after its first blank, leading blanks removed.
bool RequestUwi(const QString& request, QString& uwi) {
    const int blank = request.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    uwi = request.mid(blank);
    int i = 0;
    while (i < uwi.size() && uwi.at(i) == QLatin1Char(' '))
        ++i;
    uwi = uwi.mid(i);
    return true;
}

// Message boxes of start-up have no owner window.
int StartupBox(const QString& text, const QString& caption, unsigned style) {
    return TaskModalMessageBox(nullptr, text, caption, style);
}

// The read-only attribute on Linux: the owner's write permission bit is off.
bool HasReadOnlyAttribute(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) == 0;
}

// Whether files can be created in a folder: a temporary file is made and
// removed again, so nothing that lives there is touched.
bool FolderIsWritable(const QString& dir) {
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("korvelan-write-check-XXXXXX")));
    return probe.open();
}
} // namespace

// What the log document asks of the application and its main frame.
class CShellDocHost : public CKelvaneDocHost {
public:
    explicit CShellDocHost(CKelvaneApp& app) : app_(app) {}
    CDynaDatabase* Database() override { return app_.GetDatabase(); }
    QString UserId() override { return app_.m_strUserID; }
    QString DataSourceText() override { return app_.m_strDataSource; }
    kv::MainFrame* MainFrame() override { return app_.GetMainFrame(); }
    bool UsesRatioScales() override { return app_.m_bMetricStyleScales != 0; }
    void EndAnnotationEdit(CLayerView* view) override { kv::annotations::EndAnnotationEdit(view); }
    double Lookahead(bool metric) override {
        return metric ? GetProfileInt(kGeneral, QStringLiteral("Data Lookahead"), 100)
                      : GetProfileInt(kGeneral, QStringLiteral("Imp Data Lookahead"), 1000);
    }
    void SetHeaderHeight(int pixels) override { app_.m_nHeaderHeight = pixels; }
    ISelectionBar* SelectionBar() override {
        return app_.GetMainFrame() ? app_.GetMainFrame()->GetSelectionBar() : nullptr;
    }
    bool RebuildActiveLogLayout(CKelvaneDoc& doc, const kv::PaneRebuild& by) override {
        CMainFrame* frame = app_.GetMainFrame();
        auto* child = frame ? dynamic_cast<CSplitFrame*>(frame->activeChild()) : nullptr;
        if (!child || child->GetDocument() != &doc)
            return CKelvaneDocHost::RebuildActiveLogLayout(doc, by);
        if (!child->RebuildPanes(by))
            return false;
        child->update();
        return true;
    }
    bool RunMasterSurveyGroupDialog(CKelvaneDoc& doc, const QString& uwi) override {
        kv::DialogArgs args;
        args.parent = app_.GetMainFrame();
        args.db = doc.GetDatabase();
        args.uwi = uwi;
        args.context = &doc;
        kv::OpenRegisteredDialog(kv::dialogs::kMasterSurveyGroup, args);
        const bool* changed = std::any_cast<bool>(&args.out);
        return changed && *changed;
    }
    bool AskGoToDepth(double& depth) override { return ::AskGoToDepth(app_.GetMainFrame(), depth); }
    void RecalcFrameLayout() override {
        // The bars and the client area are laid out again (a tool's bar may have gone).
        if (CMainFrame* frame = app_.GetMainFrame(); frame && frame->layout())
            frame->layout()->activate();
    }
    CKelvaneDoc* ActiveDocument() override {
        CMainFrame* frame = app_.GetMainFrame();
        return frame ? dynamic_cast<CKelvaneDoc*>(frame->activeDocument()) : nullptr;
    }
    std::vector<CKelvaneDoc*> LogDocuments() override { return app_.LogDocuments(); }
    void LoadSymbolCatalog(CKelvaneDoc& doc) override {
        if (CDBDictionary* dict = app_.GetDictionary())
            LoadWellSymbolCatalog(doc.GetDatabase(), doc.GetUwi(), *dict);
    }
    void WaitCursor(bool on) override {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }

private:
    CKelvaneApp& app_;
};

CKelvaneApp* theApp() {
    return g_app;
}

namespace {
// Whether the connected user may still change the rows of a well (the schema
// owner always, others by the access list, read at every write). A UWI with
// no well row yet is nobody's well: it is being created. A refusal's text
// goes into *error, and is told in words when asked to.
bool MayChangeWell(CDynaDatabase* db, const QString& user, const WellWriteQuestion& question, QString* error,
                   bool* outOfReach = nullptr) {
    const QString& uwi = question.uwi;
    if (!db || !db->isOpen() || (uwi.isEmpty() && !question.everyWell))
        return true;
    QString text;
    try {
        if (question.everyWell) {
            // A dictionary change that reaches every log and bed: the owner's,
            // as the log formats and the access list are.
            const AccessAuthority authority = QueryAccessAuthority(*db);
            if (authority.allowed)
                return true;
            text = QStringLiteral("%1: it changes the logs and beds of every well, also of wells you (%2) may not "
                                  "change. Only the owner of the database schema (%3) may make it.")
                       .arg(question.why, user.toUpper(), authority.owner);
            if (error)
                *error = text;
            if (question.tell)
                kv::ui().messageBox(text, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
            return false;
        }
        // The log formats every File > New copies are the team's: their
        // owner's to change, as the access list is.
        if (kv::IsSystemWell(uwi)) {
            const AccessAuthority authority = QueryAccessAuthority(*db);
            if (authority.allowed)
                return true;
            text = QStringLiteral("%1: the log formats (the logs of the well %2) are what every File > New copies. "
                                  "Only the owner of the database schema (%3) may change them.")
                       .arg(question.why, uwi, authority.owner);
            // The form showing it knows from now on, as for a well out of reach.
            if (outOfReach)
                *outOfReach = true;
        } else if (kv::MayOpenWell(db, user, uwi)) {
            // A login that may only read is refused here in words, before
            // the server refuses the statement.
            if (kv::LoginMayChangeRows(db))
                return true;
            text = kv::ReadOnlyWellText(db, user, uwi, question.why);
        } else {
            // Also a well the server keeps from this login is stored.
            if (!kv::WellStored(*db, uwi))
                return true;
            text = kv::NoWellAccessText(db, user, uwi, question.why);
            if (outOfReach)
                *outOfReach = true;
        }
    } catch (const kv::DbError& e) {
        text = e.text();
    }
    if (error)
        *error = text;
    if (question.tell)
        kv::ui().messageBox(text, QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
    return false;
}
} // namespace

void CKelvaneApp::MarkReadOnlyForm(QWidget& window) {
    const QString writesWell = window.property(kWritesWellProperty).toString();
    if (!kv::RecordFormIn(&window) && writesWell.isEmpty())
        return;
    QString line = kv::ReadOnlyLineOf(GetActiveLogDoc());
    // A line of the log's well alone is lifted where the form shows a row of
    // a well the login may change.
    QString well = kv::ReadOnlyWellOf(GetActiveLogDoc());
    if (line.isEmpty() && m_pDatabase && m_pDatabase->isOpen()) {
        try {
            if (!kv::LoginMayChangeRows(m_pDatabase))
                line = QStringLiteral("You (%1) may read the data but not change it.").arg(m_strUserID.toUpper());
        } catch (const kv::DbError&) {
            // Not known: a write says what went wrong.
        }
    }
    // A window that writes one well's rows asks for that well (taken back
    // since the log was read, a log format of the owner's).
    if (line.isEmpty() && !writesWell.isEmpty()) {
        WellWriteQuestion question;
        question.uwi = writesWell;
        question.why = QStringLiteral("Nothing is saved here");
        question.tell = false;
        QString refusal;
        if (!MayWriteWell(m_pDatabase, question, &refusal)) {
            line = refusal;
            well = writesWell;
        }
    }
    if (!line.isEmpty())
        kv::ShowReadOnlyLineIn(&window, line, well);
}

CKelvaneApp::CKelvaneApp() : m_docHost(std::make_unique<CShellDocHost>(*this)) {
    g_app = this;
    MakePrinterStore();
    SetKelvaneDocHost(m_docHost.get());
    // Every F1 and help button of the dialogs, pages and layers comes here.
    kv::setHelpRouter([this](const QString& topic, unsigned context) {
        return (topic.isEmpty() ? WinHelp(context, HelpCommand::Context) : ShowHelpTopic(topic)) != 0;
    });
    SetActiveDocProvider([]() -> IKelvaneDoc* { return GetActiveLogDoc(); });
    g_reloads = std::make_unique<CDeferredReloads>([this](const CDeferredReloads::Work& work) { RunReloads(*this, work); },
                                                   [this] { return ReloadsForbiddenBy(*this); });
    m_colleagueChanges = std::make_unique<CColleagueChanges>([this] { ReadColleaguesChanges(); });
    // A log's layout is the well's as much as its data.
    SetLogKeyedTables(RegisteredLogTables());
    SetWellWriteGuard([this](CDynaDatabase* db, const WellWriteQuestion& question, QString* error) {
        // Beneath the callers only the program's own connection is guarded:
        // another (a test's, a tool's) has its own login.
        if (!question.tell && db != m_pDatabase)
            return true;
        bool outOfReach = false;
        QString text;
        if (MayChangeWell(db ? db : m_pDatabase, m_strUserID, question, &text, &outOfReach))
            return true;
        if (error)
            *error = text;
        // The record form the user saves from knows from now on that it may
        // not write: nothing there is offered for saving again.
        if (outOfReach) {
            QWidget* window = QApplication::activeModalWidget();
            if (!window)
                window = QApplication::activeWindow();
            if (window && kv::RecordFormIn(window))
                MarkWindowMayNotWrite(window, text, question.uwi);
        }
        return false;
    });
    // A record form started modally offers no Save where the login may not
    // change what it shows: the active log's well, or any well for a login
    // that may change no rows.
    kv::setModalStartedHook([this](QWidget& window) { MarkReadOnlyForm(window); });
    // A form that learns at a save that its well is out of reach says so as
    // a log the login may not change does.
    // A form showing a row of a well the login may change again loses the
    // mark of the well refused before (an empty line).
    SetReadOnlyLineShower([](QWidget& window, const QString& line) {
        if (line.isEmpty())
            kv::LiftWellMarkIn(&window);
        else
            kv::ShowReadOnlyLineIn(&window, line);
    });
    // A dropped connection: offered to connect again on the same connection
    // object, so that every open window, buffer and builder keeps what it
    // holds; the active log is then read again.
    kv::SetConnectionLostHandler([this] {
        static bool asking = false;
        if (asking || !m_pDatabase || m_strDataSource.isEmpty())
            return;
        asking = true;
        const int answer = kv::ui().messageBox(
            QStringLiteral("The connection to the database %1 was lost. Connect again now as %2?\n\n"
                           "What is open stays as it is, also what is typed in an open builder; the log is "
                           "then read again.")
                .arg(m_strDataSource, m_strUserID),
            QStringLiteral("System Verification"), kv::mb::YesNo | kv::mb::IconQuestion);
        if (answer == kv::IdYes) {
            try {
                try {
                    m_pDatabase->close();
                } catch (const kv::DbError&) {
                    // The old connection is gone either way.
                }
                m_pDatabase->Open(m_strDataSource, m_strUserID, m_strPassword);
                kv::ui().statusText(QStringLiteral("Connected again to %1.").arg(m_strDataSource));
                // The box of the failed call, still open beneath, no longer holds.
                kv::ui().withdrawMessageBoxes(QStringLiteral("The connection to the database was lost ("));
                // The data only: a new layout would close an open builder.
                if (m_pActiveDoc && g_reloads)
                    g_reloads->RequestWell(LogDocumentUwi(m_pActiveDoc), -1, false);
            } catch (const kv::DbError& e) {
                kv::ui().messageBox(QStringLiteral("Connecting again failed: %1\n\nUse File > Disconnect, then "
                                                   "File > Connect.")
                                        .arg(ConnectFailureText(e, m_strPassword)),
                                    QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
            }
        }
        asking = false;
    });
    mapCommand(ID_CONNECT, [this] { OnConnect(); });
    mapUpdate(ID_CONNECT, [this](kv::CmdUI& ui) { ui.enable(!IsConnected()); });
    mapCommand(ID_DISCONNECT, [this] { OnDisconnect(); });
    mapUpdate(ID_DISCONNECT, [this](kv::CmdUI& ui) { ui.enable(IsConnected()); });
    mapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    mapUpdate(ID_FILE_NEW, [this](kv::CmdUI& ui) { ui.enable(IsConnected()); });
    mapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    mapUpdate(ID_FILE_OPEN, [this](kv::CmdUI& ui) { ui.enable(IsConnected()); });
    mapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    mapCommand(ID_HELP_INDEX, [this] { WinHelp(0, HelpCommand::Index); });
    mapCommand(ID_HELP_USING, [this] { WinHelp(0, HelpCommand::HelpOnHelp); });
    mapCommand(ID_CONTEXT_HELP, [this] { OnContextHelp(); });
    // The record dialogs of the File menu; with no log open they work on the
    // connection alone.
    mapCommand(ID_EDIT_PROJECT, [this] {
        if (RequireConnection())
            RunProjectDialog(m_pMainFrame, m_pDatabase, m_strDatabaseUnits);
    });
    mapCommand(ID_EDIT_WELL, [this] {
        if (RequireConnection())
            RunWellDialog(m_pMainFrame, m_pDatabase, m_strDatabaseUnits);
    });
    mapCommand(ID_GRANT_ACCESS, [this] {
        if (RequireConnection())
            RunGrantAccessDialog(m_pDatabase, m_strUserID);
    });
    mapCommand(ID_REVOKE_ACCESS, [this] {
        if (RequireConnection())
            RunRevokeAccessDialog(m_pDatabase, m_strUserID);
    });
    for (int id : {int(ID_GRANT_ACCESS), int(ID_REVOKE_ACCESS)})
        mapUpdate(id, [this](kv::CmdUI& ui) {
            ui.enable(IsConnected() && m_strDatabaseServer != QLatin1String("SYBASE"));
        });
    MapApplicationCommands();
    mapCommand(ID_APP_EXIT, [this] {
        if (m_pMainFrame)
            m_pMainFrame->close();
    });
}


bool CKelvaneApp::RequireConnection() const {
    if (IsConnected())
        return true;
    kv::ui().messageBox(QStringLiteral("Connect to a database first."), QStringLiteral("System Information"),
                        kv::mb::Ok | kv::mb::IconError);
    return false;
}

CKelvaneApp::~CKelvaneApp() {
    m_colleagueChanges.reset(); // no read while the program ends
    g_reloads.reset();
    // A print still holding the store's printer gives it back first.
    RestorePrinter();
    SavePrinterSelection();
    SavePrinterStore();
    if (m_bUnattended)
        kv::setModalDriver(std::move(m_previousModalDriver));
    ExitInstance();
    if (m_pMainFrame) {
        delete m_pMainFrame;
        m_pMainFrame = nullptr;
    }
    if (g_app == this) {
        kv::setHelpRouter(nullptr);
        // The backup needs this application: without it the dialog is not available.
        kv::RegisterDialogMaker(kv::dialogs::kBackup, nullptr);
        SetActiveDocProvider(nullptr);
        SetWellWriteGuard(nullptr);
        kv::setModalStartedHook(nullptr);
        SetLogKeyedTables({});
        kv::SetConnectionLostHandler(nullptr);
        SetKelvaneDocHost(nullptr);
        g_app = nullptr;
    }
}

CKelvaneApp* CKelvaneApp::instance() {
    return g_app;
}

QString CKelvaneApp::ProgramDirectory() const {
    const QString file = m_strProgramFile.isEmpty() ? QCoreApplication::applicationFilePath() : m_strProgramFile;
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

CMainFrame* CKelvaneApp::GetMainFrame() const {
    return m_pMainFrame;
}

bool CKelvaneApp::InitInstance() {
    if (m_strProgramFile.isEmpty())
        m_strProgramFile = QCoreApplication::applicationFilePath();
    const QString dir = ProgramDirectory();
    m_strHelpFile = dir + QStringLiteral("Manual");
    // The version the build gives; the About box shows it.
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(QStringLiteral(KV_PROGRAM_VERSION));

    // The companions lie beside the program; the repair offer below starts one.
    kv::setSiblingDirectory(dir);
    // A marker left by the crash handler: the last run did not end normally.
    const QString marker = m_strProgramFile + QStringLiteral(".BAD");
    if (QFileInfo::exists(marker)) {
        StartupBox(QStringLiteral("Program shutdown unexpectedly last session"), QStringLiteral("Bad Shutdown"),
                   kv::mb::Ok);
        QFile::remove(marker);
        const int answer =
            StartupBox(QStringLiteral("Would you like to run the Database Manager to Compact/Repair the Database?"),
                       QStringLiteral("Repair Options"), kv::mb::YesNoCancel);
        if (answer == kv::IdYes) {
            if (m_fnStartDatabaseManager)
                m_fnStartDatabaseManager();
            else if (QString failure; !kv::startSibling(kv::Sibling::DatabaseManager, {}, QString(), &failure))
                StartupBox(failure, QString(), kv::mb::Ok | kv::mb::IconError);
            return false;
        }
    }

    // The program file marked read-only by an administrator stops the start.
    const QString programFile = dir + QFileInfo(m_strProgramFile).fileName();
    if (QFileInfo::exists(programFile) && HasReadOnlyAttribute(programFile)) {
        StartupBox(QStringLiteral("File is Read Only. Please contact your Administrator"), QStringLiteral("File Error"),
                   kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    if (!FolderIsWritable(dir)) {
        StartupBox(QStringLiteral("Access Denied. Please contact your Administrator"), QStringLiteral("File Error"),
                   kv::mb::Ok | kv::mb::IconError);
        return false;
    }

    kv::setProfilePath(dir + QStringLiteral("KORVELAN32.INI"));
    m_bShowUpdateDlg = GetProfileString(kGeneral, QStringLiteral("ShowUpdateDlg"), QStringLiteral("y")) ==
                       QLatin1String("y");
    m_bWhiteDialogBackground =
        GetProfileString(QStringLiteral("GENERAL"), QStringLiteral("Dialog Background Color")) ==
        QLatin1String("WHITE");
    recentFiles().load(QStringLiteral("Recent File List"));
    LoadPrinterStore();
    m_bMetricStyleScales = GetProfileSwitch(QStringLiteral("Use Metric Style Scales"));

    // The record-form template and the log template.
    addDocTemplate(std::make_unique<kv::DocTemplate>(
        QStringLiteral("Quillane Document"), [] { return std::make_unique<kv::Document>(); },
        [] {
            auto* f = new kv::ChildFrame;
            f->setAlwaysMaximized(true);
            return f;
        },
        [] { return new CKelvaneView; }));
    addDocTemplate(std::make_unique<kv::DocTemplate>(
        QStringLiteral("Project"), [] { return NewLogDocument(); }, [] { return CSplitFrame::NewLogFrame(); },
        [] { return new kv::View; }));

    auto* frame = new CMainFrame;
    if (!frame->OnCreate()) {
        delete frame;
        StartupBox(QStringLiteral("PRODUCT_TESSALY failed to load"), QStringLiteral("test"), kv::mb::Ok);
        return false;
    }
    m_pMainFrame = frame;
    setMainFrame(frame);
    SetMainWindow(frame);
    m_pHelpKeys = new CHelpKeys(*this, frame);
    QObject::connect(frame, &QObject::destroyed, this, [this] { m_pMainFrame = nullptr; });
    SetFrameMenu(2);
    if (m_fnMainFrameCreated)
        m_fnMainFrameCreated(frame);
    if (m_bShowMainFrame)
        frame->showMaximized();

    AskForHomeDirectory();
    OnConnect();
    return true;
}

void CKelvaneApp::AskForHomeDirectory() {
    // Unattended runs take the settings file as it is: nobody would answer.
    if (m_bUnattended)
        return;
    const QString stored = GetProfileString(kGeneral, QStringLiteral("Home Directory"));
    if (!stored.trimmed().isEmpty() && QFileInfo(kv::mapStoredPath(stored)).isDir())
        return;
    // Without a home every read of it would say "Home Directory is invalid!"
    // on its own: one question now, naming the folder and where it is set.
    const QString proposed = kv::defaultHomeDirectory();
    QString text = stored.trimmed().isEmpty()
                       ? QStringLiteral("No home directory is set.")
                       : QStringLiteral("The home directory %1 does not exist.").arg(stored);
    text += QStringLiteral(" It holds the symbols, report templates and backups.\n\nUse %1?\n\n"
                           "It can be changed at any time in Options > System Options, General page, "
                           "Home Directory (kept in %2).")
                .arg(QDir::toNativeSeparators(proposed), QDir::toNativeSeparators(kv::profile().path()));
    if (kv::ui().messageBox(text, QStringLiteral("Home Directory"), kv::mb::YesNo | kv::mb::IconQuestion) !=
        kv::IdYes)
        return;
    if (!QDir().mkpath(proposed)) {
        kv::ui().messageBox(QStringLiteral("The folder %1 cannot be made. Choose another home directory in "
                                           "Options > System Options, General page.")
                                .arg(QDir::toNativeSeparators(proposed)),
                            QStringLiteral("Home Directory"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    WriteProfileString(kGeneral, QStringLiteral("Home Directory"), proposed);
}

int CKelvaneApp::ExitInstance() {
    // No document outlives the connection it reads through.
    closeAllDocuments();
    m_pActiveDoc = nullptr;
    m_pDictionary.reset();
    // Its statement belongs to the connection: it goes first (freeing it after
    // the connection crashes the PostgreSQL driver at exit).
    m_pCurrentProject.reset();
    if (m_pDatabase && m_ownedDatabase)
        m_pDatabase->Close();
    m_ownedDatabase.reset();
    m_pDatabase = nullptr;
    return 0;
}

void CKelvaneApp::AttachConnection(CDynaDatabase* db, bool owned, const QString& dataSource, const QString& userId,
                                   const QString& password, const QString& dialect) {
    m_ownedDatabase.reset(owned ? db : nullptr);
    m_pDatabase = db;
    m_strDataSource = dataSource;
    m_strUserID = userId;
    m_strPassword = password;
    m_strDatabaseServer = dialect;
    if (m_pDatabase)
        m_pDatabase->m_dialect = dialect;
}

namespace {
// A deleted or emptied database (the SQLite driver makes an empty file) or one
// never set up: one message naming the data source and the set-up, instead of
// an error for every table the start reads.
bool HasProgramTables(CDynaDatabase& db, const QString& dataSource, const QString& userId) {
    QStringList missing;
    QString rights;
    bool readOnly = false;
    try {
        missing = MissingProgramTables(db);
        // Tables out of the role's reach are a missing right, not missing tables.
        rights = MissingRightsMessage(db, userId, &readOnly);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(QString::fromUtf8(e.what()), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    if (!rights.isEmpty()) {
        kv::ui().messageBox(rights, QStringLiteral("System Message"),
                            kv::mb::Ok | (readOnly ? kv::mb::IconInformation : kv::mb::IconError));
        if (!readOnly)
            return false;
    }
    if (missing.isEmpty())
        return true;
    kv::ui().messageBox(
        MissingTablesMessage(dataSource, missing, db.engine() == kv::DbEngine::PostgreSQL, userId), QString(),
        kv::mb::Ok | kv::mb::IconError);
    return false;
}
} // namespace

void CKelvaneApp::OnConnect() {
    bool connected = false;
    if (m_fnConnectDialog) {
        connected = m_fnConnectDialog(*this);
    } else {
        CConnectDatabaseDlg dlg(m_pMainFrame);
        if (dlg.doModal() == CConnectDatabaseDlg::kConnected) {
            std::unique_ptr<CDynaDatabase> db = dlg.TakeConnection();
            if (db && !HasProgramTables(*db, dlg.m_strDataSourceName, dlg.m_strUserId))
                db.reset();
            if (db) {
                CDynaDatabase* raw = db.release();
                AttachConnection(raw, true, dlg.m_strDataSourceName, dlg.m_strUserId, dlg.m_strPassword,
                                 dlg.m_strDialect);
                connected = true;
            }
        }
    }
    if (!connected || !m_pDatabase)
        return;
    AfterConnect();
}

void CKelvaneApp::AfterConnect() {
    // The dialect first: every recordset made from here on (the units, the
    // dictionaries, the last log) reads it when it is constructed.
    const QString dtp = QStringLiteral("Data Transfer Parameters");
    WriteProfileString(dtp, QStringLiteral("DSN"), m_strDataSource);
    WriteProfileString(dtp, QStringLiteral("Database Server"), m_strDatabaseServer);
    WriteProfileString(dtp, QStringLiteral("UserID"), m_strUserID);

    m_bShowUpdateDlg = GetProfileString(kGeneral, QStringLiteral("ShowUpdateDlg"), QStringLiteral("y")) ==
                       QLatin1String("y");
    if (m_pMainFrame)
        m_pMainFrame->SetUserPaneText(m_strUserID);

    // The units the database was set up in.
    m_strDatabaseUnits.clear();
    try {
        CSystemSetupSet setup(m_pDatabase);
        if (setup.Open() && !setup.IsEOF())
            m_strDatabaseUnits = setup.m_MEASURE_UNITS.left(1);
        setup.Close();
    } catch (const kv::DbError&) {
        m_pDatabase->Rollback();
        m_strDatabaseUnits.clear();
    }

    // The schema is left as it is: the set-up makes it, connecting never alters it.

    m_pDictionary = std::make_unique<CDBDictionary>();
    m_pDictionary->m_strDatabaseUnits = m_strDatabaseUnits;
    try {
        m_pDictionary->Load(m_pDatabase);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(QString::fromUtf8(e.what()), QString(), kv::mb::Ok | kv::mb::IconError);
    }

    SetFrameMenu(4);

    if (GetProfileInt(kGeneral, QStringLiteral("FirstRun"), 1) != 0) {
        WriteProfileInt(kGeneral, QStringLiteral("FirstRun"), 0);
        if (m_fnFirstRunWizard)
            m_fnFirstRunWizard();
        else
            RunFirstRunWizard(m_pMainFrame);
    }

    // A login that may change no rows cannot make a log: it is offered the
    // logs it may open.
    bool mayMakeLogs = true;
    try {
        mayMakeLogs = kv::LoginMayChangeRows(m_pDatabase);
    } catch (const kv::DbError&) {
        // Not known: File > New says what went wrong.
    }
    if (!GetProfileString(kGeneral, QStringLiteral("MRU1")).isEmpty() || !mayMakeLogs)
        OnFileOpen();
    else
        OnFileNew();
}

namespace {
// A shared database needs a login: KORVELAN_USER names the user ID and the
// password is the first line of standard input (never an argument or a
// variable of the environment, which other processes may read).
void UnattendedLogin(CConnectDatabaseDlg& connect) {
    const QString user = qEnvironmentVariable("KORVELAN_USER");
    if (user.isEmpty())
        return;
    QString password;
    QTextStream in(stdin);
    in.readLineInto(&password);
    connect.setItemText(CConnectDatabaseDlg::IDC_USER_ID, user);
    connect.setItemText(CConnectDatabaseDlg::IDC_PASSWORD, password);
}
} // namespace

void CKelvaneApp::SetUnattended() {
    if (m_bUnattended)
        return;
    m_bUnattended = true;
    // No one is at the screen: Connect takes its defaults (the embedded data
    // source needs no password), anything else would wait for a person.
    m_previousModalDriver = kv::setModalDriver([](QDialog& dialog) {
        if (auto* connect = dynamic_cast<CConnectDatabaseDlg*>(&dialog)) {
            UnattendedLogin(*connect);
            connect->clickButton(CConnectDatabaseDlg::IDC_CONNECT);
        }
    });
    m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& out) {
        out.recentEntry = GetProfileString(kGeneral, QStringLiteral("MRU1"));
        return !out.recentEntry.isEmpty();
    };
}

QString CKelvaneApp::DescribeMainWindow() const {
    if (!m_pMainFrame || !m_pMainFrame->isVisible())
        return QStringLiteral("main window not shown");
    if (!IsConnected())
        return QStringLiteral("not connected");
    auto* frame = dynamic_cast<CSplitFrame*>(m_pMainFrame->activeChild());
    CKelvaneDoc* doc = frame ? frame->GetDocument() : nullptr;
    if (!doc || !doc->m_pProjectSet || !frame->GetSplitter() || !frame->isVisible())
        return QStringLiteral("no log open");
    return QStringLiteral("log %1 open, %2 panes").arg(doc->m_pProjectSet->m_ID).arg(frame->GetSplitter()->paneCount());
}

void CKelvaneApp::OnDisconnect() {
    if (m_nPrintJobs > 0)
        return;
    if (kv::ui().messageBox(QStringLiteral("Do you really want to disconnect the database?"), QString(),
                            kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) != kv::IdYes)
        return;
    closeAllDocuments();
    m_pActiveDoc = nullptr;
    ExitInstance();
    m_strDatabaseUnits.clear();
    m_strDataSource.clear();
    m_strUserID.clear();
    m_strPassword.clear();
    m_strDatabaseServer.clear();
    if (m_pMainFrame)
        m_pMainFrame->SetUserPaneText(m_strUserID);
    SetFrameMenu(2);
}

kv::DocTemplate* CKelvaneApp::FindDocTemplate(const QString& name) {
    if (docTemplates().empty()) {
        kv::ui().messageBox(QStringLiteral("Failed to create empty document."), QString(),
                            kv::mb::Ok | kv::mb::IconError);
        return nullptr;
    }
    for (const auto& t : docTemplates())
        if (t->docName() == name)
            return t.get();
    return nullptr;
}

kv::Document* CKelvaneApp::OpenLogDocument() {
    kv::DocTemplate* t = FindDocTemplate(QStringLiteral("Project"));
    if (!t)
        return nullptr;
    kv::Document* doc = t->openDocumentFile(QString(), true);
    if (doc)
        m_pActiveDoc = AsKelvaneDoc(doc);
    if (doc && m_pCurrentProject && !m_sessionWells.contains(m_pCurrentProject->m_PRIMARY_UWI))
        m_sessionWells << m_pCurrentProject->m_PRIMARY_UWI;
    return doc;
}

void CKelvaneApp::OnFileNew() {
    if (!m_pDatabase)
        return;
    NewLogChoice choice;
    if (!m_fnNewLogDialog || !m_fnNewLogDialog(m_pMainFrame, m_pDatabase, m_strDatabaseUnits, choice) ||
        !choice.project) {
        m_nLogCommandFlag = 1;
        return;
    }
    try {
        // The log's frame: a log of a well the user may not read opens empty.
        const std::optional<QString> stored = kv::StoredWellUnits(*m_pDatabase, choice.project->m_PRIMARY_UWI);
        if (!stored)
            return;
        const QString units = stored->left(1).toUpper();
        m_bMetric = units.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    } catch (const kv::DbError&) {
        return;
    }
    const bool horizontal = choice.project->m_OBJ_TYPE.compare(QLatin1String("horz"), Qt::CaseInsensitive) == 0;
    const QString entry = (horizontal ? QStringLiteral("H  ") : QStringLiteral("V  ")) + choice.project->m_ID;
    WriteProfileString(kGeneral, QStringLiteral("Last MRU"), entry);
    m_pCurrentProject = std::move(choice.project);
    // The new log heads the recent logs, so the next start offers it.
    if (OpenLogDocument()) {
        QStringList recent = RecentLogEntries(nullptr);
        recent.removeAll(entry);
        recent.prepend(entry);
        SaveRecentLogEntries(recent, entry);
    }
    m_strLastLogUwi = choice.primaryUwi.isEmpty() ? m_pCurrentProject->m_PRIMARY_UWI : choice.primaryUwi;
    m_nLogCommandFlag = 1;
}

void CKelvaneApp::OnFileOpen() {
    if (!m_pDatabase)
        return;
    OpenLogChoice choice;
    if (!m_fnOpenLogDialog || !m_fnOpenLogDialog(m_pMainFrame, m_pDatabase, m_strDatabaseServer, choice))
        return;
    const bool chosen = !choice.chosenEntry.isEmpty();
    const QString entry = chosen ? choice.chosenEntry : choice.recentEntry;
    OpenLog(entry.mid(3), chosen ? choice.primaryUwi : QString());
}

bool CKelvaneApp::OpenLog(const QString& projectId, const QString& primaryUwi) {
    if (!m_pDatabase)
        return false;
    auto project = std::make_unique<CProjectSet>(m_pDatabase);
    QString filter = QStringLiteral("ID = ") + kv::sqlQuote(projectId);
    if (!primaryUwi.isEmpty())
        filter += QStringLiteral(" and PRIMARY_UWI = ") + kv::sqlQuote(primaryUwi);
    project->m_filter = filter;
    try {
        if (!project->Open() || project->IsEOF()) {
            kv::ui().messageBox(QStringLiteral("The log %1 was not found.").arg(projectId), QString(),
                                kv::mb::Ok | kv::mb::IconError);
            return false;
        }
        if (project->m_ID.left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) != 0) {
            // The log's frame: a log of a well the user may not read opens empty.
            std::optional<QString> stored;
            try {
                stored = kv::StoredWellUnits(*m_pDatabase, project->m_PRIMARY_UWI);
            } catch (const kv::DbError&) {
                stored.reset();
            }
            if (!stored) {
                kv::ui().messageBox(QStringLiteral("Primary UWI associated with the project not exist in database."),
                                    QString(), kv::mb::Ok | kv::mb::IconError);
                return false;
            }
            const QString units = stored->left(1).toUpper().trimmed();
            if (units != m_strDatabaseUnits) {
                kv::ui().messageBox(QStringLiteral("Failed to open the well due to incompatible database units."),
                                    QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
                return false;
            }
            m_bMetric = units == QLatin1String("M");
        }
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(QString::fromUtf8(e.what()), QString(), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    m_pCurrentProject = std::move(project);
    if (!OpenLogDocument())
        return false;
    m_strLastLogUwi = m_pCurrentProject->m_PRIMARY_UWI;
    m_nLogCommandFlag = 1;
    return true;
}

void CKelvaneApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainFrame);
    dlg.doModal();
}

void CKelvaneApp::SetFrameMenu(int menuId) {
    if (m_pMainFrame)
        m_pMainFrame->SetMenu(menuId);
}

int CKelvaneApp::IsMetric() {
    if (m_pActiveDoc)
        m_bMetric = LogDocumentUnits(m_pActiveDoc).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    return m_bMetric;
}

int CKelvaneApp::ShowHelpTopic(const QString& topic) {
    QString chapter, anchor;
    SplitHelpTopic(topic, chapter, anchor);
    if (chapter.isEmpty())
        chapter = QStringLiteral("Introduction.htm");
    if (!kv::isSingleFileName(chapter))
        return 0;
    const QString path = QDir(m_strHelpFile).filePath(chapter);
    if (!QFileInfo::exists(path)) {
        if (!m_bHelpMissingShown) {
            m_bHelpMissingShown = true;
            kv::ui().messageBox(QStringLiteral("The help file %1 is not installed.").arg(QDir::toNativeSeparators(path)),
                                QString(), kv::mb::Ok | kv::mb::IconError);
        }
        return 0;
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    if (kv::ui().openUrl(url))
        return 1;
    // Without a browser F1 would otherwise do nothing at all. The user has
    // the topic's file: the request is answered, no other topic follows it.
    kv::ui().messageBox(QStringLiteral("No web browser was found to show the help. The help is the file\n%1\n"
                                       "Open it in a web browser, or install one.")
                            .arg(QDir::toNativeSeparators(path)),
                        QStringLiteral("Help"), kv::mb::Ok | kv::mb::IconInformation);
    return 1;
}

int CKelvaneApp::WinHelp(unsigned data, HelpCommand command, QPoint popupPos) {
    switch (command) {
    case HelpCommand::Index:
    case HelpCommand::HelpOnHelp:
    case HelpCommand::Finder:
        return ShowHelpTopic(QStringLiteral("Introduction.htm"));
    case HelpCommand::Quit:
        return 1;
    case HelpCommand::Context:
        break;
    }
    const int id = int(data & 0xFFFF);
    if (IsContextHelpMode()) {
        // A pop-up of what the button, item or list does; nothing when the map has no pair.
        const HelpPair* pair = FindHelpPair(id);
        if (!pair)
            return 0;
        const QString text = HelpPopupText(m_strHelpFile, pair->context);
        if (text.isEmpty())
            return ShowHelpTopic(pair->topic);
        ShowHelpPopup(text, popupPos);
        return 1;
    }
    for (const HelpPair& pair : HelpMap())
        if (pair.id == id && pair.context == data)
            return ShowHelpTopic(pair.topic);
    return ShowHelpTopic(QStringLiteral("Introduction.htm"));
}

void CKelvaneApp::OnContextHelp() {
    if (m_pHelpKeys)
        m_pHelpKeys->EnterContextHelp();
}

bool CKelvaneApp::IsContextHelpMode() const {
    return m_pHelpKeys && m_pHelpKeys->IsContextHelpOn();
}

void CKelvaneApp::RefreshWell(const QString& request) {
    QString uwi;
    if (RequestUwi(request, uwi) && g_reloads)
        g_reloads->RequestWell(uwi, 128, true);
}

// Requests that come while the program ends (its windows closing, a
// companion ending) find nothing left to reload.
void CKelvaneApp::ReloadActiveLogOf(const QString& uwi, int mask) {
    if (g_reloads)
        g_reloads->RequestWell(uwi, mask, true);
}

void CKelvaneApp::ReadColleaguesChanges() {
    if (g_reloads)
        g_reloads->RequestColleagueRead();
}

void CKelvaneApp::RefreshSymbols() {
    if (g_reloads)
        g_reloads->RequestSymbols();
}

std::vector<CKelvaneDoc*> CKelvaneApp::LogDocuments() const {
    std::vector<CKelvaneDoc*> docs;
    for (const auto& t : docTemplates())
        for (const auto& d : t->documents())
            if (CKelvaneDoc* doc = AsKelvaneDoc(d.get()))
                docs.push_back(doc);
    return docs;
}

void CKelvaneApp::RefreshWitsWell(const QString& request) {
    QString uwi;
    if (!RequestUwi(request, uwi) || !m_pActiveDoc)
        return;
    if (LogDocumentUwi(m_pActiveDoc).compare(uwi, Qt::CaseInsensitive) == 0)
        AppMessageBox(QStringLiteral("WITS Data retrieved: ") +
                          QLocale::c().toString(QDateTime::currentDateTime(),
                                                QStringLiteral("dddd, MMMM dd, yyyy @ HH:mm:ss")),
                      kv::mb::Ok);
}
