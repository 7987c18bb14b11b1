/*
 * Builds load filters, creates rows and writes back changes for three kinds of depth symbols:
 * free-standing symbols, permeability intervals and oil stains. The filters share three modes: 'a'
 * takes everything under the keys, 's' one top depth, and any other mode the tops between
 * m_dLoadedTop and m_dLoadedBase, which must be set beforehand. Inserting a row places it by depth
 * and records the changed span for the caller. Symbols and permeability rows are written with
 * values the buffer holds, so that its own filter finds them again. Oil stains also have a search
 * that snaps a depth to a neighbouring edge.
 */
#include "data/symbol_write_back.h"

#include "data/filter_terms.h"
#include "platform/sql_text.h"

KV_IMPLEMENT_ROW(CGeoPermeabilityData)
KV_IMPLEMENT_ROW(COilStainData)

namespace {

// A depth text as its value written again with the field's decimals.
void NormaliseDepth(CNumberText& depth) {
    // An empty depth stays empty; without the test it would turn into 0. With two decimals, 100.5
    // becomes 100.50.
    if (!depth.IsNull())
        depth.SetValue(depth.GetValue(0.0));
}

} // namespace

// ---- Free-standing symbols ------------------------------------------------------

void CNBRSymbolBuffer::BuildFilter(char mode) {
    // The generic flag wins: the category key is not looked at when it is set.
    if (m_bGeneric) {
        BuildGenericFilter(mode);
        return;
    }
    // The keys are compared exactly; an unknown key keeps the previous filter.
    const QString& key = m_strCategoryKey;
    // Two keys share one filter, so a buffer for either of them loads both families.
    if (key == QLatin1String("Sed") || key == QLatin1String("Bio"))
        BuildSedBioFilter(mode);
    else if (key == QLatin1String("Trace"))
        BuildTraceFossilFilter(mode);
    else if (key == QLatin1String("Rocks"))
        BuildRockAccessoryFilter(mode);
    else if (key == QLatin1String("Dia"))
        BuildDiagenesisFilter(mode);
    else if (key == QLatin1String("Frac"))
        BuildFractureFilter(mode);
    else if (key == QLatin1String("Geo Perm"))
        BuildGeoPermFilter(mode);
}

// Joins the well, the family's clause, the depth condition and the tail, in that order. The clause
// must start with AND and keep its alternatives in brackets, because AND binds tighter than OR:
// without them, symbols of other wells would match.
void CNBRSymbolBuffer::SetFamilyFilter(char mode, const QString& clause, const QString& tail, bool sortRange) {
    m_pSet->m_filter.clear();
    const QString uwi = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + clause;
    const QString top = FormatLoadDepth(m_dLoadedTop);
    // The loaded depths play no part in this mode.
    if (mode == 'a') {
        m_pSet->m_filter = uwi + tail;
        m_pSet->m_sort = QStringLiteral("TOP_DEPTH ASC");
    } else if (mode == 's') {
        // Sets no sort, so an earlier one stays in force.
        m_pSet->m_filter = uwi + QStringLiteral("  AND TOP_DEPTH = ") + top + tail;
    } else {
        // Both ends are included, but just the top is tested: for 100 to 120, a symbol from 95 to
        // 105 is left out, and one from 118 to 130 is taken.
        m_pSet->m_filter = uwi + QStringLiteral(" AND TOP_DEPTH >= ") + top + QStringLiteral("  AND TOP_DEPTH <= ") +
                           FormatLoadDepth(m_dLoadedBase) + tail;
        // The families that pass false keep the sort they had.
        if (sortRange)
            m_pSet->m_sort = QStringLiteral("TOP_DEPTH ASC");
    }
}

void CNBRSymbolBuffer::BuildSedBioFilter(char mode) {
    SetFamilyFilter(mode,
                    QStringLiteral(" AND (CATEGORY = 'xlam' OR CATEGORY = 'xbed' OR CATEGORY = 'c_other' OR "
                                   "CATEGORY = 'bio' )"),
                    {}, false);
}

void CNBRSymbolBuffer::BuildTraceFossilFilter(char mode) {
    SetFamilyFilter(mode, QStringLiteral(" AND (CATEGORY = 'trace fossils')"), {}, false);
}

void CNBRSymbolBuffer::BuildRockAccessoryFilter(char mode) {
    SetFamilyFilter(mode,
                    QStringLiteral(" AND (CATEGORY = 'rkc' OR CATEGORY = 'tbd' OR CATEGORY = 'mtx'  OR "
                                   "CATEGORY = 'cem')"),
                    {}, false);
}

namespace {
QString BedRestrictedTerm(bool restricted) {
    // There is a condition either way, so restricted and unrestricted symbols do not mix in one
    // load.
    return restricted ? QStringLiteral(" AND BED_RESTRICTED = 'y'") : QStringLiteral(" AND BED_RESTRICTED = 'n'");
}
} // namespace

