#pragma once
// A plain fill layer and its interval dialog. No layer type, command or class
// of the program makes them: they are the plain pieces a fill layer is built
// from, kept with their rules.
#include "common/number_text.h"
#include "logview/layer_view.h"

#include <Qt>

class CBuffer;

class CSimpleFillView : public CLayerView {
public:
    CSimpleFillView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    // The layer has no edit tool of its own, so a tool drag does nothing.
    bool IsEditToolActive() const { return false; }
    void OnLayerToolMouseMove(int flags, int x, int y) override;
    // A value only while the document's edit tool is in state 23.
    double GetValueAt(int pos) override;
    // Ends any drag feedback of the layer.
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    // Frames the pane's tool rectangle and sets the sizing cursor within 4
    // pixels of its top or bottom edge, the arrow elsewhere.
    Qt::CursorShape SetToolCursor(int x, int y);
};

class CSimpleFillDialog {
public:
    CSimpleFillDialog();
    CNumberText m_top, m_base; // the interval, 2 decimals
    CNumberText m_value1, m_value2;
    QString m_text;
    CBuffer* m_pBuffer = nullptr; // interval rows (not owned)

    // Takes the top and base of the row whose interval holds `depth`; false
    // (nothing changed) when no row does.
    bool SelectIntervalAt(double depth);
    // The second value := the first plus `offset`.
    void ApplyOffset(double offset);
};
