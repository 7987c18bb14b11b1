#pragma once
// The core photo layer: the photographs of one core photo group cut into
// sections and drawn at the sections' depths, turned as stored, over the
// group's lost-core colour. With the Core Graphics tool open it marks locks,
// hatches overlapping sections and frames the tool's section.
#include "logview/layer_view.h"
#include "logview/rect_tracker.h"

#include <QPointF>
#include <QSize>

#include <utility>
#include <vector>

class CCoreAnalysisBuffer;
class CCoreAnalysisData;
class CCoreAnalysisDlg;
class CCoreAnalysisGroupBuffer;
class CCoreAnalysisGroupData;
class CWellCache;
struct CoreAnalysisSection;

// The section frame: a press within a handle's size of its top or base edge,
// anywhere along the edge, drags that edge; only a press well inside moves it.
class CSectionTracker : public CMyTracker {
public:
    using CMyTracker::CMyTracker;
    int HitTest(QPoint point) const override {
        const int hit = CMyTracker::HitTest(point);
        const kv::Rect r = m_rect.normalized();
        if (hit != hitMiddle || r.bottom - r.top <= 3 * m_nHandleSize)
            return hit;
        if (point.y() < r.top + m_nHandleSize)
            return hitTop;
        if (point.y() >= r.bottom - m_nHandleSize)
            return hitBottom;
        return hit;
    }
};

class CCoreAnalysisView : public CLayerView {
public:
    static constexpr int kType = 70;
    static constexpr int kToolKind = 46;
    CCoreAnalysisView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~CCoreAnalysisView() override;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void DrawPrintHeading(kv::DC& dc, int flag, int* line) override;
    bool ShowLayerHelp() override;
    bool ShowContextMenu(int flags, int x, int y) override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;

    // The three points (upper-left, upper-right, lower-left) the source
    // rectangle goes to for an orientation; empty for an unknown one.
    static std::vector<QPointF> Parallelogram(int orient, double x0, double x, double y1, double y2);
    // The drawn width of a section in screen pixels (1/96 inch): at least half an inch.
    static int DrawnWidth(const CoreAnalysisSection& s, int logScaleDivisor, double scaleFactor);
    // 100 / SCALE_PCT, with null, zero or negative as 100.
    static double ScaleFactor(const CCoreAnalysisData& core);
    // The log scale divisor of the scaled view ("Scaled Core"), else 1.
    int ScaleDivisor() const;

    // Widest picture of the group in inches (at least 0.5); 0 without a group.
    double ComputeMaxPictureWidth();
    // Recomputes the widest picture and, when it changed, stores the track
    // width and lays the log out again after the paint.
    void FitTrackToPictures();

    // The open Core Graphics tool of this document, or null.
    CCoreAnalysisDlg* CoreTool() const;
    bool ToolOpen() const { return CoreTool() != nullptr; }
    void OpenCoreTool(int x, int y);
    // After Undo and Redo: the open tool selects the section at its depth again.
    void NotifyCoreTool();
    // The tracker's cursor for the handle under the pointer.
    bool OnLayerSetCursor() override;
    // Places the selection on the tool's current section and repaints.
    int UpdateSelectionRect();
    void RefreshAfterEdit(const kv::Rect* rect);
    void Repaint();

    // The tracker around the tool's section; a drag of its top, bottom or
    // middle resizes or moves the section.
    static constexpr double kNoDepth = -999.25;
    static constexpr int kShiftKey = 4, kControlKey = 8;
    void PlaceTracker();
    void FinishSectionTrack();
    bool ResizeSection(double newTop, double newBase);
    bool SnapSection(double newTop, double newBase);
    // The section at the dragged depths, its neighbours pushed aside (core::MoveAndPush).
    bool MoveSection(double newTop, double newBase);
    // Writes one changed core (taking `newCore`); false when it failed.
    bool CommitCoreEdit(CCoreAnalysisData* oldCore, CCoreAnalysisData* newCore, const QString& undo);
    int m_nTrackHit = -1;

