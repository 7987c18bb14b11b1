#include "schema/replaced_rows.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/db_ddl.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/archive_layout.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace kv {

namespace {

QChar Sep() { return QChar(0x1f); }

QString AccessListTable() {
    static const QString table = CAccessCtlListSet(nullptr).DescribeTable().name;
    return table;
}

// A table as the registry describes it, with where its rows lie.
struct KnownTable {
    TableDesc desc;
    QString wellColumn; // empty: keyed by a log only, or by neither (a dictionary)
    QString logColumn;  // the column naming a log, if any
    bool layoutOfLog = false; // its key names the log: a row of a log's layout
    bool wellHeader = false;  // one row per well
};

const std::vector<KnownTable>& KnownTables() {
    static const std::vector<KnownTable> tables = [] {
        std::vector<KnownTable> out;
        QStringList seen;
        const LogKeyedTables& logs = RegisteredLogTables();
        for (const CTableClassEntry& entry : AllTableClasses()) {
            TableDesc desc = entry.create(nullptr)->DescribeTable();
            if (seen.contains(desc.name, Qt::CaseInsensitive)) {
                for (KnownTable& k : out)
                    if (k.desc.rowsName.isEmpty() && !desc.rowsName.isEmpty() &&
                        k.desc.name.compare(desc.name, Qt::CaseInsensitive) == 0) {
                        k.desc.rowName = desc.rowName;
                        k.desc.rowsName = desc.rowsName;
                    }
                continue;
            }
            seen << desc.name;
            KnownTable k;
            for (const UwiColumn& u : UwiKeyedTables())
                if (u.table.compare(desc.name, Qt::CaseInsensitive) == 0)
                    k.wellColumn = u.column;
            // The access list names a well by its UWI too: its entries go
            // with a deleted well and move with a UWI change.
            if (desc.name.compare(AccessListTable(), Qt::CaseInsensitive) == 0)
                k.wellColumn = QStringLiteral("AC_OBJECT_ID");
            if (logs.logTable.compare(desc.name, Qt::CaseInsensitive) == 0) {
                k.logColumn = logs.logKey;
                k.wellColumn = logs.wellColumn;
            } else if (const QStringList c = logs.logColumnsOf(desc.name); !c.isEmpty()) {
                k.logColumn = c.front();
                k.layoutOfLog = desc.primaryKey.contains(k.logColumn, Qt::CaseInsensitive);
            }
            // A table of no well nor log (a dictionary, the favourites, the
            // fill types) is known too: a write may reach its rows as well.
            k.wellHeader = desc.primaryKey.size() == 1 && !k.wellColumn.isEmpty() &&
                           desc.primaryKey.front().compare(k.wellColumn, Qt::CaseInsensitive) == 0;
            // Expressions are no columns of the table.
            std::erase_if(desc.columns, [](const ColumnDesc& c) { return c.name.contains(u'('); });
            k.desc = std::move(desc);
            out.push_back(std::move(k));
        }
        return out;
    }();
    return tables;
}

QString DepthText(double d) {
    QString t = QString::number(d, 'f', 2);
    while (t.contains(u'.') && (t.endsWith(u'0') || t.endsWith(u'.')))
        t.chop(1);
    return t;
}

bool IsDepthColumn(const QString& name) {
    const QString n = name.toUpper();
    return n.contains(QLatin1String("DEPTH")) || n.endsWith(QLatin1String("_MD")) || n == QLatin1String("DEPTH");
}

// "bed 1000-1005: coal, main": the row's depths and the texts of its key (its
// first text when the key names none), the well left out.
QString RowWords(const KnownTable& k, const QStringList& cells) {
    const auto& cols = k.desc.columns;
    auto index = [&](const QString& name) {
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    auto numberAt = [&](int i, double* out) {
        if (i < 0 || cells.value(i).isEmpty())
            return false;
        bool ok = false;
        *out = cells.value(i).toDouble(&ok);
        return ok;
    };
    if (k.layoutOfLog)
        return QStringLiteral("the layout of the log %1").arg(cells.value(index(k.logColumn)));
    if (!k.logColumn.isEmpty() && k.desc.name.compare(RegisteredLogTables().logTable, Qt::CaseInsensitive) == 0)
        return QStringLiteral("the log %1").arg(cells.value(index(k.logColumn)));
    if (k.wellHeader)
        return k.desc.rowName.isEmpty() ? QStringLiteral("its well header") : QStringLiteral("its ") + k.desc.rowName;
    QString where;
    double top = 0, base = 0;
    if (numberAt(index(QStringLiteral("TOP_DEPTH")), &top)) {
        where = DepthText(top);
        if (numberAt(index(QStringLiteral("BASE_DEPTH")), &base) && base != top)
            where += QStringLiteral("-") + DepthText(base);
    } else {
        for (size_t i = 0; i < cols.size() && where.isEmpty(); ++i)
            if (cols[i].kind == ColumnKind::Number && IsDepthColumn(cols[i].name) && numberAt(int(i), &top))
                where = DepthText(top);
    }
    // The texts of its key, else its first texts.
    QStringList names;
    auto skip = [&](const QString& name) {
        return name.compare(k.wellColumn, Qt::CaseInsensitive) == 0 ||
               name.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0 || IsDepthColumn(name);
    };
    const QStringList& key = !k.desc.primaryKey.isEmpty() ? k.desc.primaryKey : k.desc.uniqueKey;
    for (const QString& column : key) {
        const int i = index(column);
        if (i < 0 || skip(column) || cols[size_t(i)].kind != ColumnKind::Text || cells.value(i).isEmpty())
            continue;
        names << cells.value(i);
    }
    if (key.isEmpty())
        for (size_t i = 0; i < cols.size() && names.size() < 4; ++i)
            if (cols[i].kind == ColumnKind::Text && !skip(cols[i].name) && !cells.value(int(i)).isEmpty())
                names << cells.value(int(i)).left(40);
    QString words = where;
    if (!names.isEmpty())
        words += (words.isEmpty() ? QString() : QStringLiteral(": ")) + names.join(QStringLiteral(", "));
    return words;
}

std::map<QString, std::map<QString, QString>>& Labels() {
    // TABLE -> COLUMN -> label; a bed's rock in the builder's words, whatever window is open.
    static std::map<QString, std::map<QString, QString>> labels{
        {QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"),
         {{QStringLiteral("ROCK_MODIFIER"), QStringLiteral("Modifier")},
          {QStringLiteral("MAJOR_ROCK_TYPE_PCT"), QStringLiteral("Percent")}}}};
    return labels;
}

// A value as a question shows it: a text in quotes (a long one cut), a
// number as it is, nothing as "(empty)".
QString ShownValue(const ColumnDesc& c, const QString& value) {
    if (value.isEmpty())
        return QStringLiteral("(empty)");
    if (c.kind == ColumnKind::Text) {
        QString shown = value.simplified();
        if (shown.size() > 40)
            shown = shown.left(40) + QStringLiteral("...");
        return u'"' + shown + u'"';
    }
    return value;
}

// The values of a row that differ between two readings, by their labels.
QStringList ChangedValues(const KnownTable& k, const QStringList& was, const QStringList& now) {
    QStringList out;
    const auto& cols = k.desc.columns;
    for (size_t i = 0; i < cols.size(); ++i) {
        const QString a = was.value(int(i)), b = now.value(int(i));
        // A number the program gives a row (a renumbered top's ID) is no value of the user's.
        if (a == b || (cols[i].kind == ColumnKind::Number &&
                       cols[i].name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0))
            continue;
        const QString label = ColumnLabel(k.desc.name, cols[i].name);
        // Bytes are kept as their digest: what changed is that they did.
        if (cols[i].kind == ColumnKind::LongBinary)
            out << label + QStringLiteral(" other contents");
        else
            out << QStringLiteral("%1 %2 becomes %3")
                       .arg(label, ShownValue(cols[i], a), ShownValue(cols[i], b));
    }
    return out;
}

QString WellText(CDynaDatabase& db, const QString& uwi) {
    if (!db.tableNames().contains(QStringLiteral("KV_WELL"), Qt::CaseInsensitive))
        return uwi;
    const auto rows = db.selectTexts(QStringLiteral("SELECT WELL_NAME FROM ") + kv::sqlName(QStringLiteral("KV_WELL"), db.engine()) +
                                         QStringLiteral(" WHERE UWI = ?"),
                                     {uwi});
    const QString name = rows.empty() ? QString() : rows.front().value(0);
    return name.isEmpty() || name == uwi ? uwi : uwi + QStringLiteral(" (") + name + QLatin1Char(')');
}

} // namespace

void RegisterColumnLabels(const QString& table,
                          const std::vector<std::pair<QString, QString>>& columnLabels) {
    auto& labels = Labels()[table.toUpper()];
    for (const auto& [column, label] : columnLabels)
        labels[column.toUpper()] = label;
}

QString ColumnLabel(const QString& table, const QString& column) {
    const auto t = Labels().find(table.toUpper());
    if (t != Labels().end())
        if (const auto c = t->second.find(column.toUpper());
            c != t->second.end() && !c->second.isEmpty())
            return c->second;
    // The rock a bed's description rows hang on, as the builder names it.
    if (column.compare(QLatin1String("MAJOR_ROCK_TYPE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Rock Type");
    return column;
}

bool StoredRows::empty() const {
    return std::all_of(tables.begin(), tables.end(), [](const auto& t) { return t.second.empty(); });
}

ReplaceScope WellScope(CDynaDatabase& db, const QString& uwi) {
    ReplaceScope scope{.wells = {uwi}};
    const QStringList present = db.tableNames();
    const LogKeyedTables& logTables = RegisteredLogTables();
    auto addLogs = [&](const QString& table, const QString& logColumn, const QString& wellColumn) {
        if (!present.contains(table, Qt::CaseInsensitive))
            return;
        const QString log = kv::sqlName(logColumn, db.engine());
        for (const QStringList& r : db.selectTexts(QStringLiteral("SELECT DISTINCT ") + log + QStringLiteral(" FROM ") +
                                                       kv::sqlName(table, db.engine()) + QStringLiteral(" WHERE ") +
                                                       kv::sqlName(wellColumn, db.engine()) + QStringLiteral(" = ?"),
                                                   {uwi}))
            if (!r.value(0).isEmpty() && !scope.logs.contains(r.value(0)))
                scope.logs << r.value(0);
    };
    addLogs(logTables.logTable, logTables.logKey, logTables.wellColumn);
    // A layout row of another log that shows the well's data names it too.
    for (const KnownTable& k : KnownTables())
        if (k.layoutOfLog && !k.wellColumn.isEmpty())
            addLogs(k.desc.name, k.logColumn, k.wellColumn);
    return scope;
}

namespace {

// Where the rows of a table are read by one value of `column`: the text from
// FROM on, with one mark for the value after the marks of `params`. An empty
// text skips the table.
struct RowSource {
    QString from;
    QVariantList params;
    bool counted = false; // a column KV_N after the table's: how many such rows
};
using RowSourceOf = std::function<RowSource(const KnownTable& k, const QString& column)>;

// `wholeOf`, when given, reads rows of any well or of none with one
// statement per table (its text without the value's mark): each row belongs
// to the well it names, or to the well of the log it names.
StoredRows ReadRows(CDynaDatabase& db, const ReplaceScope& scope, const RowSourceOf& sourceOf, bool asMoved = false,
                    const std::function<RowSource(const KnownTable& k)>& wholeOf = {}) {
    StoredRows out;
    if (scope.empty() && !wholeOf)
        return out;
    const QStringList present = db.tableNames();
    const DbEngine engine = db.engine();
    // A log's layout belongs to the log's well.
    const LogKeyedTables& logTables = RegisteredLogTables();
    std::map<QString, QString> wellOfLog;
    for (const QString& log : present.contains(logTables.logTable, Qt::CaseInsensitive) ? scope.logs : QStringList()) {
        const auto rows = db.selectTexts(QStringLiteral("SELECT ") + kv::sqlName(logTables.wellColumn, engine) +
                                             QStringLiteral(" FROM ") + kv::sqlName(logTables.logTable, engine) +
                                             QStringLiteral(" WHERE ") + kv::sqlName(logTables.logKey, engine) +
                                             QStringLiteral(" = ?"),
                                         {log});
        wellOfLog[log.toUpper()] = rows.empty() ? QString() : rows.front().value(0);
    }
    // Of a row read whole: its log's well, asked once per log.
    std::map<QString, QString> wellOfAnyLog;
    auto WellOfLog = [&](const QString& log) {
        const auto found = wellOfAnyLog.find(log.toUpper());
        if (found != wellOfAnyLog.end())
            return found->second;
        QString well;
        if (!log.isEmpty() && present.contains(logTables.logTable, Qt::CaseInsensitive)) {
            const auto rows = db.selectTexts(QStringLiteral("SELECT ") + kv::sqlName(logTables.wellColumn, engine) +
                                                 QStringLiteral(" FROM ") + kv::sqlName(logTables.logTable, engine) +
                                                 QStringLiteral(" WHERE ") + kv::sqlName(logTables.logKey, engine) +
                                                 QStringLiteral(" = ?"),
                                             {log});
            well = rows.empty() ? QString() : rows.front().value(0);
        }
        wellOfAnyLog[log.toUpper()] = well;
        return well;
    };
    for (const KnownTable& k : KnownTables()) {
        if (!present.contains(k.desc.name, Qt::CaseInsensitive))
            continue;
        QString select;
        for (const ColumnDesc& c : k.desc.columns) {
            const QString name = kv::sqlName(c.name, engine);
            // Bytes (a curve's samples, a picture) as hex text, kept only as their digest.
            const QString hex = engine == DbEngine::PostgreSQL ? QStringLiteral("ENCODE(") + name + QStringLiteral(", 'hex')")
                                                                 : QStringLiteral("HEX(") + name + QLatin1Char(')');
            select += (select.isEmpty() ? QString() : QStringLiteral(", ")) +
                      (c.kind == ColumnKind::LongBinary ? hex : name);
        }
        const QStringList keyColumns = !k.desc.primaryKey.isEmpty() ? k.desc.primaryKey
                                       : !k.desc.uniqueKey.isEmpty() ? k.desc.uniqueKey
                                                                     : QStringList();
        std::vector<int> keyAt;
        for (const QString& key : keyColumns)
            for (size_t i = 0; i < k.desc.columns.size(); ++i)
                if (k.desc.columns[i].name.compare(key, Qt::CaseInsensitive) == 0)
                    keyAt.push_back(int(i));
        // A key holding a number the program gives (ID): a row read again
        // may come back under another, with the same values.
        const bool numbered = std::any_of(keyAt.begin(), keyAt.end(), [&](int i) {
            return k.desc.columns[size_t(i)].kind == ColumnKind::Number &&
                   k.desc.columns[size_t(i)].name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
        });
        const int wellAt = [&] {
            for (size_t i = 0; i < k.desc.columns.size(); ++i)
                if (!k.wellColumn.isEmpty() && k.desc.columns[i].name.compare(k.wellColumn, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        }();
        // The cells a UWI change moves: the well column, and the columns
        // that name a well from a row of their own (PRIMARY_UWI).
        std::vector<int> movesAt;
        if (asMoved && !scope.movedFrom.isEmpty())
            for (size_t i = 0; i < k.desc.columns.size(); ++i)
                if (int(i) == wellAt || k.desc.columns[i].name.endsWith(QLatin1String("_UWI"), Qt::CaseInsensitive))
                    movesAt.push_back(int(i));
        auto& rows = out.tables[k.desc.name];
        const int logAt = [&] {
            for (size_t i = 0; i < k.desc.columns.size(); ++i)
                if (!k.logColumn.isEmpty() && k.desc.columns[i].name.compare(k.logColumn, Qt::CaseInsensitive) == 0)
                    return int(i);
            return -1;
        }();
        // `whole`: one statement, the rows of every well.
        auto read = [&](const RowSource& source, const QStringList& values, bool byLog, bool whole = false) {
            if (source.from.isEmpty())
                return;
            for (const QString& value : values) {
                const auto found = db.selectTexts(QStringLiteral("SELECT ") + select +
                                                      (source.counted ? QStringLiteral(", KV_N") : QString()) +
                                                      QStringLiteral(" FROM ") + source.from,
                                                  whole ? source.params : source.params + QVariantList{value});
                for (QStringList raw : found) {
                    const long long copies = source.counted ? raw.takeLast().toLongLong() : 1;
                    // Numbers as values: a server may keep the scale each was written with.
                    QStringList cells;
                    for (qsizetype i = 0; i < raw.size(); ++i) {
                        if (k.desc.columns[size_t(i)].kind == ColumnKind::LongBinary) {
                            cells << QString::fromLatin1(
                                QCryptographicHash::hash(raw[i].toLatin1(), QCryptographicHash::Md5).toHex());
                            continue;
                        }
                        bool number = false;
                        const double d = k.desc.columns[size_t(i)].kind == ColumnKind::Number
                                             ? raw[i].toDouble(&number)
                                             : 0.0;
                        cells << (number ? QString::number(d, 'g', 15) : raw[i]);
                    }
                    const QString well = wellAt >= 0 ? cells.value(wellAt) : QString();
                    bool moved = false;
                    for (int i : movesAt)
                        if (cells.value(i) == scope.movedFrom) {
                            cells[i] = scope.movedTo;
                            moved = true;
                        }
                    QString key, others;
                    if (keyAt.size() == keyColumns.size() && !keyAt.empty()) {
                        for (int i : keyAt)
                            key += cells[i].toUpper() + Sep();
                        if (numbered)
                            for (qsizetype i = 0; i < cells.size(); ++i)
                                if (std::find(keyAt.begin(), keyAt.end(), int(i)) == keyAt.end())
                                    others += cells[i] + Sep();
                    } else {
                        key = cells.join(Sep()); // no key: the row is its own
                    }
                    StoredRow row;
                    row.values = cells.join(Sep());
                    row.others = others;
                    row.well = well;
                    row.moved = moved;
                    // Read by its well already.
                    if (byLog && !row.well.isEmpty() && scope.wells.contains(row.well, Qt::CaseInsensitive) &&
                        !k.layoutOfLog)
                        continue;
                    if (byLog && (row.well.isEmpty() || k.layoutOfLog))
                        row.well = wellOfLog[value.toUpper()];
                    if (whole && logAt >= 0 && (row.well.isEmpty() || k.layoutOfLog))
                        row.well = WellOfLog(cells.value(logAt));
                    // Rows without a key that are equal are counted apart.
                    int n = 2;
                    for (long long c = 0; c < copies; ++c) {
                        QString unique = key;
                        for (; rows.count(unique); ++n)
                            unique = key + Sep() + QString::number(n);
                        rows.emplace(unique, row);
                    }
                }
            }
        };
        if (sourceOf && !k.wellColumn.isEmpty() && !k.layoutOfLog && !scope.wells.isEmpty())
            read(sourceOf(k, k.wellColumn), scope.wells, false);
        if (sourceOf && !k.logColumn.isEmpty() && !scope.logs.isEmpty())
            read(sourceOf(k, k.logColumn), scope.logs, true);
        if (wholeOf)
            read(wholeOf(k), {QString()}, false, true);
    }
    return out;
}

// The scope's rows copied on the server before a write, table by table, so
// that after it only the rows that differ from the copy are read back and
// compared: a write that leaves most stored rows as they were (the same file
// imported again) no longer reads every row of the well twice. The copies
// compare texts exactly (the tables' own columns ignore case) and go with
// the object.
class ServerCopy {
public:
    ServerCopy(CDynaDatabase& db, const ReplaceScope& scope) : db_(db), scope_(scope) {
        for (const KnownTable* found : Holding()) {
            const KnownTable& k = *found;
            QVariantList params;
            const QString where = Where(k, params);
            const QString table = kv::sqlName(k.desc.name, db.engine());
            const QString copy = CopyName(copies_.size());
            db.execute(QStringLiteral("DROP TABLE IF EXISTS ") + copy);
            copies_[k.desc.name] = copy;
            auto copyRows = [&](bool distinct) {
                db.execute(QStringLiteral("CREATE TEMPORARY TABLE ") + copy.section(u'.', 1) + QStringLiteral(" AS SELECT ") +
                               (distinct ? QStringLiteral("DISTINCT ") + Columns(k, true) : Columns(k, false)) +
                               QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where,
                           params);
            };
            if (Keyed(k)) {
                copyRows(false);
                // Each stored row looks up its copy by its key.
                if (db.engine() == DbEngine::SQLite) {
                    QStringList key;
                    for (const QString& c : KeyOf(k))
                        key << kv::sqlName(c, db.engine());
                    db.execute(QStringLiteral("CREATE INDEX ") + copy + QStringLiteral("_key ON ") + copy.section(u'.', 1) +
                               QStringLiteral(" (") + key.join(QStringLiteral(", ")) + u')');
                }
                continue;
            }
            // Equal rows in a table without a whole key are counted apart when
            // compared; where it holds none, a set difference tells what is
            // gone, so each row is copied once and the count tells.
            copyRows(true);
            const auto counts = db.selectTexts(QStringLiteral("SELECT (SELECT COUNT(*) FROM ") + table +
                                                   QStringLiteral(" WHERE ") + where + QStringLiteral("), (SELECT COUNT(*) FROM ") +
                                                   copy + QLatin1Char(')'),
                                               params);
            if (!counts.empty() && counts.front().value(0) == counts.front().value(1))
                continue;
            repeated_.insert(k.desc.name);
            db.execute(QStringLiteral("DROP TABLE ") + copy);
            copyRows(false);
        }
    }
    ~ServerCopy() {
        for (const auto& [table, copy] : copies_) {
            try {
                db_.execute(QStringLiteral("DROP TABLE IF EXISTS ") + copy);
            } catch (const DbError&) {
                // Left to the end of the session; the next copy of the name replaces it.
            }
        }
    }
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    bool empty() const { return copies_.empty(); }
    // The rows of the copy the tables no longer hold as they were.
    StoredRows Before() { return Differing(true, {}); }
    // The rows of the tables the copy does not hold as they are, of the
    // tables `before` names: a row is changed or kept under another number
    // only where one is gone, and rows only added replace nothing.
    StoredRows After(const StoredRows& before) {
        std::set<QString> tables;
        for (const auto& [table, rows] : before.tables)
            if (!rows.empty())
                tables.insert(table);
        return tables.empty() ? StoredRows{} : Differing(false, tables);
    }

private:
    // The known tables holding a row of the scope, asked of the server a few
    // dozen tables at a time rather than one by one.
    std::vector<const KnownTable*> Holding() const {
        const QStringList present = db_.tableNames();
        std::vector<const KnownTable*> candidates, out;
        for (const KnownTable& k : KnownTables()) {
            QVariantList none;
            if (present.contains(k.desc.name, Qt::CaseInsensitive) && !Where(k, none).isEmpty())
                candidates.push_back(&k);
        }
        constexpr std::size_t kAtOnce = 32;
        for (std::size_t from = 0; from < candidates.size(); from += kAtOnce) {
            QStringList asks;
            QVariantList params;
            const std::size_t to = std::min(candidates.size(), from + kAtOnce);
            for (std::size_t i = from; i < to; ++i)
                asks << QStringLiteral("SELECT %1 WHERE EXISTS (SELECT 1 FROM ").arg(i) +
                            kv::sqlName(candidates[i]->desc.name, db_.engine()) + QStringLiteral(" WHERE ") +
                            Where(*candidates[i], params) + u')';
            for (const QStringList& row : db_.selectTexts(asks.join(QStringLiteral(" UNION ALL ")), params))
                if (const std::size_t i = row.value(0).toULongLong(); i < candidates.size())
                    out.push_back(candidates[i]);
        }
        // In the registry's order, as the copies are named.
        std::sort(out.begin(), out.end());
        return out;
    }

    QString CopyName(std::size_t n) const {
        return (db_.engine() == DbEngine::PostgreSQL ? QStringLiteral("pg_temp.") : QStringLiteral("temp.")) +
               QStringLiteral("kv_replaced_rows_%1").arg(n);
    }

    // The table's columns; `exact` compares texts by their characters.
    QString Columns(const KnownTable& k, bool exact) const {
        QStringList out;
        for (const ColumnDesc& c : k.desc.columns) {
            const QString name = kv::sqlName(c.name, db_.engine());
            if (!exact || c.kind != ColumnKind::Text)
                out << name;
            else if (db_.engine() == DbEngine::PostgreSQL)
                out << QStringLiteral("CAST(%1 AS text) AS %1").arg(name);
            else
                out << QStringLiteral("%1 COLLATE BINARY AS %1").arg(name);
        }
        return out.join(QStringLiteral(", "));
    }

    // The scope's rows of a table, as ReadRows reads them; empty: none can be.
    QString Where(const KnownTable& k, QVariantList& params) const {
        QStringList any;
        auto among = [&](const QString& column, const QStringList& values) {
            if (column.isEmpty() || values.isEmpty())
                return;
            QStringList marks;
            for (const QString& v : values) {
                marks << QStringLiteral("?");
                params << v;
            }
            any << kv::sqlName(column, db_.engine()) + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) +
                       u')';
        };
        if (!k.layoutOfLog)
            among(k.wellColumn, scope_.wells);
        among(k.logColumn, scope_.logs);
        return any.join(QStringLiteral(" OR "));
    }

    static const QStringList& KeyOf(const KnownTable& k) {
        return !k.desc.primaryKey.isEmpty() ? k.desc.primaryKey : k.desc.uniqueKey;
    }
    // A table without a whole key may hold equal rows, which a set
    // difference would take as one.
    static bool Keyed(const KnownTable& k) {
        const QStringList& key = KeyOf(k);
        return !key.isEmpty() && std::all_of(key.begin(), key.end(), [&](const QString& name) {
            return std::any_of(k.desc.columns.begin(), k.desc.columns.end(), [&](const ColumnDesc& c) {
                return c.name.compare(name, Qt::CaseInsensitive) == 0;
            });
        });
    }

    StoredRows Differing(bool before, const std::set<QString>& only) {
        return ReadRows(db_, scope_, [&](const KnownTable& k, const QString& column) {
            const auto copy = copies_.find(k.desc.name);
            if (copy == copies_.end() || (!before && !only.count(k.desc.name)))
                return RowSource{};
            const bool keyed = Keyed(k);
            RowSource s;
            const QString where = Where(k, s.params);
            if (!keyed && !repeated_.count(k.desc.name)) {
                // Each row once in the copy: the rows gone from the tables are
                // the removed ones; the rows the tables hold that the copy
                // does not tell a removed row written over under its names
                // (a changed top) from one that is gone.
                if (!before) {
                    s.from = QStringLiteral("(SELECT ") + Columns(k, true) +
                             QStringLiteral(" FROM ") + kv::sqlName(k.desc.name, db_.engine()) +
                             QStringLiteral(" WHERE ") + where + QStringLiteral(" EXCEPT SELECT ") +
                             Columns(k, true) + QStringLiteral(" FROM ") + copy->second +
                             QStringLiteral(") d WHERE UPPER(") +
                             kv::sqlName(column, db_.engine()) + QStringLiteral(") = UPPER(?)");
                    return s;
                }
                s.from = QStringLiteral("(SELECT ") + Columns(k, true) + QStringLiteral(" FROM ") + copy->second +
                         QStringLiteral(" EXCEPT SELECT ") + Columns(k, true) + QStringLiteral(" FROM ") +
                         kv::sqlName(k.desc.name, db_.engine()) + QStringLiteral(" WHERE ") + where +
                         QStringLiteral(") d WHERE UPPER(") + kv::sqlName(column, db_.engine()) +
                         QStringLiteral(") = UPPER(?)");
                return s;
            }
            if (!keyed) {
                // Equal rows counted on the server: only the rows of which the
                // tables now hold fewer than the copy are read, each with how
                // many fewer; nothing else can be removed, and a changed row is
                // a removed one.
                if (!before)
                    return RowSource{};
                QStringList grouped;
                for (const ColumnDesc& c : k.desc.columns) {
                    const QString name = kv::sqlName(c.name, db_.engine());
                    grouped << (c.kind == ColumnKind::Text && db_.engine() != DbEngine::PostgreSQL
                                    ? name + QStringLiteral(" COLLATE BINARY")
                                    : name);
                }
                s.counted = true;
                s.from = QStringLiteral("(SELECT ") + Columns(k, false) + QStringLiteral(", SUM(KV_SIDE) AS KV_N FROM (SELECT ") +
                         Columns(k, true) + QStringLiteral(", 1 AS KV_SIDE FROM ") + copy->second +
                         QStringLiteral(" UNION ALL SELECT ") + Columns(k, true) + QStringLiteral(", -1 AS KV_SIDE FROM ") +
                         kv::sqlName(k.desc.name, db_.engine()) + QStringLiteral(" WHERE ") + where +
                         QStringLiteral(") u GROUP BY ") + grouped.join(QStringLiteral(", ")) +
                         QStringLiteral(" HAVING SUM(KV_SIDE) > 0) d WHERE UPPER(") + kv::sqlName(column, db_.engine()) +
                         QStringLiteral(") = UPPER(?)");
                return s;
            }
            if (db_.engine() == DbEngine::SQLite) {
                // The rows of one side no row of the other equals exactly,
                // looked up by key: nothing is sorted, no bytes copied again.
                const QString to = before ? QStringLiteral("s") : QStringLiteral("c");
                const QString from = before ? QStringLiteral("c") : QStringLiteral("s");
                QStringList same;
                for (const QString& c : KeyOf(k))
                    same << to + u'.' + kv::sqlName(c, db_.engine()) + QStringLiteral(" IS ") + from + u'.' +
                                kv::sqlName(c, db_.engine());
                for (const ColumnDesc& c : k.desc.columns)
                    same << to + u'.' + kv::sqlName(c.name, db_.engine()) + QStringLiteral(" IS ") + from + u'.' +
                                kv::sqlName(c.name, db_.engine()) +
                                (c.kind == ColumnKind::Text ? QStringLiteral(" COLLATE BINARY") : QString());
                const QString table = kv::sqlName(k.desc.name, db_.engine());
                const QString outer = before ? copy->second + QStringLiteral(" c WHERE ")
                                             : table + QStringLiteral(" s WHERE (") + where + QStringLiteral(") AND ");
                if (before)
                    s.params.clear();
                s.from = QStringLiteral("(SELECT ") + Columns(k, true) + QStringLiteral(" FROM ") + outer +
                         QStringLiteral("NOT EXISTS (SELECT 1 FROM ") +
                         (before ? table + QStringLiteral(" s") : copy->second + QStringLiteral(" c")) +
                         QStringLiteral(" WHERE ") + same.join(QStringLiteral(" AND ")) + QStringLiteral(")) d WHERE UPPER(") +
                         kv::sqlName(column, db_.engine()) + QStringLiteral(") = UPPER(?)");
                return s;
            }
            const QString stored = QStringLiteral("SELECT ") + Columns(k, true) + QStringLiteral(" FROM ") +
                                   kv::sqlName(k.desc.name, db_.engine()) + QStringLiteral(" WHERE ") + where;
            const QString copied = QStringLiteral("SELECT ") + Columns(k, true) + QStringLiteral(" FROM ") + copy->second;
            const QString rows = (before ? copied : stored) + QStringLiteral(" EXCEPT ") + (before ? stored : copied);
            // The value read by: its case ignored, as the table's own column does.
            s.from = QStringLiteral("(") + rows + QStringLiteral(") d WHERE UPPER(") + kv::sqlName(column, db_.engine()) +
                     QStringLiteral(") = UPPER(?)");
            return s;
        });
    }

    CDynaDatabase& db_;
    const ReplaceScope scope_;
    std::map<QString, QString> copies_; // table -> its copy
    std::set<QString> repeated_;        // tables whose copy holds equal rows
};

// The scope's rows of a table as a condition on a row (`row`: "OLD." in a
// trigger, empty for the table's own), its values written out as the
// copies' Where binds them; empty when the table holds none of them.
QString ScopeTest(const KnownTable& k, const ReplaceScope& scope, DbEngine engine, const QString& row) {
    QStringList any;
    auto among = [&](const QString& column, const QStringList& values) {
        if (column.isEmpty() || values.isEmpty())
            return;
        QStringList quoted;
        for (const QString& v : values)
            quoted << kv::sqlQuote(v);
        any << row + kv::sqlName(column, engine) + QStringLiteral(" IN (") + quoted.join(QStringLiteral(", ")) + u')';
    };
    if (!k.layoutOfLog)
        among(k.wellColumn, scope.wells);
    among(k.logColumn, scope.logs);
    return any.join(QStringLiteral(" OR "));
}

// The rows outside the scope: a row NULL in the scope's columns is outside too.
QString OutsideTest(const KnownTable& k, const ReplaceScope& scope, DbEngine engine, const QString& row) {
    const QString test = ScopeTest(k, scope, engine, row);
    return test.isEmpty() ? QString() : QStringLiteral("(") + test + QStringLiteral(") IS NOT TRUE");
}

// The table's columns, texts compared by their characters.
QString ExactColumns(const KnownTable& k, DbEngine engine, bool exact) {
    QStringList out;
    for (const ColumnDesc& c : k.desc.columns) {
        const QString name = kv::sqlName(c.name, engine);
        if (!exact || c.kind != ColumnKind::Text)
            out << name;
        else if (engine == DbEngine::PostgreSQL)
            out << QStringLiteral("CAST(%1 AS text) AS %1").arg(name);
        else
            out << QStringLiteral("%1 COLLATE BINARY AS %1").arg(name);
    }
    return out.join(QStringLiteral(", "));
}

// What a write does outside the scope, in every table the registry knows:
// the scope is where the caller expects the write, not where it may reach (a
// database file's dictionaries and favourites, a delete clause that names
// no well, a cascade into another well's rows).
//
// The embedded database keeps, by triggers of this connection alone, each
// row outside the scope as it was when the write first touched it, and the
// rows the write added: only rows the write touched are compared, so a write
// that stays in its scope pays for a trigger's test per row and no more.
// PostgreSQL has no triggers of one session: a print of each table's rows
// outside the scope (how many, and where they lie, which an update or a
// delete changes; the rows the write added left out) tells which tables the
// write reached there. Those are copied before the write of a second trial
// and compared row by row; the print costs a pass over each table's rows,
// never their bytes.
class OutsideWatch {
public:
    // `copied`: the tables whose rows outside the scope are copied (PostgreSQL).
    OutsideWatch(CDynaDatabase& db, const ReplaceScope& scope, const std::set<QString>& copied)
        : db_(db), scope_(scope), engine_(db.engine()) {
        const QStringList present = db.tableNames();
        std::vector<const KnownTable*> tables;
        for (const KnownTable& k : KnownTables())
            if (present.contains(k.desc.name, Qt::CaseInsensitive))
                tables.push_back(&k);
        if (engine_ == DbEngine::SQLite) {
            for (const KnownTable* k : HoldingOutside(tables))
                Watch(*k);
            return;
        }
        for (const KnownTable* k : tables) {
            if (copied.count(k->desc.name))
                Copy(*k);
            else
                printed_.push_back(k);
        }
        prints_ = Prints();
    }
    ~OutsideWatch() {
        for (const auto& [table, log] : logs_) {
            try {
                if (engine_ == DbEngine::SQLite)
                    for (const char* t : {"_d", "_u", "_i"})
                        db_.execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.") + log + QLatin1String(t));
                db_.execute(QStringLiteral("DROP TABLE IF EXISTS ") + Temp() + log);
            } catch (const DbError&) {
                // Gone with the rolled-back transaction, or with the session.
            }
        }
    }
    OutsideWatch(const OutsideWatch&) = delete;
    OutsideWatch& operator=(const OutsideWatch&) = delete;

    // The tables whose rows outside the scope the write reached without
    // their being copied: the trial is to run again with them copied.
    std::set<QString> Uncopied() {
        std::set<QString> out;
        if (printed_.empty())
            return out;
        const std::vector<QString> now = Prints();
        for (size_t i = 0; i < printed_.size(); ++i)
            if (now[i] != prints_[i])
                out.insert(printed_[i]->desc.name);
        return out;
    }

    // The rows outside the scope the write removed or changed, as they were.
    StoredRows Before() {
        std::set<QString> touched;
        if (engine_ == DbEngine::SQLite) {
            // Only a log holding a row as it was can hold a row removed or changed.
            QStringList asks;
            std::vector<QString> names;
            for (const auto& [table, log] : logs_) {
                asks << QStringLiteral("SELECT %1 WHERE EXISTS (SELECT 1 FROM %2%3 WHERE KV_OLD = 1)")
                            .arg(names.size())
                            .arg(Temp(), log);
                names.push_back(table);
            }
            for (qsizetype from = 0; from < asks.size(); from += 32)
                for (const QStringList& row : db_.selectTexts(asks.mid(from, 32).join(QStringLiteral(" UNION ALL "))))
                    touched.insert(names.at(size_t(row.value(0).toULongLong())));
            for (const QString& table : touched)
                db_.execute(QStringLiteral("CREATE INDEX %1%2_rid ON %2 (KV_RID)").arg(Temp(), logs_[table]));
        } else {
            for (const auto& [table, log] : logs_)
                touched.insert(table);
        }
        if (touched.empty())
            return {};
        return ReadRows(db_, scope_, {}, false, [&](const KnownTable& k) {
            if (!touched.count(k.desc.name))
                return RowSource{};
            const QString log = Temp() + logs_[k.desc.name];
            const QString table = kv::sqlName(k.desc.name, engine_);
            const QString exact = ExactColumns(k, engine_, true);
            QStringList grouped;
            for (const ColumnDesc& c : k.desc.columns) {
                const QString name = kv::sqlName(c.name, engine_);
                grouped << (c.kind == ColumnKind::Text && engine_ != DbEngine::PostgreSQL
                                ? name + QStringLiteral(" COLLATE BINARY")
                                : name);
            }
            // Each row counted as it was (+1) against the rows as they are
            // (-1): what is left over was removed, or changed.
            QString was, is;
            if (engine_ == DbEngine::SQLite) {
                // A row as it was before the write first touched it, and
                // not a row the write added and then changed.
                was = QStringLiteral("SELECT ") + exact + QStringLiteral(", 1 AS KV_SIDE FROM ") + log +
                      QStringLiteral(" o WHERE o.KV_OLD = 1 AND NOT EXISTS (SELECT 1 FROM ") + log +
                      QStringLiteral(" b WHERE b.KV_RID = o.KV_RID AND b.rowid < o.rowid)");
                is = QStringLiteral("SELECT ") + exact + QStringLiteral(", -1 AS KV_SIDE FROM ") + table +
                     QStringLiteral(" WHERE rowid IN (SELECT KV_RID FROM ") + log + u')';
            } else {
                const QString outside = OutsideTest(k, scope_, engine_, QString());
                was = QStringLiteral("SELECT ") + exact + QStringLiteral(", 1 AS KV_SIDE FROM ") + log;
                is = QStringLiteral("SELECT ") + exact + QStringLiteral(", -1 AS KV_SIDE FROM ") + table +
                     (outside.isEmpty() ? QString() : QStringLiteral(" WHERE ") + outside);
            }
            RowSource s;
            s.counted = true;
            s.from = QStringLiteral("(SELECT ") + ExactColumns(k, engine_, false) +
                     QStringLiteral(", SUM(KV_SIDE) AS KV_N FROM (") + was + QStringLiteral(" UNION ALL ") + is +
                     QStringLiteral(") u GROUP BY ") + grouped.join(QStringLiteral(", ")) +
                     QStringLiteral(" HAVING SUM(KV_SIDE) > 0) d");
            return s;
        });
    }

    // The rows the write left or added outside the scope, of the tables
    // `before` names: a removed row that is there under its key was changed.
    StoredRows After(const StoredRows& before) {
        std::set<QString> tables;
        for (const auto& [table, rows] : before.tables)
            if (!rows.empty())
                tables.insert(table);
        if (tables.empty())
            return {};
        return ReadRows(db_, scope_, {}, false, [&](const KnownTable& k) {
            if (!tables.count(k.desc.name))
                return RowSource{};
            const QString log = Temp() + logs_[k.desc.name];
            const QString table = kv::sqlName(k.desc.name, engine_);
            RowSource s;
            if (engine_ == DbEngine::SQLite) {
                s.from = table + QStringLiteral(" WHERE rowid IN (SELECT KV_RID FROM ") + log + u')';
                return s;
            }
            const QString outside = OutsideTest(k, scope_, engine_, QString());
            const QString exact = ExactColumns(k, engine_, true);
            s.from = QStringLiteral("(SELECT ") + exact + QStringLiteral(" FROM ") + table +
                     (outside.isEmpty() ? QString() : QStringLiteral(" WHERE ") + outside) +
                     QStringLiteral(" EXCEPT SELECT ") + exact + QStringLiteral(" FROM ") + log + QStringLiteral(") d");
            return s;
        });
    }

private:
    QString Temp() const {
        return engine_ == DbEngine::PostgreSQL ? QStringLiteral("pg_temp.") : QStringLiteral("temp.");
    }
    QString LogName(const KnownTable& k) const {
        return QStringLiteral("kv_outside_%1").arg(&k - KnownTables().data());
    }

    // The tables holding a row outside the scope, a few dozen asked at once:
    // a row added and then changed by the write itself replaces nothing.
    std::vector<const KnownTable*> HoldingOutside(const std::vector<const KnownTable*>& tables) const {
        std::vector<const KnownTable*> out;
        constexpr std::size_t kAtOnce = 32;
        for (std::size_t from = 0; from < tables.size(); from += kAtOnce) {
            QStringList asks;
            for (std::size_t i = from; i < std::min(tables.size(), from + kAtOnce); ++i) {
                const QString outside = OutsideTest(*tables[i], scope_, engine_, QString());
                asks << QStringLiteral("SELECT %1 WHERE EXISTS (SELECT 1 FROM ").arg(i) +
                            kv::sqlName(tables[i]->desc.name, engine_) +
                            (outside.isEmpty() ? QString() : QStringLiteral(" WHERE ") + outside) + u')';
            }
            for (const QStringList& row : db_.selectTexts(asks.join(QStringLiteral(" UNION ALL "))))
                if (const std::size_t i = row.value(0).toULongLong(); i < tables.size())
                    out.push_back(tables[i]);
        }
        return out;
    }

    // A log of the table's rows outside the scope as the write first
    // touches each (KV_OLD 1), and of the rows it adds (KV_OLD 0), in the
    // order it does so.
    void Watch(const KnownTable& k) {
        const QString log = LogName(k);
        const QString table = QStringLiteral("main.") + kv::sqlName(k.desc.name, engine_);
        logs_[k.desc.name] = log;
        db_.execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + log);
        db_.execute(QStringLiteral("CREATE TEMPORARY TABLE ") + log + QStringLiteral(" AS SELECT rowid AS KV_RID, 1 AS KV_OLD, ") +
                    ExactColumns(k, engine_, false) + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 0"));
        QStringList old;
        for (const ColumnDesc& c : k.desc.columns)
            old << QStringLiteral("OLD.") + kv::sqlName(c.name, engine_);
        const QString keep = QStringLiteral(" BEGIN INSERT INTO ") + log + QStringLiteral(" SELECT OLD.rowid, 1, ") +
                             old.join(QStringLiteral(", ")) + QStringLiteral("; END");
        auto when = [&](const QString& row) {
            const QString outside = OutsideTest(k, scope_, engine_, row);
            return outside.isEmpty() ? QString() : QStringLiteral(" WHEN ") + outside;
        };
        const QString trigger = QStringLiteral("CREATE TEMPORARY TRIGGER ") + log;
        db_.execute(trigger + QStringLiteral("_d AFTER DELETE ON ") + table + when(QStringLiteral("OLD.")) + keep);
        db_.execute(trigger + QStringLiteral("_u AFTER UPDATE ON ") + table + when(QStringLiteral("OLD.")) + keep);
        db_.execute(trigger + QStringLiteral("_i AFTER INSERT ON ") + table + when(QStringLiteral("NEW.")) +
                    QStringLiteral(" BEGIN INSERT INTO ") + log + QStringLiteral(" (KV_RID, KV_OLD) VALUES (NEW.rowid, 0); END"));
    }

    // The table's rows outside the scope, copied before the write.
    void Copy(const KnownTable& k) {
        const QString log = LogName(k);
        logs_[k.desc.name] = log;
        const QString outside = OutsideTest(k, scope_, engine_, QString());
        db_.execute(QStringLiteral("DROP TABLE IF EXISTS ") + Temp() + log);
        db_.execute(QStringLiteral("CREATE TEMPORARY TABLE ") + log + QStringLiteral(" AS SELECT ") +
                    ExactColumns(k, engine_, false) + QStringLiteral(" FROM ") + kv::sqlName(k.desc.name, engine_) +
                    (outside.isEmpty() ? QString() : QStringLiteral(" WHERE ") + outside));
    }

    // Each printed table's rows outside the scope, but those this
    // transaction wrote: how many, and a sum over where each lies.
    std::vector<QString> Prints() {
        std::vector<QString> out(printed_.size());
        constexpr std::size_t kAtOnce = 32;
        for (std::size_t from = 0; from < printed_.size(); from += kAtOnce) {
            QStringList asks;
            for (std::size_t i = from; i < std::min(printed_.size(), from + kAtOnce); ++i) {
                const QString outside = OutsideTest(*printed_[i], scope_, engine_, QString());
                asks << QStringLiteral("SELECT %1, COUNT(*), SUM(hashtext(ctid::text)::bigint) FROM ").arg(i) +
                            kv::sqlName(printed_[i]->desc.name, engine_) +
                            QStringLiteral(" WHERE xmin::text::bigint <> pg_current_xact_id()::text::bigint % 4294967296") +
                            (outside.isEmpty() ? QString() : QStringLiteral(" AND ") + outside);
            }
            for (const QStringList& row : db_.selectTexts(asks.join(QStringLiteral(" UNION ALL "))))
                if (const std::size_t i = row.value(0).toULongLong(); i < out.size())
                    out[i] = row.value(1) + u'/' + row.value(2);
        }
        return out;
    }

    CDynaDatabase& db_;
    const ReplaceScope scope_;
    const DbEngine engine_;
    std::map<QString, QString> logs_;         // table -> its log (SQLite) or copy (PostgreSQL)
    std::vector<const KnownTable*> printed_; // PostgreSQL: the tables not copied
    std::vector<QString> prints_;
};

} // namespace

StoredRows ReadStoredRows(CDynaDatabase& db, const ReplaceScope& scope, bool asMoved) {
    const DbEngine engine = db.engine();
    return ReadRows(
        db, scope,
        [engine](const KnownTable& k, const QString& column) {
            return RowSource{kv::sqlName(k.desc.name, engine) + QStringLiteral(" WHERE ") +
                                 kv::sqlName(column, engine) + QStringLiteral(" = ?"),
                             {}};
        },
        asMoved);
}

std::vector<ReplacedRow> CompareStoredRows(const StoredRows& before, const StoredRows& after) {
    std::vector<ReplacedRow> out;
    static const std::map<QString, StoredRow> none;
    for (const auto& [table, rows] : before.tables) {
        // Words only for the rows named.
        const KnownTable* known = nullptr;
        for (const KnownTable& k : KnownTables())
            if (k.desc.name == table)
                known = &k;
        auto words = [&](const StoredRow& row) { return known ? RowWords(*known, row.values.split(Sep())) : QString(); };
        auto changes = [&](const StoredRow& was, const StoredRow& now) {
            return known ? ChangedValues(*known, was.values.split(Sep()), now.values.split(Sep()))
                         : QStringList();
        };
        const auto a = after.tables.find(table);
        const std::map<QString, StoredRow>& now = a == after.tables.end() ? none : a->second;
        // The values of the rows added, beside their keys: a removed row that
        // comes back under another number is kept.
        std::multiset<QString> added;
        for (const auto& [key, row] : now)
            if (!rows.count(key) && !row.others.isEmpty())
                added.insert(row.others);
        // A table of no declared key whose rows are records by their names
        // (a formation top): a row written over under the same names comes
        // back as a row of other values, which is the stored row changed.
        std::vector<int> namesAt;
        if (known && known->desc.primaryKey.isEmpty() && known->desc.uniqueKey.isEmpty())
            if (const kv::archive::TableLayout* layout = kv::archive::FindLayout(table))
                for (const QString& name : kv::archive::RecordKey(*layout))
                    for (size_t i = 0; i < known->desc.columns.size(); ++i)
                        if (known->desc.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                            namesAt.push_back(int(i));
        // A bed's rock and the rows that describe it are keyed by the rock: a
        // bed whose major rock became another comes back under the new one,
        // which is the stored row changed.
        // (A table of no declared key: every other value of the row names it.)
        if (known && namesAt.empty()) {
            const auto& cols = known->desc.columns;
            const auto rock = std::find_if(cols.begin(), cols.end(), [](const ColumnDesc& c) {
                return c.name.compare(QLatin1String("MAJOR_ROCK_TYPE"), Qt::CaseInsensitive) == 0;
            });
            const QStringList& key = !known->desc.primaryKey.isEmpty() ? known->desc.primaryKey : known->desc.uniqueKey;
            if (rock != cols.end() && (key.isEmpty() || key.contains(rock->name, Qt::CaseInsensitive)))
                for (size_t i = 0; i < cols.size(); ++i)
                    if (int(i) != int(rock - cols.begin()) &&
                        (key.isEmpty() || key.contains(cols[i].name, Qt::CaseInsensitive)))
                        namesAt.push_back(int(i));
        }
        auto namesOf = [&](const StoredRow& row) {
            const QStringList cells = row.values.split(Sep());
            QString names;
            for (int i : namesAt)
                names += cells.value(i).toUpper() + Sep();
            return names;
        };
        std::multimap<QString, const StoredRow*> rewritten;
        if (!namesAt.empty())
            for (const auto& [key, row] : now)
                if (!rows.count(key))
                    rewritten.emplace(namesOf(row), &row);
        for (const auto& [key, row] : rows) {
            const auto n = now.find(key);
            if (n != now.end()) {
                if (n->second.values != row.values)
                    out.push_back(
                        {row.well, table, words(row), false, false, changes(row, n->second)});
                else if (row.moved)
                    out.push_back({row.well, table, words(row), false, true});
                continue;
            }
            if (const auto r = rewritten.find(namesOf(row)); r != rewritten.end()) {
                // Under another number alone it is the row as it was.
                if (const QStringList changed = changes(row, *r->second);
                    !changed.isEmpty() || row.moved)
                    out.push_back({row.well, table, words(row), false,
                                   row.moved && changed.isEmpty(), changed});
                rewritten.erase(r);
                continue;
            }
            if (!row.others.isEmpty()) {
                if (const auto m = added.find(row.others); m != added.end()) {
                    added.erase(m);
                    if (row.moved)
                        out.push_back({row.well, table, words(row), false, true});
                    continue;
                }
            }
            out.push_back({row.well, table, words(row), true});
        }
    }
    return out;
}

namespace {
// Whether every row of `rows` is one of `said` (rows alike in words counted).
bool AllSaid(const std::vector<ReplacedRow>& rows, const std::vector<ReplacedRow>& said) {
    std::map<std::tuple<QString, QString, QString, bool, bool>, int> left;
    for (const ReplacedRow& r : said)
        ++left[{r.well, r.table, r.words, r.removed, r.moved}];
    for (const ReplacedRow& r : rows)
        if (--left[{r.well, r.table, r.words, r.removed, r.moved}] < 0)
            return false;
    return true;
}

// `write` in a transaction of its own with the scope's rows read before and
// after, and every row outside it the write touched; committed, after
// `fillEmpty`, when it removed or changed no row but those `said` (asked
// about and answered Yes) and `commit`. On PostgreSQL a write that reached
// rows outside the scope runs again, with the tables it reached copied.
std::vector<ReplacedRow> Trial(CDynaDatabase& db, const ReplaceScope& scope, const std::function<bool()>& write,
                               bool commit, TrialEnd* end, const std::function<bool()>& fillEmpty = {},
                               const std::vector<ReplacedRow>& said = {}) {
    // Rows the write leaves as they were cannot be removed or changed: a copy
    // on the server lets only the others be read back and compared. A UWI
    // change compares every row as the move would leave it.
    const bool moving = !scope.movedFrom.isEmpty();
    std::set<QString> copied;
    for (;;) {
        std::optional<ServerCopy> copy;
        std::optional<OutsideWatch> outside;
        StoredRows before;
        if (moving)
            before = ReadStoredRows(db, scope, true);
        std::vector<ReplacedRow> replaced;
        db.beginTransaction();
        try {
            // Made and dropped inside the transaction: the embedded database
            // never writes the copies out.
            if (!moving)
                copy.emplace(db, scope);
            outside.emplace(db, scope, copied);
            if (!write()) {
                if (db.inTransaction())
                    db.rollback();
                *end = TrialEnd::Stopped;
                return {};
            }
            if (const std::set<QString> more = outside->Uncopied(); !more.empty()) {
                copy.reset();
                outside.reset();
                db.rollback();
                copied.insert(more.begin(), more.end());
                continue;
            }
            if (moving && !before.empty())
                replaced = CompareStoredRows(before, ReadStoredRows(db, scope));
            else if (copy && !copy->empty()) {
                const StoredRows gone = copy->Before();
                replaced = CompareStoredRows(gone, copy->After(gone));
            }
            const StoredRows goneOutside = outside->Before();
            for (ReplacedRow& row : CompareStoredRows(goneOutside, outside->After(goneOutside)))
                replaced.push_back(std::move(row));
            copy.reset();
            outside.reset();
            if (commit && AllSaid(replaced, said)) {
                if (fillEmpty && !fillEmpty()) {
                    if (db.inTransaction())
                        db.rollback();
                    *end = TrialEnd::Stopped;
                    return {};
                }
                db.commit();
                *end = TrialEnd::Committed;
                return {};
            }
        } catch (...) {
            try {
                if (db.inTransaction())
                    db.rollback();
            } catch (const DbError&) {
            }
            throw;
        }
        db.rollback();
        *end = TrialEnd::RolledBack;
        return replaced;
    }
}
} // namespace

std::vector<ReplacedRow> WriteUnlessItReplaces(CDynaDatabase& db, const ReplaceScope& scope,
                                               const std::function<bool()>& write, TrialEnd* end,
                                               const std::function<bool()>& fillEmpty) {
    return Trial(db, scope, write, true, end, fillEmpty);
}

bool AskBeforeWriting(CDynaDatabase& db, const ReplaceScope& scope, const std::function<void()>& trial,
                      const ReplaceWords& words) {
    auto measure = [&] {
        TrialEnd end = TrialEnd::Stopped;
        return Trial(
            db, scope,
            [&] {
                trial();
                return true;
            },
            false, &end);
    };
    // After a Yes the trial runs again: rows a colleague stored while the
    // question was open are asked about before the caller writes.
    std::vector<ReplacedRow> said = measure();
    for (;;) {
        if (!AskReplaceStoredRows(db, said, words))
            return false;
        if (said.empty())
            return true;
        std::vector<ReplacedRow> now = measure();
        if (AllSaid(now, said))
            return true;
        said = std::move(now);
    }
}

const ReplaceWords& ImportWords() {
    static const ReplaceWords words{
        .caption = QString::fromLatin1(kReplaceStoredDataCaption),
        .opening = QStringLiteral("This import replaces rows the database holds:"),
        .removed = QStringLiteral("removed (the file does not hold them as they are)"),
        .changed = QStringLiteral("changed to the file's values"),
        .moved = QStringLiteral("moved to another UWI"),
        .closing = QStringLiteral("No keeps every stored row and imports nothing.\n\nReplace them?"),
    };
    return words;
}

QString ReplacedRowsInWords(CDynaDatabase& db, const std::vector<ReplacedRow>& rows, const ReplaceWords& said) {
    if (rows.empty())
        return {};
    const QLocale locale;
    std::map<QString, const KnownTable*> known;
    for (const KnownTable& k : KnownTables())
        known[k.desc.name.toUpper()] = &k;
    QStringList wells;
    for (const ReplacedRow& r : rows)
        if (!wells.contains(r.well))
            wells << r.well;
    QStringList parts;
    constexpr int kMostNamed = 8;
    for (const QString& well : wells) {
        QStringList lines;
        enum Kind { Removed, Changed, Moved };
        auto kindOf = [](const ReplacedRow& r) { return r.removed ? Removed : r.moved ? Moved : Changed; };
        for (const Kind kind : {Removed, Changed, Moved}) {
            // Table by table in the registry's order, each with its rows named.
            QStringList groups;
            for (const KnownTable& k : KnownTables()) {
                QStringList words;
                // A changed row with the values it changes.
                for (const ReplacedRow& r : rows)
                    if (r.well == well && kindOf(r) == kind && r.table.compare(k.desc.name, Qt::CaseInsensitive) == 0)
                        words << (r.changes.isEmpty()
                                      ? r.words
                                      : (r.words.isEmpty() ? QString() : r.words + u' ') + u'[' +
                                            r.changes.join(QStringLiteral(", ")) + u']');
                if (words.isEmpty())
                    continue;
                if (k.wellHeader || k.layoutOfLog ||
                    k.desc.name.compare(RegisteredLogTables().logTable, Qt::CaseInsensitive) == 0) {
                    words.removeDuplicates();
                    const long long n = words.size();
                    groups << words.mid(0, kMostNamed);
                    if (n > kMostNamed)
                        groups.back() +=
                            QStringLiteral("; %1 more").arg(locale.toString(n - kMostNamed));
                    continue;
                }
                const long long n = words.size();
                const QString what = k.desc.rowsName.isEmpty()
                                         ? (n == 1 ? QStringLiteral("row of ") : QStringLiteral("rows of ")) + k.desc.name
                                         : (n == 1 ? k.desc.rowName : k.desc.rowsName);
                QStringList named = words.mid(0, kMostNamed);
                named.removeAll(QString());
                QString text = locale.toString(n) + u' ' + what;
                if (!named.isEmpty())
                    text += QStringLiteral(" (") + named.join(QStringLiteral("; ")) +
                            (n > kMostNamed ? QStringLiteral("; %1 more").arg(locale.toString(n - kMostNamed))
                                            : QString()) +
                            QLatin1Char(')');
                groups << text;
            }
            if (groups.isEmpty())
                continue;
            lines << QStringLiteral("  ") + (kind == Removed ? said.removed : kind == Changed ? said.changed : said.moved) +
                         QStringLiteral(": ") + groups.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
        parts << (well.isEmpty() ? QStringLiteral("Of no well:") : QStringLiteral("The well ") + WellText(db, well) + u':') +
                     u'\n' + lines.join(u'\n');
    }
    return parts.join(QStringLiteral("\n"));
}

bool AskReplaceStoredRows(CDynaDatabase& db, const std::vector<ReplacedRow>& rows, const ReplaceWords& words,
                          const QString& account) {
    if (rows.empty() && account.isEmpty())
        return true;
    QStringList parts{account, ReplacedRowsInWords(db, rows, words)};
    parts.removeAll(QString());
    return TaskModalMessageBox(nullptr,
                               words.opening + QStringLiteral("\n\n") + parts.join(u'\n') +
                                   QStringLiteral("\n\n") + words.closing,
                               words.caption, kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) == kv::IdYes;
}

bool WriteAfterAsking(CDynaDatabase& db, const ReplaceScope& scope, const std::function<bool()>& write,
                      QString* error, bool* kept, const std::function<bool()>& fillEmpty,
                      const RowsAccount& account, std::vector<ReplacedRow>* replacedRows) {
    if (kept)
        *kept = false;
    if (replacedRows)
        replacedRows->clear();
    if (error)
        error->clear();
    auto rollback = [&] {
        try {
            if (db.inTransaction())
                db.rollback();
        } catch (const DbError&) {
        }
    };
    try {
        TrialEnd end = TrialEnd::Stopped;
        const std::vector<ReplacedRow> replaced = WriteUnlessItReplaces(db, scope, write, &end, fillEmpty);
        if (end != TrialEnd::RolledBack)
            return end == TrialEnd::Committed;
        // On Yes the write runs again, measured: a colleague may have stored
        // rows since the question, and rows nobody was told of are asked
        // about anew.
        std::vector<ReplacedRow> said = replaced;
        for (;;) {
            std::vector<ReplacedRow> shown = said;
            QString own = account ? account(shown) : QString();
            if (own.isEmpty())
                shown = said; // nothing worded: every row as measured
            if (!AskReplaceStoredRows(db, shown, ImportWords(), own)) {
                if (kept)
                    *kept = true;
                return false;
            }
            const std::vector<ReplacedRow> now = Trial(db, scope, write, true, &end, fillEmpty, said);
            if (end != TrialEnd::RolledBack) {
                if (replacedRows && end == TrialEnd::Committed)
                    *replacedRows = said;
                return end == TrialEnd::Committed;
            }
            said = now;
        }
    } catch (const DbError& e) {
        rollback();
        if (error)
            *error = e.text();
        return false;
    }
}

} // namespace kv
