/*
 * Holds the helpers the exports share: showing a result, filtering rows by well, and making a
 * recordset from a table name. The last looks the name up in an index built from the schema
 * registry on first use, then has the registered class create the object.
 */
#include "export/export_common.h"

#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/schema_registry.h"
#include "schema/table_def.h"

#include <QHash>

namespace kv::exports {

// The caller's icon is used only for Written; refusals, cancellations and failures that carry a
// message show the error icon.
void ShowResult(const ExportResult& result, unsigned iconWhenWritten) {
    if (result.message.isEmpty())
        return;
    const unsigned icon = result.ok() ? iconWhenWritten : unsigned(kv::mb::IconError);
    kv::ui().messageBox(result.message, result.caption, kv::mb::Ok | icon);
}

QString UwiFilter(const QString& uwi) { return QStringLiteral("UWI = ") + kv::sqlQuote(uwi); }

std::unique_ptr<CDescribedSet> CreateTableRecordset(const QString& table, CDynaDatabase* db) {
    // The registry is walked once for the table names of its classes.
    static const QHash<QString, int> byName = [] {
        // Maps upper-case table names to positions in AllTableClasses(). If two classes describe
        // the same table, the later one wins.
        QHash<QString, int> map;
        const auto classes = AllTableClasses();
        for (int i = 0; i < int(classes.size()); ++i) {
            // Created without a database, just to ask for its table name, and destroyed at the end
            // of the pass.
            std::unique_ptr<CExtRecordset> rs = classes[std::size_t(i)].create(nullptr);
            if (auto* d = dynamic_cast<CDescribedSet*>(rs.get()))
                map.insert(d->DescribedTable().toUpper(), i);
        }
        return map;
    }();
    const auto it = byName.constFind(table.toUpper());
    if (it == byName.constEnd())
        return nullptr;
    // The stored positions are valid only if AllTableClasses() returns the same order here as it
    // did when the index was built.
    static const auto classes = AllTableClasses();
    std::unique_ptr<CExtRecordset> rs = classes[std::size_t(*it)].create(db);
    auto* d = dynamic_cast<CDescribedSet*>(rs.get());
    if (!d)
        return nullptr;
    // Ownership moves to the returned pointer. The cast is checked first, so on a failed cast `rs`
    // still owns the object and deletes it.
    rs.release();
    return std::unique_ptr<CDescribedSet>(d);
}

} // namespace kv::exports
