#pragma once
// Whether the connected user may still change the rows of a well. Access can
// be taken back while a log is open, so every write asks: the application
// installs a guard that reads the access list and tells the user a refusal
// itself (its text also goes into *error). Without a guard, or for an empty
// UWI, every write may go ahead.
#include <QString>

#include <functional>

class CDynaDatabase;

using WellWriteGuard = std::function<bool(CDynaDatabase* db, const QString& uwi, QString* error)>;
WellWriteGuard SetWellWriteGuard(WellWriteGuard guard);
bool MayWriteWell(CDynaDatabase* db, const QString& uwi, QString* error = nullptr);
