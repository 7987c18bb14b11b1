/*
 * Builds the filters, copies the columns and keeps the caches for rock polygons, scale ranges and
 * accessory symbols, all narrowed to one well and group. Polygons and accessories load by depth
 * window and can be written back: StoredRowFilter finds the stored record by a row's position,
 * FillColumns sets the new values, and InsertCachedRow and RemoveCachedRow bring the cache into
 * line and widen the loaded and changed ranges. Within a group, position alone identifies a row;
 * rock type, colour, category and symbol type take no part. Scale ranges load as a whole group
 * instead.
 */
#include "data/det_lithology_buffer.h"

#include <algorithm>

KV_IMPLEMENT_ROW(CDetLithologyData)
KV_IMPLEMENT_ROW(CDetLithScaleData)
KV_IMPLEMENT_ROW(CDetAccessoryData)

namespace {
QString KeysTerm(const QString& uwi, const QString& group) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GROUP_ID", group);
}
} // namespace

// ---- Rows -------------------------------------------------------------------

CDetLithologyData::CDetLithologyData() {
    for (CNumberText* n : {&m_strMd1, &m_strTvd1, &m_strMd2, &m_strTvd2, &m_strMd3, &m_strTvd3, &m_strMd4, &m_strTvd4})
        n->SetDecimals(2);
    m_strSeqNo.SetDecimals(0);
}

CDetLithologyData* CDetLithologyData::CopyFrom(const CDetLithologyData& other) {
    if (&other != this)
        *this = other;
    return this;
}

// No depth order is assumed among the corners: MDs of 1200, 1210, 1195 and 1205 give a top of
// 1195, and MdBase gives 1210.
double CDetLithologyData::MdTop() const {
    return std::min({m_strMd1.GetValue(0.0), m_strMd2.GetValue(0.0), m_strMd3.GetValue(0.0), m_strMd4.GetValue(0.0)});
}

double CDetLithologyData::MdBase() const {
    return std::max({m_strMd1.GetValue(0.0), m_strMd2.GetValue(0.0), m_strMd3.GetValue(0.0), m_strMd4.GetValue(0.0)});
}

CDetAccessoryData::CDetAccessoryData() {
    m_strMd.SetDecimals(2);
    m_strTvd.SetDecimals(2);
}

CDetAccessoryData* CDetAccessoryData::CopyFrom(const CDetAccessoryData& other) {
    if (&other != this)
        *this = other;
    return this;
}

// ---- Detailed lithology -----------------------------------------------------------

void CDetLithologyBuffer::BuildFilter(char mode) {
    const QString top = FormatLoadDepth(m_dLoadedTop);
    const QString base = FormatLoadDepth(m_dLoadedBase);
    QString f = KeysTerm(m_strUWI, m_strGroupId);
    // Mode 's' asks for polygons whose MD_1 is one depth, carried in m_dLoadedTop. Otherwise the
    // filter takes polygons with MD_1 in the window, both ends included, and those that start
    // above it but reach in. For a window of 1000 to 1100, a polygon with MD_1 990 and MD_3 1005
    // is loaded; one with MD_1 990 and its deepest corner at 1000 is not.
    if (mode == 's')
        f += QStringLiteral(" AND MD_1 = ") + top;
    else
        f += QStringLiteral(" AND ((MD_1 >= ") + top + QStringLiteral(" AND MD_1 <= ") + base +
             QStringLiteral(") OR (MD_1 < ") + top + QStringLiteral(" AND (MD_2 > ") + top +
             QStringLiteral(" OR MD_3 > ") + top + QStringLiteral(" OR MD_4 > ") + top + QStringLiteral(")))");
    m_pSet->m_filter = f;
}

CBufferDataObject* CDetLithologyBuffer::CreateRowFromRecordset(char status) {
    const CDetLithologySet& rs = *m_pSet;
    auto* r = new CDetLithologyData();
    r->m_strMd1 = rs.m_MD_1;
    r->m_strTvd1 = rs.m_TVD_1;
    r->m_strMd2 = rs.m_MD_2;
    r->m_strTvd2 = rs.m_TVD_2;
    r->m_strMd3 = rs.m_MD_3;
    r->m_strTvd3 = rs.m_TVD_3;
    r->m_strMd4 = rs.m_MD_4;
    r->m_strTvd4 = rs.m_TVD_4;
    r->m_strMajorRockType = rs.m_MAJOR_ROCK_TYPE;
    r->m_strRockModifier = rs.m_ROCK_MODIFIER;
    r->m_strColor = rs.m_COLOR;
    r->m_strSeqNo = rs.m_SEQ_NO;
    // A status of 0 leaves the row's own initial status.
    if (status)
        r->m_cStatus = status;
    return r;
}

