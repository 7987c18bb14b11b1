#pragma once
// The settings file KORVELAN32.INI through the application profile: the four
// profile operations and the few switches the shell reads.
#include <QString>

// Text of a key; `def` when the key (or the file) is missing.
QString GetProfileString(const QString& section, const QString& key, const QString& def = QString());
int GetProfileInt(const QString& section, const QString& key, int def);
// A null value removes the key.
bool WriteProfileString(const QString& section, const QString& key, const QString& value);
bool WriteProfileInt(const QString& section, const QString& key, int value);

// "y"/"n" switches of section "General": on only for exactly "y".
bool GetProfileSwitch(const QString& key, const QString& def = QStringLiteral("y"));
void WriteProfileSwitch(const QString& key, bool on);

// "Monitor Height" / "Monitor Width" (hundredths of an inch) in inches,
// rounded to one decimal; 0 when the text is not a number.
double MonitorInches(const QString& key, const QString& def);
