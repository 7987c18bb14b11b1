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
#include <utility>
#include <vector>

class CDynaDatabase;

struct WellWriteQuestion {
    QString uwi;
    // Opens the refusal: "Not saved", "The log X is not created".
    QString why = QStringLiteral("Not saved");
    // Whether the guard tells the refusal itself (false: the caller does).
    bool tell = true;
    // A change of the team's dictionary that reaches the rows of every well
    // (a fill group deleted, a fill renamed in every bed): no UWI is named,
    // and only a login that may change every well may make it.
    bool everyWell = false;
};

using WellWriteGuard = std::function<bool(CDynaDatabase* db, const WellWriteQuestion& question, QString* error)>;
WellWriteGuard SetWellWriteGuard(WellWriteGuard guard);
bool HasWellWriteGuard();
bool MayWriteWell(CDynaDatabase* db, const QString& uwi, QString* error = nullptr);
bool MayWriteWell(CDynaDatabase* db, const WellWriteQuestion& question, QString* error = nullptr);
// Throws a kv::DbError with the refusal in words when the guard refuses;
// nothing is told (the caller reports the error).
void RequireWellWrite(CDynaDatabase* db, const QString& uwi);
// The same for a change that reaches every well (WellWriteQuestion::everyWell).
void RequireEveryWellWrite(CDynaDatabase* db, const QString& why);

// Whether the connected login may change the layout of a log of the well
// `logUwi` (its rights on the layout tables, and the guard, asked quietly).
// A login's own view state, such as the layer it picks, is stored only then.
bool MayChangeLayout(CDynaDatabase* db, const QString& logUwi);

// The wells a changing statement names by its UWI column: `UWI = ?` or
// `UWI = 'text'` anywhere in it, and the UWI of an INSERT's column list with
// its value. A statement that names no well gives none.
QStringList WellsOfStatement(const QString& sql, const QVariantList& params);
// The same for any column: the values a statement gives it or compares it with.
QStringList ValuesOfStatement(const QString& sql, const QVariantList& params, const QString& column);
// The table an INSERT, UPDATE or DELETE changes (without quotes or schema);
// empty for any other statement.
QString TableOfStatement(const QString& sql);

// Rows keyed by a log rather than a well (its layout) belong to the log's
// primary well: a change of them asks the guard for that well. The schema
// knows which tables they are; the program installs them with its guard.
struct LogKeyedTables {
    QString logTable;   // the table of logs ("KV_PROJECT")
    QString logKey;     // its column naming the log ("ID")
    QString wellColumn; // its column naming the primary well ("PRIMARY_UWI")
    // Every other table's column that names a log, by table.
    std::vector<std::pair<QString, QString>> columns;
    QStringList logColumnsOf(const QString& table) const;
    bool isLogTable(const QString& table) const;
};
void SetLogKeyedTables(LogKeyedTables tables);
const LogKeyedTables& GetLogKeyedTables();
