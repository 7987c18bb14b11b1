// Curve rows with their samples (DIGITS column or chunk rows), curve scales,
// and curve fill analyses with their scales.
#include "data/curve_buffers.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// Builds a repeatable block. The i / 97 term breaks the 256-byte cycle that i * 13 alone would
// have, so chunks joined in the wrong order or at the wrong offset do not compare equal by chance.
QByteArray Samples(int bytes) {
    QByteArray b(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        b[i] = char((i * 13 + i / 97) & 0xff);
    return b;
}

class CurveBufferTest : public ::testing::Test {
protected:
    // The tables for curves, their chunk rows and their scales are created for every test; the
    // table of fill analyses is added only by the test that needs it.
    void SetUp() override {
        CDigitalCurveSet c(&tdb.db());
        tdb.createTable(c);
        CDigitalCurveDigitSet d(&tdb.db());
        tdb.createTable(d);
        CDigitalCurveScaleSet s(&tdb.db());
        tdb.createTable(s);
    }
    // The null value is stored as text and read back as the number -999.25 by the tests.
    void AddCurve(const QString& id, const QByteArray& digits) {
        CDigitalCurveSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "W1";
        s.m_ID = id;
        s.m_UNITS = "API";
        s.m_NULL_VALUE.SetText("-999.25");
        s.m_DIGITS = digits;
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on and then
        // fails on the missing row as well.
        ASSERT_TRUE(s.Update());
    }
    void AddChunk(const QString& id, int seq, const QByteArray& bytes) {
        CDigitalCurveDigitSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_UWI = "W1";
        s.m_CURVE_ID = id;
        s.m_SEQ_NO.SetValue(seq);
        s.m_DIGITS = bytes;
        ASSERT_TRUE(s.Update());
    }
    // The dialect must be set on the recordset before the load, because it decides whether samples
    // come from the DIGITS column or from the chunk rows. The forced load of the whole well makes
    // the depth window irrelevant.
    std::unique_ptr<CKVCurveBuffer> Curve(const QString& id, const char* dialect) {
        auto b = std::make_unique<CKVCurveBuffer>(&tdb.db());
        b->m_pSet->m_dialect = QString::fromLatin1(dialect);
        b->m_strUWI = "W1";
        b->m_strCurveId = id;
        b->m_bWellCacheOwned = true;
        b->LoadWindow(0, 1000, true, true);
        return b;
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

// Every dialect but the chunked one reads the DIGITS column.
TEST_F(CurveBufferTest, SamplesFromTheDigitsColumn) {
    const QByteArray block = Samples(64000);
    AddCurve("GR", block);
    AddCurve("EMPTY", QByteArray());
    for (const char* dialect : {kDialectJet, kDialectOracle, kDialectWatcom}) {
        SCOPED_TRACE(dialect);
        auto b = Curve("GR", dialect);
        ASSERT_EQ(b->GetCount(), 1);
        const CDigitalCurveDataData* row = b->RowAt(0);
        EXPECT_EQ(row->m_Samples.GetBytes(), block);
        EXPECT_DOUBLE_EQ(row->m_dNullValue, -999.25);
        EXPECT_EQ(row->m_strUnits, "API");
        EXPECT_EQ(row->m_cStatus, ' ');
    }
    // A curve without samples still gives a row. Its sample object has no block and length 0, so
    // code that reads samples has to check for that, not only for a missing row.
    auto none = Curve("EMPTY", kDialectJet);
    ASSERT_EQ(none->GetCount(), 1);
    EXPECT_FALSE(none->RowAt(0)->m_Samples.HasBlock());
    EXPECT_EQ(none->RowAt(0)->m_Samples.GetLength(), 0u);
    EXPECT_EQ(none->GetTitle(0), "Curve for W1");
}

TEST_F(CurveBufferTest, SamplesFromChunkRowsInOrder) {
    const QByteArray block = Samples(64000);
    // The DIGITS column is left empty, so any samples found can only come from the chunk rows.
    AddCurve("GR", QByteArray());
    // The three pieces cover 0 to 29999, 30000 to 59999 and 60000 to 63999. Joined by sequence
    // number they give the 64000 bytes again; joined in stored order the last piece would come
    // first.
    AddChunk("GR", 3, block.mid(60000, 4000)); // stored out of order
    AddChunk("GR", 1, block.mid(0, 30000));
    AddChunk("GR", 2, block.mid(30000, 30000));
    auto b = Curve("GR", kDialectSybase);
    ASSERT_EQ(b->GetCount(), 1);
    EXPECT_EQ(b->RowAt(0)->m_Samples.GetLength(), 64000u);
    EXPECT_EQ(b->RowAt(0)->m_Samples.GetBytes(), block);

    // Copying a row has to bring the joined samples along, not just the plain fields.
    CDigitalCurveDataData copy;
    copy.CopyFrom(*b->RowAt(0));
    EXPECT_EQ(copy.m_Samples.GetBytes(), block);
}

TEST_F(CurveBufferTest, ScalesSortedAndLoadedOnce) {
    // Inserted as 500, 100, 300, so the sorted result differs from the insertion order.
    for (double top : {500.0, 100.0, 300.0})
        tdb->execute(QStringLiteral("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, "
                                    "LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', 'GR', %1, %2, 0, 150)")
                         .arg(top)
                         .arg(top + 100));
    CKVCurveScaleBuffer s(&tdb.db());
    s.m_strUWI = "W1";
    s.m_strCurveId = "GR";
    s.LoadWindow(0, 50, true, true);
    ASSERT_EQ(s.GetCount(), 3);
    EXPECT_DOUBLE_EQ(s.RowAt(0)->m_dTopDepth, 100);
    EXPECT_DOUBLE_EQ(s.RowAt(2)->m_dTopDepth, 500);
    EXPECT_DOUBLE_EQ(s.RowAt(2)->m_dRightScale, 150);
    // With the rows gone from the table, a second query would find nothing. The count of 3 for a
    // window far below the scales shows that the held rows are used.
    tdb->execute("DELETE FROM KV_DIGITAL_CURVE_SCALE");
    s.LoadWindow(2000, 3000, false, false);
    EXPECT_EQ(s.GetCount(), 3); // not read again
}

TEST_F(CurveBufferTest, FillAnalysesAndTheirScales) {
    CCurveAnalysisSet a(&tdb.db());
    tdb.createTable(a);
    tdb->execute("INSERT INTO KV_CURVE_ANALYSIS (UWI, ID, CURVE_1_ID, ANALYSIS_METHOD, AREA_FILL_MAJOR_ROCK_TYPE) "
                 "VALUES ('W1', 2.7, 'GR', 'lith', 'ss')");
    tdb->execute("INSERT INTO KV_CURVE_ANALYSIS (UWI, ID, CURVE_1_ID, ANALYSIS_METHOD) VALUES ('W1', 3, 'GR', 'LITH')");
    // This scale row has an empty UWI, for the lookup by curve identifier alone further down.
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, RIGHT_SCALE) "
                 "VALUES ('', '7', 10, 20, 1.5, 2.5)");
    CCurveFillBuffer fill(&tdb.db());
    fill.m_strUWI = "W1";
    fill.m_strAnalysisId = "2.7";
    fill.LoadWindow(0, 100, true, true);
    ASSERT_EQ(fill.GetCount(), 1);
    const CCurveFillData* row = fill.RowAt(0);
    // The fractional ID 2.7 is matched in full when selecting, but cut to 2 in the integer field.
    EXPECT_EQ(row->m_nId, 2);
    // The method text is compared with its case: 'lith' here does not set the flag, while 'LITH'
    // in the row with ID 3 does.
    EXPECT_FALSE(row->m_bLithFill);
    EXPECT_TRUE(row->m_bHasRockType);
    // The insert gave no value to fill to, and both fields then read as 0.
    EXPECT_EQ(row->m_nFillToValue, 0);
    EXPECT_DOUBLE_EQ(row->m_dFillToValue, 0);
    EXPECT_EQ(fill.GetTitle(0), "Curve Fill for W1");

    // The same buffer is used again for another analysis, so the load is forced; the window alone
    // would not tell it that the identifier changed.
    fill.m_strAnalysisId = "3";
    fill.LoadWindow(0, 100, true, true);
    ASSERT_EQ(fill.GetCount(), 1);
    EXPECT_TRUE(fill.RowAt(0)->m_bLithFill);

    fill.m_strAnalysisId = "1 OR 1=1"; // not a number: selects nothing
    fill.LoadWindow(0, 100, true, true);
    // The refused identifier ends like a query without rows, with -1 and no message box.
    EXPECT_EQ(fill.GetCount(), -1);
    EXPECT_TRUE(ui->boxes.empty());

    // The scale buffer is reached through the fill buffer and is not deleted here; the test gives
    // it a database and a curve identifier before loading.
    CCurveAnalysisScaleBuffer* scales = fill.m_pScales;
    scales->SetDatabase(&tdb.db());
    scales->m_strCurveId = "7"; // no UWI: still queries
    scales->LoadWindow(0, 100, true, true);
    ASSERT_EQ(scales->GetCount(), 1);
    EXPECT_EQ(scales->RowAt(0)->m_strCurveId.GetText(), "7");
    EXPECT_EQ(scales->RowAt(0)->m_strLeftScale.GetText(), "1.5");
}

} // namespace
