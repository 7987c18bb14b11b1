/*
 * Reads generic intervals and fill types into rows, and supplies the interval-specific steps of
 * writing a change back. For a write, StoredRowFilter describes the database twin of a row,
 * FillColumns moves the row into the recordset, and SameStoredRow recognises its cached
 * counterpart. InsertCachedRow and RemoveCachedRow then keep the cache in step and note the depth
 * range that changed. All of these depend on one rule: a FILL_ID is compared and written in its
 * stored form, which StoredGenericFillId produces. The searches scan the rows, and some of them
 * rely on tops ascending within a group.
 */
#include "data/generic_write_back.h"

#include "data/filter_terms.h"

KV_IMPLEMENT_ROW(CGenericGroupData)
KV_IMPLEMENT_ROW(CFillTypeData)

namespace {

const QString kFacies = QStringLiteral("Facies");

// A null depth counts as 0 in every comparison made through these two helpers.
double Top(const CGenericData& r) { return r.m_strTopDepth.GetValue(0.0); }
double BaseOf(const CGenericData& r) { return r.m_strBaseDepth.GetValue(0.0); }

// Orders rows as the load sorts them: group (any case), then top.
bool SortsAfter(const CGenericData& a, const CGenericData& b) {
    // This must agree with the buffer's sort columns, or an inserted row would stand elsewhere
    // than after a reload. "sand" at 20 sorts after "Sand" at 10, because the groups tie and the
    // top decides.
    const int c = QString::compare(a.m_strGroupId, b.m_strGroupId, Qt::CaseInsensitive);
    return c > 0 || (c == 0 && Top(a) > Top(b));
}

} // namespace

QString StoredGenericFillId(const QString& fillId, const QString& systemInfo) {
    const QString suffix = QString::fromLatin1(kFreeFillMarker);
    // Applying this twice changes nothing more: "Sand" becomes "Sand   []" and then stays so.
    // FillColumns and SameStoredRow can therefore pass an ID in either form.
    if (systemInfo == kFacies || fillId.endsWith(suffix))
        return fillId;
    return fillId + suffix;
}

// FILL_ID is copied without conversion, so a caller that writes must bring it into stored form
// first.
CGenericSet& SetFromData(CGenericSet& set, const CGenericData& row) {
    set.m_UWI = row.m_strUWI;
    set.m_GROUP_ID = row.m_strGroupId;
    set.m_FILL_ID = row.m_strFillId;
    set.m_TOP_DEPTH = row.m_strTopDepth;
    set.m_BASE_DEPTH = row.m_strBaseDepth;
    set.m_TEXT_VERT_ALIGNMENT = row.m_strTextVertAlignment;
    set.m_TEXT_HORZ_ALIGNMENT = row.m_strTextHorzAlignment;
    set.m_TEXT_ORIENTATION = row.m_strTextOrientation;
    set.m_DISPLAY_FILL = row.m_strDisplayFill;
    set.m_DISPLAY_TEXT = row.m_strDisplayText;
    set.m_DISPLAY_LONGFORM = row.m_strDisplayLongForm;
    set.m_DISPLAY_TEXT_OPAQUE = row.m_strDisplayTextOpaque;
    set.m_SYSTEM_INFO = row.m_strSystemInfo;
    set.m_NUM_DATA1 = row.m_strNumData1;
    set.m_TEXT_DATA1 = row.m_strTextData1;
    return set;
}

// ---- Intervals -------------------------------------------------------------------

void CGenericBuffer::BuildFilter(char) {
    QString f = CExtRecordset::SqlTextTerm("UWI", m_strUWI);
    // The flag picks one of two kinds of interval: facies rows by SYSTEM_INFO, free-standing ones
    // by the last five characters of FILL_ID, which are three spaces and the brackets.
    if (m_bFacies)
        f += QStringLiteral("  AND SYSTEM_INFO = 'Facies'");
    else
        f += QStringLiteral("  AND ((Right([FILL_ID],5)='   []'))");
    // With no group set, the intervals of all groups of the well are loaded.
    if (!m_strGroupId.isEmpty())
        f += AndTextTerm("GROUP_ID", m_strGroupId);
    m_pSet->m_filter = f;
}

QString CGenericBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const CGenericData* r = RowOf(rows, i);
    // Group "Sand" with top 1234.5 gives "sand 1234.50". Tops that differ only beyond the second
    // decimal share a key.
    return r->m_strGroupId.toLower() + QLatin1Char(' ') + FormatFixed(Top(*r), 2);
}

