/*
 * Supplies the column layouts of the lithology tables and the row, component and interval objects
 * built on them. Each layout is read from its schema set on first use, and a sub-row keeps one
 * text per layout column, so lookups by name go through the layout to a position in the row.
 * Components hand out their sub-row lists by table, which lets status changes and the write-back
 * loop over tables instead of naming each list. The position of a table in the enum ties layouts,
 * rows and lists together.
 */
#include "data/lith_interval_data.h"

#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"

#include <memory>

namespace {

// Names and number flags are appended in the same pass, so columns[i] and numeric[i] describe the
// same column.
LithTableLayout layoutOf(CDescribedSet& set, const char* table) {
    LithTableLayout l;
    l.table = QLatin1String(table);
    for (int i = 0; i < set.DescribedColumnCount(); ++i) {
        l.columns << QLatin1String(set.DescribedColumnName(i));
        const ColKind k = set.DescribedColumnKind(i);
        // Numbers kept as text count as numeric too: the write-back binds them as numbers, or as
        // NULL when empty or unparsable.
        l.numeric.push_back(k == ColKind::Number || k == ColKind::NumberAsText);
    }
    return l;
}

template <class Set> LithTableLayout layoutOf() {
    // The set is built on a null argument because only its column description is read here.
    Set set(nullptr);
    return layoutOf(set, Set::Def().table);
}

} // namespace

KV_IMPLEMENT_ROW(CLithIntervalData)

CBufferDataObject* CLithIntervalData::Clone() const {
    return (new CLithIntervalData)->CopyFrom(this);
}

const LithTableLayout& LithLayout(LithTable t) {
    // The order must follow LithTable, whose value is the index: CategoryType is 6, so its set is
    // pushed seventh. A new table needs its entry at the same place in both.
    static const std::vector<LithTableLayout> layouts = [] {
        std::vector<LithTableLayout> v;
        v.push_back(layoutOf<CLithRockColorSet>());
        v.push_back(layoutOf<CLithRockClassSet>());
        v.push_back(layoutOf<CLithGrainSizeSet>());
        v.push_back(layoutOf<CLithOilShowSet>());
        v.push_back(layoutOf<CLithCatSubInterval1Set>());
        v.push_back(layoutOf<CLithCatSubInterval2Set>());
        v.push_back(layoutOf<CLithCatTypeSet>());
        v.push_back(layoutOf<CLithCarbonateTextureSet>());
        v.push_back(layoutOf<CNBRSymbolSet>());
        v.push_back(layoutOf<CGenericSet>());
        return v;
    }();
    // at() throws for LithTable::Count, which has no layout.
    return layouts.at(size_t(t));
}

// WriteComponents binds its values by position, with the two depths at 2 and 3, so a column added
// or moved here needs the same change there.
const QStringList& LithRockTypeColumns() {
    static const QStringList cols{"UWI",
                                  "LITH_LOG_ID",
                                  "TOP_DEPTH",
                                  "BASE_DEPTH",
                                  "MAJOR_ROCK_TYPE",
                                  "ROCK_MODIFIER",
                                  "BEDDING_TYPE",
                                  "SEQ_NO",
                                  "MAJOR_ROCK_TYPE_PCT",
                                  "CAT_DISPLAY_IND",
                                  "DRILLED_SECTION",
                                  "BRIEF_CMT",
                                  "PREFIX_CMT",
                                  "SUFFIX_CMT",
                                  "LITH_DESC",
                                  "DIP_ANGLE",
                                  "TVD_EXTENT_TOP",
                                  "TVD_EXTENT_BASE",
                                  "TOP_BEDDING_CONTACT",
                                  "BASE_BEDDING_CONTACT"};
    return cols;
}

// WriteInterbed lists its values in this same order; ID receives the lithology log id.
const QStringList& LithInterbedColumns() {
    static const QStringList cols{"UWI",
                                  "ID",
                                  "TOP_DEPTH",
                                  "BASE_DEPTH",
                                  "MAIN_LITHOLOGY",
                                  "SEC_LITHOLOGY",
                                  "TOP_PERCENT",
                                  "BASE_PERCENT",
                                  "BEDDING_TYPE",
                                  "SEC_GRAIN_SIZE_FROM",
                                  "SEC_GRAIN_SIZE_TO",
                                  "SEC_CARB_TEX_FROM",
                                  "SEC_CARB_TEX_TO",
                                  "INCLINED"};
    return cols;
}

// Matches the whole text, case included: "cra" is found, "CRA" and "fra" are not.
bool IsSymbolCategory(const QString& c) {
    static const QStringList symbols{"cra",  "bio",  "tr fs", "tbd_", "rkc_",
                                     "mtx_", "dia_", "fra_",  "geo_", "cem_"};
    return symbols.contains(c);
}

LithSubRow::LithSubRow(LithTable kind)
    : m_kind(kind), m_values(size_t(LithLayout(kind).columns.size())) {}

// The reference points into m_values, so a row made with NoValues must have its texts filled
// first.
QString& LithSubRow::col(const char* column) {
    const int i = LithLayout(m_kind).indexOf(column);
    static QString dummy;
    if (i < 0) {
        // The spare string is shared by all rows; clearing it keeps a text written under one
        // unknown name from being read under another.
        dummy.clear();
        return dummy;
    }
    return m_values[size_t(i)];
}

