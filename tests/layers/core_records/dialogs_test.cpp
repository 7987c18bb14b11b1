// The record dialogs driven headless: plugs, rock types, sidewall cores and
// core boxes.
#include "core_fixture.h"

#include "common/dialog_registry.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/app_dialogs.h"
#include "platform/rtf_document.h"
#include "forms/lookup_table.h"
#include "layers/core_records/core_record_dialogs.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

using kvtest::CoreLog;
using P = CRecordProtocol;

// Works every nested modal dialog: the lookup table with `pick` (an index, -1
// cancels) and everything else (the shortcut options) with Cancel = stay.
class Modal {
public:
    // Installs its driver for the lifetime of the object, so a test only has to keep a Modal in
    // scope around the steps that open nested dialogs.
    explicit Modal(int pick = -1) {
        // `pick` is captured by value, so the driver holds no reference to this object.
        previous_ = kv::setModalDriver([pick](QDialog& d) {
            if (auto* list = dynamic_cast<CLookupTable*>(&d)) {
                if (pick >= 0) {
                    list->SelectItem(pick);
                    list->clickButton(kv::IdOk);
                } else {
                    list->endDialog(kv::IdCancel);
                }
                return;
            }
            // The cast is unchecked: whatever is not a lookup table and reaches this driver has to
            // be a kv::ModalWindow.
            static_cast<kv::ModalWindow&>(d).endDialog(4);
        });
    }
    // Puts back the driver found at construction. Nested Modal objects therefore have to end in
    // reverse order of creation, as locals do.
    ~Modal() { kv::setModalDriver(previous_); }

private:
    kv::ModalDriver previous_;
};

// Base of the dialog fixtures below. It adds a plug inserter and a reader for the recorded message
// boxes to what CoreLog supplies.
class CoreDialogs : public CoreLog {
protected:
    // Inserts one plug for well W1. The base is `top` + 1 and the sample number is 'S', so the row
    // has its mandatory fields; an invalid QVariant stores NULL in its fraction column.
    void addPlug(double top, QVariant oil, QVariant water, QVariant solids, const QString& group = QStringLiteral("1")) {
        exec(QStringLiteral("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, "
                            "ST_BLK_MASS_FRC_OIL, ST_BLK_MASS_FRC_WTR, ST_BLK_MASS_FRC_SOLIDS) VALUES ('W1', ?, ?, ?, 'S', ?, ?, ?)"),
             {group, top, top + 1, oil, water, solids});
    }
    // Returns the texts of all boxes recorded since `rui->boxes` was last cleared, oldest first.
    // Tests clear that list just before the step they check, or older messages would be counted
    // too.
    QStringList lastBoxes() const {
        QStringList out;
        for (const auto& b : rui->boxes)
            out << b.text;
        return out;
    }
};

// ---- plugs ------------------------------------------------------------------------------

TEST_F(CoreDialogs, PlugDialogMandatoryFieldsListAndStartDepth) {
    // Tops on both sides of 1015, so that the start depth below matches no plug exactly and has to
    // choose a neighbour.
    addPlug(1010, 0.1, 0.2, 0.3);
    addPlug(1020, 0.1, 0.2, 0.3);
    addPlug(1030, 0.1, 0.2, 0.3);
    addPlug(1005, 0.1, 0.2, 0.3, QStringLiteral("2")); // another group
    Modal modal(1); // the list holds every group: 1005, 1010, 1020, 1030
    // Declared after `modal` and so destroyed before it: the driver is still in place while the
    // dialog goes away.
    CCorePlugDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    // Has to be set before show(), which uses it up. With tops 1010, 1020 and 1030, a start of
    // 1015 opens the form on 1020, the next plug down, and not on the first one.
    dlg.m_StartDepth = CNumberText(1015.0, 2);
    dlg.show();
    EXPECT_EQ(dlg.itemText(CCorePlugDlg::IdTop), QStringLiteral("1020"));
    EXPECT_TRUE(dlg.m_StartDepth.IsNull()); // applies once
    // The driver picks index 1 of the depth-ordered list. Index 0 is 1005 of group 2, so the form
    // moves to 1010.
    dlg.clickButton(CCorePlugDlg::IdList);
    EXPECT_EQ(dlg.itemText(CCorePlugDlg::IdTop), QStringLiteral("1010"));
    // A new plug without a sample number is refused.
    dlg.clickButton(P::ID_RECORD_ADD);
    dlg.setItemText(CCorePlugDlg::IdTop, QStringLiteral("1040"));
    dlg.setItemText(CCorePlugDlg::IdBase, QStringLiteral("1041"));
    // Drops earlier boxes so that the check sees only what this save reports.
    rui->boxes.clear();
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_TRUE(lastBoxes().join(QLatin1Char('|')).contains(QStringLiteral("Mandatory field cannot be empty.")));
    // The sample number was all that was missing. The refused save kept the typed depths, so the
    // second save goes through without entering them again.
    dlg.setItemText(CCorePlugDlg::IdSampleNo, QStringLiteral("9"));
    dlg.clickButton(P::ID_FILE_SAVE);
    // The test never types a group. The new row gets group 1, that of plug 1010, which was shown
    // when Add was pressed.
    EXPECT_EQ(column(QStringLiteral("SELECT GROUP_ID FROM KV_CORE_PLUG_DATA WHERE TOP_DEPTH = 1040")),
              QStringList{QStringLiteral("1")});
    // The new plug stays on the form, the last of the well's: back, not on.
    EXPECT_EQ(dlg.itemText(CCorePlugDlg::IdTop), QStringLiteral("1040"));
    EXPECT_EQ(dlg.itemText(CCorePlugDlg::IdSampleNo), QStringLiteral("9"));
    EXPECT_TRUE(dlg.isItemEnabled(P::ID_RECORD_PREV));
    EXPECT_TRUE(dlg.isItemEnabled(P::ID_RECORD_FIRST));
    EXPECT_FALSE(dlg.isItemEnabled(P::ID_RECORD_NEXT));
}

