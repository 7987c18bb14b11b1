/*
 * Keeps depth-interval rows of one well in two buffers, one for described lithology percentages
 * and one for the percent values of a single layer ID, and maps them to their recordsets. Loading
 * goes from filter and sort order to CreateRowFromRecordset; saving finds the stored row through
 * StoredRowFilter and writes it through FillColumns. The cached rows stay in order of top depth,
 * which the depth searches for inserting and removing rely on. In both buffers StoredRowFilter and
 * SameStoredRow describe the same identity, one in SQL and one in memory, so a change to one needs
 * the same change in the other.
 */
#include "data/percent_buffer.h"

#include "platform/sql_text.h"

KV_IMPLEMENT_ROW(CPctLithologyData)
KV_IMPLEMENT_ROW(CPercentData)

// ---- Rows -------------------------------------------------------------------

CPctLithologyData::CPctLithologyData() {
    m_strTopDepth.SetDecimals(2);
    m_strBaseDepth.SetDecimals(2);
    m_strRockPct.SetDecimals(0);
}

// Copies all fields, the status included, and returns this object so that calls can be chained.
// Copying a row onto itself does nothing.
CPctLithologyData* CPctLithologyData::CopyFrom(const CPctLithologyData& other) {
    if (&other != this)
        *this = other;
    return this;
}

CPercentData::CPercentData() {
    m_strTopDepth.SetDecimals(2);
    m_strBaseDepth.SetDecimals(2);
    m_strPctVal.SetDecimals(0);
}

CPercentData* CPercentData::CopyFrom(const CPercentData& other) {
    if (&other != this)
        *this = other;
    return this;
}

void CPercentData::Clear() {
    m_strId.clear();
    m_strUWI.clear();
    for (CNumberText* n : {&m_strTopDepth, &m_strBaseDepth, &m_strPctVal}) {
        *n = CNumberText();
        n->SetDecimals(2);
    }
    // The pending status goes too, so a reused row does not carry the edit mark of the row it held
    // before.
    m_cStatus = kUnchanged;
}

// Writes key and value columns together, as a new row needs; FillColumns calls it only when
// adding.
CPercentSet& SetFromData(CPercentSet& set, const CPercentData& row) {
    set.m_ID = row.m_strId;
    set.m_UWI = row.m_strUWI;
    set.m_TOP_DEPTH = row.m_strTopDepth;
    set.m_BASE_DEPTH = row.m_strBaseDepth;
    set.m_PCTVAL = row.m_strPctVal;
    return set;
}

// ---- Percent lithology --------------------------------------------------------

void CPctLithologyBuffer::BuildFilter(char mode) {
    const QString top = FormatLoadDepth(m_dLoadedTop);
    const QString base = FormatLoadDepth(m_dLoadedBase);
    QString f = CExtRecordset::SqlTextTerm("UWI", m_strUWI);
    if (mode == 's')
        f += QStringLiteral("  AND TOP_DEPTH = ") + top;
    else
        f += QStringLiteral(" AND ((TOP_DEPTH >= ") + top + QStringLiteral(" AND TOP_DEPTH <= ") + base +
             QStringLiteral(") OR (TOP_DEPTH < ") + top + QStringLiteral(" AND BASE_DEPTH > ") + top +
             QStringLiteral("))");
    m_pSet->m_filter = f;
}

void CPctLithologyBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH, BASE_DEPTH"); }

double CPctLithologyBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
}

bool CPctLithologyBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

double CPctLithologyBuffer::GetWorkingRowDepth() const { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }

bool CPctLithologyBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    // Passing false for `adding` leaves the description columns out, so this path never writes the
    // working row's descriptions.
    FillColumns(*m_pSet, m_WorkingRow, false);
    return true;
}

