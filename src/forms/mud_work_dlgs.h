#pragma once
// The mud used over the intervals of a well ("Mud Type") and the work done
// over them ("Work Schedule"), record by record. Opened by the log document
// and by the well dialog (no document: the well dialog's connection).
#include "forms/well_record_dialog.h"
#include "schema/drilling_sets.h"
#include "schema/report_sets.h"

#include <functional>

class CRecordComboBox;

// The pick lists of the record forms: by default the "Lookup Table" dialog.
using LookupRunner = std::function<int(CRecordComboBox& box, const QString& caption)>;

class CMudTypeDlg : public CWellRecordDialog<CMudTypeSet> {
public:
    enum : int { IDD = 121, IdTop = 1136, IdBase = 5052, IdName = 1135, IdIntervalList = 1143 };
    CMudTypeDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    LookupRunner m_runLookup;

    void BuildFilter() override;
    void SetSortOrder() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnIntervalList();
};

class CWorkScheduleDlg : public CWellRecordDialog<CWorkScheduleSet> {
public:
    enum : int {
        IDD = 120,
        IdTop = 1136,
        IdBase = 5052,
        IdType = 5053,
        IdStart = 5054,
        IdEnd = 5055,
        IdContractor = 1037,
        IdWorker = 1142,
        IdRemark = 5021,
        IdIntervalList = 1143,
    };
    CWorkScheduleDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    LookupRunner m_runLookup;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnIntervalList();
};
