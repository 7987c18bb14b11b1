/*
 * Holds the data buffers of one well for a log document, loading each on request and handing the
 * same object to later callers. A getter binds the buffer to the database and document, sets its
 * keys, then loads the visible depth window, which is first converted to measured depth. The
 * buffers made in the constructor count as unused while their m_strUWI is empty; the others sit in
 * lists searched by key. Reload turns a change mask into kinds and refreshes what is already held
 * for them. The depth conversions rest on the master survey and the KB elevation, so in TVD and
 * SSL mode a first load may read the survey too.
 */
#include "app/well_cache.h"

#include "app/kelvane_doc.h"
#include "common/dyna_recordset.h"
#include "common/message_box.h"
#include "data/annotation_buffers.h"
#include "data/annotation_write_back.h"
#include "data/casing_buffer.h"
#include "data/core_analysis_buffer.h"
#include "data/core_buffers.h"
#include "data/core_test_buffer.h"
#include "data/curve_buffers.h"
#include "data/curve_write_back.h"
#include "data/det_lithology_buffer.h"
#include "data/display_buffers.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "data/percent_buffer.h"
#include "data/range_buffer.h"
#include "data/rido_stark_buffer.h"
#include "data/symbol_write_back.h"
#include "data/welldata_buffers.h"
#include "forms/dips_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/curve_analysis_sets.h"
#include "schema/lithology_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

#include <QDate>

#include <cmath>

namespace {

// This UWI counts as no well, so getters that check for a well answer null for it. The same text
// is also passed as the survey id when the master survey is reloaded.
const QString kSystem = QStringLiteral("SYSTEM");

// Callers append further conditions with a leading " AND ", so this part has to stay first in the
// filter. Quoting goes through sqlQuote, so the UWI must be passed raw.
QString UwiFilter(const QString& uwi) { return QStringLiteral("UWI = ") + kv::sqlQuote(uwi); }

} // namespace

// ---- The reload table ------------------------------------------------------------

const std::vector<ReloadRow>& ReloadTable() {
    using K = ReloadKind;
    // A row fires when it shares at least one bit with the mask, and several rows share bits. Mask
    // 0x20000, for example, selects CorePointTests and CoreIntervalTests (through 0x10020000),
    // then SedSymbols and Percent. Adding a bit to a row therefore also makes it reload for every
    // other change that uses that bit. The top bit of CoreBoxes does not fit a positive int, hence
    // the cast.
    static const std::vector<ReloadRow> table = {
        {0x10020000, K::CorePointTests},
        {0x10020000, K::CoreIntervalTests},
        {0x40000, K::RangeData},
        {0x4000, K::KbElevation},
        {0x10000080, K::DipMeters},
        {0x10018000, K::VisualRanges},
        {0x10000400, K::Casing},
        {0x10000040, K::CorePlugs},
        {int(0x80000000u), K::CoreBoxes},
        {0x1, K::LithIntervals},
        {0x2, K::Annotations},
        {0x4, K::Formations},
        {0x800, K::Slides},
        {0x200, K::DetailedLithology},
        {0x8, K::SurveyPoints},
        {0x10001000, K::MdtRuns},
        {0x10004000, K::MultiArrays},
        {0x2000, K::MasterSurvey},
        {0x100, K::DrillingSchedule},
        {0x10, K::BitRecords},
        {0x20, K::WellCores},
        {0x40, K::WellTests},
        {0x80, K::Curves},
        {0x1000, K::PctLithology},
        {0x10000, K::CurveFills},
        {0x20000, K::SedSymbols},
        {0x40000, K::TraceSymbols},
        {0x80000, K::RockSymbols},
        {0x100000, K::OilStains},
        {0x200000, K::Graphics},
        {0x800000, K::GeoPermeability},
        {0x20000000, K::DiaSymbols},
        {0x40000000, K::FracSymbols},
        {0x10000010, K::GeoPermSymbols},
        {0x1000000, K::BioSymbols},
        {0x2000000, K::CorePermeability},
        {0x4000000, K::SidewallCores},
        {0x8000000 | 0x100000 | 0x800, K::GenericAndFillTypes},
        {0x20000, K::Percent},
        {0x10010000, K::Links},
        {0x10004000, K::CoreAnalysis},
        {0x10010000, K::RidoStark},
    };
    return table;
}

// The kinds come out in table order, which is the order Reload works through them. Each kind has a
// single row in the table, so none is returned twice; a mask of 0 gives an empty list.
std::vector<ReloadKind> ReloadKindsFor(int mask) {
    std::vector<ReloadKind> kinds;
    for (const ReloadRow& row : ReloadTable())
        if (row.mask & mask)
            kinds.push_back(row.kind);
    return kinds;
}

// ---- Construction ----------------------------------------------------------------

CWellCache::CWellCache()
    : m_bitRecords(new CBitRecordBuffer),
      m_casing(new CCasingBuffer),
      m_coreBoxes(new CCoreBoxBuffer),
      m_corePermeability(new CCorePermeabilityBuffer),
      m_corePlugs(new CCorePlugBuffer),
      m_ridoStark(new CRidoStarkDataBuffer),
      m_ridoStarkTable(new CRidoStarkTableDataBuffer),
      m_interbeds(new CLithInterbedBuffer),
      m_segments(new CSegmentBuffer),
      m_drillingSchedule(new CDrillingScheduleBuffer),
      m_formations(new CFormationBuffer),
      m_graphics(new CGraphicBuffer),
      m_wellCores(new CWellCoreBuffer),
      m_wellTests(new CWellTestBuffer),
      m_pctLithology(new CPctLithologyBuffer),
      m_sidewallCores(new CSideWallCoreBuffer),
      m_slides(new CSlideBuffer),
      m_coreTestTable(new CCoreTestTableBuffer),
      m_geoPermeability(new CGeoPermeabilityBuffer),
      m_fractures{std::make_unique<CNBRSymbolBuffer>(QStringLiteral("Frac")),
                  std::make_unique<CNBRSymbolBuffer>(QStringLiteral("Frac"))},
      m_geoPermSymbols(new CNBRSymbolBuffer(QStringLiteral("Geo Perm"))),
      m_diagenesis(new CNBRSymbolBuffer(QStringLiteral("Dia"))),
      m_bioturbation(new CNBRSymbolBuffer(QStringLiteral("Bio"))),
      m_sedStructures(new CNBRSymbolBuffer(QStringLiteral("Sed"))),
      m_traceFossils(new CNBRSymbolBuffer(QStringLiteral("Trace"))),
      m_rockAccessories(new CNBRSymbolBuffer(QStringLiteral("Rocks"))),
      m_oilStains{std::make_unique<COilStainBuffer>(), std::make_unique<COilStainBuffer>()} {
    // Both fracture buffers carry the category "Frac"; this flag is what tells them apart. It is
    // set here, before either can be loaded, and GetFractureBuffer returns this one for a non-zero
    // flag.
    m_fractures[1]->m_bBedRestricted = true;
}

// These entries hold plain pointers, so their buffers must be deleted by hand; a new pointer
// member in one of them needs a line here and in the matching Remove method. The lists of
// unique_ptr release their buffers themselves.
CWellCache::~CWellCache() {
    for (auto& e : m_lithIntervals)
        delete e->buffer;
    for (auto& e : m_detLith) {
        delete e->lithology;
        delete e->scale;
        delete e->accessory;
    }
    for (auto& e : m_curves) {
        delete e->curve;
        delete e->scale;
    }
    for (auto& e : m_mdtRuns)
        delete e->buffer;
    for (auto& e : m_surveyGroups)
        delete e->points;
    for (auto& e : m_coreAnalyses)
        delete e->buffer;
    // Null when no master survey was loaded, which delete accepts.
    delete m_masterSurvey.points;
}

// An empty UWI and the SYSTEM one both count as no well.
bool CWellCache::HasWell() const { return !m_strUwi.isEmpty() && m_strUwi != kSystem; }

// The log's primary well, which can differ from this cache's own m_strUwi when the log shows a
// second well. Empty without a document.
QString CWellCache::PrimaryUwi() const { return m_pDoc ? m_pDoc->GetPrimaryUwi() : QString(); }
// Without a document the mode is MD, so window depths pass through the conversion unchanged.
int CWellCache::CurrentDepthMode() const { return m_pDoc ? m_pDoc->m_depthMode : DepthMode::kMd; }

