#pragma once
// Picks a group ID among the distinct values a table holds for the open log's
// well (its sub-key text: MDT run numbers, visual range groups), or takes a
// typed one. Values are listed in lower case, each once.
#include "platform/dialog.h"

class CExtRecordset;
class CKelvaneDoc;

class CCommonGroupDlg : public kv::Dialog {
public:
    enum : int { IDD = 10492, IdGroup = 10636 };
    explicit CCommonGroupDlg(QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    CExtRecordset* m_pRecordset = nullptr; // the caller's; not owned
    QString m_strTitle;
    QString m_strChosen;

    bool onInitDialog() override;
    void onOK() override;
};