CBufferDataObject* CPctLithologyBuffer::CreateRowFromRecordset(char status) {
    CGeologyDescTextSet& rs = *m_pSet;
    // Missing depths and percentages are set to 0 in the recordset before copying, so the row
    // holds plain numbers that can be compared and searched.
    for (CNumberText* n : {&rs.m_TOP_DEPTH, &rs.m_BASE_DEPTH, &rs.m_ROCK_PCT})
        if (n->IsNull())
            n->SetValue(0.0);
    auto* row = new CPctLithologyData();
    row->m_strTopDepth = rs.m_TOP_DEPTH;
    row->m_strBaseDepth = rs.m_BASE_DEPTH;
    row->m_strHeading = rs.m_HEADING;
    row->m_strRockPct = rs.m_ROCK_PCT;
    row->m_strPlRockType = rs.m_PL_ROCK_TYPE;
    row->m_strPlRockModifier = rs.m_PL_ROCK_MODIFIER;
    row->m_strPlRockColor = rs.m_PL_ROCK_COLOR;
    row->m_strDescType = rs.m_DESC_TYPE;
    row->m_strText = rs.m_TEXT;
    row->m_strLongHeading = rs.m_LONG_HEADING;
    row->m_strLongText = rs.m_LONG_TEXT;
    // A zero status means the caller has none to give, and the row keeps the one it was
    // constructed with.
    if (status)
        row->m_cStatus = status;
    return row;
}

// A stored row is identified by well, top, base and heading. After an edit to one of these the
// filter has to be built from the old values, or it will not match the stored row.
QString CPctLithologyBuffer::StoredRowFilter(const CPctLithologyData& row) const {
    return CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("TOP_DEPTH", row.m_strTopDepth) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("BASE_DEPTH", row.m_strBaseDepth) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("HEADING", row.m_strHeading);
}

void CPctLithologyBuffer::FillColumns(CGeologyDescTextSet& rs, CPctLithologyData& row, bool adding) {
    // An update leaves the stored descriptions as they are (another editor
    // may have changed them since this row was read); an add writes the held ones.
    if (adding) {
        rs.m_DESC_TYPE = row.m_strDescType;
        rs.m_TEXT = row.m_strText;
        rs.m_LONG_HEADING = row.m_strLongHeading;
        rs.m_LONG_TEXT = row.m_strLongText;
    }
    // Written for adds and updates alike, so an update can also move the interval or change the
    // heading. The well comes from the buffer, not from the row.
    rs.m_UWI = m_strUWI;
    rs.m_TOP_DEPTH = row.m_strTopDepth;
    rs.m_BASE_DEPTH = row.m_strBaseDepth;
    rs.m_HEADING = row.m_strHeading;
    rs.m_ROCK_PCT = row.m_strRockPct;
    rs.m_PL_ROCK_TYPE = row.m_strPlRockType;
    rs.m_PL_ROCK_MODIFIER = row.m_strPlRockModifier;
    rs.m_PL_ROCK_COLOR = row.m_strPlRockColor;
}

// The well is not compared, since the buffer holds the rows of one well. A missing depth counts as
// 0.
bool CPctLithologyBuffer::SameStoredRow(const CPctLithologyData& cached, const CPctLithologyData& row) const {
    return DoubleEqual(cached.m_strTopDepth.GetValue(0.0), row.m_strTopDepth.GetValue(0.0)) &&
           DoubleEqual(cached.m_strBaseDepth.GetValue(0.0), row.m_strBaseDepth.GetValue(0.0)) &&
           cached.m_strHeading == row.m_strHeading;
}

// A null row counts as removed already; false means that no cached row starts at this top depth.
bool CPctLithologyBuffer::RemoveCachedRow(CPctLithologyData* row) {
    if (!row)
        return true;
    const double top = row->m_strTopDepth.GetValue(0.0);
    // The search may land on any of several rows with the same top, so it is moved back to the
    // first of them before the scan.
    const int i = FirstIndexAtSameDepth(FindByDepth(top, QStringLiteral("="), 1));
    if (i < 0)
        return false;
    // Every cached twin goes: rows with the same interval and heading are one stored row.
    for (int k = i; k < GetCount() && !DoubleGreater(RowAt(k)->m_strTopDepth.GetValue(0.0), top);) {
        if (SameStoredRow(*RowAt(k), *row))
            RemoveAt(k);
        else
            ++k;
    }
    WidenLoaded(top);
    WidenChanged(top, row->m_strBaseDepth.GetValue(0.0));
    return true;
}

