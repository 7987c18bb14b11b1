/*
 * Drives the log builder dialog through its controls against a seeded database and checks both
 * what the lists show and which rows are stored. A test opens a dialog with openBuilder, usually
 * fills the active log from the SYSTEM template, then selects rows by index and clicks buttons by
 * control id. Rows under PRJ_ID 'SYSTEM' are the source side, rows under 'Well Log' the active
 * log. Answers to the name question are queued in names before the click that asks for them; what
 * the dialog asked or reported is read back from askedNames and ui. Layer moves, widths and
 * display flags reach the tables at once, but a moved track's order is written only when the
 * dialog closes.
 */
#include "logconfig/logconfig_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "forms/well_dlg.h"
#include "logview/pane_view.h"

#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using B = CLogBuilderDlg;
using kvtest::LogConfigTest;

namespace {

// Cuts the seed down to five template tracks so that the literal indexes in the tests hold: 0
// Curves, 1 Depth, 2 Lithology, 3 Description, 4 Core Photo Magnify. They apply to the source list
// and, right after addAll, to the active list as well.
class Builder : public LogConfigTest {
protected:
    // The template's shown tracks and its core photo track: the family
    // tracks of the seed play no part in what is tested here.
    void SetUp() override {
        // The base set-up has to run first: the deletes below take rows out of what it seeds.
        LogConfigTest::SetUp();
        const QString family = "PRJ_ID = 'SYSTEM' AND TRACK_ID NOT IN ('Curves', 'Depth', 'Lithology', "
                               "'Description', 'Core Photo Magnify')";
        exec("DELETE FROM KV_LOG_LAYER WHERE " + family);
        // The track table calls its key ID where the layer table has TRACK_ID, so the same
        // condition serves both once that one column name is replaced.
        exec("DELETE FROM KV_LOG_TRACK WHERE " + QString(family).replace("TRACK_ID", "ID"));
    }
    // The active log holds every template track (Add All).
    void addAll(B& dlg) {
        dlg.clickButton(B::IdAddAll);
        // A failing ASSERT leaves only this helper; the calling test carries on with its
        // index-based steps.
        ASSERT_EQ(trackIds(dlg), (QStringList{"Curves", "Depth", "Lithology", "Description", "Core Photo Magnify"}));
    }
    // The selection in the active list decides where the copy lands, so set it before calling. The
    // name is queued ahead of the click because Add asks for it while the click is being handled.
    void copyTrack(B& dlg, int sourceIndex, const QString& name) {
        select(dlg, B::IdSrcTracks, sourceIndex);
        names.push_back(name);
        dlg.clickButton(B::IdAdd);
    }
    // ID as second sort key keeps the result fixed even if two tracks share a SEQ_NO.
    QStringList storedOrder() {
        return column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' ORDER BY SEQ_NO, ID");
    }
};

TEST_F(Builder, NewLogGetsTheStriplogRowAndListsTheTemplate) {
    B dlg;
    openBuilder(dlg);
    EXPECT_EQ(dlg.m_strConfigId, "Striplog");
    // column joins the fields of a row with '|', so the closing bar with nothing after it is the
    // empty REMARK.
    EXPECT_EQ(column("SELECT ID, SEQ_NO, WORKSPACE_WIDTH, LOG_SCALE, GRID_INC_L_STYLE, GRID_MAJOR_L_WIDTH, "
                     "Y_GRID_TYPE, HEADER_DISPLAY, HEADER_LENGTH, REMARK FROM KV_LOG_CONFIGURATION "
                     "WHERE PRJ_ID = 'Well Log'"),
              QStringList{"Striplog|1|8|240|Dot|2|Linear|Y|1.75|"});
    EXPECT_EQ(lines(dlg, B::IdSrcTracks),
              (QStringList{"Curves", "Depth", "Lithology (%)", "Description", "Core Photo Magnify"}));
    select(dlg, B::IdSrcTracks, 2);
    // The list shows the label "Lithology (%)" while the member holds the bare ID that the queries
    // need.
    EXPECT_EQ(dlg.m_strSrcTrackId, "Lithology");
    EXPECT_EQ(lines(dlg, B::IdSrcLayers), QStringList{"Lithology (%)"});
    EXPECT_EQ(dlg.m_strSrcLayerId, "Lithology");
    EXPECT_TRUE(lines(dlg, B::IdTracks).isEmpty());
    // The Striplog row has been written by now, yet creating it on opening does not count as a
    // change.
    EXPECT_FALSE(dlg.m_bModified);
}

TEST_F(Builder, WithoutTemplateLogAddDoesNothing) {
    exec("DELETE FROM KV_PROJECT WHERE ID = 'SYSTEM'");
    B dlg;
    openBuilder(dlg);
    // With the SYSTEM project gone the source log list is empty, so both Add buttons are clicked
    // with nothing to copy from.
    EXPECT_EQ(dlg.count(B::IdSrcLog), 0);
    dlg.clickButton(B::IdAdd);
    dlg.clickButton(B::IdAddAll);
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log'").isEmpty());
    EXPECT_FALSE(dlg.m_bModified);
}

TEST_F(Builder, CopiedTrackStandsBeforeTheSelectedOneAndOrderIsWrittenOnExit) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    select(dlg, B::IdTracks, 3); // Description, the fourth
    copyTrack(dlg, 2, "Lithology");
    // The source name (without " (%)") was offered; the copy lands fourth.
    EXPECT_EQ(askedNames.back(), "Lithology");
    // Lithology exists already: that is said and nothing moves.
    EXPECT_FALSE(ui->boxes.empty());
    EXPECT_EQ(dlg.count(B::IdTracks), 5);
    EXPECT_EQ(dlg.curSel(B::IdTracks), 3);
    // The apostrophe checks that a name with a quote gets through the SQL unharmed, both on
    // writing and on reading back.
    copyTrack(dlg, 2, "Lith O'Neil");
    EXPECT_EQ(trackIds(dlg),
              (QStringList{"Curves", "Depth", "Lithology", "Lith O'Neil", "Description", "Core Photo Magnify"}));
    // The copy took index 3 and the selection; Description moved on to index 4.
    EXPECT_EQ(dlg.curSel(B::IdTracks), 3);
    EXPECT_EQ(dlg.m_strTrackId, "Lith O'Neil");
    EXPECT_EQ(lines(dlg, B::IdLayers), QStringList{"Lithology\t(W1)"});
    // With the first track selected the copy comes first.
    select(dlg, B::IdTracks, 0);
    copyTrack(dlg, 0, "Curves 2");
    EXPECT_EQ(trackIds(dlg).first(), "Curves 2");
    // Cancelling the name copies nothing.
    names.push_back(std::nullopt);
    // The queued nullopt plays the cancelled question. The count stays at 7: five from Add All
    // plus "Lith O'Neil" and "Curves 2".
    dlg.clickButton(B::IdAdd);
    EXPECT_EQ(dlg.count(B::IdTracks), 7);
    dlg.clickButton(kv::IdCancel); // Exit
    EXPECT_EQ(storedOrder(), trackIds(dlg));
    // Exit numbers the tracks afresh from 1 without gaps, whatever numbers the copies were given
    // before.
    EXPECT_EQ(column("SELECT SEQ_NO FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' ORDER BY SEQ_NO"),
              (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
}

// A family's first layer comes selected with it: a click on that layer makes
// Add copy the layer, not the whole track, and the copy goes first in its
// track, drawn over the lithology fill that would hide it.
TEST_F(Builder, AClickOnTheSelectedLayerCopiesItAndTheCopyComesFirst) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    // Added after addAll, so that the track is in the template but not in the active log, which
    // keeps its five tracks.
    exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
         "('SYSTEM', 'Striplog', 'Symbols', 9, 1, 'N')");
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO) VALUES "
         "('SYSTEM', 'Striplog', 'Symbols', 'Sedimentary Structures', 29, 3)");
    select(dlg, B::IdSrcLog, dlg.curSel(B::IdSrcLog)); // the template read again
    // Looked up by name, since the fixed indexes do not cover this extra track.
    const int family = int(lines(dlg, B::IdSrcTracks).indexOf("Symbols"));
    ASSERT_GE(family, 0);
    select(dlg, B::IdSrcTracks, family);
    ASSERT_EQ(dlg.checkedRadioButton(B::IdSrcTracksRadio, B::IdSrcLayersRadio), B::IdSrcTracksRadio);
    auto* list = qobject_cast<QListWidget*>(dlg.item(B::IdSrcLayers));
    ASSERT_TRUE(list && list->count() == 1 && list->currentRow() == 0);
    // The layer is already the current row, so setting the selection would change nothing; only a
    // real mouse click can show that the dialog reacts to it. The event goes to the viewport
    // because visualItemRect is in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(dlg.checkedRadioButton(B::IdSrcTracksRadio, B::IdSrcLayersRadio), B::IdSrcLayersRadio);

    // The selected active track is the one that receives the copied layer.
    select(dlg, B::IdTracks, int(trackIds(dlg).indexOf("Lithology")));
    names.push_back(QString("Sedimentary Structures"));
    dlg.clickButton(B::IdAdd);
    EXPECT_EQ(dlg.count(B::IdTracks), 5) << "no track was copied";
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log' AND TRACK_ID = 'Lithology' "
                     "ORDER BY SEQ_NO"),
              (QStringList{"Sedimentary Structures", "Lithology"}));
    EXPECT_EQ(lines(dlg, B::IdLayers).value(0).section('\t', 0, 0), "Sedimentary Structures");
}

