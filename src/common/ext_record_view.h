#pragma once
// A form over one table recordset that shows one row at a time, with the
// record commands (Add, Refresh, Delete, Save, Query, First/Previous/Next/Last
// Record and Close), an edit state, a query mode and the save and delete
// questions. The derived form names its controls in its dialog table, moves
// them with the row's fields in doDataExchange, and overrides the hooks.
//
// The form is a widget to be placed in a frame; the frame routes its menu and
// tool-bar commands to OnRecordCommand and asks IsCommandEnabled for them.
// Escape is Refresh; Enter does nothing of its own.
#include "platform/dialog.h"

#include <QString>
#include <QStringList>

class CExtRecordset;

class CExtRecordView : public kv::Dialog {
public:
    enum : int {
        ID_RECORD_ADD = 6016,
        ID_RECORD_DELETE = 6019,
        ID_RECORD_REFRESH = 6020,
        ID_RECORD_QUERY = 6067,
        ID_FILE_OPEN = 57601, // closes the form's window
        ID_FILE_SAVE = 57603,
        ID_RECORD_FIRST = 0xE900,
        ID_RECORD_PREV = 0xE901,
        ID_RECORD_NEXT = 0xE902,
        ID_RECORD_LAST = 0xE903,
    };
    enum : int { StateBrowsing = 2, StateAdding = 3, StateEditing = 4 };

    explicit CExtRecordView(kv::DialogTemplate tmpl, QWidget* parent = nullptr);
    ~CExtRecordView() override;

    // 2, 3 or 4 restrict the view mode (see OnInitialUpdate); 5 is normal.
    int m_nOpenMode = 5;
    bool m_bRecordDeleted = false; // change flags for the derived form
    bool m_bRecordSaved = false;
    bool m_bDataChanged = false;
    // 3 read-only, 4 append-only, 5 no editing, 6 and 7 editable.
    int m_nViewMode = 7;
    int m_nRecordState = StateBrowsing;
    int m_nOpenType = 1; // CDynaRecordset::snapshot
    unsigned m_nOpenOptions = 0;
    QString m_strSQL;
    bool m_bNoSaveQuestion = false;
    bool m_bNoDeleteQuestion = false;
    bool m_bQueryMode = false;

    // ---- hooks ---------------------------------------------------------------
    virtual CExtRecordset* OnGetRecordset() = 0;
    // Before opening the recordset (builds the filter, in query mode from the
    // fields) and after.
    virtual void OnBeforeQuery() {}
    virtual void OnAfterQuery() {}
    virtual void OnBeforeMove() {}
    virtual void OnAfterMove() {}
    // False refuses to save the row.
    virtual bool OnValidateRecord() { return true; }
    // False refuses a new row its ID.
    virtual bool OnCanAssignNewId() { return true; }
    virtual bool OnBeforeDelete() { return true; }
    virtual void OnAfterSave() {}
    virtual void OnAfterAdd() {}
    virtual void OnAfterEdit() {}
    virtual void OnAfterShow() {}

    // ---- running ---------------------------------------------------------------
    // Chooses the view mode from the open mode, opens the recordset, shows the
    // first row and starts editing it (or adding). A database error is shown
    // and passed on (kv::DbError).
    void OnInitialUpdate();
    // Runs a record command; false when it is not enabled or not one of them.
    bool OnRecordCommand(int id);
    bool IsCommandEnabled(int id) const;

    // Saves the row being added or edited; false when refused or failed.
    bool SaveRecord();
    // Moves by a record command, or with 0 shows the current row again
    // discarding pending changes. False when the user cancelled or a save failed.
    bool MoveRecord(int id);
    // Starts editing the current row or adding one, by the view mode.
    void RenewEditState();
    // Whether a field differs from the row as it was when the edit began.
    bool IsRowChanged() const;
    // A row holding typing is left only after the save question (Yes saves,
    // No drops, Cancel stays); false when it stays.
    bool MayLeaveRow();

    bool onCommand(int id, kv::Notify code) override;
    void onOK() override {}
    void onCancel() override;

protected:
    // Closes the form's window (command 57601).
    virtual void CloseFrame();

private:
    bool openRecordset();
    void startAdd();
    void startEdit();
    void discardPending();
    void remember();
    void toggleQuery();
    void showRow();
    QStringList snapshot_;
    bool hasSnapshot_ = false;
};
