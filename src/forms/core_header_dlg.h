#pragma once
// The core / sample header of a well in its two formats: the standard one
// (CCoreHeaderDlg) and the alternate one with casing depth, recovery,
// laboratory, lease and project (CCoreHeaderDlgAlt). Both show the well's
// KB, ground elevation, UTM position and hole ID read-only.
#include "forms/record_dialog.h"
#include "schema/core_image_sets.h"

class CDynaDatabase;

class CCoreHeaderDlg : public CRecordDialog {
public:
    enum : int { IDD = 10453, IdDate = 1814, IdLoggedBy = 1815, IdDepthRemark = 1818, IdQuality = 1548,
                 IdRemarks = 5021, IdTop = 1546, IdBase = 1547, IdSlabbed = 10959, IdKb = 10960,
                 IdGround = 10961, IdEditWell = 10962, IdUtmEast = 10963, IdUtmNorth = 10964, IdHoleId = 1066,
                 IdExit = 10957, IdTotalRecov = 1549, IdCalcRecov = 1550, IdCasing = 11153, IdLaboratory = 1552,
                 IdLease = 1553, IdProject = 5007 };
    explicit CCoreHeaderDlg(QWidget* parent = nullptr, bool alternate = false);
    ~CCoreHeaderDlg() override;

    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    QString m_strUnits = QStringLiteral("M");
    CCoreHeaderSet* m_pSet = nullptr; // owned
    QString m_strDateText;            // the spare text the date edit is also exchanged with

    bool IsAlternate() const { return m_bAlternate; }

    CExtRecordset* OnGetRecordset() override { return m_pSet; }
    CExtRecordset* OnGetNavRecordset() override { return m_pSet; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // Shows the well's KB, ground elevation, UTM position and hole ID.
    void FillWellData();
    // Runs the well dialog on the dialog's well (tests replace it).
    virtual void RunWellDialog();

private:
    bool m_bAlternate = false;
};

class CCoreHeaderDlgAlt : public CCoreHeaderDlg {
public:
    enum : int { IDD = 10309 };
    explicit CCoreHeaderDlgAlt(QWidget* parent = nullptr) : CCoreHeaderDlg(parent, true) {}
};
