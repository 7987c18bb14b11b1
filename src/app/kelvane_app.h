#pragma once
// The application object: start-up checks, the one database connection and
// what was read with it (units, dictionaries, the user), the New and Open log
// commands, message-box routing and shutdown.
#include "app/app_help.h"
#include "platform/application.h"
#include "platform/printer_selection.h"

#include <QCursor>
#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CDBDictionary;
class CPrinterSettings;
class CDynaDatabase;
class CKelvaneDoc;
class CMainFrame;
class CProjectSet;
class QDialog;
class QWidget;

namespace kv {
class DocTemplate;
}

// Command IDs handled by the application object.
enum : int {
    ID_CONNECT = 6014,
    ID_EDIT_PROJECT = 6046,
    ID_EDIT_WELL = 6047,
    ID_GRANT_ACCESS = 10243,
    ID_REVOKE_ACCESS = 10244,
    ID_DISCONNECT = 6015,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};

// What the new-log dialog hands back on OK: the chosen (or created) project
// row and its primary UWI.
struct NewLogChoice {
    std::unique_ptr<CProjectSet> project;
    QString primaryUwi;
};

// What the open-log list hands back on OK. Each entry is "V  " or "H  "
// followed by the log's project ID; `chosenEntry` wins when not empty, and
// `primaryUwi` (of the chosen entry) narrows the project lookup.
struct OpenLogChoice {
    QString chosenEntry;
    QString recentEntry;
    QString primaryUwi;
};

// The log dialogs (file_dialogs.cpp). Each shows its dialog modally and
// returns true on OK with the choice filled in.
bool RunNewLogDialog(QWidget* owner, CDynaDatabase* db, const QString& databaseUnits, NewLogChoice& out);
bool RunOpenLogDialog(QWidget* owner, CDynaDatabase* db, const QString& dialect, OpenLogChoice& out);

class CKelvaneApp : public kv::Application {
public:
    CKelvaneApp();
    ~CKelvaneApp() override;

    // The one application object, or null before it is made.
    static CKelvaneApp* instance();

    // Start-up checks, settings file, templates, main frame, then Connect.
    // False ends start-up (the caller does not enter the event loop).
    bool InitInstance();
    // Releases the dictionary and the connection; the exit code.
    int ExitInstance();

    // The program's own file (the running executable unless set before
    // InitInstance) and its folder, ending with "/".
    QString m_strProgramFile;
    QString ProgramDirectory() const;
    // The help: the folder "Manual" beside the program, holding the chapters
    // ("Chapter One-File Menu.htm", ...) and the pop-up texts "IDS.txt".
    QString m_strHelpFile;
    // Makes the main frame visible at start-up (tests leave it hidden).
    bool m_bShowMainFrame = true;

    // ---- what other code reads (and the last three write) -------------
    CDynaDatabase* GetDatabase() const { return m_pDatabase; }
    CDBDictionary* GetDictionary() const { return m_pDictionary.get(); }
    bool IsConnected() const { return m_pDatabase != nullptr; }
    // True when connected; else tells the user to connect first.
    bool RequireConnection() const;
    CMainFrame* GetMainFrame() const;

    // With an active document: whether its units letter is "M"; else the last answer.
    int IsMetric();
    // Opens a topic of the help ("Chapter One-File Menu.htm#a", also with the
    // help window's "::/" and ">Velmora Help" around it) in the desktop's
    // browser; false when it cannot be shown. A missing help file is reported
    // once, naming the file looked for.
    int ShowHelpTopic(const QString& topic);
    // The help routing: a context request looks the low word of `data` up in
    // the help map (a pop-up at `popupPos` in the context-help mode, else the
    // pair's topic, else the introduction); index, help on help and finder
    // open the introduction.
    int WinHelp(unsigned data, HelpCommand command, QPoint popupPos = QCursor::pos());
    // The context-help mode of the main frame (command 57669).
    void OnContextHelp();
    bool IsContextHelpMode() const;
    // The DDE service's two requests: the text after the first blank is a UWI.
    // Reloads the active log when it is of the well (after a sibling program wrote to it).
    void ReloadActiveLogOf(const QString& uwi, int mask);
    // Reads the active log again for what colleagues stored meanwhile (and its
    // well's access), when nothing is under way: no modal dialog, no drag, no
    // open transaction. An open builder keeps the layout (and what is typed).
    void ReadColleaguesChanges();
    class CColleagueChanges* ColleagueChanges() const { return m_colleagueChanges.get(); }
    void RefreshWell(const QString& request);
    void RefreshWitsWell(const QString& request);
    // The symbol editor saved a symbol's pictures: the dictionaries read the
    // symbols again and every open log reloads and redraws with them. While a
    // modal dialog is up (it may be showing the symbols) or a button is held,
    // this waits until it is gone.
    void RefreshSymbols();
    // Every open log document.
    std::vector<CKelvaneDoc*> LogDocuments() const;

