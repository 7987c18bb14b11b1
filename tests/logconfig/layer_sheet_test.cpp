/*
 * Tests the layer sheet, its pages, the layer record dialog and the registered track and layer
 * dialogs by editing controls and reading the rows back. The LayerSheet fixture stores the same
 * layer in configurations One and Two and edits Two, so a statement with too wide a condition
 * shows up as a change in One. A modal dialog is handled by the driver callback: it passes a layer
 * sheet to onSheet and then presses endWith, and offers other dialogs to onOther. A test therefore
 * sets its callbacks before calling run and checks the database afterwards.
 */
#include "logconfig/layer_sheet.h"
#include "logconfig/log_layer_dlg.h"
#include "logconfig/logconfig_fixture.h"

#include "app/app_dialogs.h"
#include "forms/lookup_table.h"
#include "forms/record_combo_box.h"
#include "common/dialog_registry.h"
#include "layers/curves/curve_dialogs.h"
#include "layers/curves/install.h"
#include "logconfig/log_track_dlg.h"

using kvtest::LogConfigTest;

namespace {

// The callbacks stay set between runs, so a test that opens the sheet twice must replace onSheet
// or accept that the same edits are made again.
class LayerSheet : public LogConfigTest {
protected:
    // DISPLAY starts as NULL and BITMASK as 0 on purpose, since several tests check how the pages
    // read these unset values. The track set is filled in by hand with the key of configuration
    // Two; no KV_LOG_TRACK row is needed for it.
    void SetUp() override {
        LogConfigTest::SetUp();
        // Two configurations whose tracks and layers share their names.
        for (const char* cfg : {"One", "Two"})
            exec(QString("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                         "KV_DIGITAL_CURVE_ID, DATASET, UWI, BITMASK, DIP_ID) VALUES "
                         "('Well Log', '%1', 'T', 'Gamma', 1, 1, NULL, 'GR', '3', 'W1', 0, 'D1')")
                     .arg(cfg));
        exec("INSERT INTO KV_WELL (UWI) VALUES ('W1'), ('W2')");
        track.m_PRJ_ID = "Well Log";
        track.m_LOG_CONFIG_ID = "Two";
        track.m_ID = "T";
        // Returning false reports the dialog as not handled. The sheet's button is pressed after
        // onSheet returns, so edits made there are complete before OK or Cancel takes effect.
        driver = [this](QDialog& d) {
            if (auto* sheet = dynamic_cast<CLayerSheet*>(&d)) {
                if (onSheet)
                    onSheet(*sheet);
                sheet->pressButton(endWith);
                return true;
            }
            if (onOther)
                return onOther(d);
            return false;
        };
    }
    bool run(int page = 0) { return RunLayerSheet(nullptr, track, "Gamma", nullptr, page, "W1"); }
    // The values come back joined by "|", with NULL as an empty part: "2.5|" means an offset of
    // 2.5 and a NULL display flag.
    QStringList row(const QString& columns, const QString& cfg = "Two") {
        return column("SELECT " + columns + " FROM KV_LOG_LAYER WHERE LOG_CONFIG_ID = '" + cfg + "'");
    }
    CLogTrackSet track{&tdb.db()};
    std::function<void(CLayerSheet&)> onSheet;
    std::function<bool(QDialog&)> onOther;
    int endWith = kv::IdOk;
};

void onSheetPages(CLayerSheet& s, std::vector<kv::PropertyPage*>& pages) {
    pages.clear();
    for (int i = 0; i < s.pageCount(); ++i)
        pages.push_back(s.page(i));
}

// Indexes 1 to 14 convert to a code and back, and an index outside 0 to 14 gives "NONE". The way
// back ignores case. It has two results for text that is no listed code: "QQS" gives 0 but "C"
// gives -1, so a caller must be ready for a negative index.
TEST(PointIndicator, CodesAndIndexes) {
    EXPECT_EQ(PointIndicatorCode(0), "NONE");
    EXPECT_EQ(PointIndicatorCode(4), "CLH");
    EXPECT_EQ(PointIndicatorCode(14), "XL");
    EXPECT_EQ(PointIndicatorCode(15), "NONE");
    EXPECT_EQ(PointIndicatorCode(-1), "NONE");
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(PointIndicatorIndex(PointIndicatorCode(i)), i) << i;
    EXPECT_EQ(PointIndicatorIndex("xl"), 14);
    EXPECT_EQ(PointIndicatorIndex("C"), -1);
    EXPECT_EQ(PointIndicatorIndex("QQS"), 0);
}

