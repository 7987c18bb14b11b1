/*
 * Drives a record dialog and its property-page variant through button clicks and typed text, then
 * checks the form, the message boxes and the stored rows. Both test forms share one set of
 * controls, one field exchange and one filter builder: typed text goes through the exchange into
 * the form's set, and the filter is built from that set's fields. The fixture creates and fills
 * the table for each test, records the boxes and answers the shortcut dialog in place of a user.
 * Answers have to be queued before the click that raises the question. Steps within a test build
 * on the row, edit state and recorded boxes that earlier steps left behind.
 */
#include "common/ext_recordset.h"
#include "common/field_exchange.h"
#include "forms/db_prop_page.h"
#include "forms/generic3_button_dlg.h"
#include "forms/query_filter.h"
#include "forms/record_dialog.h"
#include "forms/record_protocol.h"
#include "schema/drilling_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using kv::Ctl;
using P = CRecordProtocol;

namespace {

// These ids tie the controls to the exchange, to the query and mandatory lists and to the tests,
// so a field is found by the same number everywhere.
enum : int { IdId = 1001, IdTop = 1002, IdBase = 1003, IdRemark = 1004 };

std::vector<kv::ControlEntry> plugControls() {
    // Starting from the shared button bar gives both forms the Save, Add, Delete, Query and move
    // buttons that the tests click; the four edits are appended to it.
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({IdId, Ctl::Edit, "", 4, 24, 60, 12});
    c.push_back({IdTop, Ctl::Edit, "", 4, 40, 60, 12});
    c.push_back({IdBase, Ctl::Edit, "", 4, 56, 60, 12});
    c.push_back({IdRemark, Ctl::Edit, "", 4, 72, 120, 12});
    return c;
}

// The exchange and the query filter every plug form shares.
void exchangePlug(kv::DataExchange& dx, CAbandonmentPlugSet& set) {
    DDX_FieldTextField(&dx, IdId, set.m_ID, &set, 20);
    DDX_FieldNumberText(&dx, IdTop, set.m_TOP_DEPTH, &set);
    DDX_FieldNumberText(&dx, IdBase, set.m_BASE_DEPTH, &set);
    DDX_FieldTextField(&dx, IdRemark, set.m_REMARK, &set, 200);
}

// Builds the WHERE text from whatever the set's fields hold at the moment of the call. The well is
// a fixed condition, while a blank ID or top adds nothing: with uwi W1, no ID and a top of 250 the
// result is UWI = 'W1' AND TOP_DEPTH >= 250, and with both blank just UWI = 'W1'.
CQueryFilter plugFilter(const QString& uwi, CAbandonmentPlugSet& set) {
    CQueryFilter f;
    f.Text("UWI = ", uwi);
    if (!set.m_ID.isEmpty())
        f.Text(" AND ID = ", set.m_ID);
    // Text that is no number, such as 12..5, does not count as null, so it reaches Number and is
    // refused there instead of being dropped silently.
    if (!set.m_TOP_DEPTH.IsNull())
        f.Number(" AND TOP_DEPTH >= ", set.m_TOP_DEPTH, "Top Depth");
    return f;
}

// One set serves both as the record being edited and as the rows being browsed, so a filter, a
// move or a new record in one role shows at once in the other.
class CPlugDlg : public CRecordDialog {
public:
    // The base is constructed before set, so it cannot be handed the set here; it gets at it later
    // through the two OnGet overrides.
    explicit CPlugDlg(CDynaDatabase* db)
        : CRecordDialog({9001, "Abandonment Plugs", 200, 100, plugControls()}), set(db) {
        // These are the two fields plugFilter reads. A field added to this list also needs a
        // condition there, or typing into it in query mode would have no effect on the rows found.
        m_arrQueryIDs = {IdId, IdTop};
        m_arrMandatoryIDs = {IdId};
    }
    CAbandonmentPlugSet set;
    QString uwi = "W1";
    CExtRecordset* OnGetRecordset() override { return &set; }
    CExtRecordset* OnGetNavRecordset() override { return &set; }
    void doDataExchange(kv::DataExchange& dx) override { exchangePlug(dx, set); }
    // Reads the set as it stands, so the typed query values must already have been exchanged into
    // it when this runs.
    void BuildFilter() override { ApplyFilter(plugFilter(uwi, set)); }
    // Ordering by depth fixes the browse order as A, B, C, O'Brien, which the navigation, delete
    // and query tests count on.
    void SetSortOrder() override { set.m_sort = "TOP_DEPTH"; }
    // The well has no control and no exchange line, so a new record gets it here. Without it the
    // row would not be stored under W1 and remarkOf("W1", ...) would not find it.
    bool OnAddNew() override {
        set.m_UWI = uwi;
        return true;
    }
    // Runs the dialog's start as doModal would, without a modal loop.
    void start() {
        // The filter goes in before the window is shown, so that the first row displayed is
        // already one of the well's.
        BuildFilter();
        show();
    }
    bool enabled(int id) const { return isItemEnabled(id); }
};

class RecordDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // This set only describes the table to createTable; the forms under test own sets of their
        // own.
        CAbandonmentPlugSet set(&tdb.db());
        tdb.createTable(set);
        // The duplicate-key tests rely on this index to make the database refuse a second (W1, B)
        // or (W1, C). As the well is part of the key, A can exist in both W1 and W2.
        tdb->execute("CREATE UNIQUE INDEX KV_TEST_PLUG_KEY ON KV_WELL_ABANDONMENT_PLUG (UWI, ID)");
        // Four rows belong to W1, with rising depths. The W2 row at 150 lies between A and B, so a
        // filter that lost its well condition would show it as the second row. The doubled quote
        // stores the ID O'Brien.
        tdb->execute("INSERT INTO KV_WELL_ABANDONMENT_PLUG (UWI, ID, TOP_DEPTH, BASE_DEPTH, REMARK) "
                     "VALUES ('W1', 'A', 100, 110, 'a'), ('W1', 'B', 200, 210, 'b'), "
                     "('W1', 'C', 300, 310, 'c'), ('W1', 'O''Brien', 400, 410, 'quoted'), "
                     "('W2', 'A', 150, 160, 'other well')");
        // Ends a modal dialog at once with shortcutAnswer, as no user is there to close it. The
        // cast requires that whatever arrives is a kv::Dialog. The lambda holds this fixture's
        // address, which is why TearDown has to put the former driver back before the fixture is
        // gone.
        previousDriver_ = kv::setModalDriver([this](QDialog& d) {
            ++shortcutsShown;
            static_cast<kv::Dialog&>(d).endDialog(shortcutAnswer);
        });
    }
    void TearDown() override { kv::setModalDriver(previousDriver_); }
    QString remarkOf(const QString& uwi, const QString& id) {
        auto rows = tdb->selectTexts(
            "SELECT REMARK FROM KV_WELL_ABANDONMENT_PLUG WHERE UWI = ? AND ID = ?", {uwi, id});
        return rows.empty() ? QString("<none>") : rows[0].at(0);
    }
    // Counts the rows of both wells: 5 after SetUp.
    long long rowCount() {
        return tdb->selectTexts("SELECT ID FROM KV_WELL_ABANDONMENT_PLUG").size();
    }
    kvtest::TestDatabase tdb;
    // Boxes pile up here until a test clears them, so a check on their number after an earlier
    // question needs a clear first.
    kvtest::ScopedUi ui;
    // The result the shortcut dialog ends with: 1 starts a new record, 2 moves to the next one,
    // and 4 is Cancel, which stays on the saved row. The driver reads it when the dialog comes up,
    // so it must be set before the Save click.
    int shortcutAnswer = 4;
    int shortcutsShown = 0;
    kv::ModalDriver previousDriver_;
};

