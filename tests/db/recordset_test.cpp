/*
 * Exercises the recordset classes against a real database: opening, moving, editing, adding and
 * deleting rows, filters and sorting, long binaries, aggregates and transactions. Values travel
 * from the members through the field exchange into the table, and the tests often check them with
 * plain SQL on the same connection, so a mistake in the recordset cannot hide itself. Filter, sort
 * and the option to leave out binaries are set before Open, and a change of values needs Edit or
 * AddNew before it and Update after it. The fixture gives each test a table made from CSampleSet.
 */
#include "platform/sql_text.h"
#include "sample_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The database is declared before the set because the set is built on it; members are made in this
// order and destroyed in the reverse one. SetUp creates the table but leaves the set closed, so
// that a test can choose filter and sort first.
struct Recordset : ::testing::Test {
    kvtest::TestDatabase tdb;
    CSampleSet set{&tdb.db()};
    void SetUp() override { tdb.createTable(set); }

    // Writes through a recordset of its own, so the fixture's set keeps its cursor and its pending
    // edit. An empty depth or remark is stored as NULL. The assertion inside leaves just this
    // function, not the test that called it.
    void addRow(const QString& uwi, const QString& depth, const QString& remarks = {}) {
        CSampleSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = uwi;
        s.m_DEPTH.SetText(depth);
        s.m_REMARKS = remarks;
        ASSERT_TRUE(s.Update());
    }
};

TEST_F(Recordset, TextAndNumberRoundTrip) {
    addRow("W-1", "12.500", "first");
    addRow("W-2", "", "");
    addRow("W-3", ".5", "Ünïcødé ✓ 漢字");
    set.m_sort = "UWI";
    ASSERT_TRUE(set.Open());
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_UWI, "W-1");
    // The stored number is what counts, not the digits typed: "12.500" reads as "12.5", and ".5"
    // further down as "0.5".
    EXPECT_EQ(set.m_DEPTH.m_strText, "12.5");
    EXPECT_DOUBLE_EQ(set.m_DEPTH.GetValue(-1), 12.5);
    EXPECT_EQ(set.m_REMARKS, "first");
    set.MoveNext();
    EXPECT_EQ(set.m_UWI, "W-2");
    EXPECT_TRUE(set.m_DEPTH.m_strText.isEmpty());
    // An empty number has no value, so GetValue gives back the default that was passed in.
    EXPECT_EQ(set.m_DEPTH.GetValue(-1), -1);
    EXPECT_TRUE(set.m_REMARKS.isEmpty());
    set.MoveNext();
    EXPECT_EQ(set.m_DEPTH.m_strText, "0.5");
    EXPECT_EQ(set.m_REMARKS, QString::fromUtf8("Ünïcødé ✓ 漢字"));
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    // Empty number and text are NULL in the table itself.
    auto rows = tdb->selectTexts("SELECT DEPTH, REMARKS FROM KV_TEST_SAMPLE WHERE UWI = 'W-2'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_TRUE(rows[0][1].isNull());
}

// A fetched number reads as the shortest text that gives its value back, for
// the few-decimal values nearly every column holds and for the others alike.
TEST_F(Recordset, FetchedNumbersReadAsTheirShortestText) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"0", "0"},           {"3", "3"},
        {"-0.25", "-0.25"},   {"2004.5", "2004.5"},
        {"0.1", "0.1"},       {"-7.000001", "-7.000001"},
        {"1234567.125", "1234567.125"}, {"999999999.5", "999999999.5"},
        {"0.0000001", "0.0000001"},     {"2.675", "2.675"},
        {"1000000000.25", "1000000000.25"}, {"123456789012", "123456789012"},
    };
    // The numbers go in as SQL literals, so the test covers reading alone. The key is padded to
    // two digits, W-00 to W-11, because the rows are read back in text order: unpadded, W-10 would
    // come before W-2 and meet the wrong case.
    for (size_t i = 0; i < cases.size(); ++i)
        tdb->execute(QStringLiteral("INSERT INTO KV_TEST_SAMPLE (UWI, DEPTH) VALUES ('W-%1', %2)")
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(QLatin1String(cases[i].first)));
    set.m_sort = "UWI";
    ASSERT_TRUE(set.Open());
    for (const auto& [stored, shown] : cases) {
        ASSERT_FALSE(set.IsEOF()) << stored;
        EXPECT_EQ(set.m_DEPTH.m_strText, QLatin1String(shown)) << stored;
        // Exact equality is meant here: the text must lead back to the very same double, not to
        // one close by.
        EXPECT_EQ(set.m_DEPTH.GetValue(-1), std::stod(stored)) << stored;
        set.MoveNext();
    }
}

} // namespace

