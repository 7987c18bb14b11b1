#pragma once
// The daily (morning) reports of a well record by record, and the gas summary
// of a report date. A report's gas and lithology summaries hang on its date:
// a changed date re-keys them, a deleted report takes them along.
#include "forms/child_rows.h"
#include "forms/mud_work_dlgs.h"
#include "schema/report_sets.h"

#include <functional>

// Depth conversions of the open log's wells; none without a log.
using DepthConversion = std::function<double(const QString& uwi, double md)>;

class CGasSummaryDlg : public CWellRecordDialog<CGasSummarySet> {
public:
    enum : int {
        IDD = 6013,
        IdTop = 1546,
        IdBase = 1547,
        IdRemark = 1137,
        IdIntervalList = 1280,
        IdSetWindowPosition = 1266, // hidden; nothing reads it
    };
    CGasSummaryDlg(CDynaDatabase* db, const QString& uwi, const kv::DbTimestamp& reportDate,
                   QWidget* parent = nullptr);
    ~CGasSummaryDlg() override;

    kv::DbTimestamp m_ReportDate;
    LookupRunner m_runLookup;

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnIntervalList();
};

class CMorningReportDlg : public CParentRecordDialog<CMorningReportSet> {
public:
    enum : int {
        IDD = 6011,
        IdDate = 1875,
        IdMd = 5119,
        IdTime = 5121,
        IdTvd = 5120,
        IdSsl = 5122,
        IdHours = 5123,
        IdDailyCost = 5125,
        IdAccumCost = 5126,
        IdFormation = 1618,
        IdStatus = 5128,
        IdSummary = 5131,
        IdRemark = 1137,
        IdDateList = 5130,
        IdLithologies = 1885,
        IdGas = 5050,
    };
    CMorningReportDlg(CDynaDatabase* db, const QString& uwi, QWidget* parent = nullptr);

    DepthConversion m_mdToTvd; // 0 or less: no master survey
    DepthConversion m_mdToSsl;
    LookupRunner m_runLookup;
    // Opens the lithology description summary of a report date.
    std::function<void(const QString& uwi, const kv::DbTimestamp& date)> m_openLithologies;
    // Runs the gas summary (modal); tests drive it.
    std::function<void(CGasSummaryDlg& dlg)> m_runGas;

    CNumberText m_TVD{QString()};
    CNumberText m_SSL{QString()};
    QString m_strReportFrom;
    QString m_strReportTo;
    QString m_strRemarkCopy;
    bool m_bModal = true;

    // Modeless, owned by its window: Cancel destroys it and it deletes itself.
    bool CreateModeless(QWidget* parent);

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;
    void onDestroy() override;

    void OnMdChanged();
    void OnDateList();
    void OnGas();
    void OnLithologies();

private:
    QVariantList ChildKey() override;
    bool SaveIfNew();
    bool m_bLoading = false;
};
