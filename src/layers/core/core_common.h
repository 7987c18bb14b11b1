#pragma once
// What the core photo layers share: the layer's well, the template-log test,
// section kinds, colours stored as Windows colour values, the group chooser
// with the recording of the chosen group, and the magnify track and facies
// look-ups.
#include "platform/dc.h"

#include <QString>

#include <vector>

class CCoreAnalysisData;
class CCoreAnalysisGroupData;
class CDynaDatabase;
class CKelvaneDoc;
class CLogLayerSet;
class CNumberText;
class CPaneView;
class CRectTrackerBase;
struct CoreAnalysisSection;

namespace kv::core {

// The layer row's UWI, else the log's primary well.
QString LayerWellUwi(const CLogLayerSet& layer, const CKelvaneDoc* doc);
// The log's ID begins with "SYSTEM" (any case): the template log shows nothing.
bool IsSystemLog(const CKelvaneDoc* doc);
// "Empty", "Slough" and "Rubble Removed" (any case) hold no picture; a missing section counts too.
bool IsSpacerSection(const CoreAnalysisSection* s);
// Whole device pixels per screen pixel: horizontal dots per inch / 96, at least 1.
int DeviceQ(const DC& dc);
// A stored colour (red in the low byte), or `fallback` when null.
ColorRef StoredColor(const CNumberText& value, ColorRef fallback);
// Length of the core not covered by drawn sections (0 when they fill it).
double MissingCoreLength(const CCoreAnalysisData& core);
// Summed lengths of the drawn sections.
double RecoveredLength(const CCoreAnalysisData& core);

// The picture extent along the depth axis (ORIENT 90 and 270: across the photo).
int SectionPictureLength(const CoreAnalysisSection& s);
// Width and height of the section's source rectangle.
int SourceWidth(const CoreAnalysisSection& s);
int SourceHeight(const CoreAnalysisSection& s);
int Orientation(const CoreAnalysisSection& s);

// A drawn section of the core has a top or base lock.
bool HasLockedSection(const CCoreAnalysisData& core);
// Neighbours in the group: below, the smallest top at or below the core's base
// (ending below it); above, the largest base at or above its top. Null when none.
const CCoreAnalysisData* FindCoreBelow(const CCoreAnalysisGroupData& group, const CCoreAnalysisData& core);
const CCoreAnalysisData* FindCoreAbove(const CCoreAnalysisGroupData& group, const CCoreAnalysisData& core);
// Moves a core and its sections (only the drawn ones when asked) by `amount`.
void ShiftCore(CCoreAnalysisData& core, double amount, bool drawnOnly = false);
// Lays the drawn sections end to end from the core's top, each getting its
// share of `length` (by its old length), inside the core; locked edges keep
// their depths when `keepLocks`. False when the core has no drawn section.
bool LaySectionsEndToEnd(CCoreAnalysisData& core, double length, bool keepLocks);

// Snaps section `index` of the core, dragged to newTop..newBase, onto the
// boundary of its neighbour in the direction of the move, keeping its length,
// and lays the sections in its way end to end on its other side (status 'm');
// edges locked with 1 keep their depths. A resize (one edge dragged) moves
// only that edge, against the next section or the core's edge on its side.
// False when nothing can be written.
bool SnapAndPush(CCoreAnalysisData& core, int index, double newTop, double newBase);

// A stretch along a core (depths, or pixels of its photograph); a locked one
// keeps its place.
struct CoreSpan {
    double top = 0, base = 0;
    bool locked = false;
};
// Puts span `index` at newTop..newBase and pushes the spans it now overlaps
// away in the direction they lie (below: down, above: up), end to end, each
// keeping its length, all within lo..hi. False, `spans` unchanged, when a
// pushed span is locked or anything would leave lo..hi.
bool PushSpans(std::vector<CoreSpan>& spans, int index, double newTop, double newBase, double lo, double hi,
               double slack);

// Puts section `index` at newTop..newBase as dragged and pushes the sections
// it now overlaps away in the direction they lie (below: down, above: up),
// end to end, each keeping its length (status 'm'). False, with the core left
// as it was, when a pushed section is locked or would leave the core: the
// sections never overlap, swap places or outgrow the core.
bool MoveAndPush(CCoreAnalysisData& core, int index, double newTop, double newBase);
// Whether the drawn sections lie inside the core without overlapping.
bool SectionsFitCore(const CCoreAnalysisData& core);

// "Scaled Core", "Remove Lost Core", "Working Tops of Core" of section "General".
bool ScaledCore();
bool RemoveLostCore();
bool WorkingTops();

// Asks for a group with the "Core Layer Group" chooser over the groups of
// `uwi`; on OK records it in the layer row (memory and KV_LOG_LAYER) and
// creates the group row when missing. False on Cancel. A database error is
// shown with the driver's text; the layer row in memory then keeps its group.
bool ChooseLayerGroup(CDynaDatabase* db, CLogLayerSet& layer, const QString& uwi, const QString& current);
// Records `group` as the layer's group (as above, without asking).
bool RecordLayerGroup(CDynaDatabase* db, CLogLayerSet& layer, const QString& uwi, const QString& group);

// LITHO_FACIES_ID of the log's first interpreted facies layer (type 73); empty when none.
QString FaciesLayerId(CDynaDatabase* db, const QString& logId);
// Whether a magnify layer (type 80) of the group has a displayed track in the log.
bool IsMagnifyTrackShown(CDynaDatabase* db, const QString& logId, const QString& groupId);

// A frame `thickness` pixels wide just inside `box`, `inset` pixels in from its
// edge: a box that leaves what lies beneath it in sight.
void FrameInside(kv::DC& dc, const kv::Rect& box, int inset, int thickness, kv::ColorRef color);
// Shows the layer's track at a width in inches (2 decimals) in its log window,
// once: the pane's column is resized in place after the current event, so the
// log is not rebuilt and its views and an open tool stay. The log's stored
// layout keeps the user's width. False when nothing changed or the pane is in
// no window.
bool FitTrackWidth(CPaneView* pane, double inches);
// FitTrackWidth to the widest picture the track shows: `always` (the
// magnifier, whose width is the magnified pictures'), else only as far as the
// pictures are wider than the width the user gave the track, which narrower
// pictures give back. Nothing is stored.
bool FitTrackToPictureWidth(CPaneView* pane, double widest, bool always);
// Resizes the pane's column of its log frame to the width in inches; the
// panes after it move along. False when the pane is in no frame.
bool ResizePaneInFrame(CPaneView* pane, double inches);
// The pane's cursor over a tracker under the pointer: the sizing arrows on its
// handles, the move cross inside; false (nothing set) when the pointer is off it.
bool SetTrackerCursor(CPaneView* pane, const CRectTrackerBase& tracker);

} // namespace kv::core
