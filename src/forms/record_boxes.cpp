/*
 * Decides for each record box which rows it lists, in what order and with what text. BuildFilter
 * turns the key members, and in some boxes the typed start text, into a CQueryFilter and hands it
 * to ApplyFilter; the two report date boxes write m_set.m_filter themselves. SetSortOrder fills
 * m_set.m_sort, and FormatItemText builds one line from the row that m_set holds at that moment.
 * The holder must therefore fill the keys before the filter is built. Macros write the methods
 * that differ only in column names.
 */
#include "forms/record_boxes.h"

#include "common/date_format.h"
#include "common/db_settings.h"
#include "common/dyna_database.h"
#include "common/ext_recordset.h"
#include "forms/query_filter.h"
#include "platform/db_error.h"
#include "platform/read_door.h"
#include "platform/sql_text.h"

#include <cmath>

namespace {

QString T(const CNumberText& n) { return n.GetText(); }

// The item texts and ReportDateTerm share this format, so changing it for the lists also changes
// the date literal sent to the database.
QString DateText(const kv::DbTimestamp& d) {
    return FormatStampDateByName(d, QStringLiteral("MMM DD, YYYY"));
}

// Writes the first term, without a leading AND. Terms that callers add after it must bring their
// own " AND ", with the space in front.
CQueryFilter UwiFilter(const QString& uwi) {
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), uwi);
    return f;
}

} // namespace

// The empty check comes before the dialects so that an unset date gives an empty term and not a
// pair of bare delimiters; ReportDateFilter relies on that to choose its other condition. A
// dialect that is neither SYBASE nor ORACLE gets the number signs.
QString ReportDateTerm(const kv::DbTimestamp& date, const QString& dialect) {
    QString d = DateText(date);
    if (d.isEmpty())
        return {};
    if (dialect == QLatin1String(kDialectSybase))
        return QStringLiteral("'") + d + QStringLiteral("'");
    if (dialect == QLatin1String(kDialectOracle))
        return QStringLiteral("'") + ToOracleDate(d) + QStringLiteral("'");
    return QStringLiteral("#") + d + QStringLiteral("#");
}

// ---- rows of one well ----------------------------------------------------------

#define KV_WELL_FILTER(Name)                                                                       \
    void Name::BuildFilter() { ApplyFilter(UwiFilter(m_strUWI)); }
// Sort is pasted into QStringLiteral, so it must be a string literal. It goes into m_sort as
// written, which lets it name several columns and carry DESC.
#define KV_SORT(Name, Sort)                                                                        \
    void Name::SetSortOrder() { m_set.m_sort = QStringLiteral(Sort); }

// The well filter needs only m_strUWI. An item reads like "P1 (100 - 120)": the ID, then the top
// and base depth.
KV_WELL_FILTER(CRecAbandonmentPlugBox)
KV_SORT(CRecAbandonmentPlugBox, "ID")
void CRecAbandonmentPlugBox::FormatItemText(QString& s) {
    s = m_set.m_ID + " (" + T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH) + ")";
}

KV_WELL_FILTER(CRecAnnotationGroupBox)
KV_SORT(CRecAnnotationGroupBox, "GROUP_ID")
void CRecAnnotationGroupBox::FormatItemText(QString& s) { s = m_set.m_GROUP_ID; }

KV_WELL_FILTER(CRecBitRecordBox)
KV_SORT(CRecBitRecordBox, "DEPTH_IN")
void CRecBitRecordBox::FormatItemText(QString& s) {
    s = m_set.m_BIT_NO + " (" + T(m_set.m_DEPTH_IN) + " - " + T(m_set.m_DEPTH_OUT) + ")";
}

KV_WELL_FILTER(CRecCasingStringBox)
KV_SORT(CRecCasingStringBox, "ID")
void CRecCasingStringBox::FormatItemText(QString& s) {
    s = T(m_set.m_ID) + " (" + m_set.m_OBJ_TYPE + ", " + T(m_set.m_LANDED_DEPTH) + ")";
}

