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

// Asks the desktop's own "open with" chooser (the desktop portal's open
// question) for a file no handler took; false when there is no desktop
// portal or it refused the file.
bool openWithChooser(const QString& path);
// Installs a chooser (empty: the desktop's) and returns the one it replaced.
DesktopOpener setChooserOpener(DesktopOpener chooser);

} // namespace kv
