#pragma once
// "Log Configuration": the record dialog over the KV_LOG_CONFIGURATION rows of
// one log. A renamed configuration takes its tracks, layers and display rows
// along; a deleted one takes them with it.
#include "forms/record_dialog.h"
#include "logconfig/cascading_set.h"
#include "schema/log_sets.h"

class CProjectSet;

class CLogConfigDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 10494,
        IdName = 1148,
        IdRemark = 5021,
        IdWidth = 1160,
        IdFgColor = 1162,
        IdBgColor = 1163,
        IdActiveTrack = 5058,
        IdCurrentTrack = 5057,
        IdGridType = 1164,
        IdMajor = 1166,
        IdMinor = 1167,
        IdIncrement = 1175,
        IdMajorStyle = 1169,
        IdMajorWidth = 1168,
        IdMinorStyle = 1171,
        IdMinorWidth = 1170,
        IdIncStyle = 1177,
        IdIncWidth = 1176,
        IdScale = 1172,
        IdDepthInc = 1174,
        IdCurrentDepth = 1173,
        IdHeaderLength = 1179,
        IdHeaderDisplay = 1178,
        IdSpacingGroup = 10640,
        IdScaleLabel = 10641,
    };

    explicit CLogConfigDlg(QWidget* parent = nullptr);
    ~CLogConfigDlg() override;

    kv::logconfig::CCascadingSet<CLogConfigSet> m_set;
    CProjectSet* m_pProjectSet = nullptr; // not owned
    CDynaDatabase* m_pDatabase = nullptr; // the project record's connection when null
    QString m_strConfigId;                // shown first, then emptied
    QString m_strUnits;                   // "M" or "I"
    bool m_bMetricStyleScales = false;    // the system option "Use Metric Style Scales"
    QString m_strScale;
    double m_dMajor = 0, m_dMinor = 0, m_dIncrement = 0;

    bool IsMetric() const;
    // The scale text of a LOG_SCALE: metric as stored, imperial in inches per
    // 100 feet (4800 "0.25", 240 "5").
    static QString ScaleText(const CNumberText& logScale, bool metric);

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordLoaded() override;
    bool CanDelete() override;
    bool OnRecordDeleted() override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // The scale list and its captions for metric ratios or imperial inches.
    void FillScaleList(bool metric);
    // The older filler: by the log's units alone, without the system option
    // "Use Metric Style Scales". Nothing calls it.
    void FillScaleListByUnits();
    void OnScaleChange();
    void OnCurrentTrack();
    void OnSave();

private:
    kv::logconfig::PendingDelete pendingDelete_;
    QString prjId() const;
};
