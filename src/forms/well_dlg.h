#pragma once
// The well dialog: the well header (KV_WELL), one row at a time, with the
// record protocol of the data-entry forms, the UWI / API format dialog, the
// well abstract, the coordinate tools and the dialogs of the well's own data.
//
//   CWellDlg dlg(parent);
//   dlg.m_set.setConnection(db);   // or dlg.m_pLog = log (its database is used)
//   dlg.m_set.m_UWI = uwi;         // the key; empty lists every well
//   dlg.m_strUnits = "M";          // the database units, "M" or "I"
//   dlg.doModal();
//   if (dlg.m_bUWIChanged) ...     // the UWI of the well changed
//
// A change of an existing well's UWI asks first, naming every stored row it
// moves, and is then saved with the well row, in one transaction with every
// other row of the well and its symbol folders (MoveWellUwi). The open log is
// then closed through its link and the dialog forgets it.
#include "forms/record_dialog.h"
#include "schema/well_sets.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class CDynaDatabase;

// One station of a master directional survey: measured depth and the north
// and east offsets of the well path, in the well's depth units, and the
// direction of the hole there (degrees).
struct SurveyStation {
    double md = 0;
    double north = 0;
    double east = 0;
    double inclination = 0;
    double azimuth = 0;
};

// What the well and project dialogs use of an open log; the application's log
// document provides it. Null when a dialog was opened without a log.
class IWellDlgLog {
public:
    virtual ~IWellDlgLog() = default;
    virtual CDynaDatabase* GetDatabase() = 0;
    virtual QString GetPrimaryUwi() = 0;
    // The TVD of a measured depth through the well's surveys; -1 when the well
    // has no master survey.
    virtual double MdToTvd(const QString& uwi, double md) = 0;
    // The master survey stations of the log's primary well in MD order (the
    // well cache reloads its master survey when none is loaded); empty when
    // the well has none.
    virtual std::vector<SurveyStation> MasterSurveyStations() = 0;
    // Reloads the log's data by reload mask (-1: all) and redraws.
    virtual void RefreshData(int mask) = 0;
    // Closes the log and its windows.
    virtual void CloseDocument() = 0;
    // A pane of the main window's status bar (pane 3 carries "KB: ").
    virtual void SetStatusPaneText(const QString& text, int pane) = 0;
};

// The dialogs of other parts of the program that the well and project dialogs
// open. The application installs them at start-up; an empty one does nothing.
struct WellDlgServices {
    // Record dialogs of the well's data, given the UWI and the connection.
    std::function<void(const QString& uwi, CDynaDatabase* db)> workSchedule;
    std::function<bool(const QString& uwi, CDynaDatabase* db)> curves; // true: curves changed
    std::function<void(const QString& uwi, CDynaDatabase* db)> mudTypes;
    std::function<void(const QString& uwi, CDynaDatabase* db, IWellDlgLog* log)> dirSurveys;
    std::function<void(const QString& uwi, CDynaDatabase* db)> detLithology;
    // "Longitude and Latitude": pre-filled from the two texts (split into
    // degrees, minutes and seconds) and the DMS flag; gives the composed
    // {longitude, latitude} texts on OK.
    struct LongLat {
        QString longitude, latitude;
    };
    std::function<std::optional<LongLat>(const QString& latitude, const QString& longitude,
                                         bool dms)>
        longLat;
    // "Enter Measured Depth": a depth and the "DMS" flag (unticked at first).
    struct DepthChoice {
        double md = 0;
        bool dms = false;
    };
    std::function<std::optional<DepthChoice>()> measuredDepth;
    // The log configuration builder of the project dialog: the connection, the
    // log's project ID and the open log.
    std::function<void(CDynaDatabase* db, const QString& projectId, IWellDlgLog* log)> logBuilder;
    // The names of the logs of a well open in the program's windows.
    std::function<QStringList(const QString& uwi)> openLogsOf;
};
WellDlgServices& WellDialogServices();

class CRecordComboBox;
// Runs the "Lookup Table" pick list over a record box whose set has its
// connection; returns IdOk (the box's set stands on the chosen row), the
// Clear Field answer or IdCancel.
int RunLookupTable(CRecordComboBox& box, QWidget* parent, const QString& caption);
// Shows a row picked from a list: query mode, the key fields typed in, and
// the query applied.
void QueryPickedRow(CRecordDialog& dlg, const std::vector<std::pair<int, QString>>& keys);

// ---- coordinates ---------------------------------------------------------------

