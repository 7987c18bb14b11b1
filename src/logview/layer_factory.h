#pragma once
// The one table from layer object types (KV_LOG_LAYER.OBJ_TYPE) to layer-view
// classes, and the check whether the user may see the well a layer shows.
#include "schema/access_sets.h"

#include <QString>

#include <functional>
#include <memory>

class CDynaDatabase;
class CLogLayerSet;
class CNumberText;
class CKelvaneDoc;
class CPaneView;
class CLayerView;

namespace kv::logview {

inline constexpr int kMaxLayerType = 82;

// The object type as the factory reads it: the whole part of the number, 0 when empty.
int LayerTypeOf(const CNumberText& objType);
// The class that shows a type; null for the types without one (2, 5, 6, 7, 10,
// 11, 20, 46, 58 and everything outside 1..82).
const char* LayerClassName(int type);

// Builds a layer view. Types whose class is not installed yet get a stand-in
// that draws its frame and heading and says it is not available yet.
using LayerMaker = std::function<CLayerView*(CPaneView*, CKelvaneDoc*, CLogLayerSet&)>;
CLayerView* CreateLayerView(int type, CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
// A layer library registers its class here; returns the maker it replaces.
LayerMaker RegisterLayerMaker(int type, LayerMaker maker);
// Whether a real class (not the stand-in) builds the type.
bool HasLayerMaker(int type);

// ---- access -----------------------------------------------------------------
using kv::kFixedOwnerName;
using kv::SchemaOwnerName;
using kv::AccessListFilter;

enum class LayerAccess { Pass, Refused, Skipped };
struct AccessCheckInput {
    QString userId;       // login user, upper case
    QString ownerName;    // SchemaOwnerName
    QString layerUwi;
    QString primaryUwi;
    bool primaryAccess = true; // the log frame's decision for the primary well
    QString layerId;
};
// Refused: the message was shown. Throws kv::DbError from the access query.
LayerAccess CheckLayerAccess(CDynaDatabase* db, const AccessCheckInput& in);
} // namespace kv::logview
