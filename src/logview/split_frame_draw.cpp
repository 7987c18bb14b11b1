/*
 * Draws a log's annotations and link markers on a transparent widget over the panes and turns
 * mouse gestures into annotation edits. A screen paint runs PaintOverlay, where Prepare first
 * binds the drawer to the current device context and scroll origin. Press, move and release share
 * the press corner, the rubber band, the tracker box and a pending flag; the release converts
 * pixels to depth and inches and saves through the builder. Editing needs annotation mode, the
 * builder dialog and an active layer together, and in annotation mode moves are ignored until a
 * screen paint has run.
 */
#include "logview/split_frame_draw.h"

#include "app/app_dialogs.h"
#include "app/depth_window.h"
#include "app/kelvane_doc.h"
#include "app/track_splitter.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/annotation_buffers.h"
#include "data/annotation_write_back.h"
#include "logview/doc_access.h"
#include "logview/pane_utils.h"
#include "platform/dc.h"
#include "platform/interaction.h"
#include "schema/project_sets.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

using namespace kv;
namespace an = kv::annotations;
namespace docx = kv::logview::docx;

namespace {

constexpr unsigned kLeftButton = 0x1;
constexpr int kMarkerWidth = 10;
constexpr int kMarkerHeight = 20;
constexpr int kHandle = 4; // pixels around a tracker corner that resize it

double SnapTo(double value, double step) {
    // A step of zero or less means no snapping, and SnapToStep is not called with it.
    return step > 0 ? SnapToStep(value, step) : value;
}

// Over the panes: the annotations, the link markers and the gestures' feedback.
class CAnnotationOverlay : public QWidget {
public:
    explicit CAnnotationOverlay(CSplitFrameDraw* frame) : QWidget(frame), frame_(frame) {
        setObjectName(QStringLiteral("annotations"));
        // The overlay covers the whole frame, so without this it would take the mouse events meant
        // for the panes.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Qt fills no background before the paint event, so the panes stay visible wherever
        // nothing is drawn.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The painter is declared before the DC that uses it, so the DC is destroyed first.
        QPainter p(this);
        DC dc(&p, this);
        // Exceptions must not pass out of a Qt event handler; one thrown here ends the drawing of
        // this paint only.
        try {
            frame_->PaintOverlay(dc, rect());
        } catch (...) {
            // A drawing problem is not worth a box inside a paint.
        }
    }

private:
    CSplitFrameDraw* frame_;
};

} // namespace

CSplitFrameDraw::CSplitFrameDraw(QWidget* parent) : CSplitFrame(parent) {
    // The frame is the overlay's Qt parent and deletes it, so the destructor has nothing to do for
    // it.
    m_pOverlay = new CAnnotationOverlay(this);
    m_pOverlay->setGeometry(rect());
    mapCommand(ID_LOG_LAYER_ANNOTATIONS, [this] { OnLogLayerAnnotations(); });
    mapUpdate(ID_LOG_LAYER_ANNOTATIONS, [this](CmdUI& ui) {
        ui.setCheck(GetDocument() && GetDocument()->m_annotationMode ? 1 : 0);
    });
}

CSplitFrameDraw::~CSplitFrameDraw() = default;

bool CSplitFrameDraw::onCreateClient(const CreateContext& context) {
    if (!CSplitFrame::onCreateClient(context))
        return false;
    // Above the panes, below the read-out box.
    m_pOverlay->setGeometry(rect());
    // raise() puts a widget above all its siblings, so the order counts: the overlay first, then
    // the read-out. The other way round the overlay would cover the box.
    m_pOverlay->raise();
    if (QWidget* readout = findChild<QWidget*>(QStringLiteral("readout")))
        readout->raise();
    return true;
}

void CSplitFrameDraw::resizeEvent(QResizeEvent* event) {
    CSplitFrame::resizeEvent(event);
    // No layout manages the overlay; it has to be given the frame's new size by hand.
    m_pOverlay->setGeometry(rect());
}

// ---- what is drawn, and where ------------------------------------------------

CLayerView* CSplitFrameDraw::ActiveLayer() const {
    CKelvaneDoc* doc = GetDocument();
    return doc ? doc->m_pCurrentLayerView : nullptr;
}

an::IAnnotationBuilder* CSplitFrameDraw::Builder() const {
    CKelvaneDoc* doc = GetDocument();
    // Kind 2 is the number OnLogLayerAnnotations registers the builder under. The two must stay
    // equal, or the open builder would never be found here.
    if (!doc || doc->m_modelessKind != 2)
        return nullptr;
    // Gives null when the dialog is gone or is of another type.
    return dynamic_cast<an::IAnnotationBuilder*>(doc->m_pModelessDialog.data());
}

