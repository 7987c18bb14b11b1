// Curve-sample storage: the DIGITS column, the numbered chunk rows, and a
// curve of a million samples on the real engines.
#include "schema/digital_curve_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Byte i is i * 7 plus one more for each full 251 positions, cut to eight bits. Index 250 gives
// 1750 & 0xff = 214 and index 251 gives 1758 & 0xff = 222. Without the i / 251 term the block
// would repeat every 256 bytes, and a shift by that much would go unnoticed.
QByteArray Pattern(int size) {
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xff);
    return b;
}

// Each test runs on its own fixture object and so starts with empty curve and chunk tables. The
// helpers open recordsets of their own, so they report what the database holds and not what the
// set under test still has in memory.
class CurveStorage : public ::testing::Test {
protected:
    void SetUp() override {
        CDigitalCurveSet curves(&tdb.db());
        tdb.createTable(curves);
        CDigitalCurveDigitSet digits(&tdb.db());
        tdb.createTable(digits);
    }

    // Adds a curve row without setting DIGITS. StoreDigits needs such a row to exist, while
    // SaveDigits and LoadDigits are also used below without one.
    void AddCurve(const QString& uwi, const QString& id) {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = uwi;
        s.m_ID = id;
        s.m_NULL_VALUE.SetText("-999.25");
        ASSERT_TRUE(s.Update());
    }

    // Chunk sizes by SEQ_NO, as stored.
    std::vector<int> ChunkSizes(const QString& uwi, const QString& id) {
        CDigitalCurveDigitSet d(&tdb.db());
        d.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + " AND " +
                     CExtRecordset::SqlTextTerm("CURVE_ID", id);
        // The loop compares SEQ_NO with a running count, so the rows must arrive in that order. A
        // gap, a duplicate or a numbering that does not start at 1 fails at the first row out of
        // step.
        d.m_sort = "SEQ_NO";
        d.Open();
        std::vector<int> sizes;
        for (int seq = 1; !d.IsEOF(); d.MoveNext(), ++seq) {
            EXPECT_EQ(d.m_SEQ_NO.GetValue(0), seq);
            sizes.push_back(int(d.m_DIGITS.size()));
        }
        return sizes;
    }

    QByteArray StoredDigits(const QString& uwi, const QString& id) {
        CDigitalCurveSet s(&tdb.db());
        s.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi) + " AND " + CExtRecordset::SqlTextTerm("ID", id);
        s.Open();
        // A missing row has to fail here: callers test the result with isEmpty(), and an absent
        // curve must not pass for one with empty DIGITS. ASSERT cannot be used because the
        // function returns a value.
        EXPECT_FALSE(s.IsEOF());
        return s.m_DIGITS;
    }

    kvtest::TestDatabase tdb;
};

// The sizes lie around the limit of 30000 bytes per row. 30000 fills exactly one row, 30001 puts a
// single byte in a second, 64000 leaves a last row of 4000, and an empty block leaves no rows.
TEST_F(CurveStorage, ChunkRowsAndByteForByteReadBack) {
    struct Case {
        int bytes;
        std::vector<int> chunks;
    } cases[] = {
        {0, {}},
        {30000, {30000}},
        {30001, {30000, 1}},
        {64000, {30000, 30000, 4000}},
    };
    AddCurve("O'Brien", "GR");
    for (const Case& c : cases) {
        // Start from chunks of another size: a save replaces them all.
        CDigitalCurveSet seed(&tdb.db());
        seed.m_UWI = "O'Brien";
        seed.m_ID = "GR";
        // 90001 bytes make four rows, three full ones and one of a single byte. That is more than
        // any case writes, so rows left over from the seed would show up as extra sizes.
        seed.m_Samples.SetBytes(Pattern(90001));
        ASSERT_TRUE(seed.SaveDigits());

        CDigitalCurveSet s(&tdb.db());
        s.m_UWI = "O'Brien";
        s.m_ID = "GR";
        const QByteArray block = Pattern(c.bytes);
        s.m_Samples.SetBytes(block);
        ASSERT_TRUE(s.SaveDigits()) << c.bytes;
        EXPECT_EQ(ChunkSizes("O'Brien", "GR"), c.chunks) << c.bytes;

        CDigitalCurveSet back(&tdb.db());
        back.m_UWI = "O'Brien";
        back.m_ID = "GR";
        ASSERT_TRUE(back.LoadDigits());
        EXPECT_EQ(back.m_Samples.GetBytes(), block) << c.bytes;
        // A sample takes 16 bytes and only whole samples count: 30001 / 16 gives 1875, the same as
        // for 30000, although GetBytes still returns the odd last byte.
        EXPECT_EQ(back.m_Samples.GetCount(), c.bytes / 16);
    }
}

