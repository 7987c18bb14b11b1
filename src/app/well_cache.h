#pragma once
// The per-well owner of the data buffers a log draws. A layer asks the cache
// of its well for the buffer of its kind; the cache makes it on first use,
// binds it to the connection, the well and the owner document (so its edits
// are recorded on that document's undo stack), and loads the document's depth
// window converted to MD and widened by the margin, or every row of the well
// for the header-like kinds. After data was written the document asks each
// cache to reload the kinds of a reload mask.
#include "common/number_text.h"
#include "data/master_survey.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CBuffer;
class CAnnotationBuffer;
class CBitRecordBuffer;
class CCasingBuffer;
class CCoreBoxBuffer;
class CCorePermeabilityBuffer;
class CCoreAnalysisBuffer;
class CCoreAnalysisGroupBuffer;
class CCorePlugBuffer;
class CCoreTestBuffer;
class CCoreTestTableBuffer;
class CCurveFillBuffer;
class CDetAccessoryBuffer;
class CDetLithologyBuffer;
class CDetLithScaleBuffer;
class CDipMeterBuffer;
class CDirSurveyPointBuffer;
class CDrillingScheduleBuffer;
class CDynaDatabase;
class CFavoritesBuffer;
class CFillTypeBuffer;
class CFormationBuffer;
class CGenericBuffer;
class CGeoPermeabilityBuffer;
class CGraphicBuffer;
class CKelvaneDoc;
class CKVCurveBuffer;
class CKVCurveScaleBuffer;
class CLayerDisplayBuffer;
class CLinksBuffer;
class CLithInterbedBuffer;
class CLithIntervalBuffer;
class CMDTBuffer;
class CMultiArrayBuffer;
class CNBRSymbolBuffer;
class COilStainBuffer;
class CPctLithologyBuffer;
class CPercentBuffer;
class CRangeDataBuffer;
class CRidoStarkDataBuffer;
class CRTFAnnoBuffer;
class CRidoStarkTableDataBuffer;
class CSegmentBuffer;
class CSideWallCoreBuffer;
class CSlideBuffer;
class CVisualRangeBuffer;
class CWellCoreBuffer;
class CWellTestBuffer;

// Reload-mask bits of the data kinds (a change names the kinds it touched).
namespace ReloadMask {
constexpr int kAll = -1;
constexpr int kLithology = 0x1;
constexpr int kAnnotations = 0x2;
constexpr int kFormations = 0x4;
constexpr int kSurveyPoints = 0x8;
constexpr int kBitRecords = 0x10;
constexpr int kWellCore = 0x20;
constexpr int kWellTest = 0x40;
constexpr int kCurves = 0x80;
constexpr int kDrillingSchedule = 0x100;
constexpr int kDetailedLithology = 0x200;
constexpr int kSlides = 0x800;
constexpr int kPctLithology = 0x1000;
constexpr int kMasterSurvey = 0x2000;
constexpr int kKbElevation = 0x4000;
constexpr int kCurveFills = 0x10000;
constexpr int kGenericGroups = 0x8000000;
constexpr int kShared = 0x10000000; // part of many rows of the table
} // namespace ReloadMask

// What one row of the reload table reloads.
enum class ReloadKind {
    CorePointTests,
    CoreIntervalTests,
    RangeData,
    KbElevation,
    DipMeters,
    VisualRanges,
    Casing,
    CorePlugs,
    CoreBoxes,
    LithIntervals,
    Annotations,
    Formations,
    Slides,
    DetailedLithology,
    SurveyPoints,
    MdtRuns,
    MultiArrays,
    MasterSurvey,
    DrillingSchedule,
    BitRecords,
    WellCores,
    WellTests,
    Curves,
    PctLithology,
    CurveFills,
    SedSymbols,
    TraceSymbols,
    RockSymbols,
    OilStains,
    Graphics,
    GeoPermeability,
    DiaSymbols,
    FracSymbols,
    GeoPermSymbols,
    BioSymbols,
    CorePermeability,
    SidewallCores,
    GenericAndFillTypes,
    Percent,
    Links,
    CoreAnalysis,
    RidoStark,
};

