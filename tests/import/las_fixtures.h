#pragma once
// The CWLS example files kept with the tests, and variants made from them.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace kvtest {

inline QString LasPath(const QString& relative) {
    return QStringLiteral(KV_LAS_DATA_DIR "/") + relative;
}

inline QByteArray LasBytes(const QString& relative) {
    QFile f(LasPath(relative));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace kvtest
