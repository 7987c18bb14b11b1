#pragma once
// The record protocol shared by the record dialog and the database property
// page: how the recordset is opened for the caller's purpose, the button bar,
// adding, editing, saving with its confirmations, deleting, navigation with a
// save prompt, query by form and the field colours. The form classes mix it
// into their dialog base and route the bar's commands to it.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

class CDynaDatabase;
class CExtRecordset;
class CQueryFilter;
class QWidget;
namespace kv {
class Dialog;
class DbConnection;
}

// Runs a form's data exchange (controls to members) and keeps the reason a
// refused field gave (the text the exchange would otherwise put on the status
// bar) in *reason, after the caption of that field ("Gage: Enter a number.").
// Returns the exchange's result.
bool ExchangeKeepingReason(kv::Dialog& form, QString* reason);
// The box a refused field leads to: "Data error found!", the reason, then `then`.
QString DataErrorText(const QString& reason, const QString& then);

// The property of a window showing a well the login may not change (its
// value the line saying why): a form there offers no saving at Exit.
inline constexpr const char* kReadOnlyWellProperty = "kvReadOnlyWell";
// The well a mark was given for (a refusal of that well's rows): the mark goes
// when the window shows a row of a well the login may change.
inline constexpr const char* kReadOnlyForWellProperty = "kvReadOnlyForWell";
// The property of a window that is no record form but writes the rows of a
// well itself (its value the UWI): the program gives it the line of a well the
// login may not change as it gives it to the record forms.
inline constexpr const char* kWritesWellProperty = "kvWritesWell";
// Whether the window holding `widget` may write what it shows: false while
// it carries the line of a well the login may not change.
bool WindowMayWrite(const QWidget* widget);
// Marks the window holding `widget` as one that may not write (`line` says
// why): WindowMayWrite is false from then on. The application shows the line
// and turns the writing buttons off (SetReadOnlyLineShower). A mark given for
// one well's rows (`well`) goes again when a record form there shows a row of
// a well the login may change.
void MarkWindowMayNotWrite(QWidget* widget, const QString& line, const QString& well = QString());
// Whether the login may change the rows of `well` shown in the window holding
// `widget` (the write guard, asked quietly): the window is marked for that well
// when not; a mark given for another well goes when it may. A line of the
// whole log or login stays, and the answer is then false.
bool FollowWellMarkIn(QWidget* widget, CDynaDatabase* db, const QString& well);
// The shower is called with an empty line to take a well's mark away (the
// window's other lines, a log's, stay).
using ReadOnlyLineShower = std::function<void(QWidget& window, const QString& line)>;
ReadOnlyLineShower SetReadOnlyLineShower(ReadOnlyLineShower shower);

class CRecordProtocol {
public:
    enum : int {
        ID_RECORD_ADD = 6016,
        ID_RECORD_DELETE = 6019,
        ID_RECORD_REFRESH = 6020,
        ID_RECORD_QUERY = 6067,
        ID_FILE_OPEN = 57601,
        ID_FILE_SAVE = 57603,
        ID_RECORD_FIRST = 59648,
        ID_RECORD_LAST = 59649,
        ID_RECORD_NEXT = 59650,
        ID_RECORD_PREV = 59651,
    };
    enum : int { StateIdle = 2, StateAdding = 3, StateEditing = 4 };

    CRecordProtocol();
    virtual ~CRecordProtocol();

    int m_nOpenMode = 5;
    int m_nMode = 7;
    int m_nEditState = StateIdle;
    int m_nOpenType = 1; // snapshot
    unsigned m_dwOpenOptions = 0;
    QString m_strSQL;
    bool m_bQueryMode = false;
    bool m_bNoSavePrompt = false;
    bool m_bNoDeleteConfirm = false;
    bool m_bChanged = false;
    bool m_bDeleted = false;
    bool m_bAdded = false;
    bool m_bExitChecked = false;
    bool m_bStayAfterSave = false;
    bool m_bNotifyAfterSave = false;
    // Set by the last save when no field differed from the stored row, so nothing was written.
    bool m_bSavedNothing = false;
    std::vector<int> m_arrQueryIDs;
    std::vector<int> m_arrMandatoryIDs;
    bool m_bColorMandatory = true; // from "Mandatory Control Color" of "General"

