// The read-only kinds' own rules: key searches over keys holding depths, a
// picture that cannot be read, values re-formatted while loading, filters.
#include "data/annotation_buffers.h"
#include "data/core_buffers.h"
#include "data/set_from_data.h"
#include "data/welldata_buffers.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Holds one recordset open for as long as rows are being added. The tests put it in its own block,
// so the set is closed again before a buffer loads from the same table.
template <class Set>
struct Seeded {
    explicit Seeded(kvtest::TestDatabase& tdb) : set(&tdb.db()) {
        tdb.createTable(set);
        // No row satisfies 1 = 2, so the open reads nothing, whatever the table holds; the set is
        // needed only for appending.
        set.m_filter = QStringLiteral("1 = 2");
        EXPECT_TRUE(set.Open(CDynaRecordset::dynaset));
    }
    // A failed EXPECT in the constructor does not stop the test, so the set may never have opened;
    // hence the check before Close.
    ~Seeded() {
        if (set.IsOpen())
            set.Close();
    }
    // The fill function must run between AddNew and Update: AddNew starts the new row, fill sets
    // its fields and Update writes it. Fields that fill leaves alone keep what AddNew gave them,
    // which several tests use to store a row without a value.
    template <class Fill>
    void add(Fill fill) {
        set.AddNew();
        fill(set);
        EXPECT_TRUE(set.Update());
    }
    Set set;
};

