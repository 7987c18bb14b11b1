/*
 * Works out from the registered table classes which columns name a well or a log, and uses that
 * map to rename, count and delete their rows. Columns() builds the map once, and the rest of the
 * code reads it through three accessors. Renames walk it forward, so parents move before children,
 * and the deletes driven by it walk it backward. Registered tables are checked against the list of
 * tables the database really has before they are changed. Counting and deleting share the same
 * helpers, so the numbers shown to a user describe the rows a delete would take. Apart from
 * MoveLogAnnotations, the functions that write open no transaction, so the caller has to hold one.
 */
#include "schema/uwi_tables.h"

#include "common/db_transaction.h"
#include "platform/sql_text.h"
#include "platform/db_error.h"
#include "schema/access_sets.h"
#include "schema/schema_registry.h"
#include "schema/well_access_policies.h"

#include <QLocale>

#include <algorithm>
#include <map>

namespace {

// The three results of one pass over the registry. A table has at most one entry in keyed but may
// have several in references, and the same table can appear in logs as well.
struct UwiColumns {
    std::vector<UwiColumn> keyed;
    std::vector<UwiColumn> references;
    LogKeyedTables logs;
};

// Compares the whole name, ignoring case: "prj_id" matches, while a column such as GROUP_ID does
// not. That is why the text box groups need LogGroupTables() besides the registry.
bool NamesLog(const QString& column) {
    return column.compare(QLatin1String("PRJ_ID"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("LOG_ID"), Qt::CaseInsensitive) == 0;
}

// WB_UWI also ends in "_UWI", so this test has to come before the suffix test in Columns(), else
// such a table would count as merely referring to a well.
bool IsWellKey(const QString& column) {
    return column.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("WB_UWI"), Qt::CaseInsensitive) == 0;
}

// Built at the first call and kept until the program ends. A class has to be in AllTableClasses()
// by then: one added later would be missed by every rename, count and delete here.
const UwiColumns& Columns() {
    static const UwiColumns columns = [] {
        UwiColumns out;
        QStringList seen;
        for (const CTableClassEntry& entry : AllTableClasses()) {
            // The description comes from the class, not from a database, so the map may name
            // tables that a given database lacks. Hence the checks against tableNames() further
            // down.
            const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
            // Several classes may describe one table. The first one supplies the columns; a later
            // one can only fill in the row words, and only while they are still empty, so the
            // first words found stay.
            if (seen.contains(desc.name, Qt::CaseInsensitive)) {
                // Another class of the same table may be the one that has the words.
                for (UwiColumn& k : out.keyed)
                    if (k.rowsName.isEmpty() && !desc.rowsName.isEmpty() &&
                        k.table.compare(desc.name, Qt::CaseInsensitive) == 0) {
                        k.rowName = desc.rowName;
                        k.rowsName = desc.rowsName;
                    }
                // Without this the table would be listed twice, and its rows counted twice in a
                // well's holdings.
                continue;
            }
            seen << desc.name;
            bool keyed = false;
            for (const kv::ColumnDesc& c : desc.columns) {
                // Only the first well column becomes the key. In a table with UWI and then WB_UWI,
                // UWI is the key and WB_UWI falls through to the suffix test and is kept as a
                // reference, so a rename still moves both.
                if (IsWellKey(c.name) && !keyed) {
                    out.keyed.push_back({desc.name, c.name, desc.rowName, desc.rowsName});
                    keyed = true;
                } else if (c.name.endsWith(QLatin1String("_UWI"), Qt::CaseInsensitive)) {
                    out.references.push_back({desc.name, c.name});
                }
                // Tested apart from the well columns, because one table can name both:
                // KV_LOG_LAYER has a UWI and a PRJ_ID.
                if (NamesLog(c.name))
                    out.logs.columns.emplace_back(desc.name, c.name);
                // The column has already been listed as a reference above, so a UWI change moves
                // it too. The single-column key is required because logKey holds one name only,
                // and that one value must identify a log.
                if (c.name.compare(QLatin1String("PRIMARY_UWI"), Qt::CaseInsensitive) == 0 &&
                    desc.primaryKey.size() == 1) {
                    out.logs.logTable = desc.name;
                    out.logs.logKey = desc.primaryKey.front();
                    out.logs.wellColumn = c.name;
                }
            }
        }
        return out;
    }();
    return columns;
}

} // namespace