// A NULL flag shows as an unticked box, and ticking and clearing it again must leave NULL, not
// "N". "N" is written only when a stored "Y" is cleared, which is why the three runs build on one
// another.
TEST_F(LayerSheet, DisplayNullRulesAndOnlyTheChosenConfigurationChanges) {
    onSheet = [](CLayerSheet& s) {
        auto& c = s.m_common;
        EXPECT_EQ(c.itemText(CDBPropPageLayerCommon::IdName), "Gamma");
        EXPECT_EQ(c.checkState(CDBPropPageLayerCommon::IdShow), 0);
        c.setCheck(CDBPropPageLayerCommon::IdShow, 1);
        c.setCheck(CDBPropPageLayerCommon::IdShow, 0); // ticked and cleared again
        c.setItemText(CDBPropPageLayerCommon::IdDepthOffset, "2.5");
    };
    EXPECT_TRUE(run());
    EXPECT_EQ(row("DEPTH_OFFSET, DISPLAY"), QStringList{"2.5|"});
    onSheet = [](CLayerSheet& s) { s.m_common.setCheck(CDBPropPageLayerCommon::IdShow, 1); };
    run();
    EXPECT_EQ(row("DISPLAY"), QStringList{"Y"});
    onSheet = [](CLayerSheet& s) { s.m_common.setCheck(CDBPropPageLayerCommon::IdShow, 0); };
    run();
    EXPECT_EQ(row("DISPLAY"), QStringList{"N"});
    EXPECT_EQ(row("DEPTH_OFFSET, DISPLAY", "One"), QStringList{"|"});
}

// With BITMASK 0 the name counts as vertical; clearing the box sets bit 2. The rename must also
// reach the layer's KV_LAYER_DISPLAY row, which refers to the layer by its ID and would otherwise
// be left without an owner.
TEST_F(LayerSheet, VerticalNameBitsAndRename) {
    onSheet = [](CLayerSheet& s) {
        auto& c = s.m_common;
        EXPECT_EQ(c.checkState(CDBPropPageLayerCommon::IdVertical), 1); // BITMASK 0
        c.setCheck(CDBPropPageLayerCommon::IdVertical, 0);
        c.sendCommand(CDBPropPageLayerCommon::IdVertical);
        c.setItemText(CDBPropPageLayerCommon::IdName, "Gamma Ray");
    };
    exec("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, REF_ID) VALUES "
         "('Well Log', 'Two', 'T', 'Gamma', '1', 'R')");
    run();
    EXPECT_EQ(row("ID, BITMASK"), QStringList{"Gamma Ray|2"});
    EXPECT_EQ(column("SELECT ID FROM KV_LAYER_DISPLAY"), QStringList{"Gamma Ray"});
    EXPECT_EQ(row("ID", "One"), QStringList{"Gamma"});
}

TEST_F(LayerSheet, ClearedWellClearsCurveAndDataset) {
    // The lambda holds this variable by reference, so changing it between the runs changes how the
    // well list is closed.
    int answer = kv::IdCancel;
    onOther = [&](QDialog& d) {
        if (auto* l = dynamic_cast<CLookupTable*>(&d)) {
            l->endDialog(answer);
            return true;
        }
        return false;
    };
    onSheet = [](CLayerSheet& s) { s.m_common.sendCommand(CDBPropPageLayerCommon::IdUwiButton); };
    run(); // cancelled: nothing changes
    EXPECT_EQ(row("UWI, KV_DIGITAL_CURVE_ID, DATASET"), QStringList{"W1|GR|3"});
    answer = CLookupTable::IdClearField;
    run();
    // The curve and the data set belong to the well, so clearing the well has to empty all three
    // columns.
    EXPECT_EQ(row("UWI, KV_DIGITAL_CURVE_ID, DATASET"), QStringList{"||"});
    EXPECT_EQ(row("UWI, KV_DIGITAL_CURVE_ID, DATASET", "One"), QStringList{"W1|GR|3"});
}

