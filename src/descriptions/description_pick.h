#pragma once
// What the description forms share: a row picked from the well's description
// list, shown by query from that row on, and the typed query terms.
#include "common/number_text.h"

#include <QString>

class CDynaDatabase;
class CGeologyDescTextSet;
class CQueryFilter;
class CRecordDialog;
class QWidget;

namespace kv::descriptions {

struct PickedDescription {
    int result = 0; // IdOk, the list's Clear Field (5001) or IdCancel
    CNumberText top, base;
    QString heading;
};

// The lookup list of the well's descriptions of a kind ("sample", "core" or "all").
PickedDescription PickDescription(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& kind,
                                  const QString& title);
// Enters query mode with the row's top and heading and applies the query.
void QueryDescription(CRecordDialog& dlg, CGeologyDescTextSet& set, const PickedDescription& row);
// " AND TOP_DEPTH >= top" and " AND HEADING = 'heading'" for what is typed;
// false when the top is not a number.
bool AppendTypedDescription(CQueryFilter& f, const CGeologyDescTextSet& set);

} // namespace kv::descriptions