// This and the next two accessors return references into the one cached map, so they stay valid
// and cost nothing to call again.
const std::vector<UwiColumn>& UwiKeyedTables() { return Columns().keyed; }

const std::vector<UwiColumn>& UwiReferenceColumns() { return Columns().references; }

const LogKeyedTables& RegisteredLogTables() { return Columns().logs; }

// Passes when the login is allowed, or when no owner is reported. Only a login that is not allowed
// on a list that has an owner gets the exception, whose text names the well and that owner.
void RefuseUwiChangeUnlessListChanger(CDynaDatabase& db, const QString& oldUwi) {
    const AccessAuthority authority = QueryAccessAuthority(db);
    // Without the list (no owner of it) there is nothing to strand.
    if (!authority.allowed && !authority.owner.isEmpty())
        throw kv::DbError(kv::UwiChangeRefusalText(oldUwi, authority.owner), QStringLiteral("42501"));
}

namespace {
// The access list names a well by its UWI: its entries move with it, else its
// grantees would lose the well and a well made later under the old UWI would
// be open to them. (On a shared database the server has moved them already,
// with the well's row.)
void MoveAccessEntries(CDynaDatabase& db, const QStringList& present, const QString& oldUwi, const QString& newUwi) {
    // Taken from the class, so the name is written in one place only.
    const QString acl = CAccessCtlListSet(nullptr).DescribeTable().name;
    if (!present.contains(acl, Qt::CaseInsensitive))
        return;
    // This return also protects a shared database: there the entries already stand under the new
    // UWI and none are left under the old one, so going on would delete the entries just moved.
    if (kv::AccessEntriesOfWell(db, oldUwi) == 0)
        return;
    // Entries left under the new UWI were for no stored well: they do not
    // open the renamed one to anybody.
    db.execute(QStringLiteral("DELETE FROM ") + acl + QStringLiteral(" WHERE AC_OBJECT_ID = ?"), {newUwi});
    // Has to follow the DELETE: in the other order the DELETE would remove the entries this
    // statement has just renamed.
    db.execute(QStringLiteral("UPDATE ") + acl + QStringLiteral(" SET AC_OBJECT_ID = ? WHERE AC_OBJECT_ID = ?"),
               {newUwi, oldUwi});
}
} // namespace

// The refusal comes first, so a login that is turned away leaves every row as it was.
void MoveUwiRows(CDynaDatabase& db, const QString& oldUwi, const QString& newUwi) {
    RefuseUwiChangeUnlessListChanger(db, oldUwi);
    const QStringList present = db.tableNames();
    auto move = [&](const QString& table, const QString& column) {
        if (!present.contains(table, Qt::CaseInsensitive))
            return;
        const QString col = kv::sqlName(column, db.engine());
        // Both placeholders concern the same column: the new value is bound first, the old one
        // second. Renaming "W1" to "W1 NEW" touches only rows that hold exactly "W1". A child row
        // that a foreign key cascade has already moved no longer matches, so its own UPDATE finds
        // nothing.
        db.execute(QStringLiteral("UPDATE ") + kv::sqlName(table, db.engine()) +
                       QStringLiteral(" SET ") + col + QStringLiteral(" = ? WHERE ") + col +
                       QStringLiteral(" = ?"),
                   {newUwi, oldUwi});
    };
    for (const UwiColumn& t : UwiKeyedTables())
        move(t.table, t.column);
    // Matches by value like the loop above: a reference to some other well stays as it is.
    for (const UwiColumn& ref : UwiReferenceColumns())
        move(ref.table, ref.column);
    MoveAccessEntries(db, present, oldUwi, newUwi);
}

