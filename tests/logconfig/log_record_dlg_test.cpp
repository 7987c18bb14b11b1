/*
 * Runs the configuration and track record dialogs against a seeded database and checks which rows
 * a save, rename or delete leaves behind. SetUp gives two configurations a track A with a layer
 * L1, so a statement keyed too loosely shows up in the other configuration's rows. openConfig and
 * openTrack hand a dialog its parent row and the asked id before showing it; the tests then edit
 * controls, send the save or delete command and read the tables back through column(). The last
 * test calls the store functions directly, inside InTransaction.
 */
#include "logconfig/log_config_dlg.h"
#include "logconfig/log_config_store.h"
#include "logconfig/log_track_dlg.h"
#include "logconfig/logconfig_fixture.h"

using kvtest::LogConfigTest;
using C = CLogConfigDlg;
using T = CLogTrackDlg;
using P = CRecordProtocol;

namespace {

// The two configurations differ where the tests need a contrast: Main has scale 240 and a NULL
// header flag, Other has scale 1200 and 'Y'. A changed seed value changes the expected texts
// below.
class RecordDialogs : public LogConfigTest {
protected:
    void SetUp() override {
        LogConfigTest::SetUp();
        for (const char* table : {"KV_LOG_CONFIGURATION", "KV_LOG_TRACK", "KV_LOG_LAYER"})
            exec(QString("DELETE FROM ") + table); // the template's rows stay out of the counts
        exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, HEADER_DISPLAY, Y_GRID_MAJOR, "
             "Y_GRID_MINOR, Y_GRID_INC) VALUES ('Well Log', 'Main', 1, 240, NULL, 10, 5, 1), "
             "('Well Log', 'Other', 2, 1200, 'Y', 10, 5, 1)");
        exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, SHOW_HEADER_BORDER) VALUES "
             "('Well Log', 'Main', 'A', 1, NULL), ('Well Log', 'Main', 'B', 2, NULL), "
             "('Well Log', 'Other', 'A', 1, NULL)");
        exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, SEQ_NO) VALUES "
             "('Well Log', 'Main', 'A', 'L1', 1), ('Well Log', 'Main', 'B', 'L2', 1), ('Well Log', 'Other', 'A', 'L1', 1)");
        // Main/A/L1 alone is given a display row here, which lets the tests read KV_LAYER_DISPLAY
        // without a WHERE clause and compare the whole result.
        exec("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, REF_ID) VALUES "
             "('Well Log', 'Main', 'A', 'L1', '1', 'R')");
        // With no condition on ID this marks track A active in both configurations, so a rename or
        // delete in Main must leave Other's reference standing.
        exec("UPDATE KV_LOG_CONFIGURATION SET ACTIVE_TRACK_ID = 'A' WHERE PRJ_ID = 'Well Log'");
        exec("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'L1' WHERE PRJ_ID = 'Well Log' AND ID = 'A'");
        projectRow.m_ID = "Well Log";
        configRow.m_PRJ_ID = "Well Log";
        configRow.m_ID = "Main";
    }
    // The members must be set before show(), because the dialog picks its record from them.
    // Opening empties m_strConfigId, so the id has to be set again for another opening.
    void openConfig(C& dlg, const QString& id, const QString& units) {
        dlg.m_pProjectSet = &projectRow;
        dlg.m_pDatabase = &db();
        dlg.m_strConfigId = id;
        dlg.m_strUnits = units;
        dlg.m_bMetricStyleScales = false;
        dlg.show();
    }
    void openTrack(T& dlg, const QString& id) {
        dlg.m_pConfigSet = &configRow;
        dlg.m_strTrackId = id;
        dlg.show();
    }
    CProjectSet projectRow{nullptr};
    // tdb belongs to the base fixture and therefore exists before this set is built on its
    // database.
    CLogConfigSet configRow{&tdb.db()};
};

// The imperial text is 1200 divided by the stored ratio: 240 gives 5 and 4800 gives 0.25. A metric
// scale is shown as stored, and a blank one stays blank.
TEST(ScaleText, ImperialInchesAndMetricRatios) {
    struct Case {
        const char* stored;
        bool metric;
        const char* shown;
    };
    for (const Case& c : {Case{"240", false, "5"}, Case{"1200", false, "1"}, Case{"4800", false, "0.25"},
                          Case{"2400", false, "0.5"}, Case{"500", true, "500"}, Case{"", false, ""}})
        EXPECT_EQ(C::ScaleText(CNumberText(QString(c.stored)), c.metric), c.shown) << c.stored;
}

