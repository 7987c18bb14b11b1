// Editing a curve fill: the options dialog driven headless, its codes stored
// with the layer row in one transaction (also after switching to another
// record), a failed save writing nothing, and the popup switches.
#include "derived_fixture.h"

#include "layers/curve_derived/curve_fill_view.h"
#include "layers/curve_derived/fill_codes.h"
#include "layers/curve_derived/fill_dialogs.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

using kvtest::DerivedFixture;
using namespace kv::curvefill;

namespace {

// Installs a driver and puts the former one back on scope exit. Guards may overlap in one scope:
// they are destroyed in reverse order, so the oldest driver is the one left standing.
struct ModalGuard {
    explicit ModalGuard(kv::ModalDriver d) : previous(kv::setModalDriver(std::move(d))) {}
    ~ModalGuard() { kv::setModalDriver(previous); }
    kv::ModalDriver previous;
};

// Gives an empty list when the record is missing, so callers read it with value(), which then
// yields an empty text instead of failing. Index 2 is the method, 3 the mode, 4 the foreground and
// 5 the background.
QStringList FillRow(DerivedFixture& f, int id) {
    const auto rows = f.tdb->selectTexts(
        QStringLiteral(
            "SELECT CURVE_1_ID, CURVE_2_ID, ANALYSIS_METHOD, ANALYSIS_MODE, AREA_FILL_FG_COLOR, "
            "AREA_FILL_BG_COLOR FROM KV_CURVE_ANALYSIS WHERE UWI = 'W1' AND ID = ?"),
        {double(id)});
    return rows.empty() ? QStringList() : rows.front();
}

// Needs the FILL row to exist, because front() is taken without a check. Index 0 is the dataset
// and 1 the line pattern.
QStringList LayerRow(DerivedFixture& f) {
    return f.tdb
        ->selectTexts(QStringLiteral(
            "SELECT DATASET, LINE_PATTERN, X_GRID_CYCLE, X_GRID_TYPE FROM KV_LOG_LAYER "
            "WHERE ID = 'FILL'"))
        .front();
}

// The result is null when the first layer is of another class, so each test asserts on it before
// use. A pane without layers makes at(0) throw.
CCurveFillExt* FillView(CPaneView& pane) {
    return dynamic_cast<CCurveFillExt*>(pane.m_layers.at(0).get());
}

// The curves cross: A rises from 0 to 150 while B falls from 150 to 0, so both are 75 at depth
// 1010. The layer's default dataset "1" matches the default record id 1, which is how the layer
// finds its fill.
void Seed(DerivedFixture& f) {
    f.addCurve(QStringLiteral("A"), DerivedFixture::samples({{1000, 0}, {1020, 150}}));
    f.addCurve(QStringLiteral("B"), DerivedFixture::samples({{1000, 150}, {1020, 0}}));
    f.addScale(QStringLiteral("A"), 0, 0, 150);
    f.addScale(QStringLiteral("B"), 0, 0, 150);
    f.addFillLayer();
    f.addFill({});
}

} // namespace

