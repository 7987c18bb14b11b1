#pragma once
// The window of one track of an open log. It owns the layer views of its
// track, draws them in their order with the active layer's scale, the track
// header and the borders, routes mouse, key and command input to the active
// layer, drives the selection bar's active-layer, depth-mode and depth-offset
// boxes, and paints the rubber bands, trackers and selection marker of its
// layers as overlays over what it drew.
#include "app/log_frame.h"
#include "logview/install.h"
#include "logview/layer_view.h"
#include "logview/mouse_tracking.h"
#include "platform/docview.h"

#include <QLine>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CKelvaneDoc;
class CLogLayerSet;
class CLogTrackSet;
class CSplitFrame;
class CRectTrackerBase;
class QTimer;

// Drops this login's pick of a layer in the track (only when it is `layer`,
// when given): a choice the login made since about the track's layers (Edit
// Layer, the Layers Organizer) is what the next rebuild shows.
void ForgetLayerPick(const CKelvaneDoc* doc, const QString& prj, const QString& config, const QString& track,
                     const QString& layer = {});

class CPaneView : public kv::View, public ITrackPane {
public:
    explicit CPaneView(QWidget* parent = nullptr);
    ~CPaneView() override;

    void SetLogDocument(CKelvaneDoc* doc);
    CKelvaneDoc* GetDocument() const { return m_pDoc; }
    void SetFrame(CSplitFrame* frame) { m_pFrame = frame; }
    CSplitFrame* GetFrame() const { return m_pFrame; }

    // ---- members -----------------------------------------------------------
    std::unique_ptr<CLogTrackSet> m_pTrack;
    std::vector<std::unique_ptr<CLayerView>> m_layers;
    CLayerView* m_pActiveLayer = nullptr;
    int m_nColumn = 0;
    bool m_bActivePane = false;
    bool m_bShowWarnings = true;
    int m_lUpdateHint = 0;
    kv::Rect m_rcClient;
    kv::Rect m_rcDevice;
    bool m_bPrintPass = false;
    // The print's interval ends where this pass's data ends: a label there
    // is printed whole above it.
    bool m_bPrintIntervalBase = false;
    bool m_bDrawFooter = false;
    CMouseTracking m_mouseLeft, m_mouseRight;
    QString m_strLastTrackId;
    bool m_bFiller = false;

    // ---- building -----------------------------------------------------------
    // Builds the layer views of the track from the configuration's layer rows
    // (ordered by TRACK_ID, SEQ_NO). False when reading failed (the views built
    // so far stay).
    bool CreateLayerViews(CLogTrackSet& track, CLogLayerSet& layers, int column,
                          double trackOffset, int pixelOffset);
    void DeleteLayerViews();
    int LayerIndex(const CLayerView* layer) const;

    // ---- updates and drawing -------------------------------------------------
    // hintObject, when given, is a kv::Rect in pane pixels limiting the repaint.
    void onUpdate(kv::View* sender, long hint, void* hintObject) override;
    void onDraw(kv::DC& dc) override;
    void DrawTrack(kv::DC& dc, int drawMode, const kv::Rect& rect, bool partial, bool header);
    void DrawUpdateRegion(kv::DC& dc, int hint);
    void DrawTrackHeader(kv::DC& dc);
    void DrawTrackFooter(kv::DC& dc);
    // The track's title lines at the far end of the screen strip, or of the
    // printed one (footer); returns the pixels they take of it.
    int DrawTrackTitle(kv::DC& dc, bool footer);
    // Gives each layer its slots of the strip for the names written across
    // it, and the rows heading lines may take below the title's `titleRoom`.
    void ShareHeadingSlots(kv::DC& dc, bool footer, int titleRoom);
    void DrawTrackSeparators(kv::DC& dc);
    void DrawSelectionFrame(kv::DC& dc);
    void EraseBackground(kv::DC& dc, const kv::Rect& rect);
    // The configuration's BG_COLOR (the first colour when it names none).
    kv::ColorRef BackgroundColor() const;
    // Where the active layer's scale goes among the layers (see DrawTrack).
    int ScalePosition() const;
    kv::RichCharFormat GetTrackFontFormat() const;
    kv::ColorRef CreateTrackHeaderFont(kv::DC& dc, kv::Font& font, bool upright) const;
    // Paints the pane as the screen would into an image (tests, images).
    void RenderTo(QImage& image);
    // The band the last update asked to repaint (empty for none).
    kv::Rect m_rcLastInvalid;
    // What the paint under way covers (the whole image when rendering).
    kv::Rect m_rcPaint;

