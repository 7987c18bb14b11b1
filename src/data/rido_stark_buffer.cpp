/*
 * Loads and stores depth intervals in two ways over the same table. CRidoStarkDataBuffer handles
 * one interval at a time through the base class's find-and-update path. CRidoStarkTableDataBuffer
 * gathers the intervals of a well into one composite row and saves it by deleting the stored set
 * and adding the new one. FillInterval is shared by both, so a column added to the interval must
 * be written there.
 */
#include "data/rido_stark_buffer.h"

KV_IMPLEMENT_ROW(CRidoStarkData)
KV_IMPLEMENT_ROW(CRidoStarkTableData)

namespace {
// The trailing blank has no effect on the condition.
QString WellFilter(const QString& uwi) { return CExtRecordset::SqlTextTerm("UWI", uwi) + QLatin1Char(' '); }

// Leaves the well to the callers, because an update must not touch it while an added record needs
// it. Empty depths are written as 0.
void FillInterval(CRidoStarkDataSet& rs, const CRidoStarkData& r) {
    rs.m_TOP_DEPTH.SetValue(r.m_strTopDepth.GetValue(0.0));
    rs.m_BASE_DEPTH.SetValue(r.m_strBaseDepth.GetValue(0.0));
    rs.m_DS_ID = r.m_strDsId;
    rs.m_DSCRIP = r.m_strDscrip;
}
} // namespace

// ---- Rows -------------------------------------------------------------------

CRidoStarkData::CRidoStarkData() {
    m_strTopDepth.SetDecimals(2);
    m_strBaseDepth.SetDecimals(2);
}

void CRidoStarkData::CopyFromRecordset(const CRidoStarkDataSet& rs) {
    m_strUWI = rs.m_UWI;
    m_strDsId = rs.m_DS_ID;
    m_strTopDepth = rs.m_TOP_DEPTH;
    m_strBaseDepth = rs.m_BASE_DEPTH;
    m_strDscrip = rs.m_DSCRIP;
}

CRidoStarkTableData* CRidoStarkTableData::CopyFrom(const CRidoStarkTableData& other) {
    // Without this test a self-copy would delete its own intervals below before reading them.
    if (&other == this)
        return this;
    ClearIntervals();
    // Makes a new object per interval, so the two composites can be changed and destroyed
    // independently.
    for (const CRidoStarkData* interval : other.m_Intervals)
        m_Intervals.push_back((new CRidoStarkData())->CopyFrom(*interval));
    // Copied by hand, since the assignment operator is deleted and nothing else carries the status
    // over.
    m_cStatus = other.m_cStatus;
    m_strUWI = other.m_strUWI;
    return this;
}

void CRidoStarkTableData::ClearIntervals() {
    for (CRidoStarkData* interval : m_Intervals)
        delete interval;
    // Dropping the pointers after the deletes lets the row be refilled, or cleared again by the
    // destructor, without a double delete.
    m_Intervals.clear();
}

// ---- Intervals --------------------------------------------------------------------

void CRidoStarkDataBuffer::BuildFilter(char) { m_pSet->m_filter = WellFilter(m_strUWI); }

bool CRidoStarkDataBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CRidoStarkDataBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* r = new CRidoStarkData();
    r->CopyFromRecordset(*m_pSet);
    return r;
}

QString CRidoStarkDataBuffer::StoredRowFilter(const CRidoStarkData& r) const {
    // Takes all four values as stored, so the row from before an edit is the one to pass.
    return CExtRecordset::SqlTextTerm("UWI", r.m_strUWI) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("DS_ID", r.m_strDsId) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("TOP_DEPTH", r.m_strTopDepth) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("BASE_DEPTH", r.m_strBaseDepth);
}

void CRidoStarkDataBuffer::FillColumns(CRidoStarkDataSet& rs, CRidoStarkData& r, bool adding) {
    if (adding)
        rs.m_UWI = r.m_strUWI;
    FillInterval(rs, r);
}

