#include "schema/uwi_tables.h"

#include "platform/sql_text.h"
#include "schema/schema_registry.h"

namespace {

struct UwiColumns {
    std::vector<UwiColumn> keyed;
    std::vector<UwiColumn> references;
    LogKeyedTables logs;
};

bool NamesLog(const QString& column) {
    return column.compare(QLatin1String("PRJ_ID"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("LOG_ID"), Qt::CaseInsensitive) == 0;
}

bool IsWellKey(const QString& column) {
    return column.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("WB_UWI"), Qt::CaseInsensitive) == 0;
}

const UwiColumns& Columns() {
    static const UwiColumns columns = [] {
        UwiColumns out;
        QStringList seen;
        for (const CTableClassEntry& entry : AllTableClasses()) {
            const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
            if (seen.contains(desc.name, Qt::CaseInsensitive))
                continue;
            seen << desc.name;
            bool keyed = false;
            for (const kv::ColumnDesc& c : desc.columns) {
                if (IsWellKey(c.name) && !keyed) {
                    out.keyed.push_back({desc.name, c.name});
                    keyed = true;
                } else if (c.name.endsWith(QLatin1String("_UWI"), Qt::CaseInsensitive)) {
                    out.references.push_back({desc.name, c.name});
                }
                if (NamesLog(c.name))
                    out.logs.columns.emplace_back(desc.name, c.name);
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

const std::vector<UwiColumn>& UwiKeyedTables() { return Columns().keyed; }

const std::vector<UwiColumn>& UwiReferenceColumns() { return Columns().references; }

const LogKeyedTables& RegisteredLogTables() { return Columns().logs; }

void MoveUwiRows(CDynaDatabase& db, const QString& oldUwi, const QString& newUwi) {
    const QStringList present = db.tableNames();
    auto move = [&](const QString& table, const QString& column) {
        if (!present.contains(table, Qt::CaseInsensitive))
            return;
        const QString col = kv::sqlName(column, db.engine());
        db.execute(QStringLiteral("UPDATE ") + kv::sqlName(table, db.engine()) +
                       QStringLiteral(" SET ") + col + QStringLiteral(" = ? WHERE ") + col +
                       QStringLiteral(" = ?"),
                   {newUwi, oldUwi});
    };
    for (const UwiColumn& t : UwiKeyedTables())
        move(t.table, t.column);
    for (const UwiColumn& ref : UwiReferenceColumns())
        move(ref.table, ref.column);
}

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
    move(logs.logTable, logs.logKey);
    for (const auto& [table, column] : logs.columns)
        move(table, column);
}

void MoveLogAnnotations(CDynaDatabase& db, const QString& uwi, const QString& oldId, const QString& newId) {
    const QString from = oldId.left(30), to = newId.left(30);
    if (newId.isEmpty() || from == to)
        return;
    const bool own = db.BeginTrans();
    try {
        db.execute(QStringLiteral("UPDATE KV_RTF_ANNOTATION SET GROUP_ID = ? WHERE UWI = ? AND GROUP_ID = ?"),
                   {to, uwi, from});
        db.execute(QStringLiteral("UPDATE KV_LINKS SET LOG_ID = ? WHERE UWI = ? AND LOG_ID = ?"), {to, uwi, from});
        if (own)
            db.CommitTrans();
    } catch (...) {
        if (own)
            db.Rollback();
        throw;
    }
}
