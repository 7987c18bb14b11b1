#pragma once
// The record forms of the well data: formation tops, MDT runs and their
// points, well tests and their periods, well cores and visual ranges. Each
// works on the rows of one well; the parents re-key or delete their children
// in the same transaction as themselves.
#include "common/number_text.h"
#include "forms/well_record_dialog.h"
#include "schema/drilling_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

#include <QPoint>

#include <functional>

class CKelvaneDoc;
class CVisualRangeView;

// The record forms hold the well's key changes of their parents in one
// transaction: begun before the row is written, finished after it, rolled
// back when the write failed.
class CParentKeyGuard {
public:
    bool Begin(CDynaDatabase* db);
    // Runs the children's part and commits; false (rolled back, reported) on error.
    bool Finish(const std::function<void()>& children);
    // The row's write failed: undo what the transaction holds.
    void Abandon();
    bool Pending() const { return m_pDb != nullptr; }

private:
    CDynaDatabase* m_pDb = nullptr;
};

// ---- formation tops -------------------------------------------------------------
class CFormationDlg : public CWellRecordDialog<CFormationSet> {
public:
    enum : int {
        IDD = 165,
        IdShortGroup = 1639,
        IdShortFormation = 1640,
        IdShortMember = 1641,
        IdGroup = 1619,
        IdFormation = 1618,
        IdMember = 1625,
        IdFormationList = 1638,
        IdBoundary = 1626,
        IdFault = 1627,
        IdSeqNo = 1677,
        IdDisplayDepth = 1645,
        IdSubsea = 1634,
        IdAlignment = 1643,
        IdEra = 1621,
        IdPeriod = 1623,
        IdSeries = 1622,
        IdStage = 1624,
        IdAge = 1620,
        IdPrognosis = 1628,
        IdSampleMd = 1629,
        IdSampleTvd = 1630,
        IdLogMd = 1631,
        IdLogTvd = 1632,
        IdThickness = 1633,
        IdTvdThickness = 1646,
        IdDisplayProg = 11077,
        IdDisplaySample = 11078,
        IdDisplayLog = 11079,
        IdPosX = 11154,
        IdEvaluation = 1635,
        IdConclusion = 1636,
        IdKb = 1637,
        IdGround = 1642,
        IdFlange = 1644,
        IdCalcThickness = 10769,
        IdSamples = 5132,
        IdAnnotations = 5134,
        IdLongEvaluation = 10472,
        IdLongConclusion = 10473,
    };
    CFormationDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                  QWidget* parent = nullptr);

    QString m_strKb, m_strGround, m_strFlange;
    // Called after a successful save and when the window goes.
    std::function<void()> onSaved, onGone;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    bool OnRecordLoaded() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    bool OnRecordSaved() override;

    // Shows the first formation at or below the depth.
    void GoToFormationAtDepth(const QString& depth);
    void UpdateSubsea();
    void CalculateThickness();
    void OnFormationList();
    void FillStages();
    // "Samples" and "Annotations": the lines chosen in the named picker
    // appended to the evaluation.
    void OnChooseLines(const QString& dialogName);
    // "To Long Desc": the edit's short forms expanded through the geology dictionary.
    void OnToLong(int editId);

private:
    // The depth the form was opened at (a double click on the layer): a new
    // top of a well without tops below it starts there.
    CNumberText m_startDepth;
    bool m_bStartTaken = false;
    void FillChoices(int id, const QString& category);
    void FillTvd(int mdId, int tvdId);
    CKelvaneDoc* m_pDoc;
    int m_nDisplayType = 0;
};

// ---- MDT runs and points ------------------------------------------------------------
class CMDTRunDlg : public CWellRecordDialog<CMdtRunSet> {
public:
    enum : int {
        IDD = 10490,
        IdRun = 10636,
        IdCompany = 1816,
        IdRep = 1818,
        IdTool = 1817,
        IdDate = 1814,
        IdGeologist = 1815,
        IdRemarks = 11121,
        IdDisplay = 10903,
        IdData = 11120
    };
    CMDTRunDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    CNumberText m_firstRun; // shown first, then forgotten

    void BuildFilter() override;
    void SetSortOrder() override { m_pSet->m_sort.clear(); }
    bool OnRecordLoaded() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    bool CanDelete() override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void RefreshLists();
    void OnRunChosen();

private:
    CKelvaneDoc* m_pDoc;
    CNumberText m_loadedRun;
    CParentKeyGuard m_guard;
    bool m_bRefillRuns = false;
};

class CMDTDataDlg : public CWellRecordDialog<CMDTSet> {
public:
    enum : int {
        IDD = 10491,
        IdSeqNo = 1677,
        IdMd = 1666,
        IdTvd = 10910,
        IdSsl = 10911,
        IdEfw = 10913,
        IdDisplayDepth = 1645,
        IdHpBefore = 11122,
        IdHpAfter = 11123,
        IdFormP = 10912,
        IdTemp = 10914,
        IdMobility = 10915,
        IdFormation = 1618,
        IdComment = 11121,
        IdList = 57604
    };
    CMDTDataDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    CNumberText m_runNo;
    CNumberText m_startDepth; // one-shot

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordSaved() override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnList();
    // TVD and SSL of the typed MD, with two decimals; unchanged without a survey.
    void OnMdChanged();

private:
    CKelvaneDoc* m_pDoc;
};