    // The first template whose new-file name is `name` (case counts).
    kv::DocTemplate* FindDocTemplate(const QString& name);

    int m_bMetric = 1;
    int m_bMetricStyleScales = 1;
    QString m_strUserID;
    QString m_strPassword;
    QString m_strDataSource;
    QString m_strDatabaseServer; // dialect: "MICROSOFT JET", "ORACLE" or "SYBASE"
    QString m_strDatabaseUnits;  // "M", "I" or empty
    QString m_strLastLogUwi;
    // The wells whose logs were opened in this run, first opened first: a
    // backup of one well names the others it leaves out.
    QStringList m_sessionWells;
    int m_nLogCommandFlag = 0;
    CKelvaneDoc* m_pActiveDoc = nullptr; // not owned
    int m_nDepthMode = 2;
    QWidget* m_pModelessWnd = nullptr; // the one open modeless data dialog
    QString m_strLithExportFormat = QStringLiteral("system");
    int m_nOptionsStartPage = 0;
    int m_bShowUpdateDlg = 1;
    bool m_bWhiteDialogBackground = false;
    int m_nHeaderHeight = 0; // the active log's header height in pixels

    // The log chosen by New or Open, copied into the document by its frame.
    CProjectSet* GetCurrentProject() const { return m_pCurrentProject.get(); }

    // The dialogs New and Open show; tests replace them.
    std::function<bool(QWidget*, CDynaDatabase*, const QString&, NewLogChoice&)> m_fnNewLogDialog =
        RunNewLogDialog;
    std::function<bool(QWidget*, CDynaDatabase*, const QString&, OpenLogChoice&)> m_fnOpenLogDialog =
        RunOpenLogDialog;
    // Runs the Connect dialog: true with an open connection taken over into the
    // app (tests replace it to connect straight to their database).
    std::function<bool(CKelvaneApp&)> m_fnConnectDialog;
    // Starts the database manager (Yes to the repair question).
    std::function<void()> m_fnStartDatabaseManager;
    // Called once the main frame exists, before Connect runs.
    std::function<void(CMainFrame*)> m_fnMainFrameCreated;
    // The first-run wizard (runs modally).
    std::function<void()> m_fnFirstRunWizard;

    // Unattended runs (the program's exit-after mode): the Connect dialog is
    // accepted with its defaults, Open Log opens the log named by "MRU1"
    // without showing its list, and every other dialog ends as Cancel.
    void SetUnattended();
    bool IsUnattended() const { return m_bUnattended; }
    // One line on what the main window shows, for unattended runs:
    // "log <ID> open, <n> panes" or why no log is open.
    QString DescribeMainWindow() const;

    // Takes over an open connection and its identity, as a successful Connect dialog does.
    // `owned` hands the connection to the application (deleted at disconnection).
    void AttachConnection(CDynaDatabase* db, bool owned, const QString& dataSource, const QString& userId,
                          const QString& password, const QString& dialect);

    // ---- commands -------------------------------------------------------
    void OnConnect();
    // A start whose settings name no existing home directory asks once for
    // the set-up's home (kv::defaultHomeDirectory) and says where it is set.
    void AskForHomeDirectory();
    void OnDisconnect();
    void OnFileNew();
    void OnFileOpen();
    // Opens the log `projectId` (of the well `primaryUwi` when given) as
    // File > Open does; false, after saying why, when it does not open.
    bool OpenLog(const QString& projectId, const QString& primaryUwi = QString());
    void OnAppAbout();
    // Replaces the main frame's menu: 2 (not connected), 4 (connected), 9 (starting).
    void SetFrameMenu(int menuId);