TEST_F(Builder, DuplicateNameWritesNothing) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    // Snapshot of all layers, compared after the refused copy to show that no row was added or
    // lost.
    const QStringList before = column("SELECT TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log'");
    select(dlg, B::IdSrcTracks, 1);
    select(dlg, B::IdSrcLayers, 0); // the layers radio
    names.push_back(QString("Depth"));
    // Index 1 is the active Depth track, which already holds a layer named Depth, so the queued
    // name collides.
    select(dlg, B::IdTracks, 1);
    dlg.clickButton(B::IdAdd);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().caption, "Database Tips");
    EXPECT_EQ(ui->boxes.back().text,
              "Layer name already used in the Active Layers. Pick a unique layer name and save again.");
    EXPECT_EQ(column("SELECT TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log'"), before);
    // The refusal must also end the transaction; left open, it would take in whatever is written
    // next.
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(Builder, WidthLimitsAndHiddenTracks) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    // Core Photo Magnify (2") is hidden: 2.5 + 0.75 + 1.5 + 3.25.
    EXPECT_EQ(dlg.itemText(B::IdLogWidth), "8.00");
    select(dlg, B::IdTracks, 0);
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Pairs just outside and just on both limits, which are inclusive. The order matters: 99.75
    // comes last and is the width the checks after the loop build on.
    for (const Case& c : {Case{"0.24", false}, Case{"99.76", false}, Case{"0.25", true}, Case{"99.75", true}}) {
        ui->statusTexts.clear();
        dlg.setItemText(B::IdTrackWidth, c.typed);
        // The typed width is taken when the field loses focus, so setting the text needs this
        // notification to have an effect.
        dlg.sendCommand(B::IdTrackWidth, kv::Notify::KillFocus);
        if (c.accepted) {
            EXPECT_TRUE(ui->statusTexts.empty()) << c.typed;
            EXPECT_EQ(column("SELECT WIDTH FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' AND ID = 'Curves'"),
                      QStringList{c.typed});
        } else {
            EXPECT_EQ(ui->statusTexts, std::vector<QString>{"Pane width must be between 0.25 and 99.75 inches."}) << c.typed;
        }
    }
    EXPECT_EQ(dlg.stringAt(B::IdTracks, 0), "Y\t99.75\tCurves");
    // 99.75 for Curves plus 0.75, 1.5 and 3.25 for the other shown tracks; the hidden one is left
    // out.
    EXPECT_EQ(column("SELECT WORKSPACE_WIDTH FROM KV_LOG_CONFIGURATION WHERE PRJ_ID = 'Well Log'"),
              QStringList{"105.25"});
    // Hiding and showing the hidden track.
    select(dlg, B::IdTracks, 4);
    dlg.clickButton(B::IdShowHide);
    // Showing the 2 inch track gives 105.25 + 2. Quarter inches are exact in binary, so comparing
    // doubles for equality works here.
    EXPECT_EQ(dlg.m_dLogWidth, 107.25);
    EXPECT_EQ(column("SELECT DISPLAY FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' AND ID = 'Core Photo Magnify'"),
              QStringList{"Y"});
    dlg.clickButton(B::IdHideAll);
    EXPECT_EQ(dlg.m_dLogWidth, 0);
    EXPECT_EQ(column("SELECT DISTINCT DISPLAY FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log'"), QStringList{"N"});
}