// Row 1010 has oil 0.1, no water and solids 0.3: fluids are 0.1 + 0 = 0.1 and the total is 0.1 +
// 0.3 = 0.4. Row 1020 has no values at all and gets 0 in both columns, not NULL. It lies in group
// 2, which shows that the calculation covers the well and not one group.
TEST_F(CoreDialogs, CalculateCountsEmptyValuesAsZeroOnEveryGroup) {
    addPlug(1010, 0.1, QVariant(), 0.3);
    addPlug(1020, QVariant(), QVariant(), QVariant(), QStringLiteral("2"));
    // The returned optional carries an error; an empty one means success.
    ASSERT_FALSE(kv::core_records::CalculatePlugFractions(tdb.db(), QStringLiteral("W1")).has_value());
    EXPECT_EQ(column(QStringLiteral("SELECT ST_BLK_MASS_FRC_FLUIDS FROM KV_CORE_PLUG_DATA ORDER BY TOP_DEPTH")),
              (QStringList{QStringLiteral("0.1"), QStringLiteral("0")}));
    EXPECT_EQ(column(QStringLiteral("SELECT ST_BLK_MASS_FRC_TOTAL FROM KV_CORE_PLUG_DATA ORDER BY TOP_DEPTH")),
              (QStringList{QStringLiteral("0.4"), QStringLiteral("0")}));
}