TEST_F(RecordDialog, OpenModesGiveDialogModesAndButtons) {
    struct Case {
        // The first number is set before the start; the other three are expected afterwards,
        // because starting may rewrite the open mode as well.
        int openMode, mode, openModeAfter, editState;
        bool newOn, saveOn, delOn, undoOn, queryOn, nextOn;
    };
    // Mode 2, for example, starts on a pending new record: the dialog mode becomes 7, the open
    // mode turns into 5, and Delete is off as there is no stored row yet. Mode 9 is also turned
    // into 5 and ends exactly like it. Modes 3 and 4 can browse and query but not write; mode 6
    // can save its one record but neither browse, query, add nor delete.
    const Case cases[] = {
        {2, 7, 5, P::StateAdding, true, true, false, true, true, true},
        {3, 3, 3, P::StateIdle, false, false, false, true, true, true},
        {4, 3, 4, P::StateIdle, false, false, false, true, true, true},
        {5, 7, 5, P::StateEditing, true, true, true, true, true, true},
        {6, 10, 6, P::StateEditing, false, true, false, true, false, false},
        {9, 7, 5, P::StateEditing, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openMode);
        CPlugDlg dlg(&tdb.db());
        // Has to come before start(), which derives the mode, edit state and buttons from it.
        dlg.m_nOpenMode = c.openMode;
        dlg.start();
        EXPECT_EQ(dlg.m_nMode, c.mode);
        EXPECT_EQ(dlg.m_nOpenMode, c.openModeAfter);
        EXPECT_EQ(dlg.m_nEditState, c.editState);
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_ADD), c.newOn);
        EXPECT_EQ(dlg.enabled(P::ID_FILE_SAVE), c.saveOn);
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_DELETE), c.delOn);
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_REFRESH), c.undoOn);
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_QUERY), c.queryOn);
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_NEXT), c.nextOn);
        // On the first row First and Prev are off; from a new record they
        // reach the stored rows.
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_FIRST), c.editState == P::StateAdding);
        EXPECT_EQ(dlg.enabled(P::ID_RECORD_PREV), c.editState == P::StateAdding);
    }
}

