/*
 * Drives a record form through its commands against a test database, with message boxes recorded
 * and answered from a script. The form's single edit item is bound to the note of a recordset
 * whose table the fixture fills with three rows. Each test sends commands and then compares what
 * the form shows, its state, the boxes raised and the notes stored. Scripted answers must be in
 * place before the command that asks.
 */
#include "common/ext_record_view.h"
#include "common/ext_recordset.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/rfx.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using kv::Ctl;

namespace {

class CWellNoteSet : public CExtRecordset {
public:
    using CExtRecordset::CExtRecordset;
    CNumberText m_ID;
    QString m_NOTE;
    int assigned = 0;
    QString GetDefaultSQL() override { return "KV_TEST_NOTE"; }
    void DoFieldExchange(CFieldExchange* pFX) override {
        RFX_NumberText(pFX, "ID", m_ID);
        RFX_TextField(pFX, "NOTE", m_NOTE, 20);
    }
    // Numbering from 101 keeps new rows clear of the seeded ids 1 to 3 and sorts them last. The
    // count lets a test see that one save takes one number.
    bool AssignNewId() override {
        ++assigned;
        m_ID.SetValue(100 + assigned);
        return true;
    }

protected:
    void DeclareKeys(kv::TableDesc& table) override { table.primaryKey = {"ID"}; }
};

enum : int { IdNote = 1001 };

class CNoteView : public CExtRecordView {
public:
    explicit CNoteView(CDynaDatabase* db)
        : CExtRecordView({800, "Notes", 100, 40, {{IdNote, Ctl::Edit, "", 4, 4, 80, 12}}}),
          set(db) {
        // Set before the view first loads, so that next, previous, first and last follow the ids.
        set.m_sort = "ID";
    }
    CWellNoteSet set;
    QString queryNote;
    bool refuseDelete = false;
    int validations = 0;
    // Refuses an empty note and raises the only box for it. The counter lets tests tell a single
    // validation from a repeated one.
    bool OnValidateRecord() override {
        ++validations;
        if (set.m_NOTE.isEmpty())
            TaskModalMessageBox(nullptr, "A note is needed.", "", kv::mb::Ok);
        return !set.m_NOTE.isEmpty();
    }
    // Lends the member; the recordset lives exactly as long as the view.
    CExtRecordset* OnGetRecordset() override { return &set; }
    void doDataExchange(kv::DataExchange& dx) override {
        DDX_FieldTextField(&dx, IdNote, set.m_NOTE, &set, 20);
    }
    // Uses queryNote, which the test sets, and not the text in the edit item. An empty one clears
    // the filter, so leaving query mode brings all rows back.
    void OnBeforeQuery() override {
        // The query form's note becomes the filter.
        set.m_filter =
            queryNote.isEmpty() ? QString() : CExtRecordset::SqlTextTerm("NOTE", queryNote);
    }
    bool OnBeforeDelete() override { return !refuseDelete; }
};

class RecordView : public ::testing::Test {
protected:
    void SetUp() override {
        // This recordset only describes the table to create; each view opens one of its own.
        CWellNoteSet set(&tdb.db());
        tdb.createTable(set);
        tdb->execute(
            "INSERT INTO KV_TEST_NOTE (ID, NOTE) VALUES (1, 'first'), (2, 'second'), (3, 'third')");
    }
    // Reads the table with a separate query, so it shows what was really stored and not what the
    // form holds.
    QStringList notes() {
        QStringList out;
        for (const QStringList& row : tdb->selectTexts("SELECT NOTE FROM KV_TEST_NOTE ORDER BY ID"))
            out << row.at(0);
        return out;
    }
    // Views are locals of the tests, so they are destroyed before the database they point to.
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST_F(RecordView, MovingAsksToSaveAChangedRow) {
    CNoteView view(&tdb.db());
    view.OnInitialUpdate();
    EXPECT_EQ(view.itemText(IdNote), "first");
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateEditing);

    // An unchanged row moves without asking.
    EXPECT_TRUE(view.OnRecordCommand(CExtRecordView::ID_RECORD_NEXT));
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(view.itemText(IdNote), "second");

    // Cancel keeps the changed row and its state.
    view.setItemText(IdNote, "changed");
    // Moves the typed text from the item into the recordset field. The later edits skip this call,
    // and moving away still notices them.
    view.updateData(true);
    ui->answers = {kv::IdCancel};
    view.OnRecordCommand(CExtRecordView::ID_RECORD_NEXT);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Would you like to save the current record?");
    EXPECT_EQ(ui->boxes[0].caption, "Confirmation");
    // The mask limits the comparison to the buttons, icon and default button. The third button is
    // Cancel, so pressing Enter by reflex keeps the row and its edits.
    EXPECT_EQ(ui->boxes[0].style & 0xFFF,
              kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
    EXPECT_EQ(view.itemText(IdNote), "changed");
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateEditing);

