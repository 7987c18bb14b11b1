#pragma once
// The record dialogs of the core record layers: plugs (CCorePlugDlg), Sneider
// rock types (CCorePermeabilityDlg), sidewall core runs and cores
// (CSideWallCoreRunDlg, CSideWallCoreDlg) and core boxes (CCoreBoxDataDlg).
#include "common/number_text.h"
#include "platform/db_error.h"
#include "data/core_rows.h"
#include "data/welldata_rows.h"
#include "forms/record_dialog.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class CKelvaneDoc;
class CDynaDatabase;

// Registers the dialogs by name (kCorePlugs, kCorePermeability,
// kSidewallCoreRun, kSidewallCores, kCoreBoxes, kCoreHeader, kCoreHeaderAlt).
void InstallCoreRecordDialogs();

namespace kv::core_records {
// Sets ST_BLK_MASS_FRC_FLUIDS = oil + water and ST_BLK_MASS_FRC_TOTAL = oil +
// water + solids (empty values as 0, 4 decimals) on every plug of the well in
// one transaction. The error when it was rolled back.
std::optional<kv::DbError> CalculatePlugFractions(CDynaDatabase& db, const QString& uwi);
} // namespace kv::core_records

class CCorePlugDlg : public CRecordDialog {
public:
    enum : int { IDD = 10272, IdTop = 1546, IdBase = 1547, IdSampleNo = 10982, IdSampleCode = 10983,
                 IdRemark = 5021, IdList = 10455, IdCalculate = 11040 };
    explicit CCorePlugDlg(QWidget* parent = nullptr);
    ~CCorePlugDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CCorePlugDataSet* m_pSet = nullptr; // owned
    QString m_strUwi;                   // the layer's well (else the primary)
    CNumberText m_StartDepth = EmptyNumber(2);
    QString m_strGroup = QStringLiteral("1");

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    std::function<bool()> SavedRowMatcher() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnList();
    void OnCalculate();
    // The plug with this top becomes current (query by form).
    void ShowPlugAt(const CNumberText& top);

private:
    CDynaDatabase* Database() const;
};

class CCorePermeabilityDlg : public CRecordDialog {
public:
    enum : int { IDD = 10215, IdTop = 1136, IdBase = 5052, IdFirstPct = 1137, IdFirstTrace = 10900,
                 IdTotal = 10906, IdAscending = 11014, IdList = 10455, IdHiddenCombo = 10636 };
    explicit CCorePermeabilityDlg(QWidget* parent = nullptr);
    ~CCorePermeabilityDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CCorePermeabilitySet* m_pSet = nullptr; // owned
    QString m_strUwi;
    QString m_strStartDepth;
    CNumberText m_Pct[6];
    CNumberText m_Top = EmptyNumber(2), m_Base = EmptyNumber(2);
    int m_bTrace[6] = {};
    int m_bAscending = 0;
    CNumberText m_LastTop = EmptyNumber(2), m_LastBase = EmptyNumber(2);
    double m_dTotal = 0;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    void OnStartNewRecord() override { StartNewRecord(); }
    void OnSave();
    void OnNew();
    void StartNewRecord();
    void OnTrace(int k);
    void OnList();
    void SetTraceFlags();
    void ComputeTotal();
    // Refills the hidden combo box with the tops of every well's intervals.
    void RefillHiddenCombo();
    // F1: the rock type help topic.
    bool onHelpInfo() override;

private:
    CDynaDatabase* Database() const;
};