TEST_F(RecordDialog, ReadOnlyNeverWritesNorAsks) {
    CPlugDlg dlg(&tdb.db());
    dlg.m_nOpenMode = 3;
    dlg.start();
    EXPECT_EQ(dlg.itemText(IdId), "A");
    // Setting the text from code works even in this mode, so there is a difference on the form
    // that Save and Cancel must both leave alone.
    dlg.setItemText(IdRemark, "typed");
    // The button is disabled in open mode 3, and the click reports that by returning false.
    EXPECT_FALSE(dlg.clickButton(P::ID_FILE_SAVE));
    dlg.sendCommand(kv::IdCancel);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(remarkOf("W1", "A"), "a");
}

TEST_F(RecordDialog, SavingAnExistingRowAsksWithNoAsDefault) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    // Nothing changed: nothing written, nothing asked, shortcuts still offered.
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(shortcutsShown, 1);

    dlg.setItemText(IdRemark, "changed");
    // With No the row stays as stored, but the edit remains on the form; the second Save below
    // writes it without any retyping.
    ui->answers = {kv::IdNo};
    dlg.clickButton(P::ID_FILE_SAVE);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("You have changed or updated an existing record."));
    EXPECT_EQ(ui->boxes[0].caption, "Confirmation");
    // The mask keeps the button set, the icon and the default button, and leaves out any higher
    // style bits. The second button of Yes/No is No, so a stray Enter does not overwrite the
    // stored row.
    EXPECT_EQ(ui->boxes[0].style & 0xFFF, kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2);
    EXPECT_EQ(remarkOf("W1", "A"), "a");
    EXPECT_EQ(dlg.m_nEditState, P::StateEditing);

    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(remarkOf("W1", "A"), "changed");
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_TRUE(dlg.m_bStayAfterSave); // Cancel in the shortcuts
    EXPECT_EQ(dlg.m_nEditState, P::StateEditing);
}

TEST_F(RecordDialog, NewRecordIsSavedAndShownAmongTheRowsBrowsed) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    dlg.clickButton(P::ID_RECORD_ADD);
    EXPECT_EQ(dlg.m_nEditState, P::StateAdding);
    EXPECT_EQ(dlg.itemText(IdId), "");
    dlg.setItemText(IdId, "N");
    dlg.setItemText(IdTop, "500");
    shortcutAnswer = 1; // Start New Record
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(remarkOf("W1", "N"), "");
    EXPECT_TRUE(dlg.m_bAdded);
    // The set was reopened on the rows the form browsed (the well's), not
    // on the new row's key alone, and another new record started.
    EXPECT_EQ(dlg.set.m_filter, "UWI = 'W1'");
    EXPECT_EQ(dlg.m_nMode, 7);
    EXPECT_EQ(dlg.m_nEditState, P::StateAdding);
}