namespace {
// Calls `at` with both ends of every curve row the buffers hold.
template <class F>
void ForEachCurveEnd(const std::vector<std::unique_ptr<CurveEntry>>& curves, F at) {
    // Ends that are not finite, or are 1e9 or more in magnitude, are not handed on; a single such
    // value would otherwise decide the minimum or maximum the callers work out.
    for (const auto& entry : curves) {
        const CKVCurveBuffer* buffer = entry ? entry->curve : nullptr;
        // The count can be -1 as well as 0 when nothing was loaded, so the test is for both.
        if (!buffer || buffer->GetCount() <= 0)
            continue;
        for (int r = 0; r < buffer->GetCount(); ++r) {
            // A row of another type, or a null one, gives a null pointer here and counts as having
            // no samples.
            const auto* row = dynamic_cast<const CDigitalCurveDataData*>(buffer->GetAt(r));
            // With n = 1 both ends are the same sample and `at` is called twice with it, which
            // changes nothing for a minimum or a maximum.
            const int n = row ? row->m_Samples.GetCount() : 0;
            if (n <= 0)
                continue;
            // Samples run in depth order, either way: the ends are the extremes.
            for (const double depth : {row->m_Samples.GetX(0), row->m_Samples.GetX(n - 1)})
                if (std::isfinite(depth) && std::fabs(depth) < 1e9)
                    at(depth);
        }
    }
}
} // namespace

// Empty when no loaded curve has a usable sample, so a caller can tell that from a real depth of
// 0. The first depth is compared with itself through value_or and becomes the start value: 1500
// followed by 1200 gives 1200.
std::optional<double> CWellCache::ShallowestLoadedCurveSample() const {
    std::optional<double> shallowest;
    ForEachCurveEnd(
        m_curves, [&](double depth) { shallowest = std::min(shallowest.value_or(depth), depth); });
    return shallowest;
}

// Starts from 0, so 0 is the answer both without samples and when every sample lies above zero
// depth; unlike the shallowest sample, there is no separate "none".
double CWellCache::DeepestLoadedCurveSample() const {
    double deepest = 0;
    ForEachCurveEnd(m_curves, [&](double depth) { deepest = std::max(deepest, depth); });
    return deepest;
}

// Gives the document's visible window in measured depth, the reference the buffers are loaded by.
// In TVD and SSL mode the conversion loads the master survey when it is not there yet, so this
// call can query the database.
void CWellCache::WindowInMd(double& top, double& base) {
    if (!m_pDoc) {
        top = base = 0.0;
        return;
    }
    top = WindowDepthToMd(m_pDoc->m_topDepth);
    base = WindowDepthToMd(m_pDoc->m_bottomDepth);
}

// Gives a buffer what it needs to query, but neither keys nor rows. Callers bind first, then set
// the UWI and the other keys, then load; a load before the keys are set would ask for the wrong
// rows.
void CWellCache::Bind(CBuffer* buffer) {
    buffer->SetDatabase(m_pDatabase);
    buffer->SetOwnerDocument(m_pDoc);
    buffer->m_bWellCacheOwned = true;
}

// The margin goes to the buffer and the window is passed without it, so the two must not be added
// together here. The buffer's keys have to be set before this call.
void CWellCache::LoadBuffer(CBuffer* buffer, bool loadAll, bool force) {
    buffer->SetMargins(m_margin, m_margin);
    double top = 0.0, base = 0.0;
    WindowInMd(top, base);
    buffer->LoadWindow(top, base, loadAll, force);
}

// An empty m_strUWI marks a buffer that was never set up. The first call binds, sets the key and
// loads; later calls return at once without looking at the database, so newer rows arrive only
// through a reload. While the cache itself has no UWI the key stays empty, and each call goes
// through the whole set-up again.
template <class B>
B* CWellCache::SetUpSingle(B* buffer, bool loadAll, bool force) {
    if (!buffer->m_strUWI.isEmpty())
        return buffer;
    Bind(buffer);
    buffer->m_strUWI = m_strUwi;
    LoadBuffer(buffer, loadAll, force);
    return buffer;
}

// ---- Single buffers --------------------------------------------------------------

CBitRecordBuffer* CWellCache::GetBitRecordBuffer() { return SetUpSingle(m_bitRecords.get(), true, true); }
CCasingBuffer* CWellCache::GetCasingBuffer() { return SetUpSingle(m_casing.get(), true, true); }
CCoreBoxBuffer* CWellCache::GetCoreBoxBuffer() { return SetUpSingle(m_coreBoxes.get(), true, true); }
CCorePermeabilityBuffer* CWellCache::GetCorePermeabilityBuffer() {
    // The group is part of the key, so it must be in place before SetUpSingle loads, and it is
    // written only on the first call.
    if (m_corePermeability->m_strUWI.isEmpty())
        m_corePermeability->m_strGroupId = QStringLiteral("0");
    return SetUpSingle(m_corePermeability.get(), true, true);
}
CCorePlugBuffer* CWellCache::GetCorePlugBuffer() { return SetUpSingle(m_corePlugs.get(), true, true); }
CRidoStarkDataBuffer* CWellCache::GetRidoStarkDataBuffer() { return SetUpSingle(m_ridoStark.get(), true, true); }
CRidoStarkTableDataBuffer* CWellCache::GetRidoStarkTableBuffer() {
    return SetUpSingle(m_ridoStarkTable.get(), true, true);
}
CLithInterbedBuffer* CWellCache::GetLithInterbedBuffer() { return SetUpSingle(m_interbeds.get(), true, true); }
CSegmentBuffer* CWellCache::GetSegmentBuffer() { return SetUpSingle(m_segments.get(), true, true); }
CDrillingScheduleBuffer* CWellCache::GetDrillingScheduleBuffer() {
    return SetUpSingle(m_drillingSchedule.get(), true, false);
}
CFormationBuffer* CWellCache::GetFormationBuffer() { return SetUpSingle(m_formations.get(), true, false); }
CGraphicBuffer* CWellCache::GetGraphicBuffer() { return SetUpSingle(m_graphics.get(), true, false); }
CWellCoreBuffer* CWellCache::GetWellCoreBuffer() { return SetUpSingle(m_wellCores.get(), true, false); }
CWellTestBuffer* CWellCache::GetWellTestBuffer() { return SetUpSingle(m_wellTests.get(), true, false); }
CPctLithologyBuffer* CWellCache::GetPctLithologyBuffer() { return SetUpSingle(m_pctLithology.get(), false, false); }
CSideWallCoreBuffer* CWellCache::GetSidewallCoreBuffer() {
    return SetUpSingle(m_sidewallCores.get(), false, false);
}
CSlideBuffer* CWellCache::GetSlideBuffer() { return SetUpSingle(m_slides.get(), false, false); }
CCoreTestTableBuffer* CWellCache::GetCoreTestTableBuffer() {
    return SetUpSingle(m_coreTestTable.get(), true, true);
}
CGeoPermeabilityBuffer* CWellCache::GetGeoPermeabilityBuffer() {
    // As with core permeability, the group has to be set before the first load.
    if (m_geoPermeability->m_strUWI.isEmpty())
        m_geoPermeability->m_strGroupId = QStringLiteral("0");
    return SetUpSingle(m_geoPermeability.get(), false, false);
}
CNBRSymbolBuffer* CWellCache::GetDiagenesisBuffer() { return SetUpSingle(m_diagenesis.get(), false, false); }
CNBRSymbolBuffer* CWellCache::GetBioturbationBuffer() { return SetUpSingle(m_bioturbation.get(), false, false); }
CNBRSymbolBuffer* CWellCache::GetGeoPermSymbolBuffer() { return SetUpSingle(m_geoPermSymbols.get(), false, false); }
CNBRSymbolBuffer* CWellCache::GetRockAccessoryBuffer() {
    return SetUpSingle(m_rockAccessories.get(), false, false);
}
CNBRSymbolBuffer* CWellCache::GetSedStructureBuffer() { return SetUpSingle(m_sedStructures.get(), false, false); }
CNBRSymbolBuffer* CWellCache::GetTraceFossilBuffer() { return SetUpSingle(m_traceFossils.get(), false, false); }
CNBRSymbolBuffer* CWellCache::GetFractureBuffer(int flag) {
    // Any non-zero flag picks the bed-restricted buffer.
    return SetUpSingle(m_fractures[flag ? 1 : 0].get(), false, false);
}
// Generic symbols have one buffer per category, created when a category is first asked for. A
// buffer already in the list is returned as it stands; only a new one is set up and loaded.
CNBRSymbolBuffer* CWellCache::GetGenericSymbolBuffer(const QString& category) {
    if (!HasWell())
        return nullptr;
    for (auto& b : m_genericSymbols)
        if (b->m_strGenericCategory == category)
            return b.get();
    auto buffer = std::make_unique<CNBRSymbolBuffer>();
    buffer->m_bGeneric = true;
    buffer->m_strGenericCategory = category;
    // The buffer joins the list before it is loaded. The list holds pointers, so the address given
    // to callers stays valid when the vector grows.
    m_genericSymbols.push_back(std::move(buffer));
    return SetUpSingle(m_genericSymbols.back().get(), false, false);
}
COilStainBuffer* CWellCache::GetOilStainBuffer(const QString& group) {
    // Group "2" has its own slot and every other group uses the first one. A slot takes the group
    // of the call that sets it up: after a first call with "1", the first slot stays with group
    // "1" until the cache goes.
    COilStainBuffer* b = m_oilStains[group == QLatin1String("2") ? 1 : 0].get();
    if (b->m_strUWI.isEmpty())
        b->m_strGroupId = group;
    return SetUpSingle(b, false, false);
}