namespace {

// Describing an open set (its table's name and columns) leaves the buffers
// its statement fetches into as they are: the next rows read right.
TEST_F(Recordset, DescribingAnOpenSetKeepsItsFetches) {
    addRow("W-1", "1", "first");
    addRow("W-2", "2", "second");
    addRow("W-3", "3", "third");
    set.m_sort = "UWI";
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(set.DescribeTable().name, "KV_TEST_SAMPLE");
    // The set is described again after each move, so the fetch that follows would show a buffer
    // that had been rebound or overwritten.
    for (const char* expected : {"second", "third"}) {
        set.MoveNext();
        ASSERT_FALSE(set.IsEOF());
        EXPECT_EQ(set.m_REMARKS, expected);
        set.DescribeTable();
    }
}

TEST_F(Recordset, TimestampAndFiveMegabyteBinaryRoundTrip) {
    QByteArray big(5 * 1024 * 1024, Qt::Uninitialized);
    // Fills 5,242,880 bytes with a pattern that holds zero bytes too. Without i / 7 it would
    // repeat every 256 bytes, and a piece stored at a wrong multiple of that could pass unnoticed.
    // Byte 10, for example, is (1310 + 1) & 0xFF = 31.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 131 + i / 7) & 0xFF);
    {
        CSampleSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "W-1";
        s.m_SAMPLE_DATE = TIMESTAMP_STRUCT{2004, 6, 5, 13, 45, 30, 0};
        s.m_PICTURE = big;
        ASSERT_TRUE(s.Update());
        s.AddNew();
        s.m_UWI = "W-2"; // no date, no picture: NULLs
        ASSERT_TRUE(s.Update());
        s.AddNew();
        s.m_UWI = "W-3";
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end.
        s.m_PICTURE = QByteArray("\0\x01small\xff", 8);
        ASSERT_TRUE(s.Update());
    }
    set.m_sort = "UWI";
    set.Open();
    EXPECT_EQ(set.m_SAMPLE_DATE.year, 2004);
    EXPECT_EQ(set.m_SAMPLE_DATE.month, 6);
    EXPECT_EQ(set.m_SAMPLE_DATE.day, 5);
    EXPECT_EQ(set.m_SAMPLE_DATE.hour, 13);
    EXPECT_EQ(set.m_SAMPLE_DATE.minute, 45);
    EXPECT_EQ(set.m_SAMPLE_DATE.second, 30);
    EXPECT_EQ(set.m_PICTURE.size(), big.size());
    EXPECT_TRUE(set.m_PICTURE == big);
    set.MoveNext();
    // The row before had a date and a picture, so this also shows that a NULL clears what the last
    // fetch left in the members.
    EXPECT_EQ(set.m_SAMPLE_DATE.year, 0);
    EXPECT_TRUE(set.IsFieldNull(&set.m_SAMPLE_DATE));
    EXPECT_TRUE(set.m_PICTURE.isEmpty());
    set.MoveNext();
    EXPECT_EQ(set.m_PICTURE, QByteArray("\0\x01small\xff", 8));

    // Left out: not fetched, and an edit of another column leaves it alone.
    CSampleSet lean(&tdb.db());
    // Has to be set before Open, which settles the columns to fetch.
    lean.m_fetchLongBinaries = false;
    lean.m_filter = "UWI = 'W-1'";
    lean.Open();
    EXPECT_TRUE(lean.m_PICTURE.isEmpty());
    // The picture member is empty because it was not fetched, not because the row has none. If
    // Update took it for a change, the stored five megabytes would be lost.
    lean.Edit();
    lean.m_REMARKS = "checked";
    ASSERT_TRUE(lean.Update());
    auto rows = tdb->selectTexts("SELECT REMARKS FROM KV_TEST_SAMPLE WHERE UWI = 'W-1'");
    EXPECT_EQ(rows.at(0).at(0), "checked");
    // Runs the query again, so the picture compared is the one now in the table and not the copy
    // from the first fetch.
    set.Requery();
    EXPECT_TRUE(set.m_PICTURE == big);
}

TEST_F(Recordset, LongBinaryAssignedWithoutFetchingIsStored) {
    addRow("W-1", "1", "first");
    addRow("W-2", "2", "second");
    // Ten bytes with a zero in front: the length has to be passed, or the array would be empty.
    const QByteArray bytes("\x00\x01picture\xff", 10);
    CSampleSet lean(&tdb.db());
    lean.m_fetchLongBinaries = false;
    lean.m_sort = "UWI";
    lean.Open();
    lean.Edit();
    lean.m_PICTURE = bytes;
    // There is no fetched value to compare with, yet an assigned picture must count as a change.
    EXPECT_TRUE(lean.IsFieldDirty(&lean.m_PICTURE));
    ASSERT_TRUE(lean.Update());
    // Reads the picture through a separate set that does fetch binaries, so the check does not
    // depend on the member of the lean set.
    auto picture = [&](const char* uwi) {
        CSampleSet s(&tdb.db());
        s.m_filter = QString("UWI = '%1'").arg(uwi);
        s.Open();
        return s.m_PICTURE;
    };
    EXPECT_EQ(picture("W-1"), bytes);
    // A new row starts without the member's old bytes and stores its own.
    lean.AddNew();
    EXPECT_TRUE(lean.m_PICTURE.isEmpty());
    lean.m_UWI = "W-3";
    ASSERT_TRUE(lean.Update());
    EXPECT_TRUE(picture("W-3").isEmpty());
    lean.AddNew();
    lean.m_UWI = "W-4";
    lean.m_PICTURE = bytes;
    ASSERT_TRUE(lean.Update());
    EXPECT_EQ(picture("W-4"), bytes);
    // Marked dirty, an unchanged (empty) member writes NULL over what is stored.
    lean.MoveFirst();
    lean.Edit();
    lean.m_PICTURE.clear();
    // Needed because clearing changes nothing: the member was empty already, and without this call
    // Update would see no change to write.
    lean.SetFieldDirty(&lean.m_PICTURE);
    ASSERT_TRUE(lean.Update());
    EXPECT_TRUE(picture("W-1").isEmpty());
    // W-1 has just been emptied, and W-2 and W-3 were not given a picture. W-4 alone still has
    // one.
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_SAMPLE WHERE PICTURE IS NULL")
                  .at(0)
                  .at(0),
              "3");
}