// The list shows "Track Fill" but the row stores "Track", so the page has to map the short form
// back when it opens again. Entry 7 of the point list is stored as its code SLS, not as a number.
TEST_F(LayerSheet, CurvePatternIsCutAndPointIndicatorStored) {
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_curves);
        auto& p = s.m_curves;
        p.setCurSel(CDBPropPageLayerCurves::IdPattern, p.findStringExact(CDBPropPageLayerCurves::IdPattern, -1, "Track Fill"));
        p.setCurSel(CDBPropPageLayerCurves::IdStyle, p.findStringExact(CDBPropPageLayerCurves::IdStyle, -1, "DashDotDot"));
        p.setCurSel(CDBPropPageLayerCurves::IdPoint, 7);
        p.sendCommand(CDBPropPageLayerCurves::IdPoint, kv::Notify::SelChange);
    };
    run();
    EXPECT_EQ(row("LINE_PATTERN, LINE_STYLE, POINT_INDICATOR"), QStringList{"Track|DashDotDot|SLS"});
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_curves);
        EXPECT_EQ(s.m_curves.itemText(CDBPropPageLayerCurves::IdPattern), "Track Fill");
        EXPECT_EQ(s.m_curves.curSel(CDBPropPageLayerCurves::IdPoint), 7);
    };
    run();
}

// Kind 39 uses the carbonate lists and kind 13 the grain size lists; the list that does not apply
// is disabled. For carbonates the entry index is one more than the class: entries 2 and 5 store 1
// and 4, and the cycle is the difference, 3. The quality range shown as 0 to 1 is stored in the
// second pair of scales.
TEST_F(LayerSheet, VerbalScalesAndQualityRange) {
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 39");
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_scales);
        auto& p = s.m_scales;
        EXPECT_FALSE(p.isItemEnabled(CDBPropPageLayerScales::IdGrainLeft));
        EXPECT_TRUE(p.isItemEnabled(CDBPropPageLayerScales::IdCarbLeft));
        EXPECT_EQ(p.itemText(CDBPropPageLayerScales::IdQualityFrom), "0");
        EXPECT_EQ(p.itemText(CDBPropPageLayerScales::IdQualityTo), "1");
        p.setCurSel(CDBPropPageLayerScales::IdCarbLeft, 2); // Mudstone: class 1
        p.setCurSel(CDBPropPageLayerScales::IdCarbRight, 5); // Grainstone: class 4
        p.sendCommand(CDBPropPageLayerScales::IdCarbRight, kv::Notify::SelChange);
    };
    run();
    EXPECT_EQ(row("X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, X_GRID_CYCLE, X_GRID_LEFT_SCALE2, X_GRID_RIGHT_SCALE2"),
              QStringList{"1|4|3|0|1"});
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 13");
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_scales);
        auto& p = s.m_scales;
        EXPECT_FALSE(p.isItemEnabled(CDBPropPageLayerScales::IdCarbLeft));
        const int fine = p.findStringExact(CDBPropPageLayerScales::IdGrainLeft, -1, "Fine Sand");
        p.setCurSel(CDBPropPageLayerScales::IdGrainLeft, fine);
        // The same grain size on both sides gives a range of zero width, yet the cycle must still
        // come out as 1.
        p.setCurSel(CDBPropPageLayerScales::IdGrainRight, fine);
        p.sendCommand(CDBPropPageLayerScales::IdGrainRight, kv::Notify::SelChange);
    };
    run();
    const QStringList scales = row("X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, X_GRID_CYCLE");
    ASSERT_EQ(scales.size(), 1);
    const QStringList parts = scales[0].split('|');
    EXPECT_EQ(parts[0], parts[1]);
    EXPECT_GT(parts[0].toDouble(), 0.1);
    EXPECT_EQ(parts[2], "1");
}

