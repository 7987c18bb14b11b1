#pragma once
// The record dialogs the application and the log document open from their
// commands (well, log, grant and revoke access), the open log as those
// dialogs see it, and the services of the well and project dialogs, which
// open the dialogs of other subsystems by name through the dialog registry.
#include "schema/uwi_tables.h"

#include <QString>

#include <memory>

class CDynaDatabase;
class CKelvaneDoc;
class IWellDlgLog;
class QWidget;

// Names under which the well and project dialogs open the dialogs of other
// subsystems (kv::RegisterDialogMaker). What each maker is given:
//   kWorkSchedule, kMudTypes, kDetLithology: db, uwi
//   kCurves: db, uwi, key = one curve ID to show only it (may be empty); out = bool
//             (the curves changed). Also the layer pages' "Edit Curve Attributes".
//   kDirSurveys: db, uwi, context = IWellDlgLog* (may be null)
//   kLongLat: in = WellDlgServices::LongLat {longitude, latitude} and
//             key = "DMS" or ""; out = WellDlgServices::LongLat on OK
//   kMeasuredDepth: out = WellDlgServices::DepthChoice on OK
//   kLogBuilder: db, key = project ID, context = in = IWellDlgLog* (may be
//             null) from the project dialog of no open log, CKelvaneDoc* from
//             the log frame's 6032 and from the open log's project dialog;
//             out = bool (the configuration changed) from the frame
//   kLogConfiguration: db, key = configuration ID, context = CKelvaneDoc*
//   kCurveMaintenance: db, uwi = primary UWI, key = project ID, context =
//             CKelvaneDoc*; out = int (1 curves or layers changed, 2 data too)
//   kDirSurveys also serves the document's "Directional Survey..." and, with
//             key = "Prognosis", "Survey Prognosis": context = the log's
//             IWellDlgLog*, in = CKelvaneDoc*; out = bool (stations changed)
//   kSurveyExport: db, uwi = primary UWI, context = CKelvaneDoc*
//   kTvdCalculation: db, uwi, context = CKelvaneDoc* (may be null);
//             out = bool (the master survey changed); in = kMasterSurveyGroup
//             (QString) from that dialog: the survey itself is not calculated
//   kBackup: db, context = CKelvaneDoc* (may be null); out = bool (a backup
//             was written)
//   The choosers of the layer property sheet; each returns IdOk with
//   out = QString (the chosen group), or 5001 when the user cleared the field:
//   kGenericGroup: db, key = layer ID
//   kGraphicsGroups: db, uwi
//   kDipMeterGroup: db, uwi, context = CKelvaneDoc*
//   kSymbolCategorySelect: db, context = CKelvaneDoc*
//   kAddCurve: db, in = kv::curves::AddCurveValues; out = the same on OK
//   kCurveScales: db, uwi, key = curve name; out = bool (rows saved)
//   kCurveDigits: db, context = CCurveView*; in = double (start depth);
//             out = bool (samples saved)
//   kAsciiCurveImport, kLasCurveImport: db, uwi, key = curve name,
//             context = CKelvaneDoc*
//   kTrackConfiguration: db, key = track ID, context = CKelvaneDoc*; out = bool (saved)
//   kLayerConfiguration: db, key = layer ID, in = QString track ID,
//             context = CKelvaneDoc*; IdOk when the sheet ended with OK
// Opened by the application's commands:
//   kLithIntegrity: db; kImportAgs: db, uwi, context = CKelvaneDoc* (may be
//             null); kTovExport: db, uwi (empty without a log)
//   kSlideRotateOptions: out = bool (numeric orientation) on OK
//   kGenericGroups: db; out = QString (the chosen group) on OK; 5001 ends.
//             From "Delete Generic Groups": key = project ID, context = CKelvaneDoc*
//   kFillSortOrder: db, key = group, context = CFillTypeBuffer* (may be null),
//             in = QString (the title)
// Opened by the log document's commands and edit entries: db, uwi (the well),
// context = CKelvaneDoc*, in = CNumberText (the entry, where one is given);
// key as noted. Results in out:
//   kAnnotation: out = QString (annotation group); kDirSurveys: out = bool
//   (changed) and, on kSurveyImport, out = QString (imported group, empty
//   when nothing was imported); kMasterSurveyGroup: out = bool (changed);
//   kPrintSections: out = bool (a section was saved or deleted; the document's
//             well-section row is then the dialog's last row); kMdtRun: out = QString (the run shown last);
//   kWell: out = CNumberText (the KB elevation) when the well row was saved.
//   kDescription: key = "core" or "sample"; kRangeImport: key = "1" ranged,
//   "2" percent; modeless kinds (kFormation, kBitRecords, kDescriptionTransfer)
//   return the window in out as QWidget*.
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
// Well data forms opened from their layers (kFormation, kMdtRun, kMdtData,
// kWellTest, kWellCore, kRangeDataList, kVisualRange, kRangeImport,
// kMdtImport): db, uwi = the layer's well, context = CKelvaneDoc*, in = the
// start depth text (may be empty); key = the MDT run, range or visual-range
// group where the form has one. The document's commands open the same names.
inline const QString kMdtData = QStringLiteral("MDT Data");
inline const QString kRangeDataList = QStringLiteral("Ranged Data List");
inline const QString kVisualRange = QStringLiteral("Visual Range");
inline const QString kMdtImport = QStringLiteral("MDT Import");
inline const QString kLithIntegrity = QStringLiteral("Lithology Integrity Check");
inline const QString kImportAgs = QStringLiteral("Import AGS Data");
inline const QString kTovExport = QStringLiteral("Tov Format Export");
inline const QString kSlideRotateOptions = QStringLiteral("Slide Rotate Export Options");
inline const QString kGenericGroups = QStringLiteral("Generic Groups");
inline const QString kFillSortOrder = QStringLiteral("Fill Sort Order");
inline const QString kAbandonmentPlug = QStringLiteral("Abandonment Plug");
inline const QString kAnnotation = QStringLiteral("Annotation");
inline const QString kCasing = QStringLiteral("Casing String");
inline const QString kDrillingSchedule = QStringLiteral("Drilling Schedule");
inline const QString kSidewallCoreRun = QStringLiteral("Sidewall Core Run");
inline const QString kWellCore = QStringLiteral("Well Core");
inline const QString kCorePermeability = QStringLiteral("Core Permeability");
inline const QString kWellTest = QStringLiteral("Well Test");
inline const QString kWirelineLogging = QStringLiteral("Wireline Logging");
inline const QString kMdtRun = QStringLiteral("MDT Run");
inline const QString kFormation = QStringLiteral("Formation");
inline const QString kBitRecords = QStringLiteral("Bit Records and Related Data");
inline const QString kDescription = QStringLiteral("Geological Description");
inline const QString kDescriptionTransfer = QStringLiteral("Sample / Core Description Transfer");
inline const QString kMorningReport = QStringLiteral("Morning Report");
inline const QString kPrintSections = QStringLiteral("Print Sections");
inline const QString kSurveyImport = QStringLiteral("Survey Import");
inline const QString kMasterSurveyGroup = QStringLiteral("Master Survey Group");
inline const QString kCorePlugs = QStringLiteral("Core Plugs");
inline const QString kSidetrack = QStringLiteral("Sidetrack");
inline const QString kCoreHeader = QStringLiteral("Core Header");
inline const QString kCoreHeaderAlt = QStringLiteral("Core Header (Alternate)");
inline const QString kWellAbstract = QStringLiteral("Well Abstract");
inline const QString kCoreDataImport = QStringLiteral("Core Data Import");
inline const QString kAsciiImport = QStringLiteral("ASCII Import");
inline const QString kDipMeterImport = QStringLiteral("Dip Meter Import");
inline const QString kOldSurveyImport = QStringLiteral("Survey Import (Old Method)");
inline const QString kSlideRotateImport = QStringLiteral("Slide Rotate Import");
inline const QString kRangeImport = QStringLiteral("Range Import");
inline const QString kCorePhotoImport = QStringLiteral("Core Photo Import");
inline const QString kDeleteLogInterval = QStringLiteral("Delete Log Interval");
inline const QString kRidoStarkExport = QStringLiteral("Rido-Stark Export");
inline const QString kCoreSleeveExport = QStringLiteral("Core Sleeve Data Export");
inline const QString kCorePointTestExport = QStringLiteral("Core Point Test Export");
inline const QString kCoreIntervalTestExport = QStringLiteral("Core Interval Test Export");
inline const QString kWellLasExport = QStringLiteral("Well as LAS Export");
inline const QString kWsExport = QStringLiteral("WS Export");
inline const QString kFormationDips = QStringLiteral("Formation Dips");
inline const QString kPerforationImport = QStringLiteral("Perforation Import");
// db = the connection; in = QStringList{category, long name, short name}.
inline const QString kRenameSymbols = QStringLiteral("Rename Symbols");
inline const QString kAsciiLithologyExport = QStringLiteral("ASCII Lithology Export");
inline const QString kCoreDataIntervalsExport = QStringLiteral("Core Data Intervals Export");
// The log frame's file links and annotation fonts: db, uwi = primary UWI,
// key = the log's group (its ID cut to 30 characters), context = CKelvaneDoc*;
// kLinks also in = kv::annotations::LinkTarget (the link, or a new one's place).
inline const QString kLinks = QStringLiteral("File Links");
inline const QString kAnnotationFonts = QStringLiteral("Annotation Font and Size");
// The colour-gradient chooser: in = std::array<kv::ColorRef, 3>{from, mid, to};
// out the same after OK.
inline const QString kChooseColors = QStringLiteral("Choose Colors");
// The bedding-contact tool: context = CKelvaneDoc*, db, uwi.
inline const QString kBeddingContactAngles = QStringLiteral("Bedding Contact Angles");
// The cores of one sidewall core run: db, uwi, key = the run number (may be
// empty), context = CKelvaneDoc*, in = the start depth (CNumberText, may be null).
inline const QString kSidewallCores = QStringLiteral("Sidewall Cores");
// The core boxes of the primary well: db, context = CKelvaneDoc*, in = the
// clicked depth (CNumberText, may be null).
inline const QString kCoreBoxes = QStringLiteral("Core Box Data");
// kSlideImportOptions: in = std::pair<bool, bool> (verbal orientation, tool
// face and orientation in one column); out = the same on OK.
inline const QString kSlideImportOptions = QStringLiteral("Slide Import Options");
// The track pane's "&Metafile Options": db, uwi, context = CKelvaneDoc*; IdOk
// asks the log to reload everything.
inline const QString kMetafileOptions = QStringLiteral("Metafile Options");
// The lithology description summary of a report date: db, uwi, context =
// CKelvaneDoc* (may be null), in = kv::DbTimestamp (the report date).
inline const QString kLithDescSummary = QStringLiteral("Lithology Description Summary");
// The geology dictionary form: db (the application's when null); out = bool
// (something was saved and the dictionary reloaded).
inline const QString kGeologyDictionary = QStringLiteral("Geology Dictionary");
// The sample / core description chooser: context = CKelvaneDoc*; out =
// QStringList (the chosen lines) on OK.
inline const QString kTransferSampleDescriptions = QStringLiteral("Transfer Sample Descriptions");
// The annotation chooser of the lithology summary: context = CKelvaneDoc*,
// uwi; out = QStringList (the chosen lines) on OK. No maker yet.
inline const QString kAnnotationTransfer = QStringLiteral("Annotation Transfer");
// The rock type builder, modeless (document tool kind 3), in place of the
// open tool: context = CKelvaneDoc*, in = the CLithIntervalBuffer* it edits;
// the document's tool view is kept as the builder's layer.
inline const QString kRockTypeBuilder = QStringLiteral("Rock Type Builder");
// The detailed rock type builder, modeless (document tool kind 14): context =
// CKelvaneDoc*, uwi, key = the detailed-lithology group, in =
// kv::DetailedAccessoryArgs (buffers, state and values handed back).
inline const QString kDetailedRockTypeBuilder = QStringLiteral("Detailed Rock Type Builder");
} // namespace kv::dialogs

// Registers the application's backup under kv::dialogs::kBackup.
void InstallBackupDialog();

// Points the well and project dialogs' services at the dialog registry.
void InstallWellDialogServices();

// The open log as the well and project dialogs use it.
std::unique_ptr<IWellDlgLog> MakeWellDlgLog(CKelvaneDoc& doc);


// The application's launchers: modal, owned by `parent`.
void RunWellDialog(QWidget* parent, CDynaDatabase* db, const QString& units);
void RunProjectDialog(QWidget* parent, CDynaDatabase* db, const QString& units);
void RunGrantAccessDialog(CDynaDatabase* db, const QString& userId);
void RunRevokeAccessDialog(CDynaDatabase* db, const QString& userId);