TEST_F(Builder, UnchangedWidthWritesNothing) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    // Add All has already marked the first dialog as modified, so a freshly opened one is needed
    // to see whether the width entry sets the flag.
    B again;
    openBuilder(again);
    select(again, B::IdTracks, 1);
    // The same value Depth already has, so losing focus must not count as an edit.
    again.setItemText(B::IdTrackWidth, "0.75");
    again.sendCommand(B::IdTrackWidth, kv::Notify::KillFocus);
    EXPECT_FALSE(again.m_bModified);
}

TEST_F(Builder, MovesGiveThePartOrders) {
    // Rows made by hand give three tracks and three layers with known numbers, independent of the
    // template.
    exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO) VALUES ('Well Log', 'Main', 1)");
    exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO, WIDTH, DISPLAY) VALUES "
         "('Well Log', 'Main', 'A', 1, 1, 'Y'), ('Well Log', 'Main', 'B', 2, 1, 'Y'), "
         "('Well Log', 'Main', 'C', 3, 1, 'Y')");
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, SEQ_NO) VALUES "
         "('Well Log', 'Main', 'A', 'L1', 1), ('Well Log', 'Main', 'A', 'L2', 2), ('Well Log', 'Main', 'A', 'L3', 3)");
    B dlg;
    openBuilder(dlg);
    // The third layer in front of the first: written at once.
    select(dlg, B::IdLayers, 2);
    // Moving takes two steps: the click marks the selected row and the button reads "Move Start",
    // then the next selection in that list names the row to stand in front of.
    dlg.clickButton(B::IdMove);
    EXPECT_EQ(dlg.itemText(B::IdMove), "Move Start");
    select(dlg, B::IdLayers, 0);
    EXPECT_EQ(dlg.itemText(B::IdMove), "Move");
    EXPECT_EQ(column("SELECT ID, SEQ_NO FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log' ORDER BY SEQ_NO"),
              (QStringList{"L3|1", "L1|2", "L2|3"}));
    EXPECT_EQ(dlg.curSel(B::IdLayers), -1);
    // The first track in front of the third: second, written on Exit only.
    select(dlg, B::IdTracks, 0);
    dlg.clickButton(B::IdMove);
    select(dlg, B::IdTracks, 2);
    // A is taken out of A, B, C and put back in front of C, so it ends at index 1, not at the
    // index of the row that was picked.
    EXPECT_EQ(trackIds(dlg), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(dlg.m_strTrackId, "A");
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' ORDER BY SEQ_NO"),
              (QStringList{"A", "B", "C"}));
    dlg.sendCommand(kv::IdOk); // Enter writes the order as Exit does
    EXPECT_EQ(column("SELECT ID FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log' ORDER BY SEQ_NO"),
              (QStringList{"B", "A", "C"}));
}