// The two top boxes are ticked at BITMASK 0 because their bits mean "off", while the others work
// directly. Clearing Formation Top therefore sets 1024, ticking Stage sets 8192, and the row ends
// with 9216.
TEST_F(LayerSheet, FormationBits) {
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 23");
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_formations);
        auto& p = s.m_formations;
        EXPECT_EQ(p.checkState(CDBPropPageLayerFormations::IdFormation), 0);
        EXPECT_EQ(p.checkState(CDBPropPageLayerFormations::IdFormationTop), 1);
        EXPECT_EQ(p.checkState(CDBPropPageLayerFormations::IdAgeTop), 1);
        p.setCheck(CDBPropPageLayerFormations::IdFormationTop, 0);
        p.sendCommand(CDBPropPageLayerFormations::IdFormationTop);
        p.setCheck(CDBPropPageLayerFormations::IdStage, 1);
        p.sendCommand(CDBPropPageLayerFormations::IdStage);
    };
    run();
    EXPECT_EQ(row("BITMASK"), QStringList{QString::number(1024 + 8192)});
}

// Every kind of layer has the same six pages (an MDT layer its run, a
// lithology-family layer its lithology log, any layer its grids); the common
// page shows the scale options to curves (the curve fill and the core plugs,
// which label log scales, among them) and the accessory display to the
// lithology layer.
TEST_F(LayerSheet, EveryKindHasTheSixPagesAndTheLithologyLayerItsAccessories) {
    using C = CDBPropPageLayerCommon;
    std::vector<kv::PropertyPage*> pages, inOrder;
    kv::PropertyPage* active = nullptr;
    bool curveOptions = false, accessories = false;
    onSheet = [&](CLayerSheet& s) {
        onSheetPages(s, pages);
        inOrder = {&s.m_common, &s.m_curves, &s.m_scales, &s.m_groups, &s.m_formations, &s.m_dips};
        active = s.activePage();
        // isVisibleTo asks whether the control itself is hidden within its page, so the result
        // does not depend on the sheet being on the screen.
        curveOptions = s.m_common.item(C::IdFullLog)->isVisibleTo(&s.m_common);
        accessories = s.m_common.item(C::IdAccessories)->isVisibleTo(&s.m_common);
    };
    const struct {
        int type;
        bool curveOptions, accessories;
    } kinds[] = {{1, true, false},   {28, true, false},  {60, true, false}, {66, false, false},
                 {12, false, true},  {29, false, false}, {13, false, false}};
    for (const auto& k : kinds) {
        exec(QStringLiteral("UPDATE KV_LOG_LAYER SET OBJ_TYPE = %1").arg(k.type));
        for (int start : {0, 2, 3}) {
            // Emptied before each run, so that a sheet that failed to open is caught by the size
            // check and cannot pass with the pages of the run before.
            pages.clear();
            run(start);
            ASSERT_EQ(pages.size(), 6u) << k.type;
            // After the run the page pointers are compared but not followed, as the sheet they
            // belonged to has been closed.
            EXPECT_EQ(pages, inOrder) << k.type;
            EXPECT_EQ(active, pages[start]) << k.type << " at " << start;
            if (start == 0) { // the common page shown
                EXPECT_EQ(curveOptions, k.curveOptions) << k.type;
                EXPECT_EQ(accessories, k.accessories) << k.type;
            }
        }
    }

    // The lithology layer's accessory display is stored and shown again.
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 12, DISPLAY_FORMAT = 0");
    int shownChoice = -1;
    onSheet = [&](CLayerSheet& s) {
        shownChoice = s.m_common.curSel(C::IdAccessories);
        // The list index is not the stored value: entry 1 is written as DISPLAY_FORMAT 2, and the
        // last run checks that 2 is shown as entry 1 again.
        s.m_common.setCurSel(C::IdAccessories, 1); // scattered
    };
    run();
    EXPECT_EQ(shownChoice, 0);
    EXPECT_EQ(row("DISPLAY_FORMAT"), QStringList{"2"});
    onSheet = [&](CLayerSheet& s) { shownChoice = s.m_common.curSel(C::IdAccessories); };
    run();
    EXPECT_EQ(shownChoice, 1);
}

