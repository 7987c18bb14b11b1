#pragma once
// Whether the connected user may still change the rows of a well. Access can
// be taken back while a log is open, so every write asks: the application
// installs a guard that reads the access list. Without a guard, or for an
// empty UWI, every write may go ahead.
//
// Two doors use it. Callers that ask before they start (the data buffers, the
// Well form, File > New) call MayWriteWell, and the guard tells a refusal in
// words itself. Beneath every caller, the program's connection asks before
// each statement or recordset row that changes rows of a well (its UWI
// column) and refuses with a kv::DbError carrying the same words, which the
// caller reports as it reports any database error.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class CDynaDatabase;

struct WellWriteQuestion {
    QString uwi;
    // Opens the refusal: "Not saved", "The log X is not created".
    QString why = QStringLiteral("Not saved");
    // Whether the guard tells the refusal itself (false: the caller does).
    bool tell = true;
};

using WellWriteGuard = std::function<bool(CDynaDatabase* db, const WellWriteQuestion& question, QString* error)>;
WellWriteGuard SetWellWriteGuard(WellWriteGuard guard);
bool HasWellWriteGuard();
bool MayWriteWell(CDynaDatabase* db, const QString& uwi, QString* error = nullptr);
bool MayWriteWell(CDynaDatabase* db, const WellWriteQuestion& question, QString* error = nullptr);
// Throws a kv::DbError with the refusal in words when the guard refuses;
// nothing is told (the caller reports the error).
void RequireWellWrite(CDynaDatabase* db, const QString& uwi);

// The wells a changing statement names by its UWI column: `UWI = ?` or
// `UWI = 'text'` anywhere in it, and the UWI of an INSERT's column list with
// its value. A statement that names no well gives none.
QStringList WellsOfStatement(const QString& sql, const QVariantList& params);