struct ReloadRow {
    int mask;
    ReloadKind kind;
};
// The reload table in its order, and the rows a mask selects (a row applies
// when it shares a bit with the mask).
const std::vector<ReloadRow>& ReloadTable();
std::vector<ReloadKind> ReloadKindsFor(int mask);

// Keyed-list entries.
struct CacheGroupEntry {
    QString uwi;
    QString key;
    CLithIntervalBuffer* buffer = nullptr; // owned
};
// Annotation groups: plain and rich-text buffers share one list; a lookup
// only ever returns a buffer of the kind asked for.
struct AnnotationGroupEntry {
    QString uwi;
    QString key;
    std::unique_ptr<CBuffer> buffer;
};
struct CoreAnalysisEntry {
    QString uwi;
    QString groupId;
    QString firstId; // ID of the group's first core-analysis row; empty when none
    CCoreAnalysisBuffer* buffer = nullptr; // owned
};
struct CurveEntry {
    QString uwi;
    QString curveId;
    CKVCurveBuffer* curve = nullptr;      // owned
    CKVCurveScaleBuffer* scale = nullptr; // owned
};
struct DetLithEntry {
    QString uwi;
    QString group;
    CDetLithologyBuffer* lithology = nullptr; // owned
    CDetLithScaleBuffer* scale = nullptr;     // owned
    CDetAccessoryBuffer* accessory = nullptr; // owned
};
struct MdtRunEntry {
    QString uwi;
    CNumberText runNo;
    QString testDate;
    QString geologist;
    QString serviceCompany;
    QString serviceRep;
    QString toolType;
    QString comment;
    QString display;
    CMDTBuffer* buffer = nullptr; // owned
};

class CWellCache {
public:
    CWellCache();
    ~CWellCache();
    CWellCache(const CWellCache&) = delete;
    CWellCache& operator=(const CWellCache&) = delete;

    // Identity, given by the creator after construction.
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    CKelvaneDoc* m_pDoc = nullptr; // its window is loaded; may be null
    double m_margin = 10.0;
    QString m_kbUwi;
    CNumberText m_kbElevation;
    SurveyGroupEntry m_masterSurvey; // owns its point buffer

    // ---- Single buffers (set up on the first call) ------------------------
    CBitRecordBuffer* GetBitRecordBuffer();
    CCasingBuffer* GetCasingBuffer();
    CCoreBoxBuffer* GetCoreBoxBuffer();
    CCorePermeabilityBuffer* GetCorePermeabilityBuffer();
    CCorePlugBuffer* GetCorePlugBuffer();
    CRidoStarkDataBuffer* GetRidoStarkDataBuffer();
    CRidoStarkTableDataBuffer* GetRidoStarkTableBuffer();
    CLithInterbedBuffer* GetLithInterbedBuffer();
    CSegmentBuffer* GetSegmentBuffer();
    CDrillingScheduleBuffer* GetDrillingScheduleBuffer();
    CFormationBuffer* GetFormationBuffer();
    CGraphicBuffer* GetGraphicBuffer();
    CWellCoreBuffer* GetWellCoreBuffer();
    CWellTestBuffer* GetWellTestBuffer();
    CPctLithologyBuffer* GetPctLithologyBuffer();
    CSideWallCoreBuffer* GetSidewallCoreBuffer();
    CSlideBuffer* GetSlideBuffer();
    CCoreTestTableBuffer* GetCoreTestTableBuffer();
    CGeoPermeabilityBuffer* GetGeoPermeabilityBuffer();
    // The well's free-standing symbols of one family.
    CNBRSymbolBuffer* GetDiagenesisBuffer();
    CNBRSymbolBuffer* GetBioturbationBuffer();
    CNBRSymbolBuffer* GetGeoPermSymbolBuffer();
    CNBRSymbolBuffer* GetRockAccessoryBuffer();
    CNBRSymbolBuffer* GetSedStructureBuffer();
    CNBRSymbolBuffer* GetTraceFossilBuffer();
    // Fractures: flag 0 or 1 (the bed-restriction value) selects one of two buffers.
    CNBRSymbolBuffer* GetFractureBuffer(int flag);
    // The user-defined symbols of one category (IS_GENERIC 'y'), one buffer per category.
    CNBRSymbolBuffer* GetGenericSymbolBuffer(const QString& category);
    // Group "2" has a buffer of its own; every other group shares the first.
    COilStainBuffer* GetOilStainBuffer(const QString& group);
    // The buffer when it is set up, else null (nothing is loaded).
    CPctLithologyBuffer* GetLoadedPctLithologyBuffer();
    CBitRecordBuffer* GetLoadedBitRecordBuffer();
    CDrillingScheduleBuffer* GetLoadedDrillingScheduleBuffer();
    CFormationBuffer* GetLoadedFormationBuffer();
    CWellCoreBuffer* GetLoadedWellCoreBuffer();
    CWellTestBuffer* GetLoadedWellTestBuffer();