// Encodes a real 3 by 2 picture in memory, so the picture test needs no file. The QBuffer writes
// straight into bytes, which is declared first and therefore outlives it.
QByteArray PngBytes() {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Keys that hold unpadded depths ("w1 9.5", "w1 10", "w1 100") are found by
// the order the rows are sorted in (by depth), not by the text's byte order.
TEST(ReadOnlyKeys, DepthKeysFollowTheRowOrder) {
    kvtest::TestDatabase tdb;
    {
        Seeded<CCorePlugDataSet> plugs(tdb);
        // Added out of depth order on purpose. Sorted by depth the rows are 9.5, 10, 10, 100 at
        // indexes 0 to 3; as text, "w1 10" and "w1 100" would come before "w1 9.5".
        for (const char* d : {"100", "9.5", "10", "10"})
            plugs.add([&](CCorePlugDataSet& s) { s.m_UWI = "W1"; s.m_TOP_DEPTH.SetText(d); });
    }
    CCorePlugBuffer plug(&tdb.db());
    plug.m_strUWI = "W1";
    // The window 0 to 10 does not cut the rows here: the plug at 100 is expected too, so with true
    // as third argument the whole well is loaded.
    plug.LoadWindow(0, 10, true, false);
    ASSERT_EQ(plug.GetCount(), 4);
    EXPECT_EQ(plug.FindByKey("w1 10", "=", 0), 1); // the first of the two
    EXPECT_EQ(plug.FindByKey("w1 9.5", "=", 0), 0);
    EXPECT_EQ(plug.FindByKey("w1 100", "=", 0), 3);
    // No plug lies at 50, so the two searches land on its neighbours: ">=" gives the first row at
    // or above it (100, index 3), "<=" the last row at or below it (the second 10, index 2).
    EXPECT_EQ(plug.FindByKey("w1 50", ">=", 0), 3);
    EXPECT_EQ(plug.FindByKey("w1 50", "<=", 0), 2);
    EXPECT_EQ(plug.FindByKey("W1 10", "=", 0), -1); // the key is lower case

    {
        Seeded<CMDTSet> mdt(tdb);
        // By depth the order is 999.5, 1000, 2000, so 1000 is at index 1. By text "1000" would
        // come first and "999.5" last. The key of this kind is the depth alone, without the well.
        for (const char* d : {"1000", "999.5", "2000"})
            mdt.add([&](CMDTSet& s) { s.m_UWI = "W1"; s.m_RUN_NO.SetText("1"); s.m_MEASURED_DEPTH.SetText(d); });
    }
    CMDTBuffer run(&tdb.db());
    run.m_strUWI = "W1";
    run.m_strRunNo.SetValue(1);
    run.LoadWindow(0, 10, true, false);
    ASSERT_EQ(run.GetCount(), 3);
    EXPECT_EQ(run.FindByKey("1000", "=", 0), 1);
    EXPECT_EQ(run.FindByKey("2000", "=", 0), 2);

    {
        Seeded<CLinksSet> links(tdb);
        // By depth the two links at 20 come before the one at 100, although "100" is the smaller
        // text. The key joins depth and x position, and both links at 20 share x position 5, so
        // they have equal keys.
        for (const char* d : {"100", "20", "20"})
            links.add([&](CLinksSet& s) {
                s.m_UWI = "W1";
                s.m_LOG_ID = "L";
                s.m_LINKDEPTH.SetText(d);
                s.m_LINKXPOS.SetText("5");
                s.m_LINK_FILE = QString::fromLatin1(d);
            });
    }
    CLinksBuffer link(&tdb.db());
    link.m_strUWI = "W1";
    link.m_strLogId = "L";
    link.LoadWindow(0, 10, true, true);
    ASSERT_EQ(link.GetCount(), 3);
    EXPECT_EQ(link.FindByKey("20 5", "=", 0), 0); // two links at one place: the first
    EXPECT_EQ(link.FindByKey("100 5", "=", 0), 2);
}

TEST(ReadOnlyKeys, CommentsInStoredOrderAreFoundByKey) {
    kvtest::TestDatabase tdb;
    {
        Seeded<CCommentSet> comments(tdb);
        // The categories are neither ascending nor descending, so a search that relied on sorted
        // keys could miss one of them.
        for (const char* c : {"Z", "A", "M", "A"})
            comments.add([&](CCommentSet& s) {
                s.m_REF_ID = "R";
                s.m_CATEGORY = c;
                s.m_OBJ_TYPE = "T";
            });
    }
    CCommentBuffer b(&tdb.db());
    b.m_strRefId = "R";
    b.LoadWindow(0, 10, true, false);
    ASSERT_EQ(b.GetCount(), 4);
    for (const char* key : {"Z T", "A T", "M T"}) {
        const int i = b.FindByKey(key, "=", 0);
        // A miss returns -1, so the test must stop here before i is used as a row index.
        ASSERT_GE(i, 0) << key;
        // Compares the row that was found and not a fixed index, so the check holds in whatever
        // order the rows were loaded.
        EXPECT_EQ(b.RowAt(i)->m_strCategory + " T", QString::fromLatin1(key));
    }
    // Two comments with the same key: the first of them.
    const int first = b.FindByKey("A T", "=", 0);
    // Every row before the hit must have another category, which proves that it is the first one.
    // The loop above has already shown that "A T" is found, so first is not -1 here.
    for (int i = 0; i < first; ++i)
        EXPECT_NE(b.RowAt(i)->m_strCategory, "A");
}

// One unreadable picture no longer ends the load: the row is skipped, the
// rows after it load, and the skip is reported once, after the load.
TEST(ReadOnlyPictures, UnreadablePictureIsSkippedAndReportedOnce) {
    // Records message boxes and status texts, so the test can tell a quiet report in the status
    // line from a box that interrupts the user.
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    {
        Seeded<CGraphicsSet> pics(tdb);
        const QByteArray good = PngBytes();
        // The two bad pictures, one undecodable and one empty, stand between two good ones. The
        // row at 40 can therefore only appear if the load went on after both.
        const std::pair<const char*, QByteArray> rows[] = {
            {"10", good}, {"20", QByteArray("not a picture")}, {"30", QByteArray()}, {"40", good}};
        // The lambda below takes top and bytes through captures with initialisers, because not
        // every compiler lets a lambda capture structured bindings directly.
        for (const auto& [top, bytes] : rows)
            pics.add([&, top = top, bytes = bytes](CGraphicsSet& s) {
                s.m_UWI = "W1";
                s.m_TOP_DEPTH.SetText(top);
                // Three decimals, so that the rounding to two during the load shows: 50.556
                // becomes "50.56".
                s.m_BASE_DEPTH.SetText("50.556");
                // The QLatin1String makes this a comparison of text; two plain char pointers would
                // be compared by address.
                s.m_LOCK_ASPECT.SetText(top == QLatin1String("10") ? "1" : "2");
                s.m_ALIGNMENT.SetText("7");
                s.m_GRAPHIC = bytes;
            });
    }
    CGraphicBuffer b(&tdb.db());
    b.m_strUWI = "W1";
    b.LoadWindow(0, 100, true, false);
    ASSERT_EQ(b.GetCount(), 2);
    EXPECT_EQ(b.RowAt(0)->m_Item.m_dTop, 10.0);
    EXPECT_EQ(b.RowAt(1)->m_Item.m_dTop, 40.0);
    EXPECT_TRUE(b.RowAt(1)->m_Picture.HasPicture());
    EXPECT_TRUE(b.RowAt(0)->m_Item.m_bLockAspect);
    EXPECT_FALSE(b.RowAt(1)->m_Item.m_bLockAspect); // LOCK_ASPECT 2 is not a lock
    // The stored alignment was 7; it is loaded as 0.
    EXPECT_EQ(b.RowAt(0)->m_strAlignment.GetText(), "0");
    EXPECT_EQ(b.RowAt(0)->m_strBaseDepth.GetText(), "50.56");
    // The empty picture counts as skipped just like the undecodable one: four rows stored, two
    // loaded, two skipped.
    EXPECT_EQ(b.GetSkippedCount(), 2);
    EXPECT_TRUE(ui->boxes.empty());
    const QString report = "2 pictures could not be read and were skipped.";
    // One text for the whole load, carrying the total, and not one for each picture.
    EXPECT_EQ(std::count(ui->statusTexts.begin(), ui->statusTexts.end(), report), 1);
    // Every depth is 0 to the depth search; the key text finds the row.
    EXPECT_EQ(b.FindByKey("40.00 W1 50.56", "=", 0), 1);
}

// These buffers have no database. BuildFilter only writes text into the filter of the buffer's
// recordset, so the SQL can be compared without running it.
TEST(ReadOnlyFilters, FilterTexts) {
    CGraphicBuffer pic;
    // The quote in the name must come out doubled, or it would end the SQL literal early.
    pic.m_strUWI = "W'1";
    pic.m_strGroupId = "G";
    pic.m_bUseGroup = true;
    pic.m_dLoadedTop = 90;
    pic.m_dLoadedBase = 210.5;
    // With 'r' the filter takes its limits from m_dLoadedTop and m_dLoadedBase, written with two
    // decimals: 90 becomes 90.00. The comparison is exact, so the two spaces before the second AND
    // count as well.
    pic.BuildFilter('r');
    EXPECT_EQ(pic.m_pSet->m_filter,
              "UWI = 'W''1' AND TOP_DEPTH >= 90.00  AND TOP_DEPTH <= 210.50 AND GROUP_ID = 'G'");

    CDipMeterBuffer dip;
    dip.m_strGroupId = "G";
    EXPECT_TRUE(dip.HasKeys()); // either key will do
    dip.BuildFilter('s');
    EXPECT_TRUE(dip.m_pSet->m_filter.isEmpty()); // the whole table
    // With 'a' both keys are written, even the empty UWI. HasKeys being true thus does not mean
    // that each key has a value.
    dip.BuildFilter('a');
    EXPECT_EQ(dip.m_pSet->m_filter, "UWI = '' AND GROUP_ID = 'G'");

    CCommentBuffer comment;
    // True with no key set. The filter then asks for an empty REF_ID and does not fall back to the
    // whole table.
    EXPECT_TRUE(comment.HasKeys());
    comment.BuildFilter('a');
    EXPECT_EQ(comment.m_pSet->m_filter, "REF_ID = ''");

    CCorePermeabilityBuffer perm;
    EXPECT_TRUE(perm.HasKeys());
    CDrillingScheduleBuffer schedule;
    EXPECT_TRUE(schedule.HasKeys());
    CSideWallCoreBuffer sidewall;
    EXPECT_TRUE(sidewall.HasKeys());
    // From here on come kinds that refuse to go without their keys: for range data and survey
    // points the well alone is not enough.
    CRangeDataBuffer range;
    range.m_strUWI = "W1";
    EXPECT_FALSE(range.HasKeys());
    CLinksBuffer link;
    EXPECT_FALSE(link.HasKeys());
    CDirSurveyPointBuffer survey;
    survey.m_strUWI = "W1";
    EXPECT_FALSE(survey.HasKeys());
}

TEST(ReadOnlyRows, ValuesAsLoaded) {
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    {
        Seeded<CBitRecordSet> bits(tdb);
        bits.add([](CBitRecordSet& s) {
            s.m_UWI = "W1";
            s.m_BIT_NO = "1";
            s.m_DEPTH_IN.SetText("100");
            s.m_DEPTH_OUT.SetText("350.5");
            s.m_IN_DISPLAY_DEPTH.SetText("500");
            s.m_OUT_DISPLAY_DEPTH.SetText("600");
            s.m_TBG_BEARING = "B2";
        });
        // No DEPTH_OUT here, to show what the computed column gives when one of its two depths is
        // missing.
        bits.add([](CBitRecordSet& s) {
            s.m_UWI = "W1";
            s.m_BIT_NO = "2";
            s.m_DEPTH_IN.SetText("350.5");
        });
    }
    CBitRecordBuffer bit(&tdb.db());
    bit.m_strUWI = "W1";
    bit.LoadWindow(0, 10, true, false);
    ASSERT_EQ(bit.GetCount(), 2);
    // Column 5 is computed from the two depths: 350.5 - 100 = 250.50.
    EXPECT_EQ(bit.RowAt(0)->GetFieldText(5), "250.50");
    EXPECT_EQ(bit.RowAt(1)->GetFieldText(5), "-1.00"); // no DEPTH_OUT
    EXPECT_EQ(bit.RowAt(0)->m_strTbgBearing, "B2");
    // Valid columns are 0 to 21. An index on either side of that range gives an empty text, for
    // the captions below too.
    EXPECT_EQ(bit.RowAt(0)->GetFieldText(22), "");
    EXPECT_EQ(bit.RowAt(0)->GetFieldText(-1), "");
    EXPECT_EQ(bit.RowAt(0)->GetDataType(), 21);
    EXPECT_EQ(bit.GetFieldCaption(0), "Bit #");
    EXPECT_EQ(bit.GetFieldCaption(21), "Out Align.");
    EXPECT_EQ(bit.GetFieldCaption(22), "");
    // 350.5 is the DEPTH_OUT of row 0 as well as the DEPTH_IN of row 1. The last argument picks
    // the column: 1 searches the in depths and so finds row 1.
    EXPECT_EQ(bit.FindByDepth(350.5, "=", 1), 1);
    // The same search now reads the display depths: 500 is found among the in depths (1), 600
    // among the out depths (2), both in row 0.
    bit.m_bByDisplayDepth = true;
    EXPECT_EQ(bit.FindByDepth(500, "=", 1), 0);
    EXPECT_EQ(bit.FindByDepth(600, "=", 2), 0);

    {
        Seeded<CSideWallCoreSet> swc(tdb);
        swc.add([](CSideWallCoreSet& s) {
            s.m_UWI = "W1";
            // Run and core numbers are rounded to the nearest whole number, not cut off: 2.6
            // becomes "3" and 4.4 becomes "4".
            s.m_RUN_NO.SetText("2.6");
            s.m_CORE_NO.SetText("4.4");
            s.m_MEASURED_DEPTH.SetText("100.456");
        });
    }
    CSideWallCoreBuffer side(&tdb.db());
    side.m_strUWI = "W1";
    side.LoadWindow(90, 110, false, false);
    ASSERT_EQ(side.GetCount(), 1);
    EXPECT_EQ(side.RowAt(0)->m_strRunNo.GetText(), "3");
    EXPECT_EQ(side.RowAt(0)->m_strCoreNo.GetText(), "4");
    EXPECT_EQ(side.RowAt(0)->m_strMeasuredDepth.GetText(), "100.46");

    {
        Seeded<CCorePermeabilitySet> perm(tdb);
        perm.add([](CCorePermeabilitySet& s) {
            s.m_UWI = "W1";
            s.m_GROUP_ID = "0";
            s.m_TOP_DEPTH.SetText("12.345");
        });
    }
    CCorePermeabilityBuffer pb(&tdb.db());
    pb.m_strUWI = "W1";
    pb.m_strGroupId = "0";
    pb.LoadWindow(0, 100, true, false);
    ASSERT_EQ(pb.GetCount(), 1);
    // The tolerance accepts 12.35 and also an unrounded 12.345, which is 0.005 away, but not
    // 12.34. The length check on the next line then excludes the unrounded text, which has six
    // characters.
    EXPECT_NEAR(pb.RowAt(0)->m_strTopDepth.GetValue(0), 12.35, 0.0051);
    EXPECT_EQ(pb.RowAt(0)->m_strTopDepth.GetText().size(), 5); // two decimals

    {
        Seeded<CDirSurveyPointSet> stations(tdb);
        // The angles lie on both sides of the limit: exactly 90 is not yet past vertical, 90.0001
        // is. For the misrun flag only the capital "Y" counts.
        const std::pair<const char*, const char*> rows[] = {{"90", "y"}, {"90.0001", "Y"}};
        double md = 100;
        for (const auto& [angle, misrun] : rows)
            stations.add([&, angle = angle, misrun = misrun](CDirSurveyPointSet& s) {
                s.m_UWI = "W1";
                s.m_DIR_SURVEY_ID = "S";
                // md is captured by reference and raised at each call, giving 200 and 300, which
                // fixes the order of the rows. Both lie outside the window 0 to 10 passed below
                // and are still expected, so this kind is not limited by it.
                s.m_MEASURED_DEPTH.SetValue(md += 100);
                s.m_DEVIATION_ANGLE.SetText(angle);
                s.m_MISRUN = misrun;
            });
    }
    CDirSurveyPointBuffer survey(&tdb.db());
    survey.m_strUWI = "W1";
    survey.m_strSurveyId = "S";
    survey.LoadWindow(0, 10, false, false);
    ASSERT_EQ(survey.GetCount(), 2);
    EXPECT_FALSE(survey.RowAt(0)->m_bPastVertical);
    EXPECT_FALSE(survey.RowAt(0)->m_bMisrun); // lower-case "y"
    EXPECT_TRUE(survey.RowAt(1)->m_bPastVertical);
    EXPECT_TRUE(survey.RowAt(1)->m_bMisrun);
    // No display depth was stored; it is loaded as zero and not as an empty text.
    EXPECT_EQ(survey.RowAt(0)->m_strDisplayDepth.GetText(), "0.00");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(ReadOnlyRows, CoreBoxCarriesItsRowDepths) {
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    {
        Seeded<CCoreBoxSet> boxes(tdb);
        // Three records of the same box and core that differ only in the row number; the last has
        // none.
        for (const char* row : {"1", "2", ""})
            boxes.add([&](CCoreBoxSet& s) {
                s.m_UWI = "W1";
                s.m_BOX_NUMBER.SetText("3");
                s.m_CORE_NUMBER.SetText("1");
                s.m_ROW_NUMBER.SetText(row);
                // For the empty string row[0] is the terminating zero, so that record gets depth
                // 9. The depths 1, 2 and 9 lie inside the window and keep the records in this
                // order.
                s.m_CORE_TOP_DEPTH.SetText(row[0] ? row : "9");
            });
        Seeded<CCoreRowSet> rows(tdb);
        // Only row 1 of the box has depths stored, so only the first record can pick them up.
        rows.add([](CCoreRowSet& s) {
            s.m_UWI = "W1";
            s.m_BOX_NUMBER.SetText("3");
            s.m_CORE_NUMBER.SetText("1");
            s.m_ROW_NUMBER.SetText("1");
            s.m_ROW_TOP_DEPTH.SetText("1000.5");
            s.m_ROW_BASE_DEPTH.SetText("1001.5");
        });
    }
    CCoreBoxBuffer b(&tdb.db());
    b.m_strUWI = "W1";
    b.LoadWindow(0, 10, false, false);
    ASSERT_EQ(b.GetCount(), 3);
    EXPECT_EQ(b.RowAt(0)->m_strRowTopDepth.GetValue(-1), 1000.5);
    EXPECT_EQ(b.RowAt(0)->m_strRowBaseDepth.GetValue(-1), 1001.5);
    // A missing depth must stay null: a zero could be taken for a real depth.
    EXPECT_TRUE(b.RowAt(1)->m_strRowTopDepth.IsNull()); // no such box row
    EXPECT_TRUE(b.RowAt(2)->m_strRowTopDepth.IsNull()); // no row number
    EXPECT_TRUE(ui->boxes.empty());
    // The box key is not in row order: found all the same.
    EXPECT_EQ(b.FindByKey("3 1", "=", 0), 0);
}

TEST(ReadOnlyRows, CopiesAndTableCopies) {
    CCorePlugData plug;
    plug.m_strUWI = "W1";
    plug.m_strTopDepth.SetValue(12.5);
    plug.m_strPorHe.SetValue(0.12346);
    plug.m_cStatus = 'u';
    CCorePlugData copy;
    // A copied plug is not an exact copy: its remarks become "CORE" though the source had none,
    // and the status goes back to blank.
    copy.CopyFrom(plug);
    EXPECT_EQ(copy.m_strRemarks, "CORE");
    EXPECT_EQ(copy.m_cStatus, ' ');
    EXPECT_EQ(copy.m_strPorHe.GetText(), "0.1235");

    // Formations copy differently from plugs: the status is carried over, while the target keeps
    // its own label rectangle.
    CFormationData top, other;
    other.m_rcLabel = kv::Rect(1, 2, 3, 4);
    top.m_strFormation = "F";
    top.m_cStatus = 'u';
    other.CopyFrom(top);
    EXPECT_EQ(other.m_strFormation, "F");
    EXPECT_EQ(other.m_cStatus, 'u');
    EXPECT_EQ(other.m_rcLabel.right, 3);
    // Copying a row onto itself must be harmless and return the same object.
    EXPECT_EQ(other.CopyFrom(other), &other);

    // A set without a database is enough, since SetFromData only fills its fields; it returns the
    // set it was given.
    CCorePlugDataSet plugSet(nullptr);
    EXPECT_EQ(&SetFromData(plugSet, plug), &plugSet);
    // Numbers reach the set as text with the decimals of their column: two for the depth, four for
    // the porosity, where 0.12346 becomes 0.1235.
    EXPECT_EQ(plugSet.m_TOP_DEPTH.GetText(), "12.50");
    EXPECT_EQ(plugSet.m_POR_HE.GetText(), "0.1235");
    EXPECT_EQ(plugSet.m_REMARKS, "");

    CMDTData mdt;
    mdt.m_strUWI = "W1";
    mdt.m_strMobMdcp.SetValue(1.5);
    mdt.m_strComment = "c";
    CMDTSet mdtSet(nullptr);
    SetFromData(mdtSet, mdt);
    EXPECT_EQ(mdtSet.m_MOB_MDCP.GetText(), "1.5000");
    EXPECT_EQ(mdtSet.m_COMMENT, "c");

    CRangeData range;
    range.m_strId = "R";
    // Even this count is written with two decimals.
    range.m_strNumData.SetValue(3);
    CRangeDataSet rangeSet(nullptr);
    SetFromData(rangeSet, range);
    EXPECT_EQ(rangeSet.m_ID, "R");
    EXPECT_EQ(rangeSet.m_NUM_DATA.GetText(), "3.00");

    CDipMeterData dip;
    dip.m_strType = "T";
    // Dips have one decimal: 12.34 becomes "12.3".
    dip.m_strDip.SetValue(12.34);
    CDipMeterSet dipSet(nullptr);
    SetFromData(dipSet, dip);
    EXPECT_EQ(dipSet.m_TYPE, "T");
    EXPECT_EQ(dipSet.m_DIP.GetText(), "12.3");
}

} // namespace