TEST_F(Recordset, FiltersSortsAndMoves) {
    // Added in neither key nor depth order, so that a sort that is ignored cannot give the
    // expected list by chance.
    for (auto [u, d] : {std::pair{"B-2", "30"}, {"A-1", "10"}, {"C-3", "20"}, {"A-4", "40"}})
        addRow(u, d);
    set.m_filter = "DEPTH >= 20";
    set.m_sort = "DEPTH DESC";
    set.Open();
    QStringList seen;
    for (; !set.IsEOF(); set.MoveNext())
        seen << set.m_UWI;
    EXPECT_EQ(seen, (QStringList{"A-4", "B-2", "C-3"}));
    // The loop ended behind the last row, and one step back from there lands on the last row
    // itself.
    set.MovePrev();
    EXPECT_EQ(set.m_UWI, "C-3");
    set.MoveFirst();
    EXPECT_EQ(set.m_UWI, "A-4");
    EXPECT_FALSE(set.IsBOF());
    set.MovePrev();
    EXPECT_TRUE(set.IsBOF());
    set.MoveLast();
    EXPECT_EQ(set.m_UWI, "C-3");
    // From the third row two back is the first: the step counts from the current row, not from an
    // end.
    set.Move(-2);
    EXPECT_EQ(set.m_UWI, "A-4");
    set.Close();

    // Text compares without regard to case; numbers compare as numbers.
    set.m_filter = "UWI = 'a-1'";
    set.m_sort.clear();
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_UWI, "A-1");
    set.Close();
    // The numbers tell the two ways of comparing apart. As text, "10" sorts before "9.5" and A-1
    // would match; as numbers, 40 is the one depth that does.
    set.m_filter = "DEPTH < 9.5 OR DEPTH > 35";
    set.Open();
    EXPECT_EQ(set.m_UWI, "A-4");
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
}

