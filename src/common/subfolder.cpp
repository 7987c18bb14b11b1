/*
 * Finds an existing child folder, trying the exact spelling first and then scanning the parent
 * without regard to case.
 */
#include "common/subfolder.h"

#include "platform/folder_file.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

QString subfolderOf(const QString& parent, const QString& name) {
    if (parent.isEmpty() || !isSingleFileName(name))
        return {};
    const QDir dir(parent);
    if (QFileInfo(dir.filePath(name)).isDir())
        return dir.filePath(name);
    // The path returned from here carries the spelling on disk, not the caller's.
    for (const QString& e : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

} // namespace kv
