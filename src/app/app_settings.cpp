/*
 * Passes reads and writes to the one application profile; the switch and monitor helpers go
 * through the string functions, so they see the same file and defaults.
 */
#include "app/app_settings.h"

#include "platform/profile.h"

#include <QLocale>

#include <cmath>

QString GetProfileString(const QString& section, const QString& key, const QString& def) {
    return kv::profile().readString(section, key, def);
}

int GetProfileInt(const QString& section, const QString& key, int def) {
    return kv::profile().readInt(section, key, def);
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value) {
    return kv::profile().writeString(section, key, value);
}

bool WriteProfileInt(const QString& section, const QString& key, int value) {
    return kv::profile().writeInt(section, key, value);
}

bool GetProfileSwitch(const QString& key, const QString& def) {
    return GetProfileString(QStringLiteral("General"), key, def) == QLatin1String("y");
}

void WriteProfileSwitch(const QString& key, bool on) {
    WriteProfileString(QStringLiteral("General"), key, on ? QStringLiteral("y") : QStringLiteral("n"));
}

double MonitorInches(const QString& key, const QString& def) {
    bool ok = false;
    // The C locale reads a point as the decimal sign whatever the user's language.
    const double hundredths =
        QLocale::c().toDouble(GetProfileString(QStringLiteral("General"), key, def).trimmed(), &ok);
    if (!ok)
        return 0;
    // Hundredths become inches, then tenths are rounded: "1175" is 11.75 inches, 117.5 tenths,
    // rounded to 118, so 11.8.
    return std::round(hundredths / 100.0 * 10.0) / 10.0;
}
