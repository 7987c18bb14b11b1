#pragma once
// New record IDs from the counter file license.sys: 40 bytes of text, bytes
// 10-15 the ID prefix and bytes 16-29 a 14-digit zero-padded counter; the
// other bytes are carried unchanged. An ID is the prefix and the new counter.
#include <QString>

// The folder that holds license.sys: the one set here (tests), else "Home
// Directory" of section "General", else the folder of the settings file.
// An empty folder goes back to the default.
void SetRecordIdFolder(const QString& folder);
QString RecordIdFolder();

// Increments the counter under an exclusive lock and returns the new ID;
// on failure shows the reason (through the application's message rule) and
// returns false.
bool NextRecordId(QString& id);
// The same in a given folder, with the reason returned instead of shown.
bool NextRecordIdIn(const QString& folder, QString& id, QString* error);
