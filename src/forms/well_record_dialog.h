#pragma once
// A record dialog over the rows of one well in a table set it owns: the set
// is made with the dialog and closed and deleted with it, new rows get the
// well's UWI, and the dialog opens on the rows from a start value on.
#include "forms/record_dialog.h"

class CDynaDatabase;

template <class Set>
class CWellRecordDialog : public CRecordDialog {
public:
    CWellRecordDialog(kv::DialogTemplate tmpl, CDynaDatabase* db, QString uwi, QWidget* parent)
        : CRecordDialog(std::move(tmpl), parent), m_pSet(new Set), m_pDatabase(db), m_strUwi(std::move(uwi)) {}
    ~CWellRecordDialog() override {
        if (m_pSet->IsOpen())
            m_pSet->Close();
        delete m_pSet;
    }

    Set* m_pSet;

    CExtRecordset* OnGetRecordset() override { return m_pSet; }
    CExtRecordset* OnGetNavRecordset() override { return m_pSet; }
    bool PrepareNewRecord() override {
        m_pSet->m_UWI = m_strUwi;
        return true;
    }

protected:
    // The record-dialog start on the set's connection, keeping the start
    // value the caller put into `start` (a column of the set) for the filter.
    template <class Field>
    void StartRecords(Field Set::*start) {
        m_pSet->setConnection(m_pDatabase);
        const Field kept = m_pSet->*start;
        m_pSet->ClearFields();
        m_pSet->*start = kept;
        BuildFilter();
        SetSortOrder();
        CRecordDialog::onInitDialog();
    }

    CDynaDatabase* m_pDatabase;
    QString m_strUwi;
};
