/*
 * Turns the database records of a well, from formation tops down to slide intervals, into rows in
 * memory. For each kind of data, BuildFilter writes the SQL condition from the buffer's keys and
 * loaded depths, SetSortColumn names the order, and CreateRowFromRecordset copies the current
 * record into a new row. The depth accessors then read those rows back out of an untyped array.
 * Keys and loaded depths must be set before a filter is built. The mode letter is not read alike
 * everywhere: a letter that a kind does not name selects the whole well in some kinds and a depth
 * window in others.
 */
#include "data/welldata_buffers.h"

#include "platform/sql_text.h"

namespace {

// The well term that the filters below begin with. The value is spliced into SQL text, so it has
// to pass through kv::sqlQuote.
QString UwiIs(const QString& uwi) { return QStringLiteral("UWI = ") + kv::sqlQuote(uwi); }

// The cast is unchecked: Row must be the type that the buffer itself creates, and i must be a
// valid index. A negative i would turn into a huge one through size_t.
template <class Row>
const Row* At(const CRowArray& rows, int i) {
    return static_cast<const Row*>(rows[size_t(i)]);
}

// Window filters of the kinds that read a depth window: "<uwi> AND COL >= t  AND COL <= b".
QString WindowFilter(const QString& uwi, const char* column, double top, double base) {
    // The column name goes into the SQL unquoted, so pass only a fixed column name here, never
    // user input. Both ends are inclusive: with top 100 and base 200, rows at exactly 100 and
    // exactly 200 are both read.
    const QString col = QLatin1String(column);
    return UwiIs(uwi) + QStringLiteral(" AND ") + col + QStringLiteral(" >= ") + FormatLoadDepth(top) +
           QStringLiteral("  AND ") + col + QStringLiteral(" <= ") + FormatLoadDepth(base);
}

// Selects by equality with the depth as FormatLoadDepth writes it, so a stored depth that differs
// from that number, however little, is not found.
QString KeyDepthFilter(const QString& uwi, const char* column, double top) {
    return UwiIs(uwi) + QStringLiteral("  AND ") + QLatin1String(column) + QStringLiteral(" = ") +
           FormatLoadDepth(top);
}

} // namespace

// ---- formation tops ----------------------------------------------------------
void CFormationBuffer::BuildFilter(char mode) {
    // Mode 'a' takes the whole well, 's' the rows at m_dLoadedTop, and any other letter the window
    // from m_dLoadedTop to m_dLoadedBase. Only 'a' works without loaded depths.
    m_pSet->m_filter.clear();
    if (mode == 'a') {
        m_pSet->m_filter = UwiIs(m_strUWI);
        // Ascending is SQL's default, so this is the same order that SetSortColumn asks for. The
        // other two modes leave m_sort as it was.
        m_pSet->m_sort = QStringLiteral("SAMPLE_TOP_MD ASC");
    } else if (mode == 's') {
        m_pSet->m_filter = KeyDepthFilter(m_strUWI, "SAMPLE_TOP_MD", m_dLoadedTop);
    } else {
        m_pSet->m_filter = WindowFilter(m_strUWI, "SAMPLE_TOP_MD", m_dLoadedTop, m_dLoadedBase);
    }
}

void CFormationBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("SAMPLE_TOP_MD"); }

double CFormationBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    // The 0.0 is the fallback for a row without a depth, which therefore counts as lying at depth
    // 0.
    return At<CFormationData>(rows, i)->m_strSampleTopMd.GetValue(0.0);
}

bool CFormationBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    // A row can still be in the array after it was marked for deletion; its status character is
    // what tells it apart.
    return At<CFormationData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

double CFormationBuffer::GetWorkingRowDepth() const {
    return m_WorkingRow.m_strSampleTopMd.GetValue(0.0);
}