bool CSplitFrameDraw::AnnotationEditing() const {
    CKelvaneDoc* doc = GetDocument();
    // A true result also guarantees that Builder() is not null. The gesture and command methods
    // rely on this when they use their builder pointer without a test of its own.
    return doc && doc->m_annotationMode && Builder() && ActiveLayer();
}

QString CSplitFrameDraw::GroupId() const {
    CKelvaneDoc* doc = GetDocument();
    return doc && doc->m_pProjectSet ? an::LogGroupId(doc->m_pProjectSet->m_ID) : QString();
}

CRTFAnnoBuffer* CSplitFrameDraw::AnnotationBuffer() const {
    CKelvaneDoc* doc = GetDocument();
    CWellCache* cache = doc ? doc->GetWellCache(doc->GetPrimaryUwi()) : nullptr;
    return cache ? cache->GetPrimaryRtfAnnotationBuffer(GroupId()) : nullptr;
}

CLinksBuffer* CSplitFrameDraw::LinksBuffer() const {
    CKelvaneDoc* doc = GetDocument();
    CWellCache* cache = doc ? doc->GetWellCache(doc->GetPrimaryUwi()) : nullptr;
    return cache ? cache->GetLinksBuffer(GroupId()) : nullptr;
}

kv::DialogArgs CSplitFrameDraw::GroupDialogArgs() {
    CKelvaneDoc* doc = GetDocument();
    // The document must exist here. Both callers, the font command and ShowLinksAtPoint, have made
    // sure of it before they call.
    DialogArgs args;
    args.parent = this;
    args.db = doc->GetDatabase();
    args.uwi = doc->GetPrimaryUwi();
    args.key = GroupId();
    args.context = doc;
    return args;
}

int CSplitFrameDraw::ScrollPixels() const {
    return m_nScrollPos * m_nScrollUnit;
}

int CSplitFrameDraw::CrossOrigin() const {
    // Negative or zero for a forward scroll: position 6 with a unit of 16 gives 96 scrolled pixels
    // and an origin of -96. Subtracting the origin from a frame coordinate therefore adds the
    // scroll, so x = 40 becomes 136.
    return -ScrollPixels();
}

double CSplitFrameDraw::PixelsPerInch(char axis) const {
    return LogicalInches(nullptr).forAxis(axis);
}

double CSplitFrameDraw::DepthAt(QPoint p) const {
    CKelvaneDoc* doc = GetDocument();
    // Depth runs down a vertical log and to the right in a horizontal one, so only one coordinate
    // of the point is used.
    return doc ? doc->PixelToDepthExact(doc->m_isVertical ? p.y() : p.x()) : 0.0;
}

double CSplitFrameDraw::CrossInches(QPoint p) const {
    CKelvaneDoc* doc = GetDocument();
    // The result does not include the scroll; callers that need a place on the tracks correct it
    // with the saved origin.
    if (!doc || doc->m_isVertical)
        return p.x() / PixelsPerInch('X');
    // Measured from the far edge of the tracks in a horizontal log.
    const int tracks = CalibratedPixels(LogicalInches(nullptr), 'Y', doc->m_trackWidthSum);
    // With tracks 600 pixels wide, y = 360 and 96 pixels per inch this is 240 / 96 = 2.5 inches.
    return (tracks - p.y()) / PixelsPerInch('Y');
}

bool CSplitFrameDraw::Prepare(DC* dc) {
    CKelvaneDoc* doc = GetDocument();
    // False means that nothing may be drawn. True does not promise a drawer: making one can yield
    // null, so callers still test m_pDrawer.
    if (!doc || !ActiveLayer() || !dc)
        return false;
    if (!m_pDrawer)
        m_pDrawer = an::MakeAnnotationDrawer();
    if (m_pDrawer) {
        // The device context lives for one paint: bind it every time, and the
        // buffer and window when the drawer was not bound yet.
        const bool printing = dc->isPrinting();
        m_pDrawer->Attach(dc, this, doc, AnnotationBuffer());
        // The origin and depth window are saved at the first screen paint after m_bLoaded was
        // cleared and at every printed paint, not at each repaint. The release code uses the saved
        // origin to turn frame positions into track positions.
        if (!m_bLoaded || printing) {
            m_nSavedOrigin = printing ? 0 : CrossOrigin();
            m_dSavedTop = doc->m_topDepth;
            m_dSavedBottom = doc->m_bottomDepth;
        }
        m_pDrawer->SetOrigin(printing ? 0 : CrossOrigin(), doc->m_topDepth, doc->m_bottomDepth);
    }
    // A print has just replaced the saved origin with 0. Clearing the flag makes the next screen
    // paint save the screen's own origin again.
    m_bLoaded = !dc->isPrinting();
    return true;
}

