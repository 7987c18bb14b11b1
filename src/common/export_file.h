#pragma once
// The text file of an export: collected in Windows-1252 with CRLF line ends,
// as the exports have always been read, and written through a temporary file
// beside the target. The target changes only at commit(); an error, a Cancel
// or an object that goes without commit() leaves it absent or as it was.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <memory>

class QSaveFile;

namespace kv {

class ExportFile {
public:
    explicit ExportFile(QString path);
    ~ExportFile(); // discards what was not committed
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;

    // Opens the temporary file. With `keepExisting` the target's bytes come
    // first, so the text is appended to them. False when the folder cannot
    // take the file (error() says why).
    bool open(bool keepExisting = false);
    // Appends text; each "\n" is written as CRLF. False once a write failed.
    bool write(QStringView text);
    bool writeLine(QStringView text);
    // Writes what is left and renames the file over the target.
    bool commit();
    void discard();

    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }
    bool failed() const { return m_failed; }
    // Bytes written so far (tests, progress).
    qint64 size() const { return m_written + m_pending.size(); }

private:
    bool flush();

    QString m_path;
    QString m_error;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_pending;
    qint64 m_written = 0;
    bool m_failed = false;
};

// A chosen save path without an extension gets `extension`; the chooser
// asked about the name as typed, so replacing a file of the new name is
// asked here (`caption` on the box). Empty when the user declines.
QString withDefaultExtension(QString path, const QString& extension, const QString& caption);

// "File " + path + " cannot be opened", the message every export gives.
QString cannotOpenMessage(const QString& path);

} // namespace kv
