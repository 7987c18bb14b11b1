/*
 * Supplies the loading hooks for four caches of one well's core data: box pieces, plugs,
 * permeability rows and cored intervals. A filter and a sort choose and order the records, then
 * CreateRowFromRecordset turns the recordset's current record into a new row object, which the
 * depth, key and status functions later read back by index. The buffer's own UWI must be set
 * before its filter is built, and permeability needs the group ID as well. Box pieces are the
 * exception to one record per row, since their row depths come from a second query.
 */
#include "data/core_buffers.h"

#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

namespace {

// Shared by the four filters and the box row lookup, so all of them limit their records to a
// single well in the same way.
QString UwiIs(const QString& uwi) { return QStringLiteral("UWI = ") + kv::sqlQuote(uwi); }

// The cast is unchecked: the array must hold rows of type Row, and i must be a valid index into
// it.
template <class Row>
const Row* At(const CRowArray& rows, int i) {
    return static_cast<const Row*>(rows[size_t(i)]);
}

} // namespace

// ---- core boxes --------------------------------------------------------------
void CCoreBoxBuffer::BuildFilter(char) { m_pSet->m_filter = UwiIs(m_strUWI); }

void CCoreBoxBuffer::SetSortColumn() {
    m_pSet->m_sort = QStringLiteral("CORE_TOP_DEPTH, BOX_NUMBER, CORE_NUMBER, ROW_NUMBER");
}

double CCoreBoxBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CCoreBoxData>(rows, i)->m_strCoreTopDepth.GetValue(0.0);
}

// Box 12 of core 3 gives "12 3". The row number is not part of the text, so pieces in different
// rows of that box share it. A key to be matched needs the same order, single space and lower
// case.
QString CCoreBoxBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CCoreBoxData>(rows, i);
    return (r->m_strBoxNumber.GetText() + QLatin1Char(' ') + r->m_strCoreNumber.GetText()).toLower();
}

bool CCoreBoxBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

// Runs one extra query for each piece loaded. The status argument is ignored, so the new row keeps
// the status its constructor gave it.
CBufferDataObject* CCoreBoxBuffer::CreateRowFromRecordset(char) {
    const CCoreBoxSet& s = *m_pSet;
    if (!s.GetDatabase())
        return nullptr;
    auto* r = new CCoreBoxData();
    r->m_strUWI = s.m_UWI;
    r->m_strBoxNumber = s.m_BOX_NUMBER;
    r->m_strCoreTopDepth = s.m_CORE_TOP_DEPTH;
    r->m_strCoreBaseDepth = s.m_CORE_BASE_DEPTH;
    r->m_strCoreNumber = s.m_CORE_NUMBER;
    r->m_strRowNumber = s.m_ROW_NUMBER;

    // The depths of the box row the piece lies in. A missing number matches no
    // row (the filter gets NULL for it), so the piece loads without row depths.
    CCoreRowSet rowSet(s.GetDatabase());
    rowSet.m_filter = UwiIs(s.m_UWI) + QStringLiteral(" AND ") +
                      CExtRecordset::SqlNumberTerm("BOX_NUMBER", s.m_BOX_NUMBER) + QStringLiteral(" AND ") +
                      CExtRecordset::SqlNumberTerm("CORE_NUMBER", s.m_CORE_NUMBER) + QStringLiteral(" AND ") +
                      CExtRecordset::SqlNumberTerm("ROW_NUMBER", s.m_ROW_NUMBER);
    // The row depths are an addition to the piece, not a condition for it: when no record matches
    // or the query fails, the piece is still returned, just without them. If several records
    // match, the first one is used.
    try {
        if (rowSet.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly) && !rowSet.IsEOF()) {
            r->m_strRowBaseDepth = rowSet.m_ROW_BASE_DEPTH;
            r->m_strRowTopDepth = rowSet.m_ROW_TOP_DEPTH;
        }
        if (rowSet.IsOpen())
            rowSet.Close();
    } catch (const kv::DbError& e) {
        // The error may come after the set was opened, so it is closed here too, before the
        // message box holds up the load.
        if (rowSet.IsOpen())
            rowSet.Close();
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
    }
    return r;
}

// ---- core plugs --------------------------------------------------------------
void CCorePlugBuffer::BuildFilter(char) { m_pSet->m_filter = UwiIs(m_strUWI); }

void CCorePlugBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CCorePlugBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CCorePlugData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

// The UWI comes first here, then the top depth, all in lower case; the permeability key below
// starts with the depth instead.
QString CCorePlugBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CCorePlugData>(rows, i);
    return (r->m_strUWI + QLatin1Char(' ') + r->m_strTopDepth.GetText()).toLower();
}

// Keys embed unpadded depths; the rows are in depth order.
int CCorePlugBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    // Compared as plain text, "1000" would come before "900" and contradict the depth order of the
    // rows.
    return CompareKeyTextNumeric(rowText, key);
}

