#pragma once
// The few settings the database layer reads, in one place.
#include <QString>

// "Database Server" of section "Data Transfer Parameters", default "MICROSOFT JET".
QString DatabaseServerSetting();
// A profile text value (section, key, default).
QString DbProfileString(const QString& section, const QString& key, const QString& def);