CBufferDataObject* CGenericBuffer::CreateRowFromRecordset(char) {
    // Tested before the row is allocated, so the early return leaves nothing behind.
    if (!m_pSet->GetDatabase())
        return nullptr;
    const CGenericSet& rs = *m_pSet;
    auto* row = new CGenericData();
    row->m_strUWI = rs.m_UWI;
    row->m_strGroupId = rs.m_GROUP_ID;
    row->m_strFillId = rs.m_FILL_ID;
    row->m_strTopDepth = rs.m_TOP_DEPTH;
    row->m_strBaseDepth = rs.m_BASE_DEPTH;
    row->m_strTextVertAlignment = rs.m_TEXT_VERT_ALIGNMENT;
    row->m_strTextHorzAlignment = rs.m_TEXT_HORZ_ALIGNMENT;
    row->m_strTextOrientation = rs.m_TEXT_ORIENTATION;
    row->m_strDisplayFill = rs.m_DISPLAY_FILL;
    row->m_strDisplayText = rs.m_DISPLAY_TEXT;
    row->m_strDisplayLongForm = rs.m_DISPLAY_LONGFORM;
    row->m_strDisplayTextOpaque = rs.m_DISPLAY_TEXT_OPAQUE;
    row->m_strSystemInfo = rs.m_SYSTEM_INFO;
    row->m_strNumData1 = rs.m_NUM_DATA1;
    row->m_strTextData1 = rs.m_TEXT_DATA1;
    return row;
}

// The stored twin is found with the FILL_ID as it was written.
QString CGenericBuffer::StoredRowFilter(const CGenericData& row) const {
    // All five columns must match. After an edit of the depths or texts, only a row that still
    // holds the old values finds the stored record.
    return CExtRecordset::SqlTextTerm("UWI", row.m_strUWI) + AndTextTerm("GROUP_ID", row.m_strGroupId) +
           AndTextTerm("FILL_ID", StoredGenericFillId(row.m_strFillId, row.m_strSystemInfo)) +
           AndNumberTerm("TOP_DEPTH", row.m_strTopDepth) + AndNumberTerm("BASE_DEPTH", row.m_strBaseDepth);
}

// The row takes the FILL_ID as stored, so the cached row is the one a reload reads.
void CGenericBuffer::FillColumns(CGenericSet& rs, CGenericData& row, bool adding) {
    // The conversion must come before SetFromData, which copies the ID as it stands.
    row.m_strFillId = StoredGenericFillId(row.m_strFillId, row.m_strSystemInfo);
    // SetFromData overwrites every bound member, so the well is saved first and put back for an
    // update.
    const QString storedUwi = rs.m_UWI;
    SetFromData(rs, row);
    if (!adding)
        rs.m_UWI = storedUwi; // an update keeps the stored well
}

bool CGenericBuffer::SameStoredRow(const CGenericData& cached, const CGenericData& row) const {
    // Depths must be exactly equal and the group must match in case. The well is not compared,
    // since the filter admits only one. For free-standing intervals "Sand" and "Sand   []" count
    // as the same fill.
    return BaseOf(cached) == BaseOf(row) && Top(cached) == Top(row) && cached.m_strGroupId == row.m_strGroupId &&
           StoredGenericFillId(cached.m_strFillId, cached.m_strSystemInfo) ==
               StoredGenericFillId(row.m_strFillId, row.m_strSystemInfo);
}

bool CGenericBuffer::InsertCachedRow(CGenericData* row) {
    // No row means nothing to insert, which counts as success.
    if (!row)
        return true;
    int k = GetCount();
    // The walk goes up from the end and stops at the first row that does not sort after the new
    // one, so equal rows keep their place ahead of it. With tops 10, 20, 30 in one group and a new
    // 20, k goes from 3 to 2 and the row is placed after index 1. In an empty buffer it is placed
    // after -1, at the front.
    while (k > 0 && SortsAfter(*RowAt(k - 1), *row))
        --k;
    PlaceRowAfter(k - 1, row);
    m_dChangedTop = Top(*row);
    m_dChangedBase = BaseOf(*row);
    return true;
}

bool CGenericBuffer::RemoveCachedRow(CGenericData* row) {
    if (!row)
        return true;
    // When the base class refuses the removal, the changed range is not set here.
    if (!CWriteBackBuffer::RemoveCachedRow(row))
        return false;
    m_dChangedTop = Top(*row);
    m_dChangedBase = BaseOf(*row);
    return true;
}

int CGenericBuffer::FindIntervalInGroup(const CNumberText& depth, const QString& op) const {
    const double d = depth.GetValue(0.0);
    for (int i = 0; i < GetCount(); ++i) {
        const CGenericData& r = *RowAt(i);
        // The group is matched exactly here, case included, although the sort order ignores case.
        if (r.m_strGroupId != m_strGroupId)
            continue;
        const double t = Top(r), b = BaseOf(r);
        bool hit = false;
        // The base is exclusive: an interval from 10 to 20 meets "<=" at depth 10 but not at 20.
        // The "<" forms find an interval around the depth, the ">" forms one that starts below it,
        // and "=" looks at the top alone. An unknown operator matches nothing, so the result is
        // -1.
        if (op == QLatin1String("<="))
            hit = t <= d && b > d;
        else if (op == QLatin1String("<"))
            hit = t < d && b > d;
        else if (op == QLatin1String(">="))
            hit = t >= d && b > d;
        else if (op == QLatin1String(">"))
            hit = t > d && b > d;
        else if (op == QLatin1String("="))
            hit = t == d;
        if (hit)
            return i;
    }
    return -1;
}

