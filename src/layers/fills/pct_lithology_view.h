#pragma once
// The percent lithology layer (type 27): the rocks of every sample side by
// side across the layer, each as wide as its share and filled with its rock
// pattern, outlined, with steps where a rock's column moves from the sample
// above.
#include "logview/layer_view.h"

#include <QStringList>

#include <vector>

class CPctLithologyBuffer;
class CWellCache;
class CPctLithBuilderDlg;

struct PctLithItem {
    double displayTop = 0.0, displayBase = 0.0;
    QString rock;
    int percentage = 0;
    int sortIndex = 0;
};

namespace kv::fills {
// Puts an item before the first one whose sort index is not smaller.
void InsertBySortIndex(std::vector<PctLithItem>& items, PctLithItem item);
// The column (left and right offsets) of a rock in the previous sample's
// items; false when the rock was not there.
bool PreviousColumn(const std::vector<PctLithItem>& prev, const QString& rock, int width, int* left, int* right);
} // namespace kv::fills

class CPctLithologyView : public CLayerView {
public:
    CPctLithologyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CPctLithologyView() override;

    QString m_strUwi;
    CWellCache* m_pWellCache = nullptr;
    CPctLithologyBuffer* m_pSampleBuffer = nullptr;
    bool m_bHasData = false;
    int m_nFirstRow = -1, m_nLastRow = -1;
    std::vector<PctLithItem> m_items, m_prevItems;
    // The order of rocks across the track (the dictionary's list, else the settings').
    QStringList m_sortList;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    virtual bool CanUseTool(int flags) const { return flags == 0 || (flags & 0x800); }

    void CollectSampleItems(int* row);
    void DrawSampleItems(kv::DC& dc);
    void DrawNoSample(kv::DC& dc, const kv::Rect& rect, const QString& heading);
    void RotateSampleItems();

    // The builder while it is the document's tool for this layer (null otherwise).
    CPctLithBuilderDlg* Builder() const;
    // Activates the open builder (taking it over from another percent
    // lithology layer), or closes the document's tool and opens a new one.
    CPctLithBuilderDlg* OpenPctLithBuilder();
    // Inches across the layer while the builder is open, else 0.
    double GetValueAt(int pos) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
};