TEST_F(RecordDialogs, ConfigurationShowsTheAskedRowAndScale) {
    C dlg;
    openConfig(dlg, "Other", "I");
    EXPECT_EQ(dlg.itemText(C::IdName), "Other");
    EXPECT_EQ(dlg.itemText(C::IdScale), "1");
    EXPECT_EQ(dlg.itemText(C::IdScaleLabel), "Scale:");
    EXPECT_TRUE(dlg.m_strConfigId.isEmpty());
    C metric;
    openConfig(metric, "Main", "M");
    EXPECT_EQ(metric.itemText(C::IdScale), "240");
    EXPECT_EQ(metric.count(C::IdScale), 9);
}

// Calls the filler by hand on an open dialog. With the flag set the list still has its 12 imperial
// entries and 240 still reads 5; changing m_strUnits is what switches label and list.
TEST_F(RecordDialogs, OlderScaleFillerGoesByTheUnitsAlone) {
    C dlg;
    openConfig(dlg, "Main", "I");
    dlg.m_bMetricStyleScales = true; // ignored by the older filler
    dlg.FillScaleListByUnits();
    EXPECT_EQ(dlg.count(C::IdScale), 12);
    EXPECT_EQ(dlg.itemText(C::IdScaleLabel), "Scale:");
    EXPECT_EQ(dlg.itemText(C::IdScale), "5");
    dlg.m_strUnits = "M";
    dlg.FillScaleListByUnits();
    EXPECT_EQ(dlg.stringAt(C::IdScale, 0), "36");
    EXPECT_EQ(dlg.itemText(C::IdScaleLabel), "Scale: 1:");
}

// The remark is edited so that the save has something to write. The untouched check box must leave
// the stored flag as it was: NULL, read here as an empty cell, for Main and 'Y' for Other.
TEST_F(RecordDialogs, DisplayHeaderKeepsNullWhenLeftClear) {
    for (const QString id : {"Main", "Other"}) {
        C dlg;
        openConfig(dlg, id, "M");
        dlg.setItemText(C::IdRemark, "edited");
        dlg.clickButton(P::ID_FILE_SAVE);
        EXPECT_EQ(column("SELECT REMARK, HEADER_DISPLAY FROM KV_LOG_CONFIGURATION WHERE ID = '" + id + "'"),
                  QStringList{id == "Main" ? "edited|" : "edited|Y"});
    }
    // Cleared on a row holding "Y" it writes "N".
    C dlg;
    openConfig(dlg, "Other", "M");
    dlg.setCheck(C::IdHeaderDisplay, 0);
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT HEADER_DISPLAY FROM KV_LOG_CONFIGURATION WHERE ID = 'Other'"), QStringList{"N"});
}

// The refused value must not reach the table, so the major spacing stays at the seeded 10.
TEST_F(RecordDialogs, SpacingOutOfRangeStopsTheSave) {
    C dlg;
    openConfig(dlg, "Main", "M");
    dlg.setItemText(C::IdMajor, "1001");
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT Y_GRID_MAJOR FROM KV_LOG_CONFIGURATION WHERE ID = 'Main'"), QStringList{"10"});
}

