#pragma once
// The survey calculator: turns the raw stations of a directional survey group
// into TVD, offsets, vertical section and dog-leg severity, rebuilds the
// well's master survey group "SYSTEM", writes the well path into a digital
// curve and refreshes the TVD columns of the well's other tables. One object
// per Calculate: filled, run once, destroyed.
#include <QString>
#include <QStringList>

class CDynaDatabase;
class CDirSurveySet;
class CDirSurveyPointSet;
class CKelvaneDoc;
class CXYBinary;

namespace kv {
class ProgressSink;
}

// The reserved ID of the master survey group.
inline constexpr const char* kMasterSurveyId = "SYSTEM";

class CDirSurveyCalc {
public:
    CDirSurveyCalc() = default;
    virtual ~CDirSurveyCalc() = default;

    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    QString m_strSurveyId;
    QString m_strMethod = QStringLiteral("minimum curvature");
    QString m_strStartFrom = QStringLiteral("Kick-off");
    int m_bBuildMaster = 0;
    QString m_strMasterMethod = QStringLiteral("minimum curvature");
    QString m_strMasterStartFrom = QStringLiteral("Kick-off");
    int m_bBuildWellPath = 0;
    QString m_strWellPathCurveId;
    double m_dWellPathStartDepth = 0.0;
    QString m_strWellPathUnits = QStringLiteral("TVD");
    QStringList m_arrTvdAttributes;
    QString m_strMessages;
    // What the run completed, a sentence each, in order.
    QStringList m_done;
    int m_bCalcSurvey = 0;
    int m_bCalcTvdAttributes = 0;
    // Where the run reports its progress; null: a progress window of its own.
    kv::ProgressSink* m_pProgress = nullptr;

    // Runs the selected steps; on false m_strMessages says why.
    bool Run();

    bool CalcSurveyGroup(CDynaDatabase* db, const QString& uwi, const QString& surveyId, const QString& method,
                         const QString& start);
    bool CalcSurveyPoints(CDynaDatabase* db, const QString& uwi, const QString& surveyId, const QString& method,
                          const QString& start, double fixedAzimuth);
    bool ValidateSurvey(const QString& start, const CDirSurveySet& survey, const QString& method);
    bool ValidatePoint(const CDirSurveyPointSet& point, const QString& method);
    bool CalcMasterGroup(CDynaDatabase* db, const QString& uwi, const QString& masterId, const QString& method,
                         const QString& start);
    bool BuildMasterGroup(CDynaDatabase* db, const QString& uwi, const QString& method, const QString& start);
    bool BuildWellPath(CDynaDatabase* db, const QString& uwi, const QString& masterId, const QString& curveId,
                       double startDepth, const QString& units);
    bool RefreshTvdAttributes(CDynaDatabase* db, const QString& uwi, const QStringList& attributes);

    // The fifteen dependent TVD attributes, in the order the dialog lists them.
    static QStringList TvdAttributeTexts();

private:
    void Note(const QString& message) { m_strMessages += message + QLatin1Char('\n'); }
    // A database error: shown at once, noted, and the open transaction rolled back.
    void DatabaseFailure(CDynaDatabase* db, const QString& driverText);
};

// One well-path sample: nothing (true) above the start depth, else (MD, TVD)
// or (MD, KB - TVD) for "SSL" appended; false when the block refuses it.
bool AddWellPathPoint(CXYBinary& samples, double startDepth, const QString& units, double kbElevation, double md,
                      double tvd);
