#pragma once
// "Transfer Annotations": picks rich-text annotations of one group of the open
// log's well and returns their plain texts (optionally after their depth), for
// the formation and lithology summary forms to paste into their own text.
#include "platform/dialog.h"

#include <QStringList>

class CKelvaneDoc;

class CTranferAnnotationsDlg : public kv::Dialog {
public:
    enum : int { IDD = 10304, IdGroup = 11013, IdAddDepth = 11129, IdList = 11128, IdSelectAll = 1040 };
    // At most this many lines are returned.
    static constexpr int kMaxLines = 1000;

    explicit CTranferAnnotationsDlg(QWidget* parent = nullptr);

    // Set by the caller before the dialog runs; without it nothing is filled in.
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strGroup;
    bool m_bAddDepth = false;
    // The texts of the selected lines, in list order (after OK).
    QStringList m_result;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void doDataExchange(kv::DataExchange& dx) override;

    // The well's groups, in lower case, once each, sorted.
    void FillGroups();
    // The annotations of the group, one line each.
    void FillList();
    void OnSelectAll();
};