// The sheet is run twice with the same edits. The first run has to add the group row and the
// display row, and the second has to find them, so each table ends with one row although success
// is reported twice. The new display row carries the page's starting values: red, blue, "y" and
// "n".
TEST_F(LayerSheet, DipDisplayRowAndGroupRowAreAddedOnce) {
    // Stands in for the group dialog and returns the chosen name through out, as the page expects
    // of a registered maker.
    kv::RegisterDialogMaker(kv::dialogs::kDipMeterGroup, [](kv::DialogArgs& a) {
        a.out = QString("New Dips");
        return kv::IdOk;
    });
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 63");
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_groups);
        s.m_groups.clickButton(CDBPropPageLayerGroupIDs::IdDipButton);
        s.setActivePage(&s.m_dips);
    };
    run();
    run();
    kv::RegisterDialogMaker(kv::dialogs::kDipMeterGroup, {});
    EXPECT_EQ(row("DIP_ID"), QStringList{"New Dips"});
    EXPECT_EQ(column("SELECT UWI, GROUP_ID FROM KV_DIP_METER_GROUP"), QStringList{"W1|New Dips"});
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID, REF_ID, NUM1, NUM2, TXT1, TXT2 FROM KV_LAYER_DISPLAY"),
              QStringList{"Two|New Dips|" + QString::number(kv::RGB(255, 0, 0)) + "|" +
                          QString::number(kv::RGB(0, 0, 255)) + "|y|n"});
    int saved = 0;
    for (const auto& b : ui->boxes)
        saved += b.text == "Record saved successfully.";
    EXPECT_EQ(saved, 2);
}

// Without the table the display row cannot be written. The user must then see some message, but
// not the one that reports success.
TEST_F(LayerSheet, FailedDipWriteReportsNoSuccess) {
    exec("DROP TABLE KV_LAYER_DISPLAY");
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 63");
    onSheet = [](CLayerSheet& s) { s.setActivePage(&s.m_dips); };
    run();
    for (const auto& b : ui->boxes)
        EXPECT_NE(b.text, "Record saved successfully.");
    EXPECT_FALSE(ui->boxes.empty());
}

// No maker is registered for this button's dialog, so the click must end in a message and leave
// the field as it was.
TEST_F(LayerSheet, MissingChooserSaysNotAvailableAndChangesNothing) {
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 30");
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_groups);
        s.m_groups.clickButton(CDBPropPageLayerGroupIDs::IdGraphicsButton);
    };
    run();
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.front().text.contains("not available"));
    EXPECT_EQ(row("GRAPHICS_ID"), QStringList{""});
}

// Picks the line of the pick list that begins with `key` or shows it in
// brackets ("name [UWI]"); none cancels.
bool PickLine(QDialog& d, const QString& key, QStringList* shown = nullptr) {
    auto* l = dynamic_cast<CLookupTable*>(&d);
    if (!l || !l->m_pBox)
        return false;
    int found = -1;
    // The loop runs on after a match so that shown receives the first word of every line; the test
    // on found keeps the first match.
    for (int i = 0; i < l->m_pBox->GetCount(); ++i) {
        const QString line = l->m_pBox->GetItemText(i).trimmed();
        if (shown)
            *shown << line.section(' ', 0, 0);
        if (found < 0 && (line.startsWith(key) || line.contains("[" + key + "]")))
            found = i;
    }
    if (found < 0) {
        l->endDialog(kv::IdCancel);
        return true;
    }
    l->SelectItem(found);
    l->clickButton(kv::IdOk);
    return true;
}

