// The lists of a well's tables come from the registry and hold what a UWI
// change needs: every table with a UWI column, parents before the children
// whose foreign keys follow them.
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "schema/well_table_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Tables(const std::vector<UwiColumn>& list) {
    QStringList out;
    for (const UwiColumn& c : list)
        out << c.table + "." + c.column;
    return out;
}

TEST(UwiTables, EveryTableOfAWellOnceAndParentsFirst) {
    const QStringList keyed = Tables(UwiKeyedTables());
    QStringList tables;
    for (const UwiColumn& c : UwiKeyedTables())
        tables << c.table;
    QStringList once = tables;
    EXPECT_EQ(once.removeDuplicates(), 0);
    for (const char* t : {"KV_WELL.UWI", "KV_LITH_INTERVAL.UWI", "KV_LITH_MAJOR_ROCK_TYPE.UWI",
                          "KV_DIGITAL_CURVE.UWI", "KV_GENERIC_CATEGORY.UWI",
                          "KV_STEER_CURVES.UWI", "well_log_jobs.wb_uwi"})
        EXPECT_TRUE(keyed.contains(t)) << t;
    EXPECT_FALSE(tables.contains("KV_PROJECT"));
    const QStringList refs = Tables(UwiReferenceColumns());
    EXPECT_EQ(refs, QStringList({"KV_PROJECT.PRIMARY_UWI", "KV_STEER_CURVES.REF_UWI"}));

    // Every column that names a well is in one list or the other; a key that
    // holds the UWI follows its parent when the UWI changes: the parent moves
    // first and the cascade takes the children along.
    for (const CTableClassEntry& e : AllTableClasses()) {
        const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
        for (const kv::ColumnDesc& c : desc.columns)
            if (c.name.contains("UWI", Qt::CaseInsensitive))
                EXPECT_TRUE(keyed.contains(desc.name + "." + c.name) ||
                            refs.contains(desc.name + "." + c.name))
                    << desc.name.toStdString() << "." << c.name.toStdString();
        for (const kv::ForeignKey& fk : desc.foreignKeys) {
            if (!fk.columns.contains("UWI"))
                continue;
            SCOPED_TRACE(desc.name.toStdString() + " -> " + fk.refTable.toStdString());
            EXPECT_TRUE(fk.cascadeUpdate);
            EXPECT_GE(tables.indexOf(fk.refTable), 0);
            EXPECT_LT(tables.indexOf(fk.refTable), tables.indexOf(desc.name));
        }
    }
}

// Every table of a well has a sidetrack rule, and every rule names such a
// table: a table added to the registry is never passed over by a copy.
TEST(UwiTables, EveryWellTableHasASidetrackRule) {
    QStringList keyed;
    for (const UwiColumn& t : UwiKeyedTables()) {
        keyed << t.table.toUpper();
        const WellTableRule* rule = FindWellTableRule(t.table);
        EXPECT_NE(rule, nullptr) << t.table.toStdString() << " has no sidetrack rule";
        if (!rule)
            continue;
        // Depth columns compare as numbers only when they are numbers.
        QStringList columns;
        for (const CTableClassEntry& e : AllTableClasses()) {
            const kv::TableDesc desc = e.create(nullptr)->DescribeTable();
            if (desc.name == t.table)
                for (const kv::ColumnDesc& c : desc.columns)
                    if (c.kind == kv::ColumnKind::Number)
                        columns << c.name.toUpper();
        }
        EXPECT_EQ(rule->copy == WellCopy::Depth, !rule->depthColumns.empty() && rule->copy != WellCopy::LogStage)
            << t.table.toStdString();
        for (const char* d : rule->depthColumns)
            EXPECT_TRUE(columns.contains(QString::fromLatin1(d).toUpper())) << t.table.toStdString() << "." << d;
        if (rule->copy == WellCopy::LeftOut || rule->copy == WellCopy::LogStage)
            EXPECT_TRUE(rule->note && *rule->note) << t.table.toStdString() << " needs its reason";
    }
    for (const WellTableRule& r : WellTableRules())
        EXPECT_TRUE(keyed.contains(QString::fromLatin1(r.table).toUpper())) << r.table << " is no well table";
}

} // namespace
