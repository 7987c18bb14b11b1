#pragma once
// The list of intervals of one ranged-data (mode 1) or percent (mode 2) group
// of the log's primary well, with the top, base and value edits that add,
// change and delete them; every change is written at once.
#include "layers/welldata/range_data_list.h"
#include "platform/dialog.h"

class CKelvaneDoc;

class CRangeDataListDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10334,
        IdTop = 1546,
        IdBase = 1547,
        IdValue = 11149,
        IdAdd = 1502,
        IdDelete = 5014,
        IdList = 11232,
        IdConfirm = 11235
    };
    CRangeDataListDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, int mode,
                      const QString& group, QWidget* parent = nullptr);

    bool m_bConfirmDelete = true;

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;

    // The edits into top, base and value; false (with a message) when one is not a number.
    bool ReadFields(double* top, double* base, double* value);
    void OnListClick();
    void OnAddOrUpdate();
    void OnDelete();
    CRangeDataList& List() { return m_list; }

private:
    void Changed();
    CKelvaneDoc* m_pDoc;
    CRangeDataList m_list;
    int m_nMode;
    QString m_strGroup;
};