std::vector<CSplitFrameDraw::LinkMarker> CSplitFrameDraw::LinkMarkers(const DC* dc) {
    std::vector<LinkMarker> out;
    CKelvaneDoc* doc = GetDocument();
    CLinksBuffer* links = ActiveLayer() ? LinksBuffer() : nullptr;
    if (!doc || !links || links->GetCount() <= 0)
        return out;
    const int count = links->GetCount();
    // The row at the window's bottom: the first at or below it, else the last.
    const double bottom = doc->m_bottomDepth;
    int atBottom = count - 1;
    // Stopping at the first match relies on the rows being in depth order. If no row reaches the
    // bottom depth, atBottom keeps the last row.
    for (int i = 0; i < count; ++i)
        if (links->RowAt(i)->m_strLinkDepth.GetValue(0.0) >= bottom) {
            atBottom = i;
            break;
        }
    // With 20 rows and row 7 the first at the bottom depth, rows 0 to 12 are drawn; with only 10
    // rows the limit is row 9.
    const int last = std::min(count - 1, atBottom + 5);
    const ScreenCalibration cal = LogicalInches(dc && dc->isPrinting() ? dc : nullptr);
    // A printed page is not scrolled, so its markers get no shift.
    const int s = dc && dc->isPrinting() ? 0 : ScrollPixels();
    const int tracks = CalibratedPixels(cal, 'Y', doc->m_trackWidthSum);
    for (int i = 0; i <= last; ++i) {
        const CLinksData* row = links->RowAt(i);
        const int depthPixel = docx::DepthToPixel(doc, row->m_strLinkDepth.GetValue(0.0), nullptr);
        const double cross = row->m_strLinkXPos.GetValue(0.0);
        // With 200 pixels across, a scroll of 50 and tracks 600 wide, a vertical log puts the
        // marker at x = 200 - 50 = 150 and a horizontal one at y = 600 - 50 - 200 = 350.
        // ShowLinksAtPoint inverts these formulas, so both places have to change together.
        QPoint topLeft;
        if (doc->m_isVertical)
            topLeft = QPoint(CalibratedPixels(cal, 'X', cross) - s, depthPixel);
        else
            topLeft = QPoint(depthPixel, tracks - s - CalibratedPixels(cal, 'Y', cross));
        out.push_back({QRect(topLeft, QSize(kMarkerWidth, kMarkerHeight)), i});
    }
    return out;
}

