/*
 * Tests the routines that move values between dialog controls and variables or recordset columns,
 * and the checks that refuse bad input. A form dialog runs whatever exchange the test hands it: a
 * save reads the controls into the variables, a load writes the variables into the controls. The
 * message routine is swapped for the application's and recorded, so a refusal can be matched with
 * its text. Tests on bound columns add a database with a filled row and a nearly empty one, and
 * keep the recordset in edit mode while fields are exchanged. A recurring rule is that loading and
 * saving without a user change leaves the stored value exactly as it was.
 */
#include "common/date_format.h"
#include "common/ext_recordset.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/rfx.h"
#include "platform/dialog.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// The three radio buttons need consecutive ids, since checkRadioButton() is given the first and
// the last of the range.
enum : int {
    IdEdit = 100,
    IdEdit2 = 101,
    IdCombo = 200,
    IdDropList = 201,
    IdCheck = 300,
    IdRadio0 = 400,
    IdRadio1 = 401,
    IdRadio2 = 402,
    IdAfter = 403,
    IdMemo = 500,
};

// The styles matter to the tests: the drop list cannot take typed text, the check box has a third
// state, and the Group style on the edit after the radio buttons ends their group.
kv::DialogTemplate formTemplate() {
    return {900,
            "Form",
            200,
            120,
            {
                {IdEdit, Ctl::Edit, "", 4, 4, 80, 12},
                {IdEdit2, Ctl::Edit, "", 4, 20, 80, 12},
                {IdCombo, Ctl::ComboBox, "", 4, 36, 80, 60},
                {IdDropList, Ctl::ComboBox, "", 4, 52, 80, 60, cs::DropList},
                {IdCheck, Ctl::CheckBox, "Flag", 4, 68, 60, 10, cs::TriState},
                {IdRadio0, Ctl::RadioButton, "A", 100, 4, 40, 10, cs::Group},
                {IdRadio1, Ctl::RadioButton, "B", 100, 16, 40, 10},
                {IdRadio2, Ctl::RadioButton, "C", 100, 28, 40, 10},
                {IdAfter, Ctl::Edit, "", 100, 44, 40, 12, cs::Group},
                {IdMemo, Ctl::Edit, "", 100, 60, 90, 40, cs::Multiline},
            }};
}

// A form whose exchange each test writes.
class FormDlg : public kv::Dialog {
public:
    FormDlg() : Dialog(formTemplate()) {}
    std::function<void(kv::DataExchange&)> exchange;
    void doDataExchange(kv::DataExchange& dx) override {
        // The function is empty until a test supplies one, and calling an empty std::function
        // throws, so an exchange run before that must do nothing.
        if (exchange)
            exchange(dx);
    }
};

// Covers each kind of bound column. The widths given to the text columns, 1 for FLAG and 10 for
// REMARKS, are what the field routines treat as the column's capacity. Columns are identified by
// the address of their member, as in IsFieldNull(&set->m_FLAG), so tests must pass the member
// itself and not a copy.
class CFormSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    QString m_UWI;
    CNumberText m_DEPTH;
    QString m_FLAG;
    CNumberText m_STATE;
    QString m_REMARKS;
    kv::DbTimestamp m_SAMPLE_DATE;
    QString GetDefaultSQL() override { return "KV_TEST_FORM"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_TextField(pFX, "UWI", m_UWI);
        RFX_NumberText(pFX, "DEPTH", m_DEPTH);
        RFX_TextField(pFX, "FLAG", m_FLAG, 1);
        RFX_NumberText(pFX, "STATE", m_STATE);
        RFX_TextField(pFX, "REMARKS", m_REMARKS, 10);
        RFX_TimestampField(pFX, "SAMPLE_DATE", m_SAMPLE_DATE);
    }
};

// Has just a number and a name column, the shape that ReadNameIdRows needs to fill a combo box.
class CNamedSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    CNumberText m_ID;
    QString m_NAME;
    QString GetDefaultSQL() override { return "KV_TEST_NAMED"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_NumberText(pFX, "ID", m_ID);
        RFX_TextField(pFX, "NAME", m_NAME);
    }
};

// The application's message routine, a recording seam and a form.
class FieldExchange : public ::testing::Test {
protected:
    // The routine in force before the test is kept and put back in TearDown(), as it is shared by
    // the whole process.
    void SetUp() override { previous_ = InstallAppMessageBox(); }
    void TearDown() override { kv::setAppMessageRoutine(previous_); }

    // Runs one exchange; true when it succeeded.
    bool run(bool save, std::function<void(kv::DataExchange&)> fn) {
        // The function stays in the dialog after the run, so variables it captures by reference
        // must still exist if another exchange is triggered before the next run() replaces it.
        dlg.exchange = std::move(fn);
        return dlg.updateData(save);
    }
    // The one message shown, which must have gone to the status bar.
    QString statusMessage() {
        // A message box here would mean that the refusal took the wrong channel; its text is
        // printed to help find it.
        EXPECT_TRUE(ui->boxes.empty())
            << (ui->boxes.empty() ? "" : ui->boxes[0].text.toStdString());
        const QString text = ui->statusTexts.empty() ? QString() : ui->statusTexts.back();
        EXPECT_LE(ui->statusTexts.size(), 1u);
        // Clearing lets the next call see new messages only, so a test in a loop must call this
        // once per refusal or the count check fails.
        ui->statusTexts.clear();
        return text;
    }

    // Declared before the dialog, so the recorder exists when the dialog is built and outlives it
    // on destruction.
    kvtest::ScopedUi ui;
    FormDlg dlg;

private:
    kv::AppMessageRoutine previous_;
};

