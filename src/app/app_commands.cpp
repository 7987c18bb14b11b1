// The application's commands that need no open log window: the sibling
// programs of the suite, the perforation and slide exports, the generic
// group fill order, the System Options sheet and the dialog launchers.
#include "app/kelvane_app.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/command_table.h"
#include "app/kelvane_doc.h"
#include "app/main_frame.h"
#include "app/pane_rebuilds.h"
#include "app/system_options_sheet.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/export_file.h"
#include "common/message_box.h"
#include "common/sibling_launcher.h"
#include "common/well_read_door.h"
#include "common/well_write_guard.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/generic_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <map>

namespace {

// OnExportLogWell, OnImportLogWell and OnSurveyViewer hand their data over through this one
// profile section, so they overwrite each other's keys. The password is not written here; it goes
// to Launch as an argument of its own.
const QString kDataTransfer = QStringLiteral("Data Transfer Parameters");
const QString kLasTransfer = QStringLiteral("Las Transfer Parameters");

// Shown for the commands whose users must know the tool did not start.
void ReportStartFailure(const QString& failure) {
    TaskModalMessageBox(nullptr, failure, QString(), kv::mb::Ok | kv::mb::IconError);
    AppMessageBox(failure, kv::mb::Ok);
}

// A false return from startSibling is the one failure reported here. A caller that passes no
// finished gets an empty std::function handed on. StartLasReaderFor calls startSibling itself
// instead, because it must also take back its open flag when the start fails.
void Launch(kv::Sibling program, const QStringList& parameters, const QString& password,
            std::function<void(int)> finished = {}) {
    QString failure;
    if (!kv::startSibling(program, parameters, password, &failure, std::move(finished)))
        ReportStartFailure(failure);
}

// Writes a null QString, which removes the key. An empty but non-null text would keep the key with
// an empty value, so QString() must not be replaced by QString("") here.
void RemoveKeys(const QString& section, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        WriteProfileString(section, QString::fromLatin1(k), QString());
}

// The texts of one export, shared by ChooseExportFile and RunTextExport. The callers fill it by
// position and the members are all QString, so a changed member order still compiles but puts the
// texts in the wrong boxes. The extension is given without its dot, as in "csv".
struct TextExport {
    QString caption;       // confirmation caption
    QString failedCaption; // "... Export Failed"
    QString otherError;    // text of an unexpected failure
    QString extension;
    QString filter;
};

// The file chooser and the confirmation; an empty path when the user stopped.
QString ChooseExportFile(const TextExport& e) {
    QString path = kv::ui().saveFileName(QStringLiteral("Specify File Name"), QString(), e.filter);
    if (path.isEmpty())
        return {};
    // This step can stop the export too: it gets the caption along with the path, and an empty
    // result ends the command just as a cancelled chooser does.
    path = kv::withDefaultExtension(path, e.extension, e.caption);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    // completeBaseName keeps the inner dots and suffix is the part after the last one, so
    // "a.b.csv" is put together again as "a.b" + "." + "csv". The user sees the name after the
    // default extension has been applied, not the one typed.
    const QString text = QStringLiteral("A file ") + info.completeBaseName() + QLatin1Char('.') + info.suffix() +
                         QStringLiteral(" will be created in the ") + info.absolutePath() + QLatin1Char('/') +
                         QStringLiteral(" directory.") + QStringLiteral("\nDo you wish to proceed?");
    if (kv::ui().messageBox(text, e.caption, kv::mb::YesNo | kv::mb::IconInformation) != kv::IdYes)
        return {};
    return path;
}

// Reads the rows and writes the file whole: a database error or a failed
// write leaves no partial file behind.
void RunTextExport(CDynaDatabase* db, const TextExport& e, const QString& path, const QString& filter,
                   const std::function<QString(const CGenericSet&)>& line, const QString& header) {
    // The header goes in before the query runs, so a well without matching rows still gets a file,
    // with the header alone in it.
    QString text = header;
    try {
        CGenericSet set(db);
        set.m_filter = filter;
        if (set.Open(CExtRecordset::snapshot, {}, CExtRecordset::readOnly)) {
            for (; !set.IsEOF(); set.MoveNext())
                text += line(set);
            set.Close();
        }
    } catch (const kv::DbError& err) {
        // A DbError brings its own text, while any other exception gets the text the export
        // supplied. Both branches return before the write, so a file already at path keeps its
        // content.
        kv::ui().messageBox(err.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    } catch (...) {
        kv::ui().messageBox(e.otherError, QStringLiteral("Other Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // The whole text is encoded at once in the system's local 8-bit encoding, so the bytes of
    // non-ASCII characters, in a UWI for example, depend on the machine.
    if (!kv::writeFileWhole(path, text.toLocal8Bit()))
        kv::ui().messageBox(QStringLiteral("File ") + path + QStringLiteral(" cannot be opened"), e.failedCaption,
                            kv::mb::Ok | kv::mb::IconError);
}

// Options > System Options... saved with a log open: it is read and laid out again.
const kv::PaneRebuild kSystemOptionsRebuild("Options > System Options", true, [](CKelvaneDoc& doc) {
    // The order counts: the data is read again first, the layout is then worked out on it, and the
    // redraw comes last so that the views show the new layout.
    doc.RefreshData(-1);
    // The lambda names the very object it initialises. That works because the object is at
    // namespace scope, needs no capture, and the body runs later, when OnSystemOptions calls Run.
    doc.RecalcLogLayout(kSystemOptionsRebuild);
    doc.RedrawAllViews();
});

} // namespace

// Takes the log from the main frame's active document, whereas several commands below read
// m_pActiveDoc. Without a main frame, or when the active document is not a CKelvaneDoc, the cast
// gives null and the result keeps its defaults, so callers test doc or work with empty texts.
CKelvaneApp::ActiveLogData CKelvaneApp::ActiveWindowData() const {
    ActiveLogData data;
    data.doc = m_pMainFrame ? dynamic_cast<CKelvaneDoc*>(m_pMainFrame->activeDocument()) : nullptr;
    if (data.doc) {
        data.logId = data.doc->GetLogId();
        data.uwi = data.doc->GetUwi();
        // A document can be there without its well set; the name is then left empty while the UWI
        // and the log id are still filled.
        data.wellName = data.doc->m_pWellSet ? data.doc->m_pWellSet->m_WELL_NAME : QString();
        data.vertical = data.doc->m_isVertical;
    }
    return data;
}

// Decides whether a started program receives the connection data. Where it returns false, the
// launch commands leave out both the identity and the password and start the program bare. An
// empty password is accepted just for an SQLite database, so without a database object it means
// incomplete.
bool CKelvaneApp::IsIdentityComplete() const {
    if (m_strDataSource.isEmpty() || m_strUserID.isEmpty())
        return false;
    if (!m_strPassword.isEmpty())
        return true;
    // The embedded database takes no password: data source and user suffice.
    return m_pDatabase && m_pDatabase->engine() == kv::DbEngine::SQLite;
}

// Ties the numeric command ids to their handlers. Some ids are repeated as literals further down:
// ImportCommandMayRun tests 6059, 10202, 10343 and 10424, and StartReportTool tests 10433. An id
// changed here must be changed there as well. The lambdas hold this, so the application object has
// to outlive the mapping.
void CKelvaneApp::MapApplicationCommands() {
    mapCommand(10201, [this] { OnExportLogWell(); });
    mapCommand(10202, [this] { OnImportLogWell(); });
    mapCommand(6059, [this] { OnLasImport(); });
    mapCommand(10340, [this] { OnLasExport(); });
    mapCommand(10249, [this] { OnLithologyTextExport(); });
    // Four commands share one handler and differ in the format they store first. 10348, for
    // instance, sets m_strLithExportFormat to "landmark" and then runs the export, which passes it
    // on as the last argument. 10249 runs the same handler without setting a format.
    const std::pair<int, const char*> formats[] = {
        {10347, "system"}, {10348, "landmark"}, {10361, "Qerm"}, {10422, "Varel"}};
    for (const auto& [id, name] : formats) {
        const QString format = QString::fromLatin1(name);
        // format is captured by value because the command runs long after this loop and its local
        // variables are gone.
        mapCommand(id, [this, format] {
            m_strLithExportFormat = format;
            OnLithologyTextExport();
        });
    }
    mapCommand(10012, [this] { OnMorningReport(); });
    mapCommand(10013, [this] { OnWellEndReport(); });
    mapCommand(10433, [this] { OnReportsToWord(); });
    mapCommand(10447, [this] { OnSurveyViewer(); });
    mapCommand(10448, [this] { OnCoreGraphics(); });
    mapCommand(10469, [this] { OnExportPerforations(); });
    mapCommand(10330, [this] { OnExportSlideRotate(); });
    mapCommand(10417, [this] { OnGenericGroupSorting(); });
    mapCommand(6031, [this] { OnSystemOptions(); });
    mapCommand(10208, [this] {
        if (!RequireConnection())
            return;
        kv::DialogArgs args;
        args.parent = m_pMainFrame;
        args.db = m_pDatabase;
        kv::OpenRegisteredDialog(kv::dialogs::kLithIntegrity, args);
    });
    mapCommand(10343, [this] {
        if (!IsConnected()) {
            kv::ui().messageBox(QStringLiteral("Please connect to a database first"), QStringLiteral("System Message"),
                                kv::mb::Ok | kv::mb::IconError);
            return;
        }
        kv::DialogArgs args;
        args.parent = m_pMainFrame;
        args.db = m_pDatabase;
        // Both the document and the UWI come from m_pActiveDoc. With no log open the dialog gets a
        // null context and an empty UWI, and it is opened all the same.
        args.context = m_pActiveDoc;
        args.uwi = m_pActiveDoc ? m_pActiveDoc->GetUwi() : QString();
        kv::OpenRegisteredDialog(kv::dialogs::kImportAgs, args);
    });
    mapCommand(10393, [this] {
        kv::DialogArgs args;
        args.parent = m_pMainFrame;
        args.db = m_pDatabase;
        args.uwi = m_pActiveDoc ? m_pActiveDoc->GetUwi() : QString();
        kv::OpenRegisteredDialog(kv::dialogs::kTovExport, args);
    });
    mapCommand(10470, [this] {
        kv::DialogArgs args;
        args.parent = m_pMainFrame;
        args.db = m_pDatabase;
        kv::OpenRegisteredDialog(kv::dialogs::kAsciiLithologyExport, args);
    });
    mapCommand(10211, [this] { OnBackup(); });
    mapCommand(10423, [this] { OnExportSettings(); });
    mapCommand(10424, [this] { OnImportSettings(); });
    InstallBackupDialog();
    mapCommand(57606, [this] { OnPrintSetup(); });
    mapCommand(10245, [this] { OnUseDefaultPrinter(); });
    mapCommand(6030, [this] {
        if (!RequireConnection())
            return;
        kv::DialogArgs args;
        args.parent = m_pMainFrame;
        args.db = m_pDatabase;
        kv::OpenRegisteredDialog(kv::dialogs::kGeologyDictionary, args);
    });
}

void CKelvaneApp::OnExportLogWell() {
    const ActiveLogData active = ActiveWindowData();
    // The old keys go before the identity is tested. If it is incomplete, nothing but the transfer
    // type is written, and the program cannot pick up the connection or the well of an earlier
    // export.
    RemoveKeys(kDataTransfer, {"DSN", "Database Server", "UserID", "Project", "Log Type", "UWI", "Well Name", "Backup"});
    WriteProfileString(kDataTransfer, QStringLiteral("Transfer Type"), QStringLiteral("export"));
    const bool complete = IsIdentityComplete();
    if (complete) {
        WriteProfileString(kDataTransfer, QStringLiteral("DSN"), m_strDataSource);
        WriteProfileString(kDataTransfer, QStringLiteral("Database Server"), m_strDatabaseServer);
        WriteProfileString(kDataTransfer, QStringLiteral("UserID"), m_strUserID);
        WriteProfileString(kDataTransfer, QStringLiteral("Project"), active.logId);
        // QString("") is empty but not null, so without a log the key stays in the section with an
        // empty value; a null text would remove it.
        WriteProfileString(kDataTransfer, QStringLiteral("Log Type"),
                           active.doc ? (active.vertical ? QStringLiteral("vert") : QStringLiteral("horz")) : QString(""));
        WriteProfileString(kDataTransfer, QStringLiteral("UWI"), active.uwi);
        WriteProfileString(kDataTransfer, QStringLiteral("Well Name"), active.wellName);
    }
    // With a complete identity the list holds one empty text, the place of the password, and the
    // password itself travels separately. Otherwise there are no arguments at all. The two
    // conditions must stay the same, so that a password never goes out without its place in the
    // list.
    Launch(kv::Sibling::DataTransfer, complete ? QStringList{QString()} : QStringList{}, complete ? m_strPassword : QString());
}

void CKelvaneApp::OnImportLogWell() {
    RemoveKeys(kDataTransfer, {"DSN", "Database Server", "UserID"});
    WriteProfileString(kDataTransfer, QStringLiteral("Transfer Type"), QStringLiteral("import"));
    const bool complete = IsIdentityComplete();
    if (complete) {
        WriteProfileString(kDataTransfer, QStringLiteral("DSN"), m_strDataSource);
        WriteProfileString(kDataTransfer, QStringLiteral("Database Server"), m_strDatabaseServer);
        WriteProfileString(kDataTransfer, QStringLiteral("UserID"), m_strUserID);
    }
    // When the program ends, the open logs show what it stored: the file
    // may have held any of their wells.
    Launch(kv::Sibling::DataTransfer, complete ? QStringList{QString()} : QStringList{}, complete ? m_strPassword : QString(),
           [app = this](int) {
               // Compares the captured pointer with theApp() before using it, since the callback
               // may arrive when this application object no longer exists. Reading a member
               // through app first would defeat the check.
               if (theApp() != app)
                   return;
               for (CKelvaneDoc* doc : app->LogDocuments())
                   app->ReloadActiveLogOf(doc->GetUwi(), -1);
           });
}

void CKelvaneApp::OnLasImport() {
    StartLasReaderFor(ActiveWindowData());
}

// Returns true when the import may go ahead, and has told the user the reason whenever it returns
// false. Without an open database there is nothing to ask, so it returns true. The text in why
// opens the message, as in "The LAS file cannot be imported".
bool CKelvaneApp::MayImportInto(const QString& uwi, const QString& why) {
    if (!m_pDatabase || !m_pDatabase->isOpen())
        return true;
    // Nothing goes into a well the user may no longer see.
    if (!uwi.isEmpty()) {
        try {
            if (!kv::MayOpenWell(m_pDatabase, m_strUserID, uwi)) {
                kv::ui().messageBox(kv::NoWellAccessText(m_pDatabase, m_strUserID, uwi, why),
                                    QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
                return false;
            }
        } catch (const kv::DbError& e) {
            // With a known well, a database error during the access question refuses the import.
            // In the branch without a well the same kind of error lets it go on, because the later
            // write reports it.
            kv::ui().messageBox(e.text(), QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
            return false;
        }
        // A well the login may read but not change is said before a file is
        // read and prepared, not after (the guard tells it).
        WellWriteQuestion question;
        question.uwi = uwi;
        question.why = why;
        // MayWriteWell shows its own message from the question's why, so no box is opened here; a
        // second one would tell the user the same thing twice.
        if (!MayWriteWell(m_pDatabase, question))
            return false;
    } else {
        // Without a well the import makes or picks one: a login that may
        // change no rows is told now, not after a file is prepared.
        try {
            if (!kv::LoginMayChangeRows(m_pDatabase)) {
                // Both texts go into one arg call, which replaces %1 and %2 together, so a percent
                // sign inside why is not taken for a placeholder. User "geo1" reads "The AGS file
                // cannot be imported: you (GEO1) may read the data but not change it."
                kv::ui().messageBox(QStringLiteral("%1: you (%2) may read the data but not change it.")
                                        .arg(why, m_strUserID.toUpper()),
                                    QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
                return false;
            }
        } catch (const kv::DbError&) {
            // Not known: the import's write says what went wrong.
        }
    }
    return true;
}

namespace {
// A command whose table row carries this bar counts as an import even if its menu text does not
// start with the import menu.
constexpr int kImportToolBar = 10261;
} // namespace

bool CKelvaneApp::ImportCommandMayRun(int commandId) {
    // The LAS reader asks at its own start (also from a curve layer).
    if (commandId == 6059)
        return true;
    // An id without a row in the command table is let through, as is a row that is no import. This
    // method holds back imports alone, so a new import command is covered only if its row has the
    // import menu prefix or the import tool bar.
    const kv::commands::CommandRow* row = kv::commands::FindCommand(commandId);
    if (!row)
        return true;
    const QString menu = row->menu ? QString::fromLatin1(row->menu) : QString();
    const bool import = menu.startsWith(QLatin1String("&File>&Import")) || row->bar == kImportToolBar;
    // Unwrapping a LAS file and reading a settings file store no rows.
    if (!import || commandId == 10405 || commandId == 10424)
        return true;
    // An EXP file brings its own wells: only whether the login may change
    // any row is asked.
    const QString uwi = commandId == 10202 ? QString() : ActiveWindowData().uwi;
    // The kind of file in the words of the menu.
    static const std::map<int, const char*> kinds = {
        {10202, "EXP"},          {5, "survey"},          {10282, "survey"},      {10429, "survey"},
        {10430, "survey"},       {10363, "core data"},   {10455, "core photo"},  {10377, "ASCII"},
        {10379, "ASCII"},        {10416, "dip meter"},   {10418, "MDT"},         {10445, "slide rotate"},
        {10453, "percent"},      {10454, "ranged data"}, {10468, "perforation"}, {10343, "AGS"}};
    // The number picks the word for the message: 10363 gives "The core data file cannot be
    // imported". An import that is not in the map is still checked and gets the general sentence,
    // so a new entry improves the wording but does not change who may import.
    const auto kind = kinds.find(commandId);
    const QString why = kind == kinds.end()
                            ? QStringLiteral("The file cannot be imported")
                            : QStringLiteral("The %1 file cannot be imported").arg(QString::fromLatin1(kind->second));
    return MayImportInto(uwi, why);
}

// Returns true only when the reader has been started. The checks run before any key is written, so
// a refused start leaves the settings as they were. m_bLasReaderOpen is raised just before the
// start and lowered either by the finish callback or by the failure branch below.
bool CKelvaneApp::StartLasReaderFor(const ActiveLogData& active) {
    // A second reader would open exactly over the first, on the settings the
    // first one read: the user finishes that one first.
    if (m_bLasReaderOpen) {
        kv::ui().messageBox(QStringLiteral("The LAS Reader is already open. Finish or close that import before "
                                           "you start another one."),
                            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconInformation);
        return false;
    }
    if (!MayImportInto(active.uwi, QStringLiteral("The LAS file cannot be imported")))
        return false;
    // Always written, empty texts included (a null text would remove the key).
    auto put = [](const char* key, const QString& v) {
        WriteProfileString(kLasTransfer, QString::fromLatin1(key), v.isNull() ? QStringLiteral("") : v);
    };
    put("DSN", m_strDataSource);
    put("Database Server", m_strDatabaseServer);
    put("UserID", m_strUserID);
    // Without a log these three texts arrive null, and put turns them into empty ones. Each start
    // therefore overwrites the well, name and project of the start before it.
    put("UWI", active.uwi);
    put("Well Name", active.wellName);
    put("Project", active.logId);
    // The reader always gets its argument (the password's place). When it
    // ends, the log of its well shows what it stored (unless the program has
    // gone meanwhile: the reader outlives it).
    m_bLasReaderOpen = true;
    QString failure;
    // The flag is already up when this call is made; raised afterwards, it could overwrite the
    // false set by a reader that ended at once. The callback copies the UWI because active is a
    // reference to the caller's data, and so it reloads the well the reader was started for, even
    // if another log is active by then.
    const bool started = kv::startSibling(kv::Sibling::LasReader, {QString()}, m_strPassword, &failure,
                                          [app = this, uwi = active.uwi](int) {
                                              if (theApp() != app)
                                                  return;
                                              app->m_bLasReaderOpen = false;
                                              app->ReloadActiveLogOf(uwi, -1);
                                          });
    if (!started) {
        // Left up, the flag would turn away each later LAS import with the message that a reader
        // is already open.
        m_bLasReaderOpen = false;
        ReportStartFailure(failure);
    }
    return started;
}

void CKelvaneApp::OnLasExport() {
    if (!RequireConnection())
        return;
    QStringList args;
    if (IsIdentityComplete()) {
        const QString uwi = m_pActiveDoc ? m_pActiveDoc->GetUwi() : QString();
        const QString wellName = m_pActiveDoc && m_pActiveDoc->m_pWellSet ? m_pActiveDoc->m_pWellSet->m_WELL_NAME : QString();
        // The arguments are read by position. The fourth is the empty place of the password, and
        // an empty UWI or well name is still passed so that the places after it do not shift.
        args = {m_strDataSource, m_strDatabaseServer, m_strUserID, QString(), uwi, wellName};
    }
    // An empty list stands for an incomplete identity, because a complete one always gives six
    // entries. The program then starts without arguments and without the password.
    Launch(kv::Sibling::LasExport, args, args.isEmpty() ? QString() : m_strPassword);
}

void CKelvaneApp::OnLithologyTextExport() {
    if (!RequireConnection())
        return;
    QStringList args;
    if (IsIdentityComplete()) {
        const QString uwi = m_pActiveDoc ? m_pActiveDoc->GetUwi() : QString();
        const QString logId = m_pActiveDoc ? m_pActiveDoc->GetLogId() : QString();
        // Differs from the LAS export list after the user: the log id stands where the well name
        // stood, and the export format follows as a seventh entry.
        args = {m_strDataSource, m_strDatabaseServer, m_strUserID, QString(), uwi, logId, m_strLithExportFormat};
    }
    Launch(kv::Sibling::LithExport, args, args.isEmpty() ? QString() : m_strPassword);
}

// The command number picks the program, 10433 the Word one and any other the report printer, while
// kind becomes an argument for that program. Only the printer needs a connection; the Word program
// is started without one too, then with an empty list if the identity is incomplete.
void CKelvaneApp::StartReportTool(int command, const QString& kind) {
    // The report printer started without a connection could only print its
    // usage where nobody sees it.
    if (command != 10433 && !IsConnected()) {
        kv::ui().messageBox(QStringLiteral("Connect to a database and open the well's log first: the %1 is printed "
                                           "for the well of the open log.")
                                .arg(kind == QLatin1String("morning") ? QStringLiteral("morning report")
                                                                      : QStringLiteral("well end report")),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    const ActiveLogData active = ActiveWindowData();
    QStringList args;
    if (IsIdentityComplete()) {
        args = {m_strDataSource, m_strDatabaseServer, m_strUserID, QString()};
        // The kind goes in between the password's place and the well. The morning report thus
        // sends seven entries with "morning" as the fifth, and the Word command sends six with the
        // UWI as the fifth. An empty kind must be left out, not passed as an empty text, or the
        // UWI would move one place.
        if (!kind.isEmpty())
            args << kind;
        args << active.uwi << active.wellName;
    }
    Launch(command == 10433 ? kv::Sibling::ReportsToWord : kv::Sibling::ReportPrinter, args,
           args.isEmpty() ? QString() : m_strPassword);
}

void CKelvaneApp::OnMorningReport() {
    StartReportTool(10012, QStringLiteral("morning"));
}

void CKelvaneApp::OnWellEndReport() {
    StartReportTool(10013, QStringLiteral("wellend"));
}

void CKelvaneApp::OnReportsToWord() {
    StartReportTool(10433, QString());
}

void CKelvaneApp::OnSurveyViewer() {
    const bool complete = IsIdentityComplete();
    if (complete) {
        WriteProfileString(kDataTransfer, QStringLiteral("DSN"), m_strDataSource);
        WriteProfileString(kDataTransfer, QStringLiteral("Database Server"), m_strDatabaseServer);
        WriteProfileString(kDataTransfer, QStringLiteral("UserID"), m_strUserID);
    }
    // The arguments have the same shape as for the data transfer program: one empty text when the
    // identity is complete, none otherwise.
    Launch(kv::Sibling::SurveyViewer, complete ? QStringList{QString()} : QStringList{}, complete ? m_strPassword : QString());
}

void CKelvaneApp::OnCoreGraphics() {
    Launch(kv::Sibling::CoreGraphics, {}, QString());
}

void CKelvaneApp::OnExportPerforations() {
    // Without a last log the command ends with no message. m_strLastLogUwi must be set even if a
    // log is active, because it is tested before m_pActiveDoc is looked at.
    if (m_strLastLogUwi.isEmpty() || !RequireConnection())
        return;
    const TextExport e{QStringLiteral("System Information- Perforation Export"),
                       QStringLiteral("Perforation Export Failed"), QStringLiteral("Error encountered during Perforation export."),
                       QStringLiteral("csv"),
                       QStringLiteral("CSV Files (*.csv);;Text Files (*.txt);;ASCII Files (*.asc);;All files (*)")};
    const QString path = ChooseExportFile(e);
    if (path.isEmpty())
        return;
    const QString uwi = m_pActiveDoc ? m_pActiveDoc->GetUwi() : m_strLastLogUwi;
    // The active log's own database comes first and the application's stands in for it. The well
    // above is chosen the same way, with the last log's UWI as the substitute, so the export also
    // works after the log has been closed.
    CDynaDatabase* db = m_pActiveDoc && m_pActiveDoc->GetDatabase() ? m_pActiveDoc->GetDatabase() : m_pDatabase;
    RunTextExport(db, e, path,
                  QStringLiteral("UWI = ") + kv::sqlQuote(uwi) +
                      QStringLiteral(" AND GROUP_ID = 'SYSTEM_PERFORATION' AND FILL_ID = 'P   []'"),
                  [](const CGenericSet& s) {
                      // asprintf writes a decimal point whatever the user's locale, so the comma
                      // stays a separator: depths 1234.5 and 1240 give " 1234.50, 1240.00 ".
                      return QString::asprintf(" %.2f, %.2f \n", s.m_TOP_DEPTH.GetValue(0.0), s.m_BASE_DEPTH.GetValue(0.0));
                  },
                  QStringLiteral("Perforations: From - To\t\t\tWell UWI:") + uwi + QStringLiteral("\n\n"));
}

void CKelvaneApp::OnExportSlideRotate() {
    if (m_strLastLogUwi.isEmpty() || !RequireConnection())
        return;
    kv::DialogArgs options;
    options.parent = m_pMainFrame;
    if (kv::OpenRegisteredDialog(kv::dialogs::kSlideRotateOptions, options) != kv::IdOk)
        return;
    // No value from the dialog counts as the verbal form. any_cast throws if the dialog stores
    // anything but a bool, so the two must agree on the type.
    const bool numeric = options.out.has_value() && std::any_cast<bool>(options.out);
    const TextExport e{QStringLiteral("System Information- Slide/Rotate Extract"),
                       QStringLiteral("Slide Rotate Export Failed"),
                       QStringLiteral("Error encountered during Slide/Rotate export."), QStringLiteral("txt"),
                       QStringLiteral("Text Files (*.txt);;ASCII Files (*.asc);;All files (*)")};
    const QString path = ChooseExportFile(e);
    if (path.isEmpty())
        return;
    const QString uwi = m_pActiveDoc ? m_pActiveDoc->GetUwi() : m_strLastLogUwi;
    CDynaDatabase* db = m_pActiveDoc && m_pActiveDoc->GetDatabase() ? m_pActiveDoc->GetDatabase() : m_pDatabase;
    RunTextExport(
        db, e, path,
        QStringLiteral("UWI = ") + kv::sqlQuote(uwi) +
            QStringLiteral(" AND GROUP_ID = 'SYSTEM_RESERVED' AND FILL_ID = 'S   []'"),
        [numeric](const CGenericSet& s) {
            // A row without an orientation text is written as "HS", which matters for the verbal
            // form, where the text ends the line.
            const QString orientation = s.m_TEXT_DATA1.isEmpty() ? QStringLiteral("HS") : s.m_TEXT_DATA1;
            double degrees = s.m_NUM_DATA1.GetValue(0.0);
            const double top = s.m_TOP_DEPTH.GetValue(0.0), base = s.m_BASE_DEPTH.GetValue(0.0);
            if (!numeric)
                return QString::asprintf(" %.2f, %.2f, %.2f ", top, base, degrees) + orientation + QLatin1Char('\n');
            // The numeric form drops the orientation and puts it into the sign. For 1000 to 1010
            // at 30 degrees with "L", the verbal line is " 1000.00, 1010.00, 30.00 L" and the
            // numeric one " 1000.00, 1010.00, -30.00 ". Other orientations keep their sign.
            if (orientation.compare(QLatin1String("L"), Qt::CaseInsensitive) == 0)
                degrees = -degrees;
            return QString::asprintf(" %.2f, %.2f, %.2f \n", top, base, degrees);
        },
        QStringLiteral("Slides: From - To - Degree Orientation (") +
            (numeric ? QStringLiteral("Numeric") : QStringLiteral("Verbal")) + QStringLiteral(")\t\t\tWell UWI:") + uwi +
            QStringLiteral("\n\n"));
}

void CKelvaneApp::OnGenericGroupSorting() {
    kv::DialogArgs groupArgs;
    groupArgs.parent = m_pMainFrame;
    groupArgs.db = m_pDatabase;
    // The dialog's own end button (5001) ends the command; OK goes on with the
    // chosen group, any other end (Cancel) with none.
    const int end = kv::OpenRegisteredDialog(kv::dialogs::kGenericGroups, groupArgs);
    if (end == 5001)
        return;
    const QString group =
        end == kv::IdOk && groupArgs.out.has_value() ? std::any_cast<QString>(groupArgs.out) : QString();
    // The cache lives until the method returns, so the buffer taken from it below can be used for
    // as long as the sort dialog is open. It must not move into a narrower scope.
    CWellCache cache;
    cache.m_pDatabase = m_pDatabase;
    cache.LoadKbElevation(QStringLiteral("SYSTEM"));
    kv::DialogArgs sortArgs;
    sortArgs.parent = m_pMainFrame;
    sortArgs.db = m_pDatabase;
    sortArgs.key = group;
    // Without a database the buffer stays null; the sort dialog is still opened, but with no
    // heading text.
    CFillTypeBuffer* buffer = m_pDatabase ? cache.GetFillTypeBuffer(group) : nullptr;
    sortArgs.context = buffer;
    if (buffer)
        sortArgs.in = QStringLiteral("Fills for Group ") + group;
    kv::OpenRegisteredDialog(kv::dialogs::kFillSortOrder, sortArgs);
}

// The page number reaches the sheet through a member that OnSystemOptions sets back to 0, so the
// choice holds for this one opening.
void CKelvaneApp::ShowSystemOptionsPage(int page) {
    m_nOptionsStartPage = page;
    OnSystemOptions();
}

void CKelvaneApp::OnSystemOptions() {
    CSystemOptionsSheet sheet(QStringLiteral("System Options"), m_pMainFrame, m_nOptionsStartPage);
    // Reset as soon as the sheet has taken the page, ahead of the cancel return below, so that a
    // cancelled sheet does not leave its page for the next ordinary opening.
    m_nOptionsStartPage = 0;
    sheet.m_values.m_strUnits = m_strDatabaseUnits;
    // When the flag is zero the document stays null even if a log is open: the options are saved
    // and the windows repainted, but no log is changed or read again.
    CKelvaneDoc* doc = m_nLogCommandFlag ? ActiveWindowData().doc : nullptr;
    if (doc)
        sheet.SetDocument(doc);
    sheet.addSheetFlags(kv::psh::NoApplyNow);
    // When m_fnRunOptionsSheet is set it runs in place of the modal dialog, and its result decides
    // alone whether the options are saved.
    const bool ok = m_fnRunOptionsSheet ? m_fnRunOptionsSheet(sheet) : sheet.doModal() == kv::IdOk;
    if (!ok)
        return;
    // Saving comes before the dictionary loads the system options, so that the load finds the
    // values just entered.
    sheet.SaveOptions();
    if (m_pDictionary)
        m_pDictionary->LoadSystemOptions(m_strDatabaseUnits);
    if (m_pMainFrame)
        for (kv::ChildFrame* child : m_pMainFrame->children())
            child->update();
    if (!doc)
        return;
    const CSystemOptionValues& v = sheet.m_values;
    // The scale style is taken over only for a log whose units are not "M"; for a metric log
    // m_bMetricStyleScales keeps its value.
    if (doc->m_units != QLatin1String("M")) {
        m_bMetricStyleScales = v.m_bMetricStyleScales;
        // The box shows the log's own scale in the new style.
        doc->ShowScaleList();
    }
    doc->m_showBeddingLines = v.m_bBeddingLines;
    doc->m_showAccessories = v.m_bAccessories;
    doc->m_hideSidewallCores = v.m_bSidewallCoreDisplay;
    kv::ui().statusText(QStringLiteral("Refreshing data..."));
    // Qt keeps override cursors on a stack, so this call needs its restoreOverrideCursor on every
    // way out; a return added in between would leave the wait cursor showing.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs after the display options have been put on the document, so the new layout is worked
    // out with them.
    kSystemOptionsRebuild.Run(*doc);
    QGuiApplication::restoreOverrideCursor();
    kv::ui().statusText(QString());
}
