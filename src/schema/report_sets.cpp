/*
 * Maps five report tables to the members of their set classes and builds the SQL filters that
 * select a dated report. Each Def() returns one table definition pairing database column names
 * with pointers to members, so a single definition serves every object of the class. Morning
 * reports and gas summaries override BuildKeyFilter(): DatedKeyFilter() turns UWI and date into a
 * condition for the current dialect, then DepthTerm() narrows it by a depth. The UWI, date and
 * depth members must be set before that call, as the text stored in m_keyFilter does not follow
 * later changes to them.
 */
#include "schema/report_sets.h"

#include "common/date_format.h"

// Recorded by name with REPORT_DATE as year-month-day ("%d-%d-%d").
const TableDef<CMorningReportSet>& CMorningReportSet::Def() {
    using C = CMorningReportSet;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the column list is not rebuilt for each object. The designated initializers must
    // keep the order in which TableDef declares its fields, or this does not compile; a field left
    // out takes its default.
    static const TableDef<C> def{
        .table = "KV_MORNING_REPORT",
        .columns = {Text("UWI", &C::m_UWI), Date("REPORT_DATE", &C::m_REPORT_DATE),
                    Num("REPORT_DEPTH", &C::m_REPORT_DEPTH, 2),
                    Num("REPORT_TIME", &C::m_REPORT_TIME), Num("PROGRESS", &C::m_PROGRESS, 2),
                    Num("DRILLING_HOURS", &C::m_DRILLING_HOURS, 2),
                    Text("FORMATION", &C::m_FORMATION), Num("DAILY_COST", &C::m_DAILY_COST, 2),
                    Text("OPERATIONAL_STATUS", &C::m_OPERATIONAL_STATUS, 40000),
                    Text("OPERATIONAL_SUMMARY", &C::m_OPERATIONAL_SUMMARY, 40000),
                    Text("REMARK", &C::m_REMARK, 40000), Num("ACCUML_COST", &C::m_ACCUML_COST),
                    Num("TVD_MORNING_DEPTH", &C::m_TVD_MORNING_DEPTH, 2)},
        // The filter is written out below (it narrows by the morning depth
        // when one is given); the terms name the record: one report a day,
        // whose depth is one of its values and may be corrected.
        .key = {.terms = {{"", "UWI"}, {"", "REPORT_DATE"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"ACCUML_COST", "3.2"}, {"TVD_MORNING_DEPTH", "6.0.0.0"}},
                    .clampDates = {"REPORT_DATE"},
                    .recordByName = true},
        .rowName = "morning report",
        .rowsName = "morning reports",
    };
    return def;
}

const TableDef<CGasSummarySet>& CGasSummarySet::Def() {
    using C = CGasSummarySet;
    // Unlike the morning report, the top depth is part of the key here: two summaries of one well
    // and day with tops 1000 and 1200 have different keys. IfNotEmpty goes with BuildKeyFilter()
    // below, which leaves a null depth out.
    static const TableDef<C> def{
        .table = "KV_GAS_SUMMARY",
        .columns = {Text("UWI", &C::m_UWI),
                    Date("REPORT_DATE", &C::m_REPORT_DATE),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("TG_MIN", &C::m_TG_MIN, 3),
                    Num("TG_MAX", &C::m_TG_MAX, 3),
                    Num("C1_MIN", &C::m_C1_MIN, 3),
                    Num("C1_MAX", &C::m_C1_MAX, 3),
                    Num("C2_MIN", &C::m_C2_MIN, 3),
                    Num("C2_MAX", &C::m_C2_MAX, 3),
                    Num("C3_MIN", &C::m_C3_MIN, 3),
                    Num("C3_MAX", &C::m_C3_MAX, 3),
                    Num("IC4_MIN", &C::m_IC4_MIN, 3),
                    Num("IC4_MAX", &C::m_IC4_MAX, 3),
                    Num("NC4_MIN", &C::m_NC4_MIN, 3),
                    Num("NC4_MAX", &C::m_NC4_MAX, 3),
                    Num("IC5_MIN", &C::m_IC5_MIN, 3),
                    Num("IC5_MAX", &C::m_IC5_MAX, 3),
                    Num("NC5_MIN", &C::m_NC5_MIN, 3),
                    Num("NC5_MAX", &C::m_NC5_MAX, 3),
                    Text("REMARK", &C::m_REMARK)},
        // The filter is written out below; the terms name its columns.
        .key = {.terms = {{"", "UWI"}, {"", "REPORT_DATE"}, {"", "TOP_DEPTH", KeyTerm::IfNotEmpty}},
                .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"REPORT_DATE"}, .recordByName = true},
        .rowName = "gas summary",
        .rowsName = "gas summaries",
    };
    return def;
}

const TableDef<CMudTypeSet>& CMudTypeSet::Def() {
    using C = CMudTypeSet;
    // Here the terms carry the SQL pieces themselves, as this class has no BuildKeyFilter() of its
    // own. For UWI W1 and top 1500 they spell UWI = 'W1' AND TOP_DEPTH = 1500, so the spaces and
    // the AND inside the term texts matter.
    static const TableDef<C> def{
        .table = "KV_MUD_TYPE",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH), Text("NAME", &C::m_NAME)},
        .key = {.guard = "TOP_DEPTH",
                .terms = {{"UWI = ", "UWI"}, {" AND TOP_DEPTH = ", "TOP_DEPTH"}}, .selects = KeyDef::OneRecord},
    };
    return def;
}