TEST_F(FieldExchange, ValidationRoutinesRefuseWithTheirStatusBarMessage) {
    // One edit holds blanks and the other nothing, because some checks treat the two differently.
    dlg.setItemText(IdEdit, "   ");
    dlg.setItemText(IdEdit2, "");
    struct Case {
        const char* what;
        std::function<void(kv::DataExchange&)> check;
        const char* message; // nullptr: accepted
    };
    // Blanks alone fail the mandatory check on a text but pass the one on an edit control, which
    // refuses only an empty control. The greater-or-equal check forgives a shortfall of 1e-12, yet
    // 4.99 against 5 fails. A length is taken in either direction: from 100 to 90 is 10 and fits 5
    // to 20, while from 100 to 50 is too long. The last argument switches a check off.
    const Case cases[] = {
        {"greater, equal", [](auto& dx) { DDV_Greater(&dx, 5, 5, true); },
         "A must be greater than B."},
        {"greater", [](auto& dx) { DDV_FieldGreater(&dx, IdEdit, 5.1, 5, true); }, nullptr},
        {"greater-equal within tolerance",
         [](auto& dx) { DDV_FieldGreaterEqual(&dx, IdEdit, 5 - 1e-12, 5, true); }, nullptr},
        {"greater-equal, smaller", [](auto& dx) { DDV_GreaterEqual(&dx, 4.99, 5, true); },
         "A must be greater than or equal to B."},
        {"mandatory blanks", [](auto& dx) { DDV_MandatoryText(&dx, "   ", true); },
         "Mandatory field cannot be empty."},
        {"mandatory edit of blanks", [](auto& dx) { DDV_MandatoryEdit(&dx, IdEdit, true); },
         nullptr},
        {"mandatory edit empty", [](auto& dx) { DDV_MandatoryEdit(&dx, IdEdit2, true); },
         "Mandatory field cannot be empty."},
        {"mandatory text ctrl", [](auto& dx) { DDV_MandatoryTextCtrl(&dx, IdEdit, "", true); },
         "Mandatory field cannot be empty."},
        {"mandatory field", [](auto& dx) { DDV_MandatoryField(&dx, "x", nullptr, true); }, nullptr},
        {"empty expected", [](auto& dx) { DDV_EmptyTextCtrl(&dx, IdEdit, "x", true); },
         "An empty field is expected."},
        {"empty", [](auto& dx) { DDV_EmptyText(&dx, "", true); }, nullptr},
        {"length either way", [](auto& dx) { DDV_LengthRange(&dx, 100, 90, 5, 20, true); },
         nullptr},
        {"length too long",
         [](auto& dx) { DDV_FieldLengthRange(&dx, IdEdit, 100, 50, 5, 20, true); },
         "The length from 100.00 to 50.00 must be between 5.00 and 20.00"},
        {"range", [](auto& dx) { DDV_FieldMinMaxDoubleIf(&dx, IdEdit, 11, 0, 10.5, true); },
         "Enter a number between 0 and 10.5."},
        {"check flag off", [](auto& dx) { DDV_Greater(&dx, 1, 5, false); }, nullptr},
        {"flag off", [](auto& dx) { DDV_MandatoryText(&dx, "", false); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(true, c.check), c.message == nullptr);
        // Also empties the record, which the check after loading relies on.
        EXPECT_EQ(statusMessage(), c.message ? QString(c.message) : QString());
        // Loading checks nothing.
        EXPECT_TRUE(run(false, c.check));
        EXPECT_TRUE(ui->statusTexts.empty());
    }
}

TEST_F(FieldExchange, FailedCheckKeepsEarlierValuesAndFocusesTheControl) {
    // The dialog is shown because the test ends by asking which control has the focus, and a
    // hidden widget does not get it.
    dlg.show();
    QString first = "old", second = "old";
    dlg.setItemText(IdEdit, "new");
    dlg.setItemText(IdEdit2, "");
    // The routines run in order and stop at the failing one: the first value has already been
    // copied and is not rolled back. The check comes right after the transfer of its own field,
    // since it tests the variable that transfer has just filled.
    EXPECT_FALSE(run(true, [&](auto& dx) {
        DDX_TextField(&dx, IdEdit, first);
        DDX_TextField(&dx, IdEdit2, second);
        DDV_MandatoryTextCtrl(&dx, IdEdit2, second, true);
    }));
    EXPECT_EQ(first, "new");
    EXPECT_EQ(dlg.focusId(), IdEdit2);
    EXPECT_EQ(statusMessage(), "Mandatory field cannot be empty.");
}

TEST_F(FieldExchange, FileNameTextRefusesReservedCharactersInABox) {
    dlg.setItemText(IdEdit, "bad,name");
    // With the flag off the same text passes, so the refusal below comes from the check and not
    // from reading the control.
    EXPECT_TRUE(run(true, [](auto& dx) { DDV_FileNameText(&dx, IdEdit, "", false); }));
    EXPECT_FALSE(run(true, [](auto& dx) { DDV_FileNameText(&dx, IdEdit, "", true); }));
    // Unlike the other checks this one opens a box, which is why statusMessage() is not used here.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
    // Loading puts a text with a reserved character into the control without complaint, so
    // existing names remain visible.
    EXPECT_TRUE(run(false, [](auto& dx) { DDV_FileNameText(&dx, IdEdit, "Sym:1", true); }));
    EXPECT_EQ(dlg.itemText(IdEdit), "Sym:1");
}

TEST_F(FieldExchange, NumberTextsOfEditsAndComboBoxes) {
    struct Case {
        const char* typed;
        bool ok;
        const char* text;
        double value;
    };
    // A refused text changes neither the stored text nor the number. An empty text is accepted and
    // empties the text, but the number keeps its old 7, so a caller must test for null before
    // using it. Blanks in front are stored as typed, and a thousands comma is refused.
    const Case cases[] = {
        {"12.50", true, "12.50", 12.5},
        {" -3", true, " -3", -3},
        {"", true, "", 7}, // null; the value keeps its content
        {"12abc", false, "7", 7},
        {"1,234", false, "7", 7},
    };
    for (const Case& c : cases) {
        for (int id : {IdEdit, IdCombo}) {
            SCOPED_TRACE(std::string(c.typed) + (id == IdEdit ? " edit" : " combo"));
            CNumberText value(QString("7"));
            // Fills the number from the text, so that both parts start at 7 and either one
            // changing by mistake is seen.
            value.Parse();
            dlg.setItemText(id, c.typed);
            EXPECT_EQ(run(true,
                          [&](auto& dx) {
                              if (id == IdEdit)
                                  DDX_NumberText(&dx, id, value);
                              else
                                  DDX_CBNumberText(&dx, id, value);
                          }),
                      c.ok);
            EXPECT_EQ(value.m_strText, c.text);
            EXPECT_DOUBLE_EQ(value.m_dValue, c.value);
            EXPECT_EQ(statusMessage(), c.ok ? QString() : QString("Enter a number."));
        }
    }
    // Loading a combo selects the equal entry, else shows the text.
    dlg.addString(IdCombo, "10");
    dlg.addString(IdCombo, "100");
    CNumberText hundred(QString("100"));
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBNumberText(&dx, IdCombo, hundred); }));
    EXPECT_EQ(dlg.curSel(IdCombo), 1);
    // No entry equals this value, so it appears in the edit part of the combo box.
    CNumberText other(QString("5"));
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBNumberText(&dx, IdCombo, other); }));
    EXPECT_EQ(dlg.itemText(IdCombo), "5");
}

TEST_F(FieldExchange, ComboStringTextSelectsOnlyAnEqualEntry) {
    dlg.addString(IdCombo, "Sandstone");
    dlg.addString(IdCombo, "Sand");
    // "sand" differs in case from the second entry and is also a prefix of the first. Selecting
    // index 1 shows that case is ignored but a longer entry is not accepted.
    QString value = "sand";
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBStringText(&dx, IdCombo, value); }));
    EXPECT_EQ(dlg.curSel(IdCombo), 1);
    // A prefix of both entries matches neither; the text is shown with nothing selected.
    value = "San";
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBStringText(&dx, IdCombo, value); }));
    EXPECT_EQ(dlg.curSel(IdCombo), -1);
    EXPECT_EQ(dlg.itemText(IdCombo), "San");
    dlg.setItemText(IdCombo, "Shale");
    EXPECT_TRUE(run(true, [&](auto& dx) { DDX_CBStringText(&dx, IdCombo, value); }));
    EXPECT_EQ(value, "Shale");
}