// A coordinate text read as degrees, minutes and seconds: "53.51°" (decimal)
// or "53°30'36.000000" (degrees-minutes-seconds). No apostrophe after the first
// character: the leading number is the degrees. With one but without a degree
// sign before it: all 0.
struct DmsAngle {
    double degrees = 0, minutes = 0, seconds = 0;
    double Decimal() const { return degrees + minutes / 60.0 + seconds / 3600.0; }
};
DmsAngle ParseCoordinateText(const QString& text);
// "%.8lf°" or "%.0lf°%.0lf'%.6lf" of a positive value.
QString FormatCoordinateText(double degrees, bool dms);

// The north and east offsets at a measured depth, interpolated between the
// two stations that enclose it; none when no station pair does.
std::optional<SurveyStation> InterpolateSurvey(const std::vector<SurveyStation>& stations,
                                               double md);

// A surface position moved by offsets in metres. Values are positive with the
// hemisphere in the N/S and E/W texts ("S" south, "E" east; anything else north
// and west).
struct GeoPosition {
    double latitude = 0, longitude = 0;
    QString ns, ew;
};
GeoPosition OffsetPosition(const GeoPosition& surface, double northMetres, double eastMetres);

// ---- the recordset of the dialog: a UWI change moves the well's rows -------------

class CWellDlgSet : public CWellSet {
public:
    explicit CWellDlgSet(CDynaDatabase* db = nullptr) : CWellSet(db) {}
    // The UWI of the row as it was read when the edit began; empty while adding.
    QString m_strStoredUWI;
    // Set by a save that moved the well to a new UWI, from m_strMovedFrom.
    bool m_bMoved = false;
    QString m_strMovedFrom;
    bool Update() override;
};

class CWellDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 109,
        IdUwi = 1041,
        IdUwiButton = 1104,
        IdName = 1061,
        IdOperator = 1063,
        IdField = 1068,
        IdSurfaceLocation = 1069,
        IdProvinceState = 1070,
        IdCountry = 1071,
        IdWellList = 1038,
        IdStorageUnits = 1072,
        IdStorageUnitsLabel = 10601,
        IdOriginalUnits = 1073,
        IdLicenseLabel = 10768,
        IdCounty = 1078,
        IdCountyLabel = 10766,
        IdSurfaceLat = 1083,
        IdSurfaceLong = 1085,
        IdBaseLat = 1084,
        IdBaseLong = 1086,
        IdIcpLat = 1103,
        IdIcpLong = 1105,
        IdKb = 1077,
        IdTallyMd = 1091,
        IdTallyTvd = 1092,
        IdStrapMd = 1145,
        IdStrapTvd = 1140,
        IdLoggerMd = 1138,
        IdLoggerTvd = 1139,
        IdHoleDirection = 1080,
        IdCoordTool = 5048,
        IdIcpFromSurvey = 11305,
        IdBaseFromSurvey = 11306,
        IdWorkSchedule = 1134,
        IdCurves = 6073,
        IdMudTypes = 1135,
        IdDirSurveys = 5051,
        IdDetLith = 5052,
        IdAbstract = 5053,
        IdHiddenDefault = 5047,
    };

    explicit CWellDlg(QWidget* parent = nullptr);
    ~CWellDlg() override;

    // The label the form gives a field's control ("Surf. Location"), without
    // its colon or dots; empty for an unknown control.
    static QString FieldLabel(int id);
    // The column each field of the form shows, by its control.
    static const std::vector<std::pair<const char*, int>>& ColumnControls();
    // Gives the questions about stored rows the form's labels of the well's
    // columns (kv::RegisterColumnLabels).
    static void InstallColumnLabels();

    CWellDlgSet m_set;
    IWellDlgLog* m_pLog = nullptr;
    QString m_strUnits = QStringLiteral("M");
    bool m_bUWIChanged = false;
    bool m_bCurvesChanged = false;
    // A save moved the well from m_strMovedFrom to its new UWI.
    bool m_bUWIMoved = false;
    QString m_strMovedFrom;

    // Record protocol.
    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetNavRecordset() override { return &m_set; }
    void BuildFilter() override;
    void SetSortOrder() override;
    bool OnAddNew() override;
    bool OnEdit() override;
    bool CanDelete() override;
    // Del names what the well holds, measured on a trial of the delete, and
    // deletes all of it with the well's row, in one transaction; the wells
    // of the log formats are kept.
    bool ConfirmDelete() override;
    void DeleteRecord(CExtRecordset* rs) override;
    // A UWI change asks first what it moves.
    bool OnBeforeUpdate() override;
    bool ValidateRecord() override;
    bool OnRecordSaved() override;
    QString RowName() override;
    void UpdateExtraButtons() override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onDestroy() override;

    void OnSave();
    void OnUwiButton();
    void OnWellList();
    void OnCoordinateTool();
    void OnCoordinatesFromSurvey(bool bottomHole);
    void OnMdChanged(int mdId);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Saves a new record first; false when that fails.
    bool SaveNewFirst();
    bool loading_ = false;
};
