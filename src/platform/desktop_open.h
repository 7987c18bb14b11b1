#pragma once
// Opening a file or folder with the desktop's handler for its type. Tests put
// their own opener in place.
#include <QString>

#include <functional>

namespace kv {

// True when a handler took the path; false when there is none or it failed.
using DesktopOpener = std::function<bool(const QString& path)>;
bool openWithDesktop(const QString& path);
// Installs an opener (empty: the desktop's) and returns the one it replaced.
DesktopOpener setDesktopOpener(DesktopOpener opener);

} // namespace kv
