#pragma once
// The layer property sheet: six pages over one KV_LOG_LAYER row, which the
// common page owns and the others share. The row is found by its whole key,
// configuration included, so two configurations with the same track and layer
// names never edit each other's row; a renamed layer takes its display rows
// and the track's ACTIVE_LAYER_ID along.
#include "forms/db_prop_page.h"
#include "logconfig/cascading_set.h"
#include "platform/draw_types.h"
#include "schema/log_sets.h"

#include <memory>

class CKelvaneDoc;
class CLayerSheet;

using CLayerRow = kv::logconfig::CCascadingSet<CLogLayerSet>;

// The point indicator list: index 0 "NONE", 1 "CSS" ... 14 "XL", 15 "NONE".
QString PointIndicatorCode(int index);
// The list index of a stored code (upper-cased first); -1 for a code shorter
// than two characters.
int PointIndicatorIndex(const QString& code);

// The pick lists of the layer's groups, curve and well over the rows of `uwi`;
// returns the pick list's result (IdOk, 5001 Clear Field, IdCancel) and the
// chosen key.
enum class LayerPick { Annotation, Survey, DetLithology, Curve, Well };
int RunLayerPickList(QWidget* parent, LayerPick kind, CDynaDatabase* db, const QString& uwi, QString& chosen);
// Writes a graphics group, or a dip-meter group with the well's
// KV_DIP_METER_GROUP row when it has none, into the layer row `layerId` at
// once, in one transaction. Throws kv::DbError.
void WriteLayerGroup(CDynaDatabase& db, const CLogLayerSet& row, const QString& layerId, bool dip,
                     const QString& group, const QString& uwi);

// The options of the common page that a kind of layer (OBJ_TYPE) shows; the
// sheet's six pages are the same for every kind.
struct LayerOptionSet {
    bool curveOptions = false; // the scale options (backup, log scale ...)
    bool accessories = false;  // the accessory display (DISPLAY_FORMAT)
};
LayerOptionSet LayerOptionsFor(int objType);
// The accessory display of a lithology layer: the list's entries and the
// DISPLAY_FORMAT each stands for (0 at their places, 2 scattered, 3 none).
const QStringList& AccessoryDisplayNames();
int AccessoryDisplayIndex(int displayFormat);
int AccessoryDisplayFormat(int index);

// What the pages share: the row, the sheet's document and track record.
class CLayerPageBase : public CDBPropPageParent {
public:
    CLayerPageBase(kv::DialogTemplate tmpl, QWidget* parent = nullptr);
    CLayerRow* m_pLayerSet = nullptr;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    bool OnRecordLoaded() override;
    bool onInitDialog() override;

    CLayerSheet* LayerSheet() const;
    CKelvaneDoc* Doc() const;
    CLogTrackSet* Track() const;
    QString WellUwi() const; // the document's well, else the layer's, else the log's

protected:
    // Builds the row's filter from the track record and the layer ID.
    void SetRowFilter(const QString& prjId, const QString& layerId);
    void HideNavigation();
};

class CDBPropPageLayerCommon : public CLayerPageBase {
public:
    enum : int {
        IDD = 10483, IdName = 1148, IdType = 5059, IdFgColor = 1162, IdUwi = 1041, IdUwiButton = 1038,
        IdDepthOffset = 1777, IdShow = 1200, IdScaleDisplay = 1188, IdVertical = 10864, IdBackup = 1205,
        IdScaleLine = 1206, IdScaleChanges = 1203, IdFullLog = 10868, IdYGrid = 1189, IdXGrid = 1191,
        IdEvery = 1618, IdStart = 1619, IdRemark = 5021, IdAccessories = 11120,
        IdAccessoriesLabel = 11121,
    };
    explicit CDBPropPageLayerCommon(QWidget* parent = nullptr);
    ~CDBPropPageLayerCommon() override;

    std::unique_ptr<CLayerRow> m_pOwnedRow;
    QString m_strProjectId;
    QString m_strLayerId;
    int m_bVertical = 1;
    int m_bFullLog = 0;
    int m_nAccessories = 0; // index into AccessoryDisplayNames()

    void BuildFilter() override;
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void ReadDisplayFlags();
    // Shows only the options of the row's kind of layer.
    void ShowOptionsOfType();
    void OnChooseWell();
    void SetBit(unsigned on, unsigned off);
};

class CDBPropPageLayerCurves : public CLayerPageBase {
public:
    enum : int {
        IDD = 10485, IdCurve = 1042, IdCurveButton = 1202, IdEditCurve = 6073, IdWidth = 1193,
        IdPattern = 1194, IdStyle = 1195, IdColor = 1180, IdPoint = 1204,
    };
    explicit CDBPropPageLayerCurves(QWidget* parent = nullptr);
    int m_nPointIndicator = -1;
    bool onInitDialog() override;
    bool OnAddNew() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnChooseCurve();
    void OnEditCurve();
};

