/*
 * Reads curve samples, curve scales and curve fills into rows. Each buffer first turns its key
 * fields into a filter and a sort, then makes one row from each record it is given. Numbers
 * missing in a record mostly become 0 in the rows, except in the analysis scales, which keep them
 * as number text. The fill buffer also owns a buffer for those scales.
 */
#include "data/curve_buffers.h"

#include "platform/sql_text.h"

KV_IMPLEMENT_ROW(CDigitalCurveDataData)
KV_IMPLEMENT_ROW(CDigitalCurveScaleData)
KV_IMPLEMENT_ROW(CCurveFillData)
KV_IMPLEMENT_ROW(CCurveAnalysisScaleData)

namespace {
// The caller's middle part has to bring its own AND, column name and equals sign, spaces included.
// With " AND ID = ", "W1" and "7" the result is UWI = 'W1' AND ID = '7'.
QString KeyFilter(const char* second, const QString& uwi, const QString& id) {
    return QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QLatin1String(second) + kv::sqlQuote(id);
}
} // namespace

// ---- Curves ----------------------------------------------------------------

CDigitalCurveDataData* CDigitalCurveDataData::CopyFrom(const CDigitalCurveDataData& other) {
    if (&other != this)
        *this = other; // the sample block is copied deep
    return this;
}

void CKVCurveBuffer::BuildFilter(char mode) {
    (void)mode;
    m_pSet->m_filter = KeyFilter(" AND ID = ", m_strUWI, m_strCurveId);
}

void CKVCurveBuffer::SetSortColumn() { m_pSet->m_sort.clear(); }

CBufferDataObject* CKVCurveBuffer::CreateRowFromRecordset(char status) {
    auto* row = new CDigitalCurveDataData();
    // The samples arrive in one of two ways: for Sybase they are loaded by a separate call, for
    // other dialects they are already in the record's DIGITS column.
    if (m_pSet->m_dialect == QLatin1String(kDialectSybase)) {
        m_pSet->LoadDigits(); // an error is shown; the chunks read so far stay
        // An empty block is not taken over. The row is still returned, with its sample block as
        // constructed, so a reader has to allow for a curve without samples.
        if (m_pSet->m_Samples.HasBlock() && m_pSet->m_Samples.GetLength() > 0)
            row->m_Samples = m_pSet->m_Samples;
    } else if (!m_pSet->m_DIGITS.isEmpty()) {
        row->m_Samples.SetBytes(m_pSet->m_DIGITS);
    }
    // A status of 0 means none was given, and the row keeps the one it was constructed with.
    if (status)
        row->m_cStatus = status;
    row->m_dNullValue = m_pSet->m_NULL_VALUE.GetValue(0);
    row->m_strUnits = m_pSet->m_UNITS;
    return row;
}

CDigitalCurveScaleData* CDigitalCurveScaleData::CopyFrom(const CDigitalCurveScaleData& other) {
    if (&other != this)
        *this = other;
    return this;
}

void CKVCurveScaleBuffer::BuildFilter(char mode) {
    (void)mode;
    m_pSet->m_filter = KeyFilter(" AND CURVE_ID = ", m_strUWI, m_strCurveId);
    m_bAllLoaded = true; // the whole curve is read at once
}

void CKVCurveScaleBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

CBufferDataObject* CKVCurveScaleBuffer::CreateRowFromRecordset(char status) {
    auto* row = new CDigitalCurveScaleData();
    // A missing depth or scale becomes 0 here and can no longer be told from a stored 0.
    row->m_dTopDepth = m_pSet->m_TOP_DEPTH.GetValue(0);
    row->m_dBottomDepth = m_pSet->m_BOTTOM_DEPTH.GetValue(0);
    row->m_strBackupScaleType = m_pSet->m_BACKUP_SCALE_TYPE;
    row->m_dLeftScale = m_pSet->m_LEFT_SCALE.GetValue(0);
    row->m_dRightScale = m_pSet->m_RIGHT_SCALE.GetValue(0);
    if (status)
        row->m_cStatus = status;
    return row;
}

// ---- Curve fills -----------------------------------------------------------

CCurveFillData* CCurveFillData::CopyFrom(const CCurveFillData& other) {
    if (&other != this)
        *this = other;
    return this;
}

void CCurveAnalysisScaleData::Clear() {
    m_strUWI.clear();
    m_strText.clear();
    const std::pair<CNumberText*, int> numbers[] = {
        {&m_strCurveId, 0}, {&m_strTopDepth, 2}, {&m_strBottomDepth, 2}, {&m_strRightScale, 5}, {&m_strLeftScale, 5}};
    // The number is replaced first and its decimals are set afterwards, since a fresh number would
    // lose them: none for the curve ID, two for depths, five for scales.
    for (const auto& [n, decimals] : numbers) {
        *n = CNumberText();
        n->SetDecimals(decimals);
    }
}

