#pragma once
// The multi-array image layer (object type 62): a group of curves of one well
// drawn as a colour image, one column per curve and one band per sample depth,
// each cell coloured on a three-colour ramp between the group's scale values.
#include "layers/curve_derived/multi_array_math.h"
#include "logview/layer_view.h"

#include <QStringList>

#include <functional>

class CKVCurveBuffer;
class CMultiArrayBuffer;
class CWellCache;
class CXYBinary;

class CMultiArrayView : public CLayerView {
public:
    CMultiArrayView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    ~CMultiArrayView() override;

    kv::ColorRef m_crFrom = kv::kWhite, m_crTo = 0, m_crMid = 0;
    CWellCache* m_pWellCache = nullptr;
    CMultiArrayBuffer* m_pGroupBuffer = nullptr; // the well cache's
    kv::multiarray::CMultiArrayBinary m_table;
    QStringList m_curveIds;
    double m_dLeftScale = -1, m_dRightScale = -1;
    int m_nCellWidth = -1;
    // Where the group's curves come from; the well cache when unset.
    std::function<CKVCurveBuffer*(const QString&)> m_curveSource;
    // Rebuilds of the table (tests read it: a repaint of unchanged data builds nothing).
    int m_nTableBuilds = 0;
    // The samples whose depths the table's rows hold (the first curve's), for
    // the gaps between runs.
    const CXYBinary* m_pDepths = nullptr;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    QString GetValueText(int pos) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool ShowLayerHelp() override;

    kv::multiarray::Mapping MappingNow() const;
    kv::ColorRef ValueToColor(double value) const;
    // The table from the group's curves; false (with the problem reported
    // after the paint) when a curve is missing, empty or does not match the first.
    bool BuildTable();
    void DrawImage(kv::DC& dc);
    void DrawHeadingBand(kv::DC& dc, int* line, bool print);
    void ChangeColorScale();
    // After the group dialog: the layer row and the group's scales, in one transaction.
    bool StoreGroupChoice(const QString& groupId, const QString& scaleType, double cycles,
                          double left, double right);
    bool DetachGroup();

private:
    // What the table was built from; unchanged data keep the table.
    std::vector<const void*> m_builtFrom;
    std::vector<int> m_builtCounts;
    QString m_builtGroup;
};