const QImage& CSplitFrameDraw::LinkMarkerBitmap() {
    // A paper clip: black on white, so that AND leaves the log showing around it.
    static const QImage bitmap = [] {
        // The loops below index this table by the marker constants, so it needs kMarkerHeight
        // strings of kMarkerWidth characters each. Any character other than '#' becomes white.
        static const char* rows[kMarkerHeight] = {
            "..######..", ".#......#.", "#..####..#", "#.#....#.#", "#.#.##.#.#", "#.#.##.#.#", "#.#.##.#.#",
            "#.#.##.#.#", "#.#.##.#.#", "#.#.##.#.#", "#.#.##.#.#", "#.#.##.#.#", "#.#.##.#.#", "#.#....#.#",
            "#.#....#.#", "#..####..#", "#........#", ".#......#.", "..######..", "..........",
        };
        QImage img(kMarkerWidth, kMarkerHeight, QImage::Format_RGB32);
        for (int y = 0; y < kMarkerHeight; ++y)
            for (int x = 0; x < kMarkerWidth; ++x)
                img.setPixel(x, y, rows[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        return img;
    }();
    // The image is built at the first call and shared from then on, so the returned reference
    // stays valid.
    return bitmap;
}

void CSplitFrameDraw::PaintOverlay(DC& dc, const QRect& client) {
    CKelvaneDoc* doc = GetDocument();
    if (!doc || !Prepare(&dc))
        return;
    if (m_pDrawer) {
        m_pDrawer->Draw();
        // During a tracker drag the box follows the mouse. Taking the drawer's box then would
        // throw the dragged one away at each repaint.
        if (m_trackerDrag == TrackerDrag::None)
            m_rcTracker = m_pDrawer->TrackerRect();
    }
    QPainter* p = dc.painter();
    if (!p)
        return;
    p->save();
    // Link markers stay off the log header.
    QRect clip = client;
    // The header lies at the top of a vertical log and at the left of a horizontal one. A header
    // of 80 pixels moves that edge of the clip to 80.
    if (doc->m_isVertical)
        clip.setTop(doc->m_headerHeight);
    else
        clip.setLeft(doc->m_headerHeight);
    p->setClipRect(clip);
    for (const LinkMarker& m : LinkMarkers(&dc))
        dc.drawImage(m.rect.left(), m.rect.top(), LinkMarkerBitmap(), rop::SrcAnd);
    // The feedback below is not clipped, so a gesture stays visible over the header too.
    p->setClipping(false);
    // The gestures' feedback: the rubber band, the rubber line, the tracker.
    if (!m_rcRubberBand.isEmpty()) {
        p->setPen(QPen(Qt::black, 1, Qt::DotLine));
        p->setBrush(Qt::NoBrush);
        // With a pen one pixel wide drawRect covers one pixel more than the rectangle's width and
        // height; the adjustment keeps the outline inside the band.
        p->drawRect(m_rcRubberBand.adjusted(0, 0, -1, -1));
    }
    // A point of (0, 0) means "none" for both ends, so the line needs a pressed corner as well as
    // a drag.
    if (m_ptLineEnd != QPoint(0, 0) && m_ptPressCorner != QPoint(0, 0)) {
        p->setPen(QPen(Qt::black, 1, Qt::DashLine));
        p->drawLine(m_ptPressCorner, m_ptLineEnd);
    }
    if (AnnotationEditing() && !m_rcTracker.isEmpty()) {
        p->setPen(QPen(Qt::black, 1, Qt::DashLine));
        p->setBrush(Qt::NoBrush);
        p->drawRect(m_rcTracker.adjusted(0, 0, -1, -1));
        // Each handle is a square of 2 * 4 - 1 = 7 pixels that starts 3 pixels before the corner,
        // which puts the corner in its middle.
        for (QPoint c : {m_rcTracker.topLeft(), m_rcTracker.topRight(), m_rcTracker.bottomLeft(),
                         m_rcTracker.bottomRight()})
            p->fillRect(QRect(c - QPoint(kHandle - 1, kHandle - 1), QSize(2 * kHandle - 1, 2 * kHandle - 1)),
                        Qt::black);
    }
    p->restore();
}

void CSplitFrameDraw::UpdateOverlay() {
    // update() only schedules a paint, and Qt merges several requests into one. Gesture code must
    // set its state before control returns to the event loop, not before this call.
    m_pOverlay->update();
}

// ---- the hooks called by the panes ------------------------------------------

// On the screen the overlay draws both: it lies over the panes, so whatever a
// pane repaints the overlay repaints over it. Asking the overlay for a paint
// here would repaint every pane under it, which asks again: the program would
// never rest.
void CSplitFrameDraw::DrawFrameAnnotations(DC& dc) {
    // A printed page gets them in its own context.
    if (dc.isPrinting() && Prepare(&dc) && m_pDrawer)
        m_pDrawer->Draw();
}

void CSplitFrameDraw::DrawLinkMarkers(DC& dc) {
    if (!dc.isPrinting())
        return;
    for (const LinkMarker& m : LinkMarkers(&dc))
        dc.drawImage(m.rect.left(), m.rect.top(), LinkMarkerBitmap(), rop::SrcAnd);
}

void CSplitFrameDraw::EraseRubberBand(unsigned /*flags*/) {
    an::IAnnotationBuilder* b = Builder();
    // A band belongs to a press in text mode. The mode test comes last because only
    // AnnotationEditing makes b safe to use.
    if (m_ptPressCorner == QPoint(0, 0) || !AnnotationEditing() || b->Mode() != an::BuilderMode::Text)
        return;
    if (!m_rcRubberBand.isEmpty()) {
        m_rcRubberBand = QRect();
        UpdateOverlay();
    }
}

void CSplitFrameDraw::TrackRubberBand(unsigned /*flags*/, int /*x*/, int y) {
    an::IAnnotationBuilder* b = Builder();
    if (m_ptPressCorner == QPoint(0, 0) || !AnnotationEditing() || b->Mode() != an::BuilderMode::Text)
        return;
    // The x comes from m_ptCurrent, not from the parameter, so OnFrameMouseMove has to store the
    // point before this hook runs.
    const QRect band(m_ptPressCorner, QPoint(m_ptCurrent.x(), y));
    // QRect counts both corner pixels: from (99, 99) to (100, 100) is 2 by 2 and is accepted. A
    // drag up or left of the corner gives a size of 1 or less, and the last band stays as it was.
    if (band.width() > 1 && band.height() > 1) {
        m_rcRubberBand = band;
        UpdateOverlay();
    }
}

bool CSplitFrameDraw::OnPaneSetCursor(QWidget* window, int /*hitTest*/, int /*message*/) {
    an::IAnnotationBuilder* b = Builder();
    if (!AnnotationEditing() || b->Mode() != an::BuilderMode::Text || !b->EditChecked())
        return false;
    // Over the tracker its own sizing cursor, elsewhere the arrow.
    const QPoint at = mapFromGlobal(QCursor::pos());
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The zone is widened by the handle size, just as in OnFrameLButtonDown, so the cursor shows
    // where a press will grab the tracker.
    if (m_rcTracker.adjusted(-kHandle, -kHandle, kHandle, kHandle).contains(at))
        shape = Qt::SizeAllCursor;
    if (window)
        window->setCursor(shape);
    return true;
}

void CSplitFrameDraw::SetArrowCursor() {
    if (CKelvaneDoc* doc = GetDocument(); doc && doc->m_pCurrentLayerView) {
        if (QWidget* pane = activeView())
            pane->setCursor(Qt::ArrowCursor);
    }
}

void CSplitFrameDraw::OnFrameLButtonDown(unsigned flags, int x, int y) {
    CSplitFrame::OnFrameLButtonDown(flags, x, y);
    CKelvaneDoc* doc = GetDocument();
    if (!doc || !doc->m_annotationMode)
        return;
    m_ptPress = QPoint(x, y);
    // A corner other than (0, 0) is what tells the rubber band hooks that a press is under way.
    m_ptPressCorner = QPoint(x - 1, y - 1);
    if (!AnnotationEditing())
        return;
    an::IAnnotationBuilder* b = Builder();
    if (b->EditChecked() && b->Mode() == an::BuilderMode::Text && !m_rcTracker.isEmpty()) {
        const QRect grab = m_rcTracker.adjusted(-kHandle, -kHandle, kHandle, kHandle);
        // A press outside the widened box drops the selection in the builder and the tracker here,
        // and starts no tracker drag.
        if (!grab.contains(m_ptPress)) {
            b->ClearSelection();
            SetArrowCursor();
            m_rcTracker = QRect();
            UpdateOverlay();
            return;
        }
        // Pressed on the tracker: a corner resizes the box, elsewhere it moves.
        auto near = [&](QPoint c) { return std::abs(c.x() - x) <= kHandle && std::abs(c.y() - y) <= kHandle; };
        // A corner reaches 4 pixels to each side. In a box so small that the corners overlap, the
        // first match wins: top left, top right, bottom left, then bottom right.
        m_trackerDrag = near(m_rcTracker.topLeft())       ? TrackerDrag::TopLeft
                        : near(m_rcTracker.topRight())    ? TrackerDrag::TopRight
                        : near(m_rcTracker.bottomLeft())  ? TrackerDrag::BottomLeft
                        : near(m_rcTracker.bottomRight()) ? TrackerDrag::BottomRight
                                                          : TrackerDrag::Move;
        // Kept for the whole drag: moves are computed from it, the release compares with it, and a
        // failed save returns to it.
        m_rcTrackerBefore = m_rcTracker;
        m_ptTrackerPress = m_ptPress;
        return;
    }
    SetArrowCursor();
    doc->PixelToDepth(doc->m_isVertical ? y : x, doc->m_accuracyStep);
}

void CSplitFrameDraw::OnFrameMouseMove(unsigned flags, int x, int y) {
    CKelvaneDoc* doc = GetDocument();
    if (!doc || !doc->m_annotationMode) {
        CSplitFrame::OnFrameMouseMove(flags, x, y);
        return;
    }
    // Nothing before the first paint has bound the drawing.
    if (!m_bLoaded)
        return;
    if (flags & kLeftButton) {
        // Stays set until OnFrameLButtonUp clears it.
        doc->m_layerDrag = true;
        if (m_trackerDrag != TrackerDrag::None) {
            // The offset is the total since the press and is applied to the saved box, so nothing
            // adds up from move to move. A press at (200, 100) and a mouse now at (215, 90) shift
            // the box or the corner by (15, -10).
            const QPoint d = QPoint(x, y) - m_ptTrackerPress;
            QRect r = m_rcTrackerBefore;
            switch (m_trackerDrag) {
            case TrackerDrag::Move: r.translate(d); break;
            case TrackerDrag::TopLeft: r.setTopLeft(r.topLeft() + d); break;
            case TrackerDrag::TopRight: r.setTopRight(r.topRight() + d); break;
            case TrackerDrag::BottomLeft: r.setBottomLeft(r.bottomLeft() + d); break;
            case TrackerDrag::BottomRight: r.setBottomRight(r.bottomRight() + d); break;
            case TrackerDrag::None: break;
            }
            // A corner dragged past the opposite one would give a negative size; normalizing swaps
            // the edges.
            m_rcTracker = r.normalized();
            UpdateOverlay();
            CSplitFrame::OnFrameMouseMove(flags, x, y);
            return;
        }
        an::IAnnotationBuilder* b = Builder();
        // When this returns true the move ends here, before it stores the point or marks an edit
        // as pending.
        if (b && b->TakeFreshSelection())
            return;
        m_ptCurrent = QPoint(x, y);
        // Without this flag the release would not save.
        m_bEditPending = true;
        if (b && b->Mode() == an::BuilderMode::Line) {
            m_ptLineEnd = m_ptCurrent;
            // The read-out stays hidden while the line is dragged; the release turns it on again.
            doc->m_showReadout = false;
            UpdateOverlay();
        }
    }
    CSplitFrame::OnFrameMouseMove(flags, x, y);
}

void CSplitFrameDraw::FinishTrackerDrag() {
    // Reset before the early return, so a drag that changes nothing is ended too. A plain click on
    // the tracker leaves the box equal and saves nothing.
    m_trackerDrag = TrackerDrag::None;
    CKelvaneDoc* doc = GetDocument();
    an::IAnnotationBuilder* b = Builder();
    if (!doc || !b || m_rcTracker == m_rcTrackerBefore)
        return;
    // The box inside the tracker's frame: one pixel in from its top left.
    const QRect r = m_rcTracker;
    const QPoint corner = r.topLeft() + QPoint(1, 1);
    const double depth = SnapTo(DepthAt(corner), doc->m_accuracyStep);
    // The saved origin is the negated scroll, so subtracting it adds the scroll back: 48 pixels at
    // 96 per inch are 0.5, and an origin of -96 makes that 1.5 inches.
    const double cross = CrossInches(corner) - m_nSavedOrigin / PixelsPerInch(doc->m_isVertical ? 'X' : 'Y');
    // The frame takes one pixel on each side: a tracker 98 pixels wide holds a box of 96 pixels,
    // which is 1 inch at 96 per inch.
    const double width = (r.width() - 2) / PixelsPerInch('X');
    const double height = (r.height() - 2) / PixelsPerInch('Y');
    b->SetTextBox(depth, cross, width, height);
    // A refused save puts the tracker back where the drag began.
    if (!b->SaveAnnotation())
        m_rcTracker = m_rcTrackerBefore;
    UpdateOverlay();
}

void CSplitFrameDraw::OnFrameLButtonUp(unsigned flags, int x, int y) {
    CKelvaneDoc* doc = GetDocument();
    if (!doc || !doc->m_annotationMode) {
        CSplitFrame::OnFrameLButtonUp(flags, x, y);
        return;
    }
    doc->m_layerDrag = false;
    // A tracker drag ends in its own save. The code below must not run for it, as it would also
    // save a box or line and pick again.
    if (m_trackerDrag != TrackerDrag::None) {
        FinishTrackerDrag();
        return;
    }
    const bool editing = AnnotationEditing();
    an::IAnnotationBuilder* b = Builder();
    if (editing && m_bEditPending) {
        const bool vertical = doc->m_isVertical;
        const QPoint release(x, y);
        // Extents in inches: across the tracks between press and release, and
        // along the depth axis between the press and drag depths.
        const double across = std::abs(CrossInches(release) - CrossInches(m_ptPressCorner));
        const int p1 = docx::DepthToPixel(doc, doc->m_pressDepth.GetValue(0.0), nullptr);
        const int p2 = docx::DepthToPixel(doc, doc->m_dragDepth.GetValue(0.0), nullptr);
        const double along = std::abs(p2 - p1) / PixelsPerInch('X');
        // Width and height are those of the screen. With 2 inches across and 1 along, the box is 2
        // wide and 1 high in a vertical log, and 1 wide and 2 high in a horizontal one.
        const double width = vertical ? across : along;
        const double height = vertical ? along : across;
        const double origin = m_nSavedOrigin / PixelsPerInch(vertical ? 'X' : 'Y');
        if (b->Mode() == an::BuilderMode::Text) {
            // Without a band the builder is given no new box.
            if (!m_rcRubberBand.isEmpty()) {
                const QRect band = m_rcRubberBand;
                if (vertical)
                    b->SetTextBox(SnapTo(DepthAt(band.topLeft()), 0.1), CrossInches(band.topLeft()) - origin, width,
                                  height);
                else
                    b->SetTextBox(SnapTo(DepthAt(band.topLeft()), doc->m_accuracyStep),
                                  CrossInches(band.topLeft()), width, height);
            }
        } else {
            doc->m_showReadout = true;
            // The line's depths are those the document holds for the press and the drag, while its
            // cross positions come from the frame points.
            b->SetLine(doc->m_pressDepth.GetValue(0.0), CrossInches(m_ptPressCorner) - origin,
                       doc->m_dragDepth.GetValue(0.0), CrossInches(release) - origin);
            m_ptLineEnd = QPoint();
        }
        b->SaveAnnotation();
        SetArrowCursor();
        // Cleared after the save has used them. The rubber band hooks now do nothing until the
        // next press sets a corner again.
        m_bEditPending = false;
        m_ptPressCorner = QPoint();
    }
    if (editing) {
        m_rcRubberBand = QRect();
        doc->RedrawAllViews();
    }
    // Pick the annotation under the release point.
    if (m_pDrawer && ActiveLayer()) {
        // The pick comes after the save, with the depth snapped to 0.01. In a vertical log x is
        // turned into a track position by taking off the negative origin; a result below 0 means
        // that nothing was hit.
        const double depth = SnapTo(DepthAt(QPoint(x, y)), 0.01);
        const int originX = doc->m_isVertical ? CrossOrigin() : 0;
        if (m_pDrawer->PickAt(depth, x - originX, y) < 0)
            SetArrowCursor();
        else
            m_bEditPending = true;
    }
    m_rcRubberBand = QRect();
    // Emptied so that the box shown next is the one the drawer reports at the coming paint.
    m_rcTracker = QRect();
    doc->updateAllViews(nullptr);
    UpdateOverlay();
}

std::vector<LayerMenuItem> CSplitFrameDraw::AnnotationMenu() const {
    an::IAnnotationBuilder* b = Builder();
    // Line and text mode are never checked together, and without a builder neither is. The ids
    // have to match the cases in OnFrameCommand.
    const bool line = b && b->Mode() == an::BuilderMode::Line;
    std::vector<LayerMenuItem> menu;
    menu.push_back({210, QStringLiteral("Log Layer Annotations"), false, {}});
    menu.push_back({});
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
    menu.push_back({212, QStringLiteral("Line Mode"), line, {}});
    menu.push_back({213, QStringLiteral("Text Mode"), b && !line, {}});
    LayerMenuItem display{0, QStringLiteral("Display"), false, {}};
    display.children = {{215, QStringLiteral("Text"), b && b->TextShown(), {}},
                        {216, QStringLiteral("Line"), b && b->LineShown(), {}},
                        {217, QStringLiteral("Text Box"), b && b->BoxShown(), {}}};
    menu.push_back(std::move(display));
    menu.push_back({219, QStringLiteral("Change Font Properties"), false, {}});
    return menu;
}

void CSplitFrameDraw::OnFrameRButtonDown(unsigned flags, int x, int y) {
    CKelvaneDoc* doc = GetDocument();
    if (!doc || !doc->m_annotationMode) {
        CSplitFrame::OnFrameRButtonDown(flags, x, y);
        return;
    }
    // Remembered because Delete runs later, from the menu, when the mouse is no longer at this
    // point.
    m_ptRightClick = QPoint(x, y);
    if (!AnnotationEditing() || !m_bShowMenus)
        return;
    // popup() returns at once, so the menu must outlive this method; it lives on the heap and
    // deletes itself when closed.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    kv::logview::FillPopupMenu(menu, AnnotationMenu(), this, [this](int id) {
        // Caught here because an exception must not travel through Qt's signal code.
        try {
            OnFrameCommand(id); // the title (210) is no command
        } catch (...) {
            reportCurrentException();
        }
    });
    menu->popup(mapToGlobal(m_ptRightClick));
}