// A trigger lets the update of plug 1010 pass and makes that of 1020 fail, so the calculation
// breaks off with part of its work possibly done. All of it must then be undone.
TEST_F(CoreDialogs, CalculateErrorHalfWayLeavesEveryRowAsItWas) {
    addPlug(1010, 0.1, 0.2, 0.3);
    addPlug(1020, 0.1, 0.2, 0.3);
    // The two databases need different trigger syntax. PostgreSQL takes a trigger function plus a
    // trigger that calls it; the other branch puts the condition and RAISE(ABORT) into the trigger
    // itself.
    if (tdb.isPostgres()) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION kv_half_way() RETURNS trigger AS $$ BEGIN "
                            "IF OLD.top_depth > 1015 THEN RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END "
                            "$$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER kv_half_way BEFORE UPDATE ON KV_CORE_PLUG_DATA FOR EACH ROW "
                            "EXECUTE FUNCTION kv_half_way()"));
    } else {
        exec(QStringLiteral("CREATE TRIGGER kv_half_way BEFORE UPDATE ON KV_CORE_PLUG_DATA WHEN OLD.TOP_DEPTH > 1015 "
                            "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
    }
    Modal modal;
    CCorePlugDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.show();
    // Queued before the click, because the question comes up and is answered while clickButton()
    // is still running.
    rui->answers.push_back(kv::IdYes);
    rui->boxes.clear();
    dlg.clickButton(CCorePlugDlg::IdCalculate);
    EXPECT_TRUE(lastBoxes().join(QLatin1Char('|')).contains(QStringLiteral("forced failure")));
    // addPlug() leaves this column NULL, so a count of 2 means that plug 1010 holds no result
    // either, although its own update was allowed.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_CORE_PLUG_DATA WHERE ST_BLK_MASS_FRC_FLUIDS IS NULL")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(dlg.itemText(CCorePlugDlg::IdTop), QStringLiteral("1010")); // read again from the top
}

// ---- rock types ---------------------------------------------------------------------------

class RockTypeDialog : public CoreDialogs {
protected:
    // Document and well have to be set before show(), which loads the first record from them.
    void open(CCorePermeabilityDlg& dlg) {
        dlg.m_pDoc = doc.get();
        dlg.m_strUwi = QStringLiteral("W1");
        dlg.show();
    }
    // The six percentage edits have consecutive ids from IdFirstPct, in the order A, B, C, D, ONE,
    // TWO. A list shorter than six clears the remaining edits, since value() returns an empty
    // string past the end.
    void setPcts(CCorePermeabilityDlg& dlg, const QStringList& values) {
        for (int k = 0; k < 6; ++k)
            dlg.setItemText(CCorePermeabilityDlg::IdFirstPct + k, values.value(k));
    }
};

TEST_F(RockTypeDialog, TraceTotalAndValidation) {
    // A stored -1 stands for a trace. It counts as 0 in the total: 50 + 50 gives 100.00, where
    // adding the -1 would give 99.00.
    exec(QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, A_TYPE_PCT, B_TYPE_PCT, "
                        "C_TYPE_PCT, D_TYPE_PCT, ONE_TYPE_PCT, TWO_TYPE_PCT) VALUES ('W1', '0', 1000, 1002, 50, -1, 0, 0, 50, 0)"));
    Modal modal;
    CCorePermeabilityDlg dlg;
    open(dlg);
    using D = CCorePermeabilityDlg;
    EXPECT_EQ(dlg.itemText(D::IdTotal), QStringLiteral("100.00"));
    // Trace box k belongs to percentage edit k, so offset 1 is type B, the one stored as -1. Its
    // edit is locked while the box is checked; type A at offset 0 stays open.
    EXPECT_EQ(dlg.checkState(D::IdFirstTrace + 1), 1);
    EXPECT_FALSE(dlg.isItemEnabled(D::IdFirstPct + 1));
    EXPECT_TRUE(dlg.isItemEnabled(D::IdFirstPct));
    // Clearing the trace box stores 0 and enables the edit.
    dlg.clickButton(D::IdFirstTrace + 1);
    EXPECT_EQ(dlg.itemText(D::IdFirstPct + 1), QStringLiteral("0"));
    EXPECT_TRUE(dlg.isItemEnabled(D::IdFirstPct + 1));

    // The cases run one after the other on the same form, so each sets every field it depends on.
    // -1.5 is refused as negative while -1 is accepted as a trace, and 50 + 50.5 = 100.5 exceeds
    // the limit. The last case has top and base both at 1002 and is saved: only a top greater than
    // the base is refused. It comes last because it changes the stored row.
    struct Case {
        QStringList pcts;
        const char* top;
        const char* base;
        const char* message; // nullptr: saved
    } cases[] = {
        {{"50", "-1.5", "0", "0", "0", "0"}, "1000", "1002", "A percentage is negative, please correct before saving."},
        {{"50", "50.5", "0", "0", "0", "0"}, "1000", "1002", "Percentages add up to more than 100%, please correct before saving."},
        {{"50", "0", "0", "0", "50", "0"}, "1003", "1002", "Top depth must be higher than base depth, please correct before saving."},
        {{"50", "0", "0", "0", "50", "0"}, "", "1002", "Top depth is empty, please enter it before saving."},
        {{"50", "-1", "0", "0", "50", "0"}, "1002", "1002", nullptr},
    };
    for (const Case& c : cases) {
        setPcts(dlg, c.pcts);
        dlg.setItemText(D::IdTop, QString::fromLatin1(c.top));
        dlg.setItemText(D::IdBase, QString::fromLatin1(c.base));
        rui->boxes.clear();
        rui->answers.push_back(kv::IdYes); // "change an existing record?"
        dlg.clickButton(P::ID_FILE_SAVE);
        if (c.message) {
            // An assertion and not an expectation, because front() on an empty list is undefined.
            ASSERT_FALSE(rui->boxes.empty()) << c.message;
            // The refusal has to be the first box, ahead of any question about changing the
            // record.
            EXPECT_EQ(rui->boxes.front().text, QString::fromLatin1(c.message));
            EXPECT_EQ(rui->boxes.front().caption, QStringLiteral("System Message"));
            // A save refused before its question leaves the queued Yes unused. Without this it
            // would answer a box in a later case.
            rui->answers.clear();
        } else {
            // The query has no WHERE clause and expects one value: the row moved from 1000 to 1002
            // in place, and no second row was added.
            EXPECT_EQ(column(QStringLiteral("SELECT TOP_DEPTH FROM KV_CORE_PERMEABILITY")), QStringList{QStringLiteral("1002")});
            EXPECT_EQ(column(QStringLiteral("SELECT B_TYPE_PCT FROM KV_CORE_PERMEABILITY")), QStringList{QStringLiteral("-1")});
        }
    }
}

TEST_F(RockTypeDialog, NewProposesFromTheLastSavedIntervalBothWays) {
    Modal modal;
    CCorePermeabilityDlg dlg;
    open(dlg);
    using D = CCorePermeabilityDlg;
    // A well without intervals opens on a new record with every percentage 0.
    EXPECT_EQ(dlg.m_nEditState, int(P::StateAdding));
    // Offset 5 is the last of the six percentages.
    EXPECT_EQ(dlg.itemText(D::IdFirstPct + 5), QStringLiteral("0"));
    // Ascending means working down the well: after 1000 to 1002 the next interval starts at the
    // last base, 1002. The focus goes to the base, the depth still to be typed.
    dlg.setCheck(D::IdAscending, 1);
    dlg.setItemText(D::IdTop, QStringLiteral("1000"));
    dlg.setItemText(D::IdBase, QStringLiteral("1002"));
    dlg.clickButton(P::ID_FILE_SAVE);
    ASSERT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_CORE_PERMEABILITY")), QStringList{QStringLiteral("1")});
    dlg.clickButton(P::ID_RECORD_ADD);
    EXPECT_EQ(dlg.itemText(D::IdTop), QStringLiteral("1002"));
    EXPECT_EQ(dlg.focusId(), int(D::IdBase));
    // Descending works upwards, so the last top, 1000, becomes the new base. Add is pressed on a
    // proposal that was not saved, and the values still come from the saved interval 1000 to 1002.
    dlg.setCheck(D::IdAscending, 0);
    dlg.clickButton(P::ID_RECORD_ADD);
    EXPECT_EQ(dlg.itemText(D::IdBase), QStringLiteral("1000"));
}