bool CPctLithologyBuffer::InsertCachedRow(CPctLithologyData* row) {
    const double top = row->m_strTopDepth.GetValue(0.0);
    // Finds the last row at or above the new top and places the new one after it, which keeps the
    // order. The loaded range grows to take in the top, and the changed range to take in the whole
    // interval.
    const int i = FindByDepth(top, QStringLiteral("<="), 1);
    PlaceRowAfter(i, row);
    WidenLoaded(top);
    WidenChanged(top, row->m_strBaseDepth.GetValue(0.0));
    return true;
}

// ---- Percent --------------------------------------------------------------------

void CPercentBuffer::BuildFilter(char) {
    m_pSet->m_filter = CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("ID", m_strId);
}

void CPercentBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CPercentBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return RowOf(rows, i)->m_strTopDepth.GetValue(0.0);
}

// Lower case makes the key independent of how the ID was typed: ID "Sand" with top text "1200.50"
// gives "sand 1200.50".
QString CPercentBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const CPercentData* r = RowOf(rows, i);
    return (r->m_strId + QLatin1Char(' ') + r->m_strTopDepth.GetText()).toLower();
}

// Sets only the well and the layer, which come from the buffer; depths and value are left to
// FillColumns.
bool CPercentBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    m_pSet->m_ID = m_strId;
    return true;
}

CBufferDataObject* CPercentBuffer::CreateRowFromRecordset(char) {
    // Without a database there is no row to build, so callers must expect null. The status
    // argument is not used, and missing numbers are not replaced by 0 as they are for lithology
    // rows.
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* row = new CPercentData();
    row->m_strId = m_pSet->m_ID;
    row->m_strUWI = m_pSet->m_UWI;
    row->m_strTopDepth = m_pSet->m_TOP_DEPTH;
    row->m_strBaseDepth = m_pSet->m_BASE_DEPTH;
    row->m_strPctVal = m_pSet->m_PCTVAL;
    return row;
}

// Well and layer are taken from the buffer, so a row with an unset ID can still be matched by its
// depths.
QString CPercentBuffer::StoredRowFilter(const CPercentData& row) const {
    return CExtRecordset::SqlTextTerm("UWI", m_strUWI) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("ID", m_strId) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("TOP_DEPTH", row.m_strTopDepth) + QStringLiteral(" AND ") +
           CExtRecordset::SqlNumberTerm("BASE_DEPTH", row.m_strBaseDepth);
}

void CPercentBuffer::FillColumns(CPercentSet& rs, CPercentData& row, bool adding) {
    if (adding) {
        // The row belongs to the buffer's layer and well.
        row.m_strId = m_strId;
        row.m_strUWI = m_strUWI;
        SetFromData(rs, row);
        return;
    }
    // An update leaves the ID and well columns untouched; only the interval and the value can
    // change.
    rs.m_BASE_DEPTH = row.m_strBaseDepth;
    rs.m_PCTVAL = row.m_strPctVal;
    rs.m_TOP_DEPTH = row.m_strTopDepth;
}

// Depths are compared exactly, without a tolerance, and a missing depth equals 0.
bool CPercentBuffer::SameStoredRow(const CPercentData& cached, const CPercentData& row) const {
    return cached.m_strTopDepth.GetValue(0.0) == row.m_strTopDepth.GetValue(0.0) &&
           cached.m_strBaseDepth.GetValue(0.0) == row.m_strBaseDepth.GetValue(0.0) &&
           cached.m_strId == row.m_strId && cached.m_strUWI == row.m_strUWI;
}

bool CPercentBuffer::InsertCachedRow(CPercentData* row) {
    const int i = FindByDepth(row->m_strTopDepth.GetValue(0.0), QStringLiteral("<="), 1);
    PlaceRowAfter(i, row);
    // The changed range is set to this row's interval and does not grow: after 1000-1010 and then
    // 1200-1210 it is 1200-1210.
    m_dChangedTop = row->m_strTopDepth.GetValue(0.0);
    m_dChangedBase = row->m_strBaseDepth.GetValue(0.0);
    return true;
}
