#pragma once
// The master directional survey of a well, prepared for depth conversions:
// misruns and stations above the start point dropped, a start and a top
// station added, the point where the well turns horizontal found (a 90-degree
// station inserted when the survey passes it between stations) and the slopes
// to the next station stored on every station, so that each conversion is one
// search and one straight-line step.
#include <QString>

class CDirSurveyPointBuffer;
class CDynaDatabase;

// A directional survey group of a well cache (the master group adds the
// horizontal point). The point buffer is owned by whoever holds the entry.
struct SurveyGroupEntry {
    QString uwi;
    QString surveyId;
    CDirSurveyPointBuffer* points = nullptr;
    bool userCalc = false; // USER_CALC is "Y"
    QString userCalcMethod;
    QString userCalcFrom;
    // Master group only.
    bool horizontal = false; // the survey reaches 90 degrees
    double horizontalMd = 0.0;
    double horizontalTvd = 0.0;

    bool IsLoaded() const { return !surveyId.isEmpty(); }
};

// The point a survey is computed from (kick-off or tie-in).
struct SurveyStartPoint {
    double md = 0.0;
    double tvd = 0.0;
    double azimuth = 0.0;
    double verticalSection = 0.0;
    double planeAzimuth = 0.0; // of the vertical section, degrees
};

// A point of the well path at an MD: on the minimum-curvature arc between the
// stations that enclose it, at the stations exactly as stored.
struct SurveyPathPoint {
    bool valid = false; // false above the first station or without a TVD there
    double md = 0.0;
    double tvd = 0.0;
    double verticalSection = 0.0;
    double inclination = 0.0, azimuth = 0.0; // degrees
};

// Reads the group row of a well's master survey (`surveyId`, else the group
// "1"): fills the id and calculation fields of `group` and the point its
// stations are computed from. False when the well has neither group.
// Throws kv::DbError.
bool ReadMasterSurveyGroup(CDynaDatabase* db, const QString& uwi, const QString& surveyId, SurveyGroupEntry& group,
                           SurveyStartPoint& start);

// The TVD of `md` on the well's master survey ("SYSTEM", else "1") read from
// the database as a log reads it, for work done with no log open; -1 when the
// well has no survey. Throws kv::DbError.
double StoredMasterSurveyMdToTvd(CDynaDatabase* db, const QString& uwi, double md);

// Steps that turn the loaded stations of `points` into the master group's
// stations (misruns and stations at or above the start dropped, start and top
// stations, horizontal point, beyond flags, slopes). Fills the horizontal
// fields of `group`.
void PrepareMasterSurvey(CDirSurveyPointBuffer& points, const SurveyStartPoint& start, SurveyGroupEntry& group);

// Conversions over prepared stations. `depthMode` is the document's (the
// section distance of an MD above the first station depends on it).
double SurveyMdToTvd(CDirSurveyPointBuffer& points, double md, int flag);
SurveyPathPoint SurveyPointAtMd(CDirSurveyPointBuffer& points, double md);
double SurveyTvdToMd(CDirSurveyPointBuffer& points, double tvd, int flag);
double SurveyMdToSectionDistance(CDirSurveyPointBuffer& points, double md, int depthMode);
// The MD of a section distance, clamped to the stations' range and moving in
// whole depth units; -1 when no segment holds it.
double SurveySectionDistanceToMd(CDirSurveyPointBuffer& points, double target);
// Checks the stations; fills `message` with the first fault ("Missing TVD at
// MD %.2lf for %s." ...) and returns false.
bool ValidateSurveyStations(CDirSurveyPointBuffer& points, const QString& uwi, QString& message);