// The entries carry integer codes. "n/a" saves 0 whatever its own code says, an ordinary entry
// saves its code, even -1, and a save with nothing selected leaves the variable alone.
TEST_F(FieldExchange, ItemDataComboWithoutRecordset) {
    const struct {
        const char* text;
        int data;
    } entries[] = {{"n/a", 7}, {"Red", 3}, {"None", -1}, {"Blue", 9}};
    for (const auto& e : entries)
        dlg.setItemData(IdDropList, dlg.addString(IdDropList, e.text), e.data);
    struct Case {
        int sel;
        int expected;
    };
    for (const Case c : {Case{0, 0}, Case{1, 3}, Case{2, -1}, Case{-1, 42}}) {
        SCOPED_TRACE(c.sel);
        // A value that is no entry's code makes "kept" distinguishable from any value that was
        // saved.
        int value = 42;
        dlg.setCurSel(IdDropList, c.sel);
        EXPECT_TRUE(run(true, [&](auto& dx) { DDX_CBItemDataNA(&dx, IdDropList, value); }));
        EXPECT_EQ(value, c.expected);
    }
    int nine = 9;
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBItemDataNA(&dx, IdDropList, nine); }));
    EXPECT_EQ(dlg.curSel(IdDropList), 3);
    // A code no entry carries is shown by an entry of its own and kept.
    int none = 5;
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBItemDataNA(&dx, IdDropList, none); }));
    EXPECT_EQ(dlg.itemText(IdDropList), "5");
    EXPECT_TRUE(run(true, [&](auto& dx) { DDX_CBItemDataNA(&dx, IdDropList, none); }));
    EXPECT_EQ(none, 5);
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBItemDataNA(&dx, IdDropList, nine); }));
    // Back to the four original entries: an entry made for a foreign code lasts until the next
    // load only.
    EXPECT_EQ(dlg.count(IdDropList), 4) << "the entry of the code shown before goes";
}

// The number is the index of the checked button counted from the first of the group, so "2" checks
// the third.
TEST_F(FieldExchange, RadioGroupWithNumberText) {
    CNumberText value(QString("2"));
    value.Parse();
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_RadioNumberText(&dx, IdRadio0, value); }));
    EXPECT_EQ(dlg.checkState(IdRadio2), 1);
    EXPECT_EQ(dlg.checkState(IdRadio0), 0);
    dlg.checkRadioButton(IdRadio0, IdRadio2, IdRadio1);
    EXPECT_TRUE(run(true, [&](auto& dx) { DDX_RadioNumberText(&dx, IdRadio0, value); }));
    EXPECT_EQ(value.m_strText, "1");
    EXPECT_DOUBLE_EQ(value.m_dValue, 1);
    // A null number checks no button, and saving a group with none checked stores "-1".
    CNumberText null;
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_RadioNumberText(&dx, IdRadio0, null); }));
    EXPECT_TRUE(run(true, [&](auto& dx) { DDX_RadioNumberText(&dx, IdRadio0, null); }));
    EXPECT_EQ(null.m_strText, "-1");
    // A stored value beyond the range of int checks no button.
    for (const char* huge : {"1e12", "-1e12", "4294967297"}) {
        CNumberText far{QString(huge)};
        far.Parse();
        // One button is checked beforehand so that the load has something to clear.
        dlg.checkRadioButton(IdRadio0, IdRadio2, IdRadio1);
        EXPECT_TRUE(run(false, [&](auto& dx) { DDX_RadioNumberText(&dx, IdRadio0, far); })) << huge;
        for (int id : {IdRadio0, IdRadio1, IdRadio2})
            EXPECT_EQ(dlg.checkState(id), 0) << huge;
    }
}

TEST_F(FieldExchange, NameIdComboFromAReaderOrATableClass) {
    // The reader ignores the database, so an unconnected one will do. The id 1.9 shows that the
    // code attached to an entry is the truncated number.
    auto reader = [](CDynaDatabase&) { return std::vector<NameIdRow>{{"Black", 1.9}, {"Red", 3}}; };
    CDynaDatabase unconnected;
    FillColorTypeCombo(&unconnected, dlg, IdDropList, reader);
    ASSERT_EQ(dlg.count(IdDropList), 2);
    EXPECT_EQ(dlg.stringAt(IdDropList, 0), "Black");
    EXPECT_EQ(dlg.itemData(IdDropList, 0).toInt(), 1);
    // A reader that cannot read leaves the combo box as it was.
    FillLayerTypeCombo(&unconnected, dlg, IdDropList, [](CDynaDatabase&) -> std::vector<NameIdRow> {
        throw kv::DbError("no table", "42S02");
    });
    // The failure of the reader is absorbed, and the two entries of the first fill are still
    // there.
    EXPECT_EQ(dlg.count(IdDropList), 2);

    kvtest::TestDatabase tdb;
    CNamedSet named(&tdb.db());
    tdb.createTable(named);
    // The rows go in with id 5 ahead of id 2, while the list must show Blue first, so the order
    // does not come from insertion.
    tdb->execute("INSERT INTO KV_TEST_NAMED (ID, NAME) VALUES (5, 'Yellow'), (2, 'Blue')");
    dlg.resetContent(IdCombo);
    FillColorTypeCombo(&tdb.db(), dlg, IdCombo, ReadNameIdRows<CNamedSet>);
    ASSERT_EQ(dlg.count(IdCombo), 2);
    EXPECT_EQ(dlg.stringAt(IdCombo, 0), "Blue");
    EXPECT_EQ(dlg.itemData(IdCombo, 1).toInt(), 5);
}

// Bound columns over a real recordset holding one row.
class BoundFields : public FieldExchange {
protected:
    void SetUp() override {
        // Overriding SetUp() replaces the base version, so it is called by name; without it the
        // messages would not reach the recorder as the tests expect.
        FieldExchange::SetUp();
        tdb = std::make_unique<kvtest::TestDatabase>();
        set = std::make_unique<CFormSet>(&tdb->db());
        // The table has to exist before the recordset is opened, and the rows before that too, or
        // the recordset would have no current row to edit.
        tdb->createTable(*set);
        (*tdb)->execute("INSERT INTO KV_TEST_FORM (UWI, DEPTH, FLAG, STATE, REMARKS, SAMPLE_DATE) "
                        "VALUES ('W1', 12.5, 'Y', 2, 'core', '2003-01-05 10:07:00')");
        (*tdb)->execute("INSERT INTO KV_TEST_FORM (UWI) VALUES ('W2')");
        // Sorting puts W1 first and W2 second, on which nullRow() depends.
        set->m_sort = "UWI";
        // A failed ASSERT here makes the framework skip the test body, so no test runs on a closed
        // recordset.
        ASSERT_TRUE(set->Open());
        set->Edit();
    }
    // Moves from W1 to W2, whose columns other than UWI are null unless a test has filled them.
    // The pending edit is dropped before the move and a new one begun after it, as fields are
    // written only in edit mode. It must be called while W1 is current.
    void nullRow() {
        set->CancelUpdate();
        set->MoveNext();
        ASSERT_EQ(set->m_UWI, "W2");
        set->Edit();
    }
    // Declared ahead of the recordset, which holds a pointer to the database, so the recordset is
    // destroyed first.
    std::unique_ptr<kvtest::TestDatabase> tdb;
    std::unique_ptr<CFormSet> set;
};

