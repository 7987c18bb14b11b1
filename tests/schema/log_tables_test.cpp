// Log configurations, tracks, layers, layer display settings, layer types and
// project curve sets.
#include "schema/log_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

// BuildKeyFilter rewrites m_keyFilter from the key members as they stand at the call. An
// apostrophe in a value is doubled, so P'1 goes into the SQL as 'P''1'. With the row's own ID
// empty the whole filter is empty: the remaining parts alone would match every sibling row.
TEST(LogTables, KeyFiltersAreGuardedByIdAndQuoteTheirValues) {
    CLogConfigSet config;
    config.m_PRJ_ID = "P'1";
    config.m_ID = "Main";
    config.BuildKeyFilter();
    EXPECT_EQ(config.m_keyFilter, "PRJ_ID = 'P''1' AND ID = 'Main'");
    // Only the ID is cleared and the project stays set, so the empty result shows that the row's
    // own ID decides. It also shows that the filter of the call before is overwritten.
    config.m_ID.clear();
    config.BuildKeyFilter();
    EXPECT_EQ(config.m_keyFilter, "");

    CLogTrackSet track;
    track.m_PRJ_ID = "P1";
    track.m_LOG_CONFIG_ID = "Main";
    track.m_ID = "Depth";
    track.BuildKeyFilter();
    EXPECT_EQ(track.m_keyFilter, "PRJ_ID = 'P1' AND LOG_CONFIG_ID = 'Main' AND ID = 'Depth'");
    track.m_ID.clear();
    track.BuildKeyFilter();
    EXPECT_EQ(track.m_keyFilter, "");

    CLogLayerSet layer;
    layer.m_PRJ_ID = "P1";
    layer.m_LOG_CONFIG_ID = "Main";
    layer.m_TRACK_ID = "T";
    layer.m_ID = "GR";
    layer.BuildKeyFilter();
    EXPECT_EQ(layer.m_keyFilter,
              "PRJ_ID = 'P1' AND LOG_CONFIG_ID = 'Main' AND TRACK_ID = 'T' AND ID = 'GR'");
    layer.m_ID.clear();
    layer.BuildKeyFilter();
    EXPECT_EQ(layer.m_keyFilter, "");

    CLayerDisplaySet display;
    display.m_PRJ_ID = "P1";
    display.m_LOG_CONFIG_ID = "Main";
    display.m_TRACK_ID = "T";
    display.m_ID = "GR";
    display.m_OBJ_TYPE.SetText("3");
    // A text that would be plain to see in the filter if REF_ID took part in the key. OBJ_TYPE
    // does take part and is written in quotes, although it is set as a number text.
    display.m_REF_ID = "not part of the key";
    display.BuildKeyFilter();
    EXPECT_EQ(display.m_keyFilter, "PRJ_ID = 'P1' AND LOG_CONFIG_ID = 'Main' AND TRACK_ID = 'T' "
                                   "AND ID = 'GR' AND OBJ_TYPE = '3'");

    // The layer type's ID is numeric in the table: written from its parsed value.
    CLayerTypeSet type;
    // A number never set gives an empty filter, as an empty text ID does in the other sets.
    type.BuildKeyFilter();
    EXPECT_EQ(type.m_keyFilter, "");
    type.m_ID.SetText("12.0");
    type.BuildKeyFilter();
    EXPECT_EQ(type.m_keyFilter, "ID = 12");

    CPrjCurveSetSet curves;
    curves.m_ID = "C'7";
    curves.BuildKeyFilter();
    EXPECT_EQ(curves.m_keyFilter, "ID = 'C''7'");
}

