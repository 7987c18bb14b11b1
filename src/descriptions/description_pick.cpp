/*
 * Lets a description form jump to a row chosen from a list: PickDescription returns the row's
 * depths and heading, QueryDescription enters them as the form's query, and AppendTypedDescription
 * turns such fields into filter terms.
 */
#include "descriptions/description_pick.h"

#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/record_dialog.h"
#include "forms/well_dlg.h"
#include "schema/geology_desc_sets.h"

namespace kv::descriptions {

PickedDescription PickDescription(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& kind,
                                  const QString& title) {
    CRecGeologyDescTextBox box;
    box.m_set.setConnection(db);
    box.m_strUWI = uwi;
    box.m_strDescKind = kind;
    PickedDescription p;
    p.result = RunLookupTable(box, parent, title);
    if (p.result == IdOk) {
        p.top = box.m_set.m_TOP_DEPTH;
        p.base = box.m_set.m_BASE_DEPTH;
        p.heading = box.m_set.m_HEADING;
    }
    return p;
}

void QueryDescription(CRecordDialog& dlg, CGeologyDescTextSet& set, const PickedDescription& row) {
    // ToggleQueryMode is used twice: here to enter the mode, at the end to run the query. A form
    // already in query mode skips the first call.
    if (!dlg.m_bQueryMode)
        dlg.ToggleQueryMode(false);
    if (!dlg.m_bQueryMode)
        return;
    set.m_TOP_DEPTH = row.top;
    set.SetFieldNull(&set.m_TOP_DEPTH, row.top.IsNull());
    set.m_HEADING = row.heading;
    set.SetFieldNull(&set.m_HEADING, false);
    dlg.ToggleQueryMode(false);
}

bool AppendTypedDescription(CQueryFilter& f, const CGeologyDescTextSet& set) {
    // An empty field adds no term; a refused top shows in the result, yet the heading term is
    // still added.
    bool ok = true;
    if (!set.m_TOP_DEPTH.IsNull())
        ok = f.Number(QStringLiteral(" AND TOP_DEPTH >= "), set.m_TOP_DEPTH, QStringLiteral("Top"));
    if (!set.m_HEADING.isEmpty())
        f.Text(QStringLiteral(" AND HEADING = "), set.m_HEADING);
    return ok;
}

} // namespace kv::descriptions