    // Moves of several cores and sections at once (Ctrl, Shift and Ctrl+Shift
    // drags of the tool's section, gap closing, lost core into the lithology).
    // Each builds its result in a copy of the group and writes it in one commit.
    // A Ctrl/Shift press on the tracker starts the gesture; false when nothing is tracked.
    bool StartShiftGesture(int flags, int x, int y);
    // Ctrl: the section moves with its core; neighbours are pushed or pulled, locks respected.
    int MoveSectionWithCores(double newTop, double newBase, double amount, double clickDepth);
    bool MoveCoreWithNeighbours(const CCoreAnalysisData& core, const CoreAnalysisSection& section, double newTop);
    // Shift: creates (or, in remove mode, removes) lost core beside the section.
    int ShiftDragSection(double amount);
    bool CreateLostCore(const CCoreAnalysisData& core, const CoreAnalysisSection& section, double amount);
    bool RemoveLostCore(const CCoreAnalysisData& core, const CoreAnalysisSection& section, double amount);
    // Ctrl+Shift: stretches or compresses the sections toward one end of the core.
    bool StretchSections(double amount);
    // After a section became a spacer: closes its gap on request (or fits the core).
    void RemoveGapAfterSpacerEdit(double top, double base);
    // Writes a group copy after "Update?"; false when declined or failed.
    bool CommitGroupEdit(CCoreAnalysisGroupData* copy);
    // Writes a group copy at once (taking it); the tool then selects the core at the depth.
    bool WriteGroupCopy(CCoreAnalysisGroupData* copy, double selectDepth);
    // Adds every lost-core interval of the layer's well to its interpreted lithology.
    void AddLostCoreToLithology();
    // Lost-core intervals of every core of the well, by top depth.
    std::vector<std::pair<double, double>> CollectLostCore() const;
    QString m_strLostCoreErrors;
    std::vector<std::pair<double, double>> m_lostCore;

    // Popup commands.
    void SplitSection();
    void ToggleSectionLock();
    void RemoveAllLocks();
    void SetSectionType(const QString& type);
    void ToggleMagnifyView();
    // Opens the tool over the view of the layer (track and ID) among the
    // document's panes, at a depth; nothing when no such view is shown.
    static void ReopenCoreTool(CKelvaneDoc* doc, const QString& trackId, const QString& layerId, double depth);
    void ChangeGroup();

    const QString& Uwi() const { return m_strUwi; }
    QString GroupId() const;
    CCoreAnalysisBuffer* CoreBuffer() const { return m_pCoreBuffer; }
    CCoreAnalysisGroupBuffer* GroupBuffer() const { return m_pGroupBuffer; }
    CCoreAnalysisGroupData* Group() const;

    double m_dMaxPictureWidth = 2.0;
    bool m_bMagnifyShown = false;
    bool m_bDataFound = false;
    CSectionTracker m_tracker;
    kv::Region m_rgnOverlap;
    QPoint m_ptPopup;
    // Cores drawn by the last paint (tests and the benchmark read it).
    int m_nCoresDrawn = 0;

protected:
    // For layers built on the photo layer that draw no photos: their track
    // keeps its width.
    CCoreAnalysisView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, bool fitTrack);
    bool m_bFitTrack = true;

    // Draws one core; the photo decoded on first use.
    void DrawCore(kv::DC& dc, const CCoreAnalysisData& core);
    // The lost-core box, or "Graphic Missing" when the photo cannot be had;
    // `width` in screen pixels of the track, negative for the layer's width.
    void DrawCoreBackground(kv::DC& dc, const CCoreAnalysisData& core, int width, bool photoOk);
    // Draws a picture part into a parallelogram (device coordinates); false when nothing.
    // Core tool mode: the section's lock crosses in its box; its overlap with
    // the previous box joins m_rgnOverlap.
    void DrawToolMarks(kv::DC& dc, const CoreAnalysisSection& s, const kv::Rect& box, kv::Rect* prev,
                       bool* havePrev);
    // The overlapping sections cross-hatched in grey.
    void HatchOverlap(kv::DC& dc);
    static void DrawPicture(kv::DC& dc, const QImage& photo, const QRectF& source, const std::vector<QPointF>& to,
                            bool nearest);
    bool BindGroup();
    // 1, 2, 4 or 8 for the photo's width and height: how much smaller than its
    // pixels the core's photo is drawn along each of its axes.
    QSize PhotoReduction(const CCoreAnalysisData& core, int q, int G) const;
    int PixelOf(double md) const;
    double DepthOfPixel(int y) const;

    QString m_strUwi;
    CWellCache* m_pWellCache = nullptr;
    CCoreAnalysisBuffer* m_pCoreBuffer = nullptr;
    CCoreAnalysisGroupBuffer* m_pGroupBuffer = nullptr;
    bool m_bAsking = false; // the group chooser is open
};