TEST_F(Recordset, JetFormsInFiltersAreAdapted) {
    CSampleSet s(&tdb.db());
    s.Open();
    for (auto [u, day] : {std::pair{"W-0612", 5}, {"W-0713", 6}}) {
        s.AddNew();
        s.m_UWI = u;
        s.m_SAMPLE_DATE = TIMESTAMP_STRUCT{2004, 6, SQLUSMALLINT(day), 0, 0, 0, 0};
        ASSERT_TRUE(s.Update());
    }
    // Jet writes a date between number signs, a form neither test engine knows, so it has to be
    // translated before the statement is sent.
    set.m_filter = "SAMPLE_DATE = #Jun 05, 2004#";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_UWI, "W-0612");
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    set.Close();
    // Three Jet forms in one filter: the Right function, names in brackets and a date in digits
    // with the month first. W-0713 is dated the day after that date.
    set.m_filter = "Right([UWI], 2) = '13' AND [SAMPLE_DATE] > #6/5/2004#";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_UWI, "W-0713");
    // A number sign inside a literal is left alone.
    EXPECT_EQ(tdb->adaptSql("X = '#Jun 05, 2004#'"), "X = '#Jun 05, 2004#'");
}

TEST_F(Recordset, EditAndDeleteTouchOnlyTheCurrentRowAmongLookAlikes) {
    // The rows are equal in every column, so no condition on values can pick one of them. Edit and
    // Delete have to find the row by its own identity, or all three would change.
    for (int i = 0; i < 3; ++i)
        addRow("DUP", "5", "same");
    set.m_filter = "UWI = 'DUP'";
    set.Open();
    set.MoveNext(); // the second of three equal rows
    set.Edit();
    set.m_REMARKS = "changed";
    ASSERT_TRUE(set.Update());
    EXPECT_EQ(set.m_REMARKS, "changed");
    auto changed = tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_SAMPLE WHERE REMARKS = 'changed'");
    EXPECT_EQ(changed.at(0).at(0), "1");

    set.MoveFirst();
    EXPECT_EQ(set.m_REMARKS, "same");
    set.MoveNext();
    EXPECT_EQ(set.m_REMARKS, "changed"); // the edit shows when coming back
    set.MovePrev();
    // Removes the first row. The cursor stays on it, marked as deleted, until the next move.
    set.Delete();
    EXPECT_TRUE(set.IsDeleted());
    set.MoveNext();
    EXPECT_EQ(set.m_REMARKS, "changed");
    set.MovePrev();
    EXPECT_TRUE(set.IsBOF()); // the deleted row is stepped over
    auto left = tdb->selectTexts("SELECT REMARKS FROM KV_TEST_SAMPLE ORDER BY REMARKS");
    // Two of three are left, the changed one and one that still reads "same", so the delete took a
    // single row as well.
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0][0], "changed");
    EXPECT_EQ(left[1][0], "same");
}

