#pragma once
// The child frame of an open log: one track pane per displayed track, side by
// side (vertical log) or stacked (horizontal log), then a narrow filler pane;
// it scrolls the depth window and shifts the panes across the tracks, and
// draws the cursor's depth line and read-out box over them.
#include "platform/docview.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <map>
#include <utility>
#include <vector>

#include <cmath>
#include <functional>

namespace kv {
class DbConnection;
class PaneRebuild;
}
class CDynaDatabase;
class CExtSplitterWnd;
class CKelvaneDoc;
class CLogLayerSet;
class CLogTrackSet;
class CSplitFrame;

// Commands of the log frame.
enum : int {
    ID_LOG_CONFIGURATION_BUILDER = 6032,
    ID_LOG_CONFIGURATION = 6060,
    ID_CURVE_MAINTENANCE = 10241,
};

// Scroll codes, as the scroll handlers take them.
enum : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// Wheel turns and touchpad swipes, in eighths of a degree: one step of the
// wheel for every 120 gathered, so a swipe's many small deltas move the log as
// far as the turn of a notch would; turning back drops what was gathered.
class CWheelSteps {
public:
    // The signed number of whole steps now due.
    int Add(int delta);

private:
    int m_rest = 0;
};

// What a track pane is made from. `track` is positioned on the pane's track
// and null for a filler pane.
struct TrackPaneInfo {
    CSplitFrame* frame = nullptr;
    CKelvaneDoc* document = nullptr;
    CLogTrackSet* track = nullptr;
    CLogLayerSet* layers = nullptr;
    int index = 0;              // pane index along the track axis
    double inchesBefore = 0;    // sum of WIDTH of the tracks before it
    int gapPixelsBefore = 0;    // splitter gaps before it
    QString lastTrackId;        // ID of the last displayed track
    bool vertical = true;
    int widthPixels = 0;        // size along the track axis
};

// What the frame asks of a track pane beyond being a view. The log view's pane implements it.
class ITrackPane {
public:
    virtual ~ITrackPane() = default;
    // Ends an in-place annotation edit before the log scrolls.
    virtual void EndAnnotationEdit() {}
    // A depth scroll, passed on to the pane's active layer.
    virtual void OnVScroll(int /*code*/, int /*pos*/) {}
    // The selection bar's boxes of the active track: a layer chosen (its index
    // in the layer box), a depth mode chosen (its name), the depth-offset box left.
    virtual void OnActiveLayerChange(int /*index*/) {}
    virtual void OnDepthModeChange(const QString& /*modeName*/) {}
    virtual void OnDepthOffsetKillFocus(const QString& /*text*/) {}
    // The pane became the frame's active view, or its frame the active log:
    // it fills the selection bar's lists of the active track.
    virtual void OnActivateTrack() {}
};

// Makes the view of one pane under `parent`, attached to the document; null
// fails the splitter. The log view installs its own at start-up.
using TrackPaneFactory = std::function<kv::View*(QWidget* parent, const TrackPaneInfo& info)>;

class CSplitFrame : public kv::SplitChildFrame {
public:
    explicit CSplitFrame(QWidget* parent = nullptr);
    ~CSplitFrame() override;

    // Installs the pane factory for every later frame and returns the previous
    // one; an empty factory goes back to plain panes that draw their track frame.
    static TrackPaneFactory SetTrackPaneFactory(TrackPaneFactory factory);

    bool onCreateClient(const kv::CreateContext& context) override;
    void onActivate(bool active) override;
    // The log's window closing: its tool offers typing for saving while the
    // panes it was opened from still stand.
    void closeEvent(QCloseEvent* event) override;

    // A new splitter for the current configuration, or null.
    CExtSplitterWnd* CreateTrackSplitter();
    // The one way to build the panes again, for the command `by` (every
    // command that does is a kv::PaneRebuild): the windows bound to the old
    // panes offer their typing (Cancel stops a command of the user's: false)
    // and close, or find their layer again by its key after; nothing keeps a
    // pointer into the old panes. Access to the primary well is decided anew.
    bool RebuildPanes(const kv::PaneRebuild& by);
    // Reads the access list again for the primary well and shows or hides the
    // note of a log the user may not see; true when the decision changed (the
    // panes then need building again). A read that fails changes nothing.
    bool ReadAccessAgain();
    // Whether a colleague changed what the panes are built from since they
    // were built (a curve imported, a layer renamed).
    bool LayoutChangedByOthers();
    // Whether a colleague renamed or deleted the log since its panes were
    // built: true then, with `renamedTo` its name now (empty: deleted). A
    // read that fails says no.
    bool LogRenamedByOthers(QString& renamedTo) const;
    // Whether this program renamed or deleted the log itself (Edit > Log...
    // in another window): the rename or delete then is no colleague's.
    bool LogRenamedHere();
    CExtSplitterWnd* GetSplitter() const { return m_pSplitter; }
    CKelvaneDoc* GetDocument() const { return m_pDoc; }

