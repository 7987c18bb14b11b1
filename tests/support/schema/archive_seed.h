#pragma once
// Rows of every archived table for tests of the data-transfer archive: a well
// seeded in every table, the tables read back as comparable texts, and rows
// as an older archive holds them.
#include "platform/db_prepared.h"
#include "schema/archive_layout.h"
#include "support/test_database.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

// The table class of a layout on a connection.
std::unique_ptr<CDescribedSet> MakeSet(const kv::archive::TableLayout& l, CDynaDatabase* db);
// The column of the layout's table that names its well, empty when none.
QString WellColumnOf(const kv::archive::TableLayout& l);

// The texts tied rows share in their keys: the ID of the well's log too.
inline constexpr const char* kTiedLog = "K1";

// Whether the layout's table holds rows of a well or of a log.
bool KeyedByWellOrLog(const kv::archive::TableLayout& l);

// One tied row (PutTiedRow, payload 1) of well `uwi` in every table that
// holds rows of a well or of a log: the well, its log kTiedLog and every row
// of both.
void SeedOneRowEach(CDynaDatabase& db, const QString& uwi, const QString& home);

// Three rows of well `uwi` in every archived table: variant 0 at its fullest
// (texts of their whole length with a quote and an accented letter, long
// binaries of 70000 bytes), 1 short values, 2 nothing but the keys. Keys,
// parents, groups and fills take the same small values in every table, so
// children find their parents; a table that allows one row per well keeps
// the first. Linked files are named under `home`.
void SeedEveryTable(CDynaDatabase& db, const QString& uwi, const QString& home);

// One row of well `uwi` in the table of `l`. The columns that tie rows
// together (keys, parents, groups, fills and the key filter's columns) take
// the same value in every row and table, so the rows of a table share their
// key filter and children find their parents; every other column takes a
// value of `payload` (1 to 27), so rows of different payloads differ.
void PutTiedRow(CDynaDatabase& db, const kv::archive::TableLayout& l, const QString& uwi, int payload,
                const QString& home);
// The same with every other column's value from `untied`, and the number
// that ties rows together (a depth where it is a key) `tied`.
using UntiedValue = std::function<kv::DbValue(const kv::archive::LayoutColumn&)>;
void PutTiedRow(CDynaDatabase& db, const kv::archive::TableLayout& l, const QString& uwi,
                const QString& home, const UntiedValue& untied, double tied = 1.0);

// Empties every column of well `uwi`'s rows in the table of `l` that ties no
// rows together (keys, parents, groups, fills, the key filter's columns and
// the well), each where the table allows it empty: the rows then hold nothing
// but what finds them. A table that names no well is left as it is.
void EmptyUntiedColumns(CDynaDatabase& db, const kv::archive::TableLayout& l, const QString& uwi);
// The same with each column's value from `untied` (nullopt: the column is
// left as it is; an empty text is stored empty, not NULL).
using UntiedUpdate = std::function<std::optional<kv::DbValue>(const kv::archive::LayoutColumn&)>;
void SetUntiedColumns(CDynaDatabase& db, const kv::archive::TableLayout& l, const QString& uwi,
                      const UntiedUpdate& untied);

// The tables' rows as sorted texts, by table (long binaries as their MD5 and
// size; IDs of renumbered tables and columns that do not travel left out).
// `where` gives a table's filter (empty: every row; nullopt: the table is left
// out); without it every row of every table.
using SnapshotFilter = std::function<std::optional<QString>(const kv::archive::TableLayout&)>;
using TableSnapshot = std::map<QString, std::vector<QString>>;
TableSnapshot SnapshotTables(CDynaDatabase& db, const SnapshotFilter& where = {});

// Checks that `question` names every row of `before` that `after` lacks, in
// the registry's words: a well's own header as "its ...", the table of logs
// as "the log <log>", a row of a log's layout as "the layout of the log
// <log>", any other table's rows by their count. `where` names the case in a
// failure. How many tables lost rows.
int ExpectLossesNamed(const TableSnapshot& before, const TableSnapshot& after, const QString& question,
                      const QString& log, const std::string& where);

// The rows of a snapshot as reading them back from an archive gives them:
// the empty values the reading rules fill in, filled.
std::vector<QString> AsReadBack(const QString& table, std::vector<QString> rows);

// One row as an archive of `version` holds it: the given texts, every other
// column the version reads empty.
QByteArray OldRow(const kv::archive::TableLayout& l, const QString& version,
                  const std::map<QString, QString>& values);

} // namespace kvtest