TEST_F(CurveStorage, LoadJoinsBySeqNoAndSkipsNullChunks) {
    CDigitalCurveDigitSet d(&tdb.db());
    d.Open();
    // Joined in the order of insertion the bytes would read "ccaadd". By SEQ_NO they read
    // "aaccdd", with the NULL row 2 adding nothing and not ending the join.
    const struct {
        int seq;
        QByteArray bytes;
    } rows[] = {{3, "cc"}, {1, "aa"}, {2, QByteArray()}, {4, "dd"}};
    for (const auto& r : rows) {
        d.AddNew();
        d.m_UWI = "W1";
        d.m_CURVE_ID = "GR";
        d.m_SEQ_NO.SetValue(r.seq);
        d.m_DIGITS = r.bytes;
        ASSERT_TRUE(d.Update());
    }
    d.AddNew(); // another curve's chunk is not joined
    d.m_UWI = "W1";
    // The ID begins with "GR", so a match on the prefix would let "xx" into the result.
    d.m_CURVE_ID = "GR2";
    d.m_SEQ_NO.SetValue(1);
    d.m_DIGITS = "xx";
    ASSERT_TRUE(d.Update());

    CDigitalCurveSet s(&tdb.db());
    s.m_UWI = "W1";
    s.m_ID = "GR";
    ASSERT_TRUE(s.LoadDigits());
    EXPECT_EQ(s.m_Samples.GetBytes(), QByteArray("aaccdd"));
}

// When the import fields are filled, they name the curve whose chunks are written, and m_UWI and
// m_ID are passed over. This lets a renamed curve keep its chunks under the key they were read
// with.
TEST_F(CurveStorage, SaveKeysByTheImportedRowFirst) {
    CDigitalCurveSet s(&tdb.db());
    s.m_UWI = "W-NEW";
    s.m_ID = "RENAMED";
    s.m_strImportUWI = "W1";
    s.m_strImportID = "GR";
    s.m_Samples.SetBytes(Pattern(32));
    ASSERT_TRUE(s.SaveDigits());
    EXPECT_EQ(ChunkSizes("W1", "GR"), std::vector<int>{32});
    EXPECT_TRUE(ChunkSizes("W-NEW", "RENAMED").empty());
}

// The dialect text passed in decides where the block goes, whatever engine the test runs on:
// "SYBASE" takes the chunk rows, the other three the DIGITS column.
TEST_F(CurveStorage, StoreDigitsByDialect) {
    struct Case {
        const char* dialect;
        bool chunked;
    } cases[] = {{"MICROSOFT JET", false}, {"ORACLE", false}, {"WATCOM", false}, {"SYBASE", true}};
    AddCurve("W1", "GR");
    AddCurve("W1", "DT"); // a neighbour that must stay untouched
    // Keeps counting through all cases, so the Y values differ from case to case: the first sample
    // has Y 1 in the first case and 3001 in the second. A block left from an earlier case
    // therefore cannot pass for the new one.
    int n = 0;
    for (const Case& c : cases) {
        // Both places are emptied before each case, because the checks below also expect the place
        // that was not chosen to be empty.
        tdb->execute("DELETE FROM KV_DIGITAL_CURVE_DIGIT");
        tdb->execute("UPDATE KV_DIGITAL_CURVE SET DIGITS = NULL");
        CXYBinary samples;
        for (int i = 0; i < 3000; ++i)
            samples.Append(1000 + i * 0.5, i + ++n);
        const QByteArray expected = samples.GetBytes();

        CDigitalCurveSet s(&tdb.db());
        s.m_filter = "UWI = 'W1' AND ID = 'GR'";
        ASSERT_TRUE(s.StoreDigits(c.dialect, samples)) << c.dialect;
        EXPECT_EQ(samples.GetBytes(), expected); // the caller's block is left alone
        EXPECT_FALSE(s.m_fetchLongBinaries);

        if (c.chunked) {
            // 3000 samples of 16 bytes are 48000, split into 30000 and 18000. The extra
            // parentheses keep the comma inside the braces from splitting the macro's arguments.
            EXPECT_EQ(ChunkSizes("W1", "GR"), (std::vector<int>{30000, 18000})) << c.dialect;
            EXPECT_TRUE(StoredDigits("W1", "GR").isEmpty());
            CDigitalCurveSet back(&tdb.db());
            back.m_UWI = "W1";
            back.m_ID = "GR";
            ASSERT_TRUE(back.LoadDigits());
            EXPECT_EQ(back.m_Samples.GetBytes(), expected);
        } else {
            EXPECT_EQ(StoredDigits("W1", "GR"), expected) << c.dialect;
            EXPECT_TRUE(ChunkSizes("W1", "GR").empty()) << c.dialect;
        }
        EXPECT_TRUE(StoredDigits("W1", "DT").isEmpty());
    }
}

