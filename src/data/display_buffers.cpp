/*
 * Builds the filters and sort orders for two configuration tables and turns their records into
 * rows. The selection comes from public members of each buffer, which must be set before a load
 * because BuildFilter reads them and HasKeys tests them. Rows are created from the recordset's
 * current record, and the status argument is ignored in both buffers.
 */
#include "data/display_buffers.h"

#include "platform/sql_text.h"

KV_IMPLEMENT_ROW(CFavoriteData)
KV_IMPLEMENT_ROW(CLayerDisplayData)

void CFavoriteData::Clear() {
    // Only the three texts are emptied; the status inherited from the base class is not touched.
    m_strLongForm.clear();
    m_strShortForm.clear();
    m_strCategory.clear();
}

CFavoriteData* CFavoriteData::CopyFrom(const CFavoriteData& other) {
    if (&other != this)
        *this = other;
    return this;
}

// Construction goes through Clear, so a new row and a cleared one start with the same decimals.
CLayerDisplayData::CLayerDisplayData() { Clear(); }

void CLayerDisplayData::Clear() {
    m_strPrjId.clear();
    m_strLogConfigId.clear();
    m_strTrackId.clear();
    m_strId.clear();
    m_strObjType = CNumberText();
    m_strRefId.clear();
    for (CNumberText* n : {&m_strNum1, &m_strNum2, &m_strNum3, &m_strNum4, &m_strNum5}) {
        *n = CNumberText();
        // The decimals are set after the assignment, so that the fresh value cannot undo them.
        n->SetDecimals(5);
    }
    for (QString* t : {&m_strTxt1, &m_strTxt2, &m_strTxt3, &m_strTxt4, &m_strTxt5})
        t->clear();
}

CLayerDisplayData* CLayerDisplayData::CopyFrom(const CLayerDisplayData& other) {
    if (&other != this)
        *this = other;
    return this;
}

// ---- Favourites ------------------------------------------------------------

void CFavoritesBuffer::BuildFilter(char mode) {
    (void)mode;
    // The mode makes no difference: the category alone selects the rows, and HasKeys is false
    // while it is empty.
    m_pSet->m_filter = QStringLiteral("CATEGORY = ") + kv::sqlQuote(m_strCategory);
}

void CFavoritesBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("CATEGORY,SHORT_FORM"); }

QString CFavoritesBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const CFavoriteData* row = RowOf(rows, i);
    // Short form "SS" of category "Rock" gives "SS Rock", with the case kept.
    return row->m_strShortForm + QLatin1Char(' ') + row->m_strCategory;
}

CBufferDataObject* CFavoritesBuffer::CreateRowFromRecordset(char status) {
    (void)status;
    auto* row = new CFavoriteData();
    row->m_strLongForm = m_pSet->m_LONG_FORM;
    row->m_strShortForm = m_pSet->m_SHORT_FORM;
    row->m_strCategory = m_pSet->m_CATEGORY;
    return row;
}

// ---- Layer display ---------------------------------------------------------

void CLayerDisplayBuffer::BuildFilter(char mode) {
    (void)mode;
    // Project "P1" and layer "L2" give PRJ_ID = 'P1' AND ID = 'L2'.
    QString filter = QStringLiteral("PRJ_ID = ") + kv::sqlQuote(m_strPrjId) + QStringLiteral(" AND ID = ") +
                     kv::sqlQuote(m_strLayerId);
    // An empty reference adds no term, so the rows of every referenced object of the layer are
    // read.
    if (!m_strRefId.isEmpty())
        filter += QStringLiteral(" AND REF_ID = ") + kv::sqlQuote(m_strRefId);
    m_pSet->m_filter = filter;
}

// The filter holds PRJ_ID to one value, so this sort does not settle the order of the rows among
// themselves.
void CLayerDisplayBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("PRJ_ID"); }

CBufferDataObject* CLayerDisplayBuffer::CreateRowFromRecordset(char status) {
    (void)status;
    // Without a connection there is no record to copy; the test comes before the allocation, so
    // nothing has to be freed.
    if (!m_pSet->connection())
        return nullptr;
    auto* row = new CLayerDisplayData();
    const CLayerDisplaySet& s = *m_pSet;
    row->m_strPrjId = s.m_PRJ_ID;
    row->m_strLogConfigId = s.m_LOG_CONFIG_ID;
    row->m_strTrackId = s.m_TRACK_ID;
    row->m_strId = s.m_ID;
    row->m_strObjType = s.m_OBJ_TYPE;
    row->m_strRefId = s.m_REF_ID;
    row->m_strTxt1 = s.m_TXT1;
    row->m_strTxt2 = s.m_TXT2;
    row->m_strTxt3 = s.m_TXT3;
    row->m_strTxt4 = s.m_TXT4;
    row->m_strTxt5 = s.m_TXT5;
    row->m_strNum1 = s.m_NUM1;
    row->m_strNum2 = s.m_NUM2;
    row->m_strNum3 = s.m_NUM3;
    row->m_strNum4 = s.m_NUM4;
    row->m_strNum5 = s.m_NUM5;
    return row;
}

QString CLayerDisplayBuffer::GetTitle(int) const { return QStringLiteral("Layer Display Data for ") + m_strPrjId; }

bool CLayerDisplayBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    // Only the two key columns are filled, and from the buffer's own selection, since
    // CloneWorkingRow supplies no row.
    m_pSet->m_PRJ_ID = m_strPrjId;
    m_pSet->m_ID = m_strLayerId;
    return true;
}