// All eight corner values go in, since several polygons may share MD_1. Polygons with equal
// corners therefore share one filter, whatever their rock or sequence number.
QString CDetLithologyBuffer::StoredRowFilter(const CDetLithologyData& r) const {
    QString f = KeysTerm(m_strUWI, m_strGroupId);
    const std::pair<const char*, const CNumberText*> corners[] = {
        {"MD_1", &r.m_strMd1}, {"TVD_1", &r.m_strTvd1}, {"MD_2", &r.m_strMd2}, {"TVD_2", &r.m_strTvd2},
        {"MD_3", &r.m_strMd3}, {"TVD_3", &r.m_strTvd3}, {"MD_4", &r.m_strMd4}, {"TVD_4", &r.m_strTvd4}};
    for (const auto& [column, value] : corners)
        f += QStringLiteral(" AND ") + CExtRecordset::SqlNumberTerm(column, *value);
    return f;
}

void CDetLithologyBuffer::FillColumns(CDetLithologySet& rs, CDetLithologyData& r, bool) {
    // The row holds no well or group of its own, so both come from the buffer, for updates as well
    // as adds.
    rs.m_UWI = m_strUWI;
    rs.m_GROUP_ID = m_strGroupId;
    rs.m_MD_1 = r.m_strMd1;
    rs.m_TVD_1 = r.m_strTvd1;
    rs.m_MD_2 = r.m_strMd2;
    rs.m_TVD_2 = r.m_strTvd2;
    rs.m_MD_3 = r.m_strMd3;
    rs.m_TVD_3 = r.m_strTvd3;
    rs.m_MD_4 = r.m_strMd4;
    rs.m_TVD_4 = r.m_strTvd4;
    rs.m_MAJOR_ROCK_TYPE = r.m_strMajorRockType;
    rs.m_ROCK_MODIFIER = r.m_strRockModifier;
    rs.m_COLOR = r.m_strColor;
    rs.m_SEQ_NO = r.m_strSeqNo;
}

// Compares the same eight values as StoredRowFilter; the two must change together.
bool CDetLithologyBuffer::SameStoredRow(const CDetLithologyData& a, const CDetLithologyData& b) const {
    const auto eq = [](const CNumberText& x, const CNumberText& y) { return DoubleEqual(x.GetValue(0.0), y.GetValue(0.0)); };
    return eq(a.m_strMd1, b.m_strMd1) && eq(a.m_strTvd1, b.m_strTvd1) && eq(a.m_strMd2, b.m_strMd2) &&
           eq(a.m_strTvd2, b.m_strTvd2) && eq(a.m_strMd3, b.m_strMd3) && eq(a.m_strTvd3, b.m_strTvd3) &&
           eq(a.m_strMd4, b.m_strMd4) && eq(a.m_strTvd4, b.m_strTvd4);
}

bool CDetLithologyBuffer::RemoveCachedRow(CDetLithologyData* row) {
    if (!row)
        return true;
    const double md = row->m_strMd1.GetValue(0.0);
    const double tvd = row->m_strTvd1.GetValue(0.0);
    // Without a cached polygon at this MD_1 nothing is removed and the ranges stay as they are.
    const int found = FindByDepth(md, QStringLiteral("="), 1);
    if (found < 0)
        return false;
    // The cache is ordered by MD_1 alone, so a match may lie before the row found. The scan backs
    // up 30 rows but not past the start: from 50 it begins at 20, from 12 at 0. It drops each
    // match it meets, not just the first.
    for (int k = std::max(0, found - 30); k < GetCount();) {
        const CDetLithologyData* c = RowAt(k);
        // A slightly deeper row is still compared while its TVD_1 agrees, because SameStoredRow
        // uses DoubleEqual and this test a plain greater-than.
        if (c->m_strMd1.GetValue(0.0) > md && DoubleNotEqual(c->m_strTvd1.GetValue(0.0), tvd))
            break;
        // Removal moves the next row into k, so k advances only when the row is kept.
        if (SameStoredRow(*c, *row))
            RemoveAt(k);
        else
            ++k;
    }
    WidenLoaded(md);
    // The changed range covers the whole polygon, as a corner may lie above MD_1.
    WidenChanged(row->MdTop(), row->MdBase());
    return true;
}

bool CDetLithologyBuffer::InsertCachedRow(CDetLithologyData* row) {
    // The row must not be null here, unlike in RemoveCachedRow. Placing it after the row found
    // with "<=" keeps the cache in MD_1 order.
    const double md = row->m_strMd1.GetValue(0.0);
    PlaceRowAfter(FindByDepth(md, QStringLiteral("<="), 1), row);
    WidenLoaded(md);
    WidenChanged(row->MdTop(), row->MdBase());
    return true;
}

// ---- Scales --------------------------------------------------------------------

void CDetLithScaleBuffer::BuildFilter(char) {
    m_pSet->m_filter = KeysTerm(m_strUWI, m_strGroupId);
    m_bAllLoaded = true; // the whole group is always held
}

