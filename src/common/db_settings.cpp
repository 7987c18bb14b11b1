/*
 * Looks text settings up in the program's profile; the server setting goes through the general
 * lookup and adds its own fallback.
 */
#include "common/db_settings.h"

#include "platform/profile.h"

QString DbProfileString(const QString& section, const QString& key, const QString& def) {
    return kv::profile().readString(section, key, def);
}

QString DatabaseServerSetting() {
    return DbProfileString(QStringLiteral("Data Transfer Parameters"),
                           QStringLiteral("Database Server"), QStringLiteral("MICROSOFT JET"));
}