// Copies the record the recordset stands on into a new heap object, which passes to the caller. A
// column added to the table has to be added here too, or its value never reaches the row.
CBufferDataObject* CFormationBuffer::CreateRowFromRecordset(char status) {
    const CFormationSet& s = *m_pSet;
    auto* r = new CFormationData();
    // The row keeps the identifier as a string, so the number is taken over as its text; the
    // alignment further down is treated the same way.
    r->m_strId = s.m_ID.GetText();
    r->m_strEra = s.m_ERA;
    r->m_strSeries = s.m_SERIES;
    r->m_strPeriod = s.m_PERIOD;
    r->m_strStage = s.m_STAGE;
    r->m_strAge = s.m_AGE;
    r->m_strFormationGroup = s.m_FORMATION_GROUP;
    r->m_strFormation = s.m_FORMATION;
    r->m_strMember = s.m_MEMBER;
    r->m_strShortGroup = s.m_SHORT_GROUP;
    r->m_strShortFormation = s.m_SHORT_FORMATION;
    r->m_strShortMember = s.m_SHORT_MEMBER;
    r->m_strBoundaryType = s.m_BOUNDARY_TYPE;
    r->m_strFaultType = s.m_FAULT_TYPE;
    r->m_strPrognosisTopTvd = s.m_PROGNOSIS_TOP_TVD;
    r->m_strSampleTopMd = s.m_SAMPLE_TOP_MD;
    r->m_strSampleTopTvd = s.m_SAMPLE_TOP_TVD;
    r->m_strLogTopMd = s.m_LOG_TOP_MD;
    r->m_strLogTopTvd = s.m_LOG_TOP_TVD;
    r->m_strDisplayDepth = s.m_DISPLAY_DEPTH;
    r->m_strAlignment = s.m_ALIGNMENT.GetText();
    r->m_strEvaluation = s.m_EVALUATION;
    r->m_strConclusion = s.m_CONCLUSION;
    r->m_strThickness = s.m_THICKNESS;
    r->m_strDisplayType = s.m_DISPLAY_TYPE;
    r->m_strPosX = s.m_POSX;
    r->m_strClr = s.m_CLR;
    // A status of 0 means that none was asked for, and the row keeps the one its constructor gave
    // it.
    if (status)
        r->m_cStatus = status;
    return r;
}

QString CFormationBuffer::GetTitle(int) const { return QStringLiteral("Formations for ") + m_strUWI; }

// ---- survey stations ---------------------------------------------------------
void CDirSurveyPointBuffer::BuildFilter(char mode) {
    // A station belongs to a survey as well as a well, so both keys are always in the filter.
    // Every mode except 's' reads the whole survey; there is no depth window here.
    m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND DIR_SURVEY_ID = ") + kv::sqlQuote(m_strSurveyId);
    if (mode == 's')
        m_pSet->m_filter += QStringLiteral(" AND MEASURED_DEPTH = ") + FormatLoadDepth(m_dLoadedTop);
}

void CDirSurveyPointBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("MEASURED_DEPTH"); }

double CDirSurveyPointBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    // Measured depth is a plain double in this row type, so unlike the text fields it cannot be
    // missing.
    return At<CDirSurveyPointData>(rows, i)->m_dMeasuredDepth;
}

double CDirSurveyPointBuffer::GetRowBaseDepth(const CRowArray& rows, int i) const {
    // A station is a point and has no base. The base slot carries m_strTvDepth instead, the same
    // value that GetRowAltDepth returns.
    return At<CDirSurveyPointData>(rows, i)->m_strTvDepth.GetValue(0.0);
}

double CDirSurveyPointBuffer::GetRowThirdDepth(const CRowArray& rows, int i) const {
    return At<CDirSurveyPointData>(rows, i)->m_strDisplayDepth.GetValue(0.0);
}

double CDirSurveyPointBuffer::GetRowAltDepth(const CRowArray& rows, int i) const {
    return At<CDirSurveyPointData>(rows, i)->m_strTvDepth.GetValue(0.0);
}

bool CDirSurveyPointBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CDirSurveyPointData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

