#pragma once
// Writing a table's rows into the data-transfer archive and reading a
// sequence of table blocks back into a database. No command calls these; a
// transfer program (or tool) drives them and writes whatever precedes and
// follows the blocks.
//
//   CWellSet wells(&db);  wells.m_filter = "UWI = 'W1'";  wells.m_contextKey = "W1";
//   kv::ArchiveWriter out;  QString error;
//   kv::archive::ExportTable(wells, out, {}, &error);
//
//   kv::archive::ImportResult r = kv::archive::ImportArchive(db, out.bytes(), {.dataVersion = v});
//   if (!r.ok) kv::archive::ReportImportError(r);
//
// Reading checks every block and row first (no database, no files), asks its
// questions (replace a symbol file?), then applies every block in one
// transaction, decoding each row as it is stored, so a large archive is never
// held as rows: any error rolls everything back and writes no file. Files are
// written after the commit.
#include "common/archive_codec.h"
#include "common/progress_sink.h"
#include "schema/archive_layout.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDynaDatabase;

namespace kv::archive {

// Most rows one block holds (its count is 16 bits); a larger table goes out
// as several blocks, the later ones with the clause "DELETE".
inline constexpr int kMaxBlockRows = 65535;

struct ExportOptions {
    bool insertMode = true;
    // The home directory whose symbol, "symbolm" and Linked_Files folders the
    // carried files come from; empty: "Home Directory" of "General".
    QString homeDir;
    ProgressSink* progress = nullptr;
};

// The delete clause of the set's table (the set's filter, context key and log
// ID, as the transfer program set them). Throws kv::DbError (surveys, percent
// layers are looked up).
QString GetDeleteClause(CDescribedSet& set);

// Writes the set's table (its filter and sort) as one or more blocks. False
// with `error` naming the table, row and column (a text Windows-1252 cannot
// carry) or the driver's text; nothing of a failed table stays in `out`.
// `warnings` gets files that could not be carried.
bool ExportTable(CDescribedSet& set, ArchiveWriter& out, const ExportOptions& options, QString* error,
                 QStringList* warnings = nullptr, int* rowsWritten = nullptr);

// A delete clause read from an archive, checked against the shapes this
// program writes and rebuilt with bound parameters.
struct DeletePlan {
    enum Kind { Nothing, Retain, Statement } kind = Nothing;
    QString sql;         // Statement: DELETE FROM <table> [WHERE ...] with "?"
    QVariantList params;
};
// Adapts the clause as a reader must (annotation groups, date ranges, old
// versions) and parses it for `layout`'s table. False with `error` for any
// other text.
// Names in the statement are quoted for `engine`.
bool PlanDelete(const QString& clause, const TableLayout& layout, const QString& dataVersion,
                const QString& dialect, const QString& contextKey, DeletePlan* plan, QString* error,
                DbEngine engine = DbEngine::Unknown);

// The home folder the symbol and linked files go to or come from: `given`,
// or when empty "Home Directory" of "General".
QString HomeFolder(const QString& given);

struct ImportOptions {
    QString dataVersion;  // the archive's
    QString dialect;      // empty: "Database Server" of "Data Transfer Parameters"
    QString contextKey;   // the well of the archive's delete clauses
    QString homeDir;      // empty: "Home Directory" of "General"
    // The target's units, as "Database Name" of "General" names them (empty:
    // that setting; "IMPERIAL" in it counts as imperial).
    QString databaseName;
    ProgressSink* progress = nullptr;
    // The logs of the archive's section and the column naming a row's log in
    // the tables of a log (null for other tables): such a block may neither
    // delete nor write rows of any other log, and a log of a well's section
    // belongs to that well. Unset: not checked.
    std::optional<QStringList> logs;
    std::function<const char*(const QString& table)> logColumn;
};

struct ImportTableReport {
    QString table;
    int inserted = 0;
    int updated = 0;
    long long deleted = 0; // stored rows the block's delete clause removed (with their children)
    int changed = 0;       // of the updated rows: stored rows given other values
    int skipped = 0;   // rows IsNewRecord refused (present already)
    int repairedDates = 0; // impossible dates cleared
    int passedOver = 0;     // rows of blocks not read: they carry no values
    QString passedOverWhy;  // why
};

struct ImportResult {
    bool ok = false;
    QString error;             // names the block, row and column
    std::vector<ImportTableReport> tables;
    QStringList filesWritten;
    QStringList warnings;      // shown once by the caller
    // Staged well symbols whose metafile could not be written ("Failed to
    // write file <path>. Not found in EXP file"): shown apart under
    // "Import Error - User Defined Symbols".
    QStringList symbolErrors;
};

// Reads one archive in one transaction of its own, files after the commit.
ImportResult ImportArchive(CDynaDatabase& db, QByteArrayView bytes, const ImportOptions& options);

// The same in stages, for a caller that reads several archives (one per well)
// in one transaction of its own:
//
//   ArchiveImport a(db, bytes, opt), b(db, other, opt2);
//   if (!a.prepare() || !b.prepare()) ...      // checks, questions; nothing changed
//   db.beginTransaction();
//   if (!a.apply() || !b.apply()) db.rollback(); else { db.commit(); a.writeFiles(); b.writeFiles(); }
class ArchiveImport {
public:
    ArchiveImport(CDynaDatabase& db, QByteArrayView bytes, const ImportOptions& options);
    ~ArchiveImport();
    // Every block and row checked, delete clauses and file names planned, the
    // questions on existing symbol files asked. Changes nothing. False with
    // result().error.
    bool prepare();
    // Rows the blocks to be read hold (after prepare).
    qsizetype rowCount() const;
    // The stored rows the blocks' delete clauses would remove, per table in
    // block order (after prepare; tables with none left out). Changes
    // nothing. Throws kv::DbError.
    std::vector<std::pair<QString, long long>> storedRowsDeleted();
    // Every block, inside the caller's transaction. False with result().error:
    // the caller rolls back. Throws nothing. After a trial apply() rolled
    // back, restart() makes it ready for the real one.
    bool apply();
    void restart();
    // Whether any block updates the rows it matches (an UPDATE file).
    bool updates() const;
    // After the caller's commit: the carried files.
    void writeFiles();
    ImportResult& result();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// Shows a failed import's error once (warning box, empty caption); after a
// successful one the symbol files that could not be written (caption "Import
// Error - User Defined Symbols") and the warnings.
void ReportImportError(const ImportResult& result);

} // namespace kv::archive