class CDBPropPageLayerScales : public CLayerPageBase {
public:
    enum : int {
        IDD = 10488, IdLeft = 1588, IdRight = 1589, IdGrainLeft = 1184, IdGrainRight = 1183,
        IdCarbLeft = 1182, IdCarbRight = 1187, IdQualityFrom = 1590, IdQualityTo = 1591, IdYStyle = 1192,
        IdXStyle = 1181, IdXType = 1196, IdUnits = 1592, IdMajor = 1198, IdMinor = 1199, IdInc = 1185,
        IdLogCycles = 1197,
    };
    explicit CDBPropPageLayerScales(QWidget* parent = nullptr);
    QString m_strProjectId;
    QString m_strLayerId;
    static const QStringList& GrainSizeNames();
    static const QStringList& CarbonateNames();
    void BuildFilter() override;
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void FillGrainSizeLists();
    void FillCarbonateLists();
    void OnGrainSizeChange();
    void OnCarbonateChange();
    // The grain-size scale of the system options ("canstrat" when none).
    static QString s_grainSizeScale;
};

// The grid controls of the scales page on a page of their own, over the same
// row and with the same control IDs. No sheet holds it.
class CDBPropPageLayerGridsAndScales : public CLayerPageBase {
public:
    enum : int {
        IDD = 10484, IdYStyle = 1192, IdXStyle = 1181, IdXType = 1196, IdUnits = 1592, IdMajor = 1198,
        IdMinor = 1199, IdInc = 1185, IdLogCycles = 1197,
    };
    explicit CDBPropPageLayerGridsAndScales(QWidget* parent = nullptr);
    ~CDBPropPageLayerGridsAndScales() override;
    std::unique_ptr<CLayerRow> m_pOwnedRow;
    QString m_strProjectId;
    QString m_strLayerId;
    void BuildFilter() override;
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
};

class CDBPropPageLayerGroupIDs : public CLayerPageBase {
public:
    enum : int {
        IDD = 10486, IdAnnotationButton = 1616, IdAnnotation = 1615, IdSurveyButton = 5102, IdSurvey = 5103,
        IdLithButton = 1612, IdLith = 1591, IdGenericButton = 10924, IdGeneric = 1620, IdGraphicsButton = 10925,
        IdGraphics = 1621, IdDipButton = 10926, IdDip = 1622, IdMdtButton = 10927, IdMdt = 1623,
        IdVisualButton = 10928, IdVisual = 1624, IdSymbolsButton = 10929, IdSymbols = 1625,
    };
    explicit CDBPropPageLayerGroupIDs(QWidget* parent = nullptr);
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnPickList(int button);
    void OnRegistered(int button);
    void OnCommonGroup(bool mdt);
    // Writes GRAPHICS_ID (or DIP_ID with its KV_DIP_METER_GROUP row) at once.
    bool StoreGraphicsGroup(const QString& group);
    bool StoreDipGroup(const QString& group);
};

class CDBPropPageLayerFormations : public CLayerPageBase {
public:
    enum : int {
        IDD = 10487, IdGroup = 10869, IdFormation = 10870, IdMember = 1268, IdFormationTop = 10872,
        IdEra = 10873, IdPeriod = 10874, IdStage = 1269, IdAgeTop = 10875, IdFormat = 1617,
    };
    explicit CDBPropPageLayerFormations(QWidget* parent = nullptr);
    int m_flags[8] = {0, 0, 0, 1, 0, 0, 0, 1};
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void ReadDisplayFlags();
};

class CDBPropPageLayerDips : public CLayerPageBase {
public:
    enum : int {
        IDD = 10489, IdSwatch1 = 11091, IdColor1 = 11111, IdSwatch2 = 11092, IdColor2 = 1312,
        IdLineColor = 1180, Id3D = 11118, IdQuality = 11119,
    };
    explicit CDBPropPageLayerDips(QWidget* parent = nullptr);
    int m_b3D = 1;
    int m_bQualityBySize = 0;
    kv::ColorRef m_color1 = kv::RGB(255, 0, 0);
    kv::ColorRef m_color2 = kv::RGB(0, 0, 255);
    bool m_bShown = false;
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    void LoadDipDisplay();
    // Writes the display row and the layer row; reports success only when both
    // landed. False on a failure (already shown).
    bool SaveDipDisplay();
};

class CLayerSheet : public CDBPropertySheet {
public:
    CLayerSheet(const QString& layerId, QWidget* parent = nullptr, int startPage = 0);
    CKelvaneDoc* m_pDoc = nullptr;
    CLogTrackSet* m_pTrackSet = nullptr; // keys only, never opened
    QString m_strLogUwi;                 // the log's primary well (no document)

    CDBPropPageLayerCommon m_common;
    CDBPropPageLayerCurves m_curves;
    CDBPropPageLayerScales m_scales;
    CDBPropPageLayerGroupIDs m_groups;
    CDBPropPageLayerFormations m_formations;
    CDBPropPageLayerDips m_dips;
};

// Runs the sheet for one layer of the track (keys set), opened at `startPage`
// of its six pages. True after OK.
bool RunLayerSheet(QWidget* parent, CLogTrackSet& track, const QString& layerId, CKelvaneDoc* doc,
                   int startPage = 0, const QString& logUwi = QString());