TEST_F(RecordDialog, DuplicateKeyShowsTheDriverTextAndTheTips) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    dlg.clickButton(P::ID_RECORD_ADD);
    // B already exists in W1, so the unique index refuses the insert. The two boxes are the error
    // and the tips; a new record raises no question about updating an existing row.
    dlg.setItemText(IdId, "B");
    dlg.clickButton(P::ID_FILE_SAVE);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].caption, "Database Error");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
    EXPECT_EQ(ui->boxes[1].caption, "Database Tips");
    EXPECT_TRUE(ui->boxes[1].text.startsWith("You may have attempted to save a record that ALREADY EXISTS"));
    // The new record stays pending for a correction.
    EXPECT_EQ(dlg.m_nEditState, P::StateAdding);
    // Only the ID is corrected. The rest of the pending record, including its well, is still in
    // place, so the second Save succeeds as (W1, B2).
    dlg.setItemText(IdId, "B2");
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(remarkOf("W1", "B2"), "");
}

TEST_F(RecordDialog, NavigationAsksToSaveAChange) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    // Prev on the first row stays there.
    dlg.OnMove(P::ID_RECORD_PREV);
    EXPECT_EQ(dlg.itemText(IdId), "A");

    dlg.setItemText(IdRemark, "edited");
    // Cancel calls off the move as well as the save: the form stays on A with the typed remark.
    ui->answers = {kv::IdCancel};
    dlg.clickButton(P::ID_RECORD_NEXT);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Would you like to save the current record?");
    EXPECT_EQ(ui->boxes[0].style & 0xFFF,
              kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
    EXPECT_EQ(dlg.itemText(IdRemark), "edited");

    // No drops the edit and still moves, so B appears while A keeps its stored remark.
    ui->answers = {kv::IdNo};
    dlg.clickButton(P::ID_RECORD_NEXT);
    EXPECT_EQ(dlg.itemText(IdId), "B");
    EXPECT_EQ(remarkOf("W1", "A"), "a");

    dlg.setItemText(IdRemark, "b edited");
    ui->answers = {kv::IdYes, kv::IdYes}; // save, then confirm the update
    dlg.clickButton(P::ID_RECORD_NEXT);
    EXPECT_EQ(remarkOf("W1", "B"), "b edited");
    EXPECT_EQ(dlg.itemText(IdId), "C");

    // On the last row Next is off; issued all the same it stays there.
    dlg.clickButton(P::ID_RECORD_NEXT);
    EXPECT_EQ(dlg.itemText(IdId), "O'Brien");
    EXPECT_FALSE(dlg.enabled(P::ID_RECORD_NEXT));
    // Goes past the disabled button again, to show that a move beyond the end neither leaves the
    // row nor turns Next back on.
    dlg.OnMove(P::ID_RECORD_NEXT);
    EXPECT_EQ(dlg.itemText(IdId), "O'Brien");
    EXPECT_FALSE(dlg.enabled(P::ID_RECORD_NEXT));
    EXPECT_FALSE(dlg.enabled(P::ID_RECORD_LAST));
    EXPECT_TRUE(dlg.enabled(P::ID_RECORD_FIRST));
    dlg.clickButton(P::ID_RECORD_FIRST);
    EXPECT_EQ(dlg.itemText(IdId), "A");
    dlg.clickButton(P::ID_RECORD_LAST);
    EXPECT_EQ(dlg.itemText(IdId), "O'Brien");
    EXPECT_FALSE(dlg.enabled(P::ID_RECORD_NEXT));
}

TEST_F(RecordDialog, DeleteAsksWithCancelAsDefaultAndMovesOn) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    ui->answers = {kv::IdCancel};
    dlg.clickButton(P::ID_RECORD_DELETE);
    // The third button of Yes/No/Cancel is Cancel, so a careless Enter deletes nothing.
    EXPECT_EQ(ui->boxes.at(0).style & 0xFFF,
              kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
    EXPECT_EQ(rowCount(), 5);
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_RECORD_DELETE);
    EXPECT_EQ(rowCount(), 4);
    EXPECT_TRUE(dlg.m_bDeleted);
    // With A gone the form shows the row that followed it, not an empty record.
    EXPECT_EQ(dlg.itemText(IdId), "B");
}