    // ---- Keyed lists (looked up; made, bound, loaded and appended when missing)
    // An empty ID means the "GEOLOGIST" log; the found ID is written back.
    CLithIntervalBuffer* GetLithIntervalBuffer(QString& lithLogId);
    // The lithology log's buffer when this cache holds one; never makes one.
    CLithIntervalBuffer* FindLithIntervalBuffer(const QString& lithLogId) const;
    // Every lithology log's buffer this cache holds, with its log.
    std::vector<std::pair<QString, CLithIntervalBuffer*>> LithIntervalBuffers() const;
    // An empty group means "DETLITH"; the found group is written back.
    CDetLithologyBuffer* GetDetailedLithologyBuffer(QString& group);
    CDetLithScaleBuffer* GetDetLithScaleBuffer(const QString& group);
    CDetAccessoryBuffer* GetDetAccessoryBuffer(const QString& group);
    CAnnotationBuffer* GetAnnotationBuffer(const QString& group);
    CRTFAnnoBuffer* GetRtfAnnotationBuffer(const QString& group);
    // The rich-text annotations of the log's primary well.
    CRTFAnnoBuffer* GetPrimaryRtfAnnotationBuffer(const QString& group);
    // Null for an empty group; the found group is written back.
    CCoreAnalysisBuffer* GetCoreAnalysisBuffer(QString& group);
    CCoreAnalysisGroupBuffer* GetCoreAnalysisGroupBuffer(QString& id);
    // The core tests of one type of this cache's well (interval or point tests).
    CCoreTestBuffer* GetCoreIntervalTestBuffer(const QString& testType);
    CCoreTestBuffer* GetCorePointTestBuffer(const QString& testType);
    // Kept only when the group has rows.
    CMultiArrayBuffer* GetMultiArrayBuffer(const QString& group);
    // kind 0: free-standing intervals; otherwise interpreted facies.
    CGenericBuffer* GetGenericBuffer(const QString& group, int kind);
    // The fill types of a generic group (no well: the "SYSTEM" cache serves them).
    CFillTypeBuffer* GetFillTypeBuffer(const QString& group);
    // The cache's one single fill-type buffer, keyed to `group` (reloaded,
    // whole and forced, when the group differs from the one it holds).
    CFillTypeBuffer* GetSingleFillTypeBuffer(const QString& group);
    CKVCurveBuffer* GetKVCurveBuffer(const QString& curveId);
    CurveEntry* FindCurve(const QString& curveId);
    CKVCurveScaleBuffer* GetCurveScaleBuffer(const QString& curveId);
    CCurveFillBuffer* GetCurveFillBuffer(const QString& fillId, const QString& uwi);
    CDipMeterBuffer* GetDipMeterBuffer(const QString& group);
    CFavoritesBuffer* GetFavoritesBuffer(const QString& category);
    CLinksBuffer* GetLinksBuffer(const QString& logId);
    CMDTBuffer* GetMdtBuffer(const QString& runNo);
    CPercentBuffer* GetPercentBuffer(const QString& id);
    CRangeDataBuffer* GetRangeDataBuffer(const QString& id);
    CVisualRangeBuffer* GetVisualRangeBuffer(const QString& group);
    // "ALL" or empty: the first survey group of the well; the ID is written back.
    CDirSurveyPointBuffer* GetSurveyPointBuffer(QString& surveyId);