TEST(CurveFillEditing, OptionsDialogStoresTheChosenCodes) {
    DerivedFixture f;
    Seed(f);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveFillExt* view = FillView(*pane);
    ASSERT_NE(view, nullptr);
    // The driver runs inside EditFillOptions, in place of a user at the open dialog. It therefore
    // has to end the dialog itself, here with OK.
    ModalGuard driver([](QDialog& d) {
        auto& dlg = dynamic_cast<CCurveFillOptions&>(d);
        EXPECT_EQ(dlg.curSel(CCurveFillOptions::IdTwoCurveModes), 1); // "Fill between both"
        // The list selection and the handler are two separate steps here: the first sets what the
        // list shows, the second passes the choice to the dialog's state.
        dlg.setCurSel(CCurveFillOptions::IdPatterns, 2);              // "Crosshatch at 45 degrees"
        dlg.OnPatternChosen(2);
        // The colour is looked up by name, so the test does not depend on its place in the list.
        dlg.setCurSel(CCurveFillOptions::IdForeground,
                      dlg.findString(CCurveFillOptions::IdForeground, -1, "blue"));
        dlg.onCommand(CCurveFillOptions::IdForeground, kv::Notify::SelChange);
        // Entry 7 needs a radio button as well to give one stored code: with SSL chosen it is
        // saved as WPSS, checked below.
        dlg.setCurSel(CCurveFillOptions::IdOneCurveModes, 7); // "Well Path", then "SSL"
        dlg.OnOneCurveMode(7);
        dlg.clickButton(CCurveFillOptions::IdSsl);
        EXPECT_EQ(dlg.m_strSecondCurve,
                  QStringLiteral("A")); // one-curve modes take the main curve as second
        EXPECT_TRUE(dlg.m_bModified);
        dlg.clickButton(kv::IdOk);
    });
    EXPECT_TRUE(view->EditFillOptions());
    const QStringList row = FillRow(f, 1);
    EXPECT_EQ(row.value(0), QStringLiteral("A"));
    // Record 1 started with B as second curve; the one-curve mode has replaced it by A.
    EXPECT_EQ(row.value(1), QStringLiteral("A"));
    EXPECT_EQ(row.value(2), QStringLiteral("DCROSS"));
    EXPECT_EQ(row.value(3), QStringLiteral("WPSS"));
    EXPECT_EQ(row.value(4).toDouble(), 3.0); // "blue"
    // Nothing of the layer row changed: it is left alone.
    EXPECT_EQ(LayerRow(f).value(1), QStringLiteral("PtoP"));
    // Reopening shows the same pattern.
    ModalGuard again([](QDialog& d) {
        auto& dlg = dynamic_cast<CCurveFillOptions&>(d);
        EXPECT_EQ(dlg.curSel(CCurveFillOptions::IdPatterns), 2);
        EXPECT_EQ(dlg.curSel(CCurveFillOptions::IdOneCurveModes), 7);
        // The single code WPSS has to split back into list entry 7 and the SSL button, or a second
        // save would change the mode.
        EXPECT_EQ(dlg.checkedRadioButton(CCurveFillOptions::IdTvd, CCurveFillOptions::IdSsl),
                  CCurveFillOptions::IdSsl);
        dlg.clickButton(kv::IdCancel);
    });
    // Cancel is reported as false, so the caller can tell it from a save.
    EXPECT_FALSE(view->EditFillOptions());
}

TEST(CurveFillEditing, RockChoiceClearsColoursAndColourClearsRock) {
    // The dialog runs here without a database or a view, so the rock list is filled by hand below.
    CCurveFillOptions dlg;
    dlg.m_strFgColor = QStringLiteral("red");
    dlg.show();
    dlg.addString(CCurveFillOptions::IdRock, QStringLiteral("ss"));
    dlg.setCurSel(CCurveFillOptions::IdRock,
                  dlg.findStringExact(CCurveFillOptions::IdRock, -1, "ss"));
    dlg.onCommand(CCurveFillOptions::IdRock, kv::Notify::SelChange);
    EXPECT_EQ(dlg.m_strRockType, QStringLiteral("ss"));
    // Rock and colours exclude each other: choosing the rock empties the colour text, drops the
    // list selection to -1 and sets the pattern to SOLID.
    EXPECT_TRUE(dlg.m_strFgColor.isEmpty());
    EXPECT_EQ(dlg.curSel(CCurveFillOptions::IdForeground), -1);
    EXPECT_EQ(dlg.m_strPatternCode, QStringLiteral("SOLID"));
    dlg.setCurSel(CCurveFillOptions::IdForeground, 0);
    dlg.onCommand(CCurveFillOptions::IdForeground, kv::Notify::SelChange);
    // The same rule in the other direction: a colour choice removes the rock from both the state
    // and the list.
    EXPECT_TRUE(dlg.m_strRockType.isEmpty());
    EXPECT_EQ(dlg.curSel(CCurveFillOptions::IdRock), -1);
    // "Fill to Value" enables the value edit, "Fill to left edge" disables it.
    dlg.OnOneCurveMode(4);
    EXPECT_TRUE(dlg.item(CCurveFillOptions::IdValue)->isEnabled());
    dlg.OnOneCurveMode(1);
    EXPECT_FALSE(dlg.item(CCurveFillOptions::IdValue)->isEnabled());
}