TEST_F(RecordDialog, QueryByFormStartsAtTheTypedValue) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    // Moving to B first makes the Undo check below meaningful: on A, restoring the row could not
    // be told from going back to the first one.
    dlg.clickButton(P::ID_RECORD_NEXT);
    // The same button has two roles: the first press clears the form for typing, the second runs
    // the query with what was typed.
    dlg.clickButton(P::ID_RECORD_QUERY);
    EXPECT_TRUE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.itemText(P::ID_RECORD_QUERY), "S?");
    EXPECT_EQ(dlg.itemText(IdId), "");
    EXPECT_EQ(dlg.controlColor(IdTop), QColor(255, 0, 0));
    EXPECT_FALSE(dlg.enabled(P::ID_FILE_SAVE));
    EXPECT_FALSE(dlg.enabled(P::ID_RECORD_ADD));

    // Undo restores the row shown before.
    dlg.clickButton(P::ID_RECORD_REFRESH);
    EXPECT_FALSE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.itemText(IdId), "B");

    dlg.clickButton(P::ID_RECORD_QUERY);
    dlg.setItemText(IdTop, "250");
    dlg.clickButton(P::ID_RECORD_QUERY);
    EXPECT_FALSE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.set.m_filter, "UWI = 'W1' AND TOP_DEPTH >= 250");
    // Of the depths 100, 200, 300 and 400 only the last two are at least 250, and the sort puts C
    // at 300 first.
    EXPECT_EQ(dlg.itemText(IdId), "C");
    EXPECT_EQ(dlg.m_nEditState, P::StateEditing);
    EXPECT_EQ(dlg.controlColor(IdId), QColor(255, 255, 0)); // mandatory again
}

TEST_F(RecordDialog, QueryValueWithQuoteFindsExactlyThatRow) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    dlg.clickButton(P::ID_RECORD_QUERY);
    dlg.setItemText(IdId, "O'Brien");
    dlg.clickButton(P::ID_RECORD_QUERY);
    EXPECT_EQ(dlg.itemText(IdId), "O'Brien");
    EXPECT_EQ(dlg.itemText(IdRemark), "quoted");
    // Just one row matches, so there is no next one to move to.
    EXPECT_FALSE(dlg.enabled(P::ID_RECORD_NEXT));
    // A text that would end the literal names no row and changes nothing:
    // that is said, and the form shows the row it showed.
    dlg.clickButton(P::ID_RECORD_QUERY);
    // Pasted in as it is, this would read ID = 'x' OR '1'='1' and match every row. Taken as plain
    // text it is an ID that no row has.
    dlg.setItemText(IdId, "x' OR '1'='1");
    ui->boxes.clear();
    dlg.clickButton(P::ID_RECORD_QUERY);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "No record matches the query. The form shows the record it showed before.");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::ButtonMask, kv::mb::Ok);
    EXPECT_FALSE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.itemText(IdId), "O'Brien");
    EXPECT_EQ(dlg.m_nEditState, P::StateEditing);
    EXPECT_EQ(rowCount(), 5);
}

// "?" leaves the row shown as a move does: typing goes only after the move's
// question (Cancel keeps it, No drops it, Yes saves it); a query left by Exit
// asks nothing.
TEST_F(RecordDialog, QueryModeAsksAboutTypingAsAMoveDoes) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    ASSERT_EQ(dlg.itemText(IdId), "A");
    dlg.setItemText(IdRemark, "typed");
    ui->answers = {kv::IdCancel};
    dlg.clickButton(P::ID_RECORD_QUERY);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Would you like to save the current record?");
    EXPECT_EQ(ui->boxes[0].style & 0xFFF,
              kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
    EXPECT_FALSE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.itemText(IdRemark), "typed");

    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    dlg.clickButton(P::ID_RECORD_QUERY);
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.itemText(IdRemark), "");
    EXPECT_EQ(remarkOf("W1", "A"), "a");
    // Left while looking for a row (a typed query is no record's typing, even
    // one no save would take): nothing is asked, nothing written.
    ui->boxes.clear();
    // In query mode this is unfinished search text, so Cancel must close the dialog without
    // passing it through the number check or the exit question.
    dlg.setItemText(IdTop, "12..5");
    dlg.sendCommand(kv::IdCancel);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(rowCount(), 5);

    // The first dialog has ended, so the Yes case needs a new one. It starts on A again, whose
    // remark is still the stored one.
    CPlugDlg again(&tdb.db());
    again.start();
    again.setItemText(IdRemark, "kept");
    ui->boxes.clear();
    ui->answers = {kv::IdYes, kv::IdYes}; // save it; yes, the stored row
    again.clickButton(P::ID_RECORD_QUERY);
    // One box is the question a move asks, the other the confirmation for changing a stored row.
    // Query mode begins once the save has gone through.
    EXPECT_EQ(ui->boxes.size(), 2u);
    EXPECT_TRUE(again.m_bQueryMode);
    EXPECT_EQ(remarkOf("W1", "A"), "kept");
}