CCurveAnalysisScaleData* CCurveAnalysisScaleData::CopyFrom(const CCurveAnalysisScaleData& other) {
    if (&other != this)
        *this = other;
    return this;
}

void CCurveAnalysisScaleBuffer::BuildFilter(char mode) {
    // Mode 's' drops the filter, so the records of all wells and curves are read; the key fields
    // play no part then.
    if (mode == 's')
        m_pSet->m_filter.clear();
    else
        m_pSet->m_filter = KeyFilter(" AND CURVE_ID = ", m_strUWI, m_strCurveId);
}

void CCurveAnalysisScaleBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

CBufferDataObject* CCurveAnalysisScaleBuffer::CreateRowFromRecordset(char status) {
    (void)status;
    if (!m_pSet->connection())
        return nullptr;
    auto* row = new CCurveAnalysisScaleData();
    row->m_strUWI = m_pSet->m_UWI;
    // The set holds the curve ID as text while the row keeps a number, hence SetText and not an
    // assignment as for the other fields.
    row->m_strCurveId.SetText(m_pSet->m_CURVE_ID);
    row->m_strTopDepth = m_pSet->m_TOP_DEPTH;
    row->m_strBottomDepth = m_pSet->m_BOTTOM_DEPTH;
    row->m_strRightScale = m_pSet->m_RIGHT_SCALE;
    row->m_strLeftScale = m_pSet->m_LEFT_SCALE;
    return row;
}

CCurveFillBuffer::CCurveFillBuffer() : m_pScales(new CCurveAnalysisScaleBuffer()) {}

// The scale buffer is created without a database even here, where one is passed in. This object
// owns it and deletes it in the destructor.
CCurveFillBuffer::CCurveFillBuffer(CDynaDatabase* database)
    : CTableBuffer(database), m_pScales(new CCurveAnalysisScaleBuffer()) {}

CCurveFillBuffer::~CCurveFillBuffer() { delete m_pScales; }

void CCurveFillBuffer::BuildFilter(char mode) {
    (void)mode;
    // The ID goes in as a number formatted from its parsed value.
    double id = 0;
    // Parsing first makes "12" and "12.0" give the same condition. Text that is no number gives ID
    // = NULL, which is never true in SQL, so the load finds nothing and does not fail.
    const QString idSql = ParseDoubleText(m_strAnalysisId, id) ? kv::sqlNumber(id) : QStringLiteral("NULL");
    m_pSet->m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUWI) + QStringLiteral(" AND ID = ") + idSql;
}

void CCurveFillBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("ID"); }

CBufferDataObject* CCurveFillBuffer::CreateRowFromRecordset(char status) {
    (void)status;
    const CCurveAnalysisSet& s = *m_pSet;
    auto* row = new CCurveFillData();
    row->m_strUWI = s.m_UWI;
    row->m_nId = int(s.m_ID.GetValue(0));
    row->m_strCurve1Id = s.m_CURVE_1_ID;
    row->m_strCurve2Id = s.m_CURVE_2_ID;
    row->m_strAnalysisMethod = s.m_ANALYSIS_METHOD;
    row->m_strAnalysisMode = s.m_ANALYSIS_MODE;
    row->m_nFgColor = int(s.m_AREA_FILL_FG_COLOR.GetValue(0));
    // The column is kept twice, here as a whole number and below as a double: 12.7 is stored as 12
    // and as 12.7.
    row->m_nFillToValue = int(s.m_FILL_TO_VALUE.GetValue(0));
    row->m_nBgColor = int(s.m_AREA_FILL_BG_COLOR.GetValue(0));
    row->m_dSurroundCurveWidth = s.m_SURROUND_CURVE_WIDTH.GetValue(0);
    row->m_dFillToValue = s.m_FILL_TO_VALUE.GetValue(0);
    row->m_strMajorRockType = s.m_AREA_FILL_MAJOR_ROCK_TYPE;
    row->m_strRockModifier = s.m_AREA_FILL_ROCK_MODIFIER;
    row->m_strRockColor = s.m_AREA_FILL_ROCK_COLOR;
    // The comparison is exact, so "Lith" does not set the flag. Both flags are worked out once, at
    // load, and do not follow later changes to the fields they come from.
    row->m_bLithFill = s.m_ANALYSIS_METHOD == QLatin1String("LITH");
    row->m_bHasRockType = !s.m_AREA_FILL_MAJOR_ROCK_TYPE.isEmpty();
    return row;
}
