#pragma once
// The add-curve dialog's values: the heading of a new curve, its first scale
// row and the grid type of the layer that will show it; the defaults proposed
// by curve name and by the template log's curve of the same name; and the
// rows the layer writes after OK, in one transaction.
#include "common/number_text.h"

#include <QString>
#include <QStringList>

class CDynaDatabase;
class CLogLayerSet;
class QWidget;

namespace kv::curves {

struct AddCurveValues {
    QString uwi;
    QString curveName;
    QString units;
    QString depthUnits;
    QString backupScale;
    QString gridType;
    CNumberText nullValue{-999.25, 5};
    CNumberText topDepth{0.0, 2};
    CNumberText bottomDepth{0.0, 2};
    CNumberText leftScale;  // 5 decimals, empty until proposed
    CNumberText rightScale; // 5 decimals
    int incCycle = 0, majorCycle = 0, minorCycle = 0, gridCycle = 0;
    QString wellUnits; // "M" metric
    QString purpose;   // why the dialog is shown, above its fields (empty: nothing)
    AddCurveValues() {
        leftScale.SetDecimals(5);
        rightScale.SetDecimals(5);
    }
};

// The units of the common wireline curves, offered after a units list's own
// entries (any other unit may still be typed).
const QStringList& WirelineCurveUnits();

// Sets depth units by the well, then units, grid type and scales by the
// fixed table of curve names (first matching rule).
void ApplyCurveDefaults(AddCurveValues& v);
// Takes units, scales, backup and grid type from the same-named curve of
// the log's template well. Throws kv::DbError.
void LoadTemplateCurve(CDynaDatabase* db, AddCurveValues& v);
// The first problem of the values as OK would find it; empty when they pass.
QString ValidateAddCurve(const AddCurveValues& v, int* failingControl = nullptr);

// Writes the curve row, links the layer row (and its copy in memory) and
// writes the first scale row, in one transaction; an error rolls all back,
// is shown with the driver's text and gives false. Without `curveRow` only the
// layer link and the scale row are written: a layer that plots other data on a
// curve scale (the core plugs) has no curve of its own to list or export.
// `quietWhenRefused`: a login whose database rights do not let it write is
// not told (the rows are made by a login that can).
bool WriteNewCurve(CDynaDatabase* db, CLogLayerSet& layer, const AddCurveValues& v, bool curveRow = true,
                   bool quietWhenRefused = false);

// Runs the dialog over `v`; true on OK with `v` updated.
bool RunAddCurveDialog(QWidget* parent, CDynaDatabase* db, AddCurveValues& v);

} // namespace kv::curves