// Choosing W2 has to empty the curve and the data set, which belonged to W1, and the curve list
// must then offer DT but not GR. DATASET stays empty after DT is picked.
TEST_F(LayerSheet, AnotherWellClearsCurveAndDatasetAndListsItsCurves) {
    exec("INSERT INTO KV_DIGITAL_CURVE (UWI, ID) VALUES ('W1', 'GR'), ('W2', 'DT')");
    // Named to sort on the well list's first page, ahead of the template's wells.
    exec("UPDATE KV_WELL SET WELL_NAME = 'A ' || UWI WHERE UWI IN ('W1', 'W2')");
    QString well = "W2";
    QStringList curvesShown;
    int lists = 0;
    onOther = [&](QDialog& d) {
        // First the well list, then the curve list of the page.
        const bool first = lists++ == 0;
        return PickLine(d, first ? well : QString("DT"), first ? nullptr : &curvesShown);
    };
    onSheet = [](CLayerSheet& s) {
        s.m_common.sendCommand(CDBPropPageLayerCommon::IdUwiButton);
        EXPECT_EQ(s.m_common.itemText(CDBPropPageLayerCommon::IdUwi), "W2");
        s.setActivePage(&s.m_curves);
        EXPECT_EQ(s.m_curves.itemText(CDBPropPageLayerCurves::IdCurve), "");
        s.m_curves.sendCommand(CDBPropPageLayerCurves::IdCurveButton);
    };
    run();
    EXPECT_EQ(curvesShown, QStringList{"DT"});
    EXPECT_EQ(row("UWI, KV_DIGITAL_CURVE_ID, DATASET"), QStringList{"W2|DT|"});
    EXPECT_EQ(row("UWI, KV_DIGITAL_CURVE_ID, DATASET", "One"), QStringList{"W1|GR|3"});
    // Choosing the well the layer already has keeps its curve and data set.
    exec("UPDATE KV_LOG_LAYER SET UWI = 'W1', KV_DIGITAL_CURVE_ID = 'GR', DATASET = '3'");
    well = "W1";
    lists = 0;
    onSheet = [](CLayerSheet& s) { s.m_common.sendCommand(CDBPropPageLayerCommon::IdUwiButton); };
    run();
    EXPECT_EQ(row("UWI, KV_DIGITAL_CURVE_ID, DATASET"), QStringList{"W1|GR|3"});
}

// W1 has two curves, so opening on GR shows that the page passes on the layer's own curve and not
// just its well. The registered maker is removed at the end.
TEST_F(LayerSheet, EditCurveAttributesOpensTheCurveRecordOfTheLayersCurve) {
    InstallCurveLayers();
    exec("INSERT INTO KV_DIGITAL_CURVE (UWI, ID) VALUES ('W1', 'GR'), ('W1', 'RHOB')");
    QStringList shown;
    onOther = [&](QDialog& d) {
        auto* c = dynamic_cast<CKVCurveDlg*>(&d);
        if (!c)
            return false;
        shown << c->m_strUWI + "|" + c->itemText(CKVCurveDlg::IdName);
        c->endDialog(kv::IdCancel);
        return true;
    };
    onSheet = [](CLayerSheet& s) {
        s.setActivePage(&s.m_curves);
        s.m_curves.clickButton(CDBPropPageLayerCurves::IdEditCurve);
    };
    run();
    EXPECT_EQ(shown, QStringList{"W1|GR"});
    kv::RegisterDialogMaker(kv::dialogs::kCurves, {});
}

// The curve maintenance dialog opens the track and layer dialogs by name.
class ConfigurationMakers : public LayerSheet {
protected:
    // Track T exists in both configurations and U in Two alone. The document names Two, and the
    // makers have to take the configuration from it, since the arguments carry only a track or
    // layer name.
    void SetUp() override {
        LayerSheet::SetUp();
        kv::logconfig::InstallLogConfigDialogs();
        exec("INSERT INTO KV_LOG_TRACK (PRJ_ID, LOG_CONFIG_ID, ID, SEQ_NO) VALUES ('Well Log', 'One', 'T', 1), "
             "('Well Log', 'Two', 'T', 1), ('Well Log', 'Two', 'U', 2)");
        doc.m_pDatabase = &db();
        doc.m_pConfigSet = new CLogConfigSet(&db());
        doc.m_pConfigSet->m_PRJ_ID = "Well Log";
        doc.m_pConfigSet->m_ID = "Two";
        args.db = &db();
        args.context = &doc;
    }
    // The document is built from the host, so the host has to be declared first.
    kvtest::LogDocHost host{&tdb.db()};
    CKelvaneDoc doc{host};
    kv::DialogArgs args;
};