// The new name reaches tracks, layers and display rows, and its apostrophe checks the quoting in
// the statements that carry it. Other's track A must keep its parent, and no transaction may stay
// open after the save.
TEST_F(RecordDialogs, RenamedConfigurationKeepsItsTracksAndLayers) {
    C dlg;
    openConfig(dlg, "Main", "M");
    dlg.setItemText(C::IdName, "Bob's Main");
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID, ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' ORDER BY LOG_CONFIG_ID, ID"),
              (QStringList{"Bob's Main|A", "Bob's Main|B", "Other|A"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE LOG_CONFIG_ID = 'Bob''s Main'"), QStringList{"2"});
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID FROM KV_LAYER_DISPLAY"), QStringList{"Bob's Main"});
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(RecordDialogs, DeletedConfigurationTakesItsChildren) {
    C dlg;
    openConfig(dlg, "Main", "M");
    dlg.sendCommand(P::ID_RECORD_DELETE);
    EXPECT_TRUE(dlg.m_bDeleted);
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log'"), QStringList{"Other"});
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log'"), QStringList{"Other"});
    EXPECT_TRUE(column("SELECT ID FROM KV_LAYER_DISPLAY").isEmpty());
    EXPECT_FALSE(db().inTransaction());
}

// Renaming A to A2 has to move the layer, the display row and Main's ACTIVE_TRACK_ID together. The
// border flag was NULL and its box was not touched, so it still reads as an empty cell.
TEST_F(RecordDialogs, RenamedTrackKeepsItsLayersAndBorderNullStays) {
    T dlg;
    openTrack(dlg, "A");
    EXPECT_EQ(dlg.itemText(T::IdName), "A");
    dlg.setItemText(T::IdName, "A2");
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT TRACK_ID, ID FROM KV_LOG_LAYER WHERE LOG_CONFIG_ID = 'Main' ORDER BY TRACK_ID"),
              (QStringList{"A2|L1", "B|L2"}));
    EXPECT_EQ(column("SELECT TRACK_ID FROM KV_LAYER_DISPLAY"), QStringList{"A2"});
    EXPECT_EQ(column("SELECT ACTIVE_TRACK_ID FROM KV_LOG_CONFIGURATION ORDER BY ID"), (QStringList{"A2", "A"}));
    EXPECT_EQ(column("SELECT SHOW_HEADER_BORDER FROM KV_LOG_TRACK WHERE ID = 'A2'"), QStringList{""});
    // The other configuration's track of the same name is untouched.
    EXPECT_EQ(column("SELECT TRACK_ID FROM KV_LOG_LAYER WHERE LOG_CONFIG_ID = 'Other'"), QStringList{"A"});
    T again;
    openTrack(again, "B");
    again.setCheck(T::IdHeaderBorder, 1);
    again.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT SHOW_HEADER_BORDER FROM KV_LOG_TRACK WHERE ID = 'B'"), QStringList{"Y"});
}

// The track dialog edits the asked track and offers New: a track made there
// is stored in the dialog's configuration and reported as added.
TEST_F(RecordDialogs, NewTrackIsOfferedAndStored) {
    T dlg;
    openTrack(dlg, "B");
    EXPECT_EQ(dlg.itemText(T::IdName), "B");
    ASSERT_TRUE(dlg.item(P::ID_RECORD_ADD)->isEnabled());
    EXPECT_TRUE(dlg.item(P::ID_RECORD_DELETE)->isEnabled());
    dlg.clickButton(P::ID_RECORD_ADD);
    // New clears the fields and turns the next save into an insert; the final check proves that B,
    // the track first opened, was not overwritten by C.
    EXPECT_EQ(dlg.itemText(T::IdName), "");
    dlg.setItemText(T::IdName, "C");
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("SELECT PRJ_ID, LOG_CONFIG_ID, ID FROM KV_LOG_TRACK WHERE ID = 'C'"),
              QStringList{"Well Log|Main|C"});
    EXPECT_TRUE(dlg.m_bAdded);
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_TRACK WHERE LOG_CONFIG_ID = 'Main' AND ID = 'B'"), QStringList{"B"});
}

// Main's reference to the deleted track is cleared as well, while Other still points at its own A.
TEST_F(RecordDialogs, DeletedTrackTakesItsLayers) {
    T dlg;
    openTrack(dlg, "A");
    dlg.sendCommand(P::ID_RECORD_DELETE);
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID, TRACK_ID FROM KV_LOG_LAYER ORDER BY LOG_CONFIG_ID"),
              (QStringList{"Main|B", "Other|A"}));
    EXPECT_EQ(column("SELECT ACTIVE_TRACK_ID FROM KV_LOG_CONFIGURATION ORDER BY ID"), (QStringList{"", "A"}));
}

TEST_F(RecordDialogs, LayerRenameAndDeleteCarryTheDisplayRows) {
    namespace lc = kv::logconfig;
    lc::InTransaction(db(), [&] { lc::RenameLayerChildren(db(), "Well Log", "Main", "A", "L1", "L9"); });
    EXPECT_EQ(column("SELECT ID FROM KV_LAYER_DISPLAY"), QStringList{"L9"});
    EXPECT_EQ(column("SELECT ACTIVE_LAYER_ID FROM KV_LOG_TRACK WHERE LOG_CONFIG_ID = 'Main' AND ID = 'A'"),
              QStringList{"L9"});
    // The layer's own row is renamed separately here, so that DeleteLayer finds the same id in the
    // layer, its display row and the track's active layer.
    exec("UPDATE KV_LOG_LAYER SET ID = 'L9' WHERE LOG_CONFIG_ID = 'Main' AND TRACK_ID = 'A'");
    lc::InTransaction(db(), [&] { lc::DeleteLayer(db(), "Well Log", "Main", "A", "L9"); });
    EXPECT_TRUE(column("SELECT ID FROM KV_LAYER_DISPLAY").isEmpty());
    EXPECT_EQ(column("SELECT ACTIVE_LAYER_ID FROM KV_LOG_TRACK WHERE LOG_CONFIG_ID = 'Main' AND ID = 'A'"),
              QStringList{""});
    // A failing statement rolls the whole step back.
    EXPECT_THROW(lc::InTransaction(db(), [&] {
                     // This delete succeeds before the next statement throws. Layer L2 of track B
                     // must be back afterwards, which shows that InTransaction undid the finished
                     // part, passed the error on and closed the transaction.
                     lc::DeleteTrack(db(), "Well Log", "Main", "B");
                     db().ExecuteSQL("UPDATE NO_SUCH_TABLE SET X = 1");
                 }),
                 kv::DbError);
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE LOG_CONFIG_ID = 'Main' AND TRACK_ID = 'B'"),
              QStringList{"1"});
    EXPECT_FALSE(db().inTransaction());
}

} // namespace