    // ---- Other operations ------------------------------------------------
    // A layer's display buffer: bound, keyed and loaded once.
    void AttachBuffer(const QString& projectId, const QString& layerId, const QString& refId,
                      CLayerDisplayBuffer* buffer);
    void LoadKbElevation(const QString& uwi);
    // Reloads the kinds of the mask for the current window (-1: all).
    bool Reload(int mask, double margin);
    bool ReloadCurve(const QString& uwi, const QString& curveId, bool update);
    bool ReloadLithIntervals(const QString& uwi, const QString& lithLogId, bool update);
    bool ReloadSurveyGroup(const QString& uwi, const QString& surveyId, bool update);
    bool RemoveCurve(const QString& curveId);
    bool RemoveDetailedLithology(const QString& group);
    void LoadAllSurveyGroups();
    // Sets up a given graphics buffer as GetGraphicBuffer does, saying each
    // step (OK-only texts: the status bar).
    CGraphicBuffer* SetUpGraphicBufferVerbose(CGraphicBuffer* buffer);

    // The document window (top and base) as measured depths.
    void WindowInMd(double& top, double& base);
    // The deepest sample of the curves the cache holds (their rows are whole
    // curves): 0 when none holds a sample. Reads no table.
    double DeepestLoadedCurveSample() const;
    // The shallowest sample of those curves; none when none holds a sample.
    std::optional<double> ShallowestLoadedCurveSample() const;

    // ---- Master survey and conversions ----------------------------------
    bool LoadSurveyGroup(const QString& uwi, const QString& surveyId, bool update);
    SurveyGroupEntry* GetMasterSurvey(const QString& name = {});
    // The master group when loaded, else loads `name` (falling back to '1').
    SurveyGroupEntry* GetSurveyGroup(const QString& name);
    double MdToTvd(double md, int flag);
    double TvdToMd(double tvd, int flag);
    double MdToSsl(double md, int flag);
    double SslToMd(double ssl, int flag);
    double SslToTvd(double value);
    double TvdToSsl(double value);
    double MdToRsd(double md);
    // The dip (wantDip) or the start TVD of the "Dips" entry that applies at a TVD.
    double LookupDip(double tvd, bool wantDip);
    double MdToSectionDistance(double md);
    // form 3: an MD, 4: a TVD, 5: a sub-sea depth.
    bool IsBeyondSurvey(double depth, int form);
    bool ValidateSurvey(const QString& uwi, QString& message);
    double WindowDepthToMd(double depth);

    double KbElevation() const { return m_kbElevation.GetValue(0.0); }

private:
    template <class B>
    B* SetUpSingle(B* buffer, bool loadAll, bool force);
    void LoadLithWindow(CLithIntervalBuffer* buffer, bool force);
    // A plain keyed list: the first element that `matches`, else a new buffer
    // given its keys by `setKeys`, loaded (whole well, forced unless said) and appended.
    template <class B, class Match, class SetKeys>
    B* KeyedBuffer(std::vector<std::unique_ptr<B>>& list, Match matches, SetKeys setKeys, bool force = true);
    void Bind(CBuffer* buffer);
    void LoadBuffer(CBuffer* buffer, bool loadAll, bool force);
    void ReloadBuffer(CBuffer* buffer, double top, double base, double margin, bool loadAll);
    void ReloadOneKind(ReloadKind kind, double top, double base, double margin);
    QString PrimaryUwi() const;
    bool HasWell() const;
    CCoreTestBuffer* CoreTestBuffer(const QString& testType, bool singlePoint);
    template <class B>
    B* AnnotationBuffer(const QString& uwi, const QString& group, bool loadAll);
    int CurrentDepthMode() const;