void CSplitFrameDraw::ReloadAnnotations() {
    CKelvaneDoc* doc = GetDocument();
    // Without a buffer there is nothing to load, and the overlay is only repainted.
    if (CRTFAnnoBuffer* buffer = doc ? AnnotationBuffer() : nullptr)
        buffer->LoadWindow(doc->m_topDepth, doc->m_bottomDepth, true, true);
    UpdateOverlay();
}

bool CSplitFrameDraw::OnFrameCommand(int id) {
    // The result tells whether the command was handled. Past this test both the document and the
    // builder exist, so the cases use them unchecked.
    if (!AnnotationEditing())
        return false;
    CKelvaneDoc* doc = GetDocument();
    an::IAnnotationBuilder* b = Builder();
    const bool vertical = doc->m_isVertical;
    switch (id) {
    case 211:
        // With nothing selected, Delete first picks at the point of the right click. A miss still
        // counts as handled, and nothing is deleted.
        if (!b->HasSelection()) {
            if (!m_pDrawer)
                return true;
            const double depth = SnapTo(DepthAt(m_ptRightClick), 0.01);
            const int originX = vertical ? CrossOrigin() : 0;
            if (m_pDrawer->PickAt(depth, m_ptRightClick.x() - originX, m_ptRightClick.y()) < 0)
                return true;
            UpdateOverlay();
        }
        b->OnDelete();
        return true;
    case 212:
        b->SetMode(an::BuilderMode::Line);
        return true;
    case 213:
        b->SetMode(an::BuilderMode::Text);
        return true;
    case 215:
        b->ToggleText();
        return true;
    case 216:
        b->ToggleLine();
        return true;
    case 217:
        b->ToggleBox();
        return true;
    case 219: {
        DialogArgs args = GroupDialogArgs();
        OpenRegisteredDialog(dialogs::kAnnotationFonts, args);
        // Runs whatever the dialog returned, so the overlay draws from freshly loaded rows.
        ReloadAnnotations();
        return true;
    }
    case 221:
    case 222:
    case 223:
    case 224: {
        // Left and right in a vertical log are top and bottom in a horizontal one.
        static const char* const verticalWords[] = {"", "left", "center", "right"};
        static const char* const horizontalWords[] = {"", "top", "center", "bottom"};
        // The id picks the word: 222 gives index 1, "left" or "top", and 224 gives index 3,
        // "right" or "bottom". 221 gives the empty word.
        const int i = id - 221;
        b->SetAlignment(QString::fromLatin1(vertical ? verticalWords[i] : horizontalWords[i]));
        // A selected annotation is saved with the new alignment at once; otherwise only the
        // builder's setting changes.
        if (b->HasSelection())
            b->SaveAnnotation();
        return true;
    }
    default:
        return false;
    }
}

