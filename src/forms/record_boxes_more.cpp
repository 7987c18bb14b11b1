/*
 * Gives the record boxes their static descriptions and writes the lines and lookups that a
 * description cannot express. CRecDescribedBox asks Describe() for the key terms, sort and line
 * pieces each time it builds a filter, sets the sort or formats a default line, so key members
 * such as m_strUWI must be set on the box before its filter is built. Boxes over the sub-records
 * of a bed share one builder, and three boxes write their own list lines. CRecCurveBox also
 * extends selection: the chosen row leads to its first pass, and that pass to its scales.
 */
#include "forms/record_boxes_more.h"

#include "platform/db_error.h"

#include <memory>

namespace {

// "SUB_TOP_DEPTH - SUB_BASE_DEPTH", the line of every bed sub-record box.
const std::vector<RecItemPiece> kSubDepths = {Col("SUB_TOP_DEPTH"), Lit(" - "),
                                               Col("SUB_BASE_DEPTH")};

// Builds the description shared by the bed sub-record boxes: the six bed terms, then the box's
// extra terms. It leaves start null, so text typed into such a box plays no part in its filter.
template <class Box>
RecBoxDef<Box> bedBox(std::vector<typename RecBoxDef<Box>::Term> extra, const char* sort) {
    RecBoxDef<Box> def;
    def.keys = LithBedTerms<Box>();
    // The bed terms open with "UWI = " and no AND, so extra terms have to follow them and bring
    // their own leading " AND ".
    def.keys.insert(def.keys.end(), extra.begin(), extra.end());
    def.sort = sort;
    def.item = kSubDepths;
    return def;
}

} // namespace

// Defines Describe() with a function-local static, so the description is built on the first call
// and the returned reference stays valid afterwards. The initializer is variadic because its
// braces hold commas that the preprocessor would otherwise split into separate arguments. B
// shortens member pointers such as &B::m_strUWI, and the sizeof counts as a use of B in
// descriptions that name no member.
#define KV_DESCRIBE(Name, ...)                                                                     \
    const RecBoxDef<Name>& Name::Describe() {                                                      \
        using B = Name;                                                                            \
        (void)sizeof(B);                                                                           \
        static const RecBoxDef<Name> def = __VA_ARGS__;                                            \
        return def;                                                                                \
    }

// ---- sub-records of one bed --------------------------------------------------------

KV_DESCRIBE(CRecLithGrainSizeBox, bedBox<B>({}, "SUB_TOP_DEPTH"))
KV_DESCRIBE(CRecLithOilShowBox, bedBox<B>({}, "SUB_TOP_DEPTH"))
KV_DESCRIBE(CRecLithRockClassBox, bedBox<B>({}, "SUB_TOP_DEPTH"))
KV_DESCRIBE(CRecLithRockColorBox, bedBox<B>({}, "SUB_TOP_DEPTH"))
KV_DESCRIBE(CRecLithCatSubInterval1Box,
            bedBox<B>({{" AND CATEGORY = ", &B::m_strCategory}}, "SUB_TOP_DEPTH, TOTAL_FROM DESC"))
KV_DESCRIBE(CRecLithCatSubInterval2Box,
            bedBox<B>({{" AND CATEGORY = ", &B::m_strCategory}},
                      "SUB_TOP_DEPTH, TOTAL_FROM DESC, SEQ_NO"))

void CRecLithCatSubInterval1Box::FormatItemText(QString& s) {
    // Depths 100 and 105 with totals 10 and 20 give "100 - 105 (10 - 20%)". The percent sign is
    // written once, after the last total present.
    const QString to = m_set.m_TOTAL_TO.m_strText;
    s = RecItemText(m_set, kSubDepths) + " (" + m_set.m_TOTAL_FROM.m_strText +
        (to.isEmpty() ? QStringLiteral("%") : " - " + to + "%") + ")";
}

