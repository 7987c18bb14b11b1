#pragma once
// Data entry of directional surveys: the survey group headers of a well
// (CDirSurveyDlg) and the stations of one group (CDirSurveyPointDlg).
#include "forms/record_dialog.h"
#include "schema/survey_sets.h"

class CKelvaneDoc;

class CDirSurveyDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 167,
        IdPrognosis = 11193,
        IdId = 1494,
        IdDlsc = 10636,
        IdMethod = 1654,
        IdUserCalc = 10800,
        IdUserMethod = 1680,
        IdUserFrom = 1681,
        IdSurveyList = 1666,
        IdPoints = 1662,
        IdMaster = 1679,
        IdCalculate = 1682,
    };
    explicit CDirSurveyDlg(QWidget* parent = nullptr);
    ~CDirSurveyDlg() override;

    QString m_strUwi;
    CDirSurveySet* m_pSurveySet = nullptr; // owned
    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr; // the connection when there is no document
    int m_bShowSystem = 0;
    int m_bPrognosis = 0;
    int m_bDataChanged = 0;

    CExtRecordset* OnGetRecordset() override { return m_pSurveySet; }
    CExtRecordset* OnGetNavRecordset() override { return m_pSurveySet; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    bool PrepareNewRecord() override;
    bool ValidateRecord() override;
    bool CanDelete() override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;

    void OnSurveyList();
    void OnSurveyPoints();
    void OnMasterSurveyGroup();
    void OnCalculateTvd();

    // Opens the master survey group dialog; true when it changed survey data.
    virtual bool RunMasterSurveyGroup();
    // Opens the TVD Calculation dialog; true when a calculation ran.
    virtual bool RunTvdCalculation();
    // Opens the station dialog of the current group modally.
    virtual void RunPointDialog();

private:
    CDynaDatabase* Database() const;
    // The current group made current again by its ID (query by form).
    void RequeryById(const QString& id);
};

class CDirSurveyPointDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 168,
        IdMd = 1666,
        IdAngle = 1668,
        IdAzimuth = 1669,
        IdTvd = 1667,
        IdNorth = 1057,
        IdEast = 1053,
        IdDogLeg = 1673,
        IdSection = 1672,
        IdDisplayDepth = 1645,
        IdMisrun = 1834,
        IdAlignment = 1643,
        IdPosX = 11154,
        IdMdList = 1662,
        IdCalculate = 10759,
    };
    explicit CDirSurveyPointDlg(QWidget* parent = nullptr);
    ~CDirSurveyPointDlg() override;

    QString m_strUwi;
    QString m_strSurveyId;
    CDirSurveyPointSet* m_pPointSet = nullptr; // owned
    CDirSurveySet* m_pSurveySet = nullptr;     // owned
    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    int m_bPrognosis = 0;
    int m_bModal = 1;
    int m_bKeepStart = 1;
    int m_bDataChanged = 0;
    QString m_strPosX;

    // Where every station dialog opens ("DirSvPX" / "DirSvPY").
    static QPoint s_position;

    CExtRecordset* OnGetRecordset() override { return m_pPointSet; }
    CExtRecordset* OnGetNavRecordset() override { return m_pPointSet; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    bool PrepareNewRecord() override;
    bool ValidateRecord() override;
    bool CanDelete() override;
    bool OnRecordSaved() override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;
    void onCancel() override;
    void moveEvent(QMoveEvent* event) override;

    // The station at `md` becomes current (query by form).
    void ShowStation(const QString& md);
    void OnAlignmentChange();
    void OnMdList();
    void OnCalculateTvd();
    virtual bool RunTvdCalculation();

private:
    CDynaDatabase* Database() const;
};

// "Master survey group is not updatable." when the ID is the master's.
bool RefuseMasterSurveyGroup(const QString& surveyId);