// On a window that may not write, "?" asks whether the typing may go, as
// leaving the window does, and never offers a save.
TEST_F(RecordDialog, QueryModeOnAWindowThatMayNotWriteAsksBeforeTheTypingGoes) {
    CPlugDlg dlg(&tdb.db());
    dlg.start();
    // Marked after the start, so the form is in its normal editing state and the typed remark
    // counts as a change.
    MarkWindowMayNotWrite(&dlg, "You may only read the well W1.");
    dlg.setItemText(IdRemark, "typed");
    ui->answers = {kv::IdNo};
    dlg.clickButton(P::ID_RECORD_QUERY);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.endsWith("Look for another record without them?"))
        << ui->boxes[0].text.toStdString();
    // Two buttons are enough, as saving is not on offer: No keeps the typing, and Yes gives it up
    // and goes on to the query.
    EXPECT_EQ(ui->boxes[0].style & kv::mb::ButtonMask, kv::mb::YesNo);
    EXPECT_FALSE(dlg.m_bQueryMode);
    EXPECT_EQ(dlg.itemText(IdRemark), "typed");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_RECORD_QUERY);
    EXPECT_TRUE(dlg.m_bQueryMode);
    EXPECT_EQ(remarkOf("W1", "A"), "a");
}

// A form whose top must be filled, checked before the remark.
class CMandatoryTopDlg : public CPlugDlg {
public:
    using CPlugDlg::CPlugDlg;
    // A new record starts with nothing in it; the well goes in at the save.
    bool OnAddNew() override { return true; }
    // Takes over from the OnAddNew replaced above, so that a fresh record is blank in its well too
    // and cannot pass for one somebody typed into.
    bool PrepareNewRecord() override {
        set.m_UWI = uwi;
        return true;
    }
    // The order of the lines matters: the check on the top stands ahead of the base and the
    // remark, so a typed remark lies behind a refusal, the case the next test needs.
    void doDataExchange(kv::DataExchange& dx) override {
        DDX_FieldTextField(&dx, IdId, set.m_ID, &set, 20);
        DDX_FieldNumberText(&dx, IdTop, set.m_TOP_DEPTH, &set);
        // The last argument is false in query mode, where a blank top is normal and simply adds no
        // condition to the filter.
        DDV_MandatoryField(&dx, set.m_TOP_DEPTH.m_strText, &set, !m_bQueryMode);
        DDX_FieldNumberText(&dx, IdBase, set.m_BASE_DEPTH, &set);
        DDX_FieldTextField(&dx, IdRemark, set.m_REMARK, &set, 200);
    }
};