TEST_F(Builder, DeleteRemovesTheChildrenAndKeepsHiddenWidth) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    // A display row below the track's layer, to show that deleting the track reaches two levels
    // down.
    exec("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, REF_ID) VALUES "
         "('Well Log', 'Striplog', 'Core Photo Magnify', 'Core Photo Magnifier', '80', 'R')");
    select(dlg, B::IdTracks, 4); // hidden: the log width stays
    dlg.clickButton(B::IdDelete);
    EXPECT_EQ(dlg.m_dLogWidth, 8.0);
    select(dlg, B::IdTracks, 0); // shown: 2.5 off
    dlg.clickButton(B::IdDelete);
    // 8.0 less the 2.5 of Curves; the hidden track deleted before took nothing off.
    EXPECT_EQ(dlg.m_dLogWidth, 5.5);
    EXPECT_EQ(column("SELECT TRACK_ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log' ORDER BY TRACK_ID"),
              (QStringList{"Depth", "Description", "Lithology"}));
    EXPECT_TRUE(column("SELECT ID FROM KV_LAYER_DISPLAY WHERE PRJ_ID = 'Well Log'").isEmpty());
    // The same track copied again lands whole.
    copyTrack(dlg, 0, "Curves");
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log' AND TRACK_ID = 'Curves'"),
              QStringList{"1"});
    // A layer.
    select(dlg, B::IdTracks, 0);
    select(dlg, B::IdLayers, 0);
    dlg.clickButton(B::IdDelete);
    EXPECT_TRUE(column("SELECT ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log' AND TRACK_ID = 'Curves'").isEmpty());
    EXPECT_TRUE(dlg.m_bModified);
}

