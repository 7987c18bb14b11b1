/*
 * Describes the geology description tables, their templates, dictionary and comments, and builds
 * the key filters that need more than a list of terms. Most classes only supply a Def() for
 * CTableSet to work from. Three of them select an expression (MAX, SUM or DISTINCT) over a table
 * that another class here describes in full, and so stay unregistered and out of the archive. The
 * two BuildKeyFilter overrides first clear m_keyFilter and leave it empty when a needed key value
 * is absent.
 */
#include "schema/geology_desc_sets.h"

#include "common/date_format.h"
#include "common/dyna_database.h"
#include "platform/sql_text.h"

const TableDef<CGeologyDescTextSet>& CGeologyDescTextSet::Def() {
    using C = CGeologyDescTextSet;
    static const TableDef<C> def{
        .table = "KV_GEOLOGY_DESC_TEXT",
        .columns = {Text("UWI", &C::m_UWI), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2), Text("HEADING", &C::m_HEADING),
                    Num("ROCK_PCT", &C::m_ROCK_PCT), Text("DESC_TYPE", &C::m_DESC_TYPE),
                    Text("TEXT", &C::m_TEXT, 40000), Text("LONG_HEADING", &C::m_LONG_HEADING),
                    Text("LONG_TEXT", &C::m_LONG_TEXT, 40000), Text("PL_ROCK_TYPE", &C::m_PL_ROCK_TYPE),
                    Text("PL_ROCK_MODIFIER", &C::m_PL_ROCK_MODIFIER),
                    Text("PL_ROCK_COLOR", &C::m_PL_ROCK_COLOR)},
        .key = {.guard = "HEADING",
                .terms = {{"UWI = ", "UWI"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {"  AND BASE_DEPTH = ", "BASE_DEPTH"},
                          {" AND HEADING = ", "HEADING"}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"PL_ROCK_TYPE", "3.1"}}, .recordByName = true},
        .rowName = "description text",
        .rowsName = "description texts",
    };
    return def;
}

// Adds a check of both depths to the guard on HEADING in the description, then lets the base join
// the terms. A null depth leaves the filter empty, so a half-filled row never yields a condition
// on the well alone.
void CGeologyDescTextSet::BuildKeyFilter() {
    m_keyFilter.clear();
    if (m_TOP_DEPTH.IsNull() || m_BASE_DEPTH.IsNull())
        return;
    CTableSet::BuildKeyFilter();
}

