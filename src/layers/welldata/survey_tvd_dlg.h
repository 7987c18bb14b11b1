#pragma once
// "TVD Calculation": what the survey calculator does for one well (one group
// by minimum curvature or drift angle from kick-off or tie-in, the master
// survey, the well path, the dependent TVD columns); remembers its choices.
#include "platform/dialog.h"

class CKelvaneDoc;
class CDynaDatabase;
class CDirSurveyCalc;

class CDirSurveyCalcDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10166,
        IdAttributes = 10795,
        IdMethod = 10798,
        IdStartFrom = 1645,
        IdBuildMaster = 10799,
        IdBuildWellPath = 10737,
        IdCurveId = 10736,
        IdStartDepth = 10800,
        IdUnits = 1646,
        IdSurveyId = 10797,
        IdMasterMethod = 10801,
        IdMasterStartFrom = 1647,
        IdCalcSurvey = 10803,
        IdCalcTvdAttributes = 10804,
        IdUwi = 1041,
        IdSurveyIndicators = 10738,
        IdUwiButton = 1038,
        IdSurveyButton = 10796,
        IdCurvesButton = 6073,
        IdSelectAll = 6074,
        IdUnselectAll = 6075,
    };
    explicit CDirSurveyCalcDlg(QWidget* parent = nullptr);

    QString m_strMethod;
    QString m_strStartFrom;
    int m_bBuildMaster = 1;
    int m_bBuildWellPath = 1;
    QString m_strWellPathCurveId;
    double m_dWellPathStartDepth = 0.0;
    QString m_strWellPathUnits;
    QString m_strSurveyId;
    QString m_strMasterMethod;
    QString m_strMasterStartFrom;
    int m_bCalcSurvey = 1;
    int m_bCalcTvdAttributes = 1;
    QString m_strUwi;
    CKelvaneDoc* m_pDoc = nullptr;
    // The connection when there is no document.
    CDynaDatabase* m_pDatabase = nullptr;
    int m_bPrognosis = 0;
    int m_bKeepLayout = 1;
    int m_bCalculated = 0;
    int m_bSurveyIndicators = 1;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;     // Calculate
    void onCancel() override; // Exit

    void OnUwiList();
    void OnSurveyList();
    void OnCurveList();

protected:
    // Runs the filled calculator; tests watch or replace it.
    virtual bool RunCalculator(CDirSurveyCalc& calc);

private:
    CDynaDatabase* Database() const;
    // USER_CALC "Y" with the method and start on one group row.
    void RecordChoice(const QString& surveyId, const QString& method, const QString& start);
};

// Opens the dialog modally for a well and group; true when a calculation ran.
// With `masterGroup` (the master survey group dialog asks): the master group,
// the well path and the TVD attributes are ticked and the survey itself is not.
bool RunTvdCalculationDialog(QWidget* parent, CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                             const QString& surveyId, bool prognosis, bool masterGroup = false);
