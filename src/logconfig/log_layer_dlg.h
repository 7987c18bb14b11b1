#pragma once
// A record dialog over the KV_LOG_LAYER rows of one track. Nothing in the
// program opens it (layers are edited in the layer property sheet); it is kept
// complete for callers that want the layers of a track record by record.
#include "forms/record_dialog.h"
#include "logconfig/cascading_set.h"
#include "schema/log_sets.h"

class CKelvaneDoc;

class CLogLayerDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 127,
        IdName = 1148,
        IdType = 5059,
        IdPoint = 1204,
        IdAnnotationButton = 1616,
        IdAnnotation = 1615,
        IdCurveButton = 1202,
        IdCurve = 1042,
        IdSurveyButton = 5102,
        IdSurvey = 5103,
        IdLithButton = 1612,
        IdLith = 1591,
        IdWellButton = 1038,
        IdUwi = 1041,
        IdDipButton = 10926,
        IdDip = 1622,
        IdGraphicsButton = 10925,
        IdGraphics = 1621,
        IdGenericButton = 10924,
        IdGeneric = 1620,
        IdEditCurve = 6073,
        IdGrainLeft = 1184,
        IdGrainRight = 1183,
        IdCarbLeft = 1182,
        IdCarbRight = 1187,
        // BITMASK boxes
        IdNameVertical = 10864,
        IdBit4 = 10865,
        IdBit8 = 10866,
        IdBit32 = 10868,
        IdBit64 = 10870,
        IdBit128 = 10869,
        IdBit256 = 1268,
        IdNotBit1024 = 10872,
        IdBit2048 = 10873,
        IdBit4096 = 10874,
        IdBit8192 = 1269,
        IdNotBit16384 = 10875,
        IdBit512 = 10871,
    };

    explicit CLogLayerDlg(QWidget* parent = nullptr);
    ~CLogLayerDlg() override;

    kv::logconfig::CCascadingSet<CLogLayerSet> m_set;
    CLogTrackSet* m_pTrackSet = nullptr; // names the track; not owned
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strLayerId; // shown first, then emptied
    QString m_strUWI;     // the log's well, for layers without their own
    QString m_strUnits;   // "M": the well button reads "UWI..."

    // A BITMASK box's effect: box on/off applied to the bits.
    static unsigned ApplyBitBox(int id, bool on, unsigned bits);
    static bool BitBoxState(int id, unsigned bits);

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    bool OnRecordLoaded() override;
    bool CanDelete() override;
    bool OnRecordDeleted() override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    bool StoreGroup(bool dip, const QString& group);

private:
    kv::logconfig::PendingDelete pendingDelete_;
    void onTypeChanged();
    QString wellUwi() const;
};