TEST_F(Recordset, UpdateWritesOnlyChangedFieldsAndRefusesWithoutChange) {
    addRow("W-1", "1.25", "keep");
    set.Open();
    set.Edit();
    // An Update without a change answers false and still ends the edit, which is why the next call
    // finds nothing pending and throws.
    EXPECT_FALSE(set.Update()); // nothing changed: nothing written
    EXPECT_FALSE(set.IsEditing());
    EXPECT_THROW(set.Update(), kv::DbError); // no edit pending

    // Another writer changes REMARKS; our edit of DEPTH must not undo it.
    tdb->execute("UPDATE KV_TEST_SAMPLE SET REMARKS = 'theirs'");
    set.Edit();
    // A field is named by the address of its member; for a number that is the address of the text
    // inside it.
    EXPECT_FALSE(set.IsFieldDirty(&set.m_DEPTH.m_strText));
    set.m_DEPTH.SetValue(2);
    EXPECT_TRUE(set.IsFieldDirty(&set.m_DEPTH.m_strText));
    EXPECT_FALSE(set.IsFieldDirty(&set.m_REMARKS));
    ASSERT_TRUE(set.Update());
    auto rows = tdb->selectTexts("SELECT DEPTH, REMARKS FROM KV_TEST_SAMPLE");
    EXPECT_EQ(rows.at(0).at(1), "theirs");
    // The copy of the row is the stored row, their change included, also
    // when the cursor comes back to it.
    EXPECT_EQ(set.m_REMARKS, "theirs");
    EXPECT_EQ(set.m_DEPTH.m_strText, "2");
    set.MoveFirst();
    EXPECT_EQ(set.m_REMARKS, "theirs");
    EXPECT_EQ(set.m_DEPTH.m_strText, "2");
    set.Requery();
    EXPECT_EQ(set.m_DEPTH.m_strText, "2");

    // Emptying a number writes NULL; a text that is no number is refused.
    set.Edit();
    set.m_DEPTH.SetText("");
    ASSERT_TRUE(set.Update());
    EXPECT_TRUE(tdb->selectTexts("SELECT DEPTH FROM KV_TEST_SAMPLE").at(0).at(0).isNull());
    set.Edit();
    // Put into the member directly, so the text reaches Update as it is and has to be refused
    // there.
    set.m_DEPTH.m_strText = "12 m";
    try {
        set.Update();
        FAIL() << "a number text that is no number was written";
    } catch (const kv::DbError& e) {
        // The state for text that cannot be turned into the column's type. The message has to name
        // the column, so the user can find the field.
        EXPECT_EQ(e.state(), "22018");
        EXPECT_TRUE(e.text().contains("DEPTH"));
    }
    // The refused edit has to be given up; afterwards the member shows the stored value again,
    // which is NULL since the last write.
    set.CancelUpdate();
    EXPECT_TRUE(set.m_DEPTH.m_strText.isEmpty());
}

TEST_F(Recordset, AddNewKeepsTheCurrentRowAndEditToAddNewCopies) {
    addRow("W-1", "1", "original");
    set.Open();
    set.AddNew();
    EXPECT_TRUE(set.m_UWI.isEmpty());
    // Answers false and also ends the adding, so the members return to the row that was current
    // before AddNew.
    EXPECT_FALSE(set.Update()); // an empty new row is not written
    EXPECT_EQ(set.m_UWI, "W-1");

    EXPECT_FALSE(set.EditToAddNew()); // nothing pending
    set.Edit();
    set.m_DEPTH.SetValue(2);
    // Turns the pending edit into a new row: the changed depth and the untouched fields go into
    // the copy, and the original row stays as it was.
    EXPECT_TRUE(set.EditToAddNew());
    ASSERT_TRUE(set.Update());
    auto rows = tdb->selectTexts("SELECT DEPTH, REMARKS FROM KV_TEST_SAMPLE ORDER BY DEPTH");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toDouble(), 1);
    EXPECT_EQ(rows[1][0].toDouble(), 2);
    EXPECT_EQ(rows[1][1], "original");
    EXPECT_EQ(set.m_DEPTH.m_strText, "1"); // back on the row it started from
}

TEST_F(Recordset, QuotesSemicolonsAndLineBreaksInFilterValuesNameOnlyTheirRow) {
    // Each value would break or widen a filter in its own way if it were pasted in unquoted. The
    // second would end the literal and start a DELETE, the fourth would match every row.
    const QStringList values = {"O'Brien", "a'; DELETE FROM KV_TEST_SAMPLE; --", "line\nbreak",
                                "x' OR '1'='1", "semi;colon"};
    for (const QString& v : values)
        addRow(v, "1", "before");
    addRow("plain", "1", "before");
    for (const QString& v : values) {
        CSampleSet s(&tdb.db());
        // Builds the comparison with the value quoted as a literal. Filters on text from outside
        // the program have to be made this way.
        s.m_filter = CExtRecordset::SqlTextTerm("UWI", v);
        s.Open();
        ASSERT_FALSE(s.IsEOF()) << v.toStdString();
        EXPECT_EQ(s.m_UWI, v);
        s.Edit();
        s.m_REMARKS = "after " + v;
        ASSERT_TRUE(s.Update());
        s.MoveNext();
        EXPECT_TRUE(s.IsEOF()) << v.toStdString();
    }
    auto rows = tdb->selectTexts("SELECT UWI, REMARKS FROM KV_TEST_SAMPLE");
    // Five values and the plain row make six. A smaller count would mean that the DELETE inside
    // one of the values had run.
    ASSERT_EQ(rows.size(), size_t(values.size() + 1));
    // A row's remark has to carry its own key, so an update that reached a neighbour as well shows
    // up here.
    for (const QStringList& r : rows)
        EXPECT_EQ(r[1], r[0] == "plain" ? QString("before") : "after " + r[0]);
}