// Construction and ClearFields do not give the same state everywhere. The track borders are "Y"
// after both, but a layer's bit mask is null when new and 5 once cleared. The decimals belong to
// the field and outlast clearing.
TEST(LogTables, DefaultsDecimalsAndClearFields) {
    CLogTrackSet track;
    EXPECT_EQ(track.m_LEFT_BORDER, "Y");
    EXPECT_EQ(track.m_RIGHT_BORDER, "Y");
    EXPECT_EQ(track.m_SHOW_HEADER_BORDER, "Y");
    EXPECT_TRUE(track.m_ID.isEmpty());
    track.m_ID = "T";
    track.m_LEFT_BORDER = "N";
    track.m_WIDTH.SetText("2.5");
    track.ClearFields();
    EXPECT_TRUE(track.m_ID.isEmpty());
    EXPECT_TRUE(track.m_WIDTH.IsNull());
    EXPECT_EQ(track.m_LEFT_BORDER, "Y");
    EXPECT_EQ(track.m_RIGHT_BORDER, "Y");
    EXPECT_EQ(track.m_SHOW_HEADER_BORDER, "Y");
    EXPECT_EQ(track.m_WIDTH.m_nDecimals, 2);

    CLogLayerSet layer;
    EXPECT_TRUE(layer.m_BITMASK.IsNull()); // a new recordset starts empty
    EXPECT_EQ(layer.m_SCALE_INTERVAL.m_nDecimals, 3);
    EXPECT_EQ(layer.m_X_GRID_LEFT_SCALE2.m_nDecimals, 5);
    layer.m_ID = "GR";
    layer.m_BITMASK.SetText("2");
    layer.ClearFields();
    EXPECT_TRUE(layer.m_ID.isEmpty());
    // ClearFields replaces the 2 with the default 5 instead of emptying the field, so a caller who
    // wants the default has to call it. The 0 passed to GetValue differs from 5 and so cannot pass
    // for the stored value.
    EXPECT_EQ(layer.m_BITMASK.m_strText, "5");
    EXPECT_EQ(layer.m_BITMASK.GetValue(0), 5);
    EXPECT_EQ(layer.m_MDT_RUN_NO.m_nDecimals, 0);

    CLogConfigSet config;
    EXPECT_EQ(config.m_LOG_INC.m_nDecimals, 5);
    EXPECT_EQ(config.m_TOP_DEPTH.m_nDecimals, 2);
    EXPECT_EQ(config.GetDefaultSQL(), "KV_LOG_CONFIGURATION");
    EXPECT_EQ(track.GetClassLevel(), 2);
}

// Each test gets a fixture object, and with it a TestDatabase, of its own. No table is made here:
// a test must call createTable before it uses addLayer or count.
struct LogDb : ::testing::Test {
    kvtest::TestDatabase tdb;

    // Writes one layer through a recordset of its own, so the caller's recordsets keep their
    // position. Graphics, dip and MDT run are filled on purpose, for the copy test to see them
    // dropped. A failed ASSERT leaves only this helper, not the calling test.
    void addLayer(const QString& prj, const QString& track, const QString& id, int seq) {
        CLogLayerSet s(&tdb.db());
        s.Open();
        s.AddNew();
        s.m_PRJ_ID = prj;
        s.m_LOG_CONFIG_ID = "Main";
        s.m_TRACK_ID = track;
        s.m_ID = id;
        s.m_OBJ_TYPE.SetValue(1);
        s.m_DATASET.SetText("2");
        s.m_SEQ_NO.SetValue(seq);
        s.m_GRAPHICS_ID = "pics";
        s.m_DIP_ID = "dips";
        s.m_MDT_RUN_NO.SetValue(3);
        s.m_X_GRID_LEFT_SCALE.SetText("0.12345");
        s.m_REMARK = "remark " + id;
        ASSERT_TRUE(s.Update());
    }
    // The table name is joined into the SQL as it stands, so pass a literal. COUNT(*) gives one
    // row even for an empty table, which is why at(0) needs no check.
    int count(const char* table) {
        return tdb->selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .at(0)
            .at(0)
            .toInt();
    }
};