KV_WELL_FILTER(CRecCoreBoxRecordBox)
KV_SORT(CRecCoreBoxRecordBox, "CORE_TOP_DEPTH")
void CRecCoreBoxRecordBox::FormatItemText(QString& s) {
    s = T(m_set.m_CORE_TOP_DEPTH) + " to " + T(m_set.m_CORE_BASE_DEPTH) + " -- " + "Core No. " +
        T(m_set.m_CORE_NUMBER) + "Box No. " + T(m_set.m_BOX_NUMBER);
}

KV_WELL_FILTER(CRecCorePlugRecordBox)
KV_SORT(CRecCorePlugRecordBox, "TOP_DEPTH")
void CRecCorePlugRecordBox::FormatItemText(QString& s) {
    s = m_set.m_SAMPLE_CODE;
    // A sample whose number equals its code is named once: code S1 and number S1 give "S1 -  [100
    // to 101]".
    if (m_set.m_SAMPLE_NO != m_set.m_SAMPLE_CODE)
        s += m_set.m_SAMPLE_NO;
    s += " -  [" + T(m_set.m_TOP_DEPTH) + " to " + T(m_set.m_BASE_DEPTH) + "]";
}

// The flag is set again at each filter build, although the constructor has cleared it, so that a
// change made by the holder in between does not make the list load the long binaries of its rows.
void CRecCurveFillBox::BuildFilter() {
    m_set.m_fetchLongBinaries = false;
    ApplyFilter(UwiFilter(m_strUWI));
}
KV_SORT(CRecCurveFillBox, "ID")
void CRecCurveFillBox::FormatItemText(QString& s) {
    s = T(m_set.m_ID) + " (Curves: " + m_set.m_CURVE_1_ID + " and " + m_set.m_CURVE_2_ID + " )";
}

KV_WELL_FILTER(CRecDetLithologyGroupBox)
KV_SORT(CRecDetLithologyGroupBox, "GROUP_ID")
void CRecDetLithologyGroupBox::FormatItemText(QString& s) { s = m_set.m_GROUP_ID; }

KV_WELL_FILTER(CRecDrillingScheduleBox)
KV_SORT(CRecDrillingScheduleBox, "TOP_DEPTH")
void CRecDrillingScheduleBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " " + DateText(m_set.m_DRILLING_DATE);
}

void CRecKVCurveBox::BuildFilter() {
    m_set.m_fetchLongBinaries = false;
    ApplyFilter(UwiFilter(m_strUWI));
}
KV_SORT(CRecKVCurveBox, "ID")
void CRecKVCurveBox::FormatItemText(QString& s) {
    // Core curves are not offered (case-sensitive).
    if (m_set.m_REMARK.contains(QLatin1String("CORE"), Qt::CaseSensitive)) {
        // The text is emptied on purpose, as an item without text stands for a row that is not
        // offered. The word may stand anywhere in REMARK: "CORE GAMMA" is dropped, while "Core
        // gamma" stays in the list.
        s.clear();
        return;
    }
    s = m_set.m_ID + " (" + m_set.m_UNITS + ")";
}

// Sorted downwards, so the latest report comes first.
KV_WELL_FILTER(CRecMorningReportBox)
KV_SORT(CRecMorningReportBox, "REPORT_DATE DESC")
void CRecMorningReportBox::FormatItemText(QString& s) {
    s = DateText(m_set.m_REPORT_DATE) + " (" + T(m_set.m_REPORT_DEPTH) + ")";
}

KV_WELL_FILTER(CRecMudTypeBox)
KV_SORT(CRecMudTypeBox, "TOP_DEPTH")
void CRecMudTypeBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH) + " (" + m_set.m_NAME + ")";
}

KV_WELL_FILTER(CRecSneiderRockGRecordBox)
KV_SORT(CRecSneiderRockGRecordBox, "TOP_DEPTH")
void CRecSneiderRockGRecordBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " to " + T(m_set.m_BASE_DEPTH) + " -- " + T(m_set.m_A_TYPE_PCT) +
        " | " + T(m_set.m_B_TYPE_PCT) + " | " + T(m_set.m_C_TYPE_PCT) + " | " +
        T(m_set.m_D_TYPE_PCT) + " | " + T(m_set.m_ONE_TYPE_PCT) + " | " + T(m_set.m_TWO_TYPE_PCT);
}

