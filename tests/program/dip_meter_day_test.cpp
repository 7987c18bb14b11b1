// Dip meter work on a log from the template: a group is chosen once, by the
// user's double click on the layer, and never again by a reload; the import
// of a well without a group says how to name one.
#include "geologist_day.h"

#include "forms/dip_meter_dlgs.h"
#include "layers/drilling/dip_meter_view.h"
#include "logview/pane_view.h"

#include <QComboBox>

using kvtest::GeologistDay;

TEST_F(GeologistDay, TheDipGroupChooserOpensOnlyAtTheUsersDoubleClick) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-DIP", "Dips 1", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();
    // The template's Well Data and Drilling track shown, its dip meter layer active.
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', ACTIVE_LAYER_ID = 'Dip Meter' WHERE PRJ_ID = 'Dips 1' AND "
                 "ID = 'Well Data and Drilling'");
    Issue(frame, 10203);
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CPaneView* track = PaneOf(log, "Well Data and Drilling");
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(track->m_pActiveLayer ? track->m_pActiveLayer->LayerId() : QString(), "Dip Meter");

    int chooser = 0, form = 0;
    Answer_("CDipMeterGroupDlg", [&chooser](QDialog& d) {
        ++chooser;
        auto& dlg = static_cast<CDipMeterGroupDlg&>(d);
        dlg.setItemText(CDipMeterGroupDlg::IdGroup, "LOCAL");
        dlg.clickButton(kv::IdOk);
        return dlg.isEnded();
    });
    Answer_("CDipMeterDataDlg", [&form, this](QDialog& d) {
        ++form;
        auto& dlg = static_cast<CDipMeterDataDlg&>(d);
        dlg.clickButton(6016); // New
        dlg.setItemText(CDipMeterDataDlg::IdDepth, "1003");
        dlg.setItemText(CDipMeterDataDlg::IdDip, "12");
        dlg.setItemText(CDipMeterDataDlg::IdAzimuth, "45");
        dlg.clickButton(57603); // Save
        dlg.clickButton(kv::IdCancel); // Exit
        return dlg.isEnded();
    });
    CKelvaneDoc* doc = log->GetDocument();
    DoubleClick(track, QPoint(track->width() / 2, doc->DepthToPixel(1003)));
    EXPECT_EQ(form, 1) << Describe();
    EXPECT_EQ(chooser, 1) << "asked again after the form's Exit";
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_DIP_METER WHERE UWI = 'W-DIP' AND GROUP_ID = 'LOCAL'")[0][0], "1");

    // Refresh Data reads and rebuilds; it asks nothing.
    Issue(frame, 10203);
    Issue(frame, 10203);
    EXPECT_EQ(chooser, 1) << "asked at Refresh Data";
}

// What is stored shows at every later paint: the reading the form saved (in a
// group that double click chose, and in one the layer already showed), and a
// colleague's reading after View > Refresh Data. The program reads
// colleagues' changes again while the user works; that repaint of the track
// (hinted, for the layers that changed) draws the readings too.
TEST_F(GeologistDay, ADipReadingIsDrawnOnceSavedAndAfterRefreshData) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-DIP", "Dips 1", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', ACTIVE_LAYER_ID = 'Dip Meter' WHERE "
                 "PRJ_ID = 'Dips 1' AND "
                 "ID = 'Well Data and Drilling'");
    Issue(frame, 10203);
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    auto heads = [&] {
        CPaneView* track = PaneOf(log, "Well Data and Drilling");
        auto* layer = track ? dynamic_cast<CDipMeterView*>(track->m_pActiveLayer) : nullptr;
        if (!layer)
            return -1;
        app_->ReadColleaguesChanges();
        Picture(track);
        return int(layer->m_heads.size());
    };
    Answer_("CDipMeterGroupDlg", [](QDialog& d) {
        auto& dlg = static_cast<CDipMeterGroupDlg&>(d);
        dlg.setItemText(CDipMeterGroupDlg::IdGroup, "LOCAL");
        dlg.clickButton(kv::IdOk);
        return dlg.isEnded();
    });
    QString depth = "1003";
    Answer_("CDipMeterDataDlg", [&depth](QDialog& d) {
        auto& dlg = static_cast<CDipMeterDataDlg&>(d);
        dlg.clickButton(6016); // New
        dlg.setItemText(CDipMeterDataDlg::IdDepth, depth);
        dlg.setItemText(CDipMeterDataDlg::IdDip, "12");
        dlg.setItemText(CDipMeterDataDlg::IdAzimuth, "45");
        dlg.clickButton(57603);        // Save
        dlg.clickButton(kv::IdCancel); // Exit
        return dlg.isEnded();
    });
    CKelvaneDoc* doc = log->GetDocument();
    CPaneView* track = PaneOf(log, "Well Data and Drilling");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(heads(), 0);
    DoubleClick(track, QPoint(track->width() / 2, doc->DepthToPixel(1003)));
    EXPECT_EQ(heads(), 1) << "the first reading of a new group, after its Save";
    depth = "1006";
    track = PaneOf(log, "Well Data and Drilling");
    ASSERT_NE(track, nullptr);
    DoubleClick(track, QPoint(track->width() / 2, doc->DepthToPixel(1006)));
    EXPECT_EQ(heads(), 2) << "a second reading, after its Save";
    db_->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM) VALUES ('W-DIP', "
                 "'LOCAL', 1009, 5, 90)");
    Issue(frame, 10203);
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(heads(), 3) << "a colleague's reading, after Refresh Data";
}