    // No discards it; Yes saves.
    ui->answers = {kv::IdNo};
    view.OnRecordCommand(CExtRecordView::ID_RECORD_PREV);
    EXPECT_EQ(view.itemText(IdNote), "first");
    view.OnRecordCommand(CExtRecordView::ID_RECORD_LAST);
    EXPECT_EQ(view.itemText(IdNote), "third");
    // Moving away with Yes writes this text before the first row is loaded, so the table holds it
    // although the form has already left the row.
    view.setItemText(IdNote, "third, edited");
    ui->answers = {kv::IdYes};
    view.OnRecordCommand(CExtRecordView::ID_RECORD_FIRST);
    EXPECT_EQ(notes(), (QStringList{"first", "second", "third, edited"}));
    EXPECT_TRUE(view.m_bRecordSaved);
    // Past the last row the form stays on it.
    view.OnRecordCommand(CExtRecordView::ID_RECORD_PREV);
    EXPECT_EQ(view.itemText(IdNote), "first");
}

TEST_F(RecordView, AddSaveDeleteAndRefresh) {
    CNoteView view(&tdb.db());
    // This concerns saving only: the delete question further down is still asked.
    view.m_bNoSaveQuestion = true;
    view.OnInitialUpdate();
    EXPECT_FALSE(view.IsCommandEnabled(CExtRecordView::ID_FILE_OPEN));

    view.OnRecordCommand(CExtRecordView::ID_RECORD_ADD);
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateAdding);
    EXPECT_EQ(view.itemText(IdNote), "");
    EXPECT_FALSE(view.IsCommandEnabled(CExtRecordView::ID_RECORD_DELETE));
    // A row being added is not stored yet, so there is nothing to delete. The command is refused
    // when sent directly too, not merely shown as disabled.
    EXPECT_FALSE(view.OnRecordCommand(CExtRecordView::ID_RECORD_DELETE));
    view.setItemText(IdNote, "fourth");
    view.OnRecordCommand(CExtRecordView::ID_FILE_SAVE);
    EXPECT_EQ(view.set.assigned, 1);
    EXPECT_EQ(notes(), (QStringList{"first", "second", "third", "fourth"}));

    // Refresh discards a change.
    view.OnRecordCommand(CExtRecordView::ID_RECORD_FIRST);
    view.setItemText(IdNote, "scratch");
    // Cancelling reloads the row from the table, so the typed text is gone and nothing is written.
    view.onCancel();
    EXPECT_EQ(view.itemText(IdNote), "first");
    EXPECT_EQ(notes().at(0), "first");

    // Delete asks; No keeps the row, Yes deletes it and shows the next one.
    ui->answers = {kv::IdNo, kv::IdYes};
    view.OnRecordCommand(CExtRecordView::ID_RECORD_DELETE);
    EXPECT_EQ(notes().size(), 4);
    view.OnRecordCommand(CExtRecordView::ID_RECORD_DELETE);
    EXPECT_EQ(notes(), (QStringList{"second", "third", "fourth"}));
    EXPECT_EQ(view.itemText(IdNote), "second");
    EXPECT_TRUE(view.m_bRecordDeleted);
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateEditing);
}

TEST_F(RecordView, ReadOnlyViewNeverAsksAndRefusesChanges) {
    CNoteView view(&tdb.db());
    // Must be set before the first update, which carries it into m_nViewMode; 3 is the read-only
    // mode.
    view.m_nOpenMode = 3;
    view.OnInitialUpdate();
    EXPECT_EQ(view.m_nViewMode, 3);
    for (int id : {CExtRecordView::ID_RECORD_ADD, CExtRecordView::ID_RECORD_DELETE,
                   CExtRecordView::ID_FILE_SAVE})
        EXPECT_FALSE(view.OnRecordCommand(id)) << id;
    // The typed text is dropped without a question when the view moves on, because there is no way
    // to save it here.
    view.setItemText(IdNote, "typed");
    view.OnRecordCommand(CExtRecordView::ID_RECORD_NEXT);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(view.itemText(IdNote), "second");
    EXPECT_FALSE(view.SaveRecord());
    EXPECT_EQ(notes(), (QStringList{"first", "second", "third"}));
    EXPECT_TRUE(view.IsCommandEnabled(CExtRecordView::ID_FILE_OPEN));
}