    // Single buffers.
    std::unique_ptr<CBitRecordBuffer> m_bitRecords;
    std::unique_ptr<CCasingBuffer> m_casing;
    std::unique_ptr<CCoreBoxBuffer> m_coreBoxes;
    std::unique_ptr<CCorePermeabilityBuffer> m_corePermeability;
    std::unique_ptr<CCorePlugBuffer> m_corePlugs;
    std::unique_ptr<CRidoStarkDataBuffer> m_ridoStark;
    std::unique_ptr<CRidoStarkTableDataBuffer> m_ridoStarkTable;
    std::unique_ptr<CLithInterbedBuffer> m_interbeds;
    std::unique_ptr<CSegmentBuffer> m_segments;
    std::unique_ptr<CDrillingScheduleBuffer> m_drillingSchedule;
    std::unique_ptr<CFormationBuffer> m_formations;
    std::unique_ptr<CGraphicBuffer> m_graphics;
    std::unique_ptr<CWellCoreBuffer> m_wellCores;
    std::unique_ptr<CWellTestBuffer> m_wellTests;
    std::unique_ptr<CPctLithologyBuffer> m_pctLithology;
    std::unique_ptr<CSideWallCoreBuffer> m_sidewallCores;
    std::unique_ptr<CSlideBuffer> m_slides;
    std::unique_ptr<CCoreTestTableBuffer> m_coreTestTable;
    std::unique_ptr<CGeoPermeabilityBuffer> m_geoPermeability;
    std::unique_ptr<CNBRSymbolBuffer> m_fractures[2];
    std::unique_ptr<CNBRSymbolBuffer> m_geoPermSymbols;
    std::unique_ptr<CNBRSymbolBuffer> m_diagenesis;
    std::unique_ptr<CNBRSymbolBuffer> m_bioturbation;
    std::unique_ptr<CNBRSymbolBuffer> m_sedStructures;
    std::unique_ptr<CNBRSymbolBuffer> m_traceFossils;
    std::unique_ptr<CNBRSymbolBuffer> m_rockAccessories;
    std::unique_ptr<COilStainBuffer> m_oilStains[2];
    bool m_pctLithologySetUp = false;
    bool m_drillingScheduleSetUp = false;
    bool m_sidewallCoresSetUp = false;

    // Keyed lists (in creation order; nothing is ever removed but by Remove*).
    std::vector<std::unique_ptr<CacheGroupEntry>> m_lithIntervals;
    std::vector<std::unique_ptr<DetLithEntry>> m_detLith;
    std::vector<std::unique_ptr<CurveEntry>> m_curves;
    std::vector<std::unique_ptr<CCurveFillBuffer>> m_curveFills;
    std::vector<std::unique_ptr<CDipMeterBuffer>> m_dipMeters;
    std::vector<std::unique_ptr<CFavoritesBuffer>> m_favorites;
    std::vector<std::unique_ptr<CLinksBuffer>> m_links;
    std::vector<std::unique_ptr<MdtRunEntry>> m_mdtRuns;
    std::vector<std::unique_ptr<CPercentBuffer>> m_percent;
    std::vector<std::unique_ptr<CRangeDataBuffer>> m_rangeData;
    std::vector<std::unique_ptr<CVisualRangeBuffer>> m_visualRanges;
    std::vector<std::unique_ptr<SurveyGroupEntry>> m_surveyGroups; // entries own their buffers
    std::vector<std::unique_ptr<AnnotationGroupEntry>> m_annotations;
    std::vector<std::unique_ptr<CoreAnalysisEntry>> m_coreAnalyses;
    std::vector<std::unique_ptr<CCoreAnalysisGroupBuffer>> m_coreAnalysisGroups;
    std::vector<std::unique_ptr<CCoreTestBuffer>> m_corePointTests;
    std::vector<std::unique_ptr<CCoreTestBuffer>> m_coreIntervalTests;
    std::vector<std::unique_ptr<CMultiArrayBuffer>> m_multiArrays;
    std::vector<std::unique_ptr<CGenericBuffer>> m_generic;
    std::vector<std::unique_ptr<CNBRSymbolBuffer>> m_genericSymbols;
    std::vector<std::unique_ptr<CFillTypeBuffer>> m_fillTypes;
    std::unique_ptr<CFillTypeBuffer> m_singleFillTypes;

};