    // Scrolling: across the tracks (horizontal bar of a vertical log) and in
    // depth. In depth, SB_TOP and SB_BOTTOM (Home and End) go to the log's top
    // and base, SB_THUMBPOSITION and SB_THUMBTRACK to a position of the depth
    // bar (see SyncDepthBar).
    void OnTrackScroll(int code, int pos);
    void OnDepthScroll(int code, int pos);
    // A window top moved by a line or page step, kept over the log's interval;
    // `from`, the top before the step, when given, is never stepped back past.
    double ClampTopToLog(double top, double span, double from = std::nan("")) const;
    // The depth scroll of a key typed over the log (Home, End, Page Up, Page
    // Down), or -1.
    static int DepthScrollCodeOfKey(int key);
    // A wheel turn of one notch: negative delta scrolls down.
    void OnMouseWheelDelta(int delta);
    // Wheel or touchpad deltas as they come; every 120 is one notch.
    void OnWheelAngle(int angleDelta);
    // The depth bar's thumb stands where the window's top is between the log's
    // first depth and the top that shows its last depth, one bar unit a pixel
    // of the log; called whenever the window moved.
    void SyncDepthBar();
    void onScroll(Qt::Orientation orientation, int action, int position) override;

    // Hooks for annotations drawn over the whole log (nothing here).
    virtual void DrawLinkMarkers(kv::DC& /*dc*/) {}
    virtual void DrawFrameAnnotations(kv::DC& /*dc*/) {}
    virtual void EraseRubberBand(unsigned /*flags*/) {}
    virtual void TrackRubberBand(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void DrawTracker(kv::DC& /*dc*/) {}
    virtual bool OnPaneSetCursor(QWidget* /*window*/, int /*hitTest*/, int /*message*/) { return false; }
    virtual void OnFrameCancel() {}
    virtual int TrackIndexAt(double /*inches*/) { return -1; }
    // Mouse messages forwarded by the panes, in frame client coordinates.
    virtual void OnFrameMouseMove(unsigned flags, int x, int y);
    virtual void OnFrameLButtonDown(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnFrameRButtonDown(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnFrameLButtonUp(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    virtual void OnFrameLButtonDblClk(unsigned /*flags*/, int /*x*/, int /*y*/) {}
    // Commands the track panes pass on while annotation mode is on; none here.
    virtual bool OnFrameCommand(int /*id*/) { return false; }

    // The frame the log template makes: CSplitFrame until the log view
    // installs its own; returns the factory it replaced.
    using FrameFactory = std::function<CSplitFrame*()>;
    static FrameFactory SetLogFrameFactory(FrameFactory factory);
    static CSplitFrame* NewLogFrame();
    // The document of a frame built without a creation context (tests).
    void SetLogDocument(CKelvaneDoc* doc) { m_pDoc = doc; }

    int m_nActiveTrack = 0;
    // The track ID of each pane of the splitter, in pane order (fillers empty).
    std::vector<QString> m_paneTrackIds;
    // Track ID -> (the stored width then, the width shown); see ShowTrackWidth.
    std::map<QString, std::pair<double, double>> m_shownTrackWidths;
    int m_nTotalTrackPixels = 0;
    int m_nScrollUnit = 24;
    int m_nScrollPos = 0;
    QString m_strLastText1;
    QString m_strLastText2;
    QPoint m_ptLast;

    // Commands 6032, 6060, 10241.
    void OnLogConfigurationBuilder();
    void OnLogConfiguration();
    void OnCurveMaintenance();

    // Lays out the scroll ranges and panes for the current size.
    void RecalcScroll();
    // Gives a track's pane a new size along the track axis (a builder widens
    // its track while open): the panes after it move, the total track size and
    // the scroll range follow. Returns the size the pane had, -1 for no track pane.
    int SetTrackPaneSize(int index, int pixels);
    // A width the window shows for a track while a view needs it (a
    // magnification, photos at full size), over the width `stored` in the
    // log's layout, which it leaves alone: the panes built again in this
    // window keep it until the stored width changes. The stored width itself
    // shown again forgets it.
    void ShowTrackWidth(const QString& trackId, double stored, double shown);
    // The width to show for a track whose layout row says `stored`.
    double ShownTrackWidth(const QString& trackId, double stored);
    // The stored width of a track whose pane shows `shown`.
    double StoredTrackWidth(const QString& trackId, double shown) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The first pane's size gives the depth window its bottom (see WatchPaneSize).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

public:
    // The pane of the configuration's active track (null when none).
    ITrackPane* ActiveTrackPane() const;
    // Makes a pane the active view and tells it so.
    void ActivatePane(kv::View* pane);
    // Puts the cross-track scroll position, the splitter's origin and the bar in step.
    void SetTrackScrollPos(int position);
    // The depth line and read-out box as last drawn (tests read them).
    QRect DepthLineRect() const;
    QColor DepthLineColor() const;
    QRect ReadoutRect() const;

private:
    void EraseReadout();
    // Replaces the splitter from the configuration as it stands (RebuildPanes).
    void RebuildSplitter();
    // The panes get their size from the splitter's layout, which runs after
    // the frame's own sizing (and again whenever the splitter settles): the
    // window bottom follows the first pane's size whenever it changes, so the
    // first paint covers the whole pane.
    void WatchPaneSize();
    kv::View* MakePane(QWidget* parent, const TrackPaneInfo& info);
    int CrossClientSize() const;
    // What the panes are built from that a colleague may change: the log's
    // tracks and layers, the well's curves (not their samples' bytes); empty
    // when it cannot be read.
    QString LayoutStamp() const;
    // The stamp as the panes were last built, moved along by this
    // connection's own writes, so that only what others store counts.
    QString m_builtLayoutStamp;
    // The log's row as the panes were built (its row identity), by which a
    // rename is followed; empty where the database keeps none.
    QString m_builtLogRow;
    QString LogRow() const;
    // Before the first of a burst of this connection's writes: whether the
    // stamp still stood as built (nothing of a colleague's waiting); once the
    // burst is over the stamp is taken again if it did.
    void OwnWriteComing(kv::DbConnection& db);
    void FollowOwnWrites();
    int m_ownWriteWatch = 0;
    bool m_ownWritesPending = false;
    bool m_stampStoodBeforeOwnWrites = false;
    bool m_logStoodBeforeOwnWrites = false; // stored under its name before them
    bool m_logRenamedHere = false;          // and not after them

    CExtSplitterWnd* m_pSplitter = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    QFont m_fontReadout;
    QRect m_readoutRect;
    QRect m_lineRect;
    bool m_bBuilding = false;
    CWheelSteps m_wheel;
    // The depth bar's measure: the measured depths of its ends and its units a depth unit.
    struct DepthBar {
        double first = 0, last = 0, unitsPerDepth = 0;
        bool valid() const { return unitsPerDepth > 0 && last > first; }
    };
    DepthBar DepthBarMeasure() const;
    // The log's first and last depth (MD): the configuration's limits, or, when
    // it has none, from 0 to the deepest data of the well: its total depth, the
    // rows of every layer family and the ends of the curves the log holds.
    // False when neither gives a range.
    bool LogDepthLimits(double& first, double& last) const;
    // How far above the window's bottom the log's last depth stands at the
    // far end: 5 depth units, or half an inch where that is more, so that
    // the labels written below the deepest data (a casing string's, a survey
    // station's) can be scrolled into view.
    double EndRoom() const;
    // Where Home goes: the configuration's top, or, when it has no limits,
    // the shallowest depth of the well's data and of the curves the log
    // shows (0 when there is none).
    double LogTopDepth() const;
    // The deepest measured depth of the well's rows in the layer families'
    // tables (0 when none); throws DbError.
    static double DeepestWellData(CDynaDatabase& db, const QString& uwi);
    // What the limits were computed from: computed again when the connection
    // wrote, the log read its data again, or the well changed.
    struct DepthLimitsKey {
        const void* db = nullptr;
        unsigned long long opening = 0;
        unsigned long long writes = ~0ull;
        unsigned reads = 0;
        QString uwi;
        bool operator==(const DepthLimitsKey&) const = default;
    };
    // Whether the frame was in front before: only a log coming back reads
    // what colleagues stored meanwhile (a new one has just read it all).
    bool m_bShownBefore = false;
    mutable struct {
        DepthLimitsKey key;
        bool read = false;
        double deepest = 0;
    } m_limits;
};

// The name the log view uses for the frame.
using CLogFrame = CSplitFrame;