// A double click between readings opens the form on the next reading down,
// and every reading of the group is within reach of First, Prev, Next, Last.
TEST_F(GeologistDay, TheDipFormOpenedFromTheLogReachesEveryReading) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = NewLog(frame, "W-DIP", "Dips 1", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();
    for (const double depth : {1010.0, 1020.0, 1030.0, 1040.0})
        db_->execute("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM) VALUES ('W-DIP', 'LOCAL', ?, 5, 90)",
                     {depth});
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', ACTIVE_LAYER_ID = 'Dip Meter' WHERE PRJ_ID = 'Dips 1' AND "
                 "ID = 'Well Data and Drilling'");
    db_->execute("UPDATE KV_LOG_LAYER SET DIP_ID = 'LOCAL' WHERE PRJ_ID = 'Dips 1' AND ID = 'Dip Meter'");
    Issue(frame, 10203);
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CPaneView* track = PaneOf(log, "Well Data and Drilling");
    ASSERT_NE(track, nullptr);
    QString opened, afterPrev, afterFirst;
    std::map<int, bool> enabled;
    Answer_("CDipMeterDataDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CDipMeterDataDlg&>(d);
        opened = dlg.itemText(CDipMeterDataDlg::IdDepth);
        for (const int id : {59648, 59651, 59650, 59649}) // First, Prev, Next, Last
            enabled[id] = dlg.isItemEnabled(id);
        dlg.clickButton(59651);
        afterPrev = dlg.itemText(CDipMeterDataDlg::IdDepth);
        dlg.clickButton(59648);
        afterFirst = dlg.itemText(CDipMeterDataDlg::IdDepth);
        dlg.clickButton(kv::IdCancel);
        return dlg.isEnded();
    });
    CKelvaneDoc* doc = log->GetDocument();
    DoubleClick(track, QPoint(track->width() / 2, doc->DepthToPixel(1025)));
    EXPECT_EQ(opened.toDouble(), 1030) << Describe();
    for (const auto& [id, on] : enabled)
        EXPECT_TRUE(on) << id;
    EXPECT_EQ(afterPrev.toDouble(), 1020);
    EXPECT_EQ(afterFirst.toDouble(), 1010);
}

TEST_F(GeologistDay, TheDipMeterImportOfAWellWithoutAGroupSaysWhereToMakeOneAndOpensNoWindow) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-NODIP", "No Dips 1", "SYSTEM", 1000), nullptr) << Describe();
    dialogs_.clear();
    ui_->boxes.clear();
    Issue(frame, 10416); // File > Import > Dip Meter
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(ui_->boxes[0].text.contains("double-click the Dip Meter layer of the log")) << Describe();
    // The window that ended itself at its start is not shown after the message.
    EXPECT_FALSE(dialogs_.join(' ').contains("ImportDlg")) << Describe();
}