bool CDetLithScaleBuffer::SetRecordsetFields() {
    CDetLithScaleSet& rs = *m_pSet;
    rs.SetFieldNull(nullptr, false);
    rs.m_UWI = m_strUWI;
    rs.m_GROUP_ID = m_strGroupId;
    rs.m_TOP_DEPTH.SetValue(m_WorkingRow.m_dTopDepth);
    rs.m_BASE_DEPTH.SetValue(m_WorkingRow.m_dBaseDepth);
    rs.m_BACKUP_SCALE_TYPE = m_WorkingRow.m_strBackupScaleType;
    rs.m_LEFT_SCALE.SetValue(m_WorkingRow.m_dLeftScale);
    rs.m_RIGHT_SCALE.SetValue(m_WorkingRow.m_dRightScale);
    return true;
}

CBufferDataObject* CDetLithScaleBuffer::CreateRowFromRecordset(char status) {
    const CDetLithScaleSet& rs = *m_pSet;
    auto* r = new CDetLithScaleData();
    r->m_dTopDepth = rs.m_TOP_DEPTH.GetValue(0.0);
    r->m_dBaseDepth = rs.m_BASE_DEPTH.GetValue(0.0);
    r->m_strBackupScaleType = rs.m_BACKUP_SCALE_TYPE;
    r->m_dLeftScale = rs.m_LEFT_SCALE.GetValue(0.0);
    r->m_dRightScale = rs.m_RIGHT_SCALE.GetValue(0.0);
    if (status)
        r->m_cStatus = status;
    return r;
}

// ---- Accessories ----------------------------------------------------------------

void CDetAccessoryBuffer::BuildFilter(char mode) {
    const QString top = FormatLoadDepth(m_dLoadedTop);
    QString f = KeysTerm(m_strUWI, m_strGroupId);
    // An accessory sits at one depth, so the window needs no overlap test as the polygons do; both
    // ends are included.
    if (mode == 's')
        f += QStringLiteral("  AND MD = ") + top;
    else
        f += QStringLiteral(" AND MD >= ") + top + QStringLiteral("  AND MD <= ") + FormatLoadDepth(m_dLoadedBase);
    m_pSet->m_filter = f;
}

CBufferDataObject* CDetAccessoryBuffer::CreateRowFromRecordset(char status) {
    auto* r = new CDetAccessoryData();
    r->m_strMd = m_pSet->m_MD;
    r->m_strTvd = m_pSet->m_TVD;
    r->m_strCategory = m_pSet->m_CATEGORY;
    r->m_strObjType = m_pSet->m_OBJ_TYPE;
    if (status)
        r->m_cStatus = status;
    return r;
}

// Accessories at one place give the same filter, whatever their category and type.
QString CDetAccessoryBuffer::StoredRowFilter(const CDetAccessoryData& r) const {
    return KeysTerm(m_strUWI, m_strGroupId) + QStringLiteral(" AND ") + CExtRecordset::SqlNumberTerm("MD", r.m_strMd) +
           QStringLiteral(" AND ") + CExtRecordset::SqlNumberTerm("TVD", r.m_strTvd);
}

void CDetAccessoryBuffer::FillColumns(CDetAccessorySet& rs, CDetAccessoryData& r, bool) {
    rs.m_UWI = m_strUWI;
    rs.m_GROUP_ID = m_strGroupId;
    rs.m_MD = r.m_strMd;
    rs.m_TVD = r.m_strTvd;
    rs.m_CATEGORY = r.m_strCategory;
    rs.m_OBJ_TYPE = r.m_strObjType;
}

bool CDetAccessoryBuffer::SameStoredRow(const CDetAccessoryData& a, const CDetAccessoryData& b) const {
    return DoubleEqual(a.m_strMd.GetValue(0.0), b.m_strMd.GetValue(0.0)) &&
           DoubleEqual(a.m_strTvd.GetValue(0.0), b.m_strTvd.GetValue(0.0));
}

bool CDetAccessoryBuffer::RemoveCachedRow(CDetAccessoryData* row) {
    if (!row)
        return true;
    // The first twin only: two accessories at one place are two stored rows.
    if (!CWriteBackBuffer::RemoveCachedRow(row))
        return false;
    // Reached only once a row was removed, so a failed lookup widens nothing. The changed range
    // runs 10.0 past the accessory's depth: 1500 gives 1500 to 1510.
    const double md = row->m_strMd.GetValue(0.0);
    WidenLoaded(md);
    WidenChanged(md, md + 10.0);
    return true;
}

bool CDetAccessoryBuffer::InsertCachedRow(CDetAccessoryData* row) {
    const double md = row->m_strMd.GetValue(0.0);
    PlaceRowAfter(FindByDepth(md, QStringLiteral("<="), 1), row);
    WidenLoaded(md);
    WidenChanged(md, md + 10.0);
    return true;
}