namespace {
// Lets a caller use a buffer that is already there without causing the load that the normal getter
// would start. Null means nobody has asked for it yet, not that the well has no rows.
template <class B>
B* IfSetUp(const std::unique_ptr<B>& b) {
    return b->m_strUWI.isEmpty() ? nullptr : b.get();
}
} // namespace

CPctLithologyBuffer* CWellCache::GetLoadedPctLithologyBuffer() { return IfSetUp(m_pctLithology); }
CBitRecordBuffer* CWellCache::GetLoadedBitRecordBuffer() { return IfSetUp(m_bitRecords); }
CDrillingScheduleBuffer* CWellCache::GetLoadedDrillingScheduleBuffer() { return IfSetUp(m_drillingSchedule); }
CFormationBuffer* CWellCache::GetLoadedFormationBuffer() { return IfSetUp(m_formations); }
CWellCoreBuffer* CWellCache::GetLoadedWellCoreBuffer() { return IfSetUp(m_wellCores); }
CWellTestBuffer* CWellCache::GetLoadedWellTestBuffer() { return IfSetUp(m_wellTests); }

// ---- Keyed lists -------------------------------------------------------------------

void CWellCache::LoadLithWindow(CLithIntervalBuffer* buffer, bool force) {
    double top = 0.0, base = 0.0;
    WindowInMd(top, base);
    // A negative margin counts as 0. A window of 1000 to 1200 with a margin of 50 becomes 950 to
    // 1250.
    const double margin = m_margin > 0.0 ? m_margin : 0.0;
    top -= margin;
    base += margin;
    // Without force, the load is skipped when the rows in memory already cover the widened window:
    // a loaded range of 900 to 1300 covers 950 to 1250, one of 1000 to 1300 does not. A negative
    // count means nothing was loaded, so the stored range is not consulted.
    if (!force && buffer->GetCount() >= 0 && DoubleLessEqual(buffer->m_dLoadedTop, top) &&
        DoubleLessEqual(base, buffer->m_dLoadedBase))
        return;
    // Load gets the range with the margin already added, unlike LoadBuffer, which hands the margin
    // over through SetMargins.
    buffer->Load(top, base);
}

// Only searches the buffers already held, ignoring case; it never creates one or touches the
// database.
CLithIntervalBuffer* CWellCache::FindLithIntervalBuffer(const QString& lithLogId) const {
    for (const auto& e : m_lithIntervals)
        if (e->key.compare(lithLogId, Qt::CaseInsensitive) == 0)
            return e->buffer;
    return nullptr;
}

// The pairs carry the id as stored, and the buffers remain the property of the cache; the caller
// must not delete them.
std::vector<std::pair<QString, CLithIntervalBuffer*>> CWellCache::LithIntervalBuffers() const {
    std::vector<std::pair<QString, CLithIntervalBuffer*>> out;
    for (const auto& e : m_lithIntervals)
        if (e->buffer)
            out.emplace_back(e->key, e->buffer);
    return out;
}

// `lithLogId` goes both ways: an empty id asks for the GEOLOGIST log, and on success it holds the
// id as the cache keeps it. This is more than a lookup, since a log without a row in the database
// gets one here. Null when there is no well or a query failed.
CLithIntervalBuffer* CWellCache::GetLithIntervalBuffer(QString& lithLogId) {
    if (m_strUwi.isEmpty() || m_strUwi == kSystem)
        return nullptr;
    const QString geologist = QStringLiteral("GEOLOGIST");
    for (auto& e : m_lithIntervals) {
        const bool match = lithLogId.isEmpty() ? e->key == geologist
                                               : e->key.compare(lithLogId, Qt::CaseInsensitive) == 0;
        if (match) {
            // A request for "geologist" matches the entry "GEOLOGIST", and the caller gets the
            // stored spelling back for its later calls.
            lithLogId = e->key;
            return e->buffer;
        }
    }
    const QString id = lithLogId.isEmpty() ? geologist : lithLogId;
    // These start as the values a new row gets and are replaced by the stored ones when the log
    // already exists, so the buffer is keyed with the database's own spelling of the id.
    QString rowUwi = m_strUwi;
    QString rowId = id;
    try {
        CLithLogSet log(m_pDatabase);
        log.m_filter = UwiFilter(m_strUwi) + QStringLiteral(" AND ID = ") + kv::sqlQuote(id);
        log.Open(CDynaRecordset::dynaset);
        if (log.IsEOF()) {
            log.AddNew();
            log.m_UWI = m_strUwi;
            log.m_ID = id;
            // A new log spans 0 to 99999, and the rows added below for an NBR log use the same
            // span.
            log.m_TOP_DEPTH.SetValue(0.0);
            log.m_BASE_DEPTH.SetValue(99999.0);
            const QDate today = QDate::currentDate();
            log.m_LOGGED_DATE = kv::DbTimestamp::fromDate(today.year(), today.month(), today.day());
            log.Update();
        } else {
            rowUwi = log.m_UWI;
            rowId = log.m_ID;
        }
        log.Close();
        // A log whose id contains "NBR", in capitals, must have at least one interval and one rock
        // type row. Where either is absent, a single row over the full span is added; existing
        // rows are left alone, so repeated calls add nothing more.
        if (id.contains(QLatin1String("NBR"))) {
            const QString filter =
                UwiFilter(m_strUwi) + QStringLiteral(" AND LITH_LOG_ID = ") + kv::sqlQuote(id);
            CLithIntervalSet intervals(m_pDatabase);
            intervals.m_filter = filter;
            intervals.Open(CDynaRecordset::dynaset);
            if (intervals.IsEOF()) {
                intervals.AddNew();
                intervals.m_UWI = m_strUwi;
                intervals.m_LITH_LOG_ID = id;
                intervals.m_TOP_DEPTH.SetValue(0.0);
                intervals.m_BASE_DEPTH.SetValue(99999.0);
                intervals.Update();
            }
            intervals.Close();
            CLithRockTypeSet rocks(m_pDatabase);
            rocks.m_filter = filter;
            rocks.Open(CDynaRecordset::dynaset);
            if (rocks.IsEOF()) {
                rocks.AddNew();
                rocks.m_UWI = m_strUwi;
                rocks.m_LITH_LOG_ID = id;
                rocks.m_TOP_DEPTH.SetValue(0.0);
                rocks.m_BASE_DEPTH.SetValue(99999.0);
                // These two texts fill the rock and bedding type of a row that no user has
                // described yet.
                rocks.m_MAJOR_ROCK_TYPE = QStringLiteral("NA");
                rocks.m_BEDDING_TYPE = QStringLiteral("NO BED");
                rocks.Update();
            }
            rocks.Close();
        }
    } catch (const kv::DbError& e) {
        // Nothing has been added to the list at this point, so the next request for this log tries
        // again.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return nullptr;
    }
    auto entry = std::make_unique<CacheGroupEntry>();
    entry->uwi = rowUwi;
    entry->key = rowId;
    lithLogId = rowId;
    auto* buffer = new CLithIntervalBuffer(m_pDatabase);
    buffer->m_strUWI = m_strUwi;
    buffer->m_strLithLogId = rowId;
    buffer->SetOwnerDocument(m_pDoc);
    // The entry holds a plain pointer from here on, and the destructor deletes it.
    entry->buffer = buffer;
    m_lithIntervals.push_back(std::move(entry));
    LoadLithWindow(buffer, false);
    return buffer;
}