TEST_F(CurveStorage, StoreDigitsWithoutARowStoresNothing) {
    AddCurve("W1", "GR");
    CXYBinary samples;
    samples.Append(1, 2);
    for (const char* dialect : {"MICROSOFT JET", "SYBASE"}) {
        CDigitalCurveSet s(&tdb.db());
        s.m_filter = "UWI = 'W1' AND ID = 'NONE'";
        // A filter that finds no curve counts as success in both kinds of storage, so true does
        // not prove that a block was written.
        EXPECT_TRUE(s.StoreDigits(dialect, samples)) << dialect;
    }
    EXPECT_TRUE(StoredDigits("W1", "GR").isEmpty());
    EXPECT_TRUE(ChunkSizes("W1", "NONE").empty());
}

TEST_F(CurveStorage, StoreDigitsEmptyBlockClearsDigits) {
    AddCurve("W1", "GR");
    CXYBinary samples;
    samples.Append(1, 2);
    CDigitalCurveSet s(&tdb.db());
    s.m_filter = "UWI = 'W1' AND ID = 'GR'";
    ASSERT_TRUE(s.StoreDigits(kDialectJet, samples));
    // The column must first hold its one sample of 16 bytes, or the empty result after the second
    // store would prove nothing.
    ASSERT_EQ(StoredDigits("W1", "GR").size(), 16);
    CXYBinary empty;
    ASSERT_TRUE(s.StoreDigits(kDialectJet, empty));
    EXPECT_TRUE(StoredDigits("W1", "GR").isEmpty());
}

TEST_F(CurveStorage, StoreDigitsJoinsTheCallersTransaction) {
    AddCurve("W1", "GR");
    CXYBinary samples;
    samples.Append(1, 2);
    CDynaDatabase& db = tdb.db();
    // The rollback pass has to come first. After a commit the 16-byte chunk would stay in the
    // table, and the rollback pass could no longer expect an empty list.
    for (bool commit : {false, true}) {
        ASSERT_TRUE(db.BeginTrans());
        CDigitalCurveSet s(&db);
        s.m_filter = "UWI = 'W1' AND ID = 'GR'";
        ASSERT_TRUE(s.StoreDigits(kDialectSybase, samples));
        // Still the caller's to end.
        ASSERT_TRUE(db.inTransaction());
        if (commit)
            db.CommitTrans();
        else
            db.Rollback();
        EXPECT_EQ(ChunkSizes("W1", "GR"), commit ? std::vector<int>{16} : std::vector<int>{})
            << commit;
    }
}

// Uses no fixture, since the fixture would create the tables. Each of the three calls must turn
// its database error into one message box and a false result, which gives the three boxes counted
// at the end.
TEST(CurveStorageErrors, DatabaseErrorsAreShownAndGiveFalse) {
    kvtest::TestDatabase tdb; // no curve tables at all
    kvtest::ScopedUi ui;
    CDigitalCurveSet s(&tdb.db());
    s.m_UWI = "W1";
    s.m_ID = "GR";
    s.m_Samples.SetBytes(Pattern(64));
    EXPECT_FALSE(s.LoadDigits());
    EXPECT_FALSE(s.SaveDigits());
    CXYBinary samples;
    s.m_filter = "UWI = 'W1'";
    EXPECT_FALSE(s.StoreDigits(kDialectSybase, samples));
    ASSERT_EQ(ui->boxes.size(), 3u);
    for (const auto& box : ui->boxes) {
        EXPECT_TRUE(box.caption.isEmpty());
        EXPECT_EQ(box.style & kv::mb::IconMask, kv::mb::IconError);
    }
}

// A long curve: one million samples, 16 MB, in the column and in chunks.
TEST_F(CurveStorage, MillionSampleCurve) {
    AddCurve("W1", "GR");
    CXYBinary samples;
    for (int i = 0; i < 1000000; ++i)
        samples.Append(1000.0 + i * 0.1524, (i % 977) * 0.25);
    const QByteArray expected = samples.GetBytes();
    ASSERT_EQ(expected.size(), 16000000);

    CDigitalCurveSet s(&tdb.db());
    s.m_filter = "UWI = 'W1' AND ID = 'GR'";
    ASSERT_TRUE(s.StoreDigits(kDialectJet, samples));
    CXYBinary loaded;
    loaded.SetBytes(StoredDigits("W1", "GR"));
    EXPECT_EQ(loaded.GetCount(), 1000000);
    EXPECT_TRUE(loaded.GetBytes() == expected);

    ASSERT_TRUE(s.StoreDigits(kDialectSybase, samples));
    // 16000000 / 30000 gives 533 full rows, and the remaining 10000 bytes make the 534th.
    EXPECT_EQ(ChunkSizes("W1", "GR").size(), 534u);
    CDigitalCurveSet back(&tdb.db());
    back.m_UWI = "W1";
    back.m_ID = "GR";
    ASSERT_TRUE(back.LoadDigits());
    EXPECT_TRUE(back.m_Samples.GetBytes() == expected);
    // The last sample may be compared exactly, because the values travel as bytes and never pass
    // through decimal text.
    EXPECT_EQ(back.m_Samples.GetX(999999), samples.GetX(999999));
}

} // namespace