TEST_F(LogDb, LayerKeyFilterFindsAndDeletesOnlyItsRowWithApostrophes) {
    CLogLayerSet layers(&tdb.db());
    tdb.createTable(layers);
    // The three rows differ in one key part each: GR2 is a sibling in the same track, and OBrien
    // is the same project name without its apostrophe. A filter with lost quoting or a missing
    // part would hit one of them too.
    addLayer("O'Brien", "T'1", "GR", 1);
    addLayer("O'Brien", "T'1", "GR2", 2);
    addLayer("OBrien", "T'1", "GR", 1);

    CLogLayerSet one(&tdb.db());
    one.m_PRJ_ID = "O'Brien";
    one.m_LOG_CONFIG_ID = "Main";
    one.m_TRACK_ID = "T'1";
    one.m_ID = "GR";
    one.BuildKeyFilter();
    // BuildKeyFilter fills m_keyFilter only. The query is restricted by m_filter, so the text has
    // to be handed over before Open.
    one.m_filter = one.m_keyFilter;
    one.Open();
    ASSERT_FALSE(one.IsEOF());
    EXPECT_EQ(one.m_REMARK, "remark GR");
    EXPECT_EQ(one.m_X_GRID_LEFT_SCALE.m_strText, "0.12345");
    EXPECT_EQ(one.m_DATASET.m_strText, "2");
    // Reaching the end after one step proves that the filter found a single row. MoveFirst then
    // goes back to it, because Delete needs a current row.
    one.MoveNext();
    EXPECT_TRUE(one.IsEOF());
    one.MoveFirst();
    one.Delete();

    auto rows = tdb->selectTexts("SELECT PRJ_ID, ID FROM KV_LOG_LAYER ORDER BY PRJ_ID, ID");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], QStringList({"O'Brien", "GR2"}));
    EXPECT_EQ(rows[1], QStringList({"OBrien", "GR"}));
}

// The copy of a log structure: append copies in SEQ_NO order, give each its new
// keys, save; a copied layer leaves the pictures, dips and MDT run behind.
TEST_F(LogDb, AppendCopyOfLayersLeavesGroupIdsBehind) {
    CLogLayerSet target(&tdb.db());
    tdb.createTable(target);
    // B is written before A although it comes second by SEQ_NO, so copying in the order of writing
    // would not pass for sorting.
    addLayer("P1", "T", "B", 2);
    addLayer("P1", "T", "A", 1);

    CLogLayerSet source(&tdb.db());
    // The filter also keeps the loop finite in its reading: the copies are saved under P2 and so
    // cannot turn up in the source.
    source.m_filter = "PRJ_ID = 'P1'";
    source.m_sort = "SEQ_NO";
    target.Open();
    int copied = 0;
    kvtest::ScopedUi ui;
    while (true) {
        // AppendCopyOf opens the source itself, as nothing here does. It returns true at the end
        // of the source as well, so IsEOF must be asked before the target is touched.
        ASSERT_TRUE(target.AppendCopyOf(source));
        if (source.IsEOF())
            break;
        EXPECT_EQ(target.m_TRACK_ID, "T");
        EXPECT_TRUE(target.m_GRAPHICS_ID.isEmpty());
        EXPECT_TRUE(target.m_DIP_ID.isEmpty());
        EXPECT_TRUE(target.m_MDT_RUN_NO.IsNull());
        // Until here the copy still bears the keys of its source row. They must be changed before
        // Update, or it would be saved under the key of the original.
        target.m_PRJ_ID = "P2";
        target.m_TRACK_ID = "T2";
        ASSERT_TRUE(target.Update());
        ++copied;
        // AppendCopyOf copies the current source row without moving on, so the step to the next
        // one is the caller's.
        source.MoveNext();
    }
    EXPECT_EQ(copied, 2);
    EXPECT_TRUE(ui->boxes.empty());
    auto rows =
        tdb->selectTexts("SELECT ID, TRACK_ID, SEQ_NO, GRAPHICS_ID, DIP_ID, MDT_RUN_NO, "
                         "OBJ_TYPE, REMARK FROM KV_LOG_LAYER WHERE PRJ_ID = 'P2' ORDER BY SEQ_NO");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at(0), "A");
    EXPECT_EQ(rows[0].at(1), "T2");
    // The fields left behind are stored as NULL, not as empty text.
    EXPECT_TRUE(rows[0].at(3).isNull());
    EXPECT_TRUE(rows[0].at(4).isNull());
    EXPECT_TRUE(rows[0].at(5).isNull());
    EXPECT_EQ(rows[0].at(6).toDouble(), 1);
    EXPECT_EQ(rows[1].at(7), "remark B");
}

