#pragma once
// The fill groups as a whole and the fill types of one group: the group list,
// deleting a group with its fill types, the order of a group's fill types,
// the fill type builder's filter and the renaming of a fill ID in the stored
// fills. Values are always bound; each change is one transaction.
#include <QString>
#include <QStringList>

#include <optional>

class CDynaDatabase;
class CFillTypesSet;

namespace kv::fills {

// The groups with fill types of a kind ("Facies" or the others), in table
// order, without the reserved slide and oil-stain groups, each name once
// (compared without regard to case).
QStringList ListFillGroups(CDynaDatabase& db, const QString& type);

// Deletes the group's fill types and empties LITHO_FACIES_ID of every layer
// that used it, together or not at all. The error text when it failed.
std::optional<QString> DeleteFillGroup(CDynaDatabase& db, const QString& group);

// Stores each fill type's position (its index in the list) in SEQ_NO, keyed
// by group and fill ID, in one transaction.
std::optional<QString> SaveFillOrdering(CDynaDatabase& db, const QString& group, const QStringList& fillIds);

// The fill type builder's filter for a group, and the long name and fill ID
// it opens on (either may be empty), quoted safely.
QString FillTypeFilter(const QString& group, const QString& longName, const QString& fillId);

// A fill type's new short name carried into its stored fills (free-standing
// fills keep their "   []" ending). The number of rows changed.
long long RenameStoredFillId(CDynaDatabase& db, const QString& group, const QString& oldId, const QString& newId,
                             bool bedRestricted);

} // namespace kv::fills
