/*
 * Hands out one settings file object for the whole process, given its default path on first use
 * unless setProfilePath has already placed it.
 */
#include "platform/profile.h"

#include <QCoreApplication>
#include <QDir>

namespace kv {
namespace {

struct Profile {
    IniFile file;
    bool placed = false;
};

Profile& instance() {
    static Profile p;
    return p;
}

} // namespace

QString defaultProfilePath() {
    // Qt knows the executable's folder only once an application object exists; before that the
    // current directory stands in.
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("KORVELAN32.INI"));
}

IniFile& profile() {
    Profile& p = instance();
    if (!p.placed) {
        p.file.setPath(defaultProfilePath());
        p.placed = true;
    }
    return p.file;
}

void setProfilePath(const QString& path) {
    Profile& p = instance();
    p.file.setPath(path.isEmpty() ? defaultProfilePath() : path);
    p.placed = true;
}

} // namespace kv