TEST_F(LogDb, AppendCopyOfTracksAndConfigurationsCopiesEveryColumn) {
    CLogTrackSet tracks(&tdb.db());
    tdb.createTable(tracks);
    tracks.Open();
    tracks.AddNew();
    tracks.m_PRJ_ID = "P1";
    tracks.m_LOG_CONFIG_ID = "Main";
    tracks.m_ID = "Depth";
    tracks.m_WIDTH.SetText("1.25");
    // Only the left border is set after AddNew. The right one is stored without a value, which
    // shows that AddNew does not put in the "Y" of a new track object.
    tracks.m_LEFT_BORDER = "N";
    tracks.m_HEADER_LINE_2 = "second";
    ASSERT_TRUE(tracks.Update());

    CLogTrackSet source(&tdb.db());
    CLogTrackSet target(&tdb.db());
    target.Open();
    ASSERT_TRUE(target.AppendCopyOf(source));
    // The target is left in the middle of adding, so that the caller can change the keys before
    // Update.
    ASSERT_TRUE(target.IsAdding());
    target.m_PRJ_ID = "P2";
    ASSERT_TRUE(target.Update());
    auto rows = tdb->selectTexts("SELECT ID, LEFT_BORDER, RIGHT_BORDER, HEADER_LINE_2, WIDTH "
                                 "FROM KV_LOG_TRACK WHERE PRJ_ID = 'P2'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].mid(0, 4),
              QStringList({"Depth", "N", "", "second"})); // a null border stays null
    EXPECT_EQ(rows[0].at(4).toDouble(), 1.25);

    CLogConfigSet configs(&tdb.db());
    tdb.createTable(configs);
    CLogConfigSet emptySource(&tdb.db());
    configs.Open();
    EXPECT_TRUE(configs.AppendCopyOf(emptySource)); // empty table: nothing to copy
    // The true result alone does not say that a row was copied; IsAdding does.
    EXPECT_FALSE(configs.IsAdding());
    EXPECT_EQ(count("KV_LOG_CONFIGURATION"), 0);
}

TEST_F(LogDb, AppendCopyOfReportsADatabaseErrorAndDropsTheRow) {
    CLogConfigSet configs(&tdb.db());
    tdb.createTable(configs);
    configs.Open();
    CLogConfigSet source(&tdb.db());
    // The unknown column makes the query fail when AppendCopyOf opens the source. The error ends
    // there as one warning box and a false result, and the target is no longer adding a row.
    source.m_filter = "NO_SUCH_COLUMN = 1";
    kvtest::ScopedUi ui;
    EXPECT_FALSE(configs.AppendCopyOf(source));
    EXPECT_FALSE(configs.IsAdding());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].caption.isEmpty());
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconWarning);
}