TEST(CurveFillEditing, SaveWritesTheRecordItEndsOnWithTheLayerRowInOneTransaction) {
    DerivedFixture f;
    Seed(f);
    DerivedFixture::Fill other;
    other.id = 2;
    // This mode differs from record 1's BOTH, so a mode carried over from the wrong record would
    // show.
    other.mode = QStringLiteral("FVtoC");
    f.addFill(other);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveFillExt* view = FillView(*pane);
    ASSERT_NE(view, nullptr);

    // Taking over record 2 keeps its stored mode, FVtoC included.
    CCurveFillOptions dlg;
    CCurveAnalysisSet rec(&f.tdb.db());
    rec.m_filter = QStringLiteral("UWI = 'W1' AND ID = 2");
    // The filter has to be set before Open, and the set has to stand on record 2 before the dialog
    // reads from it.
    rec.Open();
    dlg.show();
    dlg.TakeOverRecord(rec);
    EXPECT_EQ(dlg.m_nModeIndex, kValueToCurve);
    EXPECT_EQ(dlg.m_nFillId, 2);

    // Starting from the view's current options keeps every field that is not assigned below. The
    // view still shows record 1, so the changed fillId is what directs the save to record 2.
    FillOptions o = view->CurrentOptions();
    o.fillId = 2;
    o.patternCode = QStringLiteral("HORZ");
    o.modeIndex = kValueToCurve;
    o.fgName = QStringLiteral("red");
    o.linePattern = QStringLiteral("Box");
    ASSERT_TRUE(view->SaveFillOptions(o));
    // mid(2, 3) picks method, mode and foreground; the foreground's actual value is pinned by the
    // next check.
    EXPECT_EQ(FillRow(f, 2).mid(2, 3), (QStringList{"HORZ", "FVtoC", FillRow(f, 2).value(4)}));
    EXPECT_EQ(FillRow(f, 2).value(4).toDouble(), 1.0);          // the colours land on record 2 too
    EXPECT_EQ(FillRow(f, 1).value(2), QStringLiteral("SOLID")); // record 1 untouched
    // DATASET has moved from "1" to "2", so a newly loaded layer would find the same record as the
    // view does now.
    EXPECT_EQ(LayerRow(f).value(0), QStringLiteral("2"));
    EXPECT_EQ(LayerRow(f).value(1), QStringLiteral("Box"));
    EXPECT_EQ(view->m_fill.id, 2); // the layer shows the record it ended on

    // A forced error (the layer table gone) writes nothing of the fill record either.
    f.tdb->execute(QStringLiteral("DROP TABLE KV_LOG_LAYER"));
    o.patternCode = QStringLiteral("VERT");
    o.fillId = 1;
    // The fill table is still intact here, so an unchanged record 1 shows that the fill and layer
    // rows stand or fall together.
    EXPECT_FALSE(view->SaveFillOptions(o));
    EXPECT_EQ(FillRow(f, 1).value(2), QStringLiteral("SOLID"));
    // The failure must also reach the user as a message box, not only as a return value.
    ASSERT_FALSE(f.ui->boxes.empty());
}

TEST(CurveFillEditing, PopupSwitches) {
    DerivedFixture f;
    Seed(f);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveFillExt* view = FillView(*pane);
    ASSERT_NE(view, nullptr);
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    // The size is asserted first because the entries are then read by index.
    ASSERT_GE(menu.size(), 3u);
    EXPECT_EQ(menu[0].text, QStringLiteral("Show Rocks Only"));
    EXPECT_EQ(menu[2].text, QStringLiteral("Transparency"));
    EXPECT_FALSE(menu[2].checked);
    EXPECT_TRUE(view->OnCommand(212));
    EXPECT_TRUE(view->m_bShowRocksOnly);
    EXPECT_TRUE(view->OnCommand(214));
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"),
                                       QStringLiteral("Transparent Curvefill")),
              QStringLiteral("y"));
    // See-through over white paints the fill colour itself.
    const QImage img = f.render(*pane);
    // The record's foreground is 1, the code stored for "red" in the save test above.
    EXPECT_TRUE(kvtest::IsRed(img, 50, 146));
    // The command is a toggle, so the second call writes "n". The setting sits in the profile and
    // not in the view, which makes this also the step that switches it off again for later tests.
    EXPECT_TRUE(view->OnCommand(214));
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"),
                                       QStringLiteral("Transparent Curvefill")),
              QStringLiteral("n"));
}