// Renames by the full ID. Text box groups hold a shortened ID in a column the registry does not
// count as a log column, so a rename needs MoveLogAnnotations as well.
void MoveLogRows(CDynaDatabase& db, const QString& oldId, const QString& newId) {
    const QStringList present = db.tableNames();
    const LogKeyedTables& logs = RegisteredLogTables();
    auto move = [&](const QString& table, const QString& column) {
        if (!present.contains(table, Qt::CaseInsensitive))
            return;
        const QString col = kv::sqlName(column, db.engine());
        db.execute(QStringLiteral("UPDATE ") + kv::sqlName(table, db.engine()) + QStringLiteral(" SET ") + col +
                       QStringLiteral(" = ? WHERE ") + col + QStringLiteral(" = ?"),
                   {newId, oldId});
    };
    // The log's own row goes first, so rows that refer to it find their parent under the new ID.
    move(logs.logTable, logs.logKey);
    for (const auto& [table, column] : logs.columns)
        move(table, column);
}

// The order matters: RowsOfLog takes the first entry to be the text box table and applies the
// groups shown by layers to that one alone. A new table belongs at the end.
const std::vector<std::pair<QString, QString>>& LogGroupTables() {
    static const std::vector<std::pair<QString, QString>> tables{{QStringLiteral("KV_RTF_ANNOTATION"), QStringLiteral("GROUP_ID")},
                                                                 {QStringLiteral("KV_LINKS"), QStringLiteral("LOG_ID")}};
    return tables;
}

void MoveLogAnnotations(CDynaDatabase& db, const QString& uwi, const QString& oldId, const QString& newId) {
    // Both IDs are cut before they are compared. Two 32-character IDs that differ only in their
    // last two characters give the same group, and there is nothing to move.
    const QString from = oldId.left(30), to = newId.left(30);
    if (newId.isEmpty() || from == to)
        return;
    // RunInTransaction hands a failure back as a value; it is thrown again here so that callers
    // see the same exception as from the other functions.
    if (auto error = kv::RunInTransaction(db, [&] {
            for (const auto& [table, column] : LogGroupTables())
                db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                               QStringLiteral(" = ? WHERE UWI = ? AND ") + column + QStringLiteral(" = ?"),
                           {to, uwi, from});
        }))
        throw *error;
}

namespace {
// The text box groups the layers of the log `id` show on its well `uwi` that
// no layer of another log of that well shows: they go with the log. A
// rich-text layer without a group shows the default group "1"; a layer of
// another well leaves that well's boxes alone.
QStringList GroupsOnlyOfLog(CDynaDatabase& db, const QStringList& present, const QString& uwi, const QString& id) {
    // The queries below read both tables, so if either is absent no group can be worked out and
    // none is claimed.
    if (!present.contains(QStringLiteral("KV_LOG_LAYER"), Qt::CaseInsensitive) ||
        !present.contains(QStringLiteral("KV_PROJECT"), Qt::CaseInsensitive))
        return {};
    // Only the rich-text layer shows the default group.
    const auto groupOf = [](const QStringList& row) {
        const QString group = row.value(0).trimmed();
        if (!group.isEmpty())
            return group;
        // The type arrives as text and is compared as a number, so "3" and "3.0" both count as
        // rich text. Any other layer without a group gives an empty string, which the callers
        // treat as no group.
        return row.value(1).toDouble() == 3 ? QStringLiteral("1") : QString();
    };
    // Collects the groups this log shows on the well. A layer with a null or empty UWI shows the
    // log's own well and so counts along with those that name it.
    QStringList own;
    for (const QStringList& row :
         db.selectTexts(QStringLiteral("SELECT ANNOTATION_GROUP_ID, OBJ_TYPE FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND "
                                       "(UWI IS NULL OR UWI = '' OR UWI = ?)"),
                        {id, uwi})) {
        const QString group = groupOf(row);
        if (!group.isEmpty() && !own.contains(group, Qt::CaseInsensitive))
            own << group;
    }
    if (own.isEmpty())
        return {};
    // Here a layer without a UWI is resolved through its project's primary well, since the other
    // logs may belong to other wells. A log of another well still counts when one of its layers
    // names this one.
    for (const QStringList& row : db.selectTexts(
             QStringLiteral("SELECT L.ANNOTATION_GROUP_ID, L.OBJ_TYPE FROM KV_LOG_LAYER L, KV_PROJECT P WHERE "
                            "L.PRJ_ID = P.ID AND L.PRJ_ID <> ? AND (L.UWI = ? OR ((L.UWI IS NULL OR L.UWI = '') "
                            "AND P.PRIMARY_UWI = ?))"),
             {id, uwi, uwi})) {
        const QString shown = groupOf(row);
        // If this log shows groups "1" and "7" and another log shows "1", only "7" is left. An
        // empty group removes nothing, because own never holds an empty string.
        own.removeIf([&shown](const QString& g) { return g.compare(shown, Qt::CaseInsensitive) == 0; });
    }
    return own;
}
} // namespace

