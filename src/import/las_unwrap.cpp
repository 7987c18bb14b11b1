/*
 * Runs the dialog that turns a wrapped LAS file into an unwrapped copy beside it. Choosing a file
 * only records its path, folder and name; the Unwrap button does the work in two passes. The first
 * finds the line numbers of the ~C and ~A titles, and the second feeds each line to a joiner built
 * with those numbers, so the scan must come first and on the same file. The static passes need no
 * dialog and report by return value, which UnwrapFile turns into message boxes.
 */
#include "import/las_unwrap.h"

#include "common/line_source.h"
#include "platform/interaction.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr unsigned kBoxStyle = kv::mb::TaskModal;
} // namespace

namespace {
kv::DialogTemplate unwrapTemplate() {
    using kv::Ctl;
    return {CLasUnwrapDlg::IDD,
            QStringLiteral("LAS Unwrap Utility"),
            312,
            65,
            {
                {CLasUnwrapDlg::IdChoose, Ctl::PushButton, QStringLiteral("Choose File"), 7, 7, 60, 14},
                {CLasUnwrapDlg::IdFileName, Ctl::Static, QStringLiteral("*No File Selected*"), 74, 10, 231, 8},
                {CLasUnwrapDlg::IdStatus, Ctl::Static, QString(), 7, 28, 298, 8},
                {CLasUnwrapDlg::IdUnwrap, Ctl::PushButton, QStringLiteral("Unwrap File"), 7, 44, 60, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 245, 44, 60, 14},
            }};
}
} // namespace

CLasUnwrapDlg::CLasUnwrapDlg(QWidget* parent) : Dialog(unwrapTemplate(), parent) {}

void CLasUnwrapDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdFileName, m_strFileName);
    dx.text(IdStatus, m_strStatus);
}

bool CLasUnwrapDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && id == IdChoose) {
        OnChooseFile();
        return true;
    }
    // The result can be dropped here because UnwrapFile tells the user itself how it went.
    if (code == kv::Notify::Clicked && id == IdUnwrap) {
        UnwrapFile();
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CLasUnwrapDlg::OnChooseFile() {
    // The file must exist to be read, so an open chooser (a save chooser would
    // ask whether to replace it).
    const QString path = kv::ui().openFileName(QStringLiteral("Choose LAS file"), m_strFolder,
                                               QStringLiteral("LAS files (*.las) | *.[lL][aA][sS] ||"));
    // An empty path leaves the earlier choice, if there was one, in force.
    if (path.isEmpty())
        return;
    m_strPath = path; // kept as chosen: names on Linux are case-sensitive
    const QFileInfo info(path);
    // Serves twice: as the folder the next chooser is given and as the place of the copy.
    m_strFolder = info.absolutePath();
    m_strFileName = info.fileName();
    updateData(false);
}

QString CLasUnwrapDlg::CopyPath() const { return m_strFolder + QStringLiteral("/uw_") + m_strFileName; }

CLasUnwrapJoiner::ScanResult CLasUnwrapDlg::ScanFile(const QString& path, int& curveLine, int& asciiLine) {
    kv::LineSource scan;
    // A file that cannot be opened gives the same result as one that fails while being read, so
    // callers handle one case.
    if (!scan.openFile(path))
        return CLasUnwrapJoiner::kReadError;
    return CLasUnwrapJoiner::Scan(scan, curveLine, asciiLine);
}

// Must name the copy as CopyPath does. A relative path is resolved first: "logs/A.las" with /data
// as current folder gives "/data/logs/uw_A.las".
QString CLasUnwrapDlg::CopyPathOf(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/uw_") + info.fileName();
}

bool CLasUnwrapDlg::WriteCopy(const QString& path, const QString& copyPath, int curveLine, int asciiLine,
                              QString* error) {
    // Written beside the copy's place and renamed into it only when whole.
    QSaveFile out(copyPath);
    kv::LineSource copy;
    if (!out.open(QIODevice::WriteOnly) || !copy.openFile(path)) {
        if (error)
            *error = QStringLiteral("Could not create new file!");
        return false;
    }
    CLasUnwrapJoiner joiner(curveLine, asciiLine);
    std::string chunk;
    std::string_view raw;
    bool ok = true;
    while (ok && copy.next(raw)) {
        joiner.Line(copy.lineNumber(), raw, chunk);
        // Flushes about every 1 MiB (1 << 20 bytes) so a big file is not held in memory. This may
        // fall in the middle of a depth step, since the joiner keeps the unfinished record itself.
        if (chunk.size() >= (1u << 20)) {
            ok = out.write(chunk.data(), qint64(chunk.size())) == qint64(chunk.size());
            chunk.clear();
        }
    }
    // The joiner holds a depth step until the next one begins, so without this the last step would
    // be lost.
    joiner.Finish(chunk);
    // The loop ends alike on end of file and on a read error; without the failed() test a cut-off
    // copy would be committed.
    ok = ok && !copy.failed() && out.write(chunk.data(), qint64(chunk.size())) == qint64(chunk.size());
    if (!ok || !out.commit()) {
        if (error)
            *error = QStringLiteral("Failed to write ") + copyPath + QStringLiteral("\n") +
                     (copy.failed() ? copy.errorText() : out.errorString());
        // Drops the temporary file; a copy from an earlier run stays as it was.
        out.cancelWriting();
        return false;
    }
    return true;
}

bool CLasUnwrapDlg::UnwrapFile() {
    if (m_strPath.isEmpty())
        return false;
    int curveLine = 0, asciiLine = 0;
    // Scanned before the question below, so nobody is asked about a file that cannot be unwrapped.
    switch (ScanFile(m_strPath, curveLine, asciiLine)) {
    case CLasUnwrapJoiner::kScanOk:
        break;
    case CLasUnwrapJoiner::kNotWrapped:
        kv::ui().messageBox(QStringLiteral("File is not WRAPPED"), QStringLiteral("File Error"), kv::mb::Ok | kBoxStyle);
        return false;
    case CLasUnwrapJoiner::kNoAsciiData:
        kv::ui().messageBox(QStringLiteral("No ASCII Data found"), QStringLiteral("File Error"), kv::mb::Ok | kBoxStyle);
        return false;
    case CLasUnwrapJoiner::kReadError:
        kv::ui().messageBox(QStringLiteral("Failed to read file"), QStringLiteral("File Error"), kv::mb::Ok | kBoxStyle);
        return false;
    }
    if (kv::ui().messageBox(QStringLiteral("File 'uw_") + m_strFileName +
                                QStringLiteral("' will be created, if it exists it will be overwritten. Continue?"),
                            QStringLiteral("System Message"), kv::mb::YesNo | kBoxStyle) != kv::IdYes)
        return false;
    QString error;
    if (!WriteCopy(m_strPath, CopyPath(), curveLine, asciiLine, &error)) {
        kv::ui().messageBox(error, QStringLiteral("File Error"), kv::mb::Ok | kv::mb::IconError | kBoxStyle);
        return false;
    }
    kv::ui().messageBox(QStringLiteral("**=== Unwrapped File Created ===*\n\n") + CopyPath(),
                        QStringLiteral("File Success"), kv::mb::Ok | kv::mb::IconInformation | kBoxStyle);
    return true;
}