CBufferDataObject* CDirSurveyPointBuffer::CreateRowFromRecordset(char status) {
    const CDirSurveyPointSet& s = *m_pSet;
    auto* r = new CDirSurveyPointData();
    r->m_dMeasuredDepth = s.m_MEASURED_DEPTH.GetValue(0.0);
    r->m_strTvDepth = s.m_TV_DEPTH;
    r->m_strDeviationAngle = s.m_DEVIATION_ANGLE;
    r->m_strDeviationAzimuth = s.m_DEVIATION_AZIMUTH;
    r->m_strAlignment = s.m_ALIGNMENT;
    // Only an exact upper-case "Y" counts as a misrun; "y", "N" and an empty field all give false.
    r->m_bMisrun = s.m_MISRUN == QLatin1String("Y");
    // Derived on loading, not read from a column. An angle of 92.5 sets the flag, while 45 and
    // exactly 90 do not; a missing angle counts as 0 and leaves it false. The angle must already
    // have been copied into the row.
    r->m_bPastVertical = DoubleGreater(r->m_strDeviationAngle.GetValue(0.0), 90.0);
    r->m_strVerticalSection = s.m_VERTICAL_SECTION;
    r->m_strDeviationN = s.m_DEVIATION_N;
    r->m_strDeviationE = s.m_DEVIATION_E;
    if (status)
        r->m_cStatus = status;
    // Set by value and not copied like its neighbours, so a missing display depth becomes the
    // number 0 in the row.
    r->m_strDisplayDepth.SetValue(s.m_DISPLAY_DEPTH.GetValue(0.0));
    r->m_strPosX = s.m_POSX;
    return r;
}

// Copies the working row field by field, including the three per-depth ratios that
// CreateRowFromRecordset does not fill. A field added to the row type must be added here as well,
// or clones lose it.
CBufferDataObject* CDirSurveyPointBuffer::CloneWorkingRow(char status) {
    const CDirSurveyPointData& w = m_WorkingRow;
    auto* r = new CDirSurveyPointData();
    r->m_dMeasuredDepth = w.m_dMeasuredDepth;
    r->m_strTvDepth = w.m_strTvDepth;
    r->m_strDeviationAngle = w.m_strDeviationAngle;
    r->m_strDeviationAzimuth = w.m_strDeviationAzimuth;
    r->m_strAlignment = w.m_strAlignment;
    r->m_bMisrun = w.m_bMisrun;
    r->m_dTvdPerMd = w.m_dTvdPerMd;
    r->m_dMdPerTvd = w.m_dMdPerTvd;
    r->m_dVsPerMd = w.m_dVsPerMd;
    r->m_strVerticalSection = w.m_strVerticalSection;
    r->m_strDeviationN = w.m_strDeviationN;
    r->m_strDeviationE = w.m_strDeviationE;
    r->m_bPastVertical = w.m_bPastVertical;
    r->m_strDisplayDepth = w.m_strDisplayDepth;
    r->m_strPosX = w.m_strPosX;
    // A status of 0 takes over the working row's own status, so the clone of an already marked row
    // stays marked.
    r->m_cStatus = status ? status : w.m_cStatus;
    return r;
}

bool CDirSurveyPointBuffer::OnLoadEnd() {
    // The hook is optional. It receives the whole buffer once the rows are in, and since its
    // outcome is not looked at, the load is reported as successful either way.
    if (m_prepareLoaded)
        m_prepareLoaded(*this);
    return true;
}

QString CDirSurveyPointBuffer::GetTitle(int) const {
    return QStringLiteral("Directional Surveys for ") + m_strUWI;
}

// ---- bit records -------------------------------------------------------------
QString CBitRecordBuffer::GetFieldCaption(int field) const {
    // Indexed by field number, so the order must follow the field numbering of CBitRecordData:
    // field 0 is "Bit #" and field 3 is "Depth In". The array has kFieldCount entries; raising
    // that count without adding a caption would leave a null pointer at the end.
    static const char* const kCaptions[CBitRecordData::kFieldCount] = {
        "Bit #",       "Make",          "Type",         "Depth In",        "Depth Out",
        "Drilled",     "Rot. Hours",    "TBG Teeth",    "TBG Gage",        "IADC Inner",
        "IADC Outer",  "IADC MDC",      "IADC Loc.",    "IADC Cone #",     "IADC Non Sealed",
        "IADC Sealed", "IADC Gage",     "IADC Other DC", "IADC Reason 1",  "IADC Reason 2",
        "In Align.",   "Out Align."};
    // Valid fields run from 0 to kFieldCount - 1. Anything else gets an empty caption instead of a
    // read outside the table.
    if (field < 0 || field >= CBitRecordData::kFieldCount)
        return {};
    return QLatin1String(kCaptions[field]);
}