// Builds the line in steps, since the second object type and either total may be empty. Depths 100
// and 105, types A and B, and totals 10 and 20 in category "PRM" give "100 - 105 (A - B 10 -
// 20mD)".
void CRecLithCatSubInterval2Box::FormatItemText(QString& s) {
    s = RecItemText(m_set, kSubDepths) + " (" + m_set.m_OBJ_TYPE;
    if (!m_set.m_OBJ_TYPE_TO.isEmpty())
        s += " - " + m_set.m_OBJ_TYPE_TO;
    // The category is matched without regard to case, so "prm" and "PRM" both select "mD".
    const QString unit = m_set.m_CATEGORY.compare(QLatin1String("prm"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("mD")
                             : QStringLiteral("%");
    const QString from = m_set.ColumnText("TOTAL_FROM");
    const QString to = m_set.ColumnText("TOTAL_TO");
    // With both totals empty the unit is dropped too, leaving only the object types in the
    // brackets.
    if (!from.isEmpty() || !to.isEmpty()) {
        if (!from.isEmpty())
            s += " " + from;
        // The unit follows the last total present: " 10%" with only the first, " - 20%" with only
        // the second.
        s += to.isEmpty() ? unit : " - " + to + unit;
    }
    s += ")";
}

// ---- further boxes ------------------------------------------------------------------

KV_DESCRIBE(CRecAccCtlWellBox,
            {.keys = {{"AC_GRANTEE_ID = ", &B::m_strGranteeID}, {" AND AC_OBJECT_ID = UWI"}},
             .start = " AND WELL_NAME >= ",
             .sort = "WELL_NAME, UWI",
             .item = {Col("WELL_NAME"), Lit("  ["), Col("AC_OBJECT_ID"), Lit("]")}})

KV_DESCRIBE(CRecBusinessAssociateBox,
            {.start = "NAME >= ", .sort = "NAME", .item = {Col("NAME")}})

KV_DESCRIBE(CRecLithIntervalBox,
            {.keys = {{"UWI = ", &B::m_strUWI}, {" AND LITH_LOG_ID = ", &B::m_strLithLogID}},
             .start = " AND TOP_DEPTH >= ",
             .startNumber = true,
             .sort = "TOP_DEPTH",
             .item = {Col("TOP_DEPTH"), Lit(" - "), Col("BASE_DEPTH")}})

KV_DESCRIBE(CRecLithLogBox,
            {.keys = {{"UWI = ", &B::m_strUWI}},
             .sort = "TOP_DEPTH",
             .item = {Col("ID"), Lit(" ("), Col("TOP_DEPTH"), Lit(" - "), Col("BASE_DEPTH"),
                      Lit(")")}})

KV_DESCRIBE(CRecLogConfigBox,
            {.keys = {{"PRJ_ID = ", &B::m_strProjectID}},
             .start = " AND ID >= ",
             .sort = "ID",
             .item = {Col("ID")}})

KV_DESCRIBE(CRecNodeBox,
            {.start = "latitude >= ",
             .startNumber = true,
             .sort = "loc_qual, node_position desc, latitude, longitude",
             .item = {Col("loc_qual"), Lit("  "), Col("node_position"), Lit("  "),
                      Col("latitude"), Lit("  "), Col("longitude")}})

KV_DESCRIBE(CRecSampleDescBox,
            {.keys = {{"UWI = ", &B::m_strUWI}},
             .start = " AND TOP_DEPTH >= ",
             .startNumber = true,
             .sort = "TOP_DEPTH, ROCK_PCT, ROCK_TYPE",
             .item = {Col("TOP_DEPTH"), Lit(" - "), Col("BASE_DEPTH"), Lit(" "), Col("ROCK_TYPE"),
                      Lit(" ("), Col("ROCK_PCT"), Lit("%)")}})

KV_DESCRIBE(CFillTypeBox, {.sort = "GROUP_ID", .item = {Col("GROUP_ID")}, .noLongBinaries = true})

KV_DESCRIBE(CGenericGroupsBox, {.sort = "ID", .noLongBinaries = true})

void CGenericGroupsBox::FormatItemText(QString& s) {
    // An empty text makes FillPage add no item for the row, though the row still counts towards
    // the page. This override is needed because the description has no item pieces, so the default
    // line would be empty for each row.
    if (m_mapShown.contains(m_set.m_ID)) {
        s.clear();
        return;
    }
    m_mapShown.insert(m_set.m_ID);
    s = m_set.m_ID;
}

// The filter names only the well, so the same curve name can be listed for several sources, jobs
// or log runs. SelectCurrentRecord tells them apart by the key columns of the chosen row.
KV_DESCRIBE(CRecCurveBox,
            {.keys = {{"wb_uwi = ", &B::m_strUWI}},
             .sort = "curve_name",
             .item = {Col("curve_name"), Lit(" ("), Col("curve_units"), Lit(")")}})

bool CRecCurveBox::SelectCurrentRecord() {
    // Must run first: it moves m_set to the chosen row, and the key values read below come from
    // that row.
    if (!CRecordComboBox::SelectCurrentRecord())
        return false;
    CDynaDatabase* db = m_set.GetDatabase();
    CQueryFilter curve;
    curve.Text(QStringLiteral("wb_uwi = "), m_set.m_wb_uwi)
        .Text(QStringLiteral(" AND source = "), m_set.m_source)
        .Text(QStringLiteral(" AND wlj_job_id = "), m_set.m_wlj_job_id)
        .Text(QStringLiteral(" AND wlt_log_run = "), m_set.m_wlt_log_run.m_strText);

    // Held by pointer so that the pass set can be destroyed before the scale set is opened.
    auto passes = std::make_unique<CWellLogCurveIntSet>(db);
    CQueryFilter passFilter = curve;
    passFilter.Text(QStringLiteral(" AND crv_curve_id = "), m_set.m_curve_id);
    passes->m_filter = passFilter.Sql();
    // Only the first row is read, so this order decides which pass supplies the depth units and
    // the scales.
    passes->m_sort = QStringLiteral("pass_no");
    if (!passes->Open(CDynaRecordset::snapshot, QString(), CDynaRecordset::readOnly))
        return false;
    // The curve itself is selected, so this counts as success; m_strDepthUnits keeps its former
    // value as well.
    if (passes->IsEOF())
        return true; // no pass: no scales to look up
    m_strDepthUnits = passes->m_depth_units;

    auto scales = std::make_unique<CWellLogCrvScaleSet>(db);
    // The pass number is held as text by the pass tables.
    CQueryFilter scaleFilter;
    // The key comes from the pass row, with the pass number added, so the scales belong to the
    // same pass as the depth units.
    scaleFilter.Text(QStringLiteral("wb_uwi = "), passes->m_wb_uwi)
        .Text(QStringLiteral(" AND source = "), passes->m_source)
        .Text(QStringLiteral(" AND wlj_job_id = "), passes->m_wlj_job_id)
        .Text(QStringLiteral(" AND wlt_log_run = "), passes->m_wlt_log_run.m_strText)
        .Text(QStringLiteral(" AND crv_curve_id = "), passes->m_crv_curve_id)
        .Text(QStringLiteral(" AND ci_pass_no = "), passes->m_pass_no.m_strText);
    scales->m_filter = scaleFilter.Sql();
    // Only the first row is used, which makes it the scale with the smallest top_depth in the
    // database's order.
    scales->m_sort = QStringLiteral("top_depth");
    // Has to stay below the last read of a pass column; the scale filter already holds its values
    // as SQL.
    passes.reset();
    if (!scales->Open(CDynaRecordset::snapshot, QString(), CDynaRecordset::readOnly))
        return false;
    // A pass without a scale row leaves the scale members unchanged and still returns true.
    if (!scales->IsEOF()) {
        // The scales are bound as text: read their numbers from it.
        scales->m_left_scale.Parse();
        scales->m_right_scale.Parse();
        m_dLeftScale = scales->m_left_scale.GetValue(0.0);
        m_dRightScale = scales->m_right_scale.GetValue(0.0);
        m_strBackupScaleType = scales->m_backup_scale_type;
    }
    return true;
}