KV_WELL_FILTER(CRecWellCoreBox)
KV_SORT(CRecWellCoreBox, "ID")
void CRecWellCoreBox::FormatItemText(QString& s) {
    s = m_set.m_ID + " (" + T(m_set.m_TOP_DEPTH) + ", " + T(m_set.m_BASE_DEPTH) + ")";
}

KV_WELL_FILTER(CRecWellTestBox)
KV_SORT(CRecWellTestBox, "RUN_NO, TEST_NO")
void CRecWellTestBox::FormatItemText(QString& s) {
    s = T(m_set.m_RUN_NO) + ", " + m_set.m_TEST_NO + ", " + m_set.m_TEST_TYPE;
}

KV_WELL_FILTER(CRecWirelineLogBox)
KV_SORT(CRecWirelineLogBox, "JOB_ID")
void CRecWirelineLogBox::FormatItemText(QString& s) { s = m_set.m_JOB_ID; }

// ---- rows of one well under further keys ----------------------------------------

void CRecAnnotationBox::BuildFilter() {
    // Text returns a reference to the temporary filter made by UwiFilter, which lives until the
    // end of this statement. Passing it straight to ApplyFilter is fine; keeping the reference in
    // a variable for later use would leave it dangling.
    ApplyFilter(UwiFilter(m_strUWI).Text(QStringLiteral(" AND GROUP_ID = "), m_strGroupID));
}
KV_SORT(CRecAnnotationBox, "TEXT_Y")
void CRecAnnotationBox::FormatItemText(QString& s) {
    // Only the first 20 characters of the description are shown, to keep the item on a short line;
    // a shorter description appears whole.
    s = T(m_set.m_TEXT_Y) + " (" + m_set.m_TEXT_DESC.left(20) + ")";
}

void CRecCurveScaleBox::BuildFilter() {
    ApplyFilter(UwiFilter(m_strUWI).Text(QStringLiteral(" AND CURVE_ID = "), m_strCurveID));
}
// Scales that begin at the same top depth are put in order by their bottom depth.
KV_SORT(CRecCurveScaleBox, "TOP_DEPTH, BOTTOM_DEPTH")
void CRecCurveScaleBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BOTTOM_DEPTH) + " (" + T(m_set.m_LEFT_SCALE) +
        " - " + T(m_set.m_RIGHT_SCALE) + ")";
}

void CRecDipMeterRecordBox::BuildFilter() {
    ApplyFilter(UwiFilter(m_strUWI).Text(QStringLiteral(" AND GROUP_ID = "), m_strGroupID));
}
KV_SORT(CRecDipMeterRecordBox, "DEPTH")
void CRecDipMeterRecordBox::FormatItemText(QString& s) {
    s = T(m_set.m_DEPTH) + " -  [" + T(m_set.m_DIP) + ", " + T(m_set.m_AZIM) + ", " +
        T(m_set.m_QUAL) + ", " + T(m_set.m_DEVI) + ", " + T(m_set.m_HAZI) + ", " + m_set.m_TYPE +
        "]";
}

void CRecMDTBox::BuildFilter() {
    CQueryFilter f = UwiFilter(m_strUWI);
    // The result is not tested here because the filter remembers a refusal itself, and ApplyFilter
    // receives the whole filter, not just its text.
    f.Number(QStringLiteral(" AND RUN_NO = "), m_RunNo, QStringLiteral("Run No."));
    ApplyFilter(f);
}
KV_SORT(CRecMDTBox, "MEASURED_DEPTH")
void CRecMDTBox::FormatItemText(QString& s) {
    s = T(m_set.m_MEASURED_DEPTH) + m_strUnits + " -  [ Run#" + T(m_set.m_RUN_NO) + ", Seq# " +
        T(m_set.m_SEQ_NO) + ", TVD " + T(m_set.m_TVD_DEPTH) + m_strUnits + "]";
}

