/*
 * Starts companion programs as separate processes. The two public start calls pass through one
 * helper, which looks up file name and role in the fixed table, fills a SiblingStart and hands it
 * to the current starter: startProcess, unless setSiblingStarter has put another in its place.
 * That starter and the folder override are shared by the whole process and have no lock of their
 * own. A start that fails comes back as false with a reason text.
 */
#include "common/sibling_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QWindow>

namespace kv {

namespace {

struct SiblingEntry {
    Sibling program;
    const char* executable;
    const char* role;
};

// Never read from settings: a settings file must not choose what runs.
constexpr SiblingEntry kSiblings[] = {
    {Sibling::DataTransfer, "korvelan-transfer", "The data-transfer tool"},
    {Sibling::LasReader, "korvelan-lasreader", "The LAS reader"},
    {Sibling::LasExport, "korvelan-lasexport", "The LAS export tool"},
    {Sibling::LithExport, "korvelan-lithexport", "The lithology export tool"},
    {Sibling::ReportPrinter, "korvelan-reports", "The report printer"},
    {Sibling::ReportsToWord, "korvelan-reports-word", "The report-to-Word tool"},
    {Sibling::SurveyViewer, "korvelan-surveyviewer", "The survey viewer"},
    {Sibling::CoreGraphics, "korvelan-coregraphics", "The core photo profile tool"},
    {Sibling::DatabaseManager, "korvelan-dbmanager", "The database manager"},
    {Sibling::SymbolEditor, "korvelan-symboleditor", "The symbol editor"},
};

// A new Sibling needs a row in the table: a value without one falls through to the first row and
// would start the data-transfer tool.
const SiblingEntry& entry(Sibling program) {
    for (const SiblingEntry& e : kSiblings)
        if (e.program == program)
            return e;
    return kSiblings[0];
}

QString& directoryOverride() {
    static QString dir;
    return dir;
}

// The real start: the child runs on after we return; its standard input gets
// the password and is then closed. The process object lives until the child
// ends and belongs to no parent, so that leaving the program does not kill a
// companion in the middle of its work.
bool startProcess(const SiblingStart& start, QString& error) {
    // Checked before a process object exists, so a missing program is reported by its role and
    // path instead of a system error.
    if (!QFileInfo(start.path).isExecutable()) {
        error = QStringLiteral("%1 is not installed (%2).").arg(start.role, start.path);
        return false;
    }
    auto* process = new QProcess();
    if (!start.ownerWindow.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSiblingOwnerVariable), start.ownerWindow);
        process->setProcessEnvironment(env);
    }
    process->setProgram(start.path);
    process->setArguments(start.arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The callback is copied into the handler because start is gone by the time the child ends.
    // deleteLater is needed since the object is still emitting its own signal here.
    QObject::connect(process, &QProcess::finished, process,
                     [process, finished = start.finished](int code, QProcess::ExitStatus status) {
                         if (finished)
                             finished(status == QProcess::NormalExit ? code : -1);
                         process->deleteLater();
                     });
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(5000)) {
        error = process->errorString();
        delete process;
        return false;
    }
    // Handed over now: the child may wait for it before the event loop runs again.
    if (!start.standardInput.isEmpty()) {
        process->write(start.standardInput);
        process->waitForBytesWritten(2000);
    }
    // Done also when nothing was written: a child that reads its standard input then meets the end
    // of it instead of waiting.
    process->closeWriteChannel();
    return true;
}

SiblingStarter& starter() {
    static SiblingStarter s = startProcess;
    return s;
}

} // namespace

QString siblingExecutable(Sibling program) {
    return QString::fromLatin1(entry(program).executable);
}

QString siblingRole(Sibling program) {
    return QString::fromLatin1(entry(program).role);
}

QString joinSiblingArguments(const QStringList& values) {
    QString text;
    for (const QString& v : values)
        text += v + QLatin1Char('|');
    return text;
}

SiblingStarter setSiblingStarter(SiblingStarter next) {
    // The moved-from starter is left in an unspecified state, so the next line has to fill it
    // before anyone can call it.
    SiblingStarter previous = std::move(starter());
    starter() = next ? std::move(next) : SiblingStarter(startProcess);
    return previous;
}

void setSiblingDirectory(const QString& dir) {
    directoryOverride() = dir;
}

QString siblingDirectory() {
    if (!directoryOverride().isEmpty())
        return directoryOverride();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

namespace {
// The window the user works in: the focused one, else a shown top-level window.
QString ownerWindow() {
    // A program without a user interface has no window to offer; the empty text keeps startProcess
    // from setting the environment variable.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QWindow* owner = QGuiApplication::focusWindow();
    if (!owner)
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->isVisible() && w->type() == Qt::Window) {
                // Dialogs, tool windows and popups have other types and are passed over, so the
                // first plain visible window is taken.
                owner = w;
                break;
            }
    // A decimal number, the form in which makeApplication reads it back.
    return owner ? QString::number(quint64(owner->winId())) : QString();
}

bool start(Sibling program, const QStringList& arguments, const QByteArray& standardInput, QString* failure,
           std::function<void(int)> finished = {}) {
    SiblingStart start;
    start.finished = std::move(finished);
    start.path = QDir(siblingDirectory()).filePath(siblingExecutable(program));
    start.arguments = arguments;
    start.standardInput = standardInput;
    start.role = siblingRole(program);
    start.ownerWindow = ownerWindow();
    QString error;
    if (starter()(start, error))
        return true;
    if (failure)
        *failure = QStringLiteral("Failed to load program: ") + error;
    return false;
}
} // namespace

bool startSibling(Sibling program, const QStringList& parameters, const QString& password, QString* failure,
                  std::function<void(int exitCode)> finished) {
    // The values WELLS, empty and anna become the single argument WELLS||anna|, which splitJoined
    // takes apart again.
    QStringList arguments;
    if (!parameters.isEmpty())
        arguments << joinSiblingArguments(parameters);
    // The line break ends the line that readPasswordFromStdin reads; without a password nothing is
    // sent.
    return start(program, arguments, password.isEmpty() ? QByteArray() : password.toUtf8() + '\n', failure,
                 std::move(finished));
}

bool startSiblingWithArguments(Sibling program, const QStringList& arguments, QString* failure) {
    return start(program, arguments, QByteArray(), failure);
}

} // namespace kv
