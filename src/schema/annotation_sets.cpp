/*
 * Describes the tables of plain and rich-text annotations and numbers new rows in them. Both
 * tables take their shared columns, key and archive record from the helpers below, so a change
 * there reaches both. A new row gets its ID through AssignNewId, which runs the matching MAX(ID)
 * class under a filter on the row's UWI and GROUP_ID; those two members must be filled in first.
 * The definitions are built on first use and then shared by all objects of a class.
 */
#include "schema/annotation_sets.h"

#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

namespace {

// The shared columns; the rich-text table keeps its x positions with 4 decimals.
template <class C> std::vector<ColumnDef<C>> AnnotationColumns(int xDecimals) {
    // The sequence matters beyond the select list: neither table gives an archive order, so
    // BuildLayouts takes this one as the order of values in an archive. A column put in the middle
    // would shift the reading of archives already written. TEXT_BOTTOM takes xDecimals like the x
    // columns, while TEXT_Y and the y values of the line ends stay at 2.
    return {Text("UWI", &C::m_UWI),
            Text("GROUP_ID", &C::m_GROUP_ID),
            Num("ID", &C::m_ID),
            Text("TEXT_DESC", &C::m_TEXT_DESC, 40000),
            Num("TEXT_X", &C::m_TEXT_X, xDecimals),
            Num("TEXT_Y", &C::m_TEXT_Y, 2),
            Num("TEXT_RIGHT", &C::m_TEXT_RIGHT, xDecimals),
            Num("TEXT_BOTTOM", &C::m_TEXT_BOTTOM, xDecimals),
            Text("TEXT_DISPLAY", &C::m_TEXT_DISPLAY),
            Text("TEXT_ALIGNMENT", &C::m_TEXT_ALIGNMENT),
            Text("TEXT_BOLD", &C::m_TEXT_BOLD),
            Text("TEXT_ITALIC", &C::m_TEXT_ITALIC),
            Text("TEXT_UNDERLINE", &C::m_TEXT_UNDERLINE),
            Num("TEXT_COLOR", &C::m_TEXT_COLOR),
            Text("HEADING_BOLD", &C::m_HEADING_BOLD),
            Text("HEADING_ITALIC", &C::m_HEADING_ITALIC),
            Text("HEADING_UNDERLINE", &C::m_HEADING_UNDERLINE),
            Num("HEADING_COLOR", &C::m_HEADING_COLOR),
            Text("HEADING_IND", &C::m_HEADING_IND),
            Num("FONT_SIZE", &C::m_FONT_SIZE),
            Text("BOX_DISPLAY", &C::m_BOX_DISPLAY),
            Text("BOX_ALIGNMENT", &C::m_BOX_ALIGNMENT),
            Num("LINE_HEAD_X", &C::m_LINE_HEAD_X, xDecimals),
            Num("LINE_HEAD_Y", &C::m_LINE_HEAD_Y, 2),
            Text("LINE_HEAD_ARROW", &C::m_LINE_HEAD_ARROW),
            Num("LINE_TAIL_X", &C::m_LINE_TAIL_X, xDecimals),
            Num("LINE_TAIL_Y", &C::m_LINE_TAIL_Y, 2),
            Text("LINE_TAIL_ARROW", &C::m_LINE_TAIL_ARROW),
            Text("LINE_DISPLAY", &C::m_LINE_DISPLAY),
            Num("DISPLAY_SCALE", &C::m_DISPLAY_SCALE),
            Text("LINE_STYLE", &C::m_LINE_STYLE)};
}

// The later terms carry their own AND, so the texts fit together in this order only.
const KeyDef kAnnotationKey{
    .guard = "ID",
    .terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID"}, {" AND ID = ", "ID"}}};

// A box across databases: its well, its group (the log) and where it stands.
// Its ID is renumbered on every load; a box without a position names no record.
const std::vector<const char*> kAnnotationRecord{"UWI", "GROUP_ID", "TEXT_X", "TEXT_Y"};

// MAX(ID) + 1 within the row's well and group, through the table's MAX(ID) class.
template <class MaxSet, class C> bool AssignAnnotationId(C& row) {
    // With 7 as the highest ID in the group the row gets 8. MAX over no rows still returns one
    // row, holding null, for which GetValue(0) supplies 0, so a new group starts at 1.
    try {
        MaxSet max(row.GetDatabase());
        max.m_filter = CExtRecordset::SqlTextTerm("UWI", row.m_UWI) + QStringLiteral(" AND ") +
                       CExtRecordset::SqlTextTerm("GROUP_ID", row.m_GROUP_ID);
        double next = 1;
        if (max.Open(CDynaRecordset::snapshot) && !max.IsBOF() && !max.IsEOF())
            next = max.m_MAX_ID.GetValue(0) + 1;
        // The row is changed only here, so a failed query leaves its old ID in place.
        row.m_ID.SetValue(next);
        return true;
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
}

} // namespace

const TableDef<CAnnotationSet>& CAnnotationSet::Def() {
    using C = CAnnotationSet;
    static const TableDef<C> def{
        .table = "KV_ANNOTATION",
        .columns = AnnotationColumns<C>(2),
        .key = kAnnotationKey,
        .id = {.kind = IdRule::MaxPlusOne, .idColumn = "ID", .scope = {"UWI", "GROUP_ID"}},
        // TEXT_RIGHT/TEXT_BOTTOM of 1.8 and left-aligned rows below 1.92, a lone
        // non-digit TEXT_Y and the renumbering by m_importIds are steps after loading.
        .archive = {.gates = {{"LINE_STYLE", "6.0.0.0", nullptr}},
                    .recordByName = true,
                    .renumberedKey = kAnnotationRecord},
        .rowName = "annotation",
        .rowsName = "annotations",
    };
    return def;
}

bool CAnnotationSet::AssignNewId() {
    // The MAX(ID) class has to read the table the row is saved in; the other one would give
    // numbers from a separate sequence.
    return AssignAnnotationId<CAnnotationMaxIDSet>(*this);
}

const TableDef<CRTFAnnotationSet>& CRTFAnnotationSet::Def() {
    using C = CRTFAnnotationSet;
    static const TableDef<C> def = [] {
        TableDef<C> d{
            .table = "KV_RTF_ANNOTATION",
            .columns = AnnotationColumns<C>(4),
            .key = kAnnotationKey,
            .id = {.kind = IdRule::MaxPlusOne, .idColumn = "ID", .scope = {"UWI", "GROUP_ID"}},
            // GROUP_ID is trimmed when stored and when loaded; the steps after
            // loading are those of the plain annotations.
            .archive = {.gates = {{"LINE_STYLE", "6.0.0.0", nullptr},
                                  {"LINE_THICKNESS", "9.0.0.4", "1"},
                                  {"LINE_HEAD_END", "9.0.0.4", "y"}},
                        .recordByName = true,
                        .renumberedKey = kAnnotationRecord},
            .rowName = "text box",
            .rowsName = "text boxes",
        };
        // These follow LINE_STYLE because a gate holds from its column up to the next gate:
        // LINE_TAIL_END has none of its own and takes that of LINE_HEAD_END.
        d.columns.push_back(Num("LINE_THICKNESS", &C::m_LINE_THICKNESS, 0));
        d.columns.push_back(Text("LINE_HEAD_END", &C::m_LINE_HEAD_END));
        d.columns.push_back(Text("LINE_TAIL_END", &C::m_LINE_TAIL_END));
        return d;
    }();
    return def;
}

bool CRTFAnnotationSet::AssignNewId() {
    return AssignAnnotationId<CRTFAnnotationMaxIDSet>(*this);
}

const TableDef<CAnnotationMaxIDSet>& CAnnotationMaxIDSet::Def() {
    using C = CAnnotationMaxIDSet;
    // The aggregate stands where a column name would, and hasRow = false keeps BuildLayouts from
    // making an archive layout of it.
    static const TableDef<C> def{
        .table = "KV_ANNOTATION",
        .columns = {Num("MAX(ID)", &C::m_MAX_ID)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

const TableDef<CRTFAnnotationMaxIDSet>& CRTFAnnotationMaxIDSet::Def() {
    using C = CRTFAnnotationMaxIDSet;
    static const TableDef<C> def{
        .table = "KV_RTF_ANNOTATION",
        .columns = {Num("MAX(ID)", &C::m_MAX_ID)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

const TableDef<CAnnotationGroupSet>& CAnnotationGroupSet::Def() {
    using C = CAnnotationGroupSet;
    static const TableDef<C> def{
        .table = "KV_RTF_ANNOTATION",
        .columns = {Text("DISTINCT (GROUP_ID)", &C::m_GROUP_ID)},
        .archive = {.hasRow = false},
        .registered = false,
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CAnnotationSet>;
template class CTableSet<CRTFAnnotationSet>;
template class CTableSet<CAnnotationMaxIDSet>;
template class CTableSet<CRTFAnnotationMaxIDSet>;
template class CTableSet<CAnnotationGroupSet>;