// Typing into a field after one the exchange refuses (a remark in a new
// record whose top is still empty) is typing: a window that may not write
// asks before it goes, one that may offers to correct it.
TEST_F(RecordDialog, TypingAfterAFieldTheExchangeRefusesIsAskedAbout) {
    for (const bool mayWrite : {false, true}) {
        SCOPED_TRACE(mayWrite);
        CMandatoryTopDlg dlg(&tdb.db());
        dlg.start();
        if (!mayWrite)
            MarkWindowMayNotWrite(&dlg, "You may only read the well W1.");
        dlg.clickButton(P::ID_RECORD_ADD);
        ASSERT_EQ(dlg.m_nEditState, P::StateAdding);
        ui->boxes.clear();
        // This answer should go unused, since an untouched new record closes without a question.
        // Assigning a new list further down replaces it, so it cannot answer a later box.
        ui->answers = {kv::IdNo};
        dlg.sendCommand(kv::IdCancel);
        EXPECT_TRUE(ui->boxes.empty()) << "asked about a new record nobody typed into";
        EXPECT_TRUE(dlg.isEnded());

        CMandatoryTopDlg typed(&tdb.db());
        typed.start();
        if (!mayWrite)
            MarkWindowMayNotWrite(&typed, "You may only read the well W1.");
        typed.clickButton(P::ID_RECORD_ADD);
        typed.setItemText(IdRemark, "only a remark");
        ui->boxes.clear();
        // The two windows ask opposite questions, so different answers lead to the same end: Yes
        // agrees to correct the field, No declines to lose the typing. Either way the dialog stays
        // open with the remark in it.
        ui->answers = {mayWrite ? kv::IdYes : kv::IdNo}; // correct it / keep it
        typed.sendCommand(kv::IdCancel);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_TRUE(ui->boxes[0].text.contains(mayWrite ? "Data error found!" : "cannot be saved"))
            << ui->boxes[0].text.toStdString();
        EXPECT_FALSE(typed.isEnded());
        EXPECT_EQ(typed.itemText(IdRemark), "only a remark");
    }
    EXPECT_EQ(rowCount(), 5);
}

TEST_F(RecordDialog, TypedNumberThatIsNotOneIsRefused) {
    // No database is needed, because plugFilter reads nothing but the set's fields.
    CAbandonmentPlugSet set;
    set.m_TOP_DEPTH.SetText("12..5");
    CQueryFilter f = plugFilter("W1", set);
    EXPECT_TRUE(f.Refused());
    ASSERT_EQ(ui->boxes.size(), 1u);
    // The name in the message is the label plugFilter passes to Number, not the column name.
    EXPECT_EQ(ui->boxes[0].text, "Top Depth must be a number.");
    set.m_TOP_DEPTH.SetText("12.5");
    EXPECT_EQ(plugFilter("W1", set).Sql(), "UWI = 'W1' AND TOP_DEPTH >= 12.5");
}

TEST_F(RecordDialog, ExitCheckKeepsEditsWhenTheSaveFails) {
    {
        CPlugDlg dlg(&tdb.db());
        dlg.start();
        dlg.setItemText(IdRemark, "unsaved");
        ui->answers = {kv::IdCancel};
        dlg.sendCommand(kv::IdCancel);
        EXPECT_FALSE(dlg.isEnded());
        EXPECT_EQ(ui->boxes.back().text, "Changes made to current record. Save it before exit?");
        ui->answers = {kv::IdNo};
        dlg.sendCommand(kv::IdCancel);
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_EQ(remarkOf("W1", "A"), "a");
    }
    {
        // Yes with a save the database refuses: the dialog stays open.
        CPlugDlg dlg(&tdb.db());
        dlg.start();
        dlg.clickButton(P::ID_RECORD_ADD);
        // C is taken in W1, so the save that Yes asks for fails on the unique index. Closing
        // anyway would lose the record.
        dlg.setItemText(IdId, "C");
        ui->answers = {kv::IdYes};
        dlg.sendCommand(kv::IdCancel);
        EXPECT_FALSE(dlg.isEnded());
        EXPECT_EQ(dlg.itemText(IdId), "C");
        EXPECT_EQ(dlg.m_nEditState, P::StateAdding);
        dlg.setItemText(IdId, "C2");
        ui->answers = {kv::IdYes};
        // With a free ID the same Cancel and Yes both save the record and close the dialog.
        dlg.sendCommand(kv::IdCancel);
        EXPECT_TRUE(dlg.isEnded());
        EXPECT_EQ(remarkOf("W1", "C2"), "");
    }
}

TEST_F(RecordDialog, ShortcutOptionsEscapeMeansNextRecord) {
    // Replaces the fixture's driver for this test. TearDown still restores the right one, as
    // previousDriver_ was kept in SetUp.
    kv::setModalDriver([](QDialog& d) { d.reject(); });
    CGeneric3ButtonDlg dlg;
    // Rejecting the dialog, as Escape does, gives 2, the same result as choosing Move to Next
    // Record.
    EXPECT_EQ(dlg.doModal(), 2);
    kv::setModalDriver([](QDialog& d) { static_cast<kv::Dialog&>(d).clickButton(CGeneric3ButtonDlg::IdButton4); });
    EXPECT_EQ(dlg.doModal(), 4);
}