// An empty `group` asks for DETLITH and is changed to that name for the caller. The lithology, its
// scale and its accessories are created as one entry, so the scale and accessory getters find
// something only after this call.
CDetLithologyBuffer* CWellCache::GetDetailedLithologyBuffer(QString& group) {
    if (m_strUwi.isEmpty() || m_strUwi == kSystem)
        return nullptr;
    for (auto& e : m_detLith)
        if (e->group == group) {
            group = e->group;
            return e->lithology;
        }
    // The list is searched again once the default name is filled in, because DETLITH may already
    // be held from an earlier call; without the second search an empty group would create a second
    // entry for it.
    if (group.isEmpty())
        group = QStringLiteral("DETLITH");
    for (auto& e : m_detLith)
        if (e->group == group)
            return e->lithology;
    try {
        CDetLithologyGroupSet groups(m_pDatabase);
        groups.m_filter = UwiFilter(m_strUwi) + QStringLiteral(" AND GROUP_ID = ") + kv::sqlQuote(group);
        groups.Open(CDynaRecordset::dynaset);
        // A group without a row is inserted, so asking for a new group creates it in the database.
        if (groups.IsEOF()) {
            groups.AddNew();
            groups.m_UWI = m_strUwi;
            groups.m_GROUP_ID = group;
            groups.Update();
        }
        groups.Close();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return nullptr;
    }
    auto entry = std::make_unique<DetLithEntry>();
    entry->uwi = m_strUwi;
    entry->group = group;
    entry->lithology = new CDetLithologyBuffer(m_pDatabase);
    entry->scale = new CDetLithScaleBuffer(m_pDatabase);
    entry->accessory = new CDetAccessoryBuffer(m_pDatabase);
    // The reference is taken before the move, which leaves `entry` null. The object itself stays
    // where it is, so `e` remains valid after the push.
    DetLithEntry& e = *entry;
    m_detLith.push_back(std::move(entry));
    for (CBuffer* b : {static_cast<CBuffer*>(e.lithology), static_cast<CBuffer*>(e.scale),
                       static_cast<CBuffer*>(e.accessory)})
        Bind(b);
    // All three buffers need both the well and the group before the loads below.
    e.lithology->m_strUWI = e.scale->m_strUWI = e.accessory->m_strUWI = m_strUwi;
    e.lithology->m_strGroupId = e.scale->m_strGroupId = e.accessory->m_strGroupId = group;
    LoadBuffer(e.lithology, false, false);
    // The scale is loaded whole and by force, as it does not depend on the visible window; the
    // lithology and the accessories follow the window.
    LoadBuffer(e.scale, true, true);
    LoadBuffer(e.accessory, false, false);
    return e.lithology;
}

// Null until GetDetailedLithologyBuffer has been called for the same group. An empty group is not
// replaced by the default here, so pass the name that call gave back.
CDetLithScaleBuffer* CWellCache::GetDetLithScaleBuffer(const QString& group) {
    for (auto& e : m_detLith)
        if (e->group == group)
            return e->scale;
    return nullptr;
}

CDetAccessoryBuffer* CWellCache::GetDetAccessoryBuffer(const QString& group) {
    for (auto& e : m_detLith)
        if (e->group == group)
            return e->accessory;
    return nullptr;
}

// A curve already held is returned before the well is checked. A new one is entered together with
// its scale buffer, and it stays in the list even when the load finds no rows, so the caller has
// to look at the count.
CKVCurveBuffer* CWellCache::GetKVCurveBuffer(const QString& curveId) {
    if (CurveEntry* e = FindCurve(curveId))
        return e->curve;
    if (m_strUwi.isEmpty() || m_strUwi == kSystem)
        return nullptr;
    auto entry = std::make_unique<CurveEntry>();
    entry->uwi = m_strUwi;
    entry->curveId = curveId;
    entry->curve = new CKVCurveBuffer(m_pDatabase);
    entry->scale = new CKVCurveScaleBuffer(m_pDatabase);
    CurveEntry& e = *entry;
    m_curves.push_back(std::move(entry));
    Bind(e.curve);
    Bind(e.scale);
    e.curve->m_strUWI = e.scale->m_strUWI = m_strUwi;
    e.curve->m_strCurveId = e.scale->m_strCurveId = curveId;
    LoadBuffer(e.curve, true, true);
    LoadBuffer(e.scale, true, true);
    return e.curve;
}

// Curve ids are compared exactly, case included. The pointer stays valid until RemoveCurve drops
// that curve.
CurveEntry* CWellCache::FindCurve(const QString& curveId) {
    for (auto& e : m_curves)
        if (e->curveId == curveId)
            return e.get();
    return nullptr;
}

// Does not load anything: null means GetKVCurveBuffer has not been called for this curve, or the
// curve has been removed since.
CKVCurveScaleBuffer* CWellCache::GetCurveScaleBuffer(const QString& curveId) {
    CurveEntry* e = FindCurve(curveId);
    return e ? e->scale : nullptr;
}

CCurveFillBuffer* CWellCache::GetCurveFillBuffer(const QString& fillId, const QString& uwi) {
    for (auto& b : m_curveFills) {
        // An empty `fillId` takes the first fill held. The scales of a fill that is found are read
        // again on every call, while the fill's own rows are returned as they are.
        if (fillId.isEmpty() || (b->m_strAnalysisId == fillId && b->m_strUWI == uwi)) {
            CCurveAnalysisScaleBuffer* scales = b->m_pScales;
            Bind(scales);
            scales->m_strUWI = m_strUwi;
            LoadBuffer(scales, true, true);
            return b.get();
        }
    }
    auto buffer = std::make_unique<CCurveFillBuffer>(m_pDatabase);
    Bind(buffer.get());
    buffer->m_strUWI = m_strUwi;
    buffer->m_strAnalysisId = fillId;
    LoadBuffer(buffer.get(), true, true);
    // The scales need the id of the fill's first curve, which is read from the fill's record set,
    // so the fill has to be loaded before them.
    CCurveAnalysisScaleBuffer* scales = buffer->m_pScales;
    Bind(scales);
    scales->m_strUWI = uwi;
    scales->m_strCurveId = buffer->m_pSet->m_CURVE_1_ID;
    LoadBuffer(scales, true, true);
    // A fill without rows is not stored. It is released on return, and the next request asks the
    // database again.
    if (buffer->GetCount() <= 0)
        return nullptr;
    m_curveFills.push_back(std::move(buffer));
    return m_curveFills.back().get();
}

// Shared by the getters whose buffers differ only in their keys. The first match wins; otherwise a
// new buffer is bound, given its keys, loaded and stored, in that order. `matches` must accept
// what `setKeys` writes, or every call would add another buffer. A buffer that found no rows is
// stored as well.
template <class B, class Match, class SetKeys>
B* CWellCache::KeyedBuffer(std::vector<std::unique_ptr<B>>& list, Match matches, SetKeys setKeys, bool force) {
    for (auto& b : list)
        if (matches(*b))
            return b.get();
    auto buffer = std::make_unique<B>();
    Bind(buffer.get());
    setKeys(*buffer);
    LoadBuffer(buffer.get(), true, force);
    list.push_back(std::move(buffer));
    return list.back().get();
}

// Dips, percent, range and visual-range rows are the cache's own well's: a
// second well of the log shows its own data, not the primary's.
CDipMeterBuffer* CWellCache::GetDipMeterBuffer(const QString& group) {
    // The match is exact, so an empty group finds only the buffer that was itself created with an
    // empty group.
    return KeyedBuffer(
        m_dipMeters, [&](const CDipMeterBuffer& b) { return b.m_strGroupId == group; },
        [&](CDipMeterBuffer& b) {
            b.m_strUWI = m_strUwi;
            b.m_strGroupId = group;
        });
}

CFavoritesBuffer* CWellCache::GetFavoritesBuffer(const QString& category) {
    // An empty category accepts whichever buffer was loaded first. No UWI is set for favorites:
    // the category alone is their key.
    for (auto& b : m_favorites)
        if (category.isEmpty() || b->m_strCategory == category)
            return b.get();
    auto buffer = std::make_unique<CFavoritesBuffer>();
    Bind(buffer.get());
    buffer->m_strCategory = category;
    LoadBuffer(buffer.get(), false, false);
    // A load that found nothing leaves no row array (-1); one that could not
    // query (no keys) is kept.
    if (buffer->GetCount() <= 0 && buffer->HasKeys())
        return nullptr;
    m_favorites.push_back(std::move(buffer));
    return m_favorites.back().get();
}

CLinksBuffer* CWellCache::GetLinksBuffer(const QString& logId) {
    // An empty log id matches any buffer held, and the first one is taken.
    return KeyedBuffer(
        m_links, [&](const CLinksBuffer& b) { return logId.isEmpty() || b.m_strLogId == logId; },
        [&](CLinksBuffer& b) {
            b.m_strLogId = logId;
            b.m_strUWI = PrimaryUwi(); // links belong to the log
        });
}

