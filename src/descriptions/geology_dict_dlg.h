#pragma once
// "Geology Dictionary": the record form over KV_GEOLOGY_DICTIONARY. Closing it
// after a save reloads the application's geology dictionary from the table
// (rewriting geology.dic) and tells the caller through Saved().
#include "forms/record_dialog.h"

class CDynaDatabase;
class CGeologyDictionary;
class CGeologyDictSet;

class CGeologyDictDlg : public CRecordDialog {
public:
    enum : int { IDD = 148, IdShortForm = 1477, IdLongForm = 1478, IdCategory = 1479, IdUnderline = 1480,
                 IdTerms = 1481 };
    explicit CGeologyDictDlg(QWidget* parent = nullptr);
    ~CGeologyDictDlg() override;

    CDynaDatabase* m_pDatabase = nullptr;
    // The dictionary reloaded after a save; the application's when null.
    CGeologyDictionary* m_pDictionary = nullptr;
    CGeologyDictSet* m_pSet = nullptr; // owned

    bool Saved() const { return m_bSaved; }

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;

    void OnTerms();

private:
    bool m_bSaved = false;
};