TEST_F(RockTypeDialog, GroupIsQuotedInTheFilter) {
    exec(QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                        "('W1', 'A', 1000, 1001), ('W1', 'B', 1010, 1011)"));
    Modal modal;
    CCorePermeabilityDlg dlg;
    // The form is not shown here: BuildFilter() needs only the group in the record set and the
    // well in the dialog.
    dlg.m_pSet->m_GROUP_ID = QStringLiteral("A");
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.m_pDoc = doc.get();
    dlg.BuildFilter();
    EXPECT_EQ(dlg.m_pSet->m_filter, QStringLiteral("UWI = 'W1' AND GROUP_ID = 'A'"));
    // Each quote inside the group is doubled, so the whole value stays one SQL string literal and
    // its OR does not become part of the condition.
    dlg.m_pSet->m_GROUP_ID = QStringLiteral("A' OR 'x'='x");
    dlg.BuildFilter();
    EXPECT_EQ(dlg.m_pSet->m_filter, QStringLiteral("UWI = 'W1' AND GROUP_ID = 'A'' OR ''x''=''x'"));
}

TEST_F(RockTypeDialog, HiddenComboListsEveryWellsTops) {
    // One interval in each of two wells. The form is opened for W1, yet the combo counts 2, so its
    // list is not limited to the form's well. The text it shows is still the top of W1's own
    // interval.
    exec(QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                        "('W1', '0', 1000, 1001), ('W2', '0', 1010, 1011)"));
    Modal modal;
    CCorePermeabilityDlg dlg;
    open(dlg);
    EXPECT_EQ(dlg.count(CCorePermeabilityDlg::IdHiddenCombo), 2);
    EXPECT_EQ(dlg.itemText(CCorePermeabilityDlg::IdHiddenCombo), QStringLiteral("1000"));
}

TEST_F(RockTypeDialog, OpenedForAnotherWellStaysOnThatWell) {
    exec(QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                        "('W1', '0', 1000, 1001), ('W2', '0', 1500, 1510)"));
    // The dialog is opened through the document from here on, not built by the test, so the layer
    // has to be installed first.
    InstallCoreRecordLayers();
    QString uwi, top;
    // The dialog is reachable only while the driver runs, so its well and top are copied into
    // locals for the checks that follow the call.
    kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
        if (auto* dlg = dynamic_cast<CCorePermeabilityDlg*>(&d)) {
            uwi = dlg->m_strUwi;
            top = dlg->itemText(CCorePermeabilityDlg::IdTop);
        }
        // Ends any dialog that arrives, including one of another type. In that case both strings
        // stay empty and the checks below fail, but the call still returns.
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
    });
    // W2 has its only interval at 1500, the next one down from 1400. A form that fell back to W1
    // would show 1000.
    doc->EditCorePermeability(QStringLiteral("W2"), CNumberText(1400.0, 2));
    // The driver captures locals by reference, so it must not stay installed beyond this test.
    kv::setModalDriver(previous);
    EXPECT_EQ(uwi, QStringLiteral("W2"));
    EXPECT_EQ(top, QStringLiteral("1500"));
}

// ---- sidewall cores -----------------------------------------------------------------------

class SidewallDialogs : public CoreDialogs {};

TEST_F(SidewallDialogs, DescriptionTexts) {
    CSideWallCoreDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.show();
    // Depth, short texts and recovery are set in the record set, the long texts through the form's
    // edits. DescriptionText() builds its result from both.
    CSideWallCoreSet& s = *dlg.m_pSet;
    s.m_MEASURED_DEPTH = CNumberText(1234.5, 2);
    s.m_ROCK_TYPE = QStringLiteral("Ss");
    s.m_REMARK = QStringLiteral("f gr");
    s.m_RECOVERED = CNumberText(80.0, 0);
    dlg.setItemText(CSideWallCoreDlg::IdRockTypeLong, QStringLiteral("Sandstone"));
    dlg.setItemText(CSideWallCoreDlg::IdRemarkLong, QStringLiteral("fine grained"));
    // The parts come in a fixed order: depth with unit, rock type and colon, recovery, remark. The
    // third case gives "1234.50m ", "Sandstone: ", "(80%) " and "fine grained". `metric` changes
    // only the unit text; the number stays 1234.50 and is not converted to feet.
    struct Case {
        int depth, pct, shortForm;
        bool metric;
        const char* text;
    } cases[] = {{0, 0, 0, true, "Sandstone: fine grained"},
                 {0, 0, 1, true, "Ss: f gr"},
                 {1, 1, 0, true, "1234.50m Sandstone: (80%) fine grained"},
                 {1, 0, 1, false, "1234.50ft Ss: f gr"}};
    for (const Case& c : cases) {
        dlg.m_bTransferDepth = c.depth;
        dlg.m_bTransferPct = c.pct;
        dlg.m_bShortForm = c.shortForm;
        dlg.m_bMetric = c.metric;
        EXPECT_EQ(dlg.DescriptionText(), QString::fromLatin1(c.text));
    }
    // With no recovery value and the lost flag at "Y", the percentage option yields "(LOST CORE)"
    // in its place. The remark follows the bracket directly, without a space.
    s.m_RECOVERED = CNumberText();
    s.m_LOST = QStringLiteral("Y");
    dlg.m_bTransferPct = 1;
    dlg.m_bTransferDepth = 0;
    dlg.m_bShortForm = 1;
    EXPECT_EQ(dlg.DescriptionText(), QStringLiteral("Ss: (LOST CORE)f gr"));
}