void CNBRSymbolBuffer::BuildDiagenesisFilter(char mode) {
    // The flag used here is the one FillColumns writes, so a symbol saved by this buffer is found
    // by it again.
    SetFamilyFilter(mode, QStringLiteral(" AND (CATEGORY = 'diagenesis')"), BedRestrictedTerm(m_bBedRestricted),
                    true);
}

void CNBRSymbolBuffer::BuildGeoPermFilter(char mode) {
    SetFamilyFilter(mode, QStringLiteral(" AND (CATEGORY = 'geo perm')"), BedRestrictedTerm(m_bBedRestricted), true);
}

void CNBRSymbolBuffer::BuildFractureFilter(char mode) {
    SetFamilyFilter(mode, QStringLiteral(" AND (CATEGORY = 'fractures')"), BedRestrictedTerm(m_bBedRestricted),
                    true);
}

void CNBRSymbolBuffer::BuildGenericFilter(char mode) {
    // A percent sign in the category turns the comparison into a pattern: abc% gives LIKE 'abc%',
    // while abc gives = 'abc'. An underscore alone does not switch to LIKE.
    const QString op = m_strGenericCategory.contains(QLatin1Char('%')) ? QStringLiteral("LIKE ")
                                                                       : QStringLiteral("= ");
    // The category is quoted since it comes from a member, not from a fixed list as in the other
    // families.
    SetFamilyFilter(mode, QStringLiteral(" AND CATEGORY ") + op + kv::sqlQuote(m_strGenericCategory),
                    QStringLiteral(" AND IS_GENERIC = 'y'"), false);
}

CBufferDataObject* CNBRSymbolBuffer::CreateRowFromRecordset(char) {
    const CNBRSymbolSet& rs = *m_pSet;
    auto* row = new CNBRSymbolData();
    // Numbers are copied whole, so empty values stay empty. The bed restriction is not read into
    // the row, because it belongs to the buffer.
    row->m_strTopDepth = rs.m_TOP_DEPTH;
    row->m_strBaseDepth = rs.m_BASE_DEPTH;
    row->m_strPosX = rs.m_POS_X;
    row->m_strAbundance = rs.m_ABUNDANCE;
    row->m_strCategory = rs.m_CATEGORY;
    row->m_strLongForm = rs.m_LONG_FORM;
    row->m_strShortForm = rs.m_SHORT_FORM;
    row->m_strUWI = rs.m_UWI;
    row->m_strIsGeneric = rs.m_IS_GENERIC;
    return row;
}

// The table has no group column: a symbol is found by its well, name,
// position, category and depths.
QString CNBRSymbolBuffer::StoredRowFilter(const CNBRSymbolData& row) const {
    // The helpers bring their own AND. The values must be those stored, so a moved symbol has to
    // be looked up by its old row.
    return CExtRecordset::SqlTextTerm("UWI", row.m_strUWI) + AndTextTerm("SHORT_FORM", row.m_strShortForm) +
           AndNumberTerm("POS_X", row.m_strPosX) + AndTextTerm("CATEGORY", row.m_strCategory) +
           AndNumberTerm("TOP_DEPTH", row.m_strTopDepth) + AndNumberTerm("BASE_DEPTH", row.m_strBaseDepth);
}

void CNBRSymbolBuffer::FillColumns(CNBRSymbolSet& rs, CNBRSymbolData& row, bool adding) {
    if (adding)
        rs.m_UWI = row.m_strUWI; // an update keeps the stored well
    rs.m_ABUNDANCE = row.m_strAbundance;
    rs.m_TOP_DEPTH = row.m_strTopDepth;
    rs.m_BASE_DEPTH = row.m_strBaseDepth;
    rs.m_CATEGORY = row.m_strCategory;
    rs.m_LONG_FORM = row.m_strLongForm;
    rs.m_POS_X = row.m_strPosX;
    rs.m_SHORT_FORM = row.m_strShortForm;
    rs.m_IS_GENERIC = row.m_strIsGeneric;
    // The buffer's own flag: what it writes is what its filter reads back.
    rs.m_BED_RESTRICTED = m_bBedRestricted ? QStringLiteral("y") : QStringLiteral("n");
}

bool CNBRSymbolBuffer::SameStoredRow(const CNBRSymbolData& cached, const CNBRSymbolData& row) const {
    // Compares the long form, where the stored filter uses the short one. Depths and position are
    // compared by value, so an empty one equals 0.
    return cached.m_strBaseDepth.GetValue(0.0) == row.m_strBaseDepth.GetValue(0.0) &&
           cached.m_strTopDepth.GetValue(0.0) == row.m_strTopDepth.GetValue(0.0) &&
           cached.m_strPosX.GetValue(0.0) == row.m_strPosX.GetValue(0.0) &&
           cached.m_strLongForm == row.m_strLongForm && cached.m_strCategory == row.m_strCategory;
}