TEST_F(BoundFields, NumberColumnNullsEmptyAndRefusesNonNumbersWithAMessage) {
    // The last argument limits typing to 8 characters; one case below goes beyond it on purpose.
    auto exchange = [&](auto& dx) { DDX_FieldNumberText(&dx, IdEdit, set->m_DEPTH, set.get(), 8); };
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.itemText(IdEdit), "12.5");
    struct Case {
        const char* typed;
        const char* message; // nullptr: stored
        const char* text;
    };
    // The cases build on each other: both refusals must leave the "12.50" stored by the first one.
    // Exponents are refused here even though they are numbers.
    const Case cases[] = {
        {"12.50", nullptr, "12.50"},
        {"1e5", "Enter a number.", "12.50"}, // refused with a message
        {"12x", "Enter a number.", "12.50"},
        {"123456789", nullptr, "123456789"}, // the limit binds typing alone
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.setItemText(IdEdit, c.typed);
        EXPECT_EQ(run(true, exchange), c.message == nullptr);
        EXPECT_EQ(statusMessage(), c.message ? QString(c.message) : QString());
        EXPECT_EQ(set->m_DEPTH.m_strText, c.text);
    }
    // An emptied field makes the column null and not zero, and GetValue() then answers with the
    // default it is given.
    EXPECT_TRUE(set->IsFieldNull(&set->m_DEPTH));
    EXPECT_DOUBLE_EQ(set->m_DEPTH.GetValue(-1), -1);
    // Writing the row and reading it again proves that the null reached the table and not just the
    // member.
    set->Update();
    set->Requery();
    EXPECT_TRUE(set->m_DEPTH.IsNull());
    // A closed recordset shows nothing.
    set->Close();
    // The control still showed a value's text before, so the load must blank it and not merely
    // return.
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.itemText(IdEdit), "");
}

TEST_F(BoundFields, NotApplicableComboEntriesNullTheColumn) {
    const struct {
        const char* text;
        // Code -1 leaves the column alone when picked, while the entries named "n/a" and "" make
        // it null in spite of their codes 7 and 4.
        int data;
    } entries[] = {{"n/a", 7}, {"Two", 2}, {"Skip", -1}, {"", 4}};
    for (const auto& e : entries)
        dlg.setItemData(IdDropList, dlg.addString(IdDropList, e.text), e.data);
    auto exchange = [&](auto& dx) {
        DDX_FieldCBItemDataNA(&dx, IdDropList, set->m_STATE, set.get());
    };
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.curSel(IdDropList), 1);
    struct Case {
        int sel;
        const char* text;
    };
    // The order counts: "Skip" comes while the column still holds the loaded 2 and must keep it,
    // "n/a" then empties it, "Two" fills it again and the blank entry empties it once more. No
    // selection leaves it empty.
    for (const Case c : {Case{2, "2"}, Case{0, ""}, Case{1, "2"}, Case{3, ""}, Case{-1, ""}}) {
        SCOPED_TRACE(c.sel);
        dlg.setCurSel(IdDropList, c.sel);
        EXPECT_TRUE(run(true, exchange));
        EXPECT_EQ(set->m_STATE.m_strText, c.text);
    }
    nullRow();
    // An entry is selected first so that loading the null column has something to clear.
    dlg.setCurSel(IdDropList, 1);
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.curSel(IdDropList), -1);
    // A stored number beyond the range of int is no entry's (4294967298
    // would wrap to 2 in a bare conversion): it shows as itself.
    for (const char* huge : {"4294967298", "-1e300"}) {
        // A free-standing number with no recordset: the routine accepts a null pointer there and
        // works on the variable alone.
        CNumberText far{QString(huge)};
        far.Parse();
        dlg.setCurSel(IdDropList, 1);
        EXPECT_TRUE(run(false, [&](auto& dx) { DDX_FieldCBItemDataNA(&dx, IdDropList, far, nullptr); }));
        EXPECT_EQ(dlg.itemText(IdDropList), huge);
        EXPECT_TRUE(
            run(true, [&](auto& dx) { DDX_FieldCBItemDataNA(&dx, IdDropList, far, nullptr); }));
        EXPECT_EQ(far.m_strText, huge);
    }

    // Entries carrying texts.
    dlg.resetContent(IdCombo);
    dlg.setItemData(IdCombo, dlg.addString(IdCombo, "Yes"), QString("Y"));
    // The entry's text decides: "NONE" makes the column null although the code behind it is "N".
    dlg.setItemData(IdCombo, dlg.addString(IdCombo, "NONE"), QString("N"));
    set->m_FLAG = "Y";
    auto texts = [&](auto& dx) { DDX_FieldCBStringDataNA(&dx, IdCombo, set->m_FLAG, set.get()); };
    EXPECT_TRUE(run(false, texts));
    EXPECT_EQ(dlg.curSel(IdCombo), 0);
    dlg.setCurSel(IdCombo, 1);
    EXPECT_TRUE(run(true, texts));
    EXPECT_TRUE(set->IsFieldNull(&set->m_FLAG));
}

TEST_F(BoundFields, TriStateCheckBoxesOverNullColumns) {
    // The three texts stand for unchecked, checked and the third state. The number version stores
    // 1, 2 and 3 for the same states, so a stored 2 shows as checked.
    auto text = [&](auto& dx) {
        DDX_FieldCheckText(&dx, IdCheck, set->m_FLAG, set.get(), "N", "Y", "?");
    };
    auto number = [&](auto& dx) {
        DDX_FieldCheckNumberText(&dx, IdCheck, set->m_STATE, set.get());
    };
    EXPECT_TRUE(run(false, text));
    EXPECT_EQ(dlg.checkState(IdCheck), 1);
    EXPECT_TRUE(run(false, number)); // 2: checked
    EXPECT_EQ(dlg.checkState(IdCheck), 1);

    // On the second row both columns are null, which loads as unchecked.
    nullRow();
    EXPECT_TRUE(run(false, text));
    EXPECT_EQ(dlg.checkState(IdCheck), 0);
    // Unchecked over a null column leaves it null; over a value writes the unchecked text.
    EXPECT_TRUE(run(true, text));
    EXPECT_TRUE(set->IsFieldNull(&set->m_FLAG));
    struct Case {
        int state;
        const char* text;
        const char* number;
    };
    // Unchecked comes last so that it is saved over a value and writes "N" and "1"; over the null
    // column, as just tested, it would have stored nothing.
    for (const Case c : {Case{2, "?", "3"}, Case{1, "Y", "2"}, Case{0, "N", "1"}}) {
        SCOPED_TRACE(c.state);
        dlg.setCheck(IdCheck, c.state);
        EXPECT_TRUE(run(true, text));
        EXPECT_TRUE(run(true, number));
        EXPECT_EQ(set->m_FLAG, c.text);
        EXPECT_EQ(set->m_STATE.m_strText, c.number);
        EXPECT_DOUBLE_EQ(set->m_STATE.m_dValue, QString(c.number).toDouble());
    }
    set->m_STATE.SetText("3");
    EXPECT_TRUE(run(false, number));
    EXPECT_EQ(dlg.checkState(IdCheck), 2);
}