TEST_F(ConfigurationMakers, TrackConfigurationEditsTheTrackOfTheDocumentsConfiguration) {
    onOther = [](QDialog& d) {
        auto* t = dynamic_cast<CLogTrackDlg*>(&d);
        if (!t)
            return false;
        EXPECT_EQ(t->itemText(CLogTrackDlg::IdName), "U");
        t->setItemText(CLogTrackDlg::IdRemark, "edited");
        t->clickButton(CRecordProtocol::ID_FILE_SAVE); // "... exit?" answered Yes
        return true;
    };
    args.key = "U";
    kv::OpenRegisteredDialog(kv::dialogs::kTrackConfiguration, args);
    // The pointer form of any_cast yields null when the type is wrong, so the test stops here
    // before the next line could throw.
    ASSERT_TRUE(std::any_cast<bool>(&args.out));
    EXPECT_TRUE(std::any_cast<bool>(args.out));
    EXPECT_EQ(column("SELECT LOG_CONFIG_ID, ID FROM KV_LOG_TRACK WHERE REMARK = 'edited'"), QStringList{"Two|U"});
    // Closed without saving: nothing changed.
    onOther = [](QDialog& d) {
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        return true;
    };
    kv::OpenRegisteredDialog(kv::dialogs::kTrackConfiguration, args);
    // The same args object is used for both calls, so out still held true from the save; false
    // shows that the maker writes it on every close.
    EXPECT_FALSE(std::any_cast<bool>(args.out));
}

// The layer name goes in key and its track in in. The result of the sheet comes back as the return
// value, and a call without a track must return Cancel.
TEST_F(ConfigurationMakers, LayerConfigurationOpensTheSheetOnTheTracksLayer) {
    QString caption;
    onSheet = [&](CLayerSheet& s) {
        caption = s.windowTitle();
        s.m_common.setItemText(CDBPropPageLayerCommon::IdDepthOffset, "7");
    };
    args.key = "Gamma";
    args.in = QString("T");
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kLayerConfiguration, args), kv::IdOk);
    EXPECT_EQ(caption, "Active Layer Configuration   [ Gamma ]");
    EXPECT_EQ(row("DEPTH_OFFSET"), QStringList{"7"});
    EXPECT_EQ(row("DEPTH_OFFSET", "One"), QStringList{""});
    endWith = kv::IdCancel;
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kLayerConfiguration, args), kv::IdCancel);
    // Without the track nothing opens.
    caption.clear();
    args.in.reset();
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kLayerConfiguration, args), kv::IdCancel);
    // The caption is set in onSheet, so an empty one after clear() means that no sheet was opened.
    EXPECT_TRUE(caption.isEmpty());
}

// The page is put on a bare sheet here instead of going through run. The stored "ruler" matches
// the list entry "Ruler" whatever its case and is saved in the list's spelling, while the row of
// One keeps its lower-case text.
TEST_F(LayerSheet, GridsPageEditsTheGridFieldsOfTheChosenRowOnly) {
    exec("UPDATE KV_LOG_LAYER SET Y_GRID_STYLE = 'ruler', X_GRID_TYPE = 'Linear', X_MAJOR_CYCLE = 10");
    using G = CDBPropPageLayerGridsAndScales;
    CLayerSheet sheet("Gamma");
    sheet.m_pTrackSet = &track;
    G page;
    page.m_strProjectId = "Well Log";
    page.m_strLayerId = "Gamma";
    sheet.addPage(&page);
    // The sheet argument is not needed because the test holds the page itself; the driver still
    // presses OK afterwards.
    onSheet = [&](CLayerSheet&) {
        EXPECT_EQ(page.itemText(G::IdYStyle), "Ruler");
        EXPECT_EQ(page.itemText(G::IdMajor), "10");
        page.setCurSel(G::IdXType, page.findStringExact(G::IdXType, -1, "Logarithmic"));
        page.setItemText(G::IdUnits, "API");
        page.setItemText(G::IdLogCycles, "3");
    };
    EXPECT_EQ(sheet.doModal(), kv::IdOk);
    EXPECT_EQ(row("Y_GRID_STYLE, X_GRID_TYPE, X_GRID_SCALE_UNITS, X_GRID_CYCLE"),
              QStringList{"Ruler|Logarithmic|API|3"});
    EXPECT_EQ(row("Y_GRID_STYLE, X_GRID_TYPE, X_GRID_SCALE_UNITS, X_GRID_CYCLE", "One"),
              QStringList{"ruler|Linear||"});
}

