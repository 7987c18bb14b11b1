/*
 * Moves visual ranges and segments between their recordsets, the cached rows and the stored
 * records. Loading starts with BuildFilter, after which CreateRowFromRecordset turns the current
 * record into a new row. On a commit, StoredRowFilter selects the record, FillColumns writes the
 * values, and InsertCachedRow and RemoveCachedRow bring the cache into line. These last two also
 * leave the depth span of the change in m_dChangedTop and m_dChangedBase. Numbers are written
 * through SetFormatted, so an empty one is stored as 0.
 */
#include "data/range_buffer.h"

KV_IMPLEMENT_ROW(CVisualRangeData)
KV_IMPLEMENT_ROW(CSegmentData)

namespace {
// A value written with the decimals of the recordset's member (0 when empty).
void SetFormatted(CNumberText& member, const CNumberText& value) { member.SetValue(value.GetValue(0.0)); }
} // namespace

// ---- Visual ranges ---------------------------------------------------------------

void CVisualRangeData::Clear() {
    m_strUWI.clear();
    // Pairs each number with its decimals: two for depths and position, none for group and
    // direction.
    const std::pair<CNumberText*, int> numbers[] = {
        {&m_strGroupId, 0}, {&m_strTopDepth, 2}, {&m_strBaseDepth, 2}, {&m_strDirType, 0}, {&m_strPosX, 2}};
    for (const auto& [n, decimals] : numbers) {
        *n = CNumberText();
        // Must follow the assignment above, which replaces the whole number and with it the
        // decimals.
        n->SetDecimals(decimals);
    }
}

void CVisualRangeData::CopyFromRecordset(const CVisualRangeSet& rs) {
    m_strUWI = rs.m_UWI;
    // The recordset holds the group as text, so it is set as text here, while the depths,
    // direction and position are copied as whole numbers.
    m_strGroupId.SetText(rs.m_GROUP_ID);
    m_strTopDepth = rs.m_TOP_DEPTH;
    m_strBaseDepth = rs.m_BASE_DEPTH;
    m_strDirType = rs.m_DIR_TYPE;
    m_strPosX = rs.m_POSX;
}

void CVisualRangeBuffer::BuildFilter(char) {
    // The mode is ignored: a load takes the whole group of the well, not a depth window.
    m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId);
}

bool CVisualRangeBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    m_pSet->m_GROUP_ID = m_strGroupId;
    return true;
}

CBufferDataObject* CVisualRangeBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    // The new row is handed to the caller through the returned pointer.
    auto* r = new CVisualRangeData();
    r->CopyFromRecordset(*m_pSet);
    return r;
}

// The group is the buffer's: the row's number form of it loses commas.
QString CVisualRangeBuffer::StoredRowFilter(const CVisualRangeData& r) const {
    // The depths are part of the search, so this needs the row as it was stored; a row with an
    // edited depth would no longer match its record.
    return CExtRecordset::SqlTextTerm("UWI", r.m_strUWI) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("GROUP_ID", m_strGroupId) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("TOP_DEPTH", r.m_strTopDepth) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("BASE_DEPTH", r.m_strBaseDepth);
}

void CVisualRangeBuffer::FillColumns(CVisualRangeSet& rs, CVisualRangeData& r, bool adding) {
    // An update leaves well and group as stored; just a new record gets them, the group from the
    // buffer for the reason given at StoredRowFilter.
    if (adding) {
        rs.m_UWI = r.m_strUWI;
        rs.m_GROUP_ID = m_strGroupId;
    }
    SetFormatted(rs.m_TOP_DEPTH, r.m_strTopDepth);
    SetFormatted(rs.m_BASE_DEPTH, r.m_strBaseDepth);
    SetFormatted(rs.m_DIR_TYPE, r.m_strDirType);
    SetFormatted(rs.m_POSX, r.m_strPosX);
}

bool CVisualRangeBuffer::SameStoredRow(const CVisualRangeData& a, const CVisualRangeData& b) const {
    // Well and group need no test, since the filter limits the buffer to one group of one well. An
    // empty depth counts as 0, and two ranges of 100 to 110 are the same row even when their
    // positions differ.
    return a.m_strTopDepth.GetValue(0.0) == b.m_strTopDepth.GetValue(0.0) &&
           a.m_strBaseDepth.GetValue(0.0) == b.m_strBaseDepth.GetValue(0.0);
}

bool CVisualRangeBuffer::RemoveCachedRow(CVisualRangeData* row) {
    if (!row)
        return true;
    // The span is noted before the base call, so the row is not read once the base has dealt with
    // it.
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return CWriteBackBuffer::RemoveCachedRow(row);
}

