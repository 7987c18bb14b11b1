/*
 * Describes the generic category tables to the shared table code and decides whether a fill type
 * is new. Each Def() ties column names to members by pointer and adds the key filter terms and the
 * archive layout, from which CTableSet works. The tables join through their IDs: a group belongs
 * to a well, an interval names its well, group and fill, and a fill type is found by group and
 * fill. CFillTypesSet::IsNewRecord runs its own query instead of relying on the description's key
 * filter.
 */
#include "schema/generic_sets.h"

#include "common/message_box.h"
#include "platform/interaction.h"

// The later key terms carry their own leading AND, so UWI must stay first and unconditional. With
// a group but no fill the filter selects all intervals of that group in the well; with neither it
// covers the whole well.
const TableDef<CGenericSet>& CGenericSet::Def() {
    using C = CGenericSet;
    // Built once, on the first call, and shared by all objects of the class, so it must hold
    // nothing that belongs to a single row or database.
    static const TableDef<C> def{
        .table = "KV_GENERIC_CATEGORY",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Text("FILL_ID", &C::m_FILL_ID), Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2),
                    Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Text("TEXT_VERT_ALIGNMENT", &C::m_TEXT_VERT_ALIGNMENT),
                    Text("TEXT_HORZ_ALIGNMENT", &C::m_TEXT_HORZ_ALIGNMENT),
                    Text("TEXT_ORIENTATION", &C::m_TEXT_ORIENTATION),
                    Text("DISPLAY_FILL", &C::m_DISPLAY_FILL), Text("DISPLAY_TEXT", &C::m_DISPLAY_TEXT),
                    Text("DISPLAY_LONGFORM", &C::m_DISPLAY_LONGFORM),
                    Text("DISPLAY_TEXT_OPAQUE", &C::m_DISPLAY_TEXT_OPAQUE),
                    Text("SYSTEM_INFO", &C::m_SYSTEM_INFO), Num("NUM_DATA1", &C::m_NUM_DATA1, 2),
                    Text("TEXT_DATA1", &C::m_TEXT_DATA1)},
        .key = {.terms = {{"UWI = ", "UWI"},
                          {" AND GROUP_ID = ", "GROUP_ID", KeyTerm::IfNotEmpty},
                          {" AND FILL_ID = ", "FILL_ID", KeyTerm::IfNotEmpty}}},
        // Older archives: FILL_ID of 7.0.0.0 and before gets the free-fill
        // marker, and an empty FILL_ID becomes "missing" (after-load steps).
        .archive = {.gates = {{"SYSTEM_INFO", "7.1.0.0", nullptr, true},
                              {"NUM_DATA1", "12.0.0.0", nullptr, true}}},
    };
    return def;
}

const TableDef<CGenericGroupSet>& CGenericGroupSet::Def() {
    using C = CGenericGroupSet;
    static const TableDef<C> def{
        .table = "KV_GENERIC_CATEGORY_GROUP",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID), Text("TYPE", &C::m_TYPE)},
        .key = {.terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID", KeyTerm::IfNotEmpty}}, .selects = KeyDef::OneRecord},
        .archive = {.gates = {{"TYPE", "2015.0.0.0"}}},
    };
    return def;
}

// The column list has blue before green but the archive order has green before blue, so neither
// list can stand in for the other. The order list names all 19 columns; a new column has to be
// placed in both.
const TableDef<CFillTypesSet>& CFillTypesSet::Def() {
    using C = CFillTypesSet;
    static const TableDef<C> def{
        .table = "KV_FACIES_FILL_TYPES",
        .columns = {Text("GROUP_ID", &C::m_GROUP_ID), Text("FILL_ID", &C::m_FILL_ID),
                    Text("LONG_NAME", &C::m_LONG_NAME), Num("BG_COLOR_RED", &C::m_BG_COLOR_RED),
                    Num("BG_COLOR_BLUE", &C::m_BG_COLOR_BLUE),
                    Num("BG_COLOR_GREEN", &C::m_BG_COLOR_GREEN),
                    Num("FG_COLOR_RED", &C::m_FG_COLOR_RED), Num("FG_COLOR_BLUE", &C::m_FG_COLOR_BLUE),
                    Num("FG_COLOR_GREEN", &C::m_FG_COLOR_GREEN), Text("PATTERN", &C::m_PATTERN),
                    Text("GRADIENT", &C::m_GRADIENT), NumAsText("SEQ_NO", &C::m_SEQ_NO),
                    Text("TYPE", &C::m_TYPE), Text("TEXT1", &C::m_TEXT1),
                    Num("SAMPLE", &C::m_SAMPLE, 2), Num("SAMPLE_MIN", &C::m_SAMPLE_MIN, 2),
                    Num("SAMPLE_MAX", &C::m_SAMPLE_MAX, 2), Num("LC_MAX", &C::m_LC_MAX, 2),
                    Text("FACIES_CODE", &C::m_FACIES_CODE)},
        .key = {.terms = {{"GROUP_ID = ", "GROUP_ID"},
                          {" AND FILL_ID = ", "FILL_ID", KeyTerm::IfNotEmpty}}},
        // Colours travel red, green, blue. Reading skips up to two filler texts
        // (empty or "=") before GROUP_ID and FILL_ID and turns commas in FILL_ID
        // and LONG_NAME into "-" (after-load steps).
        .archive = {.order = {"GROUP_ID", "FILL_ID", "LONG_NAME", "BG_COLOR_RED", "BG_COLOR_GREEN",
                              "BG_COLOR_BLUE", "FG_COLOR_RED", "FG_COLOR_GREEN", "FG_COLOR_BLUE",
                              "PATTERN", "GRADIENT", "SEQ_NO", "TYPE", "TEXT1", "SAMPLE",
                              "SAMPLE_MIN", "SAMPLE_MAX", "LC_MAX", "FACIES_CODE"},
                    .gates = {{"SEQ_NO", "9.0.0.2"}, {"TYPE", "2015.0.0.0"}}},
        .rowName = "fill type",
        .rowsName = "fill types",
    };
    return def;
}

// The keys are given here, not in the description: GCC 12 at -O3 warns falsely
// (maybe-uninitialized) on a description holding both key-filter terms and keys.
void CGenericGroupSet::DeclareKeys(kv::TableDesc& table) { table.primaryKey = {"UWI", "ID"}; }

// The two columns form the key together, so two groups may each have a fill type with the same
// FILL_ID.
void CFillTypesSet::DeclareKeys(kv::TableDesc& table) { table.primaryKey = {"GROUP_ID", "FILL_ID"}; }

bool CFillTypesSet::IsNewRecord() {
    try {
        // A second set on the same database does the lookup, so this row's values and filter stay
        // untouched.
        CFillTypesSet existing(GetDatabase());
        // Both terms are always written, while the key filter from Def() drops an empty FILL_ID
        // and would then match any fill of the group.
        existing.m_filter = SqlTextTerm("GROUP_ID", m_GROUP_ID) + QStringLiteral(" AND ") +
                            SqlTextTerm("FILL_ID", m_FILL_ID);
        existing.Open(CDynaRecordset::snapshot);
        const bool none = existing.IsBOF() || existing.IsEOF();
        existing.Close();
        return none;
    } catch (const kv::DbError& e) {
        // False now also stands for a failed query, so a caller cannot take it as proof that the
        // row exists. Only kv::DbError is handled; other exceptions pass through.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        return false;
    }
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CGenericSet>;
template class CTableSet<CGenericGroupSet>;
template class CTableSet<CFillTypesSet>;