TEST_F(Recordset, AggregateClassReadsMaxAndIsReadOnly) {
    CSampleMaxSet max(&tdb.db());
    max.Open();
    ASSERT_FALSE(max.IsEOF());
    // An aggregate gives one row even without any data, so the set is not at its end; the maximum
    // in that row is NULL and yields the default.
    EXPECT_EQ(max.m_MAX_DEPTH.GetValue(0), 0); // NULL on an empty table
    max.Close();
    addRow("W-1", "3.000");
    addRow("W-1", "7.250");
    addRow("W-2", "99");
    // Leaves out W-2, whose 99 would otherwise be the maximum.
    max.m_filter = CExtRecordset::SqlTextTerm("UWI", "W-1");
    max.Open();
    EXPECT_EQ(max.m_MAX_DEPTH.m_strText, "7.25");
    EXPECT_DOUBLE_EQ(max.m_MAX_DEPTH.GetValue(0) + 1, 8.25);
    EXPECT_FALSE(max.CanUpdate());
    // A maximum belongs to no single row of the table, so there is nothing an edit could be
    // written back to.
    EXPECT_THROW(max.Edit(), kv::DbError);
}

TEST_F(Recordset, FullSelectAsDefaultSqlTakesTheFilter) {
    struct CCountSet : CExtRecordset {
        using CExtRecordset::CExtRecordset;
        CNumberText m_COUNT;
        QString m_UWI;
        // A complete statement instead of a table name. The filter has to be worked into it as a
        // condition before the rows are counted.
        QString GetDefaultSQL() override { return "SELECT COUNT(*), MIN(UWI) FROM KV_TEST_SAMPLE"; }
        void DoFieldExchange(CFieldExchange* pFX) override {
            RFX_NumberText(pFX, "COUNT(*)", m_COUNT);
            RFX_TextField(pFX, "MIN(UWI)", m_UWI);
        }
    } count(&tdb.db());
    addRow("W-1", "1");
    addRow("W-2", "2");
    addRow("W-3", "3");
    // Keeps the depths 2 and 3, hence the count of 2 and W-2 as the smallest key. A filter that
    // was dropped would give 3 and W-1.
    count.m_filter = "DEPTH > 1.5";
    count.Open();
    EXPECT_EQ(count.m_COUNT.m_strText, "2");
    EXPECT_EQ(count.m_UWI, "W-2");
    EXPECT_FALSE(count.CanUpdate());
}

TEST_F(Recordset, KeyFilterQuotesTextAndFormatsNumbers) {
    addRow("O'Hara", "12.50");
    set.Open();
    set.BuildKeyFilter();
    // The quote in the name is doubled, and the number is written without quotes and in its short
    // form, 12.5 for the stored 12.50.
    EXPECT_EQ(set.m_keyFilter, "UWI = 'O''Hara' AND DEPTH = 12.5");
    // The key filter has to work as the filter of another set, which is how a row is found again.
    CSampleSet again(&tdb.db());
    again.m_filter = set.m_keyFilter;
    again.Open();
    EXPECT_FALSE(again.IsEOF());
}