bool CRidoStarkDataBuffer::SameStoredRow(const CRidoStarkData& a, const CRidoStarkData& b) const {
    // The id counts as well: two intervals of 100 to 110 with different ids are separate rows.
    return a.m_strTopDepth.GetValue(0.0) == b.m_strTopDepth.GetValue(0.0) &&
           a.m_strBaseDepth.GetValue(0.0) == b.m_strBaseDepth.GetValue(0.0) && a.m_strDsId == b.m_strDsId;
}

bool CRidoStarkDataBuffer::RemoveCachedRow(CRidoStarkData* row) {
    if (!row)
        return true;
    // Read before the base call, so the row is not needed after it. A null row returns above and
    // leaves the last span unchanged.
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return CWriteBackBuffer::RemoveCachedRow(row);
}

bool CRidoStarkDataBuffer::InsertCachedRow(CRidoStarkData* row) {
    // Goes after a row whose top is at or above the new one, which keeps the cache in depth order.
    PlaceRowAfter(FindByDepth(row->m_strTopDepth.GetValue(0.0), QStringLiteral("<="), 1), row);
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}

// ---- The whole set of a well -------------------------------------------------------

void CRidoStarkTableDataBuffer::BuildFilter(char) { m_pSet->m_filter = WellFilter(m_strUWI); }

bool CRidoStarkTableDataBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CRidoStarkTableDataBuffer::CreateRowFromRecordset(char) {
    CDynaDatabase* db = m_pSet->GetDatabase();
    if (!db)
        return nullptr;
    // A second recordset on the same database reads the intervals; of the well record that led
    // here no column is used.
    CRidoStarkDataSet rs(db);
    rs.m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI);
    rs.m_sort = QStringLiteral("TOP_DEPTH");
    rs.Open(CDynaRecordset::snapshot);
    auto* row = new CRidoStarkTableData();
    // The composite is returned even if the loop finds nothing, so a well without intervals gets a
    // row with an empty list.
    row->m_strUWI = m_strUWI;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        auto* interval = new CRidoStarkData();
        interval->CopyFromRecordset(rs);
        // From here on the composite owns the interval and deletes it.
        row->m_Intervals.push_back(interval);
    }
    rs.Close();
    return row;
}

bool CRidoStarkTableDataBuffer::WriteRows(CWellSet& well, char status, CRidoStarkTableData* oldRow,
                                          CRidoStarkTableData* newRow) {
    CDynaDatabase* db = well.GetDatabase();
    const QString sql = QStringLiteral("DELETE FROM KV_RIDO_STARK WHERE UWI = ?");
    if (status == CBufferDataObject::kDeleted) {
        // A deletion goes by the buffer's well and returns before newRow is touched.
        db->execute(sql, {m_strUWI});
        return true;
    }
    (void)oldRow;
    // Must come before the additions, or it would remove them too. With three stored intervals and
    // five new ones, three are deleted and five added.
    db->execute(sql, {newRow->m_strUWI});
    CRidoStarkDataSet rs(db);
    rs.m_filter = QStringLiteral("UWI = ''");
    rs.Open(CDynaRecordset::snapshot);
    for (const CRidoStarkData* interval : newRow->m_Intervals) {
        rs.AddNew();
        // The interval brings its own well, which has to equal that of newRow; otherwise the
        // delete above would not cover this record at the next save.
        rs.m_UWI = interval->m_strUWI;
        FillInterval(rs, *interval);
        rs.Update();
    }
    rs.Close();
    return true;
}

bool CRidoStarkTableDataBuffer::InsertCachedRow(CRidoStarkTableData* row) {
    // One row per well: the new set takes the place of the well's row.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (RowAt(i)->m_strUWI == row->m_strUWI)
            RemoveAt(i);
    PlaceRowAfter(GetCount() - 1, row);
    return true;
}
