#pragma once
// The record dialogs the application and the log document open from their
// commands (well, log, grant and revoke access), the open log as those
// dialogs see it, and the services of the well and project dialogs, which
// open the dialogs of other subsystems by name through the dialog registry.
#include <QString>

#include <memory>

class CDynaDatabase;
class CKelvaneDoc;
class IWellDlgLog;
class QWidget;

// Names under which the well and project dialogs open the dialogs of other
// subsystems (kv::RegisterDialogMaker). What each maker is given:
//   kWorkSchedule, kMudTypes, kDetLithology: db, uwi
//   kCurves: db, uwi; out = bool (the curves changed)
//   kDirSurveys: db, uwi, context = IWellDlgLog* (may be null)
//   kLongLat: in = WellDlgServices::LongLat {longitude, latitude} and
//             key = "DMS" or ""; out = WellDlgServices::LongLat on OK
//   kMeasuredDepth: out = WellDlgServices::DepthChoice on OK
//   kLogBuilder: db, key = project ID, context = in = IWellDlgLog* (may be
//             null) from the project dialog, CKelvaneDoc* from the log frame's 6032;
//             out = bool (the configuration changed) from the frame
//   kLogConfiguration: db, key = configuration ID, context = CKelvaneDoc*
//   kCurveMaintenance: db, uwi = primary UWI, key = project ID, context =
//             CKelvaneDoc*; out = int (1 curves or layers changed, 2 data too)
//   kDirSurveys also serves the document's "Directional Survey..." and, with
//             key = "Prognosis", "Survey Prognosis"; out = bool (stations changed)
//   kSurveyExport: db, uwi = primary UWI, context = CKelvaneDoc*
//   kTvdCalculation: db, uwi, context = CKelvaneDoc* (may be null);
//             out = bool (the master survey changed)
//   kBackup: db, context = CKelvaneDoc* (may be null); out = bool (a backup
//             was written)
//   The choosers of the layer property sheet; each returns IdOk with
//   out = QString (the chosen group), or 5001 when the user cleared the field:
//   kGenericGroup: db, key = layer ID
//   kGraphicsGroups: db, uwi
//   kDipMeterGroup: db, uwi, context = CKelvaneDoc*
//   kSymbolCategorySelect: db, context = CKelvaneDoc*
//   kCurve: db, uwi, key = curve ID; out = bool (the curve was saved)
//   kAddCurve: db, in = kv::curves::AddCurveValues; out = the same on OK
//   kCurveScales: db, uwi, key = curve name; out = bool (rows saved)
//   kCurveDigits: db, context = CCurveView*; in = double (start depth);
//             out = bool (samples saved)
//   kAsciiCurveImport, kLasCurveImport: db, uwi, key = curve name,
//             context = CKelvaneDoc*
//   kTrackConfiguration: db, key = track ID, context = CKelvaneDoc*; out = bool (saved)
//   kLayerConfiguration: db, key = layer ID, in = QString track ID,
//             context = CKelvaneDoc*; IdOk when the sheet ended with OK
namespace kv::dialogs {
inline const QString kWorkSchedule = QStringLiteral("Work Schedule");
inline const QString kCurves = QStringLiteral("Curves");
inline const QString kMudTypes = QStringLiteral("Mud Type");
inline const QString kDirSurveys = QStringLiteral("Directional Surveys");
inline const QString kDetLithology = QStringLiteral("Detailed Lithology");
inline const QString kLongLat = QStringLiteral("Longitude and Latitude");
inline const QString kMeasuredDepth = QStringLiteral("Enter Measured Depth");
inline const QString kLogBuilder = QStringLiteral("Log Configuration Builder");
inline const QString kLogConfiguration = QStringLiteral("Log Configuration");
inline const QString kCurveMaintenance = QStringLiteral("Curve Maintenance");
inline const QString kSurveyExport = QStringLiteral("Survey Export");
inline const QString kTvdCalculation = QStringLiteral("TVD Calculation");
inline const QString kBackup = QStringLiteral("Backup");
inline const QString kGenericGroup = QStringLiteral("Generic Group");
inline const QString kGraphicsGroups = QStringLiteral("Graphics Groups");
inline const QString kDipMeterGroup = QStringLiteral("Dip Meter Group");
inline const QString kSymbolCategorySelect = QStringLiteral("Symbol Category");
inline const QString kCurve = QStringLiteral("Curve");
// The lithology layers' neighbours: args.key the group, args.out the chosen group (QString).
inline const QString kAddGroupId = QStringLiteral("Add Group ID");
inline const QString kRockAccessoryBuilder = QStringLiteral("Rock Accessory Builder");
inline const QString kToolbox = QStringLiteral("Toolbox");
inline const QString kFillTypeBuilder = QStringLiteral("Fill Type Builder");
inline const QString kAddCurve = QStringLiteral("Add Curve");
inline const QString kCurveScales = QStringLiteral("Curve Scale");
inline const QString kCurveDigits = QStringLiteral("Curve Digit Editor");
inline const QString kAsciiCurveImport = QStringLiteral("ASCII Curve Import");
inline const QString kLasCurveImport = QStringLiteral("LAS Curve Import");
inline const QString kTrackConfiguration = QStringLiteral("Track Configuration");
inline const QString kLayerConfiguration = QStringLiteral("Layer Configuration");
// Well data forms opened from their layers: db, uwi = the layer's well,
// context = CKelvaneDoc*, in = the start depth text (may be empty); key = the
// MDT run, range or visual-range group where the form has one.
inline const QString kFormationTops = QStringLiteral("Well Formation");
inline const QString kMdtRuns = QStringLiteral("MDT Runs");
inline const QString kMdtData = QStringLiteral("MDT Data");
inline const QString kWellTests = QStringLiteral("Well Test");
inline const QString kWellCores = QStringLiteral("Well Core");
inline const QString kRangeDataList = QStringLiteral("Ranged Data List");
inline const QString kVisualRange = QStringLiteral("Visual Range");
inline const QString kRangeDataImport = QStringLiteral("Range Data Import");
inline const QString kMdtImport = QStringLiteral("MDT Import");
} // namespace kv::dialogs

// Points the well and project dialogs' services at the dialog registry.
void InstallWellDialogServices();

// The open log as the well and project dialogs use it.
std::unique_ptr<IWellDlgLog> MakeWellDlgLog(CKelvaneDoc& doc);

// The application's launchers: modal, owned by `parent`.
void RunWellDialog(QWidget* parent, CDynaDatabase* db, const QString& units);
void RunProjectDialog(QWidget* parent, CDynaDatabase* db, const QString& units);
void RunGrantAccessDialog(CDynaDatabase* db, const QString& userId);
void RunRevokeAccessDialog(CDynaDatabase* db, const QString& userId);