// No key is described, so the caller's filter decides which rows the maximum covers. With no
// matching rows SQL returns NULL, not 0, which would be a valid depth.
const TableDef<CMaxTopDepthGeologyDescTextSet>& CMaxTopDepthGeologyDescTextSet::Def() {
    using C = CMaxTopDepthGeologyDescTextSet;
    static const TableDef<C> def{
        .table = "KV_GEOLOGY_DESC_TEXT",
        .columns = {Num("MAX(TOP_DEPTH)", &C::m_MAX_TOP_DEPTH, 2)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// Sums the rock percentages of the rows under the caller's filter: rows of 60 and 30 give 90,
// leaving 10. With no rows the sum is NULL, which the caller has to read as nothing used yet.
const TableDef<CPctUsedGeologyDescTextSet>& CPctUsedGeologyDescTextSet::Def() {
    using C = CPctUsedGeologyDescTextSet;
    static const TableDef<C> def{
        .table = "KV_GEOLOGY_DESC_TEXT",
        .columns = {Num("SUM(ROCK_PCT)", &C::m_SUM_ROCK_PCT)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

const TableDef<CLithDescSummarySet>& CLithDescSummarySet::Def() {
    using C = CLithDescSummarySet;
    static const TableDef<C> def{
        .table = "KV_LITH_DESC_SUMMARY",
        .columns = {Text("UWI", &C::m_UWI), Date("REPORT_DATE", &C::m_REPORT_DATE),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("REMARK", &C::m_REMARK, 40000)},
        // Recorded by name with REPORT_DATE as year-month-day without leading
        // zeros ("2004-1-5"), before the clamp (after-load step).
        // The filter is written out below; the terms name its columns.
        .key = {.terms = {{"", "UWI"}, {"", "REPORT_DATE"}, {"", "TOP_DEPTH", KeyTerm::IfNotEmpty}},
                .selects = KeyDef::OneRecord},
        .archive = {.clampDates = {"REPORT_DATE"}, .recordByName = true},
    };
    return def;
}

// Written by hand because the date literal depends on the database dialect. The text is put
// together in a local and stored only at the end, so each early return leaves the filter empty.
void CLithDescSummarySet::BuildKeyFilter() {
    m_keyFilter.clear();
    // Zeroed first because only year, month and day are copied; the time of day stays at midnight
    // and plays no part in the key.
    TIMESTAMP_STRUCT ts{};
    ts.year = m_REPORT_DATE.year;
    ts.month = m_REPORT_DATE.month;
    ts.day = m_REPORT_DATE.day;
    QString date;
    // Year 0 marks a date that is not set, and the text then stays empty. A failed format is
    // cleared too, so no partial date gets into the filter.
    if (ts.year != 0 && !FormatDateByName(ts, date, QStringLiteral("MMM DD, YYYY")))
        date.clear();
    // Converted before the empty check, so that an empty conversion result also ends without a
    // filter.
    if (m_dialect == QLatin1String(kDialectOracle))
        date = ToOracleDate(date);
    if (date.isEmpty())
        return;
    QString filter = SqlTextTerm("UWI", m_UWI) + QStringLiteral(" AND REPORT_DATE = ");
    // Sybase and Oracle take the date as a quoted string; any other dialect gets it between #
    // signs.
    if (m_dialect == QLatin1String(kDialectSybase) || m_dialect == QLatin1String(kDialectOracle))
        filter += kv::sqlQuote(date);
    else // Jet's date literal; the connection adapts it for the engine
        filter += QLatin1Char('#') + date + QLatin1Char('#');
    // Without a top depth the filter matches all summaries of that well and date. Text that is no
    // number comes out as NULL, and "TOP_DEPTH = NULL" is never true in SQL, so it matches
    // nothing.
    if (!m_TOP_DEPTH.IsNull())
        filter += QStringLiteral(" AND TOP_DEPTH = ") + tabledef::NumberValueSql(m_TOP_DEPTH);
    m_keyFilter = filter;
}

// The filter names only the template, so it selects all rock type and property rows of one TP_ID,
// not a single record.
const TableDef<CLithDescTpSet>& CLithDescTpSet::Def() {
    using C = CLithDescTpSet;
    static const TableDef<C> def{
        .table = "KV_LITH_DESC_TEMPLATE",
        .columns = {Text("TP_ID", &C::m_TP_ID), Text("ROCK_TYPE", &C::m_ROCK_TYPE),
                    Num("SEQ_NO", &C::m_SEQ_NO), Num("PROPERTY_ID", &C::m_PROPERTY_ID)},
        .key = {.guard = "TP_ID", .terms = {{"TP_ID = ", "TP_ID"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// Gives each template ID once, however many rows the template has: 12 rows under two IDs come back
// as two.
const TableDef<CDistinctLithDescTpSet>& CDistinctLithDescTpSet::Def() {
    using C = CDistinctLithDescTpSet;
    static const TableDef<C> def{
        .table = "KV_LITH_DESC_TEMPLATE",
        .columns = {Text("DISTINCT(TP_ID)", &C::m_TP_ID)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// Words are looked up by SHORT_FORM alone; CATEGORY is not in the filter, so the same short form
// in two categories would match both rows.
const TableDef<CGeologyDictSet>& CGeologyDictSet::Def() {
    using C = CGeologyDictSet;
    static const TableDef<C> def{
        .table = "KV_GEOLOGY_DICTIONARY",
        .columns = {Text("SHORT_FORM", &C::m_SHORT_FORM), Text("LONG_FORM", &C::m_LONG_FORM),
                    Text("CATEGORY", &C::m_CATEGORY), Text("STYLE", &C::m_STYLE)},
        .key = {.guard = "SHORT_FORM", .terms = {{"SHORT_FORM = ", "SHORT_FORM"}}},
        .archive = {.recordByName = true},
        .rowName = "geology dictionary word",
        .rowsName = "geology dictionary words",
    };
    return def;
}

// All three terms are unconditional, since REF_ID by itself does not tell which category and
// object type a comment belongs to.
const TableDef<CCommentSet>& CCommentSet::Def() {
    using C = CCommentSet;
    static const TableDef<C> def{
        .table = "KV_COMMENT",
        .columns = {Text("REF_ID", &C::m_REF_ID), Text("CATEGORY", &C::m_CATEGORY),
                    Text("OBJ_TYPE", &C::m_OBJ_TYPE), Text("REMARK", &C::m_REMARK)},
        .key = {.terms = {{"REF_ID = ", "REF_ID"},
                          {" AND CATEGORY = ", "CATEGORY"},
                          {" AND OBJ_TYPE =", "OBJ_TYPE"}}},
        .archive = {.hasRow = false},
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CGeologyDescTextSet>;
template class CTableSet<CMaxTopDepthGeologyDescTextSet>;
template class CTableSet<CPctUsedGeologyDescTextSet>;
template class CTableSet<CLithDescSummarySet>;
template class CTableSet<CLithDescTpSet>;
template class CTableSet<CDistinctLithDescTpSet>;
template class CTableSet<CGeologyDictSet>;
template class CTableSet<CCommentSet>;