bool CNBRSymbolBuffer::InsertCachedRow(CNBRSymbolData* row) {
    if (!row)
        return true;
    // Rewrites the depths in the passed row itself, before the row is placed, so that place, text
    // and changed span come from the same values.
    NormaliseDepth(row->m_strTopDepth);
    NormaliseDepth(row->m_strBaseDepth);
    InsertRowByDepth(row);
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}

// Only the first cached twin goes; false when none is cached (a delete then reloads).
bool CNBRSymbolBuffer::RemoveCachedRow(CNBRSymbolData* row) {
    if (!row)
        return true;
    // Brings the depths to the form InsertCachedRow gave the cached ones, so that the exact
    // comparison in SameStoredRow can match.
    NormaliseDepth(row->m_strTopDepth);
    NormaliseDepth(row->m_strBaseDepth);
    // If nothing was removed, the changed span keeps its former value.
    if (!CWriteBackBuffer::RemoveCachedRow(row))
        return false;
    // The row is read after the base call, so it must be an object that the removal leaves alive.
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}

// ---- Geological permeability ---------------------------------------------------------

CGeoPermeabilityData::CGeoPermeabilityData() {
    m_strTopDepth.SetDecimals(2);
    m_strBaseDepth.SetDecimals(2);
}

void CGeoPermeabilityBuffer::BuildFilter(char mode) {
    // The keys are common to all modes; the group is compared as text, unlike that of the oil
    // stains.
    const QString keys = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + AndTextTerm("GROUP_ID", m_strGroupId);
    const QString top = FormatLoadDepth(m_dLoadedTop);
    if (mode == 'a') {
        m_pSet->m_filter = keys;
        m_pSet->m_sort = QStringLiteral("TOP_DEPTH ASC");
    } else if (mode == 's') {
        // No sort is set here or in the range mode below; that of a full load remains.
        m_pSet->m_filter = keys + QStringLiteral("  AND TOP_DEPTH = ") + top;
    } else {
        m_pSet->m_filter = keys + QStringLiteral(" AND TOP_DEPTH >= ") + top + QStringLiteral("  AND TOP_DEPTH <= ") +
                           FormatLoadDepth(m_dLoadedBase);
    }
}

QString CGeoPermeabilityBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const CGeoPermeabilityData* r = RowOf(rows, i);
    // Top, well and base with blanks between, such as "100.00 W1 110.00". The base keeps apart
    // intervals that start at the same depth.
    return r->m_strTopDepth.GetText() + QLatin1Char(' ') + r->m_strUWI + QLatin1Char(' ') +
           r->m_strBaseDepth.GetText();
}

CBufferDataObject* CGeoPermeabilityBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    const CGeoPermeabilitySet& rs = *m_pSet;
    auto* row = new CGeoPermeabilityData();
    // Passing the value on, not the whole number, keeps the two decimals of the row, and the null
    // tests keep empty depths from becoming 0.
    if (!rs.m_TOP_DEPTH.IsNull())
        row->m_strTopDepth.SetValue(rs.m_TOP_DEPTH.GetValue(0.0));
    if (!rs.m_BASE_DEPTH.IsNull())
        row->m_strBaseDepth.SetValue(rs.m_BASE_DEPTH.GetValue(0.0));
    row->m_strUWI = rs.m_UWI;
    row->m_strGroupId = rs.m_GROUP_ID;
    row->m_strPermeabilityType = rs.m_PERMEABILITY_TYPE;
    return row;
}

QString CGeoPermeabilityBuffer::StoredRowFilter(const CGeoPermeabilityData& row) const {
    // Well and group come from the buffer, as in FillColumns, so the row's own copies may be
    // unset.
    return CExtRecordset::SqlTextTerm("UWI", m_strUWI) + AndTextTerm("GROUP_ID", m_strGroupId) +
           AndNumberTerm("TOP_DEPTH", row.m_strTopDepth) + AndNumberTerm("BASE_DEPTH", row.m_strBaseDepth);
}

// The buffer's well and group go with every written row, so the buffer's
// own filter finds it again.
void CGeoPermeabilityBuffer::FillColumns(CGeoPermeabilitySet& rs, CGeoPermeabilityData& row, bool adding) {
    // The row is changed too, not just the record, so its keys agree with what is stored.
    row.m_strUWI = m_strUWI;
    row.m_strGroupId = m_strGroupId;
    if (adding)
        rs.m_UWI = m_strUWI;
    // Written on updates as well, unlike the well, which is set just for a new record.
    rs.m_GROUP_ID = m_strGroupId;
    rs.m_BASE_DEPTH = row.m_strBaseDepth;
    rs.m_PERMEABILITY_TYPE = row.m_strPermeabilityType;
    rs.m_TOP_DEPTH = row.m_strTopDepth;
}