    // ---- activation and the selection bar ------------------------------------
    void OnActivateView(bool activate, CPaneView* activated, CPaneView* deactivated);
    void OnActivateTrack() override { OnActivateView(true, this, nullptr); }
    int FillActiveLayerCombo();
    void ShowAllLayers(bool show);
    void OnShowActiveLayer();
    // Shows the active layer when hidden and hides it when shown (nothing of
    // the program asks for it yet).
    void ToggleActiveLayerDisplay();
    void OnActiveLayerChange(int index) override;
    // Keeps `layer` as this login's pick of the track, with what is stored now.
    void KeepLayerPick(const CLayerView& layer);
    void OnDepthModeChange(const QString& modeName) override;
    void OnDepthOffsetKillFocus(const QString& text) override;
    void OnEditActiveLayer();

    // ---- commands ------------------------------------------------------------
    void OnLayersOrganizer();
    void OnTrackConfiguration();
    bool OnLayerConfiguration(int startPage);
    // 10395: the document's pending tool object goes.
    void OnCancelEditTool();
    // A press handed to the document's edit tool: with an owner layer and a
    // press on `tracker`, the tracker follows the mouse and the tool gets the
    // new top and base as depths; otherwise the tool gets the point's depth
    // snapped to 0.01. False when there is no tool that takes depths.
    bool PassPressToEditTool(int flags, int x, int y, CRectTrackerBase* tracker);
    // Writes the active log's UWI, well name and log into "Data Transfer
    // Parameters", starts the LAS reader and reloads the curve buffers (128).
    bool StartLasReader();
    // Hides every track of the log that holds a core-magnify layer (type 80)
    // and lays the log out again; false after a database error (shown).
    bool HideCoreMagnifyTracks();
    // The pane's command table (the ids of IsPaneCommand); false for other ids.
    bool OnPaneCommand(int id);
    static bool IsPaneCommand(int id);
    // A command sent to the pane itself (its layers' context menus): the
    // view's routing first (the pane's table, then its document's), then the
    // active layer's OnCommand. In the frame's drawing mode the frame sees it
    // too and the layer does not.
    bool OnCommand(int id);
    // Dialogs of other parts of the program, installed when they exist; each
    // returns true when the user accepted.
    static std::function<bool(CPaneView&)> s_layerOrganizer;
    static std::function<bool(CPaneView&, bool* tracksChanged)> s_trackDialog;
    static std::function<bool(CPaneView&, int startPage)> s_layerSheet;
    // "Print Log" (57607) and "Print to TIFF" (10450), installed by the printing.
    static std::function<bool(CPaneView&, int id)> s_printCommand;

    enum class FrameCommand { LogConfiguration, SystemOptions, LinksAtPoint };
    void RequestFrameCommand(FrameCommand command, QPoint panePoint);
    static std::function<void(CPaneView&, FrameCommand, QPoint)> s_frameCommand;

    // ---- input (also called by the Qt event handlers) --------------------------
    void OnLButtonDown(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);
    void OnLButtonDblClk(int flags, int x, int y);
    void OnRButtonDown(int flags, int x, int y);
    void OnRButtonUp(int flags, int x, int y);
    void OnRButtonDblClk(int flags, int x, int y);
    void OnMouseMove(int flags, int x, int y);
    bool OnMouseWheel(int delta);
    void OnVScroll(int code, int pos) override;
    void OnKeyDown(int key, int repeat, int flags);
    void OnKeyUp(int key, int repeat, int flags);
    void EndAnnotationEdit() override;
    // The cursor over the pane: the active layer's, else the frame's in its
    // drawing mode; false leaves the default cursor.
    bool OnSetCursor(int hitTest, int message);
    // Help (F1): the active layer's topic, else the program's help.
    bool OnHelpInfo();
    // A notification of a child control; true when it was handled (or swallowed).
    bool OnNotify(int controlId, int code);
    // The document's edit tool, its state and the layer that owns it.
    bool HasEditTool() const;
    int EditToolState() const;
    CLayerView* EditToolOwner() const;
    // The owner layer while the tool is in state 3 (it takes the mouse first).
    CLayerView* ToolLayerInState3() const;
    // The rectangle trackers keep the drag read-out up to date while they track.
    void UpdateDragStatus(int x, int y);
    bool IsTemplateLog() const;

