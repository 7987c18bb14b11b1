/*
 * Loads the casing strings of one well into rows and writes row changes back. A load filters by
 * UWI and builds one row per record; a write finds its record by UWI, ID and landed depth, then
 * fills either the whole record or just the display columns. The cache methods keep rows placed by
 * landed depth and record in m_dChangedTop and m_dChangedBase which depth a change touched. Landed
 * depth is therefore stored key, cache position and changed range at once.
 */
#include "data/casing_buffer.h"

KV_IMPLEMENT_ROW(CCasingData)

CCasingData::CCasingData() { Clear(); }

void CCasingData::Clear() {
    for (QString* t : {&m_strUWI, &m_strObjType, &m_strJoints, &m_strCementRemark, &m_strRemark, &m_strShowText,
                       &m_strTextAlign, &m_strShowLeft, &m_strShowRight, &m_strAbrv})
        t->clear();
    // The second value is the decimals the number gets after its reset; it is set after the
    // assignment, which replaces the whole object.
    const std::pair<CNumberText*, int> numbers[] = {
        {&m_strId, 0},          {&m_strCasingSize, 2},    {&m_strHoleSize, 2}, {&m_strJointTotal, 0},
        {&m_strLandedDepth, 2}, {&m_strDisplayDepth, 2},  {&m_strPosX, 2},     {&m_strViewScale, 0}};
    for (const auto& [n, decimals] : numbers) {
        *n = CNumberText();
        n->SetDecimals(decimals);
    }
}

CCasingData* CCasingData::CopyFrom(const CCasingData& other) {
    if (&other == this)
        return this;
    // The assignment below copies all members, so the two that belong to this row are kept aside
    // and put back.
    const char status = m_cStatus;
    const QRect label = m_rcLabel;
    *this = other;
    m_cStatus = status;
    m_rcLabel = label;
    return this;
}

void CCasingBuffer::BuildFilter(char) { m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI); }

bool CCasingBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CCasingBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    const CCasingStringSet& rs = *m_pSet;
    // The caller owns the new row, whose status stays ' ' from the base class.
    auto* r = new CCasingData();
    r->m_strUWI = rs.m_UWI;
    r->m_strId = rs.m_ID;
    r->m_strObjType = rs.m_OBJ_TYPE;
    r->m_strCasingSize = rs.m_CASING_SIZE;
    r->m_strHoleSize = rs.m_HOLE_SIZE;
    r->m_strJoints = rs.m_JOINTS;
    r->m_strJointTotal = rs.m_JOINT_TOTAL;
    r->m_strLandedDepth = rs.m_LANDED_DEPTH;
    r->m_tsCasingDate = rs.m_CASING_DATE;
    r->m_tsPlugDownDate = rs.m_PLUG_DOWN_DATE;
    r->m_strCementRemark = rs.m_CEMENT_REMARK;
    r->m_strRemark = rs.m_REMARK;
    r->m_strDisplayDepth = rs.m_DISPLAY_DEPTH;
    r->m_strShowText = rs.m_SHOW_TEXT;
    r->m_strTextAlign = rs.m_TEXT_ALIGN;
    r->m_strShowLeft = rs.m_SHOW_LEFT;
    r->m_strShowRight = rs.m_SHOW_RIGHT;
    r->m_strAbrv = rs.m_ABRV;
    r->m_strPosX = rs.m_POSX;
    r->m_strViewScale = rs.m_VIEW_SCALE;
    return r;
}

QString CCasingBuffer::StoredRowFilter(const CCasingData& r) const {
    // These three columns are left alone by an update in FillColumns, so the filter still finds
    // the record afterwards.
    return CExtRecordset::SqlTextTerm("UWI", r.m_strUWI) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("ID", r.m_strId) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("LANDED_DEPTH", r.m_strLandedDepth);
}

void CCasingBuffer::FillColumns(CCasingStringSet& rs, CCasingData& r, bool adding) {
    if (adding) {
        // An add is the replay of a deleted string: the whole record comes back.
        rs.m_UWI = r.m_strUWI;
        rs.m_ID = r.m_strId;
        rs.m_OBJ_TYPE = r.m_strObjType;
        rs.m_CASING_SIZE = r.m_strCasingSize;
        rs.m_HOLE_SIZE = r.m_strHoleSize;
        rs.m_JOINTS = r.m_strJoints;
        rs.m_JOINT_TOTAL = r.m_strJointTotal;
        rs.m_LANDED_DEPTH = r.m_strLandedDepth;
        rs.m_CASING_DATE = r.m_tsCasingDate;
        rs.m_PLUG_DOWN_DATE = r.m_tsPlugDownDate;
        rs.m_CEMENT_REMARK = r.m_strCementRemark;
        rs.m_REMARK = r.m_strRemark;
    }
    // The display columns, as the casing layer changes them.
    rs.m_ABRV = r.m_strAbrv;
    rs.m_SHOW_LEFT = r.m_strShowLeft;
    rs.m_SHOW_RIGHT = r.m_strShowRight;
    rs.m_SHOW_TEXT = r.m_strShowText;
    rs.m_TEXT_ALIGN = r.m_strTextAlign;
    // Written as a number with 0.0 for an empty field, unlike its neighbours, which are assigned
    // as they are.
    rs.m_DISPLAY_DEPTH.SetValue(r.m_strDisplayDepth.GetValue(0.0));
    rs.m_POSX = r.m_strPosX;
    rs.m_VIEW_SCALE = r.m_strViewScale;
}

bool CCasingBuffer::SameStoredRow(const CCasingData& a, const CCasingData& b) const {
    // Compared as numbers, so an ID of "7" equals "7.0"; the UWI is not compared because one
    // buffer holds one well.
    return a.m_strLandedDepth.GetValue(0.0) == b.m_strLandedDepth.GetValue(0.0) &&
           a.m_strId.GetValue(0.0) == b.m_strId.GetValue(0.0);
}

bool CCasingBuffer::RemoveCachedRow(CCasingData* row) {
    if (!row)
        return true;
    const double depth = row->m_strLandedDepth.GetValue(0.0);
    // A casing string counts at a single depth, so top and base of the changed range are equal.
    // The depth is read before the base class takes the row out.
    m_dChangedTop = m_dChangedBase = depth;
    return CWriteBackBuffer::RemoveCachedRow(row);
}

bool CCasingBuffer::InsertCachedRow(CCasingData* row) {
    const double depth = row->m_strLandedDepth.GetValue(0.0);
    // The search runs before the row is in the list, so it cannot find the row itself.
    PlaceRowAfter(FindByDepth(depth, QStringLiteral("<="), 1), row);
    m_dChangedTop = m_dChangedBase = depth;
    return true;
}