int CGenericBuffer::FindInsertIndexInGroup(const CNumberText& depth) const {
    const double d = depth.GetValue(0.0);
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const CGenericData& r = *RowAt(i);
        if (r.m_strGroupId != m_strGroupId)
            continue;
        // Stopping early relies on tops ascending within the group. With tops 10, 20, 30 and depth
        // 20 the answer is the row at 10. The index counts through the whole buffer, not within
        // the group.
        if (Top(r) >= d)
            break;
        found = i;
    }
    return found;
}

int CGenericBuffer::FindRow(const QString& groupId, const QString& fillId, const CNumberText& top,
                            const CNumberText& base) const {
    // The scan runs to the end so that the last of several identical rows wins. The fill text is
    // compared as held, so "Sand" does not find a row holding "Sand   []".
    int found = -1;
    for (int i = 0; i < GetCount(); ++i) {
        const CGenericData& r = *RowAt(i);
        if (r.m_strGroupId == groupId && r.m_strFillId == fillId && Top(r) == top.GetValue(0.0) &&
            BaseOf(r) == base.GetValue(0.0))
            found = i;
    }
    return found;
}

int CGenericBuffer::FindFaciesRowAt(const CNumberText& depth) const {
    // Tells a buffer that has no row array from one whose rows do not cover the depth.
    if (!m_pRows)
        return -2;
    const double d = depth.GetValue(0.0);
    for (int i = 0; i < GetCount(); ++i) {
        const CGenericData& r = *RowAt(i);
        // Both ends are inclusive, unlike in FindIntervalInGroup. Where 10 to 20 meets 20 to 30,
        // depth 20 gives the upper interval because it comes first.
        if (r.m_strGroupId == m_strGroupId && r.m_strSystemInfo == kFacies && Top(r) <= d && BaseOf(r) >= d)
            return i;
    }
    return -1;
}

// ---- Fill types -------------------------------------------------------------------------

CFillTypeData::CFillTypeData() {
    for (CNumberText* n : {&m_strBgColorRed, &m_strBgColorGreen, &m_strBgColorBlue, &m_strFgColorRed,
                           &m_strFgColorGreen, &m_strFgColorBlue, &m_strSpareNumber})
        n->SetDecimals(0);
    for (CNumberText* n : {&m_strSample, &m_strSampleMin, &m_strSampleMax, &m_strLcMax})
        n->SetDecimals(2);
}

void CFillTypeBuffer::BuildFilter(char) {
    // Cleared first, so that the filter of an earlier group does not survive when the group is now
    // empty.
    m_pSet->m_filter.clear();
    if (!m_strGroupId.isEmpty())
        m_pSet->m_filter = CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId);
}

QString CFillTypeBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const CFillTypeData* r = RowOf(rows, i);
    // Trimming removes the joining space when one part is empty: no group and fill "Sand" gives
    // "sand", while group "Rock" gives "rock sand".
    return (r->m_strGroupId + QLatin1Char(' ') + r->m_strFillId).toLower().trimmed();
}

CBufferDataObject* CFillTypeBuffer::CreateRowFromRecordset(char) {
    // Without a database no row is made, and the caller has to accept null.
    if (!m_pSet->GetDatabase())
        return nullptr;
    const CFillTypesSet& rs = *m_pSet;
    auto* row = new CFillTypeData();
    row->m_strGroupId = rs.m_GROUP_ID;
    row->m_strFillId = rs.m_FILL_ID;
    row->m_strLongName = rs.m_LONG_NAME;
    row->m_strBgColorRed = rs.m_BG_COLOR_RED;
    row->m_strBgColorGreen = rs.m_BG_COLOR_GREEN;
    row->m_strBgColorBlue = rs.m_BG_COLOR_BLUE;
    row->m_strFgColorRed = rs.m_FG_COLOR_RED;
    row->m_strFgColorGreen = rs.m_FG_COLOR_GREEN;
    row->m_strFgColorBlue = rs.m_FG_COLOR_BLUE;
    row->m_strPattern = rs.m_PATTERN;
    row->m_strGradient = rs.m_GRADIENT;
    row->m_strText1 = rs.m_TEXT1;
    row->m_strType = rs.m_TYPE;
    row->m_strSample = rs.m_SAMPLE;
    row->m_strSampleMin = rs.m_SAMPLE_MIN;
    row->m_strSampleMax = rs.m_SAMPLE_MAX;
    row->m_strLcMax = rs.m_LC_MAX;
    row->m_strFaciesCode = rs.m_FACIES_CODE;
    return row;
}