QString LithSubRow::col(const char* column) const {
    const int i = LithLayout(m_kind).indexOf(column);
    return i < 0 ? QString() : m_values[size_t(i)];
}

double LithSubRow::num(const char* column, double def) const {
    double v = def;
    const QString t = col(column);
    // Returns def, not v, so whatever a failed parse left in v is not used.
    if (t.isEmpty() || !ParseDoubleText(t, v))
        return def;
    return v;
}

void LithSubRow::setNum(const char* column, double value, int decimals) {
    col(column) = FormatFixed(value, decimals);
}

// Symbols and fills carry their own extent in TOP_DEPTH and BASE_DEPTH. In the other tables those
// two hold the bed's key, and the row's own extent is in the SUB_ columns.
static bool depthColumns(LithTable k) {
    return k == LithTable::BedSymbol || k == LithTable::GenericFill;
}

double LithSubRow::subTop() const {
    return num(depthColumns(m_kind) ? "TOP_DEPTH" : "SUB_TOP_DEPTH");
}
double LithSubRow::subBase() const {
    return num(depthColumns(m_kind) ? "BASE_DEPTH" : "SUB_BASE_DEPTH");
}
void LithSubRow::setSubTop(double v) {
    setNum(depthColumns(m_kind) ? "TOP_DEPTH" : "SUB_TOP_DEPTH", v);
}
void LithSubRow::setSubBase(double v) {
    setNum(depthColumns(m_kind) ? "BASE_DEPTH" : "SUB_BASE_DEPTH", v);
}

// The body runs after the member initializers and replaces their values, so the dip angle has to
// be given its four decimals again.
LithComponent::LithComponent() {
    m_strDipAngle = CNumberText();
    m_strDipAngle.SetDecimals(4);
    m_strSeqNo = CNumberText();
    m_strMajorRockTypePct = CNumberText();
}

// The counts must agree with the arrays and with list(): five categories plus the others make 6,
// six plus the others make 7. The pointers lead into this component and dangle once it is moved or
// destroyed, as when m_Components grows.
std::vector<std::vector<LithSubRow>*> LithComponent::lists(LithTable t) {
    const int n = t == LithTable::Subinterval1   ? 6
                  : t == LithTable::Subinterval2 ? 7
                  : t == LithTable::CategoryType ? 6
                  : t == LithTable::Count        ? 0
                                                 : 1;
    std::vector<std::vector<LithSubRow>*> out;
    for (int i = 0; i < n; ++i)
        out.push_back(list(t, i));
    return out;
}

// For category types i must be 0 to 5, as it is not checked; tables with a single list ignore it.
// In Subinterval1, i = 4 gives the "mtx" list and 5 the other categories.
std::vector<LithSubRow>* LithComponent::list(LithTable t, int i) {
    switch (t) {
    case LithTable::Subinterval1:
        return i < 5 ? &m_Subintervals1[i] : &m_OtherSubintervals1;
    case LithTable::Subinterval2:
        return i < 6 ? &m_Subintervals2[i] : &m_OtherSubintervals2;
    case LithTable::CategoryType:
        return &m_CategoryTypes[i];
    case LithTable::RockColor:
        return &m_RockColors;
    case LithTable::Classification:
        return &m_Classifications;
    case LithTable::GrainSize:
        return &m_GrainSizes;
    case LithTable::OilShow:
        return &m_OilShows;
    case LithTable::CarbTexture:
        return &m_CarbTextures;
    case LithTable::BedSymbol:
        return &m_BedSymbols;
    case LithTable::GenericFill:
    case LithTable::Count:
        break;
    }
    return &m_GenericFills;
}

void LithComponent::setSubRowStatus(char status) {
    // The bound relies on the enum order: tables placed before BedSymbol are included, later ones
    // are not.
    for (int t = 0; t < int(LithTable::BedSymbol); ++t)
        for (auto* list : lists(LithTable(t)))
            for (LithSubRow& r : *list)
                r.m_cStatus = status;
}

CLithIntervalData* CLithIntervalData::CopyFrom(const CLithIntervalData* source) {
    // Without the self test, the insert below would append the vector to itself, which std::vector
    // does not allow.
    if (!source || source == this)
        return this;
    m_dTopDepth = source->m_dTopDepth;
    m_dBaseDepth = source->m_dBaseDepth;
    m_strCycleBed = source->m_strCycleBed;
    m_strStructureType = source->m_strStructureType;
    m_strThinBedInd = source->m_strThinBedInd;
    m_strSampleQual = source->m_strSampleQual;
    m_strNoDataDesc = source->m_strNoDataDesc;
    m_strSampleId = source->m_strSampleId;
    m_cStatus = source->m_cStatus;
    m_Interbed.CopyFrom(source->m_Interbed);
    // Appending means a target that already holds components ends up with both sets; an exact copy
    // needs a fresh object, as Clone uses. Component and sub-row statuses come along unchanged.
    m_Components.insert(m_Components.end(), source->m_Components.begin(),
                        source->m_Components.end());
    return this;
}

void CLithIntervalData::SetStatus(char status) {
    m_cStatus = status;
    for (LithComponent& c : m_Components) {
        c.m_cStatus = status;
        c.setSubRowStatus(status);
    }
}

// Sub-rows keep their status, so marking components alone does not make WriteSubTable rewrite the
// detail tables.
void CLithIntervalData::SetComponentsStatus(char status) {
    for (LithComponent& c : m_Components)
        c.m_cStatus = status;
}