class CSideWallCoreRunDlg : public CRecordDialog {
public:
    enum : int { IDD = 10216, IdRunCombo = 10636, IdRunEdit = 1811, IdTop = 1812, IdBase = 1813,
                 IdRequested = 1818, IdObtained = 1819, IdLost = 1820, IdCompany = 1816, IdTool = 1817,
                 IdDate = 1814, IdGeologist = 1815, IdDisplay = 10903, IdCores = 10902 };
    explicit CSideWallCoreRunDlg(QWidget* parent = nullptr);
    ~CSideWallCoreRunDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CSideWallCoreRunSet* m_pSet = nullptr; // owned
    QString m_strUwi;
    QString m_strRunFilter; // one shot
    bool m_bRefillCombo = false;
    bool m_bSaved = false;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordMoved() override;
    bool OnRecordSaved() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // Record buttons enabled or disabled give the focus back to the remembered control.
    void UpdateExtraButtons() override;
    QPointer<QWidget> m_pRememberedFocus;

    void FillRunCombo();
    void OnRunChosen();
    void OnCores();
    // Runs the cores dialog of the current run (tests replace it).
    virtual void RunCoresDialog(const QString& runNo);

private:
    CDynaDatabase* Database() const;
};

class CSideWallCoreDlg : public CRecordDialog {
public:
    enum : int { IDD = 10217, IdCoreCombo = 10918, IdMd = 1666, IdTvd = 10910, IdRecovered = 1802,
                 IdRockType = 1283, IdRemark = 1294, IdRockTypeLong = 1284, IdRemarkLong = 1295,
                 IdDisplay = 10903, IdLostCore = 10908, IdAutoTransfer = 10891, IdTransferDepth = 10875,
                 IdTransferPct = 10874, IdShortForm = 10890, IdGroupCombo = 10636, IdToLong = 10911,
                 IdToShort = 10909, IdDictionary = 6074 };
    explicit CSideWallCoreDlg(QWidget* parent = nullptr);
    ~CSideWallCoreDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CSideWallCoreSet* m_pSet = nullptr; // owned
    QString m_strUwi;
    QString m_strRunNo;
    QString m_strStartDepth;
    int m_bAutoTransfer = 0, m_bTransferDepth = 0, m_bTransferPct = 0, m_bShortForm = 0;
    QString m_strGroup;
    bool m_bRefillCombo = false;
    bool m_bMetric = true;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordMoved() override;
    bool OnRecordSaved() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    void UpdateExtraButtons() override;
    QPointer<QWidget> m_pRememberedFocus;

    void FillCoreCombo();
    void FillGroupCombo();
    void OnSave();
    void OnDictionaryButton(int id);
    void OnMdChanged();
    // The description the transfer stores, from the record and the options.
    QString DescriptionText() const;
    // Adds the description to the chosen annotation group; false when nothing was added.
    bool TransferDescription(const QString& text, const CNumberText& depth);

private:
    CDynaDatabase* Database() const;
};

class CCoreBoxDataDlg : public CRecordDialog {
public:
    enum : int { IDD = 10460, IdTop = 1546, IdBase = 1547, IdBox = 1548, IdCore = 1549, IdRows = 1550,
                 IdOilSands = 11045, IdConventional = 11044, IdAscending = 11014, IdList = 10455,
                 IdRowDetails = 11002 };
    explicit CCoreBoxDataDlg(QWidget* parent = nullptr);
    ~CCoreBoxDataDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    CCoreBoxSet* m_pSet = nullptr; // owned
    QString m_strUwi;
    CNumberText m_Core = EmptyNumber(0), m_Rows = EmptyNumber(0), m_Box = EmptyNumber(0);
    CNumberText m_Base = EmptyNumber(2), m_Top = EmptyNumber(2);
    CCoreBoxData m_LastSaved;
    int m_nCoreType = 0; // 0 oil sands, 1 conventional
    int m_bAscending = 1;
    bool m_bDepthQuery = false;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnStartNewRecord() override { StartNewRecord(); }
    // After every update of the record buttons the focus goes to "Core Top:".
    void UpdateExtraButtons() override;
    void OnSave();
    void OnNew();
    // Proposes the next box from the last saved one.
    void StartNewRecord();
    void OnList();

private:
    CDynaDatabase* Database() const;
};