void CRecTestPeriodBox::BuildFilter() {
    CQueryFilter f = UwiFilter(m_strUWI);
    f.Number(QStringLiteral(" AND RUN_NO = "), m_RunNo, QStringLiteral("Run No."));
    // Number returns a bool and so cannot be chained like Text; the two text keys follow in a
    // statement of their own. Run number, test number and test type together pick the test whose
    // periods are listed.
    f.Text(QStringLiteral(" AND TEST_NO = "), m_strTestNo)
        .Text(QStringLiteral(" AND TEST_TYPE = "), m_strTestType);
    ApplyFilter(f);
}
KV_SORT(CRecTestPeriodBox, "PERIOD_OBS_NO")
void CRecTestPeriodBox::FormatItemText(QString& s) {
    s = T(m_set.m_PERIOD_OBS_NO) + " (" + m_set.m_PERIOD_TYPE + " " + T(m_set.m_START_PRESSURE) +
        " - " + T(m_set.m_END_PRESSURE) + " " + T(m_set.m_DURATION) + ")";
}

void CRecWirelineLogTripBox::BuildFilter() {
    ApplyFilter(UwiFilter(m_strUWI).Text(QStringLiteral(" AND JOB_ID = "), m_strJobID));
}
KV_SORT(CRecWirelineLogTripBox, "RUN_NO")
void CRecWirelineLogTripBox::FormatItemText(QString& s) { s = T(m_set.m_RUN_NO); }

// ---- boxes with a start column ---------------------------------------------------
// The typed text is refused when it holds a quotation mark (the filter in
// force stays); a numeric start value that is not a number is refused too.

#define KV_START_FILTER(Name, Keys, Start)                                                         \
    void Name::BuildFilter() {                                                                     \
        QString typed;                                                                             \
        if (!TypedStartText(typed))                                                                \
            return;                                                                                \
        CQueryFilter f;                                                                            \
        Keys;                                                                                      \
        if (!typed.isEmpty()) {                                                                    \
            Start;                                                                                 \
        }                                                                                          \
        ApplyFilter(f);                                                                            \
    }

// The macro runs the Keys argument first and the Start argument only when something was typed. As
// the keys are already written, the start prefix begins with " AND ". With 500 typed, the points
// of this survey from measured depth 500 on are listed; with nothing typed, all its points are.
KV_START_FILTER(CRecDirSurveyPointBox,
                f.Text("UWI = ", m_strUWI).Text(" AND DIR_SURVEY_ID = ", m_strDirSurveyID),
                AppendNumberStart(f, " AND MEASURED_DEPTH >= ", typed))
KV_SORT(CRecDirSurveyPointBox, "MEASURED_DEPTH")
void CRecDirSurveyPointBox::FormatItemText(QString& s) {
    // Only the drift angle carries the degree sign, as in "500  (498; 2°; 135)". Its literal goes
    // through fromUtf8 because the sign lies outside ASCII.
    s = T(m_set.m_MEASURED_DEPTH) + "  (" + T(m_set.m_TV_DEPTH) + "; " +
        T(m_set.m_DEVIATION_ANGLE) + QString::fromUtf8("\u00B0; ") + T(m_set.m_DEVIATION_AZIMUTH) +
        ")";
}

KV_START_FILTER(CRecFormationBox, f.Text("UWI = ", m_strUWI), f.Start(" AND FORMATION >= ", typed))
KV_SORT(CRecFormationBox, "SAMPLE_TOP_MD")
void CRecFormationBox::FormatItemText(QString& s) {
    s = m_set.m_FORMATION + " (" + T(m_set.m_SAMPLE_TOP_MD) + ")";
}

// This list has no key, so (void)0 fills the Keys argument and the start term comes first, without
// AND. Nothing typed leaves the filter empty, which sets no limit on the rows.
KV_START_FILTER(CRecGeologyDictBox, (void)0, f.Start("LONG_FORM >= ", typed))
KV_SORT(CRecGeologyDictBox, "CATEGORY, LONG_FORM")
void CRecGeologyDictBox::FormatItemText(QString& s) {
    s = m_set.m_LONG_FORM + " [" + m_set.m_SHORT_FORM + "] " + m_set.m_CATEGORY;
}