    // ---- hooks -----------------------------------------------------------------
    virtual void OnStartNewRecord() {}
    virtual CExtRecordset* OnGetRecordset() { return nullptr; }
    virtual CExtRecordset* OnGetNavRecordset() { return nullptr; }
    virtual bool OnMove(int nID);
    // Writes the set's filter. Typed values go in through a CQueryFilter; call
    // RefuseQuery (or use QueryFilter) when a typed value is refused.
    virtual void BuildFilter() {}
    virtual void ResetFilter();
    virtual void SetSortOrder() {}
    virtual bool PrepareNewRecord() { return true; }
    virtual bool OnAddNew() { return true; }
    virtual bool OnEdit() { return true; }
    virtual bool CanDelete() { return true; }
    // The question before Del; an empty text refuses the delete (the form
    // said why).
    virtual QString DeleteQuestion();
    // Asks before Del: DeleteQuestion, Yes to go ahead. A form whose delete
    // is measured on the database asks its own question here. Throws
    // kv::DbError.
    virtual bool ConfirmDelete();
    // Deletes the current row (and whatever goes with it).
    virtual void DeleteRecord(CExtRecordset* rs);
    virtual bool OnBeforeMove() { return true; }
    virtual bool OnQueryApplied() { return true; }
    virtual bool ValidateRecord() { return true; }
    virtual bool OnSavedBeforeAdd() { return true; }
    virtual bool OnSavedBeforeEdit() { return true; }
    virtual bool OnRecordDeleted() { return true; }
    virtual bool OnRecordMoved() { return true; }
    virtual bool OnRecordLoaded() { return true; }
    virtual bool OnQueryDone() { return true; }
    virtual bool OnRecordSaved() { return true; }
    // Just before an existing record is written over: false stops the save
    // (the form has said why), as when another user changed the row since it
    // was read.
    virtual bool OnBeforeUpdate() { return true; }
    virtual bool OnModeAppliedNew() { return true; }
    virtual bool OnModeAppliedExisting() { return true; }
    virtual void UpdateExtraButtons() {}
    virtual void OnAfterSaveNotify() {}
    // Asked just before a new record is written: a test that the current row
    // is that record, so that the form shows it again once the set is read
    // anew (empty: the form shows the first row). By default the row whose
    // key selects what the new record's key selects.
    virtual std::function<bool()> SavedRowMatcher();
    // How the questions name the row shown ("the well W1").
    virtual QString RowName() { return QStringLiteral("this record"); }

    // ---- operations --------------------------------------------------------------
    bool IsRecordModified();
    // Enters query mode, or applies the query. Entering leaves the row shown
    // as a move does: false when the user keeps the row with its typing (or
    // its save fails), and the form stays out of query mode. The user's own
    // query (OnRecordQuery) that finds nothing is said, and the form shows
    // the row it showed before.
    bool ToggleQueryMode(bool bTakeTypedValues);
    bool OpenRecordset();
    void ApplyMode(bool bNotify);
    void BeginEdit();
    void UpdateButtons();
    bool IsOnFirstRecord();
    bool IsOnLastRecord();

    void OnRecordAdd();
    void OnRecordDelete();
    void OnRecordRefresh();
    // "?" and "S?": a query the user applies is told when it finds nothing.
    void OnRecordQuery();
    // Enters query mode, lets `put` place a key chosen in a pick list in the
    // recordset and applies the query on it alone (typed values are not taken).
    template <class Put>
    void QueryWithKey(Put put) {
        if (m_bQueryMode || !ToggleQueryMode(false))
            return;
        put();
        ToggleQueryMode(false);
    }

    // Marks the query being applied as refused (a typed value was not valid);
    // the form stays in query mode with what was typed.
    void RefuseQuery() { queryRefused_ = true; }
    // Puts a filter built by BuildFilter into the set, or refuses the query.
    void ApplyFilter(const CQueryFilter& filter);

    // Background colour of a control by the query and mandatory rules; invalid
    // for the default.
    QColor FieldColor(int id) const;

