/*
 * Hands a path to an installed opener if there is one, and otherwise to Qt's desktop services or
 * to the desktop portal on the session bus. Both entry points refuse an empty path, try the
 * replaceable function kept in a static, and only then fall back. The setters move the old
 * function out before they store the new one, so that a caller can put it back later.
 */
#include "platform/desktop_open.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QVariantMap>

#include <fcntl.h>
#include <unistd.h>

namespace kv {

namespace {
DesktopOpener& opener() {
    static DesktopOpener o;
    return o;
}

DesktopOpener& chooser() {
    static DesktopOpener c;
    return c;
}

// The portal's OpenFile with "ask": the desktop shows its list of programs.
bool askPortal(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The portal gets an open descriptor, not a path, so a file that cannot be opened for reading
    // fails here, before the bus is used.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const QDBusUnixFileDescriptor handle(fd); // holds its own copy
    ::close(fd);
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.OpenURI"),
                                                       QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("ask"), true);
    call << QString() << QVariant::fromValue(handle) << options;
    // Blocks the caller for up to ten seconds (10000 ms). A timeout comes back as an error message
    // and counts as refused.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}
} // namespace

bool openWithDesktop(const QString& path) {
    if (path.isEmpty())
        return false;
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openWithChooser(const QString& path) {
    if (path.isEmpty())
        return false;
    if (chooser())
        return chooser()(path);
    return askPortal(path);
}

DesktopOpener setChooserOpener(DesktopOpener c) {
    DesktopOpener old = std::move(chooser());
    chooser() = std::move(c);
    return old;
}

DesktopOpener setDesktopOpener(DesktopOpener o) {
    DesktopOpener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

} // namespace kv