void CBitRecordBuffer::BuildFilter(char mode) {
    // Here the window has a letter of its own, 'r', and an unnamed letter reads the whole well,
    // the reverse of the formation tops. The window tests DEPTH_IN alone: for 100 to 200, a run
    // from 150 to 260 is read and one from 90 to 150 is not.
    if (mode == 'r')
        m_pSet->m_filter = WindowFilter(m_strUWI, "DEPTH_IN", m_dLoadedTop, m_dLoadedBase);
    else if (mode == 's')
        m_pSet->m_filter = KeyDepthFilter(m_strUWI, "DEPTH_IN", m_dLoadedTop);
    else
        m_pSet->m_filter = UwiIs(m_strUWI);
}

void CBitRecordBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("DEPTH_IN"); }

double CBitRecordBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    const auto* r = At<CBitRecordData>(rows, i);
    // The flag switches this method and GetRowBaseDepth together, so that the top and base of a
    // run are measured on the same scale.
    return (m_bByDisplayDepth ? r->m_strInDisplayDepth : r->m_strDepthIn).GetValue(0.0);
}

double CBitRecordBuffer::GetRowBaseDepth(const CRowArray& rows, int i) const {
    const auto* r = At<CBitRecordData>(rows, i);
    return (m_bByDisplayDepth ? r->m_strOutDisplayDepth : r->m_strDepthOut).GetValue(0.0);
}

bool CBitRecordBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CBitRecordData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

// Uses the depth in, whatever m_bByDisplayDepth says.
double CBitRecordBuffer::GetWorkingRowDepth() const { return m_WorkingRow.m_strDepthIn.GetValue(0.0); }

CBufferDataObject* CBitRecordBuffer::CreateRowFromRecordset(char status) {
    const CBitRecordSet& s = *m_pSet;
    auto* r = new CBitRecordData();
    r->m_strBitNo = s.m_BIT_NO;
    r->m_strMake = s.m_MAKE;
    r->m_strBitType = s.m_BIT_TYPE;
    r->m_strDepthIn = s.m_DEPTH_IN;
    r->m_strDepthOut = s.m_DEPTH_OUT;
    // The drilled length is computed from the two depths just copied: in at 1200 and out at 1350
    // gives 150. If either is missing the length is -1.0, so code that shows or adds up lengths
    // must treat a negative value as unknown.
    if (!r->m_strDepthIn.IsNull() && !r->m_strDepthOut.IsNull())
        r->m_strDrilled.SetValue(r->m_strDepthOut.GetValue(0.0) - r->m_strDepthIn.GetValue(0.0));
    else
        r->m_strDrilled.SetValue(-1.0);
    r->m_strRotatingHours = s.m_ROTATING_HOURS;
    r->m_strTbgGage = s.m_TBG_GAGE;
    r->m_strIadcGage = s.m_IADC_GAGE;
    r->m_strInDisplayDepth = s.m_IN_DISPLAY_DEPTH;
    r->m_strOutDisplayDepth = s.m_OUT_DISPLAY_DEPTH;
    r->m_strPosXIn = s.m_POSX_IN;
    r->m_strPosXOut = s.m_POSX_OUT;
    r->m_strPump1IntLinerSize = s.m_PUMP1_INT_LINER_SIZE;
    r->m_strPump1MainLinerSize = s.m_PUMP1_MAIN_LINER_SIZE;
    r->m_strIadcNum = s.m_IADC_NUM;
    r->m_strTbgTeeth = s.m_TBG_TEETH;
    r->m_strTbgBearing = s.m_TBG_BEARING;
    r->m_strIadcInnerRows = s.m_IADC_INNER_ROWS;
    r->m_strIadcOuterRows = s.m_IADC_OUTER_ROWS;
    r->m_strIadcMajorDullChar = s.m_IADC_MAJOR_DULL_CHAR;
    r->m_strIadcLocation = s.m_IADC_LOCATION;
    r->m_strIadcShowConeNo = s.m_IADC_SHOW_CONE_NO;
    r->m_strIadcNonsealedBearing = s.m_IADC_NONSEALED_BEARING;
    r->m_strIadcSealedBearing = s.m_IADC_SEALED_BEARING;
    r->m_strIadcOtherDullChar = s.m_IADC_OTHER_DULL_CHAR;
    r->m_strIadcPulledReason1 = s.m_IADC_PULLED_REASON1;
    r->m_strIadcPulledReason2 = s.m_IADC_PULLED_REASON2;
    r->m_strInAlignment = s.m_IN_ALIGNMENT;
    r->m_strOutAlignment = s.m_OUT_ALIGNMENT;
    r->m_strIadcChar = s.m_IADC_CHAR;
    if (status)
        r->m_cStatus = status;
    return r;
}

