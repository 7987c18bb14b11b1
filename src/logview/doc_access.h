#pragma once
// What the layer views and panes read and write of the log document and the
// application, gathered in one place so that the drawing code stays readable
// and the document's layout is known to one file only.
#include "platform/rich_char_format.h"
#include "platform/dc.h"

#include <QString>

class CDBDictionary;
class CDynaDatabase;
class CKelvaneDoc;
class CLogConfigSet;
class CLayerView;

namespace kv::logview::docx {

bool IsVertical(const CKelvaneDoc* doc);
double TopDepth(const CKelvaneDoc* doc);
double BottomDepth(const CKelvaneDoc* doc);
double PixelsPerUnit(const CKelvaneDoc* doc);
int HeaderHeight(const CKelvaneDoc* doc);
int Direction(const CKelvaneDoc* doc);
int DepthMode(const CKelvaneDoc* doc);
QString Units(const CKelvaneDoc* doc); // "M" or "I"
int LogScale(const CKelvaneDoc* doc);
double AccuracyStep(const CKelvaneDoc* doc);
// The document's own conversions: the pixel of a depth (tooFar receives the
// message when it had to be clamped) and a pixel's depth snapped to a step.
int DepthToPixel(const CKelvaneDoc* doc, double depth, QString* tooFar);
double PixelToDepth(CKelvaneDoc* doc, int pixel, double step);
double ViewDepthToMd(CKelvaneDoc* doc, const QString& uwi, double depth, int flag);
double MdToViewDepth(CKelvaneDoc* doc, const QString& uwi, double md, int flag);
CDynaDatabase* Database(const CKelvaneDoc* doc);
QString PrimaryUwi(const CKelvaneDoc* doc);
QString ProjectId(const CKelvaneDoc* doc);
// Whether the log's row is no longer stored under the name the document holds
// (another user deleted or renamed it): what belongs to the log is then not
// written under that name. A read that fails says no: the write meets the
// same error and reports it.
bool LogGoneFromDatabase(const CKelvaneDoc* doc);
// The words for typing that a deleted or renamed log does not store.
QString LogGoneText(const CKelvaneDoc* doc, const QString& what);
QString ProjectUnits(const CKelvaneDoc* doc); // the project's MEASURE_UNITS
CLogConfigSet* Config(const CKelvaneDoc* doc);
double MajorGridInterval(CKelvaneDoc* doc);
// The document's grid interval for a configured value; the minor interval comes back too.
double GridIntervals(CKelvaneDoc* doc, double value, double* minorOut);
void ComputeHeaderHeight(CKelvaneDoc* doc, DC* dc);
void CalibrateScreen(CKelvaneDoc* doc, DC* dc);
int ColorMode(const CKelvaneDoc* doc); // 0 automatic, 1 colour, 2 monochrome
bool PrimaryAccess(const CKelvaneDoc* doc);
// True the first time the log offers the Add Curve step for the curve of a
// well; false afterwards (and without a document), and at every later opening
// once the user declined it (AddCurveDeclined).
bool FirstAddCurveOffer(CKelvaneDoc* doc, const QString& uwi, const QString& curve);
// Remembers, across openings, that the user declined the Add Curve step for
// the curve of a well: the layer's own commands still add or import it.
void AddCurveDeclined(const QString& uwi, const QString& curve);
bool RedrawSuppressed(const CKelvaneDoc* doc);
// Takes the pending warnings text once (empty when shown already).
QString TakeWarnings(CKelvaneDoc* doc);
void SetCurrentLayer(CKelvaneDoc* doc, CLayerView* layer);
// A layer view about to go: the document no longer holds it (its current
// layer, the owner of its tool).
void ForgetLayer(CKelvaneDoc* doc, const CLayerView* layer);
// Whether the document's pending reload names the well and lithology log
// (exact comparison) and holds one of `bits` (0: the names alone decide);
// the bits are cleared when `clear`.
bool TakePendingReload(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId, int bits, bool clear);
// Marks the well and lithology log whose layers are to reload at their next draw.
void MarkPendingReload(CKelvaneDoc* doc, const QString& uwi, const QString& lithLogId, int bits);
void SetTitle(CKelvaneDoc* doc, const QString& title);
bool FrameDrawingMode(const CKelvaneDoc* doc);
// The drawing mode of library symbols: 0 bitmap copy, 1 pixel matching, 2
// metafile playback. The print settings' method while the document prints a
// job and the drawing goes to it (`printing`: the device prints, or the pass
// renders for print); 0 on the screen.
int SymbolDrawingMode(const CKelvaneDoc* doc, bool printing);

// Mouse read-outs.
void UpdateCursorDepth(CKelvaneDoc* doc, int pixel);
double CursorDepth(const CKelvaneDoc* doc);
QString CursorDepthText(const CKelvaneDoc* doc);
void SetPressPoint(CKelvaneDoc* doc, QPoint press, QPoint drag);
void SetDragPoint(CKelvaneDoc* doc, QPoint drag);
QPoint DragPoint(const CKelvaneDoc* doc);
void SetPressDepth(CKelvaneDoc* doc, double depth);
double PressDepth(const CKelvaneDoc* doc);
void SetDragDepth(CKelvaneDoc* doc, double depth);
double DragDepth(const CKelvaneDoc* doc);
void SetPressValue(CKelvaneDoc* doc, double value);
void SetDragValue(CKelvaneDoc* doc, double value);
void SetStatusText1(CKelvaneDoc* doc, const QString& text);
void SetStatusText2(CKelvaneDoc* doc, const QString& text);
QString StatusText1(const CKelvaneDoc* doc);
QString StatusText2(const CKelvaneDoc* doc);
bool StatusHold(const CKelvaneDoc* doc);
void SetStatusHold(CKelvaneDoc* doc, bool on);
bool DragFeedback(const CKelvaneDoc* doc);
void SetDragFeedback(CKelvaneDoc* doc, bool on);
bool SetDepthMode(CKelvaneDoc* doc, int mode);
void RefreshData(CKelvaneDoc* doc, int mask);
void RedrawAllViews(CKelvaneDoc* doc);

// The application.
bool IsMetric(const CKelvaneDoc* doc);
CDBDictionary* Dictionary();
// A dictionary that Dictionary() answers instead of the application's (tests,
// tools without the application); returns the one it replaces.
CDBDictionary* SetDictionaryOverride(CDBDictionary* dictionary);
QString UserId(const CKelvaneDoc* doc);
kv::ColorRef ColorOf(int colorNumber); // the colour dictionary's entry ("="), black when none
kv::ColorRef BackgroundColorOf(int colorNumber); // first entry when none
// The "RTF Font" of descriptions placed on the log: the primary well's font
// record, else the unit system's, else the built-in; errors give the built-in.
kv::RichCharFormat DescriptionFont(const CKelvaneDoc* doc);

} // namespace kv::logview::docx
