#pragma once
// The bedding-contact layer (type 40): the contacts between the beds of one
// lithology log in a column of their own. It only displays; beds are edited
// in the lithology layer.
#include "logview/layer_view.h"

#include <QString>

class CLithIntervalBuffer;
class CWellCache;

class CBeddingContactView : public CLayerView {
public:
    CBeddingContactView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    QString m_strUwi;       // stays empty: the primary well's cache
    QString m_strLithLogId; // stays empty
    CWellCache* m_pWellCache = nullptr;
    CLithIntervalBuffer* m_pBuffer = nullptr;
    bool m_bHasData = false;
    int m_nFirstRow = -1, m_nLastRow = -1;
    // Contacts the last paint drew (tests read them).
    int m_nContactsDrawn = 0;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool CanUseTool(int flags) const { (void)flags; return true; }
};