QString CBitRecordBuffer::GetTitle(int) const { return QStringLiteral("Bit Records for ") + m_strUWI; }

// ---- well tests --------------------------------------------------------------
void CWellTestBuffer::BuildFilter(char mode) {
    // Only 's' looks at the loaded depth; every other mode reads all tests of the well.
    m_pSet->m_filter = mode == 's' ? KeyDepthFilter(m_strUWI, "TOP_DEPTH", m_dLoadedTop) : UwiIs(m_strUWI);
}

void CWellTestBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CWellTestBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CWellTestData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

bool CWellTestBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CWellTestData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

double CWellTestBuffer::GetWorkingRowDepth() const { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }

CBufferDataObject* CWellTestBuffer::CreateRowFromRecordset(char status) {
    const CWellTestSet& s = *m_pSet;
    auto* r = new CWellTestData();
    r->m_strRunNo = s.m_RUN_NO;
    r->m_strTopDepth = s.m_TOP_DEPTH;
    r->m_strBaseDepth = s.m_BASE_DEPTH;
    r->m_strTestNo = s.m_TEST_NO;
    r->m_strTestType = s.m_TEST_TYPE;
    // As with the survey stations, anything but an exact "Y" means no misrun.
    r->m_bMisrun = s.m_MISRUN_IND == QLatin1String("Y");
    if (status)
        r->m_cStatus = status;
    return r;
}

QString CWellTestBuffer::GetTitle(int) const { return QStringLiteral("Tests for ") + m_strUWI; }

// ---- drilling schedule -------------------------------------------------------
void CDrillingScheduleBuffer::BuildFilter(char mode) {
    m_pSet->m_filter = UwiIs(m_strUWI);
    // The depth term narrows the well term and does not replace it, so an 's' load stays within
    // this well.
    if (mode == 's')
        m_pSet->m_filter += QStringLiteral(" AND TOP_DEPTH = ") + FormatLoadDepth(m_dLoadedTop);
}

void CDrillingScheduleBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CDrillingScheduleBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CDrillingScheduleData>(rows, i)->m_dTopDepth;
}

bool CDrillingScheduleBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CDrillingScheduleData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

bool CDrillingScheduleBuffer::SetRecordsetFields() {
    CDrillingScheduleSet& s = *m_pSet;
    // Has to come before the assignments, so that the values set below have the last word on the
    // record.
    s.SetFieldNull(nullptr, false);
    // The well comes from the buffer, because the schedule rows built here are given only a depth,
    // a date and a display format.
    s.m_UWI = m_strUWI;
    s.m_TOP_DEPTH.SetValue(m_WorkingRow.m_dTopDepth);
    s.m_DRILLING_DATE = m_WorkingRow.m_tsDrillingDate;
    s.m_DISPLAY_FORMAT = m_WorkingRow.m_strDisplayFormat;
    return true;
}

CBufferDataObject* CDrillingScheduleBuffer::CreateRowFromRecordset(char status) {
    const CDrillingScheduleSet& s = *m_pSet;
    auto* r = new CDrillingScheduleData(s.m_TOP_DEPTH.GetValue(0.0), s.m_DRILLING_DATE,
                                        s.m_DISPLAY_FORMAT);
    if (status)
        r->m_cStatus = status;
    return r;
}

