#include "schema/replaced_rows.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/db_ddl.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"

#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>
#include <map>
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
    QString wellColumn; // empty: keyed by a log only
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
            if (k.wellColumn.isEmpty() && k.logColumn.isEmpty())
                continue;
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

StoredRows ReadStoredRows(CDynaDatabase& db, const ReplaceScope& scope, bool asMoved) {
    StoredRows out;
    if (scope.empty())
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
        auto read = [&](const QString& column, const QStringList& values, bool byLog) {
            for (const QString& value : values) {
                const auto found = db.selectTexts(QStringLiteral("SELECT ") + select + QStringLiteral(" FROM ") +
                                                      kv::sqlName(k.desc.name, engine) + QStringLiteral(" WHERE ") +
                                                      kv::sqlName(column, engine) + QStringLiteral(" = ?"),
                                                  {value});
                for (const QStringList& raw : found) {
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
                    // Rows without a key that are equal are counted apart.
                    QString unique = key;
                    for (int n = 2; rows.count(unique); ++n)
                        unique = key + Sep() + QString::number(n);
                    rows.emplace(unique, std::move(row));
                }
            }
        };
        if (!k.wellColumn.isEmpty() && !k.layoutOfLog)
            read(k.wellColumn, scope.wells, false);
        if (!k.logColumn.isEmpty())
            read(k.logColumn, scope.logs, true);
    }
    return out;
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
        const auto a = after.tables.find(table);
        const std::map<QString, StoredRow>& now = a == after.tables.end() ? none : a->second;
        // The values of the rows added, beside their keys: a removed row that
        // comes back under another number is kept.
        std::multiset<QString> added;
        for (const auto& [key, row] : now)
            if (!rows.count(key) && !row.others.isEmpty())
                added.insert(row.others);
        for (const auto& [key, row] : rows) {
            const auto n = now.find(key);
            if (n != now.end()) {
                if (n->second.values != row.values)
                    out.push_back({row.well, table, words(row), false});
                else if (row.moved)
                    out.push_back({row.well, table, words(row), false, true});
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
// after; committed, after `fillEmpty`, when it removed or changed no row but
// those `said` (asked about and answered Yes) and `commit`.
std::vector<ReplacedRow> Trial(CDynaDatabase& db, const ReplaceScope& scope, const std::function<bool()>& write,
                               bool commit, TrialEnd* end, const std::function<bool()>& fillEmpty = {},
                               const std::vector<ReplacedRow>& said = {}) {
    const StoredRows before = ReadStoredRows(db, scope, true);
    std::vector<ReplacedRow> replaced;
    db.beginTransaction();
    try {
        if (!write()) {
            if (db.inTransaction())
                db.rollback();
            *end = TrialEnd::Stopped;
            return {};
        }
        if (!before.empty())
            replaced = CompareStoredRows(before, ReadStoredRows(db, scope));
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
} // namespace

std::vector<ReplacedRow> WriteUnlessItReplaces(CDynaDatabase& db, const ReplaceScope& scope,
                                               const std::function<bool()>& write, TrialEnd* end,
                                               const std::function<bool()>& fillEmpty) {
    return Trial(db, scope, write, true, end, fillEmpty);
}

bool AskBeforeWriting(CDynaDatabase& db, const ReplaceScope& scope, const std::function<void()>& trial,
                      const ReplaceWords& words) {
    TrialEnd end = TrialEnd::Stopped;
    const std::vector<ReplacedRow> replaced = Trial(
        db, scope,
        [&] {
            trial();
            return true;
        },
        false, &end);
    return AskReplaceStoredRows(db, replaced, words);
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
                for (const ReplacedRow& r : rows)
                    if (r.well == well && kindOf(r) == kind && r.table.compare(k.desc.name, Qt::CaseInsensitive) == 0)
                        words << r.words;
                if (words.isEmpty())
                    continue;
                if (k.wellHeader || k.layoutOfLog ||
                    k.desc.name.compare(RegisteredLogTables().logTable, Qt::CaseInsensitive) == 0) {
                    words.removeDuplicates();
                    groups << words;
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

bool AskReplaceStoredRows(CDynaDatabase& db, const std::vector<ReplacedRow>& rows, const ReplaceWords& words) {
    if (rows.empty())
        return true;
    return TaskModalMessageBox(nullptr,
                               words.opening + QStringLiteral("\n\n") + ReplacedRowsInWords(db, rows, words) +
                                   QStringLiteral("\n\n") + words.closing,
                               words.caption, kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) == kv::IdYes;
}

bool WriteAfterAsking(CDynaDatabase& db, const ReplaceScope& scope, const std::function<bool()>& write,
                      QString* error, bool* kept, const std::function<bool()>& fillEmpty) {
    if (kept)
        *kept = false;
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
            if (!AskReplaceStoredRows(db, said)) {
                if (kept)
                    *kept = true;
                return false;
            }
            const std::vector<ReplacedRow> now = Trial(db, scope, write, true, &end, fillEmpty, said);
            if (end != TrialEnd::RolledBack)
                return end == TrialEnd::Committed;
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
