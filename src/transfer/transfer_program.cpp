#include "transfer/transfer_program.h"

#include "common/dyna_database.h"
#include "common/progress_sink.h"
#include "common/sibling_program.h"
#include "forms/well_dlg.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/qtinteraction.h"
#include "schema/database_setup.h"
#include "transfer/transfer.h"
#include "transfer/transfer_dlg.h"
#include "transfer/transfer_params.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace kv::transfer {

namespace {

volatile std::sig_atomic_t g_stopAsked = 0;
extern "C" void AskStop(int) { g_stopAsked = 1; }

// Progress on standard error, a few lines a second; SIGINT and SIGTERM cancel.
class StderrProgress final : public kv::ProgressSink {
public:
    StderrProgress() { timer_.start(); }
    bool progress(double fraction, const QString& text) override {
        if (g_stopAsked)
            return false;
        if (timer_.elapsed() >= 500) {
            std::fprintf(stderr, "korvelan-transfer: %3d%% %s\n", int(fraction * 100.0 + 0.5),
                         qUtf8Printable(text.isEmpty() ? last_ : text));
            timer_.restart();
        }
        if (!text.isEmpty())
            last_ = text;
        return true;
    }
    bool cancelled() const override { return g_stopAsked != 0; }

private:
    QElapsedTimer timer_;
    QString last_;
};

QString FirstLine(const QByteArray& input) {
    const qsizetype end = input.indexOf('\n');
    QByteArray line = end < 0 ? input : input.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

kv::sibling::Identity IdentityOf(const TransferParameters& p) {
    return {.dataSource = p.dsn, .server = p.server, .userId = p.user, .password = p.password};
}

// A database without the program's tables is named, not written into.
std::unique_ptr<CDynaDatabase> WithProgramTables(std::unique_ptr<CDynaDatabase> db, const TransferParameters& p,
                                                 QString* error) {
    if (!db)
        return nullptr;
    const QStringList missing = MissingProgramTables(*db);
    if (missing.isEmpty())
        return db;
    *error = MissingTablesMessage(p.dsn, missing, db->engine() == kv::DbEngine::PostgreSQL, p.user);
    return nullptr;
}

// Without a home given, an embedded database that lies in a home of its
// own (a second one, made with korvelan-setup --home) takes its symbol and
// linked files there, not into the settings' home of another database.
void UseDatabaseHome(TransferParameters& p, CDynaDatabase& db) {
    if (p.homeDir.isEmpty())
        p.homeDir = DatabaseHome(db);
}

int RunUnattended(TransferParameters& p) {
    QString error;
    std::unique_ptr<CDynaDatabase> db = WithProgramTables(kv::sibling::connect(IdentityOf(p), &error), p, &error);
    if (!db) {
        std::fprintf(stderr, "korvelan-transfer: %s\n", qUtf8Printable(error));
        return ExitNotDone;
    }
    UseDatabaseHome(p, *db);
    g_stopAsked = 0;
    auto oldInt = std::signal(SIGINT, AskStop);
    auto oldTerm = std::signal(SIGTERM, AskStop);
    StderrProgress sink;
    QStringList lines;
    bool done = false;
    if (p.type == QLatin1String("import")) {
        const ImportReport r = ImportFromFile(*db, p.fileName,
                                                {.homeDir = p.homeDir, .dialect = db->m_dialect, .userId = p.user}, &sink);
        done = r.ok;
        lines = ReportLines(r);
        if (r.keptStoredRows && !p.replace)
            lines << QStringLiteral("Give --replace to let the import replace them.");
    } else {
        ExportRequest r;
        r.uwi = p.uwi;
        // A backup holds a well or every well; the log the program names is only where it was
        // started.
        r.logId = p.backup ? QString() : p.project;
        r.scope = p.backup ? (p.uwi.isEmpty() ? Scope::Database : Scope::Well)
                  : !p.project.isEmpty() && !p.wholeWell ? Scope::Log
                  : Scope::Well;
        r.insertMode = !p.update;
        r.homeDir = p.homeDir;
        r.dialect = db->m_dialect;
        r.userId = p.user;
        const ExportReport e = ExportToFile(*db, r, p.fileName, &sink);
        done = e.ok;
        lines = ReportLines(e);
    }
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
    std::FILE* out = done ? stdout : stderr;
    for (const QString& line : lines)
        std::fprintf(out, "%s\n", qUtf8Printable(line));
    std::fflush(out);
    return done ? ExitDone : ExitNotDone;
}

int RunWindow(TransferParameters& p) {
    // Told where and who: connect; else, or refused, the program's own Connect dialog.
    kv::sibling::Identity identity = IdentityOf(p);
    QString error;
    std::unique_ptr<CDynaDatabase> db = WithProgramTables(kv::sibling::connectInteractively(identity, nullptr), p, &error);
    if (!db) {
        if (!error.isEmpty())
            kv::ui().messageBox(error, QString(), kv::mb::Ok | kv::mb::IconError);
        return ExitNotDone;
    }
    p.dsn = identity.dataSource;
    p.user = identity.userId;
    p.server = identity.server;
    UseDatabaseHome(p, *db);
    CTransferDlg dlg(p, db.get());
    QEventLoop loop;
    QObject::connect(&dlg, &QDialog::finished, &loop, [&](int code) { loop.exit(code); });
    dlg.create();
    // The backup the program asked for starts at once.
    if (p.backup)
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.Run(); });
    return loop.exec();
}

} // namespace

bool WantsWindow(const QStringList& arguments) {
    TransferParameters p;
    bool fromProgram = true;
    if (arguments.contains(QStringLiteral("--help")) || !ParseCommandLine(arguments, p, &fromProgram, nullptr))
        return false;
    return !p.unattended;
}

int RunTransferProgram(const QStringList& arguments, const QByteArray& standardInput) {
    // A question about changed well rows names their fields as the Well form does.
    CWellDlg::InstallColumnLabels();
    TransferParameters p;
    bool fromProgram = true;
    QString error;
    if (arguments.contains(QStringLiteral("--help"))) {
        std::fprintf(stdout, "%s", qUtf8Printable(UsageText()));
        return ExitDone;
    }
    if (!ParseCommandLine(arguments, p, &fromProgram, &error)) {
        std::fprintf(stderr, "korvelan-transfer: %s\n%s", qUtf8Printable(error), qUtf8Printable(UsageText()));
        return ExitUsage;
    }
    if (!p.settings.isEmpty())
        kv::setProfilePath(p.settings);
    if (fromProgram) {
        const bool unattended = p.unattended;
        const QString settings = p.settings;
        ReadSettingsParameters(kv::profile(), p);
        p.unattended = unattended;
        p.settings = settings;
    }
    p.password = FirstLine(standardInput);
    if (!p.unattended)
        return RunWindow(p);
    const bool replace = p.replace;
    std::unique_ptr<kv::Interaction> previous = kv::setInteraction(std::make_unique<kv::sibling::ConsoleInteraction>(
        QStringLiteral("korvelan-transfer"), [replace](const QString& caption, unsigned style) {
            // Stored rows are deleted or changed only when --replace says so.
            if (caption == QLatin1String(kReplaceCaption))
                return replace ? int(kv::IdYes) : int(kv::IdNo);
            // Any other question keeps what is there.
            return (style & kv::mb::ButtonMask) == kv::mb::YesNoCancel ? int(kv::IdNo) : 0;
        }));
    const int code = RunUnattended(p);
    kv::setInteraction(std::move(previous));
    return code;
}

} // namespace kv::transfer
