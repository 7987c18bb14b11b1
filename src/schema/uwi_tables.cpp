#include "schema/uwi_tables.h"

#include "platform/sql_text.h"
#include "schema/schema_registry.h"

namespace {

struct UwiColumns {
    std::vector<UwiColumn> keyed;
    std::vector<UwiColumn> references;
};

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
            }
        }
        return out;
    }();
    return columns;
}

} // namespace

const std::vector<UwiColumn>& UwiKeyedTables() { return Columns().keyed; }

const std::vector<UwiColumn>& UwiReferenceColumns() { return Columns().references; }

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