// ---- well tests and their periods ------------------------------------------------------
class CWellTestDlg : public CWellRecordDialog<CWellTestSet> {
public:
    enum : int {
        IDD = 6005,
        IdRun = 1811,
        IdTestNo = 1812,
        IdMisrun = 1834,
        IdDate = 1813,
        IdType = 1814,
        IdTypeCaption = 10602,
        IdTop = 1815,
        IdBase = 1817,
        IdTopTvd = 1816,
        IdBaseTvd = 1818,
        IdTotal = 1819,
        IdTotalTvd = 1820,
        IdTopFormation = 1821,
        IdBottomFormation = 1822,
        IdCompany = 1823,
        IdCompanyRep = 1825,
        IdChamber = 1824,
        IdChamberRep = 1826,
        IdTruck = 1827,
        IdString = 1828,
        IdCushions = 1833,
        IdCushionCaption = 10649,
        IdChased = 1829,
        IdMudDrop = 1830,
        IdTemp = 1831,
        IdHole = 1832,
        IdMuds = 1838,
        IdFluid = 1839,
        IdAnalysis = 1840,
        IdRemark = 5021,
        IdPeriods = 1835,
        IdTestList = 59652
    };
    CWellTestDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, const QString& units,
                 QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnRecordLoaded() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    bool CanDelete() override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnTestList();
    void OnPeriods();

    // Opens the period form (tests replace it to drive it).
    std::function<void(class CTestPeriodDlg&)> runPeriods;

private:
    void FillTvd(int mdId, int tvdId);
    CKelvaneDoc* m_pDoc;
    QString m_strUnits;
    double m_loadedRun = 0;
    QString m_loadedTest, m_loadedType;
    bool m_bLoaded = false;
    CParentKeyGuard m_guard;
};

class CTestPeriodDlg : public CWellRecordDialog<CWellTestPeriodSet> {
public:
    enum : int {
        IDD = 6007,
        IdPeriod = 5112,
        IdPeriodList = 1854,
        IdType = 1856,
        IdStart = 1846,
        IdEnd = 1848,
        IdPressureCaption = 10646,
        IdDuration = 1849,
        IdFlowDesc = 1850,
        IdChokeType = 1852,
        IdChokeDiam = 1853,
        IdDiamCaption = 10647,
        IdRateUnits = 1855,
        IdRates = 1851,
        IdRatesCaption = 10648
    };
    CTestPeriodDlg(CDynaDatabase* db, const QString& uwi, double runNo, const QString& testNo,
                   const QString& testType, const QString& units, QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override { m_pSet->m_sort = QStringLiteral("PERIOD_OBS_NO"); }
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnPeriodList();

private:
    double m_runNo;
    QString m_strTestNo, m_strTestType, m_strUnits;
};

// ---- well cores ----------------------------------------------------------------------------
class CWellCoreDlg : public CWellRecordDialog<CWellCoreSet> {
public:
    enum : int {
        IDD = 6004,
        IdId = 1793,
        IdCoreList = 1765,
        IdDate = 1798,
        IdTop = 1136,
        IdBase = 5052,
        IdLength = 1161,
        IdRecovered = 1802,
        IdDiameter = 1803,
        IdHoleSize = 1804,
        IdFormation = 1807,
        IdCompany = 1805,
        IdReps = 1806,
        IdBitMake = 1794,
        IdBitType = 1795,
        IdBitSerial = 1796,
        IdBitSize = 1678,
        IdRemark = 1137,
        IdColor = 11180,
        IdCurve = 1202,
        IdCurveId = 1042,
        IdDescriptions = 1766
    };
    CWellCoreDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                 QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    bool OnAddNew() override;
    bool OnRecordLoaded() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void UpdateLength();
    // The swatch's colour: the row's, else the profile's "Core Color".
    kv::ColorRef SwatchColor() const;
    void OnColor();
    void PaintSwatch();
    void OnCoreList();
    void OnCurve();
    void OnDescriptions();

private:
    CKelvaneDoc* m_pDoc;
};

// ---- visual ranges ----------------------------------------------------------------------------
class CVisualRangeDlg : public CWellRecordDialog<CVisualRangeSet> {
public:
    enum : int {
        IDD = 10310,
        IdTop = 1136,
        IdBase = 5052,
        IdDecreasing = 11157,
        IdIncreasing = 11156,
        IdList = 57604
    };
    CVisualRangeDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, const QString& group,
                    QWidget* parent = nullptr);
    ~CVisualRangeDlg() override;

    QString m_strGroup;
    QPoint m_pos{10, 10};
    std::function<void()> onGone;

    void BuildFilter() override;
    void SetSortOrder() override { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }
    bool PrepareNewRecord() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;

    // The range covering the depth becomes the current record.
    void ShowRangeAt(const QString& depth);
    void OnList();
    // The direction chosen in the form (0 decreasing, 1 increasing).
    int Direction();

private:
    bool IsAdding() const { return m_nEditState == StateAdding || m_pSet->IsAdding(); }
    CKelvaneDoc* m_pDoc;
    int m_nShownDirection = 0;
};

// Registers the well data forms under their names (kv::dialogs).
void InstallWellDataDialogs();
