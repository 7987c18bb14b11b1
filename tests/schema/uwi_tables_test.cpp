// The lists of a well's tables come from the registry and hold what a UWI
// change needs: every table with a UWI column, parents before the children
// whose foreign keys follow them.
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(UwiTables, EveryTableWithAUwiColumnOnceAndParentsFirst) {
    const QStringList& tables = UwiKeyedTables();
    QStringList once = tables;
    EXPECT_EQ(once.removeDuplicates(), 0);
    for (const char* t : {"KV_WELL", "KV_LITH_INTERVAL", "KV_LITH_MAJOR_ROCK_TYPE",
                          "KV_DIGITAL_CURVE", "KV_GENERIC_CATEGORY", "KV_STEER_CURVES"})
        EXPECT_TRUE(tables.contains(t)) << t;
    EXPECT_FALSE(tables.contains("KV_PROJECT"));

    std::vector<std::pair<QString, QString>> refs;
    for (const UwiReference& r : UwiReferenceColumns())
        refs.emplace_back(r.table, r.column);
    EXPECT_NE(std::find(refs.begin(), refs.end(),
                        std::pair<QString, QString>("KV_PROJECT", "PRIMARY_UWI")),
              refs.end());
    EXPECT_NE(std::find(refs.begin(), refs.end(),
                        std::pair<QString, QString>("KV_STEER_CURVES", "REF_UWI")),
              refs.end());

    // A key that holds the UWI must follow its parent when the UWI changes:
    // the parent moves first and the cascade takes the children along.
    for (const CTableClassEntry& e : AllTableClasses()) {
        const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
        for (const kv::ForeignKey& fk : desc.foreignKeys) {
            if (!fk.columns.contains("UWI"))
                continue;
            SCOPED_TRACE(desc.name.toStdString() + " -> " + fk.refTable.toStdString());
            EXPECT_TRUE(fk.cascadeUpdate);
            EXPECT_LT(tables.indexOf(fk.refTable), tables.indexOf(desc.name));
            EXPECT_GE(tables.indexOf(fk.refTable), 0);
        }
    }
}

} // namespace
