#pragma once
// Writes the true vertical depths of a directional survey into a digital
// curve (samples of measured depth and TVD, or sub-sea depth), so that the
// well path shows like any curve. Nothing in the program calls it yet; the
// survey calculation writes its own well path curve.
#include <QString>

class CDynaDatabase;
class CKelvaneDoc;

class CTvdWellPathBuilder {
public:
    // The open log's well: database, document, UWI and KB elevation of the
    // active log document, when there is one.
    CTvdWellPathBuilder();

    bool m_bSingleSurvey = false;
    QString m_strCurveId;           // ID of the KV_DIGITAL_CURVE row written
    QString m_strUwi;
    QString m_strSurveyId = QStringLiteral("1"); // DIR_SURVEY_ID of the points used
    CDynaDatabase* m_pDatabase = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strKbElevation;
    double m_dKbElevation = 0;
    bool m_bSubSea = false; // store KB elevation - TVD

    // Writes the curve from the points at or below the start depth; true when
    // written (also when no curve row matches: nothing is written then).
    bool Build(double startDepth);
    // More than one survey of the well (walking them by survey date).
    bool HasSeveralSurveys();
    // 0 when the survey has points, 2 when it has none, 1 after a database error.
    int CheckSurveyPoints();

    // The survey record's look-ups, constant in this system.
    double MdToDepth(double md, char mode) const { return (void)md, (void)mode, 0.0; }
    double SurveyValue(double md) const { return (void)md, 0.0; }
    bool AcceptsPoint(double md) const { return (void)md, true; }
};
