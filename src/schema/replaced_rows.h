#pragma once
// What a write would remove or change of the rows the database holds,
// measured on the database itself: the rows of the wells and logs it touches,
// in every table the registry knows, are read before and after the write in
// its transaction, so that whatever the schema's cascades take goes into the
// count too; a write that would remove or change any is rolled back and asked
// about first. Every import that can replace stored
// rows asks through here before it writes.
//
//   ReplaceScope scope{.wells = {"W1"}};
//   if (!WriteAfterAsking(db, scope, [&] { return write(); }, &error, &kept)) ...
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class CDynaDatabase;

namespace kv {

// The wells and logs a write touches: their rows are the ones read.
struct ReplaceScope {
    QStringList wells;
    QStringList logs;
    bool empty() const { return wells.isEmpty() && logs.isEmpty(); }
};

// The stored rows of a scope, table by table, each by its key with its
// values (bytes as their digest).
struct StoredRow {
    QString well;    // the well it belongs to (empty: a log of no well)
    QString values;  // every column, as texts
    QString others;  // the columns beside a numbered key (ID), else empty
};
struct StoredRows {
    std::map<QString, std::map<QString, StoredRow>> tables; // table -> key -> row
    bool empty() const;
};
StoredRows ReadStoredRows(CDynaDatabase& db, const ReplaceScope& scope);

// A stored row a write removes or changes.
struct ReplacedRow {
    QString well;
    QString table;
    QString words;       // where and what: "1000-1005: coal, main"
    bool removed = true; // false: changed
};
// The rows of `before` that `after` lacks or holds with other values. A row
// that comes back under another number with the same values (a renumbered
// text box) is neither.
std::vector<ReplacedRow> CompareStoredRows(const StoredRows& before, const StoredRows& after);

// Runs `write` (which returns false to stop) in a transaction of its own
// (the caller holds none), with the scope's rows read before and after. When
// it removed or changed none of them it is committed: there is nothing to
// ask. Otherwise it is rolled back and what it would remove or change is
// returned, to be asked about before the write runs again. A scope holding
// no row is written at once. Throws kv::DbError (rolled back).
// `fillEmpty`, when given, runs after the comparison in the same
// transaction, before the commit: a write that only fills what is stored
// empty (a well's empty header fields) loses nothing, so it is not asked
// about; false stops as `write` does.
enum class TrialEnd { Committed, RolledBack, Stopped };
std::vector<ReplacedRow> WriteUnlessItReplaces(CDynaDatabase& db, const ReplaceScope& scope,
                                               const std::function<bool()>& write, TrialEnd* end,
                                               const std::function<bool()>& fillEmpty = {});

// The rows well by well in a geologist's words: which rows, where, and
// whether they are removed or changed. Empty when there are none.
QString ReplacedRowsInWords(CDynaDatabase& db, const std::vector<ReplacedRow>& rows);

// The caption of the question (the unattended programs answer it by --replace).
inline constexpr const char* kReplaceStoredDataCaption = "Replace Stored Data";

// Asks, when `rows` is not empty, whether the write may remove or change
// them (No is the default); true to go ahead.
bool AskReplaceStoredRows(CDynaDatabase& db, const std::vector<ReplacedRow>& rows);

// The one path of a write that can replace stored rows: written once, and
// when that removed or changed a stored row rolled back, asked about, and
// written again on Yes; one transaction each time. `write` runs inside the transaction and returns
// false to stop (rolled back). False with `kept` true after No (nothing
// changed), else false with `error` (empty when `write` stopped).
// `fillEmpty` as above, after each `write` that is committed.
bool WriteAfterAsking(CDynaDatabase& db, const ReplaceScope& scope, const std::function<bool()>& write,
                      QString* error, bool* kept, const std::function<bool()>& fillEmpty = {});

} // namespace kv
