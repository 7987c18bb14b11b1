#pragma once
// The older curve-fill layer: fills between two curves, or a curve and an edge
// or a value, step by step between two boundary point lists, with a hatch
// brush, a solid colour or lithology patterns. No layer type creates it (the
// curve fills of logs are CCurveFillExt); it is kept with its two companions:
// CCurveFill draws one fill from the lists, CVirtualPoints adds the points
// where lithology contacts, list starts, depths and crossings need them.
#include "layers/curve_derived/curve_fill_view.h"

#include <functional>
#include <vector>

namespace kv::curvefill {

// A point of a fill boundary, in layer pixels.
struct BoundaryPoint {
    int x = 0, y = 0;
    bool null = false;
    QString text1, text2; // rock pattern texts of a lithology fill
    int fillPixel = 0;    // the value offset of FILL_TO_VALUE at this depth
};
using BoundaryList = std::vector<BoundaryPoint>;

// The older layer's side numbers ("BOTH" and any other text 4) and pattern
// numbers (empty "CROSS"; any other text "SOLID").
int OlderSideNumber(const QString& code);
int OlderPatternNumber(const QString& code);

// The two rock texts of a bed for the older lithology fill: the rock word with
// a colour chosen from the description (or the bed's colour text), then " rock".
std::pair<QString, QString> OlderRockTexts(const QString& rock, const QString& colour, const QString& description);

} // namespace kv::curvefill

class CVirtualPoints {
public:
    CVirtualPoints(kv::curvefill::BoundaryList& first, kv::curvefill::BoundaryList& second, bool pointToPoint,
                   bool vertical)
        : m_first(first), m_second(second), m_bPointToPoint(pointToPoint), m_bVertical(vertical) {}

    // A lithology interval as depth pixels, with the texts its points take.
    struct Contact {
        int top = 0, base = 0;
        QString text1, text2;
    };
    void InsertContacts(const std::vector<Contact>& contacts);
    void AlignStarts();
    void AlignDepths();
    void InsertCrossings();
    void InterpolateNulls();
    // Every step but the contacts, in order.
    void Complete();

private:
    int Depth(const kv::curvefill::BoundaryPoint& p) const { return m_bVertical ? p.y : p.x; }
    int Value(const kv::curvefill::BoundaryPoint& p) const { return m_bVertical ? p.x : p.y; }
    void SetValue(kv::curvefill::BoundaryPoint& p, int v) const { (m_bVertical ? p.x : p.y) = v; }
    kv::curvefill::BoundaryPoint MakeAt(const kv::curvefill::BoundaryList& list, size_t before, int depth) const;
    void InsertDepth(kv::curvefill::BoundaryList& list, int depth);

    kv::curvefill::BoundaryList& m_first;
    kv::curvefill::BoundaryList& m_second;
    bool m_bPointToPoint;
    bool m_bVertical;
};

class CCurveFill {
public:
    const kv::curvefill::BoundaryList* m_pFirst = nullptr;
    const kv::curvefill::BoundaryList* m_pSecond = nullptr;
    int m_nSide = 4;
    int m_nPattern = 4;
    kv::ColorRef m_crPattern = kv::kBlack, m_crBack = kv::kWhite;
    bool m_bVertical = true;
    bool m_bPointToPoint = true;
    bool m_bBridgeNulls = false;
    bool m_bRockFill = false; // a lithology pattern or a rock descriptor
    kv::Rect m_rcData;        // the layer's data rectangle
    // Paints a lithology polygon from the texts of its first point.
    std::function<void(kv::DC&, const kv::Region&, const kv::curvefill::BoundaryPoint&)> m_paintRock;
    // What the last drawing filled (tests read it).
    kv::Region m_filled;

    void Draw(kv::DC& dc);

private:
    bool SideTakes(int firstValue, int secondValue, bool& previous) const;
};

class CCurveFillView : public CCurveView {
public:
    CCurveFillView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);

    kv::curvefill::FillRecord m_fill;
    int m_nSide = 4, m_nPattern = 4;
    kv::ColorRef m_crPattern = kv::kBlack, m_crBack = kv::kWhite;
    bool m_bLith = false;
    bool m_bDataBound = false;
    CKVCurveBuffer* m_pFirstSamples = nullptr;
    CKVCurveBuffer* m_pSecondSamples = nullptr;
    CKVCurveScaleBuffer* m_pFirstScales = nullptr;
    CKVCurveScaleBuffer* m_pSecondScales = nullptr;
    CLithIntervalBuffer* m_pLithBuffer = nullptr;
    kv::curvefill::BoundaryList m_first, m_second;
    CCurveFill m_lastFill;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool ShowLayerHelp() override;
    QString GetValueText(int) override { return {}; }
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;

    // False when the well has no fill record of the layer's DATASET.
    bool QueryFillRecord();
    // The options dialog; on OK the record and the layer row in one transaction.
    bool EditOptions();
    // One boundary from a curve's samples in [top, base]; false (reported once)
    // at a sample without a scale row.
    bool BuildBoundary(CKVCurveBuffer* samples, CKVCurveScaleBuffer* scales, const QString& curve, double top,
                       double base, kv::curvefill::BoundaryList& out);
    std::vector<CVirtualPoints::Contact> LithologyContacts();
};
