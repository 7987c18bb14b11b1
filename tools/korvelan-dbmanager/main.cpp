// korvelan-dbmanager: the database manager the program offers after a bad
// shutdown ("Compact/Repair the Database").
//
// Started by the program with no argument: a window for the data source of
// the settings file beside the program ("Data Transfer Parameters", as the
// program writes it at Connect), else the Connect dialog.
//
// Unattended:
//   korvelan-dbmanager --check [--compact] [--dsn DSN] [--user USER] [--server NAME]
//   korvelan-dbmanager --compact ...
// The password, if any, is the first line of standard input. On the embedded
// database --check checks it and rebuilds its indexes when it finds damage,
// --compact compacts it; a copy of the file is kept beside it before either
// changes it. On
// PostgreSQL either vacuums and analyses the tables. Exit status 0 when done,
// 1 when not (the reason on standard error), 2 for a usage error.
#include "db_maintenance.h"

#include "common/dyna_database.h"
#include "common/sibling_program.h"
#include "platform/interaction.h"
#include "platform/local_service.h"
#include "platform/profile.h"
#include "platform/qtinteraction.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

const QString kProgram = QStringLiteral("korvelan-dbmanager");
const QString kCaption = QStringLiteral("Database Manager");

// Asked-for help goes to standard output with status 0, so it can be piped; after a bad command
// line the same text goes to standard error with status 2.
int Usage(bool asked) {
    std::fputs("usage: korvelan-dbmanager                      the window\n"
               "       korvelan-dbmanager --check [--compact] [--dsn DSN] [--user USER] [--server NAME]\n"
               "       korvelan-dbmanager --compact [--dsn DSN] [--user USER] [--server NAME]\n"
               "The embedded database: --check checks it and rebuilds its indexes when\n"
               "damaged, --compact compacts it; a copy of its file is kept beside it before\n"
               "either changes it. Close the program first: it is named when it runs.\n"
               "PostgreSQL: either vacuums and analyses the tables. The password, if any,\n"
               "is the first line of standard input.\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// The last argument is the default, so a key missing from the section reads as an empty string,
// the same as a key left blank.
QString Setting(const char* key) {
    return kv::profile().readString(QStringLiteral("Data Transfer Parameters"), QString::fromLatin1(key), QString());
}

// The window of a run without --check or --compact. The constructor fits the note and buttons to
// the engine of the open connection; each action button calls Run with its own pair of flags, and
// Run writes the outcome to the log, which keeps the lines of earlier runs.
class CDbManagerDlg : public QDialog {
public:
    CDbManagerDlg(CDynaDatabase& db, const QString& dataSource) : db_(db) {
        setWindowTitle(kCaption);
        auto* layout = new QVBoxLayout(this);
        auto* what = new QLabel(QStringLiteral("Works on %1.").arg(kv::dbmanager::Describe(db, dataSource)), this);
        what->setWordWrap(true);
        layout->addWidget(what);
        // Read once from the live connection, this picks both the note and the buttons, so the two
        // cannot disagree.
        const bool postgres = db.engine() == kv::DbEngine::PostgreSQL;
        auto* note = new QLabel(postgres ? QStringLiteral("Vacuum and Analyse reclaims the space of deleted rows "
                                                          "and refreshes the planner's statistics.")
                                         : QStringLiteral("A copy of the database file is kept beside it before "
                                                          "anything is changed. Close the program first."),
                                this);
        note->setWordWrap(true);
        layout->addWidget(note);
        log_ = new QPlainTextEdit(this);
        log_->setReadOnly(true);
        log_->setMinimumSize(460, 160);
        layout->addWidget(log_);
        auto* buttons = new QDialogButtonBox(this);
        // Captures by reference are fine here because add is called only inside the constructor.
        // The inner click handler outlives it and so copies check and compact: "Check and Repair"
        // keeps true, false and "Compact" keeps false, true.
        auto add = [&](const QString& text, bool check, bool compact) {
            QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
            connect(b, &QPushButton::clicked, this, [this, check, compact] { Run(check, compact); });
        };
        if (postgres) {
            // One button is enough, as Maintain does the same work on PostgreSQL for either flag.
            add(QStringLiteral("&Vacuum and Analyse"), true, true);
        } else {
            add(QStringLiteral("Check and &Repair"), true, false);
            add(QStringLiteral("&Compact"), false, true);
        }
        connect(buttons->addButton(QDialogButtonBox::Close), &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(buttons);
    }

private:
    // Maintain runs on the window's own thread, so the window does not respond until it returns
    // and a second click cannot start a run inside the first.
    void Run(bool check, bool compact) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const kv::dbmanager::Result r = kv::dbmanager::Maintain(db_, check, compact);
        // Override cursors stack, so each set needs one restore; it comes before the message box,
        // which would otherwise show under the wait cursor.
        QGuiApplication::restoreOverrideCursor();
        for (const QString& line : r.lines)
            log_->appendPlainText(line);
        // The last line is taken as the reason for the failure. value() gives an empty string when
        // the list is empty, where last() would need at least one line.
        if (!r.ok)
            kv::ui().messageBox(r.lines.value(r.lines.size() - 1), kCaption, kv::mb::Ok | kv::mb::IconError);
    }

    // Not owned: the connection must outlive the dialog, which main ensures by declaring db before
    // dlg.
    CDynaDatabase& db_;
    QPlainTextEdit* log_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    const kv::sibling::Invocation inv(
        kv::sibling::arguments(argc, argv),
        {QStringLiteral("help"), QStringLiteral("check"), QStringLiteral("compact")},
        {QStringLiteral("dsn"), QStringLiteral("user"), QStringLiteral("server")});
    // Tested before problem(), so --help prints the usage with status 0 even beside a faulty
    // option.
    if (inv.has(QStringLiteral("help")))
        return Usage(true);
    if (!inv.problem().isEmpty()) {
        kv::sibling::say(kProgram, inv.problem(), true);
        return Usage(false);
    }
    // Both flags may be set; they then go to Maintain in a single call. Either one alone makes the
    // run unattended.
    const bool check = inv.has(QStringLiteral("check")), compact = inv.has(QStringLiteral("compact"));
    const bool unattended = check || compact;
    const auto app = kv::sibling::makeApplication(argc, argv, unattended, kProgram);
    if (!app)
        return kv::sibling::ExitNotDone;
    // The settings supply the defaults for what the options leave out. The password field stays
    // empty, as none is read from the settings.
    const kv::sibling::Identity settings{Setting("DSN"), Setting("Database Server"), Setting("UserID"), QString()};
    kv::sibling::Identity identity = kv::sibling::identityOf(inv, settings);

    if (unattended) {
        // Installed before the connection is opened, so questions and messages raised from there
        // on go to the console instead of a window.
        kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(kProgram, nullptr));
        std::unique_ptr<CDynaDatabase> db = kv::sibling::connectOrSay(identity, kProgram);
        if (!db)
            return kv::sibling::ExitNotDone;
        kv::sibling::say(kProgram, QStringLiteral("Working on %1.").arg(kv::dbmanager::Describe(*db, identity.dataSource)));
        // Only a warning: the work goes on even when the program answers.
        if (kv::serviceAnswers(QString::fromLatin1(kv::kProgramServiceName)))
            kv::sibling::say(kProgram, QStringLiteral("The program is running (it answers at %1). Close it first if it "
                                                      "has this database open: it may write while the database is "
                                                      "checked or compacted.")
                                           .arg(kv::serviceSocketPath(QString::fromLatin1(kv::kProgramServiceName))));
        const kv::dbmanager::Result r = kv::dbmanager::Maintain(*db, check, compact);
        // On failure only the last line is flagged as the error: of three lines, the first two are
        // said normally and the third as the reason. Comparing addresses works because r is const,
        // so back() does not detach the list, and it stays right when two lines have the same
        // text.
        for (const QString& line : r.lines)
            kv::sibling::say(kProgram, line, !r.ok && &line == &r.lines.back());
        return r.ok ? 0 : kv::sibling::ExitNotDone;
    }

    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    kv::setApplicationCaption(kCaption);
    std::unique_ptr<CDynaDatabase> db = kv::sibling::connectInteractively(identity, nullptr);
    if (!db)
        return kv::sibling::ExitNotDone;
    // Locals are destroyed in reverse order: the dialog first, then the connection, then the
    // application that widgets need.
    CDbManagerDlg dlg(*db, identity.dataSource);
    dlg.exec();
    // The status is 0 once the window has been shown, even if a run in it failed; the user has
    // seen that in the message box.
    return 0;
}
