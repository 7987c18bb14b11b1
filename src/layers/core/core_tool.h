#pragma once
// What the modeless tools of the core sample and test layers share: their
// place on the screen kept in the settings, the document's tool slot given
// back when the window goes, and the redraw after a change.
#include "common/window_helpers.h"
#include "platform/draw_types.h"

#include <QString>

class CKelvaneDoc;
class CLayerView;
class QWidget;
namespace kv {
class DC;
}

namespace kv::core {

// Moves the window to "<name>X", "<name>Y" of "Dialog positions" (10 when
// missing or below 1), kept on the desktop.
void PlaceToolWindow(QWidget* window, const QString& name);
void StoreToolPosition(const QWidget* window, const QString& name);
// After the window is destroyed: the document forgets it when its slot still
// holds this tool of this kind, every view is redrawn, and it deletes itself.
void ReleaseToolSlot(CKelvaneDoc* doc, QWidget* tool, int kind);
// Every view of the document repainted after a change.
void RedrawDocument(CKelvaneDoc* doc);
// The owner of a tool opened from a layer, whether the user sees it, and
// bringing it before the user: those of every tool window.
using ::PresentToolWindow;
using ::ToolOwner;
using ::ToolWindowShown;
// The document's open tool window when it is of this kind, else null.
QWidget* ToolOfKind(const CKelvaneDoc* doc, int kind);
// A failed write: the buffer's text in the "System Message" box.
void ShowCommitError(const QString& error);
// A label centred on one line in a box, in the layer's "RTF GenCat Font".
// `takeRoom`: written in the labels pass, moved below the labels written
// before it at that depth (a plug's value) rather than over them.
// The rectangle written in.
kv::Rect DrawGenCatLabel(const CLayerView& view, kv::DC& dc, const QString& text,
                         const kv::Rect& box, bool takeRoom = false);

} // namespace kv::core
