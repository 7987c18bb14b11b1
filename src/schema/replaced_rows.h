#pragma once
// What a write would remove or change of the rows the database holds,
// measured on the database itself, over every table the registry knows: the
// rows of the wells and logs it is meant for are copied before the write in
// its transaction, and every other row it touches (a dictionary, another
// well's rows, whatever a cascade takes) is kept as it was too, so nothing a
// write reaches escapes the count; a write that would remove or change any
// row is rolled back and asked about first. Every import that can replace stored
// rows asks through here before it writes, and so do a well's Del and a
// change of its UWI.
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

// The wells and logs a write is meant for: their rows are copied before it
// (rows outside them are measured too, as the write touches them).
struct ReplaceScope {
    QStringList wells;
    QStringList logs;
    // A UWI change: the rows of the well `movedFrom` take the UWI `movedTo`
    // (both among `wells`). A row read before is compared under the new
    // UWI, and one that only took it is told as moved.
    QString movedFrom, movedTo;
    bool empty() const { return wells.isEmpty() && logs.isEmpty(); }
};

// The rows of a well and the rows that name it: the well, its logs and the
// logs whose layout shows its data.
ReplaceScope WellScope(CDynaDatabase& db, const QString& uwi);

// The stored rows of a scope, table by table, each by its key with its
// values (bytes as their digest).
struct StoredRow {
    QString well;    // the well it belongs to (empty: a log of no well)
    QString values;  // every column, as texts
    QString others;  // the columns beside a numbered key (ID), else empty
    bool moved = false; // read as the scope's move gives it a new UWI
};
struct StoredRows {
    std::map<QString, std::map<QString, StoredRow>> tables; // table -> key -> row
    bool empty() const;
};
// `asMoved`: the rows as the scope's move would leave them (read before it).
StoredRows ReadStoredRows(CDynaDatabase& db, const ReplaceScope& scope, bool asMoved = false);

// A stored row a write removes or changes.
struct ReplacedRow {
    QString well;
    QString table;
    QString words;       // where and what: "1000-1005: coal, main"
    bool removed = true; // false: changed
    bool moved = false;  // changed by taking the new UWI alone
    // Changed: each value it changes, by the field's label, the stored value
    // and the new one ("Pool "target pool" becomes "B-pool"").
    QStringList changes;
};
// The rows of `before` that `after` lacks or holds with other values. A row
// that comes back under another number with the same values (a renumbered
// text box) is neither. A row of a table whose rows are one record each by
// a key of names (a formation top by its name) that comes back with other
// values under the same names is changed, not removed.
std::vector<ReplacedRow> CompareStoredRows(const StoredRows& before, const StoredRows& after);

// The label a form shows for a column of a table ("Pool" for
// KV_WELL.FIELD_POOL_WILDCAT), by which a question names a value it changes;
// the forms register theirs. Without one the column's name stands.
void RegisterColumnLabels(const QString& table,
                          const std::vector<std::pair<QString, QString>>& columnLabels);
QString ColumnLabel(const QString& table, const QString& column);

// Runs `write` (which returns false to stop) in a transaction of its own
// (the caller holds none), with the scope's rows read before and after. When
// it removed or changed none of them it is committed: there is nothing to
// ask. Otherwise it is rolled back and what it would remove or change is
// returned, to be asked about before the write runs again. `write` may run
// more than once. Throws kv::DbError (rolled back).
// `fillEmpty`, when given, runs after the comparison in the same
// transaction, before the commit: a write that only fills what is stored
// empty (a well's empty header fields) loses nothing, so it is not asked
// about; false stops as `write` does.
enum class TrialEnd { Committed, RolledBack, Stopped };
std::vector<ReplacedRow> WriteUnlessItReplaces(CDynaDatabase& db, const ReplaceScope& scope,
                                               const std::function<bool()>& write, TrialEnd* end,
                                               const std::function<bool()>& fillEmpty = {});

// The caption of an import's question (the unattended programs answer it by --replace).
inline constexpr const char* kReplaceStoredDataCaption = "Replace Stored Data";

// What a question about the stored rows says around them: its caption, the
// text before the rows, the start of the lines of the rows removed, changed
// and moved to a new UWI, and the text after them (what No keeps, and the
// question itself).
struct ReplaceWords {
    QString caption;
    QString opening;
    QString removed;
    QString changed;
    QString moved;
    QString closing;
};
// The words of an import's question.
const ReplaceWords& ImportWords();

// The rows well by well in a geologist's words: which rows, where, and
// whether they are removed, changed or moved. Empty when there are none.
QString ReplacedRowsInWords(CDynaDatabase& db, const std::vector<ReplacedRow>& rows,
                            const ReplaceWords& words = ImportWords());

// Asks, when `rows` or `account` is not empty, whether the write may remove
// or change them (No is the default); true to go ahead. `account` (a write's
// own lines on rows it took out of `rows`) comes before the rows.
bool AskReplaceStoredRows(CDynaDatabase& db, const std::vector<ReplacedRow>& rows,
                          const ReplaceWords& words = ImportWords(), const QString& account = {});

// A write's own account of the rows it changes, asked after a trial that was
// rolled back: it takes out of the measured `rows` those it words better
// itself (a curve's readings: how many take the file's values, how many
// become gaps) and returns its lines for them; the rest are named as
// measured.
using RowsAccount = std::function<QString(std::vector<ReplacedRow>& rows)>;

// The trial and the question of WriteAfterAsking, for a write the caller
// then makes itself (a form's Del, a UWI change that renames folders too):
// `trial` runs in a transaction of its own (the caller holds none) that is
// always rolled back. True when it would remove or change no stored row or
// the user said Yes; false after No (nothing changed). After a Yes the trial
// runs again, and rows not yet named (a colleague's, stored while the
// question was open) are asked about. Throws kv::DbError.
bool AskBeforeWriting(CDynaDatabase& db, const ReplaceScope& scope, const std::function<void()>& trial,
                      const ReplaceWords& words);

// The one path of a write that can replace stored rows: written once, and
// when that removed or changed a stored row rolled back, asked about, and
// written again on Yes; one transaction each time. `write` runs inside the transaction and returns
// false to stop (rolled back). False with `kept` true after No (nothing
// changed), else false with `error` (empty when `write` stopped).
// `fillEmpty` as above, after each `write` that is committed; `account` as
// above, for the question. `replacedRows`, when given, gets the stored rows
// the committed write removed or changed (those the user said Yes to; empty
// when none).
bool WriteAfterAsking(CDynaDatabase& db, const ReplaceScope& scope, const std::function<bool()>& write,
                      QString* error, bool* kept, const std::function<bool()>& fillEmpty = {},
                      const RowsAccount& account = {}, std::vector<ReplacedRow>* replacedRows = nullptr);

} // namespace kv
