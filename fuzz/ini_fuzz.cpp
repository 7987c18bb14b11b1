// Fuzz target for the settings-file reader: any bytes as an INI file are read
// key by key, then written to and read back.
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/fuzz.ini");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    kv::IniFile ini(path);
    for (const char* section : {"General", "general", "Favorites", "", "[", "Data Transfer Parameters"})
        for (const char* key : {"Home Directory", "a", "", "=", "Rock Acc"}) {
            (void)ini.readString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("d"));
            (void)ini.readInt(QString::fromLatin1(section), QString::fromLatin1(key), 7);
        }
    if (ini.writeString(QStringLiteral("General"), QStringLiteral("Fuzz"), QStringLiteral("value")) &&
        ini.readString(QStringLiteral("General"), QStringLiteral("Fuzz")) != QLatin1String("value"))
        __builtin_trap();
    return 0;
}