namespace {
// What a delete of the log `id` of well `uwi` takes, table by table: the rows
// its log columns of the registry name (children first); its text boxes and
// file links by the group a rename gives them; and the text boxes of every
// group only its layers show. The well's own rows (its plain annotations
// among them, which no layer shows) meet none of them.
struct LogRowsWhere {
    QString table; // as the registry names it
    QString where;
    QVariantList values;
};
// Gives at most one entry per table, its conditions joined by OR. A row that meets two of them is
// therefore counted once and deleted once.
std::vector<LogRowsWhere> RowsOfLog(CDynaDatabase& db, const QStringList& present, const QString& uwi,
                                    const QString& id) {
    std::vector<LogRowsWhere> out;
    const auto add = [&](const QString& table, const QString& where, const QVariantList& values) {
        if (!present.contains(table, Qt::CaseInsensitive))
            return;
        auto same = std::find_if(out.begin(), out.end(),
                                 [&](const LogRowsWhere& t) { return t.table.compare(table, Qt::CaseInsensitive) == 0; });
        if (same == out.end()) {
            out.push_back({table, u'(' + where + u')', values});
        } else {
            // Each condition stands in its own brackets, and its values are appended in the same
            // order as its placeholders. With one extra group "7" the text box part reads (UWI = ?
            // AND GROUP_ID = ?) OR (UWI = ? AND GROUP_ID = ?), with the values uwi, group, uwi,
            // "7".
            same->where += QStringLiteral(" OR (") + where + u')';
            same->values += values;
        }
    };
    const LogKeyedTables& logs = RegisteredLogTables();
    // Walks backward so that children come before their parents; a table keeps the place of its
    // first condition.
    for (auto it = logs.columns.rbegin(); it != logs.columns.rend(); ++it)
        add(it->first, kv::sqlName(it->second, db.engine()) + QStringLiteral(" = ?"), {id});
    // The group holds the ID cut as the rename cuts it.
    const QString group = id.left(30);
    // Needs the layers of this log and of the others still stored, so it has to run before any of
    // them are deleted.
    const QStringList boxGroups = GroupsOnlyOfLog(db, present, uwi, id);
    bool boxes = true; // the first of the group tables holds the text boxes
    for (const auto& [table, column] : LogGroupTables()) {
        const QString where = QStringLiteral("UWI = ? AND ") + column + QStringLiteral(" = ?");
        add(table, where, {uwi, group});
        // Group names must not be matched against the file links, whose column holds log IDs: a
        // group "7" would otherwise take the links of a log named "7".
        if (boxes)
            for (const QString& shown : boxGroups)
                add(table, where, {uwi, shown});
        boxes = false;
    }
    return out;
}
} // namespace

// The whole list is built before the first DELETE runs. That matters because the groups are found
// through KV_LOG_LAYER, whose rows this loop removes. The log's own row is left for the caller.
void DeleteLogRows(CDynaDatabase& db, const QString& uwi, const QString& id) {
    // Read before the layers go.
    for (const LogRowsWhere& rows : RowsOfLog(db, db.tableNames(), uwi, id))
        db.execute(QStringLiteral("DELETE FROM ") + kv::sqlName(rows.table, db.engine()) + QStringLiteral(" WHERE ") +
                       rows.where,
                   rows.values);
}

