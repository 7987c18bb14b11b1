// Every registered table class, on the test database: create its table, insert
// a row with a value in every column, read it back, find it by its key filter,
// update it and delete it, with a second row beside it that must stay as it is.
#include "schema/schema_registry.h"
#include "schema/table_def.h"
#include "support/test_database.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const std::vector<CTableClassEntry>& Registry() {
    static const std::vector<CTableClassEntry> all = AllTableClasses();
    return all;
}

std::vector<std::string> ClassNames() {
    std::vector<std::string> names;
    for (const CTableClassEntry& e : Registry())
        names.emplace_back(e.className);
    return names;
}

const CTableClassEntry* EntryForTable(CDynaDatabase* db, const QString& table) {
    for (const CTableClassEntry& e : Registry())
        if (e.create(db)->DescribeTable().name.compare(table, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

using Row = std::vector<QVariant>; // one value per bound column, binding order

// A value for every column by its kind; `variant` tells rows apart. Texts carry
// a quote and a non-ASCII letter; numbers a fraction; binaries zero bytes.
Row SampleRow(CDescribedSet& rs, const kv::TableDesc& desc, int variant) {
    Row row;
    for (int i = 0; i < rs.DescribedColumnCount(); ++i) {
        const int maxLength = desc.columns.at(size_t(i)).maxLength;
        switch (rs.DescribedColumnKind(i)) {
        case ColKind::Text:
            row.emplace_back(QStringLiteral("v%1c%2 O'Brien \u00e9").arg(variant).arg(i).left(maxLength));
            break;
        case ColKind::Number:
            row.emplace_back(QString::number(variant * 1000 + i + 0.5));
            break;
        case ColKind::NumberAsText:
            row.emplace_back(QString::number(variant * 1000 + i));
            break;
        case ColKind::Timestamp:
            // Midnight: dated key filters compare whole days, as the Jet dialect does.
            row.emplace_back(QDateTime(QDate(2004, 6, 1 + variant).addDays(i), QTime(0, 0)));
            break;
        case ColKind::LongBinary:
            row.emplace_back(QByteArray("\x00\xff", 2) + QByteArray::number(variant * 1000 + i));
            break;
        }
    }
    return row;
}

int ColumnIndex(CDescribedSet& rs, const QString& name) {
    for (int i = 0; i < rs.DescribedColumnCount(); ++i)
        if (name.compare(QLatin1String(rs.DescribedColumnName(i)), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool RowEquals(CDescribedSet& rs, const Row& row) {
    for (int i = 0; i < rs.DescribedColumnCount(); ++i)
        if (rs.DescribedValue(i) != row.at(size_t(i)))
            return false;
    return true;
}

std::string Describe(CDescribedSet& rs) {
    QStringList parts;
    for (int i = 0; i < rs.DescribedColumnCount(); ++i)
        parts << QLatin1String(rs.DescribedColumnName(i)) + QLatin1Char('=') + rs.DescribedValue(i).toString();
    return parts.join(QStringLiteral(", ")).toStdString();
}

// Rows of the open recordset equal to `row`.
int CountMatches(CDescribedSet& rs, const Row& row) {
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext())
        n += RowEquals(rs, row) ? 1 : 0;
    return n;
}

class TableRoundTrip : public ::testing::TestWithParam<std::string> {
protected:
    kvtest::TestDatabase tdb;
    std::set<QString> created;

    std::unique_ptr<CDescribedSet> Make(const CTableClassEntry& e) {
        std::unique_ptr<CExtRecordset> rs = e.create(&tdb.db());
        auto* described = dynamic_cast<CDescribedSet*>(rs.get());
        if (!described)
            return nullptr;
        rs.release();
        return std::unique_ptr<CDescribedSet>(described);
    }

    // Creates the class's table after the tables its foreign keys name.
    void CreateWithParents(const CTableClassEntry& e) {
        auto rs = Make(e);
        ASSERT_TRUE(rs) << e.className << " is not built on a table description";
        const kv::TableDesc desc = rs->DescribeTable();
        if (created.count(desc.name))
            return;
        for (const kv::ForeignKey& fk : desc.foreignKeys) {
            const CTableClassEntry* parent = EntryForTable(&tdb.db(), fk.refTable);
            ASSERT_TRUE(parent) << fk.refTable.toStdString() << " is not registered";
            CreateWithParents(*parent);
        }
        tdb.createTable(*rs);
        created.insert(desc.name);
    }

    // Inserts `row` through the class, after the parent rows its foreign keys need.
    void Insert(const CTableClassEntry& e, const Row& row, int variant) {
        auto rs = Make(e);
        const kv::TableDesc desc = rs->DescribeTable();
        for (const kv::ForeignKey& fk : desc.foreignKeys) {
            const CTableClassEntry* parentEntry = EntryForTable(&tdb.db(), fk.refTable);
            auto parent = Make(*parentEntry);
            Row parentRow = SampleRow(*parent, parent->DescribeTable(), variant + 10);
            for (qsizetype k = 0; k < fk.columns.size(); ++k)
                parentRow.at(size_t(ColumnIndex(*parent, fk.refColumns.at(k)))) =
                    row.at(size_t(ColumnIndex(*rs, fk.columns.at(k))));
            Insert(*parentEntry, parentRow, variant + 10);
        }
        rs->m_filter = QStringLiteral("1 = 2");
        ASSERT_TRUE(rs->Open());
        rs->AddNew();
        for (int i = 0; i < rs->DescribedColumnCount(); ++i)
            rs->SetDescribedValue(i, row.at(size_t(i)));
        ASSERT_TRUE(rs->Update()) << e.className;
        rs->Close();
    }
};

TEST_P(TableRoundTrip, InsertReadKeyFilterUpdateDelete) {
    const CTableClassEntry* entry = nullptr;
    for (const CTableClassEntry& e : Registry())
        if (GetParam() == e.className)
            entry = &e;
    ASSERT_TRUE(entry);
    CreateWithParents(*entry);
    if (HasFatalFailure())
        return;

    auto rs = Make(*entry);
    const kv::TableDesc desc = rs->DescribeTable();
    const Row first = SampleRow(*rs, desc, 1);
    const Row other = SampleRow(*rs, desc, 2);
    Insert(*entry, other, 2);
    Insert(*entry, first, 1);
    if (HasFatalFailure())
        return;

    // Read back: both rows, every value as written.
    ASSERT_TRUE(rs->Open());
    EXPECT_EQ(CountMatches(*rs, first), 1);
    rs->Requery();
    EXPECT_EQ(CountMatches(*rs, other), 1);
    rs->Requery();
    for (; !rs->IsEOF() && !RowEquals(*rs, first); rs->MoveNext())
        ;
    ASSERT_FALSE(rs->IsEOF()) << "row not read back as written";

    // The key filter of the row is valid SQL and finds it, never the other row.
    rs->BuildKeyFilter();
    const QString key = rs->m_keyFilter;
    rs->Close();
    if (!key.isEmpty()) {
        auto byKey = Make(*entry);
        byKey->m_filter = key;
        ASSERT_NO_THROW(byKey->Open()) << key.toStdString();
        ASSERT_FALSE(byKey->IsEOF()) << key.toStdString();
        EXPECT_EQ(CountMatches(*byKey, other), 0) << key.toStdString();
    }

    // Update every column but those that name a parent row.
    std::set<int> fixed;
    for (const kv::ForeignKey& fk : desc.foreignKeys)
        for (const QString& c : fk.columns)
            fixed.insert(ColumnIndex(*rs, c));
    Row changed = SampleRow(*rs, desc, 3);
    for (int i : fixed)
        changed.at(size_t(i)) = first.at(size_t(i));
    ASSERT_TRUE(rs->Open());
    for (; !rs->IsEOF() && !RowEquals(*rs, first); rs->MoveNext())
        ;
    ASSERT_FALSE(rs->IsEOF());
    rs->Edit();
    for (int i = 0; i < rs->DescribedColumnCount(); ++i)
        rs->SetDescribedValue(i, changed.at(size_t(i)));
    ASSERT_TRUE(rs->Update());
    rs->Close();
    ASSERT_TRUE(rs->Open());
    EXPECT_EQ(CountMatches(*rs, changed), 1);
    rs->Requery();
    EXPECT_EQ(CountMatches(*rs, first), 0);
    rs->Close();

    // Delete it; the other row stays.
    ASSERT_TRUE(rs->Open());
    for (; !rs->IsEOF() && !RowEquals(*rs, changed); rs->MoveNext())
        ;
    ASSERT_FALSE(rs->IsEOF());
    rs->Delete();
    rs->Close();
    ASSERT_TRUE(rs->Open());
    int rows = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++rows)
        EXPECT_TRUE(RowEquals(*rs, other)) << Describe(*rs);
    EXPECT_EQ(rows, 1);
}

INSTANTIATE_TEST_SUITE_P(Registered, TableRoundTrip, ::testing::ValuesIn(ClassNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(TableRegistry, ClassAndTableNamesAreUnique) {
    kvtest::TestDatabase tdb;
    std::map<QString, std::string> tables;
    std::set<std::string> classes;
    for (const CTableClassEntry& e : Registry()) {
        EXPECT_TRUE(classes.insert(e.className).second) << e.className << " listed twice";
        const QString table = e.create(&tdb.db())->DescribeTable().name.toUpper();
        auto [it, fresh] = tables.emplace(table, e.className);
        EXPECT_TRUE(fresh) << e.className << " and " << it->second << " share " << table.toStdString();
    }
}

} // namespace