// The type sorts before the depth, so a typed depth of 500 does not give one run downwards: each
// OBJ_TYPE shows its own intervals from 500 on, one type after the other.
KV_START_FILTER(CRecIntervalBox, f.Text("UWI = ", m_strUWI),
                AppendNumberStart(f, " AND TOP_DEPTH >= ", typed))
KV_SORT(CRecIntervalBox, "OBJ_TYPE, TOP_DEPTH, BASE_DEPTH")
void CRecIntervalBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " to " + T(m_set.m_BASE_DEPTH) + "  " + m_set.m_OBJ_TYPE;
}

KV_START_FILTER(CRecLithDescTpBox, (void)0, f.Start("TP_ID >= ", typed))
KV_SORT(CRecLithDescTpBox, "TP_ID")
void CRecLithDescTpBox::FormatItemText(QString& s) { s = m_set.m_TP_ID; }

// Within one top depth the rock with the largest percentage comes first, so 60% sandstone stands
// above 40% shale.
KV_START_FILTER(CRecLithRockTypeBox,
                f.Text("UWI = ", m_strUWI).Text(" AND LITH_LOG_ID = ", m_strLithLogID),
                AppendNumberStart(f, " AND TOP_DEPTH >= ", typed))
KV_SORT(CRecLithRockTypeBox, "TOP_DEPTH, MAJOR_ROCK_TYPE_PCT DESC")
void CRecLithRockTypeBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH) + " " + m_set.m_MAJOR_ROCK_TYPE + " " +
        m_set.m_BEDDING_TYPE + " (" + T(m_set.m_MAJOR_ROCK_TYPE_PCT) + "%)";
}

// The typed ID is compared only within one track of one log configuration of one project, so all
// three keys have to be filled by the holder.
KV_START_FILTER(CRecLogLayerBox,
                f.Text("PRJ_ID = ", m_strProjectID)
                    .Text(" AND LOG_CONFIG_ID = ", m_strLogConfigID)
                    .Text(" AND TRACK_ID = ", m_strTrackID),
                f.Start(" AND ID >= ", typed))
KV_SORT(CRecLogLayerBox, "ID")
void CRecLogLayerBox::FormatItemText(QString& s) { s = m_set.m_ID; }

KV_START_FILTER(CRecLogTrackBox,
                f.Text("PRJ_ID = ", m_strProjectID).Text(" AND LOG_CONFIG_ID = ", m_strLogConfigID),
                f.Start(" AND ID >= ", typed))
KV_SORT(CRecLogTrackBox, "ID")
void CRecLogTrackBox::FormatItemText(QString& s) { s = m_set.m_ID; }

// Any of the three terms may be missing, so joint stays empty until one has been written and then
// holds " AND ". Units "M" and typed "A" give (MEASURE_UNITS IS NULL OR MEASURE_UNITS = 'M') AND
// ID >= 'A', followed by the read condition if there is one.
void CRecProjectBox::BuildFilter() {
    QString typed;
    if (!TypedStartText(typed))
        return;
    CQueryFilter f;
    QString joint;
    if (!m_strUnits.isEmpty()) {
        // The parentheses keep the OR together. Without them the AND of the later terms would bind
        // only to the units comparison, and logs without units would pass whatever their ID or
        // well.
        f.Text("(MEASURE_UNITS IS NULL OR MEASURE_UNITS = ", m_strUnits, ")");
        joint = QStringLiteral(" AND ");
    }
    if (!typed.isEmpty()) {
        // Putting joint in front leaves the end of the prefix as it was, so Start still finds ">=
        // " and can turn it into LIKE for a wildcard.
        f.Start(joint + QStringLiteral("ID >= "), typed);
        joint = QStringLiteral(" AND ");
    }
    // Only the logs of wells the login may read: another's log is no format
    // to offer (the system wells' are everyone's).
    if (const QString door = ReadableLogsTerm(m_set); !door.isEmpty())
        f.Raw(joint + door);
    ApplyFilter(f);
}