// Uses the same conditions as DeleteLogRows, so the answer holds as long as the data does not
// change in between.
std::vector<std::pair<QString, long long>> RowsOfLogToDelete(CDynaDatabase& db, const QString& uwi, const QString& id) {
    std::vector<std::pair<QString, long long>> out;
    for (const LogRowsWhere& rows : RowsOfLog(db, db.tableNames(), uwi, id)) {
        // COUNT(*) without grouping returns one row even when nothing matches, so at(0) is valid
        // here and in the other counts below.
        const long long n = db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + kv::sqlName(rows.table, db.engine()) +
                                               QStringLiteral(" WHERE ") + rows.where,
                                           rows.values)
                                .at(0)
                                .value(0)
                                .toLongLong();
        if (n > 0)
            out.emplace_back(rows.table, n);
    }
    return out;
}

// Looks for the full ID in the registry's log columns only and leaves the groups out, as it needs
// no well. Each column is counted by itself, so a table with two log columns can give two entries.
std::vector<std::pair<QString, long long>> RowsNamingLog(CDynaDatabase& db, const QString& id) {
    const QStringList present = db.tableNames();
    std::vector<std::pair<QString, long long>> out;
    for (const auto& [table, column] : RegisteredLogTables().columns) {
        if (!present.contains(table, Qt::CaseInsensitive))
            continue;
        const long long n = db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + kv::sqlName(table, db.engine()) +
                                               QStringLiteral(" WHERE ") + kv::sqlName(column, db.engine()) +
                                               QStringLiteral(" = ?"),
                                           {id})
                                .at(0)
                                .value(0)
                                .toLongLong();
        if (n > 0)
            out.emplace_back(table, n);
    }
    return out;
}

QStringList LogRowsInWords(const std::vector<std::pair<QString, long long>>& rows) {
    // Built from all table classes and not from UwiKeyedTables(), because a table that names a log
    // need not have a well column. Names are stored in upper case to make the lookup below ignore
    // case.
    static const std::map<QString, std::pair<QString, QString>> words = [] {
        std::map<QString, std::pair<QString, QString>> out;
        for (const CTableClassEntry& entry : AllTableClasses()) {
            const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
            // A class without words must not overwrite those another class of the same table has
            // given.
            if (!desc.rowsName.isEmpty())
                out[desc.name.toUpper()] = {desc.rowName, desc.rowsName};
        }
        return out;
    }();
    const QLocale locale;
    QStringList out;
    // Gathers the tables without words into one closing entry: counts of 1 and 2 in two such
    // tables become "3 other rows".
    long long other = 0;
    for (const auto& [table, count] : rows) {
        const auto w = words.find(table.toUpper());
        if (w == words.end())
            other += count;
        else
            out << locale.toString(count) + u' ' + (count == 1 ? w->second.first : w->second.second);
    }
    if (other > 0)
        out << locale.toString(other) + (other == 1 ? QStringLiteral(" other row") : QStringLiteral(" other rows"));
    return out;
}

namespace {
// A table whose rows belong to a log by their key (a layout row that also
// names the well its data comes from): it goes with its log, not with a well.
bool KeyedByLog(const QString& table) {
    static const QStringList tables = [] {
        QStringList out;
        const LogKeyedTables& logs = RegisteredLogTables();
        for (const CTableClassEntry& entry : AllTableClasses()) {
            const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
            // Naming a log is not enough: the column has to be part of the primary key. A table
            // that merely mentions a log stays among the well's own tables.
            for (const QString& column : logs.logColumnsOf(desc.name))
                if (desc.primaryKey.contains(column, Qt::CaseInsensitive))
                    out << desc.name;
        }
        return out;
    }();
    return tables.contains(table, Qt::CaseInsensitive);
}

// The well's own tables, less its row's table and the log-keyed ones.
std::vector<UwiColumn> HoldingTables(CDynaDatabase& db, const QString& wellTable) {
    const QStringList present = db.tableNames();
    std::vector<UwiColumn> out;
    // Keeps the registry's order, which DeleteWellHoldings relies on when it walks the result
    // backward.
    for (const UwiColumn& t : UwiKeyedTables())
        if (t.table.compare(wellTable, Qt::CaseInsensitive) != 0 && !KeyedByLog(t.table) &&
            present.contains(t.table, Qt::CaseInsensitive))
            out.push_back(t);
    return out;
}

// Finds logs by their primary well only. A log of another well that shows this well's data in a
// layer is not among them, which keeps it out of a delete.
QStringList LogsOfWell(CDynaDatabase& db, const QString& uwi) {
    const LogKeyedTables& logs = RegisteredLogTables();
    QStringList out;
    for (const QStringList& row :
         db.selectTexts(QStringLiteral("SELECT ") + kv::sqlName(logs.logKey, db.engine()) + QStringLiteral(" FROM ") +
                            kv::sqlName(logs.logTable, db.engine()) + QStringLiteral(" WHERE ") +
                            kv::sqlName(logs.wellColumn, db.engine()) + QStringLiteral(" = ? ORDER BY 1"),
                        {uwi}))
        out << row.value(0);
    return out;
}
} // namespace