TEST_F(Builder, AgesAndFormationsBitsFollowTheOrientation) {
    // BITMASK 6 is 4 + 2. For 'Well Log' the 2 is exchanged for 1, giving 5, and for 'Flat Log' it
    // stays 6; Formations goes from 1 to 1 and 2 in the same way. The 4 is carried over in both.
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, BITMASK) VALUES "
         "('SYSTEM', 'Striplog', 'Depth', 'Ages', 30, 2, 6), ('SYSTEM', 'Striplog', 'Depth', 'Formations', 31, 3, 1)");
    exec("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, OBJ_TYPE) VALUES ('Flat Log', 'W2', 'horz')");
    for (const QString log : {"Well Log", "Flat Log"}) {
        B dlg;
        openBuilder(dlg, log);
        copyTrack(dlg, 1, "Depth");
        // The Depth layer is left out, as only the two layers added above are compared.
        EXPECT_EQ(column("SELECT ID, BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = '" + log +
                         "' AND ID <> 'Depth' ORDER BY ID"),
                  log == "Well Log" ? (QStringList{"Ages|5", "Formations|1"}) : (QStringList{"Ages|6", "Formations|2"}))
            << log.toStdString();
    }
}

TEST_F(Builder, CorePhotoLayerBringsTheMagnifyTrack) {
    // SEQ_NO 2 puts this layer second in Description, which is why it is picked with index 1
    // below.
    exec("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO) VALUES "
         "('SYSTEM', 'Striplog', 'Description', 'Core Analysis', 70, 2)");
    B dlg;
    openBuilder(dlg);
    // Only Depth is copied, because Add All would already have brought the Core Photo Magnify
    // track that this test expects to appear by itself.
    copyTrack(dlg, 1, "Depth");
    select(dlg, B::IdSrcTracks, 3);
    select(dlg, B::IdSrcLayers, 1);
    ASSERT_EQ(dlg.m_strSrcLayerId, "Core Analysis");
    // Unlike nullopt, this entry does not cancel: the layer is stored under its source ID, Core
    // Analysis.
    names.push_back(QString());
    dlg.clickButton(B::IdAdd);
    EXPECT_EQ(column("SELECT TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'Well Log' ORDER BY TRACK_ID, ID"),
              (QStringList{"Core Photo Magnify|Core Photo Magnifier", "Depth|Core Analysis", "Depth|Depth"}));
    // The user's source choice is back.
    EXPECT_EQ(dlg.m_strSrcTrackId, "Description");
    EXPECT_EQ(dlg.m_strSrcPrjId, "SYSTEM");
}

} // namespace

