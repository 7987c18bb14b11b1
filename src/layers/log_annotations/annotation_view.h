#pragma once
// A layer view of the plain annotations of one group in KV_ANNOTATION, edited
// with the Annotation Builder. No layer object type makes one, so no log shows
// it; the builder, the record dialog and the document look for it before they
// use the operations below.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QRect>
#include <QString>

class CAnnoBuilderDlg;
class CAnnotationBuffer;
class CAnnoRichEditCtrl;
class CAnnotationData;
class CRTFAnnoData;
class CWellCache;

class CAnnotationView : public CLayerView {
public:
    CAnnotationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow);
    ~CAnnotationView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnDragRect(int flags, int left, int top, int right, int bottom) override;
    void OnTrackRect(int flags, int sx, int sy, int px, int py, int ax, int ay, int cx, int cy) override;
    bool OnLayerSetCursor() override;
    // The mouse while the builder edits: the tracker over the edited box, the
    // rubber line of line mode, a new box or line from a drag.
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool IsAnnotationLayer() const override { return true; }
    // The editor was moved or sized by its frame (the pane passes its
    // notification on): it is kept inside the layer, and its window is the box.
    void AdjustInPlaceEditor() override;

    // Reloads the buffer for the view's depth window and repaints the pane.
    void Reload();
    // Cross-track inches of a pane pixel.
    double PixelToX(int pixel) const;
    // The print query: true for 0 and 2.
    static bool PrintQuery(int value) { return value == 0 || value == 2; }

    QString GetEditorText() const;
    void DestroyInPlaceEditor();
    void EndInPlaceEdit();
    void SetBuilderAnnotation(bool on);

    // The tracker's rectangle moved or resized: the builder takes the box
    // (SetTextBox, SaveAnnotation); a refused save puts the box back.
    void OnTrackerMoved(const QRect& box);

    // Drawing routines nothing calls: the framed box, the leader line, the
    // in-place editor over a row and the row's plain text.
    void DrawBox(kv::DC& dc, const CAnnotationData& row, const QRect& box) const;
    void DrawLeaderLine(kv::DC& dc, const CAnnotationData& row) const;
    void DrawInPlaceText(const CAnnotationData& row, const QRect& box);
    QRect DrawPlainText(kv::DC& dc, const CAnnotationData& row);
    // A plain annotation row as the drawer's row.
    static CRTFAnnoData AsDrawerRow(const CAnnotationData& row);

    // Whether the row is drawn at the log's scale number (display scale 0 or
    // not finer than the log's scale).
    static bool ShownAtScale(int displayScale, int logScale);

    CAnnoRichEditCtrl* m_pEditor = nullptr;
    QString m_strEditorText, m_strEditorTextCopy;
    QRect m_rcBox;
    int m_nCurrentRow = -1;
    CWellCache* m_pWellCache = nullptr;
    QString m_strUwi;
    QString m_strGroup;
    CAnnotationBuffer* m_pBuffer = nullptr;
    bool m_bBufferReady = false;
    // Select markers drawn by the last DrawLayer (tests read them).
    std::vector<QRect> m_markers;

    CRectTrackerBase m_tracker;

private:
    CAnnoBuilderDlg* Builder() const;
    // The builder is the document's dialog of kind 2 and annotation mode is off.
    CAnnoBuilderDlg* EditingBuilder() const;
    kv::ColorRef LineColor(const CAnnotationData& row) const;
};