    // ---- services for the layers ---------------------------------------------
    void PopupLayerMenu(CLayerView* layer, const std::vector<LayerMenuItem>& menu, QPoint at,
                        bool moveCursor);
    void SetFrameTitle(const QString& title);
    bool ShowHelpTopic(const QString& topic);
    kv::Rect SelectionRect() const { return m_rcSelection; }
    void SetSelectionRect(const kv::Rect& r) { m_rcSelection = r; }
    void SetMarkerOverlay(const kv::Rect& r, kv::ColorRef color, bool outline);
    void ClearMarkerOverlay();
    // A tracker that receives the mouse first while it tracks (not owned).
    void BeginTracking(CRectTrackerBase* tracker);
    void EndTracking(CRectTrackerBase* tracker);
    CRectTrackerBase* ActiveTracker() const { return m_pTracker; }
    // A tracker painted over the pane without taking the mouse (a layer's
    // selection frame and its drag feedback); null hides it. Not owned.
    void ShowTracker(const CRectTrackerBase* tracker);
    const CRectTrackerBase* ShownTracker() const { return m_pShownTracker; }
    // Repaints the overlay band of a rectangle.
    void InvalidateOverlay(const kv::Rect& r);
    // The rubber band a layer drags: a line or a focus rectangle, painted over
    // the pane (nothing is drawn into what the layers drew).
    void SetRubberLine(QPoint from, QPoint to);
    void SetRubberRect(const kv::Rect& r);
    void ClearRubber();
    bool HasRubberLine() const { return m_nRubber == 1; }
    bool HasRubberRect() const { return m_nRubber == 2; }
    QLine RubberLine() const { return m_rubberLine; }
    kv::Rect RubberRect() const { return m_rcRubber; }
    // A one-pixel frame a layer keeps around an item (a highlight), painted
    // over the pane; an empty rectangle removes it.
    void SetFrameOverlay(const kv::Rect& r, kv::ColorRef color);
    kv::Rect FrameOverlay() const { return m_rcFrame; }
    // The pane's table and its update handlers (see MapPaneCommands); the
    // commands and combos of the main frame's rich-text bars go to the active
    // layer when it is a rich-text layer.
    bool dispatchCommand(int id) override;
    bool dispatchUpdate(kv::CmdUI& ui) override;
    void ForwardMouseMoveToFrame(unsigned flags, int x, int y);
    QPoint ToFrame(int x, int y) const;
    int m_nTrackingState = 0;
    // A layer asks to hear when the pointer rests: `ms` after the last request
    // its OnLayerEditModeChanged runs, unless the layer has gone.
    void RequestHover(CLayerView* layer, int ms);
    bool HoverPending() const;
    // The pointer rested over the pane.
    void OnMouseHover();

    // Draw order of the last paint (layer IDs and "scale"); tests read it.
    std::vector<QString> m_drawOrder;
    // Where the labels written in this paint stand (device pixels), so that
    // later labels keep clear of them.
    std::vector<kv::Rect> m_labelRoom;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void MapPaneCommands();
    // True when the handler stops there (the frame gets no button-up).
    bool handleLeftResult(int result, int flags, int x, int y);
    void DragStatusTexts(const QString& value);
    void handleRightResult(int result, int flags, int x, int y);
    void activateFromInput();
    void drawOverlays(QPainter& painter);
    QString depthStatusText(double depth) const;
    bool isDepthAxisX() const;

    CKelvaneDoc* m_pDoc = nullptr;
    CSplitFrame* m_pFrame = nullptr;
    kv::Rect m_rcSelection;
    kv::Rect m_rcMarker;
    kv::ColorRef m_crMarker = 0;
    bool m_bMarkerOutline = false;
    bool m_bMarker = false;
    CRectTrackerBase* m_pTracker = nullptr;
    bool m_bMenuCommand = false; // a context-menu command is being routed
    const CRectTrackerBase* m_pShownTracker = nullptr;
    int m_nRubber = 0; // 1 line, 2 rectangle
    QLine m_rubberLine;
    kv::Rect m_rcRubber;
    kv::Rect m_rcFrame;
    kv::ColorRef m_crFrame = 0;
    // The active layer's value text at the press, the hover or the drag end.
    QString m_strValueText;
    std::unique_ptr<QTimer> m_hoverTimer;
    CWheelSteps m_wheel;
    CLayerView* m_pHoverLayer = nullptr;
};

namespace kv::logview {
// The track-pane factory the log frame uses (installed by InstallLogViewPanes).
kv::View* MakeTrackPane(QWidget* parent, const TrackPaneInfo& info);
// The view of the log's layer `layerId` in track `trackId` as the panes show
// it now, or null: a tool holds these keys and finds its view at use.
CLayerView* FindLayerView(const CKelvaneDoc* doc, const QString& trackId, const QString& layerId);
} // namespace kv::logview