TEST_F(RecordView, QueryModeCollectsAFilter) {
    CNoteView view(&tdb.db());
    view.OnInitialUpdate();
    view.OnRecordCommand(CExtRecordView::ID_RECORD_QUERY);
    EXPECT_TRUE(view.m_bQueryMode);
    EXPECT_EQ(view.itemText(IdNote), "");
    EXPECT_FALSE(view.IsCommandEnabled(CExtRecordView::ID_RECORD_ADD));
    view.setItemText(IdNote, "third");
    // Must be set before the second query command, because that command runs OnBeforeQuery and
    // builds the filter from it.
    view.queryNote = "third";
    view.OnRecordCommand(CExtRecordView::ID_RECORD_QUERY);
    EXPECT_FALSE(view.m_bQueryMode);
    EXPECT_EQ(view.itemText(IdNote), "third");
    // The filter leaves one row, so the move has nowhere to go and the form stays on it.
    view.OnRecordCommand(CExtRecordView::ID_RECORD_NEXT);
    EXPECT_EQ(view.itemText(IdNote), "third");
    // Querying wrote nothing.
    EXPECT_EQ(notes(), (QStringList{"first", "second", "third"}));
}

// "?" with typing in the row asks as a move does: Cancel keeps the typing out
// of query mode, No drops it, Yes saves it; an unchanged row is asked nothing.
TEST_F(RecordView, QueryModeAsksAboutTyping) {
    struct Case {
        int answer;
        bool queryMode;
        QStringList stored;
    };
    const Case cases[] = {{kv::IdCancel, false, {"first", "second", "third"}},
                          {kv::IdNo, true, {"first", "second", "third"}},
                          {kv::IdYes, true, {"first, typed", "second", "third"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The Yes case stores a changed note, so the row is reset to keep the cases independent of
        // their order.
        tdb->execute("UPDATE KV_TEST_NOTE SET NOTE = 'first' WHERE ID = 1");
        ui->boxes.clear();
        CNoteView view(&tdb.db());
        view.OnInitialUpdate();
        // The first command enters query mode and the second leaves it with an empty filter, so
        // the form is back on the first row with nothing typed.
        view.OnRecordCommand(CExtRecordView::ID_RECORD_QUERY);
        view.OnRecordCommand(CExtRecordView::ID_RECORD_QUERY);
        EXPECT_TRUE(ui->boxes.empty()) << "an unchanged row was asked about";
        view.setItemText(IdNote, "first, typed");
        ui->answers = {c.answer};
        view.OnRecordCommand(CExtRecordView::ID_RECORD_QUERY);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, "Would you like to save the current record?");
        EXPECT_EQ(view.m_bQueryMode, c.queryMode);
        if (!c.queryMode)
            EXPECT_EQ(view.itemText(IdNote), "first, typed");
        EXPECT_EQ(notes(), c.stored);
    }
}

TEST_F(RecordView, RefusedRowIsAskedAboutOnce) {
    CNoteView view(&tdb.db());
    view.OnInitialUpdate();
    view.setItemText(IdNote, "");
    view.OnRecordCommand(CExtRecordView::ID_FILE_SAVE);
    // One validation and one box: the refusal already told the user, so the failed save adds no
    // message of its own.
    EXPECT_EQ(view.validations, 1);
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateEditing);
    // Add saves the pending row first and stops when that fails.
    view.OnRecordCommand(CExtRecordView::ID_RECORD_ADD);
    EXPECT_EQ(view.validations, 2);
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateEditing);
    // With a valid note the same command now stores the pending row first and only then opens an
    // empty one.
    view.setItemText(IdNote, "first again");
    view.OnRecordCommand(CExtRecordView::ID_RECORD_ADD);
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateAdding);
    EXPECT_EQ(notes(), (QStringList{"first again", "second", "third"}));
}

TEST_F(RecordView, DatabaseErrorOnSaveIsShownAndTheRowStays) {
    CNoteView view(&tdb.db());
    view.OnInitialUpdate();
    // The row is already loaded, so it is the write that fails and not the display.
    tdb->execute("DROP TABLE KV_TEST_NOTE");
    view.setItemText(IdNote, "lost?");
    EXPECT_FALSE(view.SaveRecord());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Database Error");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
    // The typed text and the editing state survive the failed write, so the user loses nothing and
    // can try again.
    EXPECT_EQ(view.itemText(IdNote), "lost?");
    EXPECT_EQ(view.m_nRecordState, CExtRecordView::StateEditing);
}

} // namespace
