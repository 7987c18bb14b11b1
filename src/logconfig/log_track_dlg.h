#pragma once
// "Track Configuration": the record dialog over the KV_LOG_TRACK rows of one
// configuration. A renamed track takes its layers and display rows along; a
// deleted one takes them with it.
#include "forms/record_dialog.h"
#include "logconfig/cascading_set.h"
#include "schema/log_sets.h"

class CKelvaneDoc;

class CLogTrackDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 126,
        IdName = 1148,
        IdSequence = 1159,
        IdWidth = 1160,
        IdDepthOffset = 1777,
        IdRemark = 5021,
        IdActiveLayer = 5066,
        IdCurrentLayer = 5063,
        IdHeading1 = 1273,
        IdHeading2 = 1274,
        IdHeading3 = 1275,
        IdLeftBorder = 10829,
        IdRightBorder = 10830,
        IdHeaderBorder = 10831,
        IdFgColor = 1162,
        IdBgColor = 1163,
    };

    explicit CLogTrackDlg(QWidget* parent = nullptr);
    ~CLogTrackDlg() override;

    kv::logconfig::CCascadingSet<CLogTrackSet> m_set;
    CLogConfigSet* m_pConfigSet = nullptr; // names the configuration; not owned
    QString m_strTrackId;                  // shown first, then emptied
    CKelvaneDoc* m_pDoc = nullptr;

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

    void OnCurrentLayer();

private:
    kv::logconfig::PendingDelete pendingDelete_;
    QString prjId() const;
    QString configId() const;
};

// The record forms' Save: the base's save, then "Record saved successfully.
// Do you wish to exit?"; Yes closes the form.
void SaveAndOfferExit(CRecordDialog& dlg);
