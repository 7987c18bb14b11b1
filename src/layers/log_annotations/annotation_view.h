#pragma once
// A layer view of the plain annotations of one group in KV_ANNOTATION, edited
// with the Annotation Builder. No layer object type makes one, so no log shows
// it; the builder, the record dialog and the document look for it before they
// use the operations below.
#include "logview/layer_view.h"

#include <QRect>
#include <QString>

class CAnnoBuilderDlg;
class CAnnotationBuffer;
class CAnnoRichEditCtrl;
class CAnnotationData;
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
    bool OnLayerSetCursor() override;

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

private:
    CAnnoBuilderDlg* Builder() const;
};