// An empty run number takes the first run held or, with none held, the first one the query
// returns. Null when the well has no such run, the text is not a number, or the query fails.
CMDTBuffer* CWellCache::GetMdtBuffer(const QString& runNo) {
    MdtRunEntry* found = nullptr;
    for (auto& e : m_mdtRuns)
        if (runNo.isEmpty() || e->runNo.GetText() == runNo) {
            found = e.get();
            break;
        }
    QString filter = UwiFilter(m_strUwi);
    double run = 0.0;
    // A run already held still has its row read again, but only for the display flag below; its
    // stations are not reloaded.
    if (found)
        filter += QStringLiteral(" AND RUN_NO = ") + kv::sqlNumber(found->runNo.GetValue(0.0));
    else if (!runNo.isEmpty()) {
        // A run number that is not a number names no run.
        if (!ParseDoubleText(runNo, run))
            return nullptr;
        filter += QStringLiteral(" AND RUN_NO = ") + kv::sqlNumber(run);
    }
    try {
        CMdtRunSet runs(m_pDatabase);
        runs.m_filter = filter;
        runs.Open();
        const bool exists = !runs.IsEOF();
        if (found) {
            // When the row has disappeared the flag keeps its last value, and the buffer is
            // returned all the same.
            if (exists && found->buffer)
                found->buffer->m_bDisplay = runs.m_DISPLAY.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            runs.Close();
            return found->buffer;
        }
        if (!exists) {
            runs.Close();
            return nullptr;
        }
        // The row's values are copied into the entry before the record set is closed, because the
        // buffer takes its display flag and run number from them afterwards.
        auto entry = std::make_unique<MdtRunEntry>();
        entry->uwi = runs.m_UWI;
        entry->runNo = runs.m_RUN_NO;
        entry->testDate = runs.m_TEST_DATE.toDateTime().toString(Qt::ISODate);
        entry->geologist = runs.m_GEOLOGIST;
        entry->serviceCompany = runs.m_SERVICE_COMPANY;
        entry->serviceRep = runs.m_SERVICE_REP;
        entry->toolType = runs.m_TOOL_TYPE;
        entry->comment = runs.m_COMMENT;
        entry->display = runs.m_DISPLAY;
        runs.Close();
        auto* buffer = new CMDTBuffer(m_pDatabase);
        entry->buffer = buffer;
        Bind(buffer);
        buffer->m_bDisplay = entry->display.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
        buffer->m_strUWI = m_strUwi;
        // The number comes from the row and not from the argument, so a request with an empty
        // number ends up keyed to the run it found.
        buffer->m_strRunNo.SetText(entry->runNo.GetText());
        m_mdtRuns.push_back(std::move(entry));
        LoadBuffer(buffer, true, true);
        return buffer;
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return nullptr;
    }
}

CPercentBuffer* CWellCache::GetPercentBuffer(const QString& id) {
    // An empty id takes the first buffer held; with none held, a buffer with the empty id is
    // created and then serves the later empty requests.
    return KeyedBuffer(
        m_percent, [&](const CPercentBuffer& b) { return id.isEmpty() || b.m_strId == id; },
        [&](CPercentBuffer& b) {
            b.m_strId = id;
            b.m_strUWI = m_strUwi;
        });
}

CRangeDataBuffer* CWellCache::GetRangeDataBuffer(const QString& id) {
    // Empty ids behave as they do for percent buffers.
    return KeyedBuffer(
        m_rangeData, [&](const CRangeDataBuffer& b) { return id.isEmpty() || b.m_strId == id; },
        [&](CRangeDataBuffer& b) {
            b.m_strId = id;
            b.m_strUWI = m_strUwi;
        });
}

CVisualRangeBuffer* CWellCache::GetVisualRangeBuffer(const QString& group) {
    // Here an empty group is a key like the others and matches no buffer but its own.
    return KeyedBuffer(
        m_visualRanges, [&](const CVisualRangeBuffer& b) { return b.m_strGroupId == group; },
        [&](CVisualRangeBuffer& b) {
            b.m_strGroupId = group;
            b.m_strUWI = m_strUwi;
        });
}

// Serves plain and rich-text annotations from one list. The same well and group can have an entry
// of each type: the cast tells them apart, and a mismatch lets the search go on. `loadAll` also
// serves as the force flag, so rich text is read for the whole well and plain annotations only for
// the window.
template <class B>
B* CWellCache::AnnotationBuffer(const QString& uwi, const QString& group, bool loadAll) {
    if (!HasWell())
        return nullptr;
    // The well is part of the key: a second well's cache holds the primary
    // well's rich-text annotations beside its own.
    for (auto& e : m_annotations)
        if (e->key == group && e->uwi == uwi)
            if (auto* b = dynamic_cast<B*>(e->buffer.get()))
                return b;
    auto entry = std::make_unique<AnnotationGroupEntry>();
    auto* buffer = new B(m_pDatabase);
    // The entry owns the buffer from here on; `buffer` is kept only for its concrete type.
    entry->buffer.reset(buffer);
    entry->uwi = uwi;
    entry->key = group;
    Bind(buffer);
    buffer->m_strUWI = uwi;
    buffer->m_strGroupId = group;
    m_annotations.push_back(std::move(entry));
    LoadBuffer(buffer, loadAll, loadAll);
    return buffer;
}

CAnnotationBuffer* CWellCache::GetAnnotationBuffer(const QString& group) {
    return AnnotationBuffer<CAnnotationBuffer>(m_strUwi, group, false);
}

CRTFAnnoBuffer* CWellCache::GetRtfAnnotationBuffer(const QString& group) {
    return AnnotationBuffer<CRTFAnnoBuffer>(m_strUwi, group, true);
}

// When this cache's well is itself the primary one, this returns the same buffer as
// GetRtfAnnotationBuffer for the group, since both use the same key.
CRTFAnnoBuffer* CWellCache::GetPrimaryRtfAnnotationBuffer(const QString& group) {
    return AnnotationBuffer<CRTFAnnoBuffer>(PrimaryUwi(), group, true);
}

CCoreAnalysisBuffer* CWellCache::GetCoreAnalysisBuffer(QString& group) {
    if (group.isEmpty() || !HasWell())
        return nullptr;
    // Unlike detailed lithology, an empty group has no default here: it was already answered with
    // null above.
    for (auto& e : m_coreAnalyses)
        if (e->groupId == group) {
            group = e->groupId;
            return e->buffer;
        }
    auto entry = std::make_unique<CoreAnalysisEntry>();
    entry->uwi = m_strUwi;
    entry->groupId = group;
    try {
        CCoreAnalysisSet analyses(m_pDatabase);
        analyses.m_filter = UwiFilter(m_strUwi) + QStringLiteral(" AND GROUP_ID = ") + kv::sqlQuote(group);
        analyses.Open();
        // A group without an analysis leaves firstId at its initial value. The buffer is created
        // and kept all the same.
        if (!analyses.IsEOF())
            entry->firstId = analyses.m_ID;
        analyses.Close();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), e.state(), kv::mb::Ok);
        return nullptr;
    }
    auto* buffer = new CCoreAnalysisBuffer(m_pDatabase);
    entry->buffer = buffer;
    Bind(buffer);
    buffer->m_strUWI = m_strUwi;
    buffer->m_strGroupId = group;
    m_coreAnalyses.push_back(std::move(entry));
    LoadBuffer(buffer, true, true);
    return buffer;
}

CCoreAnalysisGroupBuffer* CWellCache::GetCoreAnalysisGroupBuffer(QString& id) {
    if (id.isEmpty() || !HasWell())
        return nullptr;
    // Group records are matched on their id alone, and one that loads no rows is kept.
    return KeyedBuffer(
        m_coreAnalysisGroups, [&](const CCoreAnalysisGroupBuffer& b) { return b.m_strId == id; },
        [&](CCoreAnalysisGroupBuffer& b) {
            b.m_strUWI = m_strUwi;
            b.m_strId = id;
        },
        false);
}

// Core tests are the cache's own well's, like dips and ranges: a second well
// of the log shows its own tests.
CCoreTestBuffer* CWellCache::CoreTestBuffer(const QString& testType, bool singlePoint) {
    if (!HasWell())
        return nullptr;
    // Point and interval tests are kept in separate lists, so two buffers with the same test type
    // never get mixed up. The flag is set along with the keys, before the load.
    return KeyedBuffer(
        singlePoint ? m_corePointTests : m_coreIntervalTests,
        [&](const CCoreTestBuffer& b) { return b.m_strTestType == testType; },
        [&](CCoreTestBuffer& b) {
            b.m_strUWI = m_strUwi;
            b.m_strTestType = testType;
            b.m_bSinglePoint = singlePoint;
        });
}

CCoreTestBuffer* CWellCache::GetCoreIntervalTestBuffer(const QString& testType) {
    return CoreTestBuffer(testType, false);
}

CCoreTestBuffer* CWellCache::GetCorePointTestBuffer(const QString& testType) {
    return CoreTestBuffer(testType, true);
}