// An empty result means no condition, and the caller then adds nothing to its filter. Without a
// connection there is no login to ask about, so the result is empty as well.
QString ReadableLogsTerm(const CProjectSet& set) {
    kv::DbConnection* c = set.connection();
    if (!c)
        return {};
    try {
        return kv::ReadDoorCondition(*c, QStringLiteral("KV_PROJECT"), QStringLiteral("PRIMARY_UWI"));
    } catch (const kv::DbError&) {
        // This is false for every row. When the rights cannot be read the list comes out empty,
        // whereas an empty term here would offer every log.
        return QStringLiteral("1 = 0");
    }
}
KV_SORT(CRecProjectBox, "ID")
void CRecProjectBox::FormatItemText(QString& s) {
    // Only "horz", in upper or lower case, gives H. Any other type, an empty one included, is
    // shown as V.
    s = m_set.m_OBJ_TYPE.compare(QLatin1String("horz"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("H")
            : QStringLiteral("V");
    s += "  " + m_set.m_ID + " [" + m_set.m_PRIMARY_UWI + "]";
}

// With a wildcard the typed text is a pattern, as the Open dialog's note says
// ("Team%" finds Team Well 9); without one the list starts at the name.
KV_START_FILTER(CRecWellBox, (void)0, f.Start("WELL_NAME >= ", typed))
KV_SORT(CRecWellBox, "WELL_NAME, UWI")
void CRecWellBox::FormatItemText(QString& s) { s = m_set.m_WELL_NAME + "  [" + m_set.m_UWI + "]"; }

// ---- boxes with rules of their own ------------------------------------------------

void CRecDirSurveyBox::BuildFilter() {
    // With all three flags at their default the list holds the actual surveys without the one
    // named SYSTEM. m_bAllSurveys takes precedence over m_bPrognosis, which is then not looked at.
    CQueryFilter f = UwiFilter(m_strUWI);
    if (!m_bWithSystem)
        f.Raw(QStringLiteral(" AND ID <> 'SYSTEM'"));
    // A NULL compared by <> is not true in SQL, so surveys with no PROGNOSIS value need the IS
    // NULL test to be listed as actual ones. The parentheses hold that OR apart from the well
    // condition before it.
    if (!m_bAllSurveys)
        f.Raw(m_bPrognosis ? QStringLiteral(" AND PROGNOSIS = 'y'")
                           : QStringLiteral(" AND (PROGNOSIS <> 'y' OR PROGNOSIS IS NULL) "));
    ApplyFilter(f);
}
KV_SORT(CRecDirSurveyBox, "SURVEY_DATE")
void CRecDirSurveyBox::FormatItemText(QString& s) {
    s = DateText(m_set.m_SURVEY_DATE) + " " + m_set.m_ID + " " + m_set.m_SURVEY_TYPE + " " +
        m_set.m_SURVEY_MODE;
}

namespace {
// A template because the two boxes derive from different instances of CReportDateBox and share no
// base that has m_ReportDate and m_set. A box passed here must have those two and m_strUWI.
template <class Box>
void ReportDateFilter(Box& box) {
    CQueryFilter f = UwiFilter(box.m_strUWI);
    const QString term = ReportDateTerm(box.m_ReportDate, box.m_set.m_dialect);
    // An unset date names no row.
    f.Raw(term.isEmpty() ? QStringLiteral(" AND REPORT_DATE IS NULL")
                         : QStringLiteral(" AND REPORT_DATE = ") + term);
    // Set without ApplyFilter: this filter has no typed text or number in it, so there is nothing
    // that could be refused.
    box.m_set.m_filter = f.Sql();
}
} // namespace

void CRecGasSummaryBox::BuildFilter() { ReportDateFilter(*this); }
KV_SORT(CRecGasSummaryBox, "TOP_DEPTH")
void CRecGasSummaryBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH);
}

