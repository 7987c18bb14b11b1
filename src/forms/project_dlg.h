#pragma once
// The project ("Log") dialog: a log's row of KV_PROJECT with its primary well,
// type, units, dates, remark and the two lithology description templates,
// through the record protocol of the data-entry forms.
//
//   CProjectDlg dlg(parent);
//   dlg.m_set.setConnection(db);   // or dlg.m_pLog = log (its database is used)
//   dlg.m_set.m_ID = projectId;    // the key of an open log; empty lists every log
//   dlg.m_strUnits = "M";
//   dlg.doModal();
//   dlg.m_strLogName, dlg.m_bUWIChanged   // read before deleting it
#include "forms/record_dialog.h"
#include "schema/project_sets.h"

class IWellDlgLog;

// The log's row as the dialog writes it: a new name moves every row that
// names the log with it, in one transaction, or is refused with the reason.
class CProjectDlgSet : public CProjectSet {
public:
    explicit CProjectDlgSet(CDynaDatabase* db = nullptr) : CProjectSet(db) {}
    // The name of the row as it was read when the edit began; empty while adding.
    QString m_strStoredID;
    bool Update() override;
};

class CProjectDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 10421,
        IdId = 5007,
        IdLogList = 1028,
        IdInput = 1034,
        IdInputButton = 1032,
        IdOutput = 1035,
        IdOutputButton = 1033,
        IdType = 5008,
        IdRemark = 5021,
        IdUnits = 1006,
        IdPrimaryUwi = 1039,
        IdPrimaryWellButton = 1038,
        IdStartDate = 5011,
        IdEndDate = 1005,
        IdLogBuilder = 1522,
        IdWell = 1523,
    };
    enum : int { ClearField = 5001 };

    explicit CProjectDlg(QWidget* parent = nullptr);
    ~CProjectDlg() override;

    CProjectDlgSet m_set;
    IWellDlgLog* m_pLog = nullptr;
    QString m_strUnits = QStringLiteral("M");
    QString m_strLogName;       // ID as last exchanged
    bool m_bUWIChanged = false; // from the well dialog of the "Well" button
    QStringList m_deletedLogs;  // the logs Del deleted, by ID

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    bool OnEdit() override;
    void UpdateExtraButtons() override;
    bool CanDelete() override;
    // Refused while the log is open in a window of this program.
    QString DeleteQuestion() override;
    // The log with every row its rename would move, in one transaction.
    void DeleteRecord(CExtRecordset* rs) override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnLogList();
    // 1038, 1032 and 1033: a pick list for a column.
    void OnPickColumn(int buttonId);
    // Applies a pick-list answer to a column: IdOk with the key, ClearField or Cancel.
    void ApplyPick(int result, QString& column, int fieldId, const QString& key);
    void OnLogBuilder();
    void OnWell();
};
