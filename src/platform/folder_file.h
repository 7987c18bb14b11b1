#pragma once
// Files named by data inside a folder of ours: a name taken from data (a
// database row, an archive) is one plain file name, never a path, and is
// resolved inside its folder, matching an existing file without regard to case.
#include <QByteArray>
#include <QString>

namespace kv {

// True for one plain file name: not empty, no "/" or "\", no drive colon, not
// "." or "..", no control characters.
bool isSingleFileName(const QString& name);

// The path of `name` inside `folder`: an existing entry whose name matches
// without regard to case, else folder/name. Empty when the name is not a
// single file name.
QString fileInFolder(const QString& folder, const QString& name);

// Writes `bytes` to `path` whole, through a temporary file renamed into place,
// so a failed write leaves the old file as it was. False on failure, with the
// reason in `error` when given.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// A folder or file path as stored in settings or data (a Windows path such as
// "C:\KORVELAN" may stand there) on this machine: backslashes become
// slashes, a drive letter is dropped, and each existing folder is matched
// without regard to case. Empty for an empty setting.
// Used for the home directory and every stored path the user chose.
QString mapStoredPath(const QString& setting);

} // namespace kv
