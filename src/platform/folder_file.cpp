#include "platform/folder_file.h"

#include <QDir>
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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace kv