TEST_F(BoundFields, TextColumnsLimitTheirLengthAndNullEmptyText) {
    // Two routines for the same column are bound to different edits and must behave alike.
    auto field = [&](auto& dx) { DDX_FieldTextField(&dx, IdEdit, set->m_REMARKS, set.get(), 10); };
    auto limited = [&](auto& dx) {
        DDX_FieldTextLimited(&dx, IdEdit2, set->m_REMARKS, set.get(), 10);
    };
    EXPECT_TRUE(run(false, field));
    EXPECT_EQ(dlg.itemText(IdEdit), "core");
    const struct {
        int id;
        std::function<void(kv::DataExchange&)> fn;
    } routines[] = {{IdEdit, field}, {IdEdit2, limited}};
    for (const auto& r : routines) {
        SCOPED_TRACE(r.id);
        // Eleven characters against a capacity of ten: the text is refused and not shortened. The
        // next text has exactly ten and passes.
        dlg.setItemText(r.id, "eleven char");
        EXPECT_FALSE(run(true, r.fn));
        EXPECT_EQ(statusMessage(), "Enter no more than 10 characters.");
        EXPECT_EQ(set->m_REMARKS, "core");
        dlg.setItemText(r.id, "ten chars!");
        EXPECT_TRUE(run(true, r.fn));
        EXPECT_EQ(set->m_REMARKS, "ten chars!");
        dlg.setItemText(r.id, "");
        EXPECT_TRUE(run(true, r.fn));
        EXPECT_TRUE(set->IsFieldNull(&set->m_REMARKS));
        // Puts back the value that the second routine's pass starts from.
        set->m_REMARKS = "core";
    }
    // A deleted row shows as such.
    set->CancelUpdate();
    set->Delete();
    EXPECT_TRUE(run(false, limited));
    EXPECT_EQ(dlg.itemText(IdEdit2), "<Deleted>");
}

// What the form loaded saves as it is, and only a text longer than the
// column holds (10 here) is refused; a form's own limit (3) binds nothing.
TEST_F(BoundFields, TheTypingLimitNeverRefusesALoadedTextTheColumnsCapacityIsTheSaveCheck) {
    using Exchange = std::function<void(kv::DataExchange&)>;
    // Each routine gets a form limit of 3, less than the 4 characters of "core", so a limit
    // applied on save would refuse the untouched text.
    const struct {
        const char* what;
        int id;
        Exchange fn;
    } routines[] = {
        {"text", IdEdit,
         [&](auto& dx) { DDX_FieldTextField(&dx, IdEdit, set->m_REMARKS, set.get(), 3); }},
        {"limited", IdEdit2,
         [&](auto& dx) { DDX_FieldTextLimited(&dx, IdEdit2, set->m_REMARKS, set.get(), 3); }},
        {"combo", IdCombo,
         [&](auto& dx) { DDX_FieldCBText(&dx, IdCombo, set->m_REMARKS, set.get(), 3); }},
    };
    for (const auto& r : routines) {
        SCOPED_TRACE(r.what);
        set->m_REMARKS = "core";
        EXPECT_TRUE(run(false, r.fn));
        EXPECT_EQ(dlg.itemText(r.id), "core"); // loaded whole
        // The recorded message is printed if the save is refused, since the reason is not visible
        // otherwise.
        EXPECT_TRUE(run(true, r.fn)) << statusMessage().toStdString();
        EXPECT_EQ(set->m_REMARKS, "core");
        dlg.setItemText(r.id, "nine char"); // past the limit, within the column
        EXPECT_TRUE(run(true, r.fn)) << statusMessage().toStdString();
        EXPECT_EQ(set->m_REMARKS, "nine char");
        dlg.setItemText(r.id, "eleven char");
        EXPECT_FALSE(run(true, r.fn));
        EXPECT_EQ(statusMessage(), "Enter no more than 10 characters.");
        EXPECT_EQ(set->m_REMARKS, "nine char");
    }
    // Typing stops where the column does, whatever limit the form gives the
    // field before or after it is loaded; a longer text the program put in
    // stays whole.
    for (const bool formLimitsAfter : {false, true}) {
        SCOPED_TRACE(formLimitsAfter);
        if (!formLimitsAfter)
            dlg.limitText(IdEdit, 3);
        // The field is loaded empty so that the insertion below starts at length zero.
        set->m_REMARKS.clear();
        EXPECT_TRUE(run(false, routines[0].fn));
        if (formLimitsAfter)
            dlg.limitText(IdEdit, 3);
        auto* edit = qobject_cast<QLineEdit*>(dlg.item(IdEdit));
        ASSERT_NE(edit, nullptr);
        // insert() obeys the edit's maximum length as typing does, so twelve letters are cut to
        // the column's ten and not to the form's three.
        edit->insert("abcdefghijkl");
        EXPECT_EQ(edit->text(), "abcdefghij");
        EXPECT_TRUE(run(true, routines[0].fn)) << statusMessage().toStdString();
        EXPECT_EQ(set->m_REMARKS, "abcdefghij");
    }
    // Text set by the program goes past that maximum: twelve characters stay although ten is the
    // limit for typing.
    dlg.setItemText(IdEdit, "twelve chars");
    EXPECT_EQ(dlg.itemText(IdEdit), "twelve chars");
}