CMultiArrayBuffer* CWellCache::GetMultiArrayBuffer(const QString& group) {
    if (!HasWell())
        return nullptr;
    // An empty group takes the first buffer held, whatever its group.
    for (auto& b : m_multiArrays)
        if (group.isEmpty() || b->m_strGroupId == group)
            return b.get();
    auto buffer = std::make_unique<CMultiArrayBuffer>();
    Bind(buffer.get());
    buffer->m_strUWI = m_strUwi;
    buffer->m_strGroupId = group;
    LoadBuffer(buffer.get(), true, true);
    // A group without rows leaves nothing behind, so the next call asks again.
    if (buffer->GetCount() <= 0)
        return nullptr;
    m_multiArrays.push_back(std::move(buffer));
    return m_multiArrays.back().get();
}

CGenericBuffer* CWellCache::GetGenericBuffer(const QString& group, int kind) {
    if (!HasWell())
        return nullptr;
    // Every non-zero kind counts as facies, so kinds 1 and 2 share their buffers.
    const bool facies = kind != 0;
    // An empty group takes the first buffer of the same kind: the other kind
    // holds different rows.
    return KeyedBuffer(
        m_generic,
        [&](const CGenericBuffer& b) { return b.m_bFacies == facies && (group.isEmpty() || b.m_strGroupId == group); },
        [&](CGenericBuffer& b) {
            b.m_strUWI = m_strUwi;
            b.m_strGroupId = group;
            b.m_bFacies = facies;
        },
        false);
}

CFillTypeBuffer* CWellCache::GetFillTypeBuffer(const QString& group) {
    // Fill types carry no UWI: the group alone is the key, and an empty group takes the first
    // buffer held.
    return KeyedBuffer(
        m_fillTypes, [&](const CFillTypeBuffer& b) { return group.isEmpty() || b.m_strGroupId == group; },
        [&](CFillTypeBuffer& b) { b.m_strGroupId = group; });
}

// One buffer is reused for whichever group was asked last. A call for group A followed by one for
// group B returns the same object, now with B's rows, so a caller must not hold on to it across
// calls. GetFillTypeBuffer keeps one buffer per group instead.
CFillTypeBuffer* CWellCache::GetSingleFillTypeBuffer(const QString& group) {
    if (!m_singleFillTypes)
        m_singleFillTypes = std::make_unique<CFillTypeBuffer>();
    CFillTypeBuffer* b = m_singleFillTypes.get();
    // The count test is needed for an empty group: a new buffer has an empty group too and would
    // otherwise be returned without ever having been loaded.
    if (b->GetCount() >= 0 && b->m_strGroupId == group)
        return b;
    Bind(b);
    b->m_strGroupId = group;
    LoadBuffer(b, true, true);
    return b;
}

// `surveyId` goes both ways: on success it holds the id of the survey actually found. Null, with
// the id unchanged, when the well has no such survey or the query fails.
CDirSurveyPointBuffer* CWellCache::GetSurveyPointBuffer(QString& surveyId) {
    for (auto& e : m_surveyGroups)
        if (surveyId.isEmpty() || e->surveyId == surveyId) {
            surveyId = e->surveyId;
            return e->points;
        }
    QString filter = UwiFilter(m_strUwi);
    // An empty id and ALL leave out the id condition, so the query covers every survey of the
    // well.
    if (!surveyId.isEmpty() && surveyId != QLatin1String("ALL"))
        filter += QStringLiteral(" AND ID = ") + kv::sqlQuote(surveyId);
    auto entry = std::make_unique<SurveyGroupEntry>();
    try {
        CDirSurveySet surveys(m_pDatabase);
        surveys.m_filter = filter;
        // Only the first row is used, so the sort decides which survey an open request gets: the
        // lowest id.
        surveys.m_sort = QStringLiteral("ID");
        surveys.Open();
        if (surveys.IsEOF()) {
            surveys.Close();
            return nullptr;
        }
        entry->uwi = surveys.m_UWI;
        entry->surveyId = surveys.m_ID;
        entry->userCalc = surveys.m_USER_CALC == u"Y";
        entry->userCalcMethod = surveys.m_USER_CALC_METHOD;
        entry->userCalcFrom = surveys.m_USER_CALC_FROM;
        surveys.Close();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return nullptr;
    }
    surveyId = entry->surveyId;
    auto* points = new CDirSurveyPointBuffer(m_pDatabase);
    entry->points = points;
    Bind(points);
    points->m_strUWI = m_strUwi;
    points->m_strSurveyId = entry->surveyId;
    m_surveyGroups.push_back(std::move(entry));
    // Stations are loaded whole on this first read, after the entry has taken them over.
    LoadBuffer(points, true, true);
    return points;
}

// ---- Other operations ----------------------------------------------------------------

void CWellCache::AttachBuffer(const QString& projectId, const QString& layerId, const QString& refId,
                              CLayerDisplayBuffer* buffer) {
    // A project id already set marks a buffer that was attached before, so a second call leaves
    // its keys and rows alone. The buffer is put into none of the cache's lists, so it does not
    // become part of a mask reload here.
    if (!buffer || !buffer->m_strPrjId.isEmpty())
        return;
    Bind(buffer);
    buffer->m_strPrjId = projectId;
    buffer->m_strLayerId = layerId;
    buffer->m_strRefId = refId;
    LoadBuffer(buffer, true, true);
}

void CWellCache::LoadKbElevation(const QString& uwi) {
    // Without a database the elevation held so far stays, as it does when the query fails.
    if (!m_pDatabase)
        return;
    try {
        CWellSet well(m_pDatabase);
        well.m_filter = UwiFilter(uwi);
        well.Open();
        if (!well.IsEOF()) {
            m_kbElevation = well.m_KB_ELEV;
            // The well is noted only when its row was found. The graphics reload and
            // LoadAllSurveyGroups use it as their key.
            m_kbUwi = uwi;
        } else {
            // Gone, or no longer readable: depths convert without a KB.
            m_kbElevation.SetText(QString());
        }
        well.Close();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
    }
}

void CWellCache::ReloadBuffer(CBuffer* buffer, double top, double base, double margin, bool loadAll) {
    if (!buffer)
        return;
    // A margin of 0 or less does not clear anything: the buffer keeps the margins it had.
    if (margin > 0.0)
        buffer->SetMargins(margin, margin);
    // Force is set so that the rows are read again even when the window has not moved.
    buffer->LoadWindow(top, base, loadAll, true);
}