// ---- the property-page variant ----------------------------------------------------

class CPlugPage : public CDBPropPageParent {
public:
    explicit CPlugPage(CDynaDatabase* db)
        : CDBPropPageParent({9002, "Plugs", 200, 100, plugControls()}), set(db) {}
    CAbandonmentPlugSet set;
    QString uwi = "W1";
    CExtRecordset* OnGetRecordset() override { return &set; }
    CExtRecordset* OnGetNavRecordset() override { return &set; }
    void doDataExchange(kv::DataExchange& dx) override { exchangePlug(dx, set); }
    void BuildFilter() override { ApplyFilter(plugFilter(uwi, set)); }
    void SetSortOrder() override { set.m_sort = "TOP_DEPTH"; }
    // Puts the key where plugFilter looks for it, so the next filter built also contains the ID
    // condition.
    void SetQueryKey(const QString& value) override { set.m_ID = value; }
};

// Has no controls; it is there so that the sheet has somewhere to turn to when the plug page is
// left.
class EmptyPage : public kv::PropertyPage {
public:
    EmptyPage() : PropertyPage({9003, "Other", 100, 50, {}}) {}
};

TEST_F(RecordDialog, PageSavesWithoutUpdateQuestionAndLeavesOnNoWithoutWriting) {
    CDBPropertySheet sheet("Plugs");
    CPlugPage page(&tdb.db());
    EmptyPage other;
    // Called by hand before the sheet is created, just as start() does for the dialog, so that the
    // page opens on the well's rows.
    page.BuildFilter();
    sheet.addPage(&page);
    sheet.addPage(&other);
    sheet.create();
    EXPECT_EQ(page.m_nEditState, P::StateEditing);

    // No drops the pending change and turns the page.
    page.setItemText(IdRemark, "dropped");
    ui->answers = {kv::IdNo};
    // The result tells whether the page was really turned: true after No, and false after Cancel
    // below.
    EXPECT_TRUE(sheet.setActivePage(1));
    EXPECT_EQ(ui->boxes.back().text, "Changes made to current record. Save it before exit?");
    EXPECT_EQ(remarkOf("W1", "A"), "a");
    EXPECT_TRUE(sheet.setActivePage(0));
    EXPECT_EQ(page.itemText(IdRemark), "a");

    // Cancel keeps the page.
    page.setItemText(IdRemark, "kept");
    ui->answers = {kv::IdCancel};
    EXPECT_FALSE(sheet.setActivePage(1));
    EXPECT_EQ(sheet.activeIndex(), 0);

    // Save: no update question. The Shortcut Options say it is saved (no
    // second box), and the page still browses its rows, on the saved one, so
    // that their Move to Next Record and the navigation reach the others.
    ui->boxes.clear();
    // Starts the count again so that the check below sees just the one dialog raised by this Save.
    shortcutsShown = 0;
    page.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(remarkOf("W1", "A"), "kept");
    EXPECT_EQ(shortcutsShown, 1);
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(page.set.m_filter, "UWI = 'W1'");
    EXPECT_EQ(page.itemText(IdRemark), "kept");
    EXPECT_TRUE(page.isItemEnabled(P::ID_RECORD_NEXT));
    EXPECT_TRUE(page.isItemEnabled(P::ID_RECORD_LAST));
    shortcutAnswer = 2; // Move to Next Record
    page.setItemText(IdRemark, "kept again");
    page.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(remarkOf("W1", "A"), "kept again");
    // The text is B's remark: after writing A, the answer 2 moved the page on to the next row.
    EXPECT_EQ(page.itemText(IdRemark), "b");
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    // Back to Cancel, so that a later shortcut dialog would not move the page off its row.
    shortcutAnswer = 4;

    // A key applied from the sheet opens the page on that row.
    sheet.ApplyToActivePage("O'Brien");
    EXPECT_EQ(page.itemText(IdRemark), "quoted");
    // The pages were declared after the sheet, so they are destroyed before it at the end of the
    // scope. Taking the window down here happens while both still exist.
    sheet.destroyWindow();
}

} // namespace