namespace {

TEST_F(Builder, InstalledUnderItsNameAndReportsChanges) {
    kv::logconfig::InstallLogConfigDialogs();
    EXPECT_TRUE(kv::IsDialogRegistered(kv::dialogs::kLogBuilder));
    EXPECT_TRUE(kv::IsDialogRegistered(kv::dialogs::kLogConfiguration));
    EXPECT_TRUE(CPaneView::s_trackDialog && CPaneView::s_layerSheet && CPaneView::s_layerOrganizer);
    // The dialog is created inside OpenRegisteredDialog, so the test has no object to click on;
    // this callback gets it instead, and returns false for a dialog of another type.
    driver = [](QDialog& d) {
        if (auto* b = dynamic_cast<B*>(&d)) {
            b->clickButton(B::IdAddAll);
            b->clickButton(kv::IdCancel);
            return true;
        }
        return false;
    };
    kv::DialogArgs args;
    args.db = &db();
    args.key = "Well Log";
    // The cast gives the null its pointer type, which a bare nullptr would not carry.
    args.in = static_cast<IWellDlgLog*>(nullptr); // from the log record: no document
    kv::OpenRegisteredDialog(kv::dialogs::kLogBuilder, args);
    // This form of any_cast yields null instead of throwing if out is empty or holds another type,
    // hence the check before it is dereferenced.
    const bool* changed = std::any_cast<bool>(&args.out);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(*changed);
    EXPECT_EQ(column("SELECT COUNT(*) FROM KV_LOG_TRACK WHERE PRJ_ID = 'Well Log'"), QStringList{"5"});
}

} // namespace

namespace {

// The builder opens in the middle of the screen, and Show All / Hide All
// leave the track list scrolled where the user had it.
TEST_F(Builder, OpensCentredAndShowAllKeepsTheListWhereItWas) {
    B dlg;
    openBuilder(dlg);
    addAll(dlg);
    // Lets pending window events run so that the geometry read next is the settled one.
    QCoreApplication::processEvents();
    const QRect screen = dlg.screen()->geometry();
    EXPECT_LE(std::abs(dlg.frameGeometry().center().x() - screen.center().x()), 2);
    EXPECT_LE(std::abs(dlg.frameGeometry().center().y() - screen.center().y()), 2);

    auto* list = qobject_cast<QListWidget*>(dlg.item(B::IdTracks));
    ASSERT_NE(list, nullptr);
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
        dlg.grab().save("/tmp/log-builder.png");
    // Room for two rows plus the frame, so that five tracks are sure to need scrolling.
    list->setFixedHeight(list->sizeHintForRow(0) * 2 + 2 * list->frameWidth());
    QCoreApplication::processEvents();
    // Selected before scrolling, since selecting a row can bring it into view. Row 0 then stays
    // selected while out of sight, so a list that jumps to its current row would be noticed.
    select(dlg, B::IdTracks, 0);
    QScrollBar* bar = list->verticalScrollBar();
    // Without a scroll range, value and maximum would both be 0 and the checks below would pass
    // without testing anything.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    for (int button : {B::IdHideAll, B::IdShowAll}) {
        dlg.clickButton(button);
        EXPECT_EQ(bar->value(), bar->maximum()) << button;
        EXPECT_EQ(dlg.curSel(B::IdTracks), 0) << button;
    }
}

} // namespace