TEST_F(SidewallDialogs, TransferFollowsASuccessfulSaveOnly) {
    exec(QStringLiteral("INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO) VALUES ('W1', 1)"));
    Modal modal;
    CSideWallCoreDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.m_strRunNo = QStringLiteral("1");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("SideWall Cores [Run #1]"));
    // The group is put into the combo but not selected, which is the state the first save has to
    // refuse.
    dlg.addString(CSideWallCoreDlg::IdGroupCombo, QStringLiteral("DESC"));
    dlg.setCheck(CSideWallCoreDlg::IdAutoTransfer, 1);
    // No group chosen: nothing saved.
    rui->boxes.clear();
    dlg.setItemText(CSideWallCoreDlg::IdMd, QStringLiteral("1050"));
    dlg.clickButton(P::ID_FILE_SAVE);
    // Exactly one box and no stored core: the group is checked before anything is written.
    EXPECT_EQ(lastBoxes(), QStringList{QStringLiteral("Please choose an Annotation Group to transfer to")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_SIDEWALL_CORE")), QStringList{QStringLiteral("0")});
    // A refused save (no MD) adds no annotation.
    dlg.setCurSel(CSideWallCoreDlg::IdGroupCombo, 0);
    // With a group selected, the empty depth is what stops this save. An annotation here would
    // mean that the transfer runs without waiting for the result of the save.
    dlg.setItemText(CSideWallCoreDlg::IdMd, QString());
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_RTF_ANNOTATION")), QStringList{QStringLiteral("0")});
    // A saved core transfers its description as plain text at its depth.
    dlg.setItemText(CSideWallCoreDlg::IdMd, QStringLiteral("1050"));
    dlg.setItemText(CSideWallCoreDlg::IdRockTypeLong, QStringLiteral("Shale"));
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_SIDEWALL_CORE")), QStringList{QStringLiteral("1")});
    const QStringList rtf = column(QStringLiteral("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION"));
    // Guards the rtf[0] accesses below, and shows that the two refused saves left nothing behind.
    ASSERT_EQ(rtf.size(), 1);
    EXPECT_TRUE(kv::rtf::ContainsRtf(rtf[0]));
    // The remark is empty, so the text ends after the separator of the rock type. It is compared
    // as plain text because the column holds RTF.
    EXPECT_EQ(kv::annotations::RtfToPlain(rtf[0]), QStringLiteral("Shale: "));
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION")), QStringList{QStringLiteral("1050")});
    EXPECT_EQ(column(QStringLiteral("SELECT GROUP_ID FROM KV_RTF_ANNOTATION")), QStringList{QStringLiteral("DESC")});
}

// Typing through the form with Tab, as a geologist types a sidewall core:
// each field Tab takes holds what is typed into it and nothing else, also a
// long description the short one filled meanwhile (typing replaces the
// filled text, never lands in front of it); the save stores what is shown.
TEST_F(SidewallDialogs, TypingTabbedIntoAFilledFieldReplacesItsText) {
    exec(QStringLiteral("INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO) VALUES ('W1', 1)"));
    // Short forms and their long forms. "oil" has no entry, so "p oil stn" mixes known and unknown
    // words.
    dictionary.m_geology.Add(QStringLiteral("ss"), QStringLiteral("sandstone"));
    dictionary.m_geology.Add(QStringLiteral("p"), QStringLiteral("patchy"));
    dictionary.m_geology.Add(QStringLiteral("stn"), QStringLiteral("stain"));
    Modal modal;
    CSideWallCoreDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.m_strRunNo = QStringLiteral("1");
    dlg.show();
    dlg.activateWindow();
    // Key events and focusWidget() depend on the window being active, so going on without it would
    // fail for unrelated reasons.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.clickButton(P::ID_RECORD_ADD);
    QWidget* md = dlg.item(CSideWallCoreDlg::IdMd);
    // The focus is given as by a mouse click, which does not select a line edit's text as Tab
    // does. The fields after the rock type are reached by Tab alone.
    md->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(md, "1050");
    QWidget* rock = dlg.item(CSideWallCoreDlg::IdRockType);
    rock->setFocus(Qt::MouseFocusReason);
    // Remembers which widget took which text. The comparison waits until all four are typed, so
    // that a field overwritten by a later one is noticed as well.
    std::vector<std::pair<QWidget*, QString>> typed;
    for (const char* chunk : {"ss", "Sandstone, light grey", "p oil stn", "Patchy oil stain"}) {
        // Asks the application where Tab has gone and does not assume an order. After "ss" the
        // long rock type is already filled, and the typed "Sandstone, light grey" has to replace
        // that text completely.
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyClicks(at, QString::fromLatin1(chunk));
        typed.emplace_back(at, QString::fromLatin1(chunk));
        QTest::keyClick(at, Qt::Key_Tab);
    }
    const QList<int> fields = {CSideWallCoreDlg::IdRockType, CSideWallCoreDlg::IdRockTypeLong,
                               CSideWallCoreDlg::IdRemark, CSideWallCoreDlg::IdRemarkLong};
    for (const auto& [at, chunk] : typed) {
        // 0 stands for "not one of the four description fields" and makes the assertion below stop
        // the test.
        int id = 0;
        for (const int f : fields)
            if (dlg.item(f) == at)
                id = f;
        ASSERT_NE(id, 0) << "Tab went to a field outside the description: " << chunk.toStdString();
        EXPECT_EQ(dlg.itemText(id), chunk) << "the typing landed beside text the user did not type";
    }
    // Back to the short remark: its own long form follows it; the long rock
    // type typed meanwhile stays as typed.
    const QString rockLong = dlg.itemText(CSideWallCoreDlg::IdRockTypeLong);
    QWidget* remark = dlg.item(CSideWallCoreDlg::IdRemark);
    remark->setFocus(Qt::MouseFocusReason);
    // Moves the caret behind the existing text, so that " stn" is appended: "p oil stn stn".
    QTest::keyClick(remark, Qt::Key_End);
    QTest::keyClicks(remark, " stn");
    EXPECT_EQ(dlg.itemText(CSideWallCoreDlg::IdRockTypeLong), rockLong) << "the remark wrote over the typed rock type";
    // Read before the save, in the column order of the SELECT below, so the stored row can be
    // compared as a whole with what the user saw.
    const QStringList shown = {dlg.itemText(CSideWallCoreDlg::IdRockType), dlg.itemText(CSideWallCoreDlg::IdRockTypeLong),
                               dlg.itemText(CSideWallCoreDlg::IdRemark), dlg.itemText(CSideWallCoreDlg::IdRemarkLong)};
    dlg.clickButton(P::ID_FILE_SAVE);
    const auto stored = tdb->selectTexts(QStringLiteral("SELECT ROCK_TYPE, ROCK_TYPE_LONG, REMARK, REMARK_LONG FROM "
                                                        "KV_SIDEWALL_CORE"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front(), shown);
}

TEST_F(SidewallDialogs, DictionaryButtonsTranslateBothWays) {
    dictionary.m_geology.Add(QStringLiteral("ss"), QStringLiteral("sandstone"));
    dictionary.m_geology.Add(QStringLiteral("f"), QStringLiteral("fine"));
    Modal modal;
    CSideWallCoreDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.show();
    // The lookup ignores case and carries the capital over: the entry "ss" turns "Ss" into
    // "Sandstone".
    dlg.setItemText(CSideWallCoreDlg::IdRockType, QStringLiteral("Ss"));
    dlg.clickButton(CSideWallCoreDlg::IdToLong);
    EXPECT_EQ(dlg.itemText(CSideWallCoreDlg::IdRockTypeLong), QStringLiteral("Sandstone"));
    // Typing the short description rebuilds the long one at once.
    dlg.setItemText(CSideWallCoreDlg::IdRemark, QStringLiteral("f, ss"));
    // Punctuation survives the word by word translation: "f, ss" becomes "fine, sandstone".
    EXPECT_EQ(dlg.itemText(CSideWallCoreDlg::IdRemarkLong), QStringLiteral("fine, sandstone"));
    // The way back keeps capitals too: "SANDSTONE" becomes "SS" and "fine" becomes "f".
    dlg.setItemText(CSideWallCoreDlg::IdRemarkLong, QStringLiteral("SANDSTONE fine"));
    dlg.clickButton(CSideWallCoreDlg::IdToShort);
    EXPECT_EQ(dlg.itemText(CSideWallCoreDlg::IdRemark), QStringLiteral("SS f"));
    // Without the dictionary form registered the button says so and changes nothing.
    const kv::DialogMaker old = kv::RegisterDialogMaker(kv::dialogs::kGeologyDictionary, {});
    rui->boxes.clear();
    dlg.clickButton(CSideWallCoreDlg::IdDictionary);
    EXPECT_EQ(lastBoxes(), QStringList{QStringLiteral("Geology Dictionary is not available.")});
    // A dictionary form that saved: the long forms are rebuilt.
    kv::RegisterDialogMaker(kv::dialogs::kGeologyDictionary, [&](kv::DialogArgs& a) {
        dictionary.m_geology.Add(QStringLiteral("ss"), QStringLiteral("sand"));
        // Reports that the dictionary was saved. The form itself returns Cancel, so the rebuild
        // must follow this flag and not the return code.
        a.out = true;
        return int(kv::IdCancel);
    });
    dlg.clickButton(CSideWallCoreDlg::IdDictionary);
    EXPECT_EQ(dlg.itemText(CSideWallCoreDlg::IdRockTypeLong), QStringLiteral("Sand"));
    // The registry outlives the dialog, and the maker above refers to this test's fixture, so the
    // previous one has to go back.
    kv::RegisterDialogMaker(kv::dialogs::kGeologyDictionary, old);
}

TEST_F(SidewallDialogs, TheMenuOpensRunOne) {
    // Run 2 is inserted first, so showing run 1 cannot be a result of insertion order.
    exec(QStringLiteral("INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO, TOP_DEPTH, BASE_DEPTH) VALUES "
                        "('W1', 2, 1200, 1300), ('W1', 1, 1000, 1100)"));
    InstallCoreRecordLayers();
    QString shownTop;
    {
        kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
            if (auto* runs = dynamic_cast<CSideWallCoreRunDlg*>(&d))
                shownTop = runs->itemText(CSideWallCoreRunDlg::IdTop);
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
        // An empty depth asks for no particular place, which leaves the choice of the run to the
        // form.
        doc->EditSidewallCoreRun(QStringLiteral("W1"), CNumberText());
        kv::setModalDriver(previous);
    }
    EXPECT_EQ(shownTop, QStringLiteral("1000"));
}

// Reports > Sidewall Cores... on a well without runs: Exit on the form as it
// opened closes it without a word; a half-typed run still asks.
TEST_F(SidewallDialogs, ExitOnTheUntouchedFormAsksNothing) {
    InstallCoreRecordLayers();
    struct Case {
        const char* top;
        bool asks;
    } cases[] = {{"", false}, {"1000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        rui->boxes.clear();
        // Assigning replaces the whole queue, so an answer the silent case did not use cannot
        // reach the next one. No discards the half-typed run and lets the form close.
        rui->answers = {kv::IdNo};
        bool closed = false;
        kv::ModalDriver previous = kv::setModalDriver([&](QDialog& d) {
            // A cast to a reference throws std::bad_cast if some other dialog comes up, so the
            // case cannot pass on the wrong form.
            auto& runs = dynamic_cast<CSideWallCoreRunDlg&>(d);
            if (*c.top)
                runs.setItemText(CSideWallCoreRunDlg::IdTop, QString::fromLatin1(c.top));
            runs.clickButton(kv::IdCancel);
            // Noted before the fallback below, which ends a form that stayed open so that the call
            // returns. The failure still shows in `closed`.
            closed = runs.isEnded();
            if (!closed)
                runs.endDialog(kv::IdCancel);
        });
        doc->EditSidewallCoreRun(QStringLiteral("W1"), CNumberText());
        kv::setModalDriver(previous);
        EXPECT_TRUE(closed);
        // The form closes in both cases; what differs is whether a box appeared on the way.
        EXPECT_EQ(!lastBoxes().isEmpty(), c.asks) << lastBoxes().join(u'|').toStdString();
    }
}

// A run picked in the list while the run shown holds typing: Yes to "save
// first?" stores it and shows the run picked; Cancel keeps the typing.
TEST_F(SidewallDialogs, YesToSaveFirstStoresTheRunThenShowsThePickedOne) {
    exec(QStringLiteral(
        "INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO, TOP_DEPTH, BASE_DEPTH) VALUES "
        "('W1', 1, 1000, 1100), ('W1', 2, 1200, 1300)"));
    CSideWallCoreRunDlg dlg;
    dlg.m_pDoc = doc.get();
    dlg.m_strUwi = QStringLiteral("W1");
    dlg.show();
    ASSERT_EQ(dlg.itemText(CSideWallCoreRunDlg::IdTop), QStringLiteral("1000"));
    // Picks a run as a user would. Setting the selection is followed by an explicit change
    // notification, which is what the form reacts to.
    const auto pick = [&dlg](const char* run) {
        dlg.setCurSel(CSideWallCoreRunDlg::IdRunCombo,
                      dlg.findStringExact(CSideWallCoreRunDlg::IdRunCombo, -1, QLatin1String(run)));
        dlg.sendCommand(CSideWallCoreRunDlg::IdRunCombo, kv::Notify::SelChange);
    };
    // Reads the stored name from the database, since the form would show the typed one whether or
    // not it was saved.
    const auto geologist = [this] {
        return rows(QStringLiteral("SELECT GEOLOGIST FROM KV_SIDEWALL_CORE_RUN WHERE RUN_NO = 1"))
            .front()
            .front();
    };
    dlg.setItemText(CSideWallCoreRunDlg::IdGeologist, QStringLiteral("Smith"));
    // After Cancel both the depth and the typed name must be those of run 1; a form that had moved
    // on would show 1200.
    rui->answers = {kv::IdCancel};
    pick("2");
    EXPECT_EQ(dlg.itemText(CSideWallCoreRunDlg::IdTop), QStringLiteral("1000"));
    EXPECT_EQ(dlg.itemText(CSideWallCoreRunDlg::IdGeologist), QStringLiteral("Smith"));
    // Yes is queued twice, so that a further question during the save is answered the same way.
    rui->answers = {kv::IdYes, kv::IdYes};
    pick("2");
    EXPECT_EQ(geologist(), QStringLiteral("Smith")) << lastBoxes().join(u'|').toStdString();
    EXPECT_EQ(dlg.itemText(CSideWallCoreRunDlg::IdTop), QStringLiteral("1200"));
}

TEST_F(SidewallDialogs, RunFilterIsANumber) {
    CSideWallCoreRunDlg dlg;
    dlg.m_strUwi = QStringLiteral("W1");
    // Text that starts with a number but goes on as SQL. The part after the number must not reach
    // the filter.
    dlg.m_strRunFilter = QStringLiteral("1 OR 1=1");
    rui->boxes.clear();
    dlg.BuildFilter();
    EXPECT_FALSE(dlg.m_pSet->m_filter.contains(QStringLiteral("OR 1=1")));
}

// ---- core boxes ----------------------------------------------------------------------------

class CoreBoxDialog : public CoreDialogs {
protected:
    // Core type and direction are left to the caller, who has to set them before this call. No
    // well is set on the form either.
    void open(CCoreBoxDataDlg& dlg) {
        dlg.m_pDoc = doc.get();
        dlg.show();
    }
    // Sets the five edits in the order proposal() reads them, overwriting whatever the form
    // proposed.
    void fill(CCoreBoxDataDlg& dlg, const char* top, const char* base, const char* box, const char* core, const char* rows) {
        using D = CCoreBoxDataDlg;
        dlg.setItemText(D::IdTop, QString::fromLatin1(top));
        dlg.setItemText(D::IdBase, QString::fromLatin1(base));
        dlg.setItemText(D::IdBox, QString::fromLatin1(box));
        dlg.setItemText(D::IdCore, QString::fromLatin1(core));
        dlg.setItemText(D::IdRows, QString::fromLatin1(rows));
    }
    QStringList proposal(CCoreBoxDataDlg& dlg) {
        using D = CCoreBoxDataDlg;
        return {dlg.itemText(D::IdTop), dlg.itemText(D::IdBase), dlg.itemText(D::IdBox), dlg.itemText(D::IdCore),
                dlg.itemText(D::IdRows)};
    }
};

TEST_F(CoreBoxDialog, NextBoxProposals) {
    using D = CCoreBoxDataDlg;
    // Each case saves core 5 from 1000 to 1002 and presses Add. Ascending takes the last base as
    // the new top, descending the last top as the new base, and the row count 3 carries over. Oil
    // sands alternate boxes 1 and 2 within a core: box 2 of core 5 is followed by box 1 of core 6,
    // and going up, box 1 of core 5 by box 2 of core 4. Conventional boxes just count, 2 to 3 or 1
    // to 0, and the core stays 5.
    struct Case {
        int type; // 0 oil sands, 1 conventional
        int ascending;
        const char* box;
        QStringList expected; // top, base, box, core, rows
    } cases[] = {
        {0, 1, "2", {"1002", "", "1", "6", "3"}},
        {1, 1, "2", {"1002", "", "3", "5", "3"}},
        {0, 0, "1", {"", "1000", "2", "4", "3"}},
        {1, 0, "1", {"", "1000", "0", "5", "3"}},
    };
    for (const Case& c : cases) {
        // An empty table for each case, so that the first proposal has no saved box to follow and
        // the row count of 1 below holds.
        exec(QStringLiteral("DELETE FROM KV_CORE_BOX_DATA"));
        Modal modal;
        CCoreBoxDataDlg dlg;
        // Set before the form opens, as the proposals depend on both.
        dlg.m_nCoreType = c.type;
        dlg.m_bAscending = c.ascending;
        open(dlg);
        // Before any save: box 1 ascending, 0 descending (2 and core -1 for oil sands).
        dlg.clickButton(P::ID_RECORD_ADD);
        const QString before = dlg.itemText(D::IdBox);
        EXPECT_EQ(before, c.ascending ? QStringLiteral("1") : (c.type == 0 ? QStringLiteral("2") : QStringLiteral("0")));
        fill(dlg, "1000", "1002", c.box, "5", "3");
        dlg.clickButton(P::ID_FILE_SAVE);
        ASSERT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_CORE_BOX_DATA")), QStringList{QStringLiteral("1")});
        dlg.clickButton(P::ID_RECORD_ADD);
        QStringList expected;
        for (const QString& e : c.expected)
            expected << e;
        EXPECT_EQ(proposal(dlg), expected) << c.type << c.ascending;
    }
}

TEST_F(CoreBoxDialog, EveryButtonUpdateReturnsTheFocusToCoreTop) {
    Modal modal;
    CCoreBoxDataDlg dlg;
    open(dlg);
    // Moves the focus away first and confirms it; otherwise the last check could pass just because
    // the focus was on the core top already.
    dlg.setFocusTo(CCoreBoxDataDlg::IdRows);
    ASSERT_EQ(dlg.focusId(), int(CCoreBoxDataDlg::IdRows));
    dlg.UpdateButtons();
    EXPECT_EQ(dlg.focusId(), int(CCoreBoxDataDlg::IdTop));
}

TEST_F(CoreBoxDialog, TopBelowBaseIsRefusedWithAMessage) {
    Modal modal;
    CCoreBoxDataDlg dlg;
    open(dlg);
    // The top, 1010, is deeper than the base, 1002; the other fields are filled so that the depths
    // are what the save objects to.
    fill(dlg, "1010", "1002", "1", "1", "3");
    rui->boxes.clear();
    dlg.clickButton(P::ID_FILE_SAVE);
    // The message alone is not enough: the refused box must not be stored either.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM KV_CORE_BOX_DATA")), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(lastBoxes().join(QLatin1Char('|')).contains(QStringLiteral("core top")));
}

} // namespace