    // Maps m_nOpenMode to m_nMode (and rewrites m_nOpenMode).
    void MapOpenMode();
    // Runs a command of the button bar; false when the id is none of them.
    bool RouteCommand(int id);
    // Whether a field differs from the row as the pending AddNew or Edit began.
    bool IsAnyFieldDirty();
    // Typing not saved: a field changed, or a typed value the form refuses.
    // Asks nothing.
    bool HasTyping();
    // The form's exit question (its Exit's, AskBeforeExit) when it holds
    // typing, before the program closes it. True when nothing was typed.
    bool OfferToSaveTyping(bool mayKeep);
    // The form shows no stored row (an empty set, or a new record not begun)
    // and holds no typed text: its empty mandatory fields are no error a user made.
    bool IsBlankOfAnyRow();
    // The exit question: a field refused, or changes not saved. Yes saves, No
    // puts the stored row back. With `mayKeep` Cancel is offered, and Cancel,
    // Yes to correct a refused field or a save that fails keep the form and
    // its typing (false).
    bool AskBeforeExit(bool mayKeep);
    // Before the row shown is left (a move, query mode) with a pending
    // AddNew or Edit: IdYes to save it first (asked, or nothing typed),
    // IdNo to drop it, IdCancel to stay. `leaving` names the way out where
    // nothing can be saved ("Move to another record").
    int AskToLeaveRow(const QString& leaving);
    // Whether the form may write: every path that would save (Save, Next,
    // Prev, First, Last, New, a page change, OK, Exit, Close) asks here first.
    bool MayWrite();
    // On a form that may not write, what is typed cannot be saved: true when
    // nothing is typed or the user lets it go (asked, never offered a save;
    // `leaving` says what the user did: "Exit"); false when the user keeps it
    // on view. Drops nothing: the caller does as it does with a No.
    bool UnsavableTypingMayGo(const QString& leaving);
    // The row shown is of another well than the one the window was marked
    // for, or of a log format: the write guard, asked quietly, lifts the mark
    // or gives it for this row's well. Also asked when a mark is given to a
    // form already showing its row.
    void FollowWellMark();
    // Whether the form's rows belong to a well: its table names a well (a
    // UWI column or one ending in _UWI) or a log. A read-only line of one
    // well guards only such forms; a dictionary, a list or a setting is
    // changed by whoever may write it. True when not known.
    bool RowsBelongToAWell();

protected:
    virtual kv::Dialog& Form() = 0;
    virtual bool IsPage() const { return false; }
    // Saves the record; the page form takes controls only when asked.
    bool SaveRecordImpl(bool takeControls);
    // The Shortcut Options after a save: 1 start new, 2 next, 3 exit, 4 cancel.
    virtual int ShowShortcutOptions();
    // Closes the form as its close box would.
    virtual void CloseForm() = 0;
    bool NewButtonEnabled() const;

    void RememberRow();
    void DropPending(); // pending Edit to AddNew, re-read the row, state idle
    // Drops what is typed and shows the current record as stored now, found
    // again by its identity (or its key) after the set is read anew; when
    // another user deleted it, says so (unless `tellGone` is false: the
    // caller has said it) and shows the first record.
    void ReadRecordAgain(bool tellGone = true);
    // A test that the current row is the one current now (empty: none known).
    std::function<bool()> ShownRowMatcher();
    // From the first row of a set just read, moves to the row `isRow` knows
    // and sets the position; false (on the first row) when none is.
    bool MoveToRow(const std::function<bool()>& isRow);
    // Before a stored row is written over, the row as stored now against the
    // row as read. Where another user changed fields typed here, asks: Yes
    // writes over theirs, No keeps theirs and reads the row again. Their
    // other changes are kept (the write takes only what was typed here) and
    // shown after it. False stops the save.
    bool TheirChangeAllowsSave();
    // The well of the stored row as read (a log's primary well); empty when
    // its table names none.
    QString StoredRowWell();
    // The caption of a bound column in the form (its column name when no
    // field shows it).
    QString FieldLabel(int field);
    void RememberStored();
    // Takes the stored row as read now when what the form knows of its
    // stored row is of another row (the row it edits was moved to, or made
    // with New, by another page of its sheet).
    void FollowStoredRow();
    void OwnWriteComing(kv::DbConnection& db);
    void ShowDatabaseError(const QString& text);
    void AfterMoveToRow();
    // What the fields show as a new record is begun, and whether they still
    // show it (the user typed nothing into it).
    void RememberShown();
    bool ShowsNewAsBegun();
    // What the fields show as a stored row is loaded for editing, and whether
    // they still show it: a field the row holds in a form the save refuses
    // (a mandatory field left empty by another door) is then no typing, and
    // leaving the row asks nothing.
    void RememberLoaded();
    bool ShowsAsLoaded();
    // Puts a default into a field the row leaves empty: it is shown, and
    // stored with the user's next change of the row, but is no change by
    // itself (leaving the row asks nothing and writes nothing).
    void ShowDefault(int id, const QString& text);

    // Position in the navigation set: the framework's record status.
    void PositionOpened();
    void PositionFirst();
    void PositionLast();
    void PositionNext();
    void PositionPrev();

    QStringList snapshot_;
    bool hasSnapshot_ = false;
    QStringList shown_;
    QStringList loaded_;
    std::map<int, QString> defaults_; // control id -> default shown
    bool queryRefused_ = false;
    bool tellNothingFound_ = false; // the query applied is the user's
    // The row as stored when the form began to edit it (every bound column),
    // to tell another user's changes from the form's own.
    QStringList storedAsRead_;
    long long storedRowId_ = 0; // the row storedAsRead_ is of
    bool showStoredAfterSave_ = false;
    int ownWriteWatch_ = 0;
    bool ownWritesPending_ = false;
    bool rowStoodBeforeOwnWrites_ = false;
    long long curIndex_ = -1;
    long long count_ = -1; // final count once the end was seen, else -1
};

// The Shortcut Options question after a save.
int AskShortcutOptions(QWidget* parent);