// Adds up the table rows and leaves the logs out, so it can be 0 for a well that still has logs;
// empty() looks at both.
long long WellHoldings::total() const {
    long long n = 0;
    for (const auto& [table, count] : rows)
        n += count;
    return n;
}

QStringList HeldRowsInWords(const WellHoldings& held) {
    const QLocale locale;
    QStringList out;
    long long other = 0;
    const auto& keyed = UwiKeyedTables();
    for (const auto& [table, count] : held.rows) {
        // A lambda cannot capture a structured binding before C++20, so the name goes through a
        // plain reference.
        const QString& name = table;
        const auto t = std::find_if(keyed.begin(), keyed.end(), [&name](const UwiColumn& k) {
            return k.table.compare(name, Qt::CaseInsensitive) == 0;
        });
        // The singular is used for a count of exactly 1. Tables without words only add to the
        // closing sum.
        if (t == keyed.end() || t->rowsName.isEmpty())
            other += count;
        else
            out << locale.toString(count) + u' ' + (count == 1 ? t->rowName : t->rowsName);
    }
    if (other > 0)
        out << locale.toString(other) + (other == 1 ? QStringLiteral(" other row") : QStringLiteral(" other rows"));
    return out;
}

// Counts the same tables DeleteWellHoldings empties. Layout rows keyed by a log are left out of
// rows: they are covered by the names in logs.
WellHoldings ReadWellHoldings(CDynaDatabase& db, const QString& uwi, const QString& wellTable) {
    WellHoldings out;
    out.logs = LogsOfWell(db, uwi);
    for (const UwiColumn& t : HoldingTables(db, wellTable)) {
        const long long n = db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + kv::sqlName(t.table, db.engine()) +
                                               QStringLiteral(" WHERE ") + kv::sqlName(t.column, db.engine()) +
                                               QStringLiteral(" = ?"),
                                           {uwi})
                                .at(0)
                                .value(0)
                                .toLongLong();
        if (n > 0)
            out.rows.emplace_back(t.table, n);
    }
    return out;
}

void DeleteWellHoldings(CDynaDatabase& db, const QString& uwi, const QString& wellTable) {
    const QStringList present = db.tableNames();
    const LogKeyedTables& logs = RegisteredLogTables();
    auto remove = [&](const QString& table, const QString& column, const QString& value) {
        if (present.contains(table, Qt::CaseInsensitive))
            db.execute(QStringLiteral("DELETE FROM ") + kv::sqlName(table, db.engine()) + QStringLiteral(" WHERE ") +
                           kv::sqlName(column, db.engine()) + QStringLiteral(" = ?"),
                       {value});
    };
    // Each log: its layout first, its row last.
    for (const QString& log : LogsOfWell(db, uwi)) {
        DeleteLogRows(db, uwi, log);
        // Comes after DeleteLogRows so that no row still refers to the log when its own row goes.
        remove(logs.logTable, logs.logKey, log);
    }
    // Runs after the logs. A row that went with its log is no longer found here, which does no
    // harm. The row of wellTable is not in this list, so the caller decides what happens to it.
    const std::vector<UwiColumn> tables = HoldingTables(db, wellTable);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        remove(it->table, it->column, uwi);
}
