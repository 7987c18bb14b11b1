/*
 * Maps file names and paths with backslashes, drive letters or differing letter case onto entries
 * that exist on disk, and writes files whole. The functions share no state. Both lookups try the
 * exact spelling first, then take the first entry that differs only in case. With no match they
 * keep the given spelling, so a returned path may not exist yet and can name a new file.
 */
#include "platform/folder_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QSaveFile>

namespace kv {

bool isSingleFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString fileInFolder(const QString& folder, const QString& name) {
    // An empty result means the name was refused, not that the file is absent.
    if (!isSingleFileName(name))
        return {};
    const QDir dir(folder);
    if (dir.exists()) {
        if (QFileInfo::exists(dir.filePath(name)))
            return dir.filePath(name);
        const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(e);
    }
    return dir.filePath(name);
}

bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves the old contents in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString mapStoredPath(const QString& setting) {
    QString path = setting.trimmed();
    if (path.isEmpty())
        return {};
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The drive is dropped: "C:\Data\a.txt" becomes "/Data/a.txt", while "C:a.txt" becomes "a.txt"
    // and counts as relative below.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        path = path.mid(2);
    if (!path.startsWith(QLatin1Char('/'))) {
        // A relative setting stays relative to the working folder.
        path = QDir::currentPath() + QLatin1Char('/') + path;
    }
    // Walk down the parts, taking an existing entry of any letter case.
    QString result = QStringLiteral("/");
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString prefix =
            result.endsWith(QLatin1Char('/')) ? result : result + QLatin1Char('/');
        QString candidate = prefix + part;
        // Dot parts pass through unmatched and are resolved by cleanPath at the end. Below a
        // missing folder the listing is empty, so the remaining parts stay as written.
        if (part != QLatin1String(".") && part != QLatin1String("..") &&
            !QFileInfo::exists(candidate)) {
            const QStringList entries = QDir(result).entryList(QDir::AllEntries | QDir::Hidden |
                                                               QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    candidate = prefix + e;
                    break;
                }
            }
        }
        result = candidate;
    }
    return QDir::cleanPath(result);
}

} // namespace kv
