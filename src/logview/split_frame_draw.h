#pragma once
// The log frame the log template makes: the plain frame plus the log's free
// annotations and the markers of files linked to its depths, drawn over all
// tracks. In annotation mode (command 10356) the mouse on the log places,
// picks and moves annotations through the modeless "Annotation Builder".
// Drawing, rubber band, rubber line and selection tracker live on an overlay
// over the panes that is repainted, never drawn onto the panes with XOR.
#include "annotations/log_annotations.h"
#include "common/dialog_registry.h"
#include "app/log_frame.h"
#include "logview/layer_view.h"

#include <QImage>
#include <QLine>
#include <QRect>

#include <memory>
#include <vector>

class CLinksBuffer;
class CRTFAnnoBuffer;

enum : int { ID_LOG_LAYER_ANNOTATIONS = 10356 };

class CSplitFrameDraw : public CSplitFrame {
public:
    explicit CSplitFrameDraw(QWidget* parent = nullptr);
    ~CSplitFrameDraw() override;

    bool onCreateClient(const kv::CreateContext& context) override;

    // ---- the frame's hooks ----------------------------------------------
    void DrawLinkMarkers(kv::DC& dc) override;
    void DrawFrameAnnotations(kv::DC& dc) override;
    void EraseRubberBand(unsigned flags) override;
    void TrackRubberBand(unsigned flags, int x, int y) override;
    bool OnPaneSetCursor(QWidget* window, int hitTest, int message) override;
    void OnFrameMouseMove(unsigned flags, int x, int y) override;
    void OnFrameLButtonDown(unsigned flags, int x, int y) override;
    void OnFrameRButtonDown(unsigned flags, int x, int y) override;
    void OnFrameLButtonUp(unsigned flags, int x, int y) override;
    // The annotation popup's commands 211 to 224, only while an annotation is
    // being edited.
    bool OnFrameCommand(int id) override;

    // Command 10356: annotation mode on (with the builder) or off.
    void OnLogLayerAnnotations();
    // The layer menu's "Add / Edit / Open Link" at a screen point: the link
    // under a marker, else a new link at the cursor depth and the point.
    void ShowLinksAtPoint(QPoint globalPoint);

    // Draws annotations, link markers, rubber band, rubber line and tracker
    // into `dc` over the frame's client rectangle (the overlay's paint).
    void PaintOverlay(kv::DC& dc, const QRect& client);

    struct LinkMarker {
        QRect rect; // frame pixels, 10 x 20
        int row;    // in the links buffer
    };
    // The markers drawn: from the first row to five rows past the row at the
    // window's bottom depth. `dc` calibrates a printer; null is the screen.
    std::vector<LinkMarker> LinkMarkers(const kv::DC* dc = nullptr);
    // The 10 x 20 marker, combined with what lies under it by AND.
    static const QImage& LinkMarkerBitmap();

    // The annotation popup as offered at a right click (ids, texts, check marks).
    std::vector<LayerMenuItem> AnnotationMenu() const;

    CLayerView* ActiveLayer() const;
    kv::annotations::IAnnotationBuilder* Builder() const;
    // Annotation mode on, the builder open as the modeless dialog and an active layer.
    bool AnnotationEditing() const;

    // Gesture state (the tests read it).
    QPoint m_ptPress;
    QPoint m_ptPressCorner; // (0, 0) after a save
    QPoint m_ptCurrent;
    QPoint m_ptLineEnd;     // (0, 0) when no rubber line is shown
    QPoint m_ptRightClick;
    QRect m_rcRubberBand;
    QRect m_rcTracker;      // the selected annotation's box
    bool m_bEditPending = false;
    bool m_bLoaded = false;
    int m_nSavedOrigin = 0;
    double m_dSavedTop = 0.0;
    double m_dSavedBottom = 0.0;
    bool m_bShowMenus = true; // tests turn the popup off and read AnnotationMenu()

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class TrackerDrag { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };

    bool Prepare(kv::DC* dc);
    CRTFAnnoBuffer* AnnotationBuffer() const;
    CLinksBuffer* LinksBuffer() const;
    QString GroupId() const;
    // The links and font dialogs' arguments: the primary well and the log's group.
    kv::DialogArgs GroupDialogArgs();
    int ScrollPixels() const;
    int CrossOrigin() const;
    double PixelsPerInch(char axis) const;
    // Depth of a frame point along the depth axis, and its cross-track inches.
    double DepthAt(QPoint p) const;
    double CrossInches(QPoint p) const;
    void SetArrowCursor();
    void UpdateOverlay();
    void FinishTrackerDrag();
    void ReloadAnnotations();

    std::unique_ptr<kv::annotations::IAnnotationDrawer> m_pDrawer;
    QWidget* m_pOverlay = nullptr;
    TrackerDrag m_trackerDrag = TrackerDrag::None;
    QRect m_rcTrackerBefore;
    QPoint m_ptTrackerPress;
};
