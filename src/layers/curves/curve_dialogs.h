#pragma once
// The record dialogs of the curve descriptions: "Digital Curve" over
// KV_DIGITAL_CURVE (never the samples) and " Curve Scale" over
// KV_DIGITAL_CURVE_SCALE, and the curve maintenance dialog that maps the
// well's curves onto the curve layers of a log configuration.
#include "forms/record_dialog.h"
#include "schema/digital_curve_sets.h"

class CKelvaneDoc;
class CDynaDatabase;

class CKVCurveDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 151,
        IdName = 1148,
        IdUnits = 1006,
        IdDepthUnits = 1214,
        IdNull = 1271,
        IdRemark = 1137,
        IdNameList = 1779,
        IdScale = 1529,
    };
    explicit CKVCurveDlg(QWidget* parent = nullptr);

    CDigitalCurveSet m_set;
    QString m_strUWI;
    bool m_bDataChanged = false;

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordSaved() override;
    bool OnRecordDeleted() override;
    bool OnEdit() override;
    bool OnAddNew() override;
    void UpdateExtraButtons() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnCurveScale();

    // A renamed curve takes along every row of the well keyed by its name:
    // scales, summary rows, sample chunks, array members and core links.
    static void CarryCurveRows(kv::DbConnection& db, const QString& uwi, const QString& from, const QString& to);

private:
    QString m_strEditedId; // the curve's ID when its edit began
};

class CKVCurveScaleDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 152,
        IdFrom = 1136,
        IdTo = 5052,
        IdLeft = 1138,
        IdRight = 1139,
        IdBackup = 1212,
        IdIntervalList = 1143,
    };
    explicit CKVCurveScaleDlg(QWidget* parent = nullptr);

    CDigitalCurveScaleSet m_set;
    QString m_strUWI;
    QString m_strCurveId;
    QString m_strCaption;
    bool m_bDataChanged = false;

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
};

// "Curve Maintenance" (template 10143).
class CCurveMaintenanceDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10143,
        IdTrackConfig = 10361,
        IdLayerConfig = 10362,
        IdLayers = 10563,
        IdSelectedLayer = 10565,
        IdCurves = 1202,
        IdScales = 10566,
        IdCurvesButton = 6073,
        IdCurveScales = 5050,
        IdUpdateMapping = 3,
        IdLogBuilder = 4,
    };
    explicit CCurveMaintenanceDlg(QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUWI, m_strProjectId, m_strLogConfigId;
    QString m_strTrackId, m_strLayerId;
    QString m_strCurveSel, m_strLayerSel;
    bool m_bConfigChanged = false;
    bool m_bCurvesChanged = false;
    bool m_bCloseOnOK = true;
    int m_nMappedLine = 0;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void FillCurveList();
    void FillLayerList();
    void FillScaleList(const QString& curve);
    void OnLayerSelChange();
    void OnCurveSelChange();
    void OnUpdateMapping();
    void OnCurves();
    void OnCurveScales();
    void OnTrackConfig();
    void OnLayerConfig();
    void OnLogConfigBuilder();
    // The curve name of a curve line ("name [units]").
    static QString CurveOfLine(const QString& line);
    void SelectLayerLine(const QString& track, const QString& layer);
};