// The vertical box swaps two bits: ticking turns 2 into 1 and clearing turns 1 into 2. The boxes
// named "Not" are inverted, so clearing one sets its bit and a mask of 0 shows it ticked. Plain
// boxes set their bit when ticked.
TEST(LayerRecordBits, BoxesSetTheirBits) {
    using L = CLogLayerDlg;
    EXPECT_EQ(L::ApplyBitBox(L::IdNameVertical, true, 2), 1u);
    EXPECT_EQ(L::ApplyBitBox(L::IdNameVertical, false, 1), 2u);
    EXPECT_EQ(L::ApplyBitBox(L::IdNotBit1024, false, 0), 1024u);
    EXPECT_EQ(L::ApplyBitBox(L::IdNotBit1024, true, 1024), 0u);
    EXPECT_EQ(L::ApplyBitBox(L::IdBit8192, true, 0), 8192u);
    EXPECT_TRUE(L::BitBoxState(L::IdNotBit16384, 0));
    EXPECT_FALSE(L::BitBoxState(L::IdBit64, 0));
}

// The record dialog is shown without a modal loop, so the driver plays no part and the test clicks
// Save itself. As with the sheet, a rename has to take the KV_LAYER_DISPLAY row along and stay
// within the track's configuration.
TEST_F(LayerSheet, LayerRecordDialogShowsTheTrackLayersAndRenames) {
    exec("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, REF_ID) VALUES "
         "('Well Log', 'Two', 'T', 'Gamma', '1', 'R')");
    CLogLayerDlg dlg;
    dlg.m_pTrackSet = &track;
    dlg.m_strLayerId = "Gamma";
    dlg.show();
    EXPECT_EQ(dlg.itemText(CLogLayerDlg::IdName), "Gamma");
    dlg.setItemText(CLogLayerDlg::IdName, "GR2");
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(row("ID"), QStringList{"GR2"});
    EXPECT_EQ(column("SELECT ID FROM KV_LAYER_DISPLAY"), QStringList{"GR2"});
    EXPECT_EQ(row("ID", "One"), QStringList{"Gamma"});
}

// A layer row another program wrote with a kind and colours no list holds
// (a kind this program does not know, a colour code with a fraction): the
// Layer Configuration sheet and the layer record show them as stored, and
// left by OK, Cancel or Exit they ask nothing and keep the row byte for byte.
TEST_F(LayerSheet, AKindAndColoursNoListHoldsAreShownAndKept) {
    exec("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 9999, FG_COLOR = 1010.5, LINE_COLOR = 77 WHERE "
         "LOG_CONFIG_ID = 'Two'");
    // The whole row is kept for comparison, so a changed LINE_COLOR would be noticed too, although
    // the test does not read that control.
    const QStringList before = row("*");
    for (const int end : {int(kv::IdOk), int(kv::IdCancel)}) {
        SCOPED_TRACE(end);
        endWith = end;
        QStringList shown;
        onSheet = [&](CLayerSheet& s) {
            shown << s.m_common.itemText(CDBPropPageLayerCommon::IdType)
                  << s.m_common.itemText(CDBPropPageLayerCommon::IdFgColor);
        };
        run();
        EXPECT_EQ(shown, QStringList({"9999", "1010.5"}));
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
        EXPECT_EQ(row("*"), before);
    }
    CLogLayerDlg dlg;
    dlg.m_pTrackSet = &track;
    dlg.m_strLayerId = "Gamma";
    dlg.show();
    EXPECT_EQ(dlg.itemText(CLogLayerDlg::IdType), "9999");
    // Leaving has to end the dialog at once; a question about saving would mean that the unlisted
    // values had been taken for an edit.
    dlg.sendCommand(kv::IdCancel);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(row("*"), before);
}

} // namespace