TEST_F(Recordset, DriverErrorCarriesTextAndLeavesConnectionUsable) {
    CSampleSet bad(&tdb.db());
    bad.m_filter = "NO_SUCH_COLUMN = 1";
    try {
        bad.Open();
        FAIL() << "opened with a bad filter";
    } catch (const kv::DbError& e) {
        EXPECT_FALSE(e.text().isEmpty());
        EXPECT_EQ(e.state().size(), 5);
        EXPECT_TRUE(e.text().contains("NO_SUCH_COLUMN", Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_FALSE(bad.IsOpen());

    kvtest::ScopedUi ui;
    // With true as the second argument a failure is silent and shows in the answer alone; with
    // false the same failure also opens a box.
    EXPECT_FALSE(tdb->TryExecuteSQL("DROP TABLE KV_NO_SUCH_TABLE", true));
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_FALSE(tdb->TryExecuteSQL("DROP TABLE KV_NO_SUCH_TABLE", false));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].caption.isEmpty());
    EXPECT_TRUE(ui->boxes[0].text.contains("\nState:"));

    // Still usable.
    addRow("W-1", "1");
    set.Open();
    EXPECT_EQ(set.m_UWI, "W-1");

    // SafeUpdate reports a refused write in a warning box and answers false.
    set.Edit();
    set.m_DEPTH.m_strText = "not a number";
    EXPECT_FALSE(set.SafeUpdate());
    // The box from the failed DROP is still in the list, so this one is the second.
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_TRUE(ui->boxes[1].style & kv::mb::IconWarning);
}

TEST_F(Recordset, TransactionsCommitAndRollBack) {
    ASSERT_TRUE(tdb->BeginTrans());
    // addRow uses a set of its own on the same connection, so its row belongs to the open
    // transaction and goes with the rollback.
    addRow("GONE", "1");
    ASSERT_TRUE(tdb->Rollback());
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_SAMPLE").at(0).at(0), "0");
    ASSERT_TRUE(tdb->BeginTrans());
    addRow("KEPT", "1");
    ASSERT_TRUE(tdb->CommitTrans());
    EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_TEST_SAMPLE").at(0).at(0), "KEPT");
    // With no transaction open there is nothing to commit, and the answer is false instead of an
    // exception.
    EXPECT_FALSE(tdb->CommitTrans());
}

TEST_F(Recordset, AFailedEndOfTransactionNeverCommits) {
    struct Case {
        const char* name;
        bool commit;
        int failures; // SQLEndTran calls that fail, from the first
        bool staysOpen;
    } cases[] = {
        {"rollback fails: the connection is dropped", false, 1, false},
        {"commit fails: rolled back instead", true, 1, true},
        {"commit and its rollback fail: the connection is dropped", true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A connection for each case, because two of the cases end with it closed, and the
        // fixture's own one is needed to look at the table.
        std::unique_ptr<CDynaDatabase> db = tdb.openSecondConnection();
        // The lambda counts this copy down and fails as long as it is above zero. With 2, the
        // commit fails and so does the rollback tried in its place; with 1, that rollback succeeds
        // and the connection can stay open.
        int failures = c.failures;
        db->setEndTransactionFault([&failures](bool) { return failures-- > 0; });
        ASSERT_TRUE(db->BeginTrans());
        db->execute("INSERT INTO KV_TEST_SAMPLE (UWI) VALUES ('GONE')");
        try {
            if (c.commit)
                db->CommitTrans();
            else
                db->Rollback();
            ADD_FAILURE() << "the failure was not reported";
        } catch (const kv::DbError& e) {
            // The message has to say that the connection was closed when it was, and must not say
            // so when it is still usable.
            EXPECT_EQ(e.text().contains("closed"), !c.staysOpen) << e.text().toStdString();
        }
        EXPECT_EQ(db->isOpen(), c.staysOpen);
        EXPECT_FALSE(db->inTransaction());
        // Read through the other connection, which sees committed rows only, so a 0 shows that
        // nothing got through.
        EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_SAMPLE").at(0).at(0), "0");
        if (c.staysOpen) {
            // Back in auto-commit, and the dropped row does not come back.
            db->execute("INSERT INTO KV_TEST_SAMPLE (UWI) VALUES ('KEPT')");
            EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_TEST_SAMPLE").at(0).at(0), "KEPT");
            // The case that follows expects an empty table again.
            tdb->execute("DELETE FROM KV_TEST_SAMPLE");
        }
    }
}

TEST_F(Recordset, MoveRelativeOnEmptySetAndDynasetFlag) {
    // Counts the calls made after a move, to show when the set makes them and when it does not.
    struct Counting : CSampleSet {
        using CSampleSet::CSampleSet;
        int moves = 0;
        void OnAfterMove() override { ++moves; }
    } s(&tdb.db());
    // The connection's dynaset flag overrides the forward-only request. At the end of the test the
    // flag is off, and the same request gives a set that cannot go back.
    s.Open(CDynaRecordset::forwardOnly);
    EXPECT_TRUE(s.CanScroll()); // the connection asks for dynasets
    EXPECT_TRUE(s.IsBOF() && s.IsEOF());
    s.AddNew();
    s.m_UWI = "half";
    // With no row to go to, the half-typed one is dropped and the hook is not called, since the
    // cursor did not move.
    EXPECT_NO_THROW(s.MoveRelative(1));
    EXPECT_EQ(s.moves, 0);
    EXPECT_FALSE(s.IsAdding());
    s.Close();

    addRow("W-1", "1");
    addRow("W-2", "2");
    s.m_sort = "UWI";
    s.Open();
    s.MoveRelative(1);
    EXPECT_EQ(s.m_UWI, "W-2");
    EXPECT_EQ(s.moves, 1);
    // Stops the call to the hook but not the move itself.
    s.m_suppressAfterMove = true;
    s.MoveRelative(-1);
    EXPECT_EQ(s.moves, 1);
    s.Close();

    tdb->m_useDynaset = false;
    s.Open(CDynaRecordset::forwardOnly);
    EXPECT_FALSE(s.CanScroll());
    EXPECT_THROW(s.MovePrev(), kv::DbError);
}

} // namespace

namespace {

// All three column names are SQL keywords, so each statement the set builds has to quote them.
class CReservedSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_USER, m_GROUP;
    CNumberText m_ORDER;
    QString GetDefaultSQL() override { return "KV_TEST_RESERVED"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "USER", m_USER);
        RFX_TextField(pFX, "GROUP", m_GROUP);
        RFX_NumberText(pFX, "ORDER", m_ORDER);
    }
    // Two of the keywords also form the primary key, so the statement that creates the table has
    // to quote them too.
    void DeclareKeys(kv::TableDesc& t) override { t.primaryKey = {"USER", "ORDER"}; }
};