// ---- command 10356 and the links ----------------------------------------------

void CSplitFrameDraw::OnLogLayerAnnotations() {
    CKelvaneDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->m_annotationMode = !doc->m_annotationMode;
    // Makes the next screen paint save the origin anew and holds back mouse moves until then.
    m_bLoaded = false;
    if (!doc->m_annotationMode) {
        doc->CloseModelessDialog();
        UpdateOverlay();
        return;
    }
    CRTFAnnoBuffer* buffer = AnnotationBuffer();
    if (!buffer)
        return;
    // The mode was switched on above, so a refusal here, a missing builder or a failed creation
    // must each switch it off again.
    if (!doc->MakeWayForTool()) {
        doc->m_annotationMode = false;
        return;
    }
    if (!an::HasAnnotationBuilder()) {
        ui().messageBox(QStringLiteral("Annotation Builder is not available."), QString(),
                        mb::Ok | mb::IconInformation);
        doc->m_annotationMode = false;
        return;
    }
    QWidget* builder = an::MakeAnnotationBuilder(window(), doc, buffer);
    if (!builder) {
        doc->m_annotationMode = false;
        return;
    }
    // Registered as kind 2, which Builder() looks for; until this call AnnotationEditing stays
    // false.
    doc->SetModelessDialog(builder, 2, doc->m_pCurrentLayerView);
    builder->show();
    UpdateOverlay(); // the next paint binds the drawer again
}