// A data source may declare a column narrower than the table the program made
// (psqlODBC without MaxVarcharSize says 255 for a column of any length): the
// field takes the width its table class gives, never the driver's.
TEST_F(FieldExchange, ABoundTextTakesTheWidthItsTableIsMadeWith) {
    kvtest::TestDatabase tdb;
    // The row identity the recordsets edit by on PostgreSQL.
    const QString rowId = tdb.isPostgres() ? ", kv_row_id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY" : "";
    // The table is made by hand with REMARKS at 6 characters, whereas the recordset class gives
    // 10; createTable() would have made the two agree.
    tdb->execute("CREATE TABLE KV_TEST_FORM (UWI VARCHAR(20), DEPTH DOUBLE PRECISION, FLAG VARCHAR(1), "
                 "STATE DOUBLE PRECISION, REMARKS VARCHAR(6), SAMPLE_DATE TIMESTAMP" + rowId + ")");
    tdb->execute("INSERT INTO KV_TEST_FORM (UWI, REMARKS) VALUES ('W1', 'core')");
    CFormSet set(&tdb.db());
    ASSERT_TRUE(set.Open());
    set.Edit();
    const auto field = [&](auto& dx) { DDX_FieldTextField(&dx, IdEdit, set.m_REMARKS, &set, 50); };
    EXPECT_TRUE(run(false, field));
    auto* edit = qobject_cast<QLineEdit*>(dlg.item(IdEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "core");
    // The form asks for 50 and the table has 6, yet the edit takes the 10 from the class.
    EXPECT_EQ(edit->maxLength(), 10);
    // Nine characters fit the class but not the table. The row is not written here; only the
    // transfer into the member is under test.
    dlg.setItemText(IdEdit, "sandstone");
    EXPECT_TRUE(run(true, field)) << statusMessage().toStdString();
    EXPECT_EQ(set.m_REMARKS, "sandstone");
}

TEST_F(BoundFields, MandatoryFieldRefusesANullColumn) {
    // This overload takes the recordset and asks whether the column is null: the first row holds
    // "core" and passes, the second does not.
    auto check = [&](auto& dx) { DDV_MandatoryField(&dx, set->m_REMARKS, set.get(), true); };
    EXPECT_TRUE(run(true, check));
    nullRow();
    EXPECT_FALSE(run(true, check));
    EXPECT_EQ(statusMessage(), "Mandatory field cannot be empty.");
}

TEST_F(FieldExchange, SubclassControlAttachesOnce) {
    bool attached = false;
    int calls = 0;
    // Counts its calls and reports whether it was handed the right control. The flag passed to the
    // routine remembers the attachment, so the second run, a load after a save, must not call it
    // again.
    auto attach = [&](QWidget* w) { return ++calls, w == dlg.item(IdEdit); };
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(
            run(i == 0, [&](auto& dx) { DDX_SubclassControl(&dx, IdEdit, attached, attach); }));
    EXPECT_EQ(calls, 1);
    bool other = false;
    // A control that cannot be attached is treated as a programming error and raises an exception,
    // not a message to the user.
    EXPECT_THROW(run(false,
                     [&](auto& dx) {
                         DDX_SubclassControl(&dx, IdEdit2, other, [](QWidget*) { return false; });
                     }),
                 std::logic_error);
}

TEST_F(BoundFields, ComboTextColumn) {
    // The longer entry stands first, so selecting index 1 shows that the whole text is matched and
    // not its beginning.
    dlg.addString(IdCombo, "core sample");
    dlg.addString(IdCombo, "core");
    auto exchange = [&](auto& dx) { DDX_FieldCBText(&dx, IdCombo, set->m_REMARKS, set.get(), 10); };
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.curSel(IdCombo), 1);
    dlg.setItemText(IdCombo, "a long remark"); // longer than the column: said, not cut
    EXPECT_FALSE(run(true, exchange));
    EXPECT_EQ(statusMessage(), "Enter no more than 10 characters.");
    EXPECT_EQ(set->m_REMARKS, "core");
    // An empty text nulls the column, and loading that null selects nothing.
    dlg.setItemText(IdCombo, "");
    EXPECT_TRUE(run(true, exchange));
    EXPECT_TRUE(set->IsFieldNull(&set->m_REMARKS));
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.curSel(IdCombo), -1);
}

// A drop list whose entries do not hold the stored value (a unit an import
// stored, a code of another database) shows it as an entry of its own, and a
// save with nothing picked keeps it; the next row shows its own value, and
// the user's pick is saved. Number and plain texts load the same way.
TEST_F(BoundFields, ADropListShowsAStoredValueItsEntriesLackAndKeepsIt) {
    dlg.addString(IdDropList, "m");
    dlg.addString(IdDropList, "ft");
    (*tdb)->execute("UPDATE KV_TEST_FORM SET REMARKS = 'f' WHERE UWI = 'W1'");
    (*tdb)->execute("UPDATE KV_TEST_FORM SET REMARKS = 'm' WHERE UWI = 'W2'");
    // The rows were changed behind the recordset's back, so its edit is dropped and the query run
    // again before the new values can be seen.
    set->CancelUpdate();
    set->Requery();
    set->Edit();
    auto exchange = [&](auto& dx) {
        DDX_FieldCBText(&dx, IdDropList, set->m_REMARKS, set.get(), 10);
    };
    // The row shown before held "m": its entry must not stand for "f".
    dlg.setCurSel(IdDropList, 0);
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.itemText(IdDropList), "f");
    EXPECT_TRUE(run(true, exchange));
    EXPECT_EQ(set->m_REMARKS, "f");
    EXPECT_FALSE(set->IsFieldNull(&set->m_REMARKS));
    // Here the second row has just been given "m", so this serves as a step to the next row with
    // an ordinary value.
    nullRow();
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.itemText(IdDropList), "m");
    EXPECT_EQ(dlg.count(IdDropList), 2) << "the entry of the row before stays";
    // Back on "f": the user picks "ft", which is saved.
    set->CancelUpdate();
    set->MovePrev();
    set->Edit();
    EXPECT_TRUE(run(false, exchange));
    EXPECT_EQ(dlg.itemText(IdDropList), "f");
    // A search from -1 starts at the top of the list. Looking the entry up is safer than a fixed
    // index while the list also holds an entry made for the row.
    dlg.setCurSel(IdDropList, dlg.findStringExact(IdDropList, -1, "ft"));
    EXPECT_TRUE(run(true, exchange));
    EXPECT_EQ(set->m_REMARKS, "ft");
    // A number and a plain text in drop lists lacking them.
    dlg.resetContent(IdDropList);
    dlg.addString(IdDropList, "30");
    dlg.addString(IdDropList, "100");
    // "100" is selected beforehand; if the load failed to replace it, the save below would store
    // 100 in place of 50.
    dlg.setCurSel(IdDropList, 1);
    CNumberText number;
    number.SetText("50");
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBNumberText(&dx, IdDropList, number); }));
    EXPECT_EQ(dlg.itemText(IdDropList), "50");
    EXPECT_TRUE(run(true, [&](auto& dx) { DDX_CBNumberText(&dx, IdDropList, number); }));
    EXPECT_EQ(number.GetText(), "50");
    QString text = "25";
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBStringText(&dx, IdDropList, text); }));
    EXPECT_EQ(dlg.itemText(IdDropList), "25");
    // Two entries plus one for "25": the entry made for "50" has been replaced and not added to.
    EXPECT_EQ(dlg.count(IdDropList), 3);
    EXPECT_TRUE(run(true, [&](auto& dx) { DDX_CBStringText(&dx, IdDropList, text); }));
    EXPECT_EQ(text, "25");
    // A row holding nothing shows nothing, and the entry of the row before goes.
    text.clear();
    EXPECT_TRUE(run(false, [&](auto& dx) { DDX_CBStringText(&dx, IdDropList, text); }));
    EXPECT_EQ(dlg.curSel(IdDropList), -1);
    EXPECT_EQ(dlg.count(IdDropList), 2);
}

