#pragma once
// The bit runs of a well: a new-bit label where each bit went in and a
// four-line bit-out label (drilled length, hours, dull grading) where it came
// out, each with a small depth mark at the track's edge. Labels are aligned
// from the menu or dragged with Ctrl while the bit sheet is open; both write
// the bit's row of the layer's own well.
#include "logview/layer_view.h"

#include <memory>

class CBitRecordBuffer;
class CBitRecordData;
class CExtRectTrackerBits;
class CWellCache;

class CBitRecordView : public CLayerView {
public:
    CBitRecordView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CBitRecordView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawLayerLabels(kv::DC& dc) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool ShowLayerHelp() override;

    void DrawBitRecord(kv::DC& dc, CBitRecordData& row);
    void DrawDepthMark(kv::DC& dc, int pixel);
    // The row whose in label (which = 0) or else out label (which = 1) holds
    // the point; -1 when none.
    int HitTestLabel(QPoint point, int* which) const;
    // Writes an alignment chosen from the menu for the label under the menu
    // point; false when nothing was written.
    bool SaveAlignment(const QString& code, bool isIn);

    // Where a dragged label lands.
    struct DragResult {
        double displayDepth = 0;
        QString code;
        double position = 0;
    };
    DragResult ComputeDrag(const kv::Rect& tracked, bool isOut, const kv::DC* dc) const;
    // Writes a dragged label; a database error is shown and the cache reloads.
    bool SaveLabelPosition(int index, const DragResult& r, bool isOut);

    // The texts of a bit's labels: in, then out lines 1 to 4.
    static QString InText(const CBitRecordData& row);
    static QStringList OutLines(CBitRecordData& row);

    const QString& Uwi() const { return m_strUwi; }
    CBitRecordBuffer* Buffer() const { return m_pBuffer; }

    bool ShowContextMenu(int flags, int x, int y) override;

private:
    bool SheetOpen() const;
    void FinishDrag(bool changed);

    QString m_strUwi;
    CWellCache* m_pCache = nullptr;
    CBitRecordBuffer* m_pBuffer = nullptr;
    bool m_bHasBuffer = false;
    std::unique_ptr<CExtRectTrackerBits> m_pTracker;
    // The dragged bit by its number: a colleague's bit read in during the
    // drag moves the rows of the buffer.
    QString m_strDragBitNo;
    QString m_strMenuBitNo; // the bit whose label was right-clicked
    bool m_bDragOut = false;
};