const TableDef<CMudSamplesSet>& CMudSamplesSet::Def() {
    using C = CMudSamplesSet;
    // No key is named, so nothing here tells which columns identify a sample. The measured values
    // are bound by NumAsText and not Num, though their members are CNumberText in both cases; the
    // difference shows only in this list.
    static const TableDef<C> def{
        .table = "mud_samples",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("sample_id", &C::m_sample_id),
                    Date("circ_stop_date", &C::m_circ_stop_date),
                    Text("density_units", &C::m_density_units),
                    Text("viscosity_units", &C::m_viscosity_units),
                    Text("source_location", &C::m_source_location),
                    NumAsText("mud_density", &C::m_mud_density), NumAsText("mud_ph", &C::m_mud_ph),
                    Text("mud_type", &C::m_mud_type), Text("remarks", &C::m_remarks),
                    NumAsText("mud_viscosity", &C::m_mud_viscosity),
                    NumAsText("fluid_loss", &C::m_fluid_loss)},
        .archive = {.hasRow = false},
    };
    return def;
}

const TableDef<CMudResistivitiesSet>& CMudResistivitiesSet::Def() {
    using C = CMudResistivitiesSet;
    // The wb_uwi and mud_sample_id columns are plain text values here; no link to mud_samples is
    // declared, so a change to one table's definition does not carry over to the other.
    static const TableDef<C> def{
        .table = "mud_resistivities",
        .columns = {Text("wb_uwi", &C::m_wb_uwi), Text("source", &C::m_source),
                    Text("mud_sample_id", &C::m_mud_sample_id),
                    Text("sample_type", &C::m_sample_type),
                    NumAsText("resist_obs_no", &C::m_resist_obs_no),
                    NumAsText("mud_resistivity", &C::m_mud_resistivity),
                    NumAsText("resistivity_temp", &C::m_resistivity_temp),
                    Text("temperature_units", &C::m_temperature_units),
                    Text("remarks", &C::m_remarks)},
        .archive = {.hasRow = false},
    };
    return def;
}
namespace {

// "UWI = '<uwi>' AND REPORT_DATE = <date>", the date written "MMM DD, YYYY"
// between number signs (Jet; the connection adapts it for the real engine) or,
// under SYBASE and ORACLE, quoted (ORACLE in its day-month-year form). Empty
// when the date does not format (null or out of range).
QString DatedKeyFilter(const QString& dialect, const QString& uwi, const kv::DbTimestamp& date) {
    // Only year, month and day are copied; the time fields stay zero from the braces, so an hour
    // held in the date has no part in the filter.
    TIMESTAMP_STRUCT ts{};
    ts.year = date.year;
    ts.month = date.month;
    ts.day = date.day;
    QString text;
    // A month written by name cannot be read with day and month swapped, as 03/04 could. The text
    // is cleared on failure so that nothing the formatter left in it gets past the empty test
    // below.
    if (!FormatDateByName(ts, text, QStringLiteral("MMM DD, YYYY")))
        text.clear();
    if (dialect == QLatin1String(kDialectOracle))
        text = ToOracleDate(text);
    // Tested after the Oracle conversion, so a date lost in either step gives no filter at all,
    // not a comparison with an empty literal.
    if (text.isEmpty())
        return {};
    QString filter = CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND REPORT_DATE = ");
    if (dialect == QLatin1String(kDialectSybase) || dialect == QLatin1String(kDialectOracle))
        filter += tabledef::TextValueSql(text);
    else
        filter += QLatin1Char('#') + text + QLatin1Char('#');
    return filter;
}

// Gives a further condition to append, or nothing for a null depth, which leaves the filter open
// to every depth of that day. The caller's text must bring its own leading space and AND.
QString DepthTerm(const char* before, const CNumberText& depth) {
    if (depth.IsNull())
        return {};
    return QString::fromLatin1(before) + tabledef::NumberValueSql(depth);
}

} // namespace

// Uses the depth the member holds now. To find a stored report whose depth was just corrected in
// the object, build the filter with the stored depth or with a null one.
void CMorningReportSet::BuildKeyFilter() {
    m_keyFilter = DatedKeyFilter(m_dialect, m_UWI, m_REPORT_DATE);
    // Added only to a filter that exists: without a date the text would otherwise start with AND,
    // and it would no longer be empty to show that the key is incomplete.
    if (!m_keyFilter.isEmpty())
        m_keyFilter += DepthTerm(" AND REPORT_DEPTH = ", m_REPORT_DEPTH);
}

void CGasSummarySet::BuildKeyFilter() {
    m_keyFilter = DatedKeyFilter(m_dialect, m_UWI, m_REPORT_DATE);
    if (!m_keyFilter.isEmpty())
        m_keyFilter += DepthTerm(" AND TOP_DEPTH = ", m_TOP_DEPTH);
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CMorningReportSet>;
// Each extern template line in the header needs its counterpart here, or the files that use that
// class fail to link.
template class CTableSet<CGasSummarySet>;
template class CTableSet<CMudTypeSet>;
template class CTableSet<CMudSamplesSet>;
template class CTableSet<CMudResistivitiesSet>;