bool CVisualRangeBuffer::InsertCachedRow(CVisualRangeData* row) {
    // Keeps the cache in depth order: with tops 100 and 110 cached, a row with top 105 goes after
    // the one at 100. Unlike RemoveCachedRow, this needs a row that is not null.
    PlaceRowAfter(FindByDepth(row->m_strTopDepth.GetValue(0.0), QStringLiteral("<="), 1), row);
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}

// ---- Segments ---------------------------------------------------------------------

CSegmentData::CSegmentData() {
    for (CNumberText* n : {&m_strMdTopDepth, &m_strMdBaseDepth, &m_strRsdTopDepth, &m_strRsdBaseDepth, &m_strSegAngle,
                           &m_strSegAzimuth, &m_strSegThrow})
        n->SetDecimals(2);
    // Colour and on-state are whole numbers, unlike the depths, angles and throw above.
    m_strSegColor.SetDecimals(0);
    m_strSegOn.SetDecimals(0);
}

void CSegmentBuffer::BuildFilter(char) { m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI); }

bool CSegmentBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CSegmentBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    const CSegmentSet& rs = *m_pSet;
    auto* r = new CSegmentData();
    r->m_strUWI = rs.m_UWI;
    // From here on the numbers are copied whole, so the recordset's decimals replace those set by
    // the constructor.
    r->m_strMdTopDepth = rs.m_MD_TOP_DEPTH;
    r->m_strMdBaseDepth = rs.m_MD_BASE_DEPTH;
    r->m_strRsdTopDepth = rs.m_RSD_TOP_DEPTH;
    r->m_strRsdBaseDepth = rs.m_RSD_BASE_DEPTH;
    r->m_strSegAngle = rs.m_SEG_ANGLE;
    r->m_strSegAzimuth = rs.m_SEG_AZIMUTH;
    r->m_strSegThrow = rs.m_SEG_THROW;
    r->m_strSegColor = rs.m_SEG_COLOR;
    r->m_strSegOn = rs.m_SEG_ON;
    return r;
}

QString CSegmentBuffer::StoredRowFilter(const CSegmentData& r) const {
    // The measured top alone picks the record within the well; the base is left out, though
    // SameStoredRow does compare it in the cache.
    return CExtRecordset::SqlTextTerm("UWI", r.m_strUWI) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("MD_TOP_DEPTH", r.m_strMdTopDepth);
}

void CSegmentBuffer::FillColumns(CSegmentSet& rs, CSegmentData& r, bool adding) {
    if (adding)
        rs.m_UWI = r.m_strUWI;
    // The measured top is rewritten on an update too, so the record must already have been found
    // by its old top.
    SetFormatted(rs.m_MD_TOP_DEPTH, r.m_strMdTopDepth);
    SetFormatted(rs.m_MD_BASE_DEPTH, r.m_strMdBaseDepth);
    SetFormatted(rs.m_RSD_TOP_DEPTH, r.m_strRsdTopDepth);
    SetFormatted(rs.m_RSD_BASE_DEPTH, r.m_strRsdBaseDepth);
    SetFormatted(rs.m_SEG_ANGLE, r.m_strSegAngle);
    SetFormatted(rs.m_SEG_AZIMUTH, r.m_strSegAzimuth);
    SetFormatted(rs.m_SEG_THROW, r.m_strSegThrow);
    SetFormatted(rs.m_SEG_COLOR, r.m_strSegColor);
    SetFormatted(rs.m_SEG_ON, r.m_strSegOn);
}

bool CSegmentBuffer::SameStoredRow(const CSegmentData& a, const CSegmentData& b) const {
    return a.m_strMdTopDepth.GetValue(0.0) == b.m_strMdTopDepth.GetValue(0.0) &&
           a.m_strMdBaseDepth.GetValue(0.0) == b.m_strMdBaseDepth.GetValue(0.0);
}

bool CSegmentBuffer::RemoveCachedRow(CSegmentData* row) {
    if (!row)
        return true;
    m_dChangedTop = row->m_strMdTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strMdBaseDepth.GetValue(0.0);
    return CWriteBackBuffer::RemoveCachedRow(row);
}

bool CSegmentBuffer::InsertCachedRow(CSegmentData* row) {
    PlaceRowAfter(FindByDepth(row->m_strMdTopDepth.GetValue(0.0), QStringLiteral("<="), 1), row);
    m_dChangedTop = row->m_strMdTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strMdBaseDepth.GetValue(0.0);
    return true;
}