TEST(ReservedWords, ColumnsNamedLikeKeywordsWorkOnBothEngines) {
    kvtest::TestDatabase tdb;
    CReservedSet set(&tdb.db());
    tdb.createTable(set);
    set.Open();
    for (int i = 1; i <= 3; ++i) {
        set.AddNew();
        set.m_USER = "u";
        set.m_GROUP = QString("g%1").arg(i);
        set.m_ORDER.SetValue(i);
        ASSERT_TRUE(set.Update());
    }
    set.Close();
    // In a filter or sort the brackets mark a keyword as a name. The condition leaves the row with
    // ORDER 2 alone, as g3 is shut out by its group.
    set.m_filter = "[ORDER] >= 2 AND [GROUP] <> 'g3'";
    set.m_sort = "[ORDER] DESC";
    set.Open();
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_GROUP, "g2");
    set.Edit();
    set.m_GROUP = "second";
    ASSERT_TRUE(set.Update());
    // Deletes the row just edited, so that updating and deleting are both tried with these names;
    // two of the three rows remain.
    set.Delete();
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_TEST_RESERVED").at(0).at(0), "2");
    // PostgreSQL keeps the case inside quotes but folds unquoted names to lower case, so the
    // quoted form has to be lower case to name the same column. SQLite ignores case in names, and
    // the spelling can stay. A name that is no keyword is not quoted.
    EXPECT_EQ(kv::sqlName("ORDER", kv::DbEngine::PostgreSQL), "\"order\"");
    EXPECT_EQ(kv::sqlName("Order", kv::DbEngine::SQLite), "\"Order\"");
    EXPECT_EQ(kv::sqlName("TOP_DEPTH", kv::DbEngine::PostgreSQL), "TOP_DEPTH");
}

} // namespace