void CRecLithDescSummaryBox::BuildFilter() { ReportDateFilter(*this); }
KV_SORT(CRecLithDescSummaryBox, "TOP_DEPTH")
void CRecLithDescSummaryBox::FormatItemText(QString& s) {
    s = T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH);
}

void CRecGeologyDescTextBox::BuildFilter() {
    QString typed;
    if (!TypedStartText(typed))
        return;
    CQueryFilter f;
    f.Text("UWI = ", m_strUWI);
    // Three cases: "all" adds no term, "sample" takes the rows without a DESC_TYPE, and any other
    // value, also one that was never set, takes the rows of type C.
    if (m_strDescKind != QLatin1String("all"))
        f.Raw(m_strDescKind == QLatin1String("sample")
                  ? QStringLiteral(" AND (DESC_TYPE IS NULL OR DESC_TYPE = '')")
                  : QStringLiteral(" AND DESC_TYPE = 'C'"));
    if (!typed.isEmpty())
        AppendNumberStart(f, " AND TOP_DEPTH >= ", typed);
    ApplyFilter(f);
}
KV_SORT(CRecGeologyDescTextBox, "TOP_DEPTH, ROCK_PCT DESC, HEADING")
void CRecGeologyDescTextBox::FormatItemText(QString& s) {
    // The text is cleared first because the type is optional and the rest is appended. A row of
    // type C reads like "C 100 - 110 SAND (60%)"; without a type it starts at the depth.
    s.clear();
    if (!m_set.m_DESC_TYPE.isEmpty())
        s = m_set.m_DESC_TYPE + " ";
    s += T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH) + " " + m_set.m_HEADING + " (" +
         T(m_set.m_ROCK_PCT) + "%)";
}

// Reads the window text directly instead of through TypedStartText, so unusable text does not stop
// the method: the well and group terms still apply, and only the start depth is left out.
void CRecDetLithologyBox::BuildFilter() {
    CQueryFilter f;
    f.Text("UWI = ", m_strUWI).Text(" AND GROUP_ID = ", m_strGroupID);
    // A typed text that does not read as a number is ignored; so is one that
    // reads as infinity or not-a-number ("inf", "nan", "1e999").
    double v = 0;
    const QString typed = GetWindowText();
    // Only the parsed number reaches the SQL, never the typed characters, so Raw may be used here.
    if (!typed.isEmpty() && ParseDoubleText(typed, v) && std::isfinite(v))
        f.Raw(QStringLiteral(" AND MD_1 >= ") + kv::sqlFixed(v, 2));
    ApplyFilter(f);
}
KV_SORT(CRecDetLithologyBox, "MD_1")
void CRecDetLithologyBox::FormatItemText(QString& s) {
    s = m_set.m_MAJOR_ROCK_TYPE + " - " + T(m_set.m_SEQ_NO) + " (" + T(m_set.m_MD_1) + ", " +
        T(m_set.m_TVD_1) + ", " + T(m_set.m_MD_3) + ", " + T(m_set.m_TVD_2) + ")";
}

// Typed text replaces m_strGroupID instead of narrowing it. Typing B lists this well's ranges in
// every group from B on, B% those in groups beginning with B, and nothing typed only those of
// m_strGroupID.
void CVisualRangeBox::BuildFilter() {
    QString typed;
    if (!TypedStartText(typed))
        return;
    CQueryFilter f;
    if (!typed.isEmpty())
        f.Start("GROUP_ID >= ", typed).Text(" AND UWI = ", m_strUWI);
    else
        f.Text("GROUP_ID = ", m_strGroupID).Text(" AND UWI = ", m_strUWI);
    ApplyFilter(f);
}
KV_SORT(CVisualRangeBox, "TOP_DEPTH")
void CVisualRangeBox::FormatItemText(QString& s) {
    // Zero reads as decreasing and any other number as increasing.
    s = T(m_set.m_TOP_DEPTH) + " - " + T(m_set.m_BASE_DEPTH) + " [ " +
        (m_set.m_DIR_TYPE.GetValue(0.0) == 0.0 ? "Decreasing ]" : "Increasing ]");
}