// The constructor takes all three values, so nothing else needs copying. With a status of 0 the
// clone keeps the constructor's status, whereas a survey station's clone takes over the working
// row's.
CBufferDataObject* CDrillingScheduleBuffer::CloneWorkingRow(char status) {
    const CDrillingScheduleData& w = m_WorkingRow;
    auto* r = new CDrillingScheduleData(w.m_dTopDepth, w.m_tsDrillingDate, w.m_strDisplayFormat);
    if (status)
        r->m_cStatus = status;
    return r;
}

QString CDrillingScheduleBuffer::GetTitle(int) const {
    return QStringLiteral("Drilling Schedules for ") + m_strUWI;
}

// ---- pressure tests ----------------------------------------------------------
void CMDTBuffer::BuildFilter(char) {
    // The mode is ignored: a load always reads one whole run of the well. The run number goes
    // through SqlNumberTerm and not through sqlQuote, because it is matched as a number.
    m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlNumberTerm("RUN_NO", m_strRunNo);
}

// The filter lets a single run through, so within a load this amounts to depth order, which the
// numeric key comparison relies on.
void CMDTBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("RUN_NO, MEASURED_DEPTH"); }

double CMDTBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CMDTData>(rows, i)->m_strMeasuredDepth.GetValue(0.0);
}

QString CMDTBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    return At<CMDTData>(rows, i)->m_strMeasuredDepth.GetText().toLower();
}

// The key is an unpadded depth and the rows are in depth order: compare as numbers.
int CMDTBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    // As text, "1000" would sort before "950", and a search through rows in depth order would turn
    // the wrong way.
    return CompareKeyTextNumeric(rowText, key);
}

bool CMDTBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CMDTBuffer::CreateRowFromRecordset(char) {
    // Without a database there is no record to copy, so callers must be ready for a null row. The
    // requested status is not used for this kind.
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* r = new CMDTData();
    // The row type copies its own columns, so a new column is added there and not here.
    r->CopyFromRecordset(*m_pSet);
    return r;
}

QString CMDTBuffer::GetTitle(int) const { return QStringLiteral("MDT Datafor well ") + m_strUWI; }

// ---- dip meter ---------------------------------------------------------------
void CDipMeterBuffer::BuildFilter(char mode) {
    m_pSet->m_filter.clear();
    if (mode != 's')
        m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND GROUP_ID = ") + kv::sqlQuote(m_strGroupId);
}

// Group comes first, so depths are sure to rise only within one group, not across the whole
// result.
void CDipMeterBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("GROUP_ID, DEPTH"); }

double CDipMeterBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CDipMeterData>(rows, i)->m_strDepth.GetValue(0.0);
}

CBufferDataObject* CDipMeterBuffer::CreateRowFromRecordset(char) {
    // Gives a null row when the recordset has no database, as for the pressure tests.
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* r = new CDipMeterData();
    r->CopyFromRecordset(*m_pSet);
    return r;
}

// ---- range data --------------------------------------------------------------
void CRangeDataBuffer::BuildFilter(char) {
    // The mode plays no part: the well and the ID together always select the complete set of
    // ranges.
    m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND ID =") + kv::sqlQuote(m_strId);
}

void CRangeDataBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CRangeDataBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CRangeData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

bool CRangeDataBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    // These are the two values BuildFilter selects by, so a record carrying them falls within this
    // buffer's own filter. Change the one and the other has to follow.
    m_pSet->m_UWI = m_strUWI;
    m_pSet->m_ID = m_strId;
    return true;
}

CBufferDataObject* CRangeDataBuffer::CreateRowFromRecordset(char) {
    if (!m_pSet->GetDatabase())
        return nullptr;
    auto* r = new CRangeData();
    r->CopyFromRecordset(*m_pSet);
    return r;
}

QString CRangeDataBuffer::GetTitle(int) const { return QStringLiteral("Range Data for well ") + m_strUWI; }

// ---- sidewall cores ----------------------------------------------------------
void CSideWallCoreBuffer::BuildFilter(char mode) {
    if (mode == 'a') {
        // The modes work as for the formation tops: 'a' reads the whole well and sets the sort
        // itself, 's' reads one depth, and the rest read a window with both ends included.
        m_pSet->m_filter = UwiIs(m_strUWI);
        m_pSet->m_sort = QStringLiteral("MEASURED_DEPTH ASC");
    } else if (mode == 's') {
        m_pSet->m_filter = KeyDepthFilter(m_strUWI, "MEASURED_DEPTH", m_dLoadedTop);
    } else {
        m_pSet->m_filter = WindowFilter(m_strUWI, "MEASURED_DEPTH", m_dLoadedTop, m_dLoadedBase);
    }
}

void CSideWallCoreBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("MEASURED_DEPTH"); }

double CSideWallCoreBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CSideWallCoreData>(rows, i)->m_strMeasuredDepth.GetValue(0.0);
}

QString CSideWallCoreBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CSideWallCoreData>(rows, i);
    // The key is the depth text, a blank and the well, for example "1500.5 W1". It is the reason
    // why each row carries its own UWI.
    return r->m_strMeasuredDepth.GetText() + QLatin1Char(' ') + r->m_strUWI;
}

int CSideWallCoreBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    // The rows are sorted by depth as a number, so their keys have to be compared that way too.
    return CompareKeyTextNumeric(rowText, key);
}

CBufferDataObject* CSideWallCoreBuffer::CreateRowFromRecordset(char) {
    const CSideWallCoreSet& s = *m_pSet;
    // Checked before the row is allocated, so the early return leaves nothing behind to free.
    if (!s.GetDatabase())
        return nullptr;
    auto* r = new CSideWallCoreData();
    r->m_strUWI = s.m_UWI;
    r->m_strRockType = s.m_ROCK_TYPE;
    r->m_strRockTypeLong = s.m_ROCK_TYPE_LONG;
    r->m_strRemark = s.m_REMARK;
    r->m_strRemarkLong = s.m_REMARK_LONG;
    r->m_strFluor = s.m_FLUOR;
    r->m_strStain = s.m_STAIN;
    r->m_strDisplay = s.m_DISPLAY;
    r->m_strLost = s.m_LOST;
    // By value, again with the row's decimals: run and core numbers become whole.
    r->m_strRunNo.SetValue(s.m_RUN_NO.GetValue(0.0));
    // A missing core number stays missing: its label shows none.
    if (!s.m_CORE_NO.IsNull())
        r->m_strCoreNo.SetValue(s.m_CORE_NO.GetValue(0.0));
    // Unlike the core number, these three lose the difference between missing and zero: a core
    // without a recovered length reads as 0.
    r->m_strTvDepth.SetValue(s.m_TV_DEPTH.GetValue(0.0));
    r->m_strMeasuredDepth.SetValue(s.m_MEASURED_DEPTH.GetValue(0.0));
    r->m_strRecovered.SetValue(s.m_RECOVERED.GetValue(0.0));
    return r;
}

// ---- slide / rotate ----------------------------------------------------------
void CSlideBuffer::BuildFilter(char mode) {
    // Every mode but 's' reads a window, even 'a', so both loaded depths must be set. An interval
    // is chosen by its top alone: for 500 to 600, one from 590 to 640 is read and one from 480 to
    // 520 is not.
    if (mode == 's')
        m_pSet->m_filter = KeyDepthFilter(m_strUWI, "TOP_DEPTH", m_dLoadedTop);
    else
        m_pSet->m_filter = WindowFilter(m_strUWI, "TOP_DEPTH", m_dLoadedTop, m_dLoadedBase);
}

void CSlideBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CSlideBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    return At<CSlideRotateData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

bool CSlideBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CSlideRotateData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

double CSlideBuffer::GetWorkingRowDepth() const { return m_WorkingRow.m_strTopDepth.GetValue(0.0); }

CBufferDataObject* CSlideBuffer::CreateRowFromRecordset(char status) {
    const CSlideRotateSet& s = *m_pSet;
    auto* r = new CSlideRotateData();
    r->m_strTopDepth = s.m_TOP_DEPTH;
    r->m_strBaseDepth = s.m_BASE_DEPTH;
    // This is the status column of the table, which is data. It is separate from m_cStatus below,
    // which records the state of the row in the buffer.
    r->m_strSlideStatus = s.m_STATUS;
    if (status)
        r->m_cStatus = status;
    return r;
}

QString CSlideBuffer::GetTitle(int) const { return QStringLiteral("Slide / Rotate for ") + m_strUWI; }