TEST_F(LogDb, PrjCurveSetCopyLeavesIdEmpty) {
    CPrjCurveSetSet curves(&tdb.db());
    tdb.createTable(curves);
    curves.Open();
    curves.AddNew();
    curves.m_ID = "C1";
    curves.m_SEQ_NO = "1";
    curves.m_LOG_RUN.SetText("2");
    curves.m_CURVE_HEADING = "GR";
    ASSERT_TRUE(curves.Update());

    CPrjCurveSetSet source(&tdb.db());
    ASSERT_TRUE(curves.AppendCopyOf(source));
    // Unlike a layer or track copy, this one comes without its ID while the other fields are kept.
    // The caller has to give a new ID before saving.
    EXPECT_TRUE(curves.m_ID.isEmpty());
    EXPECT_EQ(curves.m_CURVE_HEADING, "GR");
    EXPECT_EQ(curves.m_LOG_RUN.m_strText, "2");
    curves.m_ID = "C2";
    ASSERT_TRUE(curves.Update());
    EXPECT_EQ(count("KV_PRJ_CURVE_SET"), 2);
}

TEST(LogTables, LayerDisplayAssignFieldsKeepsRefId) {
    CLayerDisplaySet from;
    from.m_ID = "GR";
    from.m_REF_ID = "theirs";
    from.m_NUM3.SetText("1.5");
    from.m_TXT2 = "t";
    CLayerDisplaySet to;
    to.m_REF_ID = "mine";
    // A value the source does not have: AssignFields must carry the null over it, not skip empty
    // fields. Only REF_ID keeps what the receiver had.
    to.m_NUM1.SetText("9");
    to.AssignFields(from);
    EXPECT_EQ(to.m_ID, "GR");
    EXPECT_EQ(to.m_REF_ID, "mine");
    EXPECT_EQ(to.m_NUM3.m_strText, "1.5");
    EXPECT_EQ(to.m_NUM3.m_nDecimals, 5);
    EXPECT_TRUE(to.m_NUM1.IsNull());
    EXPECT_EQ(to.m_TXT2, "t");
}

TEST_F(LogDb, LayerTypeIdsComeFromTheDocLayerTypeCounter) {
    tdb->execute("CREATE TABLE KV_SEQUENCE (NAME VARCHAR(255), NEXT_VALUE DOUBLE PRECISION)");
    CLayerTypeSet types(&tdb.db());
    tdb.createTable(types);
    kvtest::ScopedUi ui;

    // No counter row: the error is shown and passed on.
    types.Open();
    types.AddNew();
    types.m_NAME = "User Layer";
    EXPECT_THROW(types.AssignNewId(), kv::DbError);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains("DOC LAYER TYPE"));
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconWarning);
    // The failed AssignNewId leaves the row begun by AddNew, so it is dropped before the next
    // AddNew.
    types.CancelUpdate();

    // The COLOR counter is there to show that the right row is picked by name: it must still be 50
    // at the end.
    tdb->execute("INSERT INTO KV_SEQUENCE (NAME, NEXT_VALUE) VALUES ('COLOR', 50)");
    tdb->execute("INSERT INTO KV_SEQUENCE (NAME, NEXT_VALUE) VALUES ('DOC LAYER TYPE', 1000)");
    // NEXT_VALUE holds the next free number: it is handed out first and raised afterwards. From
    // 1000 the two rows get 1000 and 1001, and 1002 is left in the table.
    for (int expected : {1000, 1001}) {
        types.AddNew();
        types.m_NAME = QStringLiteral("User %1").arg(expected);
        ASSERT_TRUE(types.AssignNewId());
        EXPECT_EQ(types.m_ID.GetValue(-1), expected);
        ASSERT_TRUE(types.Update());
    }
    auto next = tdb->selectTexts("SELECT NAME, NEXT_VALUE FROM KV_SEQUENCE ORDER BY NAME");
    EXPECT_EQ(next.at(0).at(1).toDouble(), 50);
    EXPECT_EQ(next.at(1).at(0), "DOC LAYER TYPE");
    EXPECT_EQ(next.at(1).at(1).toDouble(), 1002);
    // Still the one box of the failure above; the two good calls showed none.
    EXPECT_EQ(ui->boxes.size(), 1u);

    CLayerTypeSet detached;
    EXPECT_FALSE(detached.AssignNewId()); // no connection
}

} // namespace