// Refreshes what the cache already holds for one kind; with few exceptions it creates nothing. The
// last argument of each call says whether the buffer is read whole (true) or by the window
// (false), and it should match how the kind is meant to be held. A new kind needs a case here as
// well as a row in the reload table.
void CWellCache::ReloadOneKind(ReloadKind kind, double top, double base, double margin) {
    using K = ReloadKind;
    // Single buffers reload only once they were set up: one never asked for
    // has no keys and would query nothing.
    auto single = [&](CBuffer* b, const QString& uwi, bool whole) {
        if (!uwi.isEmpty())
            ReloadBuffer(b, top, base, margin, whole);
    };
    auto list = [&](const auto& buffers, bool whole) {
        for (auto& b : buffers)
            ReloadBuffer(b.get(), top, base, margin, whole);
    };
    // Symbol buffers follow the window and, like the other single buffers, are skipped until they
    // have been set up.
    auto symbols = [&](const std::unique_ptr<CNBRSymbolBuffer>& b) { single(b.get(), b->m_strUWI, false); };
    switch (kind) {
    case K::CorePointTests: list(m_corePointTests, false); break;
    case K::CoreIntervalTests:
        list(m_coreIntervalTests, false);
        // The table of every test of the well shows the same rows.
        single(m_coreTestTable.get(), m_coreTestTable->m_strUWI, true);
        break;
    case K::Annotations:
        // Rich-text annotations are held for the whole well, as they were loaded.
        for (auto& e : m_annotations)
            ReloadBuffer(e->buffer.get(), top, base, margin, dynamic_cast<CRTFAnnoBuffer*>(e->buffer.get()) != nullptr);
        break;
    case K::MultiArrays: list(m_multiArrays, true); break;
    case K::SedSymbols: symbols(m_sedStructures); break;
    case K::TraceSymbols: symbols(m_traceFossils); break;
    case K::RockSymbols: symbols(m_rockAccessories); break;
    case K::DiaSymbols: symbols(m_diagenesis); break;
    case K::FracSymbols:
        symbols(m_fractures[0]);
        symbols(m_fractures[1]);
        break;
    case K::GeoPermSymbols: symbols(m_geoPermSymbols); break;
    case K::BioSymbols: symbols(m_bioturbation); break;
    case K::OilStains:
        for (auto& b : m_oilStains)
            single(b.get(), b->m_strUWI, false);
        break;
    case K::GeoPermeability: single(m_geoPermeability.get(), m_geoPermeability->m_strUWI, false); break;
    // One mask covers three lists, the generic symbols among them, which have no kind of their
    // own.
    case K::GenericAndFillTypes:
        list(m_generic, false);
        list(m_fillTypes, false);
        list(m_genericSymbols, false);
        break;
    case K::CoreAnalysis:
        for (auto& e : m_coreAnalyses)
            ReloadBuffer(e->buffer, top, base, margin, false);
        list(m_coreAnalysisGroups, false);
        break;
    case K::RangeData:
        for (auto& b : m_rangeData)
            ReloadBuffer(b.get(), top, base, margin, false);
        break;
    case K::KbElevation: LoadKbElevation(m_strUwi); break;
    case K::DipMeters:
        for (auto& b : m_dipMeters)
            ReloadBuffer(b.get(), top, base, margin, false);
        break;
    case K::VisualRanges:
        for (auto& b : m_visualRanges)
            ReloadBuffer(b.get(), top, base, margin, false);
        break;
    case K::Casing: single(m_casing.get(), m_casing->m_strUWI, true); break;
    case K::CorePlugs: single(m_corePlugs.get(), m_corePlugs->m_strUWI, true); break;
    case K::CoreBoxes: single(m_coreBoxes.get(), m_coreBoxes->m_strUWI, true); break;
    case K::LithIntervals:
        // The window passed in is not used here: LoadLithWindow works it out again and adds
        // m_margin, which Reload has just set.
        for (auto& e : m_lithIntervals)
            LoadLithWindow(e->buffer, true);
        single(m_interbeds.get(), m_interbeds->m_strUWI, true);
        break;
    case K::Formations: single(m_formations.get(), m_formations->m_strUWI, true); break;
    case K::Slides: single(m_slides.get(), m_slides->m_strUWI, false); break;
    case K::DetailedLithology:
        for (auto& e : m_detLith) {
            ReloadBuffer(e->lithology, top, base, margin, false);
            // The scale is read whole, so the depths given with it are only placeholders.
            ReloadBuffer(e->scale, 0.0, 0.0, margin, true);
            ReloadBuffer(e->accessory, top, base, margin, false);
        }
        break;
    case K::SurveyPoints:
        for (auto& e : m_surveyGroups)
            ReloadBuffer(e->points, top, base, margin, false);
        break;
    case K::MdtRuns:
        for (auto& e : m_mdtRuns)
            ReloadBuffer(e->buffer, top, base, margin, false);
        break;
    // The whole master survey is dropped and built again, so station pointers taken from it before
    // this do not survive. With `update` false the views are left for the caller to refresh.
    case K::MasterSurvey: LoadSurveyGroup(m_strUwi, kSystem, false); break;
    case K::DrillingSchedule: single(m_drillingSchedule.get(), m_drillingSchedule->m_strUWI, true); break;
    case K::BitRecords: single(m_bitRecords.get(), m_bitRecords->m_strUWI, true); break;
    case K::WellCores: single(m_wellCores.get(), m_wellCores->m_strUWI, true); break;
    case K::WellTests: single(m_wellTests.get(), m_wellTests->m_strUWI, true); break;
    case K::Curves:
        for (auto& e : m_curves) {
            ReloadBuffer(e->curve, top, base, margin, false);
            ReloadBuffer(e->scale, 0.0, 0.0, margin, true);
        }
        break;
    case K::PctLithology: single(m_pctLithology.get(), m_pctLithology->m_strUWI, false); break;
    case K::CurveFills:
        for (auto& b : m_curveFills) {
            // The fill is read whole and comes first; its scales follow by window.
            ReloadBuffer(b.get(), top, base, margin, true);
            ReloadBuffer(b->m_pScales, top, base, margin, false);
        }
        break;
    case K::Graphics:
        // Graphics are the exception to the rule for single buffers: once a KB elevation has been
        // read, a buffer nobody has asked for is bound here to that well and loaded. With neither
        // key present there is nothing to query.
        if (!m_graphics->m_strUWI.isEmpty() || !m_kbUwi.isEmpty()) {
            if (m_graphics->m_strUWI.isEmpty()) {
                Bind(m_graphics.get());
                m_graphics->m_strUWI = m_kbUwi;
            }
            ReloadBuffer(m_graphics.get(), top, base, margin, true);
        }
        break;
    case K::CorePermeability: single(m_corePermeability.get(), m_corePermeability->m_strUWI, false); break;
    case K::SidewallCores: single(m_sidewallCores.get(), m_sidewallCores->m_strUWI, false); break;
    case K::Percent:
        for (auto& b : m_percent)
            ReloadBuffer(b.get(), top, base, margin, false);
        break;
    case K::Links:
        for (auto& b : m_links)
            ReloadBuffer(b.get(), top, base, margin, false);
        break;
    case K::RidoStark:
        single(m_ridoStark.get(), m_ridoStark->m_strUWI, true);
        single(m_ridoStarkTable.get(), m_ridoStarkTable->m_strUWI, true);
        break;
    }
}

bool CWellCache::Reload(int mask, double margin) {
    // The margin is kept, so buffers set up later for the first time load with it too. The window
    // is converted once and the same depths go to every kind. The result is true whatever the mask
    // selects.
    m_margin = margin;
    double top = 0.0, base = 0.0;
    WindowInMd(top, base);
    for (ReloadKind kind : ReloadKindsFor(mask))
        ReloadOneKind(kind, top, base, margin);
    return true;
}

bool CWellCache::ReloadCurve(const QString& uwi, const QString& curveId, bool update) {
    // A change to another well does not concern this cache. False also means the curve is not
    // held; it is not loaded for the occasion.
    if (uwi.isEmpty() || uwi != m_strUwi)
        return false;
    CurveEntry* e = FindCurve(curveId);
    if (!e)
        return false;
    double top = 0.0, base = 0.0;
    WindowInMd(top, base);
    // The margins stay as the last load left them. The curve follows the window while its scale is
    // read whole.
    e->curve->LoadWindow(top, base, false, true);
    e->scale->LoadWindow(top, base, true, true);
    if (update && m_pDoc)
        m_pDoc->updateAllViews(nullptr);
    return true;
}

bool CWellCache::ReloadLithIntervals(const QString& uwi, const QString& lithLogId, bool update) {
    // False means another well or a log not held here, so there was nothing to refresh.
    if (uwi.isEmpty() || uwi != m_strUwi)
        return false;
    for (auto& e : m_lithIntervals)
        if (e->key.compare(lithLogId, Qt::CaseInsensitive) == 0) {
            LoadLithWindow(e->buffer, true);
            if (update && m_pDoc)
                m_pDoc->updateAllViews(nullptr);
            return true;
        }
    return false;
}

bool CWellCache::ReloadSurveyGroup(const QString& uwi, const QString& surveyId, bool update) {
    if (uwi.isEmpty() || uwi != m_strUwi)
        return false;
    // An empty id reloads the first survey only, not all of them.
    for (auto& e : m_surveyGroups)
        if (surveyId.isEmpty() || e->surveyId == surveyId) {
            // loadAll is set, so the zero window does not limit the stations read.
            e->points->LoadWindow(0.0, 0.0, true, true);
            if (update && m_pDoc)
                m_pDoc->updateAllViews(nullptr);
            return true;
        }
    return false;
}

// Goes through the same steps as SetUpSingle and LoadBuffer, with a message box before each. It
// does not check whether the buffer was set up before: the key is written again and the load
// requested on every call.
CGraphicBuffer* CWellCache::SetUpGraphicBufferVerbose(CGraphicBuffer* buffer) {
    if (!buffer)
        return nullptr;
    AppMessageBox(QStringLiteral("Initializing Graphics ") + QString::fromLatin1(buffer->GetClassName()) +
                      QStringLiteral("..."),
                  kv::mb::Ok);
    Bind(buffer);
    buffer->m_strUWI = m_strUwi;
    AppMessageBox(QStringLiteral("..setting buffer range "), kv::mb::Ok);
    buffer->SetMargins(m_margin, m_margin);
    AppMessageBox(QStringLiteral("..setting view range "), kv::mb::Ok);
    double top = 0.0, base = 0.0;
    WindowInMd(top, base);
    buffer->LoadWindow(top, base, true, false);
    AppMessageBox(QString(), kv::mb::Ok);
    return buffer;
}

bool CWellCache::RemoveCurve(const QString& curveId) {
    for (auto it = m_curves.begin(); it != m_curves.end(); ++it)
        if ((*it)->curveId == curveId) {
            // The entry's pointers are plain ones, so both buffers must be deleted before the
            // entry is erased. Pointers handed out earlier for this curve are invalid afterwards,
            // so views must have let go of them.
            delete (*it)->curve;
            delete (*it)->scale;
            m_curves.erase(it);
            return true;
        }
    return false;
}

