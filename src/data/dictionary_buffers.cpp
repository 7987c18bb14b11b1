/*
 * Supplies the table-specific parts of three dictionary buffers: the sort order, the key or depth
 * of a row, and the copy of the recordset's current record into a new row. All of them work on the
 * recordset m_pSet, whose bound members hold the record being read. Sort text and keys belong
 * together, because an ordered search works only when the rows come in the order of the key it
 * compares. The colour buffer adds lookups by name and ID that scan the rows and answer with a
 * fixed default when nothing matches.
 */
#include "data/dictionary_buffers.h"

KV_IMPLEMENT_ROW(CChoiceData)
KV_IMPLEMENT_ROW(CColorTypeData)
KV_IMPLEMENT_ROW(CSymbolData)

CChoiceData* CChoiceData::CopyFrom(const CChoiceData& other) {
    // Copying a row onto itself changes nothing; the row is returned either way, so calls can be
    // chained.
    if (&other != this)
        *this = other;
    return this;
}

CColorTypeData* CColorTypeData::CopyFrom(const CColorTypeData& other) {
    if (&other != this)
        *this = other;
    return this;
}

CSymbolData* CSymbolData::CopyFrom(const CSymbolData& other) {
    if (&other != this)
        *this = other;
    return this;
}

// ---- Choice lists ----------------------------------------------------------

void CChoiceListBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("CATEGORY, SEQ_NO, SHORT_FORM"); }

// Rows of one category share this key. It is the leading sort column, which is why IsKeyOrdered
// may answer true for key 0.
QString CChoiceListBuffer::GetRowKeyText(const CRowArray& rows, int i) const { return RowOf(rows, i)->m_strCategory; }

QString CChoiceListBuffer::GetRowSecondKeyText(const CRowArray& rows, int i) const {
    const CChoiceData* row = RowOf(rows, i);
    // Category "Rock" with short form "SS" gives "rock ss".
    return (row->m_strCategory + QLatin1Char(' ') + row->m_strShortForm).toLower();
}

CBufferDataObject* CChoiceListBuffer::CreateRowFromRecordset(char status) {
    auto* row = new CChoiceData();
    row->m_strCategory = m_pSet->m_CATEGORY;
    row->m_strShortForm = m_pSet->m_SHORT_FORM;
    row->m_strLongForm = m_pSet->m_LONG_FORM;
    row->m_strUD = m_pSet->m_UD;
    // The fraction is cut, so 2.2 and 2.7 are both held as 2, although the database has already
    // sorted them by their full values.
    row->m_nSeqNo = int(m_pSet->m_SEQ_NO.GetValue(0));
    // A zero status leaves the row with the status it was constructed with.
    if (status)
        row->m_cStatus = status;
    return row;
}

int CChoiceListBuffer::CompareKeyText(const QString& rowText, const QString& key, int which) const {
    (void)which;
    // Both keys are compared alike, so the caller's key may be in any case.
    return QString::compare(rowText, key, Qt::CaseInsensitive);
}

// ---- Colours ---------------------------------------------------------------

void CColorTypeSetBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("ID"); }

double CColorTypeSetBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    // The ID plays the part of the depth, in step with the sort on ID; a null ID counts as 0.
    return RowOf(rows, i)->m_strId.GetValue(0);
}

CBufferDataObject* CColorTypeSetBuffer::CreateRowFromRecordset(char status) {
    auto* row = new CColorTypeData();
    row->m_strId = m_pSet->m_ID;
    // Lowering here is what lets FindByName compare exactly against a lowered name; a name kept in
    // mixed case would never be found.
    row->m_strName = m_pSet->m_NAME.toLower();
    row->m_strRed = m_pSet->m_RED;
    row->m_strGreen = m_pSet->m_GREEN;
    row->m_strBlue = m_pSet->m_BLUE;
    if (status)
        row->m_cStatus = status;
    return row;
}

bool CColorTypeSetBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_ID = m_WorkingRow.m_strId;
    m_pSet->m_NAME = m_WorkingRow.m_strName;
    m_pSet->m_RED = m_WorkingRow.m_strRed;
    m_pSet->m_GREEN = m_WorkingRow.m_strGreen;
    m_pSet->m_BLUE = m_WorkingRow.m_strBlue;
    return true;
}

bool CColorTypeSetBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

double CColorTypeSetBuffer::GetWorkingRowDepth() const { return m_WorkingRow.m_strId.GetValue(0); }

int CColorTypeSetBuffer::FindByName(const QString& name) const {
    const QString lower = name.toLower();
    // Where names are duplicated, the row with the lowest ID wins, because the rows are sorted by
    // ID.
    for (int i = 0; i < GetCount(); ++i)
        if (RowAt(i)->m_strName == lower)
            return i;
    return -1;
}

int CColorTypeSetBuffer::GetIdByName(const QString& name) const {
    const int i = FindByName(name);
    // The index is tested before RowAt uses it. A result of 8 does not prove that the name exists.
    return i < 0 ? 8 : int(RowAt(i)->m_strId.GetValue(0));
}

QString CColorTypeSetBuffer::GetNameById(int id) const {
    // A null ID reads as 0 here, so asking for ID 0 can return the name of a row without an ID.
    for (int i = 0; i < GetCount(); ++i)
        if (DoubleEqual(RowAt(i)->m_strId.GetValue(0), id))
            return RowAt(i)->m_strName;
    return QStringLiteral("black");
}

unsigned CColorTypeSetBuffer::GetColorAt(int i) const {
    const CColorTypeData* row = RowAt(i);
    if (!row)
        return 0;
    // Null components count as 0, and larger values wrap instead of being capped: 300 becomes 44.
    auto byte = [](const CNumberText& n) { return unsigned(static_cast<long long>(n.GetValue(0)) & 0xFF); };
    // Red takes the lowest byte, as in a Windows COLORREF: red 255, green 128, blue 0 gives 255 +
    // 32768 = 33023.
    return byte(row->m_strRed) + 256u * byte(row->m_strGreen) + 65536u * byte(row->m_strBlue);
}

// ---- Symbol catalogue ------------------------------------------------------

// KV_SYMBOL has no sequence number: the catalogue is ordered by its key.
void CSymbolBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("CATEGORY, SHORT_FORM"); }

// Only the category is the key, so every symbol of a category has the same key text.
QString CSymbolBuffer::GetRowKeyText(const CRowArray& rows, int i) const { return RowOf(rows, i)->m_strCategory; }

CBufferDataObject* CSymbolBuffer::CreateRowFromRecordset(char status) {
    auto* row = new CSymbolData();
    row->m_strCategory = m_pSet->m_CATEGORY;
    row->m_strShortForm = m_pSet->m_SHORT_FORM;
    row->m_strLongForm = m_pSet->m_LONG_FORM;
    if (status)
        row->m_cStatus = status;
    return row;
}

int CSymbolBuffer::CompareKeyText(const QString& rowText, const QString& key, int which) const {
    (void)which;
    // Case is ignored, so "rock" matches a category stored as "Rock".
    return QString::compare(rowText, key, Qt::CaseInsensitive);
}
