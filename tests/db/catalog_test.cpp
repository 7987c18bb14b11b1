/*
 * Checks how a recordset lists tables through the catalog, how it gives a field as text and as a
 * LAS definition line, and how a date is turned into Oracle's form. The measure table is created
 * by plain SQL with exact column types, and CMeasureSet is then opened on it, so the columns and
 * the field exchange have to agree.
 */
#include "common/date_format.h"
#include "sample_sets.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// The order of the field exchange gives the indexes used in the test: 0 is NAME, 1 is AMOUNT and 2
// is TAKEN.
class CMeasureSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_NAME;
    CNumberText m_AMOUNT;
    TIMESTAMP_STRUCT m_TAKEN{};
    QString GetDefaultSQL() override { return "KV_TEST_MEASURE"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "NAME", m_NAME);
        RFX_TextField(pFX, "AMOUNT", m_AMOUNT); // NUMERIC(10,3), read as text
        RFX_TimestampField(pFX, "TAKEN", m_TAKEN);
    }
};

TEST(Catalog, ListsTablesOfTheDataSource) {
    kvtest::TestDatabase tdb;
    CSampleSet sample(&tdb.db());
    tdb.createTable(sample);
    CExtRecordset cat(&tdb.db());
    cat.ResetCatalogColumns();
    // PostgreSQL folds unquoted table names to lower case, so the filter has to be spelled that
    // way there. The name that comes back is raised to upper case before it is compared.
    cat.m_catFilterName = tdb.isPostgres() ? "kv_test_sample" : "KV_TEST_SAMPLE";
    ASSERT_TRUE(cat.OpenCatalog());
    ASSERT_FALSE(cat.IsEOF());
    EXPECT_EQ(cat.m_catName.toUpper(), "KV_TEST_SAMPLE");
    EXPECT_EQ(cat.m_catType, "TABLE");
    // The catalog is closed before it is opened again with another filter. A name that matches no
    // table is no error: the set opens empty, at both ends at once.
    cat.Close();
    cat.m_catFilterName = "KV_NOTHING_BY_THIS_NAME";
    ASSERT_TRUE(cat.OpenCatalog());
    EXPECT_TRUE(cat.IsBOF());
    EXPECT_TRUE(cat.IsEOF());
}

TEST(Catalog, ColumnTextAndLasDefinitionLines) {
    kvtest::TestDatabase tdb;
    tdb->execute("CREATE TABLE KV_TEST_MEASURE (NAME VARCHAR(40), AMOUNT NUMERIC(10,3), TAKEN TIMESTAMP)");
    tdb->execute("INSERT INTO KV_TEST_MEASURE VALUES ('core', 12.5, ?)",
                 {QDateTime(QDate(2004, 6, 5), QTime(0, 0))});
    // This row leaves amount and date NULL. Sorted by name, "empty" follows "core", so one
    // MoveNext reaches it.
    tdb->execute("INSERT INTO KV_TEST_MEASURE (NAME) VALUES ('empty')");
    CMeasureSet set(&tdb.db());
    set.m_sort = "NAME";
    set.Open();
    EXPECT_EQ(set.GetFieldValueText(0), "core");
    TIMESTAMP_STRUCT day{2004, 6, 5, 0, 0, 0, 0};
    QString expected;
    FormatDateTimeByName(day, expected, "MM/DD/YYYY");
    EXPECT_EQ(set.GetFieldValueText(2), expected);
    EXPECT_TRUE(expected.contains("6/") && expected.contains("2004")) << expected.toStdString();

    EXPECT_EQ(set.GetFieldLasFormat(0), "NAME. :   {S}\n");
    // SQLite's driver reports NUMERIC(10,3) as DOUBLE, which gets no format token.
    EXPECT_EQ(set.GetFieldLasFormat(1),
              tdb.isPostgres() ? "AMOUNT. :   {F10.3}\n" : "AMOUNT. :\n");
    EXPECT_EQ(set.GetFieldLasFormat(2), "TAKEN. :   {MM/DD/YYYY H:M:S}\n");
    const QStringList leaveOut{"NAME"};
    EXPECT_EQ(set.GetFieldLasFormat(0, &leaveOut), "");
    set.MoveNext();
    EXPECT_EQ(set.GetFieldValueText(2), "");
    EXPECT_EQ(set.GetFieldLasFormat(1), ""); // null: no line
}

// The parts are reordered and the day's digits kept as written, so "Jun 5" gives "5-Jun". Text
// without the comma gives an empty result.
TEST(Catalog, OracleDateText) {
    EXPECT_EQ(ToOracleDate("Jun 05, 2004"), "05-Jun-2004");
    EXPECT_EQ(ToOracleDate("Jun 5, 2004"), "5-Jun-2004");
    EXPECT_EQ(ToOracleDate("Jun 05 2004"), "");
    EXPECT_EQ(ToOracleDate("June"), "");
}

} // namespace
