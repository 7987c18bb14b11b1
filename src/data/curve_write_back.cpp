/*
 * Loads and saves the curves of one group from two tables: each cached row holds a curve record
 * plus a copy of the settings kept in its group's record. Loading opens the group record for each
 * curve and gives no row when there is none. Saving writes the curve record first and then the
 * settings to the group record, which the group's curves share, so an update through one curve
 * changes what the others read on their next load. Lookups in the cache use a text key made of
 * group and curve.
 */
#include "data/curve_write_back.h"

#include "data/filter_terms.h"

KV_IMPLEMENT_ROW(CMultiArrayData)

void CMultiArrayData::Clear() {
    for (QString* t : {&m_strUWI, &m_strGroupId, &m_strCurveId})
        t->clear();
    const std::pair<CNumberText*, int> numbers[] = {{&m_strSeq, 0},     {&m_strRightScale, 5}, {&m_strLeftScale, 5},
                                                    {&m_strFromRgb, 0}, {&m_strToRgb, 0},      {&m_strMidRgb, 0}};
    // The decimals are set after the reset, because the fresh number replaces the old one.
    for (const auto& [n, decimals] : numbers) {
        *n = CNumberText();
        n->SetDecimals(decimals);
    }
    m_cStatus = kUnchanged;
}

namespace {

QString KeysFilter(const QString& uwi, const QString& groupId) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + AndTextTerm("GROUP_ID", groupId);
}

// Standing at both ends at once means the query gave no record.
bool IsEmpty(CExtRecordset& rs) { return rs.IsBOF() && rs.IsEOF(); }

// The group's settings from a row: scales as their texts, colours as values.
void FillGroup(CMultiArrayGroupSet& group, const CMultiArrayData& row) {
    group.m_RIGHT_SCALE = row.m_strRightScale;
    group.m_LEFT_SCALE = row.m_strLeftScale;
    group.m_FROM_RGB = row.m_strFromRgb;
    group.m_TO_RGB = row.m_strToRgb;
    group.m_MID_RGB = row.m_strMidRgb;
}

} // namespace

QString CMultiArrayBuffer::GroupFilter() const { return KeysFilter(m_strUWI, m_strGroupId); }

void CMultiArrayBuffer::BuildFilter(char mode) {
    if (mode == 's')
        m_pSet->m_filter.clear();
    else
        m_pSet->m_filter = GroupFilter();
}

// Insert and remove build the same text for their lookups, and it follows the sort by GROUP_ID and
// CURVE_ID: group G1 and curve GR give "G1 GR".
QString CMultiArrayBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const CMultiArrayData* r = RowOf(rows, i);
    return r->m_strGroupId + QLatin1Char(' ') + r->m_strCurveId;
}

// The status argument is not used, so a loaded row stays kUnchanged as Clear left it.
CBufferDataObject* CMultiArrayBuffer::CreateRowFromRecordset(char) {
    CDynaDatabase* db = m_pSet->GetDatabase();
    if (!db)
        return nullptr;
    const CMultiArraySet& rs = *m_pSet;
    auto* row = new CMultiArrayData();
    try {
        CMultiArrayGroupSet group(db);
        group.m_filter = KeysFilter(rs.m_UWI, rs.m_GROUP_ID);
        group.Open(CDynaRecordset::snapshot);
        if (IsEmpty(group)) {
            group.Close();
            delete row;
            return nullptr;
        }
        row->m_strLeftScale.SetValue(group.m_LEFT_SCALE.GetValue(0.0));
        row->m_strRightScale.SetValue(group.m_RIGHT_SCALE.GetValue(0.0));
        row->m_strFromRgb = group.m_FROM_RGB;
        row->m_strToRgb = group.m_TO_RGB;
        row->m_strMidRgb = group.m_MID_RGB;
        group.Close();
    } catch (const kv::DbError&) {
        // The curve is still drawn; its group settings stay empty.
        for (CNumberText* n : {&row->m_strLeftScale, &row->m_strRightScale, &row->m_strFromRgb, &row->m_strToRgb,
                               &row->m_strMidRgb}) {
            // The error may come after some fields were filled, so all five are reset; comparing
            // addresses tells the two scales from the colours.
            const int decimals = n == &row->m_strLeftScale || n == &row->m_strRightScale ? 5 : 0;
            *n = CNumberText();
            n->SetDecimals(decimals);
        }
    }
    row->m_strUWI = rs.m_UWI;
    row->m_strGroupId = rs.m_GROUP_ID;
    row->m_strCurveId = rs.m_CURVE_ID;
    row->m_strSeq = rs.m_SEQ;
    return row;
}

