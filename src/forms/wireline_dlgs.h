#pragma once
// The wireline logging jobs of a well and the trips of a job, record by
// record. A job's trips hang on its JOB_ID: a changed job number re-keys them,
// a deleted job takes them along.
#include "forms/child_rows.h"
#include "forms/morning_report_dlg.h"
#include "schema/test_sets.h"

class CWirelineTripDlg : public CWellRecordDialog<CWirelineTripSet> {
public:
    enum : int {
        IDD = 6010,
        IdRun = 1811,
        IdTripDate = 1890,
        IdOnBottom = 1891,
        IdFluid = 5122,
        IdDensity = 1886,
        IdDensityCaption = 10642,
        IdViscosity = 1887,
        IdPh = 1888,
        IdFluidLoss = 1889,
        IdRm = 5117,
        IdRmTemp = 5118,
        IdRmf = 5124,
        IdRmfTemp = 5126,
        IdRmc = 5127,
        IdRmcTemp = 5129,
        IdRmBh = 1883,
        IdRmBhTemp = 1884,
        IdRmfSource = 5120,
        IdRmcSource = 1892,
        IdMaxDepth = 1893,
        IdMaxTvd = 1894,
        IdMaxTemp = 1895,
        IdTools = 1896,
        IdHole = 1897,
        IdRemark = 1137,
        IdRunList = 59652,
    };
    CWirelineTripDlg(CDynaDatabase* db, const QString& uwi, const QString& jobId, const QString& units,
                     QWidget* parent = nullptr);

    QString m_strJobId;
    QString m_strUnits;
    DepthConversion m_mdToTvd;
    LookupRunner m_runLookup;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnRunList();
};

class CWirelineLoggingDlg : public CParentRecordDialog<CWirelineLoggingSet> {
public:
    enum : int {
        IDD = 6009,
        IdJob = 1862,
        IdDate = 5114,
        IdCompany = 1745,
        IdEngineer = 5115,
        IdWitness = 5116,
        IdDistrict = 1867,
        IdUnit = 1868,
        IdBitSize = 1678,
        IdBitCaption = 10643,
        IdCasingSize = 1805,
        IdCasingCaption = 10645,
        IdLostTime = 1871,
        IdDownTime = 1872,
        IdJobTime = 1882,
        IdDrillerTd = 1874,
        IdDrillerTdTvd = 1879,
        IdDrillerCasing = 1875,
        IdDrillerCasingTvd = 1878,
        IdLoggerCasing = 1876,
        IdLoggerCasingTvd = 1877,
        IdStrap = 1880,
        IdDeviation = 1881,
        IdMechAssist = 1869,
        IdPressureControl = 1870,
        IdRemark = 5021,
        IdJobList = 1883,
        IdTrips = 1873,
    };
    CWirelineLoggingDlg(CDynaDatabase* db, const QString& uwi, const QString& units, QWidget* parent = nullptr);

    QString m_strUnits; // "M" metric, otherwise imperial
    DepthConversion m_mdToTvd;
    LookupRunner m_runLookup;
    // Runs the trips of a job (modal); tests drive it.
    std::function<void(CWirelineTripDlg& dlg)> m_runTrips;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnJobList();
    void OnTrips();

protected:
    QVariantList ChildKey() override { return {m_strUwi, m_pSet->m_JOB_ID}; }
};

// Fills a TVD edit from a depth edit when the well has a master survey (a
// conversion above 0); otherwise the TVD edit keeps what was typed.
void FillTvdFromDepth(kv::Dialog& dlg, int depthId, int tvdId, const DepthConversion& mdToTvd, const QString& uwi);
