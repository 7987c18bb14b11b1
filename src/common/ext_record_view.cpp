/*
 * Runs a one-row form as a small state machine over the recordset that OnGetRecordset() supplies.
 * OnInitialUpdate() comes first: it fixes the view mode, opens the set and starts an edit.
 * Commands then enter through OnRecordCommand(); updateData(true) carries the controls into the
 * fields, a comparison with snapshot_ decides whether there is anything to write, and
 * updateData(false) shows the result. m_nRecordState, snapshot_ and the recordset's own pending
 * edit have to change together, and RenewEditState() starts the next edit after a save or move.
 */
#include "common/ext_record_view.h"

#include "common/ext_recordset.h"
#include "common/message_box.h"
#include "platform/db_error.h"

#include <QApplication>

namespace {

const QString kConfirmation = QStringLiteral("Confirmation");

void showDbError(const kv::DbError& e) {
    TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Database Error"),
                        kv::mb::Ok | kv::mb::IconError);
}

// The third button, Cancel, is the default, so a stray Enter neither saves nor deletes.
int askYesNoCancel(const QString& text) {
    return TaskModalMessageBox(nullptr, text, kConfirmation,
                               kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
}

// Tied to a scope so that an exception also restores the cursor; in openRecordset() that happens
// before the catch block shows its message.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool hasRow(CExtRecordset* rs) {
    return rs && rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF();
}

} // namespace

CExtRecordView::CExtRecordView(kv::DialogTemplate tmpl, QWidget* parent)
    : Dialog(std::move(tmpl), parent) {
    // With a parent the form is embedded as a plain child widget; without one it keeps the window
    // flags of a dialog.
    if (parent)
        setWindowFlags(Qt::Widget);
}

CExtRecordView::~CExtRecordView() = default;

// ---------------------------------------------------------------------------
// Edit state

void CExtRecordView::remember() {
    snapshot_.clear();
    CExtRecordset* rs = OnGetRecordset();
    for (int i = 0, n = rs->GetFieldCount(); i < n; ++i)
        snapshot_ << rs->fieldValueText(i);
    hasSnapshot_ = true;
}

// Compares the recordset's fields, not the controls, so typed text counts only after
// updateData(true). Without a snapshot the row is unchanged.
bool CExtRecordView::IsRowChanged() const {
    if (!hasSnapshot_)
        return false;
    CExtRecordset* rs = const_cast<CExtRecordView*>(this)->OnGetRecordset();
    for (int i = 0, n = rs->GetFieldCount(); i < n && i < snapshot_.size(); ++i)
        if (rs->fieldValueText(i) != snapshot_[i])
            return true;
    return false;
}

// Drops the edit without asking and without moving; callers that must protect typing go through
// MayLeaveRow() first.
void CExtRecordView::discardPending() {
    if (CExtRecordset* rs = OnGetRecordset())
        rs->CancelUpdate();
    hasSnapshot_ = false;
    m_nRecordState = StateBrowsing;
}

void CExtRecordView::showRow() {
    updateData(false);
}

void CExtRecordView::startAdd() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs->IsOpen() || !rs->CanUpdate())
        return;
    rs->AddNew();
    m_nRecordState = StateAdding;
    // Taken after AddNew(), so the new row is measured against its own starting values: if nothing
    // is entered, SaveRecord() cancels it instead of storing it.
    remember();
    showRow();
    // The hook runs after the snapshot and after the form is filled. Field values it sets
    // therefore count as changes, and nothing here displays them.
    OnAfterAdd();
}

void CExtRecordView::startEdit() {
    CExtRecordset* rs = OnGetRecordset();
    // An edit still open is saved before a new one begins; if that is refused, the old edit and
    // its snapshot stay in force.
    if (m_nRecordState == StateEditing && !SaveRecord())
        return;
    if (!rs->CanUpdate())
        return;
    rs->Edit();
    m_nRecordState = StateEditing;
    remember();
    OnAfterEdit();
}