bool CWellCache::RemoveDetailedLithology(const QString& group) {
    for (auto it = m_detLith.begin(); it != m_detLith.end(); ++it)
        if ((*it)->group == group) {
            // The three buffers were created together and go together; earlier results of the
            // lithology, scale and accessory getters for this group are then invalid.
            delete (*it)->lithology;
            delete (*it)->scale;
            delete (*it)->accessory;
            m_detLith.erase(it);
            return true;
        }
    return false;
}

void CWellCache::LoadAllSurveyGroups() {
    QStringList ids;
    try {
        CDirSurveySet surveys(m_pDatabase);
        // The well is the one LoadKbElevation last found, so that call has to come first.
        surveys.m_filter = UwiFilter(m_kbUwi);
        surveys.Open();
        for (; !surveys.IsEOF(); surveys.MoveNext())
            ids << surveys.m_ID;
        // The ids are collected and the record set is closed before the loop below, which opens
        // queries of its own.
        surveys.Close();
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return;
    }
    // `id` is a copy because GetSurveyPointBuffer takes a reference and writes the survey found
    // back into it.
    for (QString id : ids)
        GetSurveyPointBuffer(id);
}

// ---- Master survey ---------------------------------------------------------------------

bool CWellCache::LoadSurveyGroup(const QString& uwi, const QString& surveyId, bool update) {
    // Replaces the master survey that all depth conversions use. On failure the cache is left
    // without one, not with the previous one.
    if (uwi.isEmpty() || uwi != m_strUwi)
        return false;
    // The points are a plain pointer, so they go before the entry is reset; the assignment alone
    // would lose them.
    delete m_masterSurvey.points;
    m_masterSurvey = SurveyGroupEntry();
    SurveyStartPoint start;
    try {
        // Whatever was filled in before a false answer is thrown away, so that a half-read group
        // is never taken for a loaded one.
        if (!ReadMasterSurveyGroup(m_pDatabase, uwi, surveyId, m_masterSurvey, start)) {
            m_masterSurvey = SurveyGroupEntry();
            return false;
        }
    } catch (const kv::DbError&) {
        // No message: the conversions then answer -1.
        m_masterSurvey = SurveyGroupEntry();
        return false;
    }
    const QString id = m_masterSurvey.surveyId;
    auto* points = new CDirSurveyPointBuffer(m_pDatabase);
    Bind(points);
    points->m_strUWI = m_strUwi;
    points->m_strSurveyId = id;
    points->SetMargins(m_margin, m_margin);
    // The entry takes over the points before the load, as the callback set below works on
    // m_masterSurvey while they are being read.
    m_masterSurvey.points = points;
    m_masterSurvey.surveyId = id;
    // Every read of the stations (this one, a reload after a form) prepares them.
    points->m_prepareLoaded = [this, start](CDirSurveyPointBuffer& read) {
        // `start` is captured by value because the local is gone when a later reload runs this.
        // `this` stays valid, since the cache deletes the points itself.
        PrepareMasterSurvey(read, start, m_masterSurvey);
    };
    // The callback has to be in place before this read. The range is fixed instead of going
    // through LoadBuffer, which would convert the window and, in TVD or SSL mode, need the very
    // survey being loaded.
    points->LoadWindow(-999999.0, 999999.0, true, true);
    if (update && m_pDoc)
        m_pDoc->updateAllViews(nullptr);
    return true;
}

// Returns only what is already loaded and ignores the name; GetSurveyGroup is the one that loads.
SurveyGroupEntry* CWellCache::GetMasterSurvey(const QString& /*name*/) {
    return m_masterSurvey.IsLoaded() ? &m_masterSurvey : nullptr;
}

// The name matters only while nothing is loaded; after that every name gets the same master
// survey. A load that failed is tried again on the next call.
SurveyGroupEntry* CWellCache::GetSurveyGroup(const QString& name) {
    if (m_masterSurvey.IsLoaded())
        return &m_masterSurvey;
    return LoadSurveyGroup(m_strUwi, name, false) ? &m_masterSurvey : nullptr;
}

// -1 stands for a missing survey, so callers have to check for it before using the result as a
// depth. The first call may load the survey.
double CWellCache::MdToTvd(double md, int flag) {
    SurveyGroupEntry* g = GetSurveyGroup({});
    if (!g || !g->points)
        return -1.0;
    return SurveyMdToTvd(*g->points, md, flag);
}

// Answers -1 without a survey, like MdToTvd.
double CWellCache::TvdToMd(double tvd, int flag) {
    SurveyGroupEntry* g = GetSurveyGroup({});
    if (!g || !g->points)
        return -1.0;
    return SurveyTvdToMd(*g->points, tvd, flag);
}

// Subsea depth is the KB elevation minus TVD: with a KB of 800, a TVD of 2000 gives -1200, and 800
// - (-1200) leads back to 2000. MD is reached by way of TVD, so these two need the survey.
double CWellCache::MdToSsl(double md, int flag) { return KbElevation() - MdToTvd(md, flag); }
double CWellCache::SslToMd(double ssl, int flag) { return TvdToMd(KbElevation() - ssl, flag); }
// Subtracting from the KB elevation undoes itself, so both directions use the same formula, and no
// survey is needed.
double CWellCache::SslToTvd(double value) { return KbElevation() - value; }
double CWellCache::TvdToSsl(double value) { return KbElevation() - value; }

// Each value is text of the form "startTvd dip". The last entry that starts at or above `tvd`
// wins, so the entries are expected in order of depth. With "1000 2" and "1500 5", a TVD of 1600
// gives dip 5 and start 1500, 1200 gives 2 and 1000, and 900 gives 0 for either.
double CWellCache::LookupDip(double tvd, bool wantDip) {
    double result = 0.0;
    for (const QString& value : ReadFormationDips(PrimaryUwi())) {
        const int blank = value.indexOf(u' ');
        // Entries without a blank, or beginning with one, have no start depth and are passed over,
        // as are those whose parts are not numbers.
        if (value.isEmpty() || blank <= 0)
            continue;
        double startTvd = 0.0, dip = 0.0;
        if (!ParseDoubleText(value.left(blank), startTvd) || !ParseDoubleText(value.mid(blank + 1), dip))
            continue;
        if (tvd >= startTvd)
            result = wantDip ? dip : startTvd;
    }
    return result;
}

// Below the start of the dipping section the vertical distance is scaled by sin(90 - dip). With a
// TVD of 1600, a start of 1500 and a dip of 60 degrees, the result is 1500 + 100 * 0.5 = 1550.
// Without a matching entry both lookups give 0, the factor is 1 and the TVD comes back unchanged.
double CWellCache::MdToRsd(double md) {
    const double t = MdToTvd(md, 1);
    const double dip = LookupDip(t, true);
    const double top = LookupDip(t, false);
    if (t >= top)
        return top + (t - top) * std::sin((90.0 - dip) * 3.141592653589793 / 180.0);
    // Reached when no entry matched and the TVD is negative, which includes the -1 of a missing
    // survey; that value is passed on as it is.
    return t;
}

double CWellCache::MdToSectionDistance(double md) {
    SurveyGroupEntry* g = GetSurveyGroup({});
    if (!g || !g->points)
        return -1.0;
    // The section distance depends on the document's depth mode as well as on the survey.
    return SurveyMdToSectionDistance(*g->points, md, CurrentDepthMode());
}

bool CWellCache::IsBeyondSurvey(double depth, int form) {
    // Only a loaded survey marked horizontal has such a limit. It is not loaded here, so before
    // the first conversion the answer is false.
    if (!m_masterSurvey.IsLoaded() || !m_masterSurvey.horizontal)
        return false;
    switch (form) {
    case 3: return DoubleGreater(depth, m_masterSurvey.horizontalMd);
    case 4: return DoubleGreater(depth, m_masterSurvey.horizontalTvd);
    case 5: return DoubleGreater(depth, KbElevation() - m_masterSurvey.horizontalTvd);
    default: return false;
    }
}

bool CWellCache::ValidateSurvey(const QString& /*uwi*/, QString& message) {
    // Checks the survey already in memory and does not load it. The UWI in the message is the
    // cache's own, as the argument is ignored.
    if (!m_masterSurvey.IsLoaded() || !m_masterSurvey.points) {
        message = QStringLiteral("Missing master survey or survey group 1 for ") + m_strUwi + u'.';
        return false;
    }
    // A survey without stations has nothing to check and counts as valid; `message` is left
    // untouched.
    if (m_masterSurvey.points->GetCount() <= 0)
        return true;
    return ValidateSurveyStations(*m_masterSurvey.points, m_strUwi, message);
}

// Depths in MD mode, and in a mode other than TVD and SSL, are returned unchanged and need no
// survey.
double CWellCache::WindowDepthToMd(double depth) {
    switch (CurrentDepthMode()) {
    case DepthMode::kTvd: return TvdToMd(depth, 0);
    case DepthMode::kSsl: return SslToMd(depth, 0);
    default: return depth;
    }
}