// Lists whose entries carry codes (colours, layer kinds, alignments, flags
// behind a box): a stored code none of them carries, in any case or length,
// is shown as it is and an untouched save keeps the row as stored; an entry
// the user picks stores its own code; the entry made for one row is gone on
// the next.
TEST_F(BoundFields, ListsWithCodesShowAStoredCodeTheyLackAndKeepIt) {
    // Loaded once before the list is filled (a sheet's first exchange): the
    // code's own entry goes when the list holds the code.
    set->m_STATE.SetText("9");
    EXPECT_TRUE(run(
        false, [&](auto& dx) { DDX_FieldCBItemDataNA(&dx, IdDropList, set->m_STATE, set.get()); }));
    EXPECT_EQ(dlg.itemText(IdDropList), "9");
    dlg.setItemData(IdDropList, dlg.addString(IdDropList, "Red"), 3);
    dlg.setItemData(IdDropList, dlg.addString(IdDropList, "Blue"), 9);
    dlg.setItemData(IdCombo, dlg.addString(IdCombo, "Yes"), QString("Y"));
    dlg.setItemData(IdCombo, dlg.addString(IdCombo, "No"), QString("N"));
    // Both lists go through one exchange, as on a form, so each case tests a number code and a
    // text code together.
    const auto codes = [&](auto& dx) {
        DDX_FieldCBItemDataNA(&dx, IdDropList, set->m_STATE, set.get());
        DDX_FieldCBStringDataNA(&dx, IdCombo, set->m_FLAG, set.get());
    };
    struct Case {
        const char* state; // stored in STATE (a number column)
        const char* flag;  // stored in FLAG
        const char* shownState;
        const char* shownFlag;
    };
    const Case cases[] = {
        {"97", "x", "97", "x"},     // codes no entry holds
        {"3.5", "y", "3.5", "Yes"}, // 3.5 is no entry 3's; "y" is entry "Y" in another case
        {"9", "Z", "Blue", "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        (*tdb)->execute("UPDATE KV_TEST_FORM SET STATE = ?, FLAG = ? WHERE UWI = 'W1'",
                        {QString(c.state).toDouble(), QString(c.flag)});
        set->CancelUpdate();
        set->Requery();
        set->Edit();
        // The text is remembered as the recordset produced it, so the test does not assume how a
        // number column is turned into text.
        const QString storedState = set->m_STATE.m_strText;
        EXPECT_TRUE(run(false, codes));
        EXPECT_EQ(dlg.itemText(IdDropList), c.shownState);
        EXPECT_EQ(dlg.itemText(IdCombo), c.shownFlag);
        // The two real entries and at most one made for the row; more would mean that entries pile
        // up from case to case.
        EXPECT_LE(dlg.count(IdDropList), 3);
        EXPECT_TRUE(run(true, codes));
        EXPECT_EQ(set->m_STATE.m_strText, storedState);
        EXPECT_EQ(set->m_FLAG, c.flag);
        // The row is written and the flag read back through a separate query, which shows that "y"
        // was not tidied to "Y" on the way. Update() also ends the edit, so the picks below begin
        // a new one.
        set->Update();
        EXPECT_EQ(
            tdb->db().selectTexts("SELECT FLAG FROM KV_TEST_FORM WHERE UWI = 'W1'").at(0).at(0),
            c.flag);
    }
    // A pick stores the entry's code.
    set->Edit();
    EXPECT_TRUE(run(false, codes));
    dlg.setCurSel(IdDropList, dlg.findStringExact(IdDropList, -1, "Red"));
    dlg.setCurSel(IdCombo, dlg.findStringExact(IdCombo, -1, "No"));
    EXPECT_TRUE(run(true, codes));
    EXPECT_EQ(set->m_STATE.m_strText, "3");
    EXPECT_EQ(set->m_FLAG, "N");

    // A code kept as the first letter of its entry (an alignment).
    dlg.resetContent(IdDropList);
    for (const char* t : {"Don't Show", "left", "right"})
        dlg.addString(IdDropList, t);
    const auto firstLetter = [&](auto& dx) {
        // The function derives the code from the text of an entry: "left" stands for "l" and
        // "Don't Show" for "D".
        DDX_FieldCBCode(&dx, IdDropList, set->m_REMARKS, set.get(),
                        [](const QString& e) { return e.left(1); });
    };
    // Here case counts: "r" is the code of "right" and shows that entry, but "R" matches no code
    // and appears as itself. The full word "right" is not a code either and must be kept whole,
    // not shortened to "r".
    for (const char* stored : {"R", "right", "x", "r", "D"}) {
        SCOPED_TRACE(stored);
        set->m_REMARKS = stored;
        EXPECT_TRUE(run(false, firstLetter));
        const QString shown = QString(stored) == "r"   ? "right"
                              : QString(stored) == "D" ? "Don't Show"
                                                       : stored;
        EXPECT_EQ(dlg.itemText(IdDropList), shown);
        EXPECT_TRUE(run(true, firstLetter));
        EXPECT_EQ(set->m_REMARKS, stored);
    }
    // A real pick, in contrast, stores the derived code.
    dlg.setCurSel(IdDropList, dlg.findStringExact(IdDropList, -1, "left"));
    EXPECT_TRUE(run(true, firstLetter));
    EXPECT_EQ(set->m_REMARKS, "l");
    nullRow();
    EXPECT_TRUE(run(false, firstLetter));
    EXPECT_EQ(dlg.curSel(IdDropList), -1);
    // The entry made for the last foreign code is gone, and saving with nothing selected leaves
    // the column null.
    EXPECT_EQ(dlg.count(IdDropList), 3);
    EXPECT_TRUE(run(true, firstLetter));
    EXPECT_TRUE(set->IsFieldNull(&set->m_REMARKS));
}

// A box for a flag shows a text stored in another case as the state it
// stands for, and keeps it as stored when left alone.
TEST_F(BoundFields, ACheckBoxShowsAFlagInAnotherCaseAndKeepsIt) {
    auto text = [&](auto& dx) {
        DDX_FieldCheckText(&dx, IdCheck, set->m_FLAG, set.get(), "N", "Y", QString());
    };
    // "y" checks the box, "n" does not, and "x", which is neither text, shows as unchecked. Since
    // the box is not touched, each is saved back letter for letter.
    for (const char* stored : {"y", "n", "x"}) {
        SCOPED_TRACE(stored);
        set->m_FLAG = stored;
        EXPECT_TRUE(run(false, text));
        EXPECT_EQ(dlg.checkState(IdCheck), QString(stored) == "y" ? 1 : 0);
        EXPECT_TRUE(run(true, text));
        EXPECT_EQ(set->m_FLAG, stored);
    }
    set->m_FLAG = "y";
    EXPECT_TRUE(run(false, text));
    // Once the state really changes, the routine's own "N" is written, not a lower-case form of
    // it.
    dlg.setCheck(IdCheck, 0);
    EXPECT_TRUE(run(true, text));
    EXPECT_EQ(set->m_FLAG, "N");
}