    // ---- application commands and sibling programs (app_commands.cpp) ----
    // The log of the active MDI child window, as the launchers hand it on.
    struct ActiveLogData {
        CKelvaneDoc* doc = nullptr;
        QString logId, uwi, wellName;
        bool vertical = true;
    };
    ActiveLogData ActiveWindowData() const;
    // Data source and user ID set, and a password unless the engine takes
    // none (the embedded SQLite database).
    bool IsIdentityComplete() const;
    void OnExportLogWell();
    void OnImportLogWell();
    void OnLasImport();
    // Starts the LAS reader on a log's well (after checking the user may
    // write it); false when it did not start.
    bool StartLasReaderFor(const ActiveLogData& log);
    // The door of every import: false, with the login told why, where the
    // import could store nothing (the well `uwi` out of reach or only to be
    // read; without a well, a login that may change no rows). `why` opens
    // the refusal ("The LAS file cannot be imported").
    bool MayImportInto(const QString& uwi, const QString& why);
    // The same for an import command of the menu or a bar, on the active
    // log's well (true for any other command): told before a file is chosen.
    bool ImportCommandMayRun(int commandId);
    void OnLasExport();
    void OnLithologyTextExport();
    void OnMorningReport();
    void OnWellEndReport();
    void OnReportsToWord();
    void OnSurveyViewer();
    void OnCoreGraphics();
    void OnExportPerforations();
    void OnExportSlideRotate();
    void OnGenericGroupSorting();
    void OnSystemOptions();
    void ShowSystemOptionsPage(int page);
    // Backups and settings transfer (backup.cpp).
    // Runs the data-transfer tool on a numbered backup file and waits for it:
    // true when it wrote the backup.
    bool OnBackup();
    void OnExportSettings();
    void OnImportSettings();
    // Runs the exit dialog: true lets the main frame close (also after a
    // backup the tool wrote).
    bool ConfirmExit();
    // Printer selection (app_printer.cpp).
    void OnPrintSetup();
    bool IsPrinterSet();
    void OnUseDefaultPrinter();
    void SelectSavedPrinter();
    void RestorePrinter();
    QString GetPrinterSettingsName() const;
    void SavePrinterSelection();
    // The printer settings store the application owns: loaded from the file
    // named by "Settings File" at start-up, saved back to it at exit.
    CPrinterSettings& PrinterStore();
    void LoadPrinterStore();
    void SavePrinterStore();
    // A printer was chosen in Print Setup during this run.
    bool m_bPrinterChosen = false;
    // The print dialog of Print Setup (or the test's stand-in); false on Cancel.
    bool RunPrintSetupDialog(kv::PrinterSelection& selection);
    // Print and Print to TIFF jobs running: they draw from the open logs,
    // which Disconnect must not close under them.
    int m_nPrintJobs = 0;
    // The application's current printer (none: the system default); lent
    // the store's printer around a log print.
    std::optional<kv::PrinterSelection> m_printer;
    // Helpers nothing calls yet: the selection stored in "Quillane Print
    // Settings" for a printer (field mask 32543; "Dev Mode is NULL" and none
    // when the printer is unknown), the printer name to use ("Prn Device" when
    // "Use Prn Settings" of the same section is "y", its default, else the
    // system's default printer), replacing the application's printer, writing
    // a selection's device-mode keys, and saving the store's selection as a
    // settings file of the home directory's "printer settings" folder (one
    // plain file name).
    std::optional<kv::PrinterSelection> LoadPrinterSelection(const QString& deviceName);
    QString GetSavedPrinterName() const;
    void SetPrinterSelection(const std::optional<kv::PrinterSelection>& selection);
    void WritePrinterDevMode(const kv::PrinterSelection& selection);
    bool SavePrinterSettingsFile(const QString& name);
    // Print Setup's dialog: false on Cancel (tests replace it).
    std::function<bool(QWidget*, kv::PrinterSelection&)> m_fnPrintSetupDialog;
    // Today's date for the backup names (tests replace it).
    std::function<QDate()> m_fnToday;
    // Runs the System Options sheet (tests replace it); true on OK.
    std::function<bool(class CSystemOptionsSheet&)> m_fnRunOptionsSheet;

private:
    void MapApplicationCommands();
    void StartReportTool(int command, const QString& kind);
    void AfterConnect();
    kv::Document* OpenLogDocument();
    void MakePrinterStore();
    void MarkReadOnlyForm(QWidget& window);

    CDynaDatabase* m_pDatabase = nullptr;
    std::unique_ptr<CDynaDatabase> m_ownedDatabase;
    std::unique_ptr<CDBDictionary> m_pDictionary;
    std::unique_ptr<CProjectSet> m_pCurrentProject;
    CMainFrame* m_pMainFrame = nullptr;
    bool m_bSymbolRefreshWaiting = false;
    std::unique_ptr<class CShellDocHost> m_docHost;
    std::unique_ptr<class CColleagueChanges> m_colleagueChanges;
    std::unique_ptr<CPrinterSettings> m_pPrinterStore;
    bool m_bUnattended = false;
    std::function<void(QDialog&)> m_previousModalDriver;
    QPointer<CHelpKeys> m_pHelpKeys;
    bool m_bHelpMissingShown = false;
    // File > Import > LAS started the reader and it has not ended yet.
    bool m_bLasReaderOpen = false;
};

// The application object (null outside the program and app tests).
CKelvaneApp* theApp();