bool CGeoPermeabilityBuffer::SameStoredRow(const CGeoPermeabilityData& cached,
                                           const CGeoPermeabilityData& row) const {
    // The type is not compared: a change of type alone still finds its cached row.
    return cached.m_strBaseDepth.GetValue(0.0) == row.m_strBaseDepth.GetValue(0.0) &&
           cached.m_strTopDepth.GetValue(0.0) == row.m_strTopDepth.GetValue(0.0) && cached.m_strUWI == row.m_strUWI;
}

bool CGeoPermeabilityBuffer::InsertCachedRow(CGeoPermeabilityData* row) {
    if (!row)
        return true;
    // The depths are used as they come, without the rewriting that symbols get.
    InsertRowByDepth(row);
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}

// ---- Oil stains -----------------------------------------------------------------------

COilStainData::COilStainData() {
    // Five decimals against two for the permeability depths; the colour is a whole number.
    m_strTopDepth.SetDecimals(5);
    m_strBaseDepth.SetDecimals(5);
    m_strColor.SetDecimals(0);
}

void COilStainBuffer::BuildFilter(char mode) {
    // The group is a number: written from its parsed value (an empty group selects nothing).
    const QString group = QStringLiteral(" AND ") + CExtRecordset::SqlNumberTerm("GROUP_ID", m_strGroupId);
    const QString uwi = CExtRecordset::SqlTextTerm("UWI", m_strUWI);
    const QString top = FormatLoadDepth(m_dLoadedTop);
    if (mode == 'a') {
        // The group condition ends the filter in each mode, after any depth condition.
        m_pSet->m_filter = uwi + group;
        m_pSet->m_sort = QStringLiteral("TOP_DEPTH ASC");
    } else if (mode == 's') {
        m_pSet->m_filter = uwi + QStringLiteral("  AND TOP_DEPTH = ") + top + group;
    } else {
        m_pSet->m_filter = uwi + QStringLiteral(" AND TOP_DEPTH >= ") + top + QStringLiteral("  AND TOP_DEPTH <= ") +
                           FormatLoadDepth(m_dLoadedBase) + group;
    }
}

CBufferDataObject* COilStainBuffer::CreateRowFromRecordset(char) {
    const COilStainSet& rs = *m_pSet;
    auto* row = new COilStainData();
    row->m_strTopDepth = rs.m_TOP_DEPTH;
    row->m_strBaseDepth = rs.m_BASE_DEPTH;
    row->m_strColor = rs.m_COLOR;
    row->m_strType = rs.m_TYPE;
    return row;
}

// Looks for the edge nearest to d within t: the base of the row above or the top of the row below;
// -1 means none. With rows 100 to 110 and 120 to 130 and t = 3, 112 gives 110, 118 gives 120 and
// 115 gives -1.
double COilStainBuffer::SnapDepth(double d, double t) {
    const int count = GetCount();
    auto topOf = [&](int k) { return RowAt(k)->m_strTopDepth.GetValue(0.0); };
    auto baseOf = [&](int k) { return RowAt(k)->m_strBaseDepth.GetValue(0.0); };
    const int i = FindByDepth(d, QStringLiteral("<="), 1);
    const int j = FindByDepth(d, QStringLiteral(">="), 1);
    // No row starts at or above d, so the top of the next row is the one candidate.
    if (i == -1) {
        if (j < 0 || j >= count)
            return -1.0;
        const double top = topOf(j);
        return top <= d + t && top > d ? top : -1.0;
    }
    if (i < 0 || i >= count)
        return -1.0;
    double lower = -1.0;
    const double base = baseOf(i);
    // The base has to lie at or above d. Inside a row, say 109 in 100 to 110, the base at 110 is
    // therefore not offered.
    if (base >= d - t && base <= d)
        lower = base;
    double upper = -1.0;
    // Having no row below is normal at the end of the list; a base found above can still be
    // returned.
    if (j != -1) {
        if (j < 0 || j >= count)
            return -1.0;
        const double top = topOf(j);
        if (top >= d && top <= d + t)
            upper = top;
    }
    // The exact comparison works because -1.0 is assigned as a literal and not calculated.
    if (lower == -1.0)
        return upper;
    if (upper == -1.0)
        return lower;
    // Both edges are in reach, so the nearer wins and a tie goes to the lower-lying top: with t =
    // 6, 114 gives 110 (4 against 6), and 115 gives 120 (5 against 5).
    return upper - d > d - lower ? lower : upper;
}