bool CCorePlugBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CCorePlugBuffer::CreateRowFromRecordset(char) {
    const CCorePlugDataSet& s = *m_pSet;
    if (!s.GetDatabase())
        return nullptr;
    auto* r = new CCorePlugData();
    r->m_strUWI = s.m_UWI;
    r->m_strTopDepth = s.m_TOP_DEPTH;
    r->m_strBaseDepth = s.m_BASE_DEPTH;
    r->m_strSampleNo = s.m_SAMPLE_NO;
    r->m_strSampleCode = s.m_SAMPLE_CODE;
    r->m_strRepLength = s.m_REP_LENGTH;
    r->m_strActualLength = s.m_ACTUAL_LENGTH;
    r->m_strBlkMassFrcOil = s.m_ST_BLK_MASS_FRC_OIL;
    r->m_strBlkMassFrcWtr = s.m_ST_BLK_MASS_FRC_WTR;
    r->m_strBlkMassFrcTotal = s.m_ST_BLK_MASS_FRC_TOTAL;
    r->m_strBlkMassFrcFluids = s.m_ST_BLK_MASS_FRC_FLUIDS;
    r->m_strBlkMassFrcSolids = s.m_ST_BLK_MASS_FRC_SOLIDS;
    r->m_strGrainMassFrcOil = s.m_ST_GRAIN_MASS_FRC_OIL;
    r->m_strGrainMassFrcWtr = s.m_ST_GRAIN_MASS_FRC_WTR;
    r->m_strPoreVolOil = s.m_ST_PORE_VOL_OIL;
    r->m_strPoreVolWtr = s.m_ST_PORE_VOL_WTR;
    r->m_strFrcPoreVolOil = s.m_ST_FRC_PORE_VOL_OIL;
    r->m_strFrcPoreVolWtr = s.m_ST_FRC_PORE_VOL_WTR;
    r->m_strGasPermKair = s.m_GAS_PERM_KAIR;
    r->m_strGasPermKmax = s.m_GAS_PERM_KMAX;
    r->m_strGasPermK90 = s.m_GAS_PERM_K90;
    r->m_strGasPermKv = s.m_GAS_PERM_KV;
    r->m_strDenGrain = s.m_DEN_GRAIN;
    r->m_strDenBulk = s.m_DEN_BULK;
    r->m_strPorMeas = s.m_POR_MEAS;
    r->m_strPorCalc = s.m_POR_CALC;
    r->m_strPorHe = s.m_POR_HE;
    r->m_strRemarks = s.m_REMARKS; // as stored: no "CORE" here
    return r;
}

// ---- core permeability -------------------------------------------------------
void CCorePermeabilityBuffer::BuildFilter(char mode) {
    // This part applies in every mode; the range for 'r' is appended to it, so it has to be
    // assigned first.
    m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND GROUP_ID = ") + kv::sqlQuote(m_strGroupId);
    if (mode == 'a') {
        m_pSet->m_sort = QStringLiteral("TOP_DEPTH ASC");
    } else if (mode == 'r') {
        // Both ends are included and only the top depth is tested. With a loaded range of 1000 to
        // 1200, a row with its top at 1200 is kept, while one from 990 to 1010 is left out
        // although it reaches into the range.
        m_pSet->m_filter += QStringLiteral(" AND TOP_DEPTH >= ") + FormatLoadDepth(m_dLoadedTop) +
                            QStringLiteral("  AND TOP_DEPTH <= ") + FormatLoadDepth(m_dLoadedBase);
    }
}

void CCorePermeabilityBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CCorePermeabilityBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CCorePermeabilityData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

// The base depth at the end tells apart rows that start at the same top. Letter case is kept,
// unlike in the box and plug keys.
QString CCorePermeabilityBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CCorePermeabilityData>(rows, i);
    return r->m_strTopDepth.GetText() + QLatin1Char(' ') + r->m_strUWI + QLatin1Char(' ') +
           r->m_strBaseDepth.GetText();
}

int CCorePermeabilityBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    return CompareKeyTextNumeric(rowText, key);
}

CBufferDataObject* CCorePermeabilityBuffer::CreateRowFromRecordset(char) {
    const CCorePermeabilitySet& s = *m_pSet;
    if (!s.GetDatabase())
        return nullptr;
    auto* r = new CCorePermeabilityData();
    // The two depths pass through a number, with 0 standing in for a missing one, whereas the
    // other fields are copied as they are. The key text is built from these depths, so it follows
    // the converted form.
    r->m_strTopDepth.SetValue(s.m_TOP_DEPTH.GetValue(0.0));
    r->m_strBaseDepth.SetValue(s.m_BASE_DEPTH.GetValue(0.0));
    r->m_strUWI = s.m_UWI;
    r->m_strGroupId = s.m_GROUP_ID;
    r->m_strATypePct = s.m_A_TYPE_PCT;
    r->m_strBTypePct = s.m_B_TYPE_PCT;
    r->m_strCTypePct = s.m_C_TYPE_PCT;
    r->m_strDTypePct = s.m_D_TYPE_PCT;
    r->m_strOneTypePct = s.m_ONE_TYPE_PCT;
    r->m_strTwoTypePct = s.m_TWO_TYPE_PCT;
    return r;
}

// ---- well cores --------------------------------------------------------------
void CWellCoreBuffer::BuildFilter(char) { m_pSet->m_filter = UwiIs(m_strUWI); }

void CWellCoreBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CWellCoreBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CWellCoreData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

// A row marked as deleted can still be in the array, so its status has to be asked for by index.
bool CWellCoreBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CWellCoreData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

// The UWI is not copied into the row; the filter is what ties it to the buffer's well.
CBufferDataObject* CWellCoreBuffer::CreateRowFromRecordset(char status) {
    const CWellCoreSet& s = *m_pSet;
    auto* r = new CWellCoreData();
    r->m_strId = s.m_ID;
    r->m_strTopDepth = s.m_TOP_DEPTH;
    r->m_strBaseDepth = s.m_BASE_DEPTH;
    r->m_strRecoveredAmount = s.m_RECOVERED_AMOUNT;
    r->m_strFillRgb = s.m_FILL_RGB;
    // A status of 0 means none was given, and the row then keeps the one set by its constructor.
    if (status)
        r->m_cStatus = status;
    return r;
}