void CExtRecordView::RenewEditState() {
    switch (m_nViewMode) {
    case 4:
    case 5:
        startAdd();
        break;
    case 6:
        // Mode 6 adds one row and then turns into mode 7, so the next call edits the current row.
        // Mode 3 matches no case and stays in StateBrowsing.
        startAdd();
        m_nViewMode = 7;
        break;
    case 7:
        if (hasRow(OnGetRecordset()))
            startEdit();
        else
            startAdd();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Opening

bool CExtRecordView::openRecordset() {
    CExtRecordset* rs = OnGetRecordset();
    hasSnapshot_ = false;
    m_nRecordState = StateBrowsing;
    try {
        const WaitCursor wait;
        if (rs->IsOpen())
            rs->Close();
        unsigned options = m_nOpenOptions;
        if (m_nViewMode == 3)
            options = CDynaRecordset::readOnly;
        else if (m_nViewMode == 4)
            options =
                CDynaRecordset::none; // append-only: this layer adds through any updatable set
        rs->Open(m_nOpenType, m_strSQL, options);
    } catch (const kv::DbError& e) {
        showDbError(e);
        // The user has already seen the message, so callers must not show it again: toggleQuery()
        // swallows the exception, OnInitialUpdate() lets it through.
        throw;
    }
    if (hasRow(rs)) {
        showRow();
        OnAfterShow();
    }
    return true;
}

void CExtRecordView::OnInitialUpdate() {
    // Overwrites any m_nViewMode set earlier, so mode 4 or 6 has to be set afterwards, for
    // instance in OnBeforeQuery(). An unknown open mode such as 9 is stored as 5, because
    // IsCommandEnabled() tests it later.
    switch (m_nOpenMode) {
    case 2:
        m_nViewMode = 5;
        break;
    case 3:
    case 4:
        m_nViewMode = 3;
        break;
    case 5:
        m_nViewMode = 7;
        break;
    default:
        m_nOpenMode = 5;
        m_nViewMode = 7;
        break;
    }
    OnBeforeQuery();
    openRecordset();
    OnAfterQuery();
    showRow();
    RenewEditState();
}

// ---------------------------------------------------------------------------
// Saving, deleting, moving

bool CExtRecordView::SaveRecord() {
    if (m_nViewMode == 3)
        return false;
    CExtRecordset* rs = OnGetRecordset();
    if (!updateData(true))
        return false;
    const bool adding = m_nRecordState == StateAdding;
    if (IsRowChanged()) {
        if (!OnValidateRecord())
            return false;
        // The ID is assigned only once validation has passed, so a refused row asks for none.
        // BuildKeyFilter() follows it because a key filter may contain the new ID.
        if (adding) {
            if (!OnCanAssignNewId() || !rs->AssignNewId())
                return false;
            rs->BuildKeyFilter();
        }
        try {
            rs->Update();
        } catch (const kv::DbError& e) {
            showDbError(e);
            // State and snapshot are left alone, so the user can correct the row and save again.
            return false;
        }
        m_bRecordSaved = m_bDataChanged = true;
        OnAfterSave();
    } else {
        // Nothing to write: the edit is dropped and the save still succeeds, but without
        // OnAfterSave() or the change flags.
        rs->CancelUpdate();
    }
    hasSnapshot_ = false;
    if (adding && m_nOpenType == CDynaRecordset::snapshot && m_nViewMode != 3) {
        OnBeforeQuery();
        try {
            rs->Requery();
        } catch (const kv::DbError& e) {
            // Only shown, not returned as a failure, because any Update() above has already
            // succeeded.
            showDbError(e);
        }
        OnAfterQuery();
        // The form shows the row the recordset is on now, so that the next
        // save does not write the added row's values over it.
        showRow();
    }
    m_nRecordState = StateBrowsing;
    return true;
}

bool CExtRecordView::MayLeaveRow() {
    const bool pending = m_nRecordState == StateAdding || m_nRecordState == StateEditing;
    if (!pending)
        return true;
    // What was typed counts as a change of the row; a refused entry stops here.
    if (!updateData(true))
        return false;
    // The unchanged edit is still pending on this path; MoveRecord() and toggleQuery() drop it
    // with discardPending().
    if (!IsRowChanged())
        return true;
    const int answer = m_bNoSaveQuestion
                           ? kv::IdYes
                           : askYesNoCancel(QStringLiteral("Would you like to save the current record?"));
    if (answer == kv::IdCancel)
        return false;
    // A save that is refused or fails gives false here too, so the user stays on the row.
    if (answer == kv::IdYes)
        return SaveRecord();
    discardPending();
    return true;
}

bool CExtRecordView::MoveRecord(int id) {
    CExtRecordset* rs = OnGetRecordset();
    if (m_nViewMode == 5 || m_bQueryMode || !rs->IsOpen())
        return false;
    if (id != 0 && !MayLeaveRow())
        return false;
    if (m_nRecordState != StateBrowsing || id == 0)
        discardPending();
    OnBeforeMove();
    try {
        // BOF and EOF together mean an empty set, where there is nothing to move to; the form is
        // still refreshed below.
        if (!(rs->IsBOF() && rs->IsEOF())) {
            switch (id) {
            case ID_RECORD_FIRST:
                rs->MoveFirst();
                break;
            case ID_RECORD_LAST:
                rs->MoveLast();
                break;
            case ID_RECORD_NEXT:
                rs->MoveNext();
                // Next on the last of 10 rows runs past the end and comes back to row 10, so the
                // form does not end up without a row. Previous does the same at the first row.
                if (rs->IsEOF())
                    rs->MoveLast();
                break;
            case ID_RECORD_PREV:
                rs->MovePrev();
                if (rs->IsBOF())
                    rs->MoveFirst();
                break;
            default:
                rs->MoveRelative(0);
                break;
            }
        }
    } catch (const kv::DbError& e) {
        // The steps below still run, so the form shows wherever the recordset stands after the
        // failed move.
        showDbError(e);
    }
    showRow();
    OnAfterMove();
    if (hasRow(rs))
        OnAfterShow();
    RenewEditState();
    return true;
}

void CExtRecordView::toggleQuery() {
    CExtRecordset* rs = OnGetRecordset();
    if (!m_bQueryMode) {
        // Looking for another row leaves this one as a move does.
        if (!MayLeaveRow())
            return;
        discardPending();
        // A null pointer stands for all fields: the form is emptied to take the search values.
        rs->SetFieldNull(nullptr);
        m_bQueryMode = true;
        showRow();
        return;
    }
    // The second call runs the query. The typed values must reach the fields before
    // OnBeforeQuery(), which may build the filter from them, and before openRecordset() closes the
    // set.
    updateData(true);
    m_bQueryMode = false;
    OnBeforeQuery();
    try {
        openRecordset();
    } catch (const kv::DbError&) {
        return; // shown
    }
    OnAfterQuery();
    RenewEditState();
}

// ---------------------------------------------------------------------------
// Commands

bool CExtRecordView::IsCommandEnabled(int id) const {
    switch (id) {
    case ID_RECORD_ADD:
    case ID_FILE_SAVE:
        return m_nViewMode != 3 && m_nViewMode != 5 && !m_bQueryMode;
    case ID_RECORD_REFRESH:
        return m_nViewMode != 5;
    case ID_RECORD_DELETE:
        // Only a row under edit can be deleted; one still being added has to be saved first or
        // dropped by Refresh.
        return m_nViewMode != 3 && m_nViewMode != 4 && m_nViewMode != 5 &&
               m_nRecordState == StateEditing && !m_bQueryMode;
    case ID_FILE_OPEN:
        return m_nOpenMode == 2 || m_nOpenMode == 3;
    case ID_RECORD_QUERY:
        return m_nOpenMode != 2;
    case ID_RECORD_FIRST:
    case ID_RECORD_PREV:
    case ID_RECORD_NEXT:
    case ID_RECORD_LAST:
        // Enabled even where MoveRecord() refuses, as in mode 5 or query mode; the command then
        // counts as handled and does nothing.
        return true;
    default:
        return false;
    }
}

bool CExtRecordView::OnRecordCommand(int id) {
    if (!IsCommandEnabled(id))
        return false;
    CExtRecordset* rs = OnGetRecordset();
    switch (id) {
    case ID_RECORD_ADD:
        // True means the command was handled, not that it succeeded. Add saves the current edit
        // without the save question.
        if (m_nRecordState != StateBrowsing && !SaveRecord())
            return true;
        if (rs->IsOpen() && rs->CanUpdate()) {
            discardPending();
            startAdd();
        }
        return true;
    case ID_RECORD_REFRESH:
        if (m_bQueryMode) {
            // Cleared first, since MoveRecord() refuses to work in query mode.
            m_bQueryMode = false;
            try {
                rs->MoveRelative(0);
            } catch (const kv::DbError& e) {
                showDbError(e);
            }
        }
        MoveRecord(0);
        return true;
    case ID_RECORD_DELETE: {
        if (!m_bNoDeleteQuestion &&
            askYesNoCancel(QStringLiteral("Would you like to delete the current record?")) !=
                kv::IdYes)
            return true;
        if (!OnBeforeDelete())
            return true;
        try {
            rs->MoveRelative(0);
            rs->Delete();
        } catch (const kv::DbError& e) {
            showDbError(e);
            return true;
        }
        // Snapshot and state are cleared before the move; otherwise MayLeaveRow() could ask to
        // save the row just deleted.
        hasSnapshot_ = false;
        m_bRecordDeleted = m_bDataChanged = true;
        m_nRecordState = StateBrowsing;
        MoveRecord(ID_RECORD_NEXT);
        return true;
    }
    case ID_FILE_SAVE:
        // A refused save keeps the row as it is (renewing would save again).
        if (SaveRecord())
            RenewEditState();
        return true;
    case ID_FILE_OPEN:
        // In query mode this command runs the query instead of closing. Otherwise open mode 2
        // saves first, and a refused save keeps the window open.
        if (m_bQueryMode) {
            toggleQuery();
            return true;
        }
        if (m_nOpenMode == 2 && !SaveRecord())
            return true;
        CloseFrame();
        return true;
    case ID_RECORD_QUERY:
        toggleQuery();
        return true;
    case ID_RECORD_FIRST:
    case ID_RECORD_PREV:
    case ID_RECORD_NEXT:
    case ID_RECORD_LAST:
        MoveRecord(id);
        return true;
    default:
        return false;
    }
}

bool CExtRecordView::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && IsCommandEnabled(id))
        return OnRecordCommand(id);
    return Dialog::onCommand(id, code);
}

void CExtRecordView::onCancel() {
    OnRecordCommand(ID_RECORD_REFRESH);
}

void CExtRecordView::CloseFrame() {
    // window() gives the top-level widget around the form, or the form itself when it stands
    // alone, which then closes directly.
    if (QWidget* frame = window(); frame && frame != this)
        frame->close();
    else
        close();
}