// A multi-line box loaded with Windows line ends ("\r\n", or a lone "\r")
// gives the text back as loaded until the user types; typed lines keep the
// text's "\r\n" ends.
TEST_F(BoundFields, AMultiLineTextKeepsItsLineEndsUnlessTyped) {
    auto memo = [&](auto& dx) { DDX_FieldTextField(&dx, IdMemo, set->m_REMARKS, set.get(), 10); };
    // The samples cover a trailing line end, a lone "\r", a mix of two styles and no text. An edit
    // that normalised line ends would change the first three.
    for (const char* stored : {"l1\r\nl2\r\n", "a\rb", "a\nb\r\n", ""}) {
        SCOPED_TRACE(QString(stored).toStdString());
        set->m_REMARKS = stored;
        EXPECT_TRUE(run(false, memo));
        EXPECT_EQ(dlg.itemText(IdMemo), stored);
        EXPECT_TRUE(run(true, memo));
        EXPECT_EQ(set->m_REMARKS, stored);
    }
    set->m_REMARKS = "l1\r\nl2";
    EXPECT_TRUE(run(false, memo));
    auto* box = qobject_cast<QPlainTextEdit*>(dlg.item(IdMemo));
    ASSERT_TRUE(box);
    box->moveCursor(QTextCursor::End);
    // The box works with "\n" inside, so the new line must be turned into "\r\n" on saving. The
    // result is exactly ten characters, each "\r\n" counting as two, and just fits the column.
    box->insertPlainText("\nl3");
    EXPECT_TRUE(run(true, memo));
    EXPECT_EQ(set->m_REMARKS, "l1\r\nl2\r\nl3");
}

TEST_F(BoundFields, DateFieldsInEveryDateFormat) {
    const QString saved = CurrentDateFormat();
    // Messages are spelled out per format because they name the format the user has to type; under
    // YYYY-MM-DD the form is named once, as the ISO alternative is the same.
    struct Case {
        const char* format;
        const char* dateTime; // shown for 5 January 2003 10:07
        const char* date;
        const char* other; // another date typed in this format (20 December 1999)
        const char* dateTimeMessage;
        const char* dateMessage;
    };
    const Case cases[] = {
        {"MMM DD, YYYY", "Jan 5, 2003 10:07", "Jan 5, 2003", "dec 20, 1999",
         "Invalid date. Enter the date and time as MMM DD, YYYY HH:MM or YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as MMM DD, YYYY or YYYY-MM-DD."},
        {"MM/DD/YYYY", "1/5/2003 10:07", "1/5/2003", "12/20/1999",
         "Invalid date. Enter the date and time as MM/DD/YYYY HH:MM or YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as MM/DD/YYYY or YYYY-MM-DD."},
        {"YYYY/MM/DD", "2003/1/5 10:07", "2003/1/5", "1999/12/20",
         "Invalid date. Enter the date and time as YYYY/MM/DD HH:MM or YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as YYYY/MM/DD or YYYY-MM-DD."},
        {"MM-DD-YYYY", "1-5-2003 10:07", "1-5-2003", "12-20-1999",
         "Invalid date. Enter the date and time as MM-DD-YYYY HH:MM or YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as MM-DD-YYYY or YYYY-MM-DD."},
        {"YYYY-MM-DD", "2003-1-5 10:07", "2003-1-5", "1999-12-20",
         "Invalid date. Enter the date and time as YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as YYYY-MM-DD."},
        // Formats without a full year show and read dates with it, so a date
        // never shows blank and then saves as null.
        {"MMM DD, YY", "Jan 5, 2003 10:07", "Jan 5, 2003", "Dec 20, 1999",
         "Invalid date. Enter the date and time as MMM DD, YYYY HH:MM or YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as MMM DD, YYYY or YYYY-MM-DD."},
        {"MMM DD", "Jan 5, 2003 10:07", "Jan 5, 2003", "Dec 20, 1999",
         "Invalid date. Enter the date and time as MMM DD, YYYY HH:MM or YYYY-MM-DD HH:MM.",
         "Invalid date. Enter the date as MMM DD, YYYY or YYYY-MM-DD."},
    };
    const kv::DbTimestamp original = kv::DbTimestamp::fromDate(2003, 1, 5, 10, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        SetCurrentDateFormat(c.format);
        set->m_SAMPLE_DATE = original;
        // Two controls are bound to the same column, one with the time and one without, so a save
        // through one changes what the other will show on its next load.
        auto withTime = [&](auto& dx) {
            DDX_FieldDateTime(&dx, IdEdit, set->m_SAMPLE_DATE, set.get());
        };
        auto dateOnly = [&](auto& dx) {
            DDX_FieldDate(&dx, IdEdit2, set->m_SAMPLE_DATE, set.get());
        };
        EXPECT_TRUE(run(false, withTime));
        EXPECT_TRUE(run(false, dateOnly));
        EXPECT_EQ(dlg.itemText(IdEdit), c.dateTime);
        EXPECT_EQ(dlg.itemText(IdEdit2), c.date);
        // What is shown reads back.
        EXPECT_TRUE(run(true, withTime));
        EXPECT_EQ(set->m_SAMPLE_DATE, original);
        // Formats without a full year are widened for the exchange only; the user's setting must
        // not change.
        EXPECT_EQ(CurrentDateFormat(), c.format);

        dlg.setItemText(IdEdit2, c.other);
        EXPECT_TRUE(run(true, dateOnly));
        EXPECT_EQ(set->m_SAMPLE_DATE, kv::DbTimestamp::fromDate(1999, 12, 20));

        // A day that does not exist, in a text without a year, is refused in every format.
        dlg.setItemText(IdEdit, "Feb 30");
        EXPECT_FALSE(run(true, withTime));
        EXPECT_EQ(statusMessage(), c.dateTimeMessage);
        // The date-only field refuses a time after a good date, and neither refusal may touch the
        // date stored before.
        dlg.setItemText(IdEdit2, QString(c.date) + " 10:07");
        EXPECT_FALSE(run(true, dateOnly));
        EXPECT_EQ(statusMessage(), c.dateMessage);
        EXPECT_EQ(set->m_SAMPLE_DATE, kv::DbTimestamp::fromDate(1999, 12, 20));

        // The ISO form is taken in every format, with its time or a "T".
        dlg.setItemText(IdEdit, "2025-12-10T14:30");
        EXPECT_TRUE(run(true, withTime));
        EXPECT_EQ(set->m_SAMPLE_DATE, kv::DbTimestamp::fromDate(2025, 12, 10, 14, 30));
        dlg.setItemText(IdEdit2, "2025-12-11");
        EXPECT_TRUE(run(true, dateOnly));
        EXPECT_EQ(set->m_SAMPLE_DATE, kv::DbTimestamp::fromDate(2025, 12, 11));
        // A date field showing the date as loaded keeps its time and seconds.
        set->m_SAMPLE_DATE = kv::DbTimestamp::fromDate(2025, 12, 11, 14, 30, 45);
        EXPECT_TRUE(run(false, dateOnly));
        EXPECT_TRUE(run(false, withTime));
        EXPECT_TRUE(run(true, withTime));
        EXPECT_TRUE(run(true, dateOnly));
        EXPECT_EQ(set->m_SAMPLE_DATE, kv::DbTimestamp::fromDate(2025, 12, 11, 14, 30, 45));

        // Emptying one control nulls the column, and the other control goes blank on its next
        // load.
        dlg.setItemText(IdEdit, "");
        EXPECT_TRUE(run(true, withTime));
        EXPECT_TRUE(set->IsFieldNull(&set->m_SAMPLE_DATE));
        EXPECT_TRUE(run(false, dateOnly));
        EXPECT_EQ(dlg.itemText(IdEdit2), "");
    }
    // Put back by hand, because this fixture looks after the message routine and the database but
    // not the date format.
    SetCurrentDateFormat(saved);
}

} // namespace