// For an update this gets the old row, so the record is found even when the curve id itself is
// changing.
QString CMultiArrayBuffer::StoredRowFilter(const CMultiArrayData& row) const {
    return GroupFilter() + AndTextTerm("CURVE_ID", row.m_strCurveId);
}

void CMultiArrayBuffer::FillColumns(CMultiArraySet& rs, CMultiArrayData& row, bool adding) {
    if (adding) {
        // A new curve joins the buffer's well and group.
        row.m_strUWI = m_strUWI;
        row.m_strGroupId = m_strGroupId;
        rs.m_UWI = m_strUWI;
        rs.m_GROUP_ID = m_strGroupId;
    }
    rs.m_CURVE_ID = row.m_strCurveId;
    rs.m_SEQ = row.m_strSeq;
}

bool CMultiArrayBuffer::WriteRows(CMultiArraySet& rs, char status, CMultiArrayData* oldRow,
                                  CMultiArrayData* newRow) {
    CMultiArrayGroupSet group(rs.GetDatabase());
    group.m_filter = GroupFilter();
    // The group is not open yet when the curve record is missing or deleted, hence the checks.
    auto closeAll = [&] {
        if (rs.IsOpen())
            rs.Close();
        if (group.IsOpen())
            group.Close();
    };
    if (status == CBufferDataObject::kAdded) {
        rs.m_filter = QStringLiteral("UWI = ''");
        rs.Open(CDynaRecordset::snapshot);
    } else {
        rs.m_filter = StoredRowFilter(*oldRow);
        rs.Open(CDynaRecordset::snapshot);
        if (IsEmpty(rs)) {
            closeAll();
            return false;
        }
        if (status == CBufferDataObject::kDeleted) {
            rs.Delete(); // the group row stays for the group's other curves
            closeAll();
            return true;
        }
    }
    // An add or update writes the group's settings: its row must be there.
    group.Open(CDynaRecordset::snapshot);
    // Checked before AddNew or Edit, so a missing group leaves the curve record unwritten.
    if (IsEmpty(group)) {
        closeAll();
        return false;
    }
    if (status == CBufferDataObject::kAdded) {
        rs.AddNew();
        rs.SetFieldNull(nullptr, false);
    } else {
        rs.Edit();
    }
    FillColumns(rs, *newRow, status == CBufferDataObject::kAdded);
    rs.Update();
    group.Edit();
    FillGroup(group, *newRow);
    group.Update();
    closeAll();
    return true;
}

bool CMultiArrayBuffer::SameStoredRow(const CMultiArrayData& cached, const CMultiArrayData& row) const {
    return cached.m_strGroupId == row.m_strGroupId && cached.m_strCurveId == row.m_strCurveId;
}

bool CMultiArrayBuffer::InsertCachedRow(CMultiArrayData* row) {
    if (!row)
        return true;
    // The row goes behind the one found with a smaller key: "G1 B" lands between "G1 A" and "G1
    // C".
    PlaceRowAfter(FindByKey(row->m_strGroupId + QLatin1Char(' ') + row->m_strCurveId, QStringLiteral("<"), 0), row);
    return true;
}

bool CMultiArrayBuffer::RemoveCachedRow(CMultiArrayData* row) {
    if (!row)
        return true;
    const int i = FindByKey(row->m_strGroupId + QLatin1Char(' ') + row->m_strCurveId, QStringLiteral("="), 0);
    if (i < 0)
        return false;
    // The lookup ignores case but SameStoredRow does not, so the row found for "G1 GR" may hold
    // "gr"; the scan goes on from there to the exact one.
    for (int k = i; k < GetCount(); ++k) {
        if (SameStoredRow(*RowAt(k), *row)) {
            RemoveAt(k);
            return true;
        }
    }
    return false;
}
