#pragma once
// What the modeless tools of the core sample and test layers share: their
// place on the screen kept in the settings, the document's tool slot given
// back when the window goes, and the redraw after a change.
#include <QString>

class CKelvaneDoc;
class QWidget;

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

} // namespace kv::core
