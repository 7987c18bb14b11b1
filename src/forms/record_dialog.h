#pragma once
// Base of the record-by-record data-entry dialogs. The derived dialog owns its
// table recordset, returns it from OnGetRecordset / OnGetNavRecordset, binds
// its controls in doDataExchange, and overrides the protocol's hooks; every
// dialog template carries the record button bar (see RecordButtonBar).
#include "forms/record_protocol.h"
#include "platform/dialog.h"

#include <vector>

class CRecordDialog : public kv::Dialog, public CRecordProtocol {
public:
    explicit CRecordDialog(kv::DialogTemplate tmpl, QWidget* parent = nullptr);
    ~CRecordDialog() override;

    bool m_bLockPosition = false;
    bool m_bPositionOnOpen = true;
    char m_chPosition = 'c'; // 'c' centre on the desktop, 't' top centre

    bool SaveRecord() { return SaveRecordImpl(true); }
    bool OnRecordSave();
    // Before the form shows another record picked in one of its lists: where
    // the record shown holds changes (`changed`), asks "Record has changed. Do
    // you want to save first?". True when the form may go on: nothing
    // changed, Yes and the save went, or No, which lets the changes go. False
    // keeps the record and its typing: Cancel, or a save refused (it said why).
    bool SaveFirstBeforeAnother(bool changed);
    void OnFileOpen();

    bool onInitDialog() override;
    void onCancel() override;
    // An Exit bound to OK closes as Exit does: typing is offered (Yes, No or
    // Cancel), a new record nobody typed into is left without a word.
    void onOK() override;
    void onStarted() override;
    void onDestroy() override;
    bool onCommand(int id, kv::Notify code) override;
    QColor controlColor(int id) const override;

protected:
    kv::Dialog& Form() override { return *this; }
    void CloseForm() override;
    // Closes the frame window that holds the dialog (command 57601); none here.
    virtual void CloseHoldingFrame() {}
};

// The nine controls of the record button bar, placed in one row from (x, y).
std::vector<kv::ControlEntry> RecordButtonBar(int x = 4, int y = 4);
