#include "platform/desktop_open.h"

#include <QDesktopServices>
#include <QUrl>

namespace kv {

namespace {
DesktopOpener& opener() {
    static DesktopOpener o;
    return o;
}
} // namespace

bool openWithDesktop(const QString& path) {
    if (path.isEmpty())
        return false;
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DesktopOpener setDesktopOpener(DesktopOpener o) {
    DesktopOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

} // namespace kv