void CSplitFrameDraw::ShowLinksAtPoint(QPoint globalPoint) {
    CKelvaneDoc* doc = GetDocument();
    if (!doc || !ActiveLayer())
        return;
    // The marker rectangles are in frame pixels, so the screen point has to be mapped before the
    // test.
    const QPoint p = mapFromGlobal(globalPoint);
    an::LinkTarget target;
    // The search stops at the first hit, so of overlapping markers the one with the lowest row is
    // opened.
    for (const LinkMarker& m : LinkMarkers()) {
        if (!m.rect.contains(p))
            continue;
        // A marker exists only when the links buffer does, so the pointer needs no test here.
        const CLinksData* row = LinksBuffer()->RowAt(m.row);
        target.existing = true;
        target.depthText = row->m_strLinkDepth.GetText();
        target.crossText = row->m_strLinkXPos.GetText();
        target.depth = row->m_strLinkDepth.GetValue(0.0);
        target.crossInches = row->m_strLinkXPos.GetValue(0.0);
        break;
    }
    if (!target.existing) {
        // Where the new marker will show: the inverse of the marker's place.
        target.depth = std::round(doc->m_cursorDepth.GetValue(0.0) * 100.0) / 100.0;
        const int s = ScrollPixels();
        if (doc->m_isVertical) {
            target.crossInches = (p.x() + s) / PixelsPerInch('X');
        } else {
            // With tracks 600 wide, a scroll of 50 and y = 350 the distance is 200 pixels, or 2
            // inches at 100 per inch.
            const int tracks = CalibratedPixels(LogicalInches(nullptr), 'Y', doc->m_trackWidthSum);
            target.crossInches = (tracks - s - p.y()) / PixelsPerInch('Y');
        }
    }
    DialogArgs args = GroupDialogArgs();
    args.in = target;
    OpenRegisteredDialog(dialogs::kLinks, args);
    // The dialog's result is not looked at: the data is refreshed and the views are redrawn after
    // every closing.
    doc->RefreshData(0x10010000);
    doc->RedrawAllViews();
}
