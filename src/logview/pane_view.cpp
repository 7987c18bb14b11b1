/*
 * Shows one track of a log as a stack of layers, one of them active, and passes mouse, key and
 * command input to that layer, the document's edit tool or the enclosing frame. The track factory
 * sets frame and document first, then has the layer views created from the database rows. An
 * update leaves a hint and a band for the next paint, which draws the header, the layers with the
 * scale among them, then the labels. Presses a layer does not take go to the button trackers,
 * whose results become clicks and drags. Commands may rebuild the log and delete the pane.
 */
#include "logview/pane_view.h"
#include "platform/help.h"

#include "app/depth_selection.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/pane_rebuilds.h"
#include "app/app_settings.h"
#include "common/depth_edit_tool.h"
#include "common/sibling_launcher.h"
#include "common/well_write_guard.h"
#include "common/window_helpers.h"
#include "schema/well_sets.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/number_text.h"
#include "common/text_validation.h"
#include "data/doc_services.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/layer_factory.h"
#include "app/system_options_sheet.h"
#include "logview/layer_fonts.h"
#include "logview/pane_utils.h"
#include "logview/rect_tracker.h"
#include "logview/split_frame_draw.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

using namespace kv;
using namespace kv::logview;

// These hooks are shared by every pane and stay empty until other code installs them, so each use
// tests its hook first. An empty print hook disables the print commands, and an empty frame hook
// makes RequestFrameCommand fall back to the frame's own methods.
std::function<bool(CPaneView&)> CPaneView::s_layerOrganizer;
std::function<bool(CPaneView&, bool*)> CPaneView::s_trackDialog;
std::function<bool(CPaneView&, int)> CPaneView::s_layerSheet;
std::function<void(CPaneView&, CPaneView::FrameCommand, QPoint)> CPaneView::s_frameCommand;
std::function<bool(CPaneView&, int)> CPaneView::s_printCommand;

namespace {
// Edit > Layer Configuration... (the layer's sheet) saved: the log is laid out again.
const kv::PaneRebuild kLayerSheetRebuild("Edit > Layer Configuration", true, [](CKelvaneDoc& doc) {
    docx::RefreshData(&doc, -1);
    doc.RecalcLogLayout(kLayerSheetRebuild);
    docx::RedrawAllViews(&doc);
});
// The core magnifier's tracks hidden (before a print): the log is laid out again.
const kv::PaneRebuild kMagnifierHiddenRebuild("Core Magnify tracks hidden for printing", true,
                                              [](CKelvaneDoc& doc) { doc.RecalcLogLayout(kMagnifierHiddenRebuild); });

// Mouse flags in the platform's form.
constexpr int MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;
// What a cursor request carries: the client area and a mouse move.
constexpr int kHitClient = 1, kMouseMoveMessage = 0x200;
// Builds the flag word the layers expect: a left press with Shift gives 0x1 | 0x4 = 5. Qt's
// buttons() is the state after the event, so on a release the bit of the released button is
// already missing, and code must not look for it there.
int flagsOf(const QMouseEvent* e) {
    int f = 0;
    if (e->buttons() & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton)
        f |= MK_RBUTTON;
    if (e->buttons() & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}
// A "y" anywhere in the text counts, in either case, and an empty text means no. This is the
// reverse default of lineShown, where an empty text still shows the border.
bool holdsYes(const QString& s) {
    return s.contains(QLatin1Char('Y'), Qt::CaseInsensitive);
}
// Borders are left out only for the exact text "N".
bool lineShown(const QString& s) {
    return s != QLatin1String("N");
}
ISelectionBar* selectionBar(CKelvaneDoc* doc) {
    return doc ? doc->SelectionBar() : nullptr;
}
} // namespace

CPaneView::CPaneView(QWidget* parent) : kv::View(parent), m_pTrack(std::make_unique<CLogTrackSet>()) {
    // Without tracking, Qt reports moves only while a button is held, and the depth read-out under
    // a hovering pointer would stand still.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Qt no longer clears the widget before a paint, so paintEvent has to fill the whole damaged
    // area itself before anything is drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click held back for the double-click interval arrives here later, through the same handler
    // as an immediate result. The trackers are members of the pane, so the captured `this` lives
    // as long as they do.
    m_mouseLeft.onDeferred = [this](int r, int f, int x, int y) { handleLeftResult(r, f, x, y); };
    m_mouseRight.onDeferred = [this](int r, int f, int x, int y) { handleRightResult(r, f, x, y); };
    MapPaneCommands();
}

// A tracker still under way is cancelled while the layer views exist; only then are the views
// taken down.
CPaneView::~CPaneView() {
    if (m_pTracker)
        m_pTracker->Cancel();
    DeleteLayerViews();
}

void CPaneView::SetLogDocument(CKelvaneDoc* doc) {
    m_pDoc = doc;
    setDocument(doc);
}

// Tells whether depth runs along x. Without a document the answer is false, so such a pane uses
// the vertical layout. Much of the code picks the depth coordinate with it: x when true, y when
// false, and the other one for the layer's value.
bool CPaneView::isDepthAxisX() const {
    return m_pDoc && !docx::IsVertical(m_pDoc);
}

// ---- building ---------------------------------------------------------------------

int CPaneView::LayerIndex(const CLayerView* layer) const {
    for (std::size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].get() == layer)
            return int(i);
    return -1;
}

// The raw pointers and the hover timer go first, so that nothing can reach a view once the vector
// frees it. The document is told about each view while its address is still valid. Also used by
// the destructor, and it may be called with no layers.
void CPaneView::DeleteLayerViews() {
    m_pActiveLayer = nullptr;
    m_pHoverLayer = nullptr;
    if (m_hoverTimer)
        m_hoverTimer->stop();
    // The document's current layer (set by a paint) must not outlive its view.
    for (const auto& layer : m_layers)
        docx::ForgetLayer(m_pDoc, layer.get());
    m_layers.clear();
}

namespace {
// The layer a login picks in a track is its own view of the shared log: kept
// in its settings, never in the team's layout rows. The key names the data
// source and the login, so that another login or database never takes it.
// With the pick, what was stored when it was made (the track's active layer,
// the layer's DISPLAY): a later choice stored since (Edit Layer, the Layers
// Organizer, another login) wins over it.
const QString kActiveLayers = QStringLiteral("Active Layers");

// Percent-encoding turns a space into %20 and a bar into %7C, so an encoded ID can hold neither.
// ReadPick relies on this when it splits an entry at its spaces.
QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Joins source, login, project, configuration and track with bars, then encodes the whole as one
// key. The login is upper-cased, so "smith" and "SMITH" share their picks.
QString PickKey(const CKelvaneDoc* doc, const QString& prj, const QString& config, const QString& track) {
    const CDynaDatabase* db = doc ? docx::Database(doc) : nullptr;
    const QString source = db ? db->dataSourceName() : QString();
    return Encoded(source + QLatin1Char('|') + docx::UserId(doc).toUpper() + QLatin1Char('|') + prj +
                   QLatin1Char('|') + config + QLatin1Char('|') + track);
}

struct LayerPickEntry {
    QString layer;
    QString activeThen;  // the track's stored active layer when picked
    QString displayThen; // the layer's stored DISPLAY ("Y"/"N") when picked
};

// Reduces a stored DISPLAY text to "Y" or "N" by its first letter: "yes" gives "Y", an empty text
// gives "N". Picks are compared in this form, so a different spelling of the same state does not
// look like a later change.
QString ShownText(const QString& display) {
    return !display.isEmpty() && (display.front() == QLatin1Char('Y') || display.front() == QLatin1Char('y'))
               ? QStringLiteral("Y")
               : QStringLiteral("N");
}

// An entry is three texts parted by single spaces. Empty parts are kept by the split, so "L1  Y",
// written when the track had no active layer, still has three parts. A missing or cleared entry
// splits into one empty part and comes back as an entry without a layer, which callers take as no
// pick.
LayerPickEntry ReadPick(const QString& key) {
    const QStringList parts = kv::profile().readString(kActiveLayers, key).split(QLatin1Char(' '));
    LayerPickEntry e;
    if (parts.size() != 3)
        return e; // none, or one of a build that kept no state with it
    e.layer = QUrl::fromPercentEncoding(parts[0].toLatin1());
    e.activeThen = QUrl::fromPercentEncoding(parts[1].toLatin1());
    e.displayThen = parts[2];
    return e;
}

// The display part goes in without encoding because it is the "Y" or "N" of ShownText. The other
// two are IDs that may hold spaces and must be encoded.
void WritePick(const QString& key, const LayerPickEntry& e) {
    kv::profile().writeString(kActiveLayers, key,
                              Encoded(e.layer) + QLatin1Char(' ') + Encoded(e.activeThen) + QLatin1Char(' ') +
                                  e.displayThen);
}
} // namespace

void ForgetLayerPick(const CKelvaneDoc* doc, const QString& prj, const QString& config, const QString& track,
                     const QString& layer) {
    // With an empty `layer`, whatever pick the track has is dropped; with an ID, only a pick of
    // that very layer is. Writing an empty text is how a pick is erased, since ReadPick then finds
    // fewer than three parts.
    const QString key = PickKey(doc, prj, config, track);
    if (!layer.isEmpty() && ReadPick(key).layer != layer)
        return;
    kv::profile().writeString(kActiveLayers, key, QString());
}

// Builds the pane's layer views from the rows of one track and settles which is active. Returns
// false when the layer set is closed or the database fails; views made before a failure stay in
// the pane. Frame and document must be set before, because orientation, access check and pick key
// all come from the document. Views are appended, so this is meant for a pane that has none yet.
bool CPaneView::CreateLayerViews(CLogTrackSet& track, CLogLayerSet& layers, int column,
                                 double trackOffset, int pixelOffset) {
    m_nColumn = column;
    for (CMouseTracking* t : {&m_mouseLeft, &m_mouseRight}) {
        t->SetOwner(this);
        // The guarded edges are those across the depth axis: top and bottom for a vertical log,
        // left and right for a horizontal one. During a drag OnMouseMove scrolls the depth when
        // the tracker reports one of them.
        if (!m_pDoc || docx::IsVertical(m_pDoc))
            t->SetEdgeGuards(1, 1, 0, 0);
        else
            t->SetEdgeGuards(0, 0, 1, 1);
    }
    m_mouseLeft.SetButton('l');
    m_mouseRight.SetButton('r');
    m_bShowWarnings = false;
    // The pane keeps its own copy of the track row, since the caller's set can move on to other
    // tracks. The layer views point at this copy, so it has to live as long as they do.
    m_pTrack->CopyFrom(track);

    CDynaDatabase* db = m_pDoc ? docx::Database(m_pDoc) : nullptr;
    AccessCheckInput access;
    access.userId = docx::UserId(m_pDoc).toUpper();
    access.primaryUwi = docx::PrimaryUwi(m_pDoc);
    access.primaryAccess = docx::PrimaryAccess(m_pDoc);
    bool ok = true;
    int rowsHandled = 0;
    const QString pickKey = PickKey(m_pDoc, track.m_PRJ_ID, track.m_LOG_CONFIG_ID, track.m_ID);
    const LayerPickEntry pick = ReadPick(pickKey);
    CLayerView* pickedView = nullptr;
    try {
        access.ownerName = SchemaOwnerName(db);
        if (!layers.IsOpen())
            return false;
        layers.MoveFirst();
        // The rows must be grouped by track: this skips to the track's first row, and the next
        // loop stops at the first row of another track. A row of this track standing further down
        // would not be found.
        while (!layers.IsEOF() && layers.m_TRACK_ID != track.m_ID)
            layers.MoveNext();
        for (; !layers.IsEOF() && layers.m_TRACK_ID == track.m_ID; layers.MoveNext()) {
            access.layerUwi = layers.m_UWI;
            access.layerId = layers.m_ID;
            // A layer that fails the access check gets no view at all. The stored active layer or
            // the login's pick may therefore be missing from the pane, which is why both can end
            // up null below.
            if (CheckLayerAccess(db, access) != LayerAccess::Pass)
                continue;
            std::unique_ptr<CLayerView> view(CreateLayerView(LayerTypeOf(layers.m_OBJ_TYPE), this, m_pDoc, layers));
            if (!view)
                continue;
            ++rowsHandled;
            view->m_pTrack = m_pTrack.get();
            view->m_nTrackIndex = column;
            view->m_dTrackOriginX = trackOffset;
            view->m_nTrackPixelOffset = pixelOffset;
            // The raw pointer stays good after the view moves into the vector: moving a unique_ptr
            // hands over the object without changing its address.
            if (layers.m_ID == track.m_ACTIVE_LAYER_ID)
                m_pActiveLayer = view.get();
            if (!pick.layer.isEmpty() && layers.m_ID == pick.layer && !pickedView)
                pickedView = view.get();
            m_layers.push_back(std::move(view));
        }
    } catch (const DbError&) {
        ok = false;
    }
    // Only a complete read may judge the pick. After a database error the picked layer may simply
    // not have been reached, and its entry would be dropped for no reason.
    if (ok) {
        // The login's own pick holds where nothing was stored since: the
        // active layer while the track's stored one is as it was, the layer
        // shown while its DISPLAY is as it was. A pick a later choice
        // overrode, or one that no longer adds anything, is dropped.
        if (!pick.layer.isEmpty()) {
            const bool activeHolds = pickedView && track.m_ACTIVE_LAYER_ID == pick.activeThen;
            const bool shownHolds =
                pickedView && ShownText(pickedView->m_pLayer->m_DISPLAY) == pick.displayThen;
            if (activeHolds)
                m_pActiveLayer = pickedView;
            if (activeHolds && shownHolds)
                pickedView->SetDisplay(true, false);
            // Example: the track stores A, the login picked B, and the entry holds B with A. While
            // the track still stores A, B becomes active and the entry is kept. Once someone
            // stores C, `activeHolds` is false, nothing is added, and the entry is erased below.
            const bool adds = (activeHolds && pick.layer != track.m_ACTIVE_LAYER_ID) ||
                              (activeHolds && shownHolds && pick.displayThen != QLatin1String("Y"));
            if (!adds && m_pDoc)
                kv::profile().writeString(kActiveLayers, pickKey, QString());
        }
        // Neither the stored layer nor the pick was found, so the first view takes the part. A
        // pane with at least one view leaves a good read with an active layer.
        if (!m_pActiveLayer && !m_layers.empty())
            m_pActiveLayer = m_layers.front().get();
        if (m_pActiveLayer)
            m_pActiveLayer->SetActiveFlag(true);
    }
    int counter = 0;
    for (auto& v : m_layers) {
        const int type = v->ObjectType();
        const QString& display = v->m_pLayer->m_DISPLAY;
        // Of the types 1, 13 and 48, those whose stored DISPLAY begins with Y share one counter,
        // passed by pointer from view to view in layer order. Other layers are passed over and do
        // not touch it.
        if ((type == 1 || type == 13 || type == 48) && !display.isEmpty() &&
            (display.front() == QLatin1Char('Y') || display.front() == QLatin1Char('y'))) {
            (void)rowsHandled;
            v->SetHeadingIndex(&counter);
        }
    }
    return ok;
}

// ---- updates ------------------------------------------------------------------------

void CPaneView::onUpdate(kv::View*, long hint, void* hintObject) {
    // Drops a hint that no paint has used yet. A paint still waiting then draws its area in full
    // instead of by an outdated hint.
    m_lUpdateHint = 0;
    // The window may have moved: the first pane puts the depth bar's thumb in step.
    if (m_pFrame && m_nColumn == 0 && !m_bFiller)
        m_pFrame->SyncDepthBar();
    Rect band(0, 0, width(), height());
    if (hint == kRecordsEnteredHint) {
        if (hintObject)
            for (const auto& layer : m_layers)
                layer->OnRecordsEntered(*static_cast<const QString*>(hintObject));
        // The two record hints carry a text or a number in `hintObject`, not a rectangle. Setting
        // the hint to 0 ends in the full repaint below, before the pointer could be read as a
        // Rect.
        hint = 0;
    }
    if (hint == kRowsReadAgainHint) {
        if (hintObject)
            for (const auto& layer : m_layers)
                layer->OnRowsReadAgain(*static_cast<const int*>(hintObject));
        hint = 0;
    }
    if (hint == 0) {
        m_rcLastInvalid = band;
        update();
        return;
    }
    bool accepted = false;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if ((*it)->IsAffectedByUpdate(int(hint))) {
            accepted = true;
            break;
        }
    // No layer cares, so nothing is repainted, and the band is emptied so that it does not
    // describe an older update.
    if (!accepted) {
        m_rcLastInvalid = Rect();
        return;
    }
    m_lUpdateHint = int(hint);
    if (hintObject) {
        // The rectangle gives the depth range in its top and bottom, whichever way the log runs.
        // With top 100 and bottom 180, a vertical log repaints rows 100 to 180, a horizontal one
        // columns 100 to 180; the other direction always spans the pane.
        const Rect& r = *static_cast<const Rect*>(hintObject);
        if (!isDepthAxisX()) {
            band.top = r.top;
            band.bottom = r.bottom;
        } else {
            band.left = r.top;
            band.right = r.bottom;
        }
    }
    m_rcLastInvalid = band;
    update(band.toQRect());
}

// ---- drawing --------------------------------------------------------------------------

ColorRef CPaneView::BackgroundColor() const {
    // White stands in while there is no document or no configuration row.
    const CLogConfigSet* cfg = m_pDoc ? docx::Config(m_pDoc) : nullptr;
    return cfg ? docx::BackgroundColorOf(int(cfg->m_BG_COLOR.GetValue(0))) : kWhite;
}

void CPaneView::EraseBackground(DC& dc, const Rect& rect) {
    dc.fillSolidRect(rect, BackgroundColor());
}

void CPaneView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    {
        // The DC lives in a block of its own, so it is gone before the overlays use the same
        // painter directly.
        DC dc(&painter, this);
        const Rect paint = Rect::fromQRect(event->rect());
        EraseBackground(dc, paint);
        const Region clip = Region::rect(paint);
        dc.selectClipRgn(&clip);
        m_rcPaint = paint;
        // An exception must not leave a Qt paint event. Its text is put off until the paint is
        // over, because a message box opened here would run an event loop inside the paint.
        try {
            onDraw(dc);
        } catch (const std::exception& e) {
            ReportAfterPaint(QString::fromLocal8Bit(e.what()), QStringLiteral("System Message"),
                             mb::Ok | mb::IconError);
        }
    }
    // The overlays lie over everything the layers drew, so they start without the clipping the
    // drawing left behind.
    painter.setClipping(false);
    drawOverlays(painter);
}

// Draws the pane into an image of any size, without overlays. onDraw takes its extent from the
// image instead of the widget. Exceptions reach the caller here, unlike in paintEvent.
void CPaneView::RenderTo(QImage& image) {
    DC dc(&image);
    m_rcPaint = Rect(0, 0, image.width(), image.height());
    EraseBackground(dc, m_rcPaint);
    onDraw(dc);
}

// The one drawing path for screen, image and printer. A pending hint leads to a partial draw that
// ends early; otherwise the whole track is drawn, with title, selection frame and frame
// annotations added when not printing. m_rcPaint must be set before the call.
void CPaneView::onDraw(DC& dc) {
    if (m_bFiller)
        return;
    // In this state the pane shows no track at all: it takes the document's collected warnings,
    // reports them after the paint and leaves only the background.
    if (m_bShowWarnings) {
        if (m_pDoc) {
            const QString w = docx::TakeWarnings(m_pDoc);
            if (!w.isEmpty())
                ReportAfterPaint(w, QStringLiteral("Warnings and Notifications"), mb::Ok | mb::IconError);
        }
        return;
    }
    if (!m_pDoc)
        return;
    const bool printing = dc.isPrinting();
    if (!printing && docx::RedrawSuppressed(m_pDoc))
        return;
    // The document keeps a raw pointer to this layer from here on. DeleteLayerViews takes it back
    // before the view is freed.
    if (m_bActivePane && m_pActiveLayer)
        docx::SetCurrentLayer(m_pDoc, m_pActiveLayer);
    // The system may have joined other damage (an expose) to the band of an
    // update: everything it erased is drawn again, fully, by every layer.
    // A page is always drawn whole: an update still waiting for the screen
    // is the screen's, in its geometry, not the printer's.
    if (!printing && !m_bPrintPass && m_lUpdateHint != 0 && !m_rcLastInvalid.isEmpty() && !m_rcPaint.isEmpty() &&
        !(m_rcLastInvalid.left <= m_rcPaint.left && m_rcLastInvalid.top <= m_rcPaint.top &&
          m_rcLastInvalid.right >= m_rcPaint.right && m_rcLastInvalid.bottom >= m_rcPaint.bottom))
        m_lUpdateHint = 0;
    if (!printing && !m_bPrintPass && m_lUpdateHint != 0) {
        DrawUpdateRegion(dc, m_lUpdateHint);
        DrawTrackSeparators(dc);
        // The hint serves one paint only. Left set, it would make the next unrelated paint a
        // partial one too.
        m_lUpdateHint = 0;
        return;
    }
    if (!printing) {
        ForwardMouseMoveToFrame(1000, 0, 0);
        // Opaque text of the layers sits on the log's own background.
        dc.setBkColor(BackgroundColor());
        // On a print pass or a real printer m_rcClient is the caller's to set beforehand.
        // Otherwise it is renewed with every full draw, so it follows a resized pane. With a real
        // printer m_rcDevice must be set as well, since neither is computed here.
        if (!m_bPrintPass) {
            const QImage* img = dc.image();
            m_rcClient = img ? Rect(0, 0, img->width(), img->height()) : Rect(0, 0, width(), height());
        }
        m_rcDevice = dc.lpToDp(m_rcClient);
    }
    const Region clip = Region::rect(m_rcDevice);
    dc.selectClipRgn(&clip);
    DrawTrack(dc, 0, m_rcClient, false, true);
    DrawTrackSeparators(dc);
    if (!printing) {
        if (m_bActivePane && m_pActiveLayer)
            m_pActiveLayer->UpdateFrameTitle();
        DrawSelectionFrame(dc);
        if (m_pFrame && m_pFrame->activeView()) {
            m_pFrame->DrawFrameAnnotations(dc);
            m_pFrame->DrawLinkMarkers(dc);
        }
    }
}

// The partial draw keeps the pane's full width across the track and takes only the depth range
// from the painted area. An empty painted area means the whole pane.
void CPaneView::DrawUpdateRegion(DC& dc, int hint) {
    Rect r = Rect(0, 0, width(), height());
    const Rect band = m_rcPaint.isEmpty() ? r : m_rcPaint;
    if (!isDepthAxisX()) {
        r.top = band.top;
        r.bottom = band.bottom;
    } else {
        r.left = band.left;
        r.right = band.right;
    }
    DrawTrack(dc, hint, r, true, true);
    DrawSelectionFrame(dc);
}

// Gives the place of grid and scale in the drawing order. DrawTrack counts from the number of
// layers down to 1 and draws the scale just before the layer with this number. The default, the
// layer count, therefore puts it beneath all layers. Only the listed types can move it through
// DISPLAY_FORMAT, whose fraction is cut off: 3.7 counts as 3.
int CPaneView::ScalePosition() const {
    const int n = int(m_layers.size());
    if (!m_pActiveLayer)
        return n;
    static const int curveLike[] = {1, 13, 14, 28, 39, 48, 50, 51, 60, 71};
    const int type = m_pActiveLayer->ObjectType();
    const CNumberText& fmt = m_pActiveLayer->m_pLayer->m_DISPLAY_FORMAT;
    for (int t : curveLike)
        if (t == type && !fmt.IsNull())
            return int(std::trunc(fmt.GetValue(0)));
    return n;
}

// Draws the layers from last to first, so the first one ends on top, and notes the order in
// m_drawOrder. The steps depend on each other: rectangles, header, layer bodies with the scale,
// labels, then the footer for print.
void CPaneView::DrawTrack(DC& dc, int drawMode, const Rect& rect, bool partial, bool header) {
    m_drawOrder.clear();
    m_labelRoom.clear();
    // Every rectangle is set before anything is drawn, because the header measures itself by the
    // active layer's and the first layer's rectangle.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        (*it)->SetLayerRect(dc, rect, partial);
    docx::ComputeHeaderHeight(m_pDoc, &dc);
    if (header)
        DrawTrackHeader(dc);
    const int n = int(m_layers.size());
    const int scalePos = ScalePosition();
    bool scaleDrawn = false;
    int i = n;
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it, --i) {
        // With 4 layers and scale position 2, the views at index 3 and 2 are drawn, then the
        // scale, then index 1 and 0.
        if (m_pActiveLayer && scalePos == i) {
            m_pActiveLayer->DrawLayerGrids(dc);
            m_pActiveLayer->DrawLayerScale(dc);
            m_drawOrder.push_back(QStringLiteral("scale"));
            scaleDrawn = true;
        }
        CLayerView& v = **it;
        // The print state is lent to the layer for this call only and taken back afterwards, so
        // later screen work does not run as if printing.
        v.m_bPrintPass = m_bPrintPass;
        v.m_nUpdateHint = drawMode;
        v.PrepareLayerDC(dc);
        v.DrawLayer(dc, this, drawMode);
        v.RestoreViewportOrg(dc);
        v.m_bPrintPass = false;
        m_drawOrder.push_back(v.LayerId());
    }
    // Reached when no layer had the scale's number: position 0, or one above the layer count. The
    // scale then lies over all layers. A negative position leaves grid and scale out altogether.
    if (m_pActiveLayer && !scaleDrawn && scalePos >= 0) {
        m_pActiveLayer->DrawLayerGrids(dc);
        m_pActiveLayer->DrawLayerScale(dc);
        m_drawOrder.push_back(QStringLiteral("scale"));
    }
    // The labels that keep their place first; the others make way for them.
    for (const bool keeping : {true, false})
        for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it) {
            CLayerView& v = **it;
            if (v.LabelsKeepTheirPlace() != keeping)
                continue;
            v.m_bPrintPass = m_bPrintPass;
            v.ReapplyLayerDC(dc);
            v.DrawLayerLabels(dc);
            v.RestoreViewportOrg(dc);
            v.m_bPrintPass = false;
        }
    for (auto& v : m_layers)
        v->EndBandWindow();
    dc.selectClipRgn(nullptr);
    // The footer belongs to paper only; the screen shows the header alone.
    if (m_bDrawFooter && (dc.isPrinting() || m_bPrintPass))
        DrawTrackFooter(dc);
}

RichCharFormat CPaneView::GetTrackFontFormat() const {
    return kv::logview::GetTrackFontFormat(docx::Database(m_pDoc), docx::PrimaryUwi(m_pDoc));
}

ColorRef CPaneView::CreateTrackHeaderFont(DC& dc, Font& font, bool upright) const {
    const RichCharFormat cf = GetTrackFontFormat();
    dc.setTextColor(cf.textColor);
    const int angle = upright ? 0 : 900;
    font = FontFromFormat(&dc, cf, -1, angle, angle);
    return cf.textColor;
}

// The header follows the active layer's rectangle. Without an active layer, or before it has a
// rectangle, the client area is used.
static Rect headerRect(const CLayerView* active, const Rect& client) {
    Rect r = active ? active->m_rcLayer : client;
    return r.isEmpty() ? client : r;
}

// Draws the strip's end line, the title, the border and then the layer headings. It draws nothing
// when the configuration does not ask for a header. The strip's length is stored in inches and
// turned into pixels for the device at hand, so screen and paper differ in pixels but not in size.
void CPaneView::DrawTrackHeader(DC& dc) {
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    if (!cfg || !holdsYes(cfg->m_HEADER_DISPLAY))
        return;
    const bool vertical = !isDepthAxisX();
    const int h = InchesToPixels(&dc, vertical ? 'y' : 'x', cfg->m_HEADER_LENGTH.GetValue(0));
    const Rect r = headerRect(m_pActiveLayer, m_rcClient);
    const bool printing = dc.isPrinting() || m_bPrintPass;
    // The header is drawn over the strip without the clip that the layers' area had.
    dc.selectClipRgn(nullptr);
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 2, kBlack));
    if (vertical) {
        if (printing) {
            dc.moveTo(m_rcClient.left, 0);
            dc.lineTo(m_rcClient.right, 0);
        }
        dc.moveTo(m_rcClient.left, h);
        dc.lineTo(m_rcClient.right, h);
    } else {
        if (dc.isPrinting()) {
            dc.moveTo(0, m_rcClient.top);
            dc.lineTo(0, m_rcClient.bottom);
        }
        dc.moveTo(h, m_rcClient.top);
        dc.lineTo(h, m_rcClient.bottom);
    }
    const int title = DrawTrackTitle(dc, false);
    if (lineShown(m_pTrack->m_SHOW_HEADER_BORDER)) {
        if (vertical) {
            dc.moveTo(m_rcClient.left, m_rcClient.top);
            dc.lineTo(m_rcClient.left, h);
            // Right and bottom lie one past the last pixel, so the far border is drawn at right -
            // 1 to stay visible.
            dc.moveTo(m_rcClient.right - 1, h);
            dc.lineTo(m_rcClient.right - 1, m_rcClient.top);
        } else {
            dc.moveTo(m_rcClient.left, m_rcClient.top);
            dc.lineTo(h, m_rcClient.top);
            dc.moveTo(h, m_rcClient.bottom - 1);
            dc.lineTo(m_rcClient.left, m_rcClient.bottom - 1);
        }
    }
    dc.selectPen(oldPen);
    // Has to run between the title and the headings: it needs the room the title took, and it sets
    // the slots and row limits by which DrawHeading places itself.
    ShareHeadingSlots(dc, false, title);
    int line = 0;
    // All layers share one line counter, so each heading starts where the one before it stopped.
    for (auto& v : m_layers)
        v->DrawHeading(dc, 0, &line);
    dc.selectClipRgn(nullptr);
}

// Writes up to three title lines and returns the room they take along the strip. Empty lines are
// skipped and leave no gap. With two lines of height 14 and leading 1 the result is 2 * 15 plus
// the label margin; with no line it is 0, without the margin.
int CPaneView::DrawTrackTitle(DC& dc, bool footer) {
    const bool vertical = !isDepthAxisX();
    const Rect r = headerRect(m_pActiveLayer, m_rcClient);
    Font font;
    const ColorRef color = CreateTrackHeaderFont(dc, font, vertical);
    const Font oldFont = dc.selectFont(font);
    const DC::TextMetrics tm = dc.getTextMetrics();
    const std::array<const QString*, 3> lines{&m_pTrack->m_HEADER_LINE_1, &m_pTrack->m_HEADER_LINE_2,
                                              &m_pTrack->m_HEADER_LINE_3};
    int shown = 0;
    if (!footer) {
        // The first line's internal leading keeps its letters off the strip's end.
        int pos = 0;
        for (const QString* line : lines) {
            if (line->isEmpty())
                continue;
            ++shown;
            if (vertical)
                DrawScaledText(dc, *line, (r.left + r.right) / 2, pos, dt::SingleLine | dt::Bottom | dt::Center,
                               kTransparent, color);
            else
                DrawTextBox(dc, *line, pos, (r.top + r.bottom) / 2, dt::SingleLine | dt::VCenter | 0x200,
                            kTransparent, color);
            pos += tm.height + tm.externalLeading;
        }
    } else {
        const CLogConfigSet* cfg = docx::Config(m_pDoc);
        const int h = cfg ? InchesToPixels(&dc, vertical ? 'y' : 'x', cfg->m_HEADER_LENGTH.GetValue(0)) : 0;
        // The footer strip starts at the track's end and is as long as the header. Its lines are
        // placed from the far end backward, hence the reverse loop, which keeps them in reading
        // order. With bottom 800, strip 100, height 14 and leading 1, the last line is placed at
        // 800 + 100 - 1 - 14 - 2 = 883.
        int pos = (vertical ? r.bottom : r.right) + h - tm.externalLeading - tm.height - 2;
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            const QString& line = **it;
            if (line.isEmpty())
                continue;
            ++shown;
            if (vertical) {
                DrawScaledText(dc, line, (r.left + r.right) / 2, pos, dt::SingleLine | dt::Bottom | dt::Center,
                               kTransparent, color);
                pos -= tm.height - tm.externalLeading;
            } else {
                DrawTextBox(dc, line, pos, (r.top + r.bottom) / 2, dt::SingleLine | dt::VCenter | 0x200,
                            kTransparent, color);
                pos -= tm.height + tm.externalLeading;
            }
        }
    }
    dc.selectFont(oldFont);
    // What the title takes of the strip's far end, with a gap of its own
    // before the headings (a few pixels on the screen, as much on paper).
    return shown ? shown * (tm.height + tm.externalLeading) + CLayerView::LabelMargin(dc) : 0;
}

// Shares the heading strip among the layers in two passes. The first lets every layer write its
// heading in counting mode; the second hands out slots, bands and rows from the sums. Header and
// footer each call it just before drawing, as their counts may differ.
void CPaneView::ShareHeadingSlots(DC& dc, bool footer, int titleRoom) {
    // The headings written once on a scratch page of the same resolution,
    // counting the names each layer writes across the strip.
    QImage scratch = makeImage(1, 1, dc.getDeviceCaps(DevCap::LogPixelsX), dc.getDeviceCaps(DevCap::LogPixelsY));
    DC count(&scratch);
    count.setPrinting(dc.isPrinting());
    int line = 0, band = 0;
    for (auto& v : m_layers) {
        // The figures of the last run are cleared first, because the layers report into these same
        // fields while counting.
        v->m_nHeadingSlot = 0;
        v->m_nHeadingSlotsUsed = 0;
        v->m_nHeadingBandRows = 0;
        v->m_nHeadingNameLength = 0;
        v->m_nHeadingNameThickness = 0;
        v->m_nHeadingNameBands = 1;
        v->m_nHeadingTitleRoom = titleRoom;
        v->m_bCountHeadingSlots = true;
        v->m_bPrintPass = footer && m_bPrintPass;
        // A layer that writes only names across the strip leaves `line` as it was, and then `band`
        // does not grow.
        const int before = line;
        if (footer)
            v->DrawPrintHeading(count, 0, &line);
        else
            v->DrawHeading(count, 0, &line);
        // The rows heading lines take (names written across take none).
        if (line > before)
            band = std::max(band, line);
        v->m_bPrintPass = false;
        v->m_bCountHeadingSlots = false;
    }
    int slotCount = 0, nameLength = 0, thickness = 0;
    for (auto& v : m_layers) {
        // A running sum: layers that use 1, 0 and 2 slots start at slots 0, 1 and 1, and the total
        // is 3. The used count is set back to 0 so that the real drawing starts afresh.
        v->m_nHeadingSlot = slotCount;
        slotCount += v->m_nHeadingSlotsUsed;
        v->m_nHeadingSlotsUsed = 0;
        nameLength = std::max(nameLength, v->m_nHeadingNameLength);
        thickness = std::max(thickness, v->m_nHeadingNameThickness);
    }
    // Side by side, each name needs its own height and a pixel across the
    // track: names beyond that stand in further bands along the strip.
    int bands = 1;
    if (!m_layers.empty() && slotCount > 1 && thickness > 0) {
        const Rect& lr = m_layers.front()->m_rcLayer;
        const int across = std::max(1, isDepthAxisX() ? lr.height() : lr.width());
        // Rounds up the bands needed. Five names 14 pixels thick need 5 * 15 = 75 pixels; across a
        // track of 40 that is (75 + 39) / 40 = 2 bands. There is never more than one band per
        // name, and the 64-bit product keeps large printer sizes from overflowing.
        bands = std::clamp(int((qint64(slotCount) * (thickness + 1) + across - 1) / across), 1, slotCount);
    }
    // The names written across keep the room of the longest of them, but
    // for half of the strip below the title at most; the heading lines take
    // the whole rows that remain, and lines beyond them are dropped.
    const char axis = isDepthAxisX() ? 'x' : 'y';
    const int H = m_layers.empty() ? 0 : m_layers.front()->HeadingStripLength(dc);
    const int below = std::max(0, H - titleRoom);
    // With a strip of 200 and a title of 30, 170 remain. Names 60 long in 2 bands ask for 120 but
    // get half of the rest, 85, and the heading lines share the other 85.
    const int names = slotCount > 0 ? std::min(nameLength * bands, below / 2) : 0;
    const int rows = CLayerView::HeadingRowsWithin(dc, axis, below - names);
    for (auto& v : m_layers) {
        // Layers that write no names across still get a slot count of at least 1.
        v->m_nHeadingSlots = std::max(1, slotCount);
        v->m_nHeadingNameBands = bands;
        v->m_nHeadingBandRows = std::min(band, rows);
        v->m_nHeadingRowsRoom = rows;
        v->m_nHeadingTitleRoom = titleRoom;
    }
}

void CPaneView::DrawTrackFooter(DC& dc) {
    // The title is drawn first, as the argument, because the headings need to know the room it
    // took. Slots are shared again with the print headings, which replaces the values the header
    // left in the layers.
    ShareHeadingSlots(dc, true, DrawTrackTitle(dc, true));
    int offset = 0;
    for (auto& v : m_layers) {
        v->m_bPrintPass = m_bPrintPass;
        v->DrawPrintHeading(dc, 0, &offset);
        v->m_bPrintPass = false;
    }
    dc.selectClipRgn(nullptr);
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    if (!cfg)
        return;
    const bool vertical = !isDepthAxisX();
    const Rect r = headerRect(m_pActiveLayer, m_rcClient);
    const int h = InchesToPixels(&dc, vertical ? 'y' : 'x', cfg->m_HEADER_LENGTH.GetValue(0));
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 2, kBlack));
    const bool box = lineShown(m_pTrack->m_SHOW_HEADER_BORDER);
    // Draws a side or only moves the pen to its end. The outline can so be walked in one go, and a
    // side whose border is switched off is left open without moving the sides after it.
    auto step = [&](bool line, int x, int y) {
        if (line)
            dc.lineTo(x, y);
        else
            dc.moveTo(x, y);
    };
    if (vertical) {
        dc.moveTo(r.left, r.bottom);
        if (box) {
            dc.lineTo(r.left, r.bottom + h);
            dc.lineTo(r.right, r.bottom + h);
            dc.lineTo(r.right, r.bottom);
            if (m_bPrintPass)
                dc.lineTo(r.left, r.bottom);
        } else {
            // Without the header border, the sides continue the track's own left and right borders
            // into the footer; the closing line at the far end is drawn in either case.
            step(lineShown(m_pTrack->m_LEFT_BORDER), r.left, r.bottom + h);
            dc.lineTo(r.right, r.bottom + h);
            step(lineShown(m_pTrack->m_RIGHT_BORDER), r.right, r.bottom);
        }
    } else {
        dc.moveTo(r.right, r.top);
        if (box) {
            dc.lineTo(r.right + h, r.top);
            dc.lineTo(r.right + h, r.bottom);
            dc.lineTo(r.right, r.bottom);
        } else {
            step(lineShown(m_pTrack->m_RIGHT_BORDER), r.right + h, r.top);
            dc.lineTo(r.right + h, r.bottom);
            step(lineShown(m_pTrack->m_LEFT_BORDER), r.right, r.bottom);
        }
    }
    dc.selectPen(oldPen);
}

void CPaneView::DrawTrackSeparators(DC& dc) {
    if (dc.isPrinting())
        return;
    // The lines span what is being drawn into: the prepared client area on a print pass, the image
    // if there is one, else the widget.
    const QImage* img = dc.image();
    Rect r = m_bPrintPass ? m_rcClient
                          : (img ? Rect(0, 0, img->width(), img->height()) : Rect(0, 0, width(), height()));
    dc.selectClipRgn(nullptr);
    const Pen old = dc.selectPen(makePen(ps::Solid, 2, kBlack));
    if (!isDepthAxisX()) {
        if (lineShown(m_pTrack->m_LEFT_BORDER)) {
            dc.moveTo(r.left, r.top);
            dc.lineTo(r.left, r.bottom);
        }
        if (lineShown(m_pTrack->m_RIGHT_BORDER)) {
            dc.moveTo(r.right - 1, r.top);
            dc.lineTo(r.right - 1, r.bottom);
        }
    } else {
        // In a horizontal log the track lies on its side, so its right border is the top line and
        // its left border the bottom line. DrawTrackFooter turns them the same way.
        if (lineShown(m_pTrack->m_RIGHT_BORDER)) {
            dc.moveTo(r.left, r.top);
            dc.lineTo(r.right, r.top);
        }
        if (lineShown(m_pTrack->m_LEFT_BORDER)) {
            dc.moveTo(r.left, r.bottom);
            dc.lineTo(r.right, r.bottom);
        }
    }
    dc.selectPen(old);
}

void CPaneView::DrawSelectionFrame(DC& dc) {
    ForwardMouseMoveToFrame(1000, 0, 0);
    if (!m_bActivePane || dc.isPrinting() || m_bPrintPass)
        return;
    const QImage* img = dc.image();
    const int w = img ? img->width() : width(), h = img ? img->height() : height();
    dc.selectClipRgn(nullptr);
    const Pen old = dc.selectPen(makePen(ps::Solid, 0, kv::RGB(0, 255, 0)));
    // The null brush keeps the rectangle hollow; a filled one would cover the track just drawn.
    const Brush oldBrush = dc.selectBrush(nullBrush());
    dc.rectangle(0, 0, w, h);
    dc.selectBrush(oldBrush);
    dc.selectPen(old);
}

// Paints markers, trackers, rubber band and frame from stored state, on top of the finished track.
// Since they are never part of the track's own drawing, removing one takes no more than changing
// its state and repainting its area.
void CPaneView::drawOverlays(QPainter& painter) {
    if (m_bMarker && !m_rcMarker.isEmpty()) {
        const QColor c(GetRValue(m_crMarker), GetGValue(m_crMarker), GetBValue(m_crMarker));
        if (m_bMarkerOutline) {
            painter.setPen(QPen(c, 2));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::white);
            painter.setBrush(c);
        }
        // With a one-pixel pen QPainter draws a rectangle one pixel wider and higher than its
        // size, so the far sides are pulled in by one.
        painter.drawRect(m_rcMarker.toQRect().adjusted(0, 0, -1, -1));
    }
    if (m_pTracker)
        m_pTracker->DrawOverlay(painter);
    // A tracker may be both the one being dragged and the one on show; it is then drawn only once.
    if (m_pShownTracker && m_pShownTracker != m_pTracker)
        m_pShownTracker->DrawOverlay(painter);
    if (m_nRubber == 1) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawLine(m_rubberLine);
    } else if (m_nRubber == 2 && !m_rcRubber.isEmpty()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rcRubber.normalized().toQRect().adjusted(0, 0, -1, -1));
    }
    if (!m_rcFrame.isEmpty()) {
        painter.setPen(QPen(QColor(GetRValue(m_crFrame), GetGValue(m_crFrame), GetBValue(m_crFrame)), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(m_rcFrame.toQRect().adjusted(0, 0, -1, -1));
    }
}

namespace {
// The far edges are one past the end, so even a level line has an area: from (10, 20) to (50, 20)
// gives 10, 20, 51, 21. Without this the line's rectangle would be empty.
kv::Rect LineBounds(const QLine& l) {
    return kv::Rect(std::min(l.x1(), l.x2()), std::min(l.y1(), l.y2()), std::max(l.x1(), l.x2()) + 1,
                    std::max(l.y1(), l.y2()) + 1);
}
// The commands the pane hands to a rich-text active layer: formatting, edit
// and the annotation bar's buttons and combos.
bool RichTextCommand(int id) {
    return (id >= 32792 && id <= 32805) || (id >= 57632 && id <= 57644) || (id >= 45000 && id <= 46000);
}
} // namespace

void CPaneView::ClearRubber() {
    if (m_nRubber == 1)
        InvalidateOverlay(LineBounds(m_rubberLine));
    else if (m_nRubber == 2)
        InvalidateOverlay(m_rcRubber);
    m_nRubber = 0;
}

void CPaneView::SetRubberLine(QPoint from, QPoint to) {
    // The old rubber band's area is marked for repaint while its geometry is still stored.
    // Assigning the new line first would leave the old one on the screen.
    ClearRubber();
    m_rubberLine = QLine(from, to);
    m_nRubber = 1;
    InvalidateOverlay(LineBounds(m_rubberLine));
}

// An empty rectangle takes the frame away. The old area is repainted before the new rectangle
// replaces it, for otherwise it would no longer be known.
void CPaneView::SetFrameOverlay(const Rect& r, ColorRef color) {
    if (!m_rcFrame.isEmpty())
        InvalidateOverlay(m_rcFrame);
    m_rcFrame = r.normalized();
    m_crFrame = color;
    if (!m_rcFrame.isEmpty())
        InvalidateOverlay(m_rcFrame);
}

void CPaneView::SetRubberRect(const Rect& r) {
    ClearRubber();
    m_rcRubber = r.normalized();
    m_nRubber = 2;
    InvalidateOverlay(m_rcRubber);
}

bool CPaneView::dispatchCommand(int id) {
    // For a rich-text layer the layer's answer is final here: the pane's own command table is not
    // tried when it returns false.
    if (RichTextCommand(id) && m_pActiveLayer && m_pActiveLayer->IsRichTextLayer())
        return m_pActiveLayer->OnCommand(id);
    return kv::View::dispatchCommand(id);
}

bool CPaneView::dispatchUpdate(kv::CmdUI& ui) {
    const int id = ui.id();
    // Unlike dispatchCommand, this asks the layer whether it handles the command; if not, the
    // normal update handlers decide the button's state.
    if (RichTextCommand(id) && m_pActiveLayer && m_pActiveLayer->IsRichTextLayer() &&
        m_pActiveLayer->HandlesUpdateCommand(id)) {
        ui.enable(true);
        ui.setCheck(m_pActiveLayer->GetCommandCheck(id) ? 1 : 0);
        return true;
    }
    return kv::View::dispatchUpdate(ui);
}

void CPaneView::SetMarkerOverlay(const Rect& r, ColorRef color, bool outline) {
    if (m_bMarker)
        InvalidateOverlay(m_rcMarker);
    m_rcMarker = r;
    m_crMarker = color;
    m_bMarkerOutline = outline;
    m_bMarker = true;
    InvalidateOverlay(r);
}

void CPaneView::ClearMarkerOverlay() {
    if (m_bMarker)
        InvalidateOverlay(m_rcMarker);
    m_bMarker = false;
}

void CPaneView::InvalidateOverlay(const Rect& r) {
    // A rectangle dragged up or to the left has its sides swapped and would count as empty, so it
    // is put in order first. The 3 pixels more cover pens that draw outside the rectangle.
    Rect g = r.normalized();
    g.inflate(3, 3);
    update(g.toQRect());
}

// Shows a tracker without giving it the mouse. Only the pointer is kept and each paint reads it,
// so the owner must call this with null before the tracker goes. The old tracker has to be alive
// here too, since its bounds are asked for.
void CPaneView::ShowTracker(const CRectTrackerBase* tracker) {
    if (m_pShownTracker)
        InvalidateOverlay(m_pShownTracker->OverlayBounds());
    m_pShownTracker = tracker;
    if (tracker)
        InvalidateOverlay(tracker->OverlayBounds());
}

// From here until EndTracking the pane's mouse moves and left releases go to the tracker alone.
// The pane does not own it.
void CPaneView::BeginTracking(CRectTrackerBase* tracker) {
    m_pTracker = tracker;
    if (m_pDoc) {
        m_nTrackingState = 4;
        // While a layer's item is dragged the window does not move under it
        // (the depth box and Go to Depth wait).
        m_pDoc->m_interactionLock = true;
    }
}

void CPaneView::EndTracking(CRectTrackerBase* tracker) {
    // Only the tracker in charge can end the tracking. A late call from another one must not
    // release the lock that the current drag holds.
    if (m_pTracker == tracker) {
        m_pTracker = nullptr;
        m_nTrackingState = 0;
        if (m_pDoc)
            m_pDoc->m_interactionLock = false;
    }
}

// ---- activation and the selection bar ---------------------------------------------------

void CPaneView::activateFromInput() {
    kv::ChildFrame* f = frame();
    CPaneView* previous = f ? dynamic_cast<CPaneView*>(f->activeView()) : nullptr;
    if (f)
        f->setActiveView(this);
    // Clicks and focus changes in a pane that is already active stop here, so the layer list is
    // not filled anew each time.
    if (previous == this && m_bActivePane)
        return;
    // The old pane is deactivated first. It sets the shared layer list to no selection, and the
    // new pane then fills it; the other way round the new selection would be lost.
    if (previous && previous != this)
        previous->OnActivateView(false, this, previous);
    OnActivateView(true, this, previous);
}

void CPaneView::focusInEvent(QFocusEvent* event) {
    activateFromInput();
    QWidget::focusInEvent(event);
}

// Called with true for the pane that gains the activation and with false for the one that loses
// it. A null `activated` means that no pane follows. OnActiveLayerChange passes this pane twice,
// which does nothing when it is already active and activates it otherwise.
void CPaneView::OnActivateView(bool activate, CPaneView* activated, CPaneView* deactivated) {
    if (activated == deactivated && activated == this && m_bActivePane == activate)
        return;
    m_bActivePane = activate;
    if (activate && deactivated && deactivated != this)
        deactivated->update();
    update();
    ISelectionBar* bar = selectionBar(m_pDoc);
    if (activate) {
        // A negative result means the pane has no layers, so the project's ID serves as title and
        // there is no layer to activate.
        if (FillActiveLayerCombo() < 0) {
            SetFrameTitle(docx::ProjectId(m_pDoc));
            docx::SetTitle(m_pDoc, docx::ProjectId(m_pDoc));
            return;
        }
        if (m_pActiveLayer) {
            m_pActiveLayer->UpdateFrameTitle();
            m_pActiveLayer->OnLayerActivate(true);
            m_pActiveLayer->OnLayerActivated();
            if (bar)
                bar->SetEditText(10010, m_pActiveLayer->m_pLayer->m_DEPTH_OFFSET.GetText());
        }
    } else {
        if (m_pActiveLayer)
            m_pActiveLayer->OnLayerActivate(false);
        // With no successor the list is emptied, and in a split frame the first pane's layers fill
        // it. With a successor only the selection is cleared, as that pane fills the list itself.
        if (!activated) {
            if (bar)
                bar->Clear(SelectionBarId::kLayerName);
            if (m_pFrame && m_pFrame->GetSplitter()) {
                if (auto* first = dynamic_cast<CPaneView*>(m_pFrame->views().empty() ? nullptr
                                                                                     : m_pFrame->views().front()))
                    first->FillActiveLayerCombo();
            }
        } else if (bar) {
            bar->SetCurrentIndex(SelectionBarId::kLayerName, -1);
        }
    }
}

// Rebuilds the layer list and returns the index of the active layer, or -1 without layers. Entries
// go in by layer order, so a list index is also an index into m_layers, which OnActiveLayerChange
// relies on. If no active layer is found among the views, the first becomes active. The index is
// worked out even without a selection bar.
int CPaneView::FillActiveLayerCombo() {
    ISelectionBar* bar = selectionBar(m_pDoc);
    if (bar)
        bar->Clear(SelectionBarId::kLayerName);
    if (m_layers.empty())
        return -1;
    int selected = -1;
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        if (bar)
            bar->InsertItem(SelectionBarId::kLayerName, int(i), m_layers[i]->GetComboText());
        if (m_pActiveLayer && m_layers[i]->LayerId() == m_pActiveLayer->LayerId() && selected < 0)
            selected = int(i);
    }
    if (selected < 0) {
        m_pActiveLayer = m_layers.front().get();
        selected = 0;
    }
    if (bar)
        bar->SetCurrentIndex(SelectionBarId::kLayerName, selected);
    return selected;
}

void CPaneView::ShowAllLayers(bool show) {
    for (auto& v : m_layers)
        v->SetDisplay(show);
    FillActiveLayerCombo();
    update();
}

void CPaneView::ToggleActiveLayerDisplay() {
    if (!m_pActiveLayer)
        return;
    m_pActiveLayer->ToggleDisplay();
    FillActiveLayerCombo();
    update();
}

void CPaneView::OnShowActiveLayer() {
    for (auto& v : m_layers)
        v->SetDisplay(v.get() == m_pActiveLayer);
    FillActiveLayerCombo();
    update();
}

void CPaneView::OnActiveLayerChange(int index) {
    // The index comes from the list; -1, for no selection, and anything past the last layer are
    // ignored.
    if (index < 0 || index >= int(m_layers.size()))
        return;
    if (m_pActiveLayer)
        m_pActiveLayer->SetActiveFlag(false);
    m_pActiveLayer = m_layers[std::size_t(index)].get();
    m_pActiveLayer->SetActiveFlag(true);
    // Which layer is picked is the login's own view: kept in its settings
    // with what is stored now, never written into the shared layout.
    if (m_pTrack)
        KeepLayerPick(*m_pActiveLayer);
    m_pActiveLayer->SetDisplay(true, false);
    m_pActiveLayer->OnLayerActivated();
    if (ISelectionBar* bar = selectionBar(m_pDoc)) {
        // The entry's text may change once the layer is shown, so it is taken out and put back at
        // the same index. Removing it loses the selection, which is therefore set again last.
        bar->RemoveItem(SelectionBarId::kLayerName, index);
        bar->InsertItem(SelectionBarId::kLayerName, index, m_pActiveLayer->GetComboText());
        bar->SetCurrentIndex(SelectionBarId::kLayerName, index);
    }
    OnActivateView(true, this, this);
    update();
}

// Records which layer the login picked together with the stored state at that moment. With A
// stored as active, picking B whose DISPLAY is N writes B, A and N. CreateLayerViews later
// compares the last two with the database to see whether the pick still holds.
void CPaneView::KeepLayerPick(const CLayerView& layer) {
    const CLogTrackSet& t = *m_pTrack;
    LayerPickEntry e;
    e.layer = layer.LayerId();
    e.activeThen = t.m_ACTIVE_LAYER_ID;
    e.displayThen = ShownText(layer.m_pLayer->m_DISPLAY);
    // What is stored now, not the copies read at the last rebuild: the
    // Layers Organizer or a colleague may have changed it since.
    if (CDynaDatabase* db = docx::Database(m_pDoc)) {
        try {
            const auto active = db->selectTexts(
                QStringLiteral("SELECT ACTIVE_LAYER_ID FROM KV_LOG_TRACK WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND ID = ?"),
                {t.m_PRJ_ID, t.m_LOG_CONFIG_ID, t.m_ID});
            const auto shown = db->selectTexts(
                QStringLiteral("SELECT DISPLAY FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND "
                               "TRACK_ID = ? AND ID = ?"),
                {t.m_PRJ_ID, t.m_LOG_CONFIG_ID, t.m_ID, e.layer});
            // A row that is no longer found leaves the copied value in place.
            if (!active.empty())
                e.activeThen = active.front().value(0);
            if (!shown.empty())
                e.displayThen = ShownText(shown.front().value(0));
        } catch (const kv::DbError&) {
            // The copies read at the last rebuild stand in.
        }
    }
    const QString key = PickKey(m_pDoc, t.m_PRJ_ID, t.m_LOG_CONFIG_ID, t.m_ID);
    // A pick of what is stored anyway adds nothing to keep.
    if (e.layer == e.activeThen && e.displayThen == QLatin1String("Y"))
        kv::profile().writeString(kActiveLayers, key, QString());
    else
        WritePick(key, e);
}

void CPaneView::OnDepthModeChange(const QString& name) {
    int mode = DepthModeFromName(name.trimmed());
    // Modes 3 to 7 are taken as they are; any other result, such as that of an unknown name,
    // becomes 2. The comparison below then spares a reload when nothing changes.
    if (mode < 3 || mode > 7)
        mode = 2;
    if (docx::DepthMode(m_pDoc) == mode)
        return;
    if (docx::SetDepthMode(m_pDoc, mode)) {
        docx::RefreshData(m_pDoc, -1);
        docx::RedrawAllViews(m_pDoc);
    }
}

void CPaneView::OnDepthOffsetKillFocus(const QString& text) {
    if (!m_pActiveLayer)
        return;
    double value = 0;
    // An empty field means 0 and so removes the offset. A text that is no number, or lies outside
    // -999999 to 999999, leaves the stored offset alone and selects the field's text for another
    // try.
    if (!text.trimmed().isEmpty() && !ParseDoubleInRange(text, value, 0, -999999, 999999)) {
        if (ISelectionBar* bar = selectionBar(m_pDoc))
            bar->SelectEditText(10010);
        return;
    }
    if (m_pActiveLayer->SetDepthOffset(value)) {
        update();
        // The offset is stored with the layer and moves everything it draws:
        // say so, so that a depth typed into the wrong list is seen at once.
        const QString name = m_pActiveLayer->m_pLayer ? m_pActiveLayer->m_pLayer->m_ID : QString();
        ui().messageBox(
            DoubleEqual(value, 0)
                ? QStringLiteral("The depth offset of layer \"%1\" is removed: it is drawn at its own depths again.").arg(name)
                : QStringLiteral("The depth offset of layer \"%1\" is now %2: the layer is drawn that far %3, and its "
                                 "editing tools are off while it is offset.")
                      .arg(name, FormatFixed(value, 2), value > 0 ? QStringLiteral("deeper") : QStringLiteral("shallower")),
            QStringLiteral("Depth Offset of Active Layer"), mb::Ok | mb::IconInformation);
    }
}

void CPaneView::OnEditActiveLayer() {
    if (m_pActiveLayer && !IsTemplateLog())
        m_pActiveLayer->OnLayerDoubleClick(MK_LBUTTON, 0, 0);
}

// ---- commands ----------------------------------------------------------------------------

void CPaneView::OnLayersOrganizer() {
    if (s_layerOrganizer && s_layerOrganizer(*this)) {
        // The organizer stored the track's active layer and what it shows:
        // that is what the next rebuild shows, not an earlier pick.
        if (m_pTrack)
            ForgetLayerPick(m_pDoc, m_pTrack->m_PRJ_ID, m_pTrack->m_LOG_CONFIG_ID, m_pTrack->m_ID);
        FillActiveLayerCombo();
        update();
    }
}

void CPaneView::OnTrackConfiguration() {
    if (!m_bActivePane || !s_trackDialog)
        return;
    bool tracksChanged = false;
    const bool saved = s_trackDialog(*this, &tracksChanged);
    // Added or deleted tracks come before `saved`: the open panes no longer match the stored
    // tracks, so a repaint would not do and the user is asked to reopen the project.
    if (tracksChanged) {
        if (ISelectionBar* bar = selectionBar(m_pDoc))
            bar->SetStatusPaneText(0, QStringLiteral("One or more tracks have been added or deleted. "
                                                     "Please reopen this project."));
        else
            ui().statusText(QStringLiteral("One or more tracks have been added or deleted. Please reopen this project."));
        return;
    }
    if (saved)
        update();
}

// Returns false only when there is no active layer. A cancelled sheet, or none installed, still
// counts as a handled command.
bool CPaneView::OnLayerConfiguration(int startPage) {
    if (!m_pActiveLayer) {
        ui().messageBox(QStringLiteral("No Active Layer"), QStringLiteral("System Message"),
                        mb::Ok | mb::IconError);
        return false;
    }
    if (s_layerSheet && s_layerSheet(*this, startPage) && m_pDoc) {
        // The layout rebuilt deletes this pane: nothing of it is read after.
        kLayerSheetRebuild.Run(*m_pDoc);
    }
    return true;
}

namespace {
// The ids of the pane's command table.
constexpr int kPaneCommands[] = {6056, 6057, 6058, 6061, 6062, 10000, 10206, 10395, 1026, 5014,
                                 1269, 5027, 5031, 5032, 1270, 57607, 10450, 10331};
constexpr int kPrintLog = 57607, kPrintToTiff = 10450;
// Status-bar indicators the track pane keeps enabled.
constexpr int kPaneIndicators[] = {6063, 6064, 6065, 6066};
} // namespace

bool CPaneView::IsPaneCommand(int id) {
    return std::find(std::begin(kPaneCommands), std::end(kPaneCommands), id) != std::end(kPaneCommands);
}

void CPaneView::MapPaneCommands() {
    // Every ID of the table leads to OnPaneCommand. A new command needs an entry in the table and
    // a case in that switch; with only one of them it does nothing. The ID is captured by value,
    // since the loop variable is gone when the command runs.
    for (int id : kPaneCommands)
        mapCommand(id, [this, id] { OnPaneCommand(id); });
    mapUpdate(10206, [this](kv::CmdUI& ui) {
        const bool on = m_pActiveLayer && m_pActiveLayer->HandlesUpdateCommand(10206);
        ui.enable(on);
        ui.setCheck(on && m_pActiveLayer->GetCommandCheck(10206) ? 1 : 0);
    });
    // Printing is there when the print side installed itself.
    for (int id : {kPrintLog, kPrintToTiff})
        mapUpdate(id, [](kv::CmdUI& ui) { ui.enable(bool(s_printCommand)); });
    for (int id : kPaneIndicators)
        mapUpdate(id, [](kv::CmdUI& ui) { ui.enable(true); });
}

void CPaneView::OnCancelEditTool() {
    if (!m_pDoc || m_pDoc->m_pEditTool.isNull())
        return;
    // The tool is deleted at once and the state set to 0, so no mouse event is sent to the tool's
    // layer any more. The frame is laid out last, when the tool no longer takes part.
    delete m_pDoc->m_pEditTool.data();
    m_pDoc->m_pEditTool = nullptr;
    m_pDoc->m_editToolState = 0;
    m_pDoc->Host().RecalcFrameLayout();
}

// Gives a press to the open edit tool and returns whether it was used. A press on the tracker
// starts a drag that yields an interval when it ends; a press elsewhere hands over a single depth
// at once. Without a document or a tool the answer is false.
bool CPaneView::PassPressToEditTool(int flags, int x, int y, CRectTrackerBase* tracker) {
    (void)flags;
    if (!m_pDoc)
        return false;
    QPointer<QObject> object = m_pDoc->m_pEditTool;
    auto* tool = dynamic_cast<kv::IDepthEditTool*>(object.data());
    if (!tool)
        return false;
    const bool depthX = isDepthAxisX();
    if (m_pDoc->m_pEditToolOwner && tracker && tracker->HitTest(QPoint(x, y)) >= 0) {
        // The drag ends later, and the tool may be closed by then. The captured QPointer turns
        // null in that case, the cast gives null, and nothing is delivered. `tracker` is captured
        // as a plain pointer and must still exist when it reports the end.
        tracker->onFinished = [this, tracker, object, depthX](bool changed) {
            auto* t = dynamic_cast<kv::IDepthEditTool*>(object.data());
            if (!changed || !t || !m_pDoc)
                return;
            // Putting the sides in order makes the first depth the one at the smaller pixel,
            // whichever way the user dragged.
            const Rect r = tracker->m_rect.normalized();
            t->TakeInterval(docx::PixelToDepth(m_pDoc, depthX ? r.left : r.top, 0.01),
                            docx::PixelToDepth(m_pDoc, depthX ? r.right : r.bottom, 0.01));
        };
        return tracker->Track(this, x, y, false);
    }
    tool->TakeDepth(docx::PixelToDepth(m_pDoc, depthX ? x : y, 0.01));
    return true;
}

bool CPaneView::StartLasReader() {
    CKelvaneApp* app = theApp();
    if (!m_pDoc || !app)
        return false;
    // The reader reads the section the application's own command writes, with
    // the connection it needs; the access check is the command's too.
    CKelvaneApp::ActiveLogData log;
    log.doc = m_pDoc;
    log.logId = docx::ProjectId(m_pDoc);
    log.uwi = m_pDoc->GetUwi();
    log.wellName = m_pDoc->m_pWellSet ? m_pDoc->m_pWellSet->m_WELL_NAME : QString();
    log.vertical = m_pDoc->m_isVertical;
    if (!app->StartLasReaderFor(log))
        return false;
    docx::RefreshData(m_pDoc, 128);
    return true;
}

bool CPaneView::HideCoreMagnifyTracks() {
    CDynaDatabase* db = m_pDoc ? docx::Database(m_pDoc) : nullptr;
    const CLogConfigSet* cfg = m_pDoc ? docx::Config(m_pDoc) : nullptr;
    if (!db || !cfg)
        return false;
    try {
        // One statement hides every track of this configuration that holds a layer of type 80. The
        // project and configuration IDs are passed twice, once for the tracks and once for the
        // inner query on layers.
        db->execute(QStringLiteral("UPDATE KV_LOG_TRACK SET DISPLAY = 'N' WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? "
                                   "AND ID IN (SELECT TRACK_ID FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND "
                                   "LOG_CONFIG_ID = ? AND OBJ_TYPE = 80)"),
                    {cfg->m_PRJ_ID, cfg->m_ID, cfg->m_PRJ_ID, cfg->m_ID});
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    // The rebuild deletes this pane: it runs after the command that asked for it.
    if (m_pFrame) {
        // The delayed call captures the document and not the pane, which the rebuild deletes. The
        // frame is its context, so the call is dropped if the frame goes first. Returning true
        // therefore means that the rebuild is due, not done.
        CKelvaneDoc* doc = m_pDoc;
        QTimer::singleShot(0, m_pFrame, [doc] { kMagnifierHiddenRebuild.Run(*doc); });
    } else {
        kMagnifierHiddenRebuild.Run(*m_pDoc);
    }
    return true;
}

// Carries out one entry of the pane's command table. True means handled, even where there was no
// active layer to act on; the print commands return what the print hook says, or false without
// one.
bool CPaneView::OnPaneCommand(int id) {
    switch (id) {
    case 6056: OnShowActiveLayer(); return true;
    case 6057: ShowAllLayers(true); return true;
    case 6058: OnLayersOrganizer(); return true;
    case 6061: OnTrackConfiguration(); return true;
    case 6062: OnLayerConfiguration(0); return true;
    case 10000: OnEditActiveLayer(); return true;
    case 10206:
        if (m_pActiveLayer)
            m_pActiveLayer->ToggleDigits();
        return true;
    case 10395: OnCancelEditTool(); return true;
    case 10331: return true; // a printing test nothing reaches
    case 1270:
        // The pane is repainted only when no layer took the command.
        if (!m_pActiveLayer || !m_pActiveLayer->OnLayerCommand1270())
            update();
        return true;
    case 1026: case 5014: case 1269: case 5027: case 5031: case 5032:
        if (m_pActiveLayer)
            m_pActiveLayer->OnLayerCommand(id);
        return true;
    case kPrintLog:
    case kPrintToTiff:
        return s_printCommand && s_printCommand(*this, id);
    default:
        return false;
    }
}

// Order of routing: the pane's table, the document's, then the active layer. Some commands rebuild
// the log and delete this pane on the way, so the document is copied to a local first and `self`
// tells whether the members may still be read.
bool CPaneView::OnCommand(int id) {
    // A view's own routing: its table, then its document's.
    bool handled = false;
    QPointer<CPaneView> self(this);
    CKelvaneDoc* doc = m_pDoc;
    try {
        // If the pane's own handler deleted it, `self` is null and the document's table is not
        // tried after it.
        handled = dispatchCommand(id) || (self && doc && doc->dispatchCommand(id));
    } catch (...) {
        kv::reportCurrentException();
        return true;
    }
    // The command built the panes anew, this one with them: nothing of it is read.
    if (!self)
        return true;
    // In the frame's drawing mode (annotations over the log) the frame has the commands.
    if (m_pDoc && m_pDoc->m_annotationMode) {
        if (m_pFrame)
            m_pFrame->OnFrameCommand(id);
        // In drawing mode the frame gets the command even if a table above has handled it, and the
        // result is false either way.
        return false;
    }
    if (handled)
        return true;
    if (!m_pActiveLayer)
        return false;
    // Commands chosen from a layer's popup menu reach the layer through another method than those
    // of the main menu. PopupLayerMenu sets the flag around its call.
    return m_bMenuCommand ? m_pActiveLayer->OnMenuCommand(id) : m_pActiveLayer->OnCommand(id);
}

// An installed hook takes over every request. Without one only the log configuration and the links
// at a point are served, and other requests do nothing.
void CPaneView::RequestFrameCommand(FrameCommand command, QPoint panePoint) {
    if (s_frameCommand) {
        s_frameCommand(*this, command, panePoint);
        return;
    }
    if (command == FrameCommand::LogConfiguration && m_pFrame)
        m_pFrame->OnLogConfiguration();
    if (command == FrameCommand::LinksAtPoint)
        if (auto* frame = dynamic_cast<CSplitFrameDraw*>(m_pFrame))
            frame->ShowLinksAtPoint(mapToGlobal(panePoint));
}

void CPaneView::PopupLayerMenu(CLayerView* layer, const std::vector<LayerMenuItem>& items, QPoint at,
                               bool moveCursor) {
    if (!isVisible())
        return;
    const QPoint global = mapToGlobal(at);
    if (moveCursor)
        QCursor::setPos(global + QPoint(20, 5));
    auto* menu = new QMenu(this);
    // popup() returns at once and the menu outlives this call, so it is made on the heap and
    // deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's commands are sent to the pane, as to the window that owns
    // the menu; a menu of a layer that is not the active one goes to it alone.
    FillPopupMenu(menu, items, this, [this, layer](int id) {
        // The command runs after the menu has closed, and the layer may be gone by then.
        // LayerIndex only compares addresses, so an outdated pointer can be tested without being
        // read.
        if (LayerIndex(layer) < 0)
            return;
        if (layer == m_pActiveLayer) {
            // The command may rebuild the log and take this pane with it.
            QPointer<CPaneView> self(this);
            m_bMenuCommand = true;
            OnCommand(id);
            if (self)
                m_bMenuCommand = false;
        } else {
            layer->OnMenuCommand(id);
        }
    });
    menu->popup(global);
}

// The pane has one hover timer for all its layers. A new request replaces the layer that waited
// and starts the time again, so only the last one asked for is called.
void CPaneView::RequestHover(CLayerView* layer, int ms) {
    if (!m_hoverTimer) {
        m_hoverTimer = std::make_unique<QTimer>();
        m_hoverTimer->setSingleShot(true);
        QObject::connect(m_hoverTimer.get(), &QTimer::timeout, this, [this] { OnMouseHover(); });
    }
    m_pHoverLayer = layer;
    m_hoverTimer->start(ms);
}

bool CPaneView::HoverPending() const {
    return m_hoverTimer && m_hoverTimer->isActive();
}

void CPaneView::OnMouseHover() {
    if (m_hoverTimer)
        m_hoverTimer->stop();
    CLayerView* layer = m_pHoverLayer;
    // Cleared before the call, so that the layer may ask for a new hover from inside it. The layer
    // is also looked up among the views, in case it was removed meanwhile.
    m_pHoverLayer = nullptr;
    if (layer && LayerIndex(layer) >= 0)
        layer->OnLayerEditModeChanged();
}

void CPaneView::SetFrameTitle(const QString& title) {
    if (m_pFrame)
        m_pFrame->setWindowTitle(title);
}

bool CPaneView::ShowHelpTopic(const QString& topic) {
    return kv::showHelp(topic);
}

// ---- input ---------------------------------------------------------------------------------

QPoint CPaneView::ToFrame(int x, int y) const {
    if (m_pFrame && m_pFrame->isAncestorOf(this))
        return mapTo(m_pFrame, QPoint(x, y));
    return QPoint(x, y);
}

void CPaneView::ForwardMouseMoveToFrame(unsigned flags, int x, int y) {
    if (!m_pFrame)
        return;
    // 1000 cannot be a real set of mouse flags, whose bits add up to 31 at most. It is handed on
    // as a signal with no position, so no coordinates are converted.
    if (flags == 1000)
        m_pFrame->OnFrameMouseMove(1000, 0, 0);
    else {
        const QPoint p = ToFrame(x, y);
        m_pFrame->OnFrameMouseMove(flags, p.x(), p.y());
    }
}

// Logs whose project ID begins with "SYSTEM", in capitals, are templates. Clicks, drags and the
// edit command check this and leave them unchanged.
bool CPaneView::IsTemplateLog() const {
    return docx::ProjectId(m_pDoc).startsWith(QLatin1String("SYSTEM"));
}

// For a depth of 234.5 a metric log shows 234.50, any other 234' 6.00".
QString CPaneView::depthStatusText(double depth) const {
    if (docx::IsMetric(m_pDoc))
        return FormatFixed(depth, 2);
    return FeetInchesText(depth);
}

// Adds the value in brackets, as in "234.50 [12.3]", and leaves the brackets out when there is no
// value.
static QString withValue(const QString& depthText, const QString& value) {
    return value.isEmpty() ? depthText : depthText + QStringLiteral(" [") + value + QLatin1Char(']');
}

// The document's edit tool: while one is installed its state decides which
// layer the mouse goes to (3: the layer that owns the tool).
bool CPaneView::HasEditTool() const {
    return m_pDoc && !m_pDoc->m_pEditTool.isNull();
}

int CPaneView::EditToolState() const {
    return m_pDoc ? m_pDoc->m_editToolState : 0;
}

CLayerView* CPaneView::EditToolOwner() const {
    return m_pDoc ? m_pDoc->m_pEditToolOwner : nullptr;
}

// Null unless a tool is open, in state 3 and has an owner. The mouse handlers use it to let the
// owner follow the mouse beside the active layer.
CLayerView* CPaneView::ToolLayerInState3() const {
    return HasEditTool() && EditToolState() == 3 ? EditToolOwner() : nullptr;
}

// The layer whose heading (its name, its line and scale) is drawn under a
// point of the header strip, or within a few pixels of it: its index in the
// pane's layers, or -1. Each heading is drawn alone as the screen lays them
// out, so the layer found is the one the user sees there.
static int layerOfHeadingAt(CPaneView& pane, QPoint point) {
    CKelvaneDoc* doc = pane.GetDocument();
    const CLogConfigSet* cfg = doc ? docx::Config(doc) : nullptr;
    const std::vector<std::unique_ptr<CLayerView>>& layers = pane.m_layers;
    const Rect& client = pane.m_rcClient;
    if (!cfg || !holdsYes(cfg->m_HEADER_DISPLAY) || layers.empty() || pane.m_bFiller || client.isEmpty())
        return -1;
    const bool vertical = layers.front()->IsVertical();
    const int strip = docx::HeaderHeight(doc);
    // The point is measured along the depth axis, since the strip lies at the log's start: at the
    // top of a vertical log, at the left of a horizontal one.
    if (strip <= 0 || (vertical ? point.y() : point.x()) >= strip || !client.contains(point.x(), point.y()))
        return -1;
    // Pages of the strip at the screen's resolution, transparent: a heading's ink is what it draws.
    const int w = vertical ? client.right : strip, h = vertical ? strip : client.bottom;
    auto page = [&] {
        QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(int(std::lround(pane.logicalDpiX() / 0.0254)));
        img.setDotsPerMeterY(int(std::lround(pane.logicalDpiY() / 0.0254)));
        img.fill(Qt::transparent);
        return img;
    };
    // Laid out as a whole paint lays them; the rectangles the last paint
    // left (a repainted band's) are given back afterwards.
    struct Kept {
        Rect rect, device;
        bool below = false;
    };
    std::vector<Kept> kept;
    // SetLayerRect below overwrites these fields. Without giving them back, a later partial paint
    // would work with the rectangles of this test.
    for (const auto& v : layers)
        kept.push_back({v->m_rcLayer, v->m_rcLayerDevice, v->m_bRectBelowHeader});
    {
        QImage scratch = page();
        DC dc(&scratch);
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            (*it)->SetLayerRect(dc, client, false);
        // Title and slots are worked out on a scratch page, so nothing shows on the screen. This
        // has to come before the headings are drawn below, which place themselves by it.
        pane.ShareHeadingSlots(dc, false, pane.DrawTrackTitle(dc, false));
    }
    constexpr int kReach = 4; // pixels around the point that still name a heading
    // Starts at 4 * 4 * 2 + 1 = 33, one more than the greatest squared distance in the searched
    // square, so that even a corner pixel can win.
    int found = -1, nearest = kReach * kReach * 2 + 1;
    // The counter runs on over all layers as in DrawTrackHeader. Starting it anew for each would
    // put every heading on the first row.
    int line = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        QImage img = page();
        {
            DC dc(&img);
            layers[i]->DrawHeading(dc, 0, &line);
        }
        for (int y = std::max(0, point.y() - kReach); y <= std::min(img.height() - 1, point.y() + kReach); ++y)
            for (int x = std::max(0, point.x() - kReach); x <= std::min(img.width() - 1, point.x() + kReach); ++x) {
                const int d = (x - point.x()) * (x - point.x()) + (y - point.y()) * (y - point.y());
                // The strict comparison leaves a tie with the layer that comes first in the list.
                if (qAlpha(img.pixel(x, y)) > 0 && d < nearest) {
                    nearest = d;
                    found = int(i);
                }
            }
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layers[i]->m_rcLayer = kept[i].rect;
        layers[i]->m_rcLayerDevice = kept[i].device;
        layers[i]->m_bRectBelowHeader = kept[i].below;
    }
    return found;
}

// Offers a left press in turn to the headings, the tool's layer, the active layer and at last the
// click tracker. Whoever takes it ends the chain, and a press that never reaches the tracker leads
// to no click, drag or double click.
void CPaneView::OnLButtonDown(int flags, int x, int y) {
    if (!m_pDoc)
        return;
    // A click on a layer's heading in the header strip picks that layer, as
    // the layer list does.
    if (!docx::FrameDrawingMode(m_pDoc))
        if (const int heading = layerOfHeadingAt(*this, QPoint(x, y)); heading >= 0) {
            if (m_layers[std::size_t(heading)].get() != m_pActiveLayer)
                OnActiveLayerChange(heading);
            return;
        }
    const int depthCoord = isDepthAxisX() ? x : y;
    const int valueCoord = isDepthAxisX() ? y : x;
    // Comes before the layers are called, and the press depth below is read from the cursor depth
    // set here.
    docx::UpdateCursorDepth(m_pDoc, depthCoord);
    if (m_pActiveLayer) {
        CLayerView* owner = EditToolOwner();
        // An annotation still being edited in another layer is finished before the active layer
        // gets the press. This is not done when the active layer is itself an annotation layer.
        if (HasEditTool() && EditToolState() == 2 && owner && owner->IsAnnotationLayer() &&
            !m_pActiveLayer->IsAnnotationLayer())
            m_pDoc->Host().EndAnnotationEdit(owner);
        // With Shift held the tool's layer is passed by and only the active layer sees the press.
        if (CLayerView* tool = ToolLayerInState3(); tool && !(flags & MK_SHIFT))
            tool->OnLayerLButtonDown(flags, x, y);
        m_pActiveLayer->m_ptDown = m_pActiveLayer->m_ptPrev = m_pActiveLayer->m_ptLast = QPoint(x, y);
        if (m_pActiveLayer->OnLayerLButtonDown(flags, x, y))
            return;
    }
    if (m_mouseLeft.OnButtonDown(flags, x, y)) {
        docx::SetPressPoint(m_pDoc, QPoint(x, y), QPoint(x - 1, y - 1));
        // Depth and value at the press are kept for the drag that may follow; handleLeftResult
        // later compares this depth with that of the drag.
        docx::SetPressDepth(m_pDoc, docx::CursorDepth(m_pDoc));
        if (m_pActiveLayer) {
            docx::SetPressValue(m_pDoc, m_pActiveLayer->GetValueAt(valueCoord));
            m_strValueText = m_pActiveLayer->GetValueText(valueCoord);
        }
        docx::SetStatusText1(m_pDoc, withValue(depthStatusText(docx::CursorDepth(m_pDoc)), m_strValueText));
        if (m_pFrame) {
            const QPoint p = ToFrame(x, y);
            m_pFrame->OnFrameLButtonDown(unsigned(flags), p.x(), p.y());
        }
    }
}

void CPaneView::OnLButtonUp(int flags, int x, int y) {
    if (m_pActiveLayer) {
        if (CLayerView* tool = ToolLayerInState3())
            tool->OnLayerLButtonUp(flags, x, y);
        // A layer that takes the release keeps it from the tracker and the frame, in the same way
        // as the press.
        if (m_pActiveLayer->OnLayerLButtonUp(flags, x, y))
            return;
    }
    const int r = m_mouseLeft.OnButtonUp(flags, x, y);
    // A pending click comes later, through the tracker's deferred delivery.
    if (r != CMouseTracking::Pending && handleLeftResult(r, flags, x, y))
        return;
    if (m_pFrame) {
        const QPoint p = ToFrame(x, y);
        m_pFrame->OnFrameLButtonUp(unsigned(flags), p.x(), p.y());
    }
}

// Qt sends this event in place of the second press. If the tracker has no click waiting, the event
// must be treated as that press, or the layer would miss every second one of a quick series.
void CPaneView::OnLButtonDblClk(int flags, int x, int y) {
    if (m_mouseLeft.OnDoubleClick(flags, x, y) == CMouseTracking::DoubleClick) {
        handleLeftResult(CMouseTracking::DoubleClick, flags, x, y);
        return;
    }
    // The layer took the first press (its open tool works with presses): the
    // second is a press too, and the layer's tool comes before the user, as
    // a double click on a layer brings its open tool forward.
    CLayerView* layer = m_pActiveLayer;
    OnLButtonDown(flags, x, y);
    // The press may have picked another layer by its heading. The tool window comes forward only
    // if the same layer is still active and owns it.
    if (m_pDoc && layer && layer == m_pActiveLayer && m_pDoc->m_pModelessOwnerView == layer)
        PresentToolWindow(m_pDoc->m_pModelessDialog);
}

// Acts on what the left tracker made of a press. It is called from the release, from the double
// click and, for a delayed click, from the timer. True means that the release is used up and the
// frame is not told of it.
bool CPaneView::handleLeftResult(int r, int flags, int x, int y) {
    if (!m_pDoc)
        return false;
    if (r == CMouseTracking::DragEnd) {
        const QPoint press = m_mouseLeft.m_press;
        const QPoint drag = docx::DragPoint(m_pDoc);
        const bool moved = std::abs(x - press.x()) > 5 || std::abs(y - press.y()) > 5;
        // A drag counts when the depth changed or the pointer moved more than 5 pixels along x or
        // y. Pressed at (100, 200) and released at (103, 202) with the same depth, it is a click;
        // released at (106, 200), it is a drag. A click found this way is delivered without
        // waiting for the double-click interval.
        if (DoubleNotEqual(docx::PressDepth(m_pDoc), docx::DragDepth(m_pDoc)) || moved) {
            if (IsTemplateLog())
                return true;
            // While a tool is in state 3 the drag belongs to its layer, and the active layer does
            // not hear of it.
            if (HasEditTool() && EditToolState() == 3) {
                if (CLayerView* owner = EditToolOwner())
                    owner->OnLayerDragSelect(flags, x, y);
                return true;
            }
            if (m_pActiveLayer) {
                m_pActiveLayer->OnDragRect(flags, press.x(), press.y(), drag.x(), drag.y());
                m_pActiveLayer->OnLayerDragSelect(flags, x, y);
            }
            return false;
        }
        r = CMouseTracking::Click;
    }
    if (r == CMouseTracking::Click) {
        if (IsTemplateLog())
            return true;
        if (m_pActiveLayer)
            m_pActiveLayer->OnLayerClick(flags, x, y);
        return false;
    }
    if (r == CMouseTracking::DoubleClick) {
        if (m_pActiveLayer) {
            // Set before the call, so that the layer can tell which pane was clicked.
            m_pActiveLayer->m_pDoubleClickPane = this;
            m_pActiveLayer->OnLayerDoubleClick(flags, x, y);
        }
        if (m_pFrame) {
            const QPoint p = ToFrame(x, y);
            m_pFrame->OnFrameLButtonDblClk(unsigned(flags), p.x(), p.y());
        }
        return false;
    }
    // Reached when the release was neither a click nor a drag. Drag feedback still on the screen
    // is taken back, by the tool's layer if it is in charge, else by the active layer, which also
    // gives up its saved picture.
    if (docx::DragFeedback(m_pDoc)) {
        docx::SetDragFeedback(m_pDoc, false);
        if (CLayerView* tool = ToolLayerInState3()) {
            tool->BlitLayerBitmap();
            tool->m_bTracking = false;
        } else if (m_pActiveLayer) {
            m_pActiveLayer->BlitLayerBitmap();
            m_pActiveLayer->DeleteSavedBitmap();
            m_pActiveLayer->m_bTracking = false;
        }
    }
    return false;
}

// In the frame's drawing mode the frame alone gets the press. Otherwise a layer that opens its own
// menu uses it up, and only a press nobody took starts the right tracker.
void CPaneView::OnRButtonDown(int flags, int x, int y) {
    if (!m_pDoc)
        return;
    if (docx::FrameDrawingMode(m_pDoc)) {
        if (m_pFrame) {
            const QPoint p = ToFrame(x, y);
            m_pFrame->OnFrameRButtonDown(unsigned(flags), p.x(), p.y());
        }
        return;
    }
    if (m_pActiveLayer && m_pActiveLayer->ShowContextMenu(flags, x, y))
        return;
    if (!m_mouseRight.OnButtonDown(flags, x, y))
        return;
    docx::UpdateCursorDepth(m_pDoc, isDepthAxisX() ? x : y);
    docx::SetPressDepth(m_pDoc, docx::CursorDepth(m_pDoc));
    if (m_pActiveLayer)
        docx::SetPressValue(m_pDoc, m_pActiveLayer->GetValueAt(isDepthAxisX() ? y : x));
}

void CPaneView::OnRButtonUp(int flags, int x, int y) {
    const int r = m_mouseRight.OnButtonUp(flags, x, y);
    if (r != CMouseTracking::Pending)
        handleRightResult(r, flags, x, y);
}

void CPaneView::OnRButtonDblClk(int flags, int x, int y) {
    if (m_mouseRight.OnDoubleClick(flags, x, y) == CMouseTracking::DoubleClick)
        handleRightResult(CMouseTracking::DoubleClick, flags, x, y);
    else
        OnRButtonDown(flags, x, y);
}

// The right button knows only click and double click; other results are ignored. A single click
// does nothing in a template log, while a double click is still passed on.
void CPaneView::handleRightResult(int r, int flags, int x, int y) {
    if (!m_pActiveLayer)
        return;
    if (r == CMouseTracking::Click && !IsTemplateLog())
        m_pActiveLayer->OnLayerRightClick(flags, x, y);
    else if (r == CMouseTracking::DoubleClick)
        m_pActiveLayer->OnLayerRButtonDblClk(flags, x, y);
}

// Keeps the read-outs current and tells the layers, then lets the tracker say whether this is a
// hover or a drag. The layers hear of each move before that decision, and the frame gets it last
// in its own coordinates.
void CPaneView::OnMouseMove(int flags, int x, int y) {
    if (!m_pDoc)
        return;
    const bool depthX = isDepthAxisX();
    const int valueCoord = depthX ? y : x;
    docx::UpdateCursorDepth(m_pDoc, depthX ? x : y);
    if (m_pActiveLayer) {
        if (CLayerView* tool = ToolLayerInState3())
            tool->OnLayerMouseMove(flags, x, y);
        // The last point moves back to the previous one before the layer is called, so the layer
        // can work out the step between both.
        m_pActiveLayer->m_ptPrev = m_pActiveLayer->m_ptLast;
        m_pActiveLayer->m_ptLast = QPoint(x, y);
        m_pActiveLayer->OnLayerMouseMove(flags, x, y);
    }
    const int t = m_mouseLeft.OnMouseMove(flags, x, y);
    const bool metric = docx::IsMetric(m_pDoc);
    const bool drawingMode = docx::FrameDrawingMode(m_pDoc);
    if (t == CMouseTracking::HoverMove) {
        if (m_pActiveLayer)
            m_strValueText = m_pActiveLayer->GetValueText(valueCoord);
        docx::SetStatusText1(m_pDoc, withValue(depthStatusText(docx::CursorDepth(m_pDoc)), m_strValueText));
        // The second status text gives the measured depth beside a depth shown in another mode. In
        // mode 2 it is written empty, which clears an older text.
        if (!docx::StatusHold(m_pDoc)) {
            QString two;
            if (docx::DepthMode(m_pDoc) != 2)
                two = FormatFixed(docx::ViewDepthToMd(m_pDoc, docx::PrimaryUwi(m_pDoc),
                                                      docx::CursorDepth(m_pDoc), 0), 2);
            docx::SetStatusText2(m_pDoc, two);
        }
    } else if (t == CMouseTracking::DragMove) {
        if (m_pFrame) {
            // A drag that reaches a guarded edge scrolls the log by one line per move event. Only
            // the two edges along the depth axis count.
            const int edge = m_mouseLeft.m_edge;
            if (!depthX && edge == CMouseTracking::TopEdge)
                m_pFrame->OnDepthScroll(SB_LINEUP, 0);
            else if (!depthX && edge == CMouseTracking::BottomEdge)
                m_pFrame->OnDepthScroll(SB_LINEDOWN, 0);
            else if (depthX && edge == CMouseTracking::LeftEdge)
                m_pFrame->OnDepthScroll(SB_LINELEFT, 0);
            else if (depthX && edge == CMouseTracking::RightEdge)
                m_pFrame->OnDepthScroll(SB_LINERIGHT, 0);
        }
        docx::SetDragDepth(m_pDoc, docx::CursorDepth(m_pDoc));
        const bool tool = HasEditTool();
        if (m_pActiveLayer && !drawingMode && (tool || m_pActiveLayer->IsRichTextLayer())) {
            const QPoint press = m_mouseLeft.m_press;
            // Still the point of the move before this one. The layer gets it together with the new
            // point, and so knows both the old and the new rectangle.
            const QPoint drag = docx::DragPoint(m_pDoc);
            m_pActiveLayer->OnDragRect(flags, press.x(), press.y(), drag.x(), drag.y());
            m_pActiveLayer->OnTrackRect(flags, press.x(), press.y(), drag.x(), drag.y(),
                                        press.x(), press.y(), x, y);
            m_pActiveLayer->MarkHoverRedraw();
            docx::SetDragValue(m_pDoc, m_pActiveLayer->GetValueAt(valueCoord));
            m_strValueText = m_pActiveLayer->GetValueText(valueCoord);
        }
        if (tool && m_pActiveLayer) {
            if (CLayerView* owner = ToolLayerInState3())
                owner->OnLayerToolMouseMove(flags, x, y);
            else if (!drawingMode)
                m_pActiveLayer->OnLayerToolMouseMove(flags, x, y);
        }
        // Has to stay behind the layer calls above: stored earlier, the old and the new point
        // would be the same for them.
        docx::SetDragPoint(m_pDoc, QPoint(x, y));
        DragStatusTexts(m_strValueText);
    }
    const QPoint p = ToFrame(x, y);
    if (m_pFrame) {
        m_pFrame->OnFrameMouseMove(unsigned(flags), p.x(), p.y());
        if (t == CMouseTracking::DragMove && drawingMode) {
            // The old rubber band is taken away before the new one is drawn at the pointer.
            m_pFrame->EraseRubberBand(unsigned(flags));
            m_pFrame->TrackRubberBand(unsigned(flags), p.x(), p.y());
        }
    }
}

// The read-out while dragging: each rule that applies writes over the one before.
void CPaneView::DragStatusTexts(const QString& value) {
    const bool metric = docx::IsMetric(m_pDoc);
    const bool tool = HasEditTool();
    const int state = EditToolState();
    const QString dragText = FormatFixed(docx::DragDepth(m_pDoc), 2);
    const QString feetInches = FeetInchesText(docx::CursorDepth(m_pDoc));
    // Stays false in a metric log without a tool and in none of the states below; the second
    // status text is then left as it is.
    bool set = false;
    QString two;
    if (tool) {
        two = withValue(dragText, value);
        set = true;
    }
    if (!metric) {
        two = withValue(feetInches, value);
        set = true;
    }
    if (state == 24) {
        two = metric ? withValue(dragText, m_pDoc->m_toolText) : feetInches;
        set = true;
    } else if (state == 6 || state == 29) {
        two = metric ? dragText : feetInches;
        set = true;
    } else if (state == 41) {
        // State 41 uses both texts, the first for the depth of the press and the second for that
        // of the drag. Both stay decimal, in a log in feet too.
        docx::SetStatusText1(m_pDoc, FormatFixed(docx::PressDepth(m_pDoc), 2));
        two = dragText;
        set = true;
    }
    if (set)
        docx::SetStatusText2(m_pDoc, two);
}

void CPaneView::UpdateDragStatus(int x, int y) {
    if (!m_pDoc)
        return;
    const bool depthX = isDepthAxisX();
    // While a tracker has the mouse, mouseMoveEvent does not reach OnMouseMove, so depth and text
    // are worked out here from the point. The depth is taken in the document's own accuracy step.
    const double depth = docx::PixelToDepth(m_pDoc, depthX ? x : y, docx::AccuracyStep(m_pDoc));
    docx::SetDragDepth(m_pDoc, depth);
    QString text = FormatFixed(depth, 2);
    if (!docx::IsMetric(m_pDoc)) {
        text = FeetInchesText(depth);
        // The layer's value is added only for logs in feet; a metric log shows the bare depth.
        const QString value = m_pActiveLayer ? m_pActiveLayer->GetValueText(depthX ? y : x) : QString();
        text = withValue(text, value);
    }
    docx::SetStatusText2(m_pDoc, text);
    ForwardMouseMoveToFrame(0, x, y);
}

// The frame scrolls the log, and the active layer is told the direction as a scroll code: 1 for a
// negative delta, 0 for a positive one.
bool CPaneView::OnMouseWheel(int delta) {
    if (delta == 0)
        return true;
    if (m_pFrame)
        m_pFrame->OnMouseWheelDelta(delta);
    if (m_pActiveLayer)
        m_pActiveLayer->OnLayerVScroll(delta < 0 ? 1 : 0, 0);
    return true;
}

void CPaneView::OnVScroll(int code, int pos) {
    if (m_pActiveLayer)
        m_pActiveLayer->OnLayerVScroll(code, pos);
}

void CPaneView::OnKeyDown(int key, int repeat, int flags) {
    if (!m_pDoc)
        return;
    // Escape ends a tracker's drag and frees the interaction lock in any case, so that the depth
    // box works again even if no tracker was there to free it.
    if (key == 27) {
        if (m_pTracker)
            m_pTracker->Cancel();
        m_pDoc->m_interactionLock = false;
    }
    if (m_pActiveLayer) {
        if (key == 27) {
            // The saved picture is put back before it is deleted. The layer then still gets the
            // key itself.
            m_pActiveLayer->BlitLayerBitmap();
            m_pActiveLayer->DeleteSavedBitmap();
            m_pActiveLayer->m_bTracking = false;
            docx::SetDragFeedback(m_pDoc, false);
        }
        m_pActiveLayer->OnLayerKeyDown(key, repeat, flags);
    }
}

void CPaneView::OnKeyUp(int key, int repeat, int flags) {
    if (!m_pDoc || !m_pActiveLayer)
        return;
    // Releasing Ctrl, code 17, ends an action that the layer tied to the key, before the layer
    // sees the release.
    if (key == 17)
        m_pActiveLayer->EndKeyAction();
    m_pActiveLayer->OnLayerKeyUp(key, repeat, flags);
}

// The active layer has the first say, then the frame in its drawing mode. If neither sets a
// cursor, the pane's own is cleared so that an earlier shape does not stay.
bool CPaneView::OnSetCursor(int hitTest, int message) {
    if (m_pActiveLayer && m_pActiveLayer->OnLayerSetCursor())
        return true;
    if (m_pDoc && docx::FrameDrawingMode(m_pDoc) && m_pFrame) {
        m_pFrame->OnPaneSetCursor(this, hitTest, message);
        return true;
    }
    unsetCursor();
    return false;
}

bool CPaneView::OnHelpInfo() {
    if (!m_pActiveLayer || !m_pActiveLayer->ShowLayerHelp())
        kv::showHelp(QStringLiteral("Introduction.htm"));
    return true;
}

bool CPaneView::OnNotify(int controlId, int code) {
    if (!m_pActiveLayer || !m_pActiveLayer->IsAnnotationLayer())
        return true; // swallowed
    if (controlId == 100 && code == 562) {
        m_pActiveLayer->AdjustInPlaceEditor();
        return true;
    }
    return false;
}

void CPaneView::EndAnnotationEdit() {
    // Goes by the document's current layer, which may belong to another pane than this one.
    if (m_pDoc && m_pDoc->m_pCurrentLayerView && m_pDoc->m_pCurrentLayerView->IsAnnotationLayer())
        m_pDoc->Host().EndAnnotationEdit(m_pDoc->m_pCurrentLayerView);
}

// ---- Qt events -----------------------------------------------------------------------------

void CPaneView::mousePressEvent(QMouseEvent* e) {
    // The pane becomes active before the press is handled, so the layer list and the title already
    // belong to it when a layer reacts.
    activateFromInput();
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (m_pTracker)
            return;
        OnLButtonDown(flagsOf(e), p.x(), p.y());
    } else if (e->button() == Qt::RightButton) {
        // A right press during a drag cancels the drag and does nothing else. A left press during
        // a drag is ignored.
        if (m_pTracker) {
            m_pTracker->Cancel();
            return;
        }
        OnRButtonDown(flagsOf(e), p.x(), p.y());
    }
}

void CPaneView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (m_pTracker) {
            m_pTracker->OnButtonUp(p.x(), p.y());
            return;
        }
        OnLButtonUp(flagsOf(e), p.x(), p.y());
    } else if (e->button() == Qt::RightButton) {
        OnRButtonUp(flagsOf(e), p.x(), p.y());
    }
}

void CPaneView::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonDblClk(flagsOf(e), p.x(), p.y());
    else if (e->button() == Qt::RightButton)
        OnRButtonDblClk(flagsOf(e), p.x(), p.y());
}

void CPaneView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The cursor is chosen anew with every move, and before the tracker's early return, so that it
    // is kept up during a drag too.
    OnSetCursor(kHitClient, kMouseMoveMessage);
    if (m_pTracker) {
        m_pTracker->OnMouseMove(p.x(), p.y());
        return;
    }
    OnMouseMove(flagsOf(e), p.x(), p.y());
}

void CPaneView::wheelEvent(QWheelEvent* e) {
    // A touchpad's many small deltas make a notch's step every 120.
    const int steps = m_wheel.Add(e->angleDelta().y());
    // Each step is passed on as a full notch: three steps at once give three calls with 120 or
    // -120. Accepting the event afterwards keeps it from the parent widgets.
    for (int i = 0; i < std::abs(steps); ++i)
        OnMouseWheel(steps < 0 ? -120 : 120);
    e->accept();
}

static int platformKey(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Escape: return 27;
    case Qt::Key_Control: return 17;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    default: break;
    }
    const int k = e->key();
    // Qt's codes for capitals and digits equal the platform's, as Key_A is 0x41 in both. Keys
    // outside this range, such as the arrows, use the code the system reported.
    return (k >= 0x20 && k <= 0x7E) ? k : int(e->nativeVirtualKey());
}

void CPaneView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        OnHelpInfo();
        e->accept();
        return;
    }
    // Home and End: the log's top and base; Page Up and Down: as the bar's trough.
    if (const int code = CSplitFrame::DepthScrollCodeOfKey(e->key());
        code >= 0 && m_pFrame) {
        m_pFrame->OnDepthScroll(code, 0);
        e->accept();
        return;
    }
    OnKeyDown(platformKey(e), e->isAutoRepeat() ? 1 : 0, 0);
    kv::View::keyPressEvent(e);
}

void CPaneView::keyReleaseEvent(QKeyEvent* e) {
    OnKeyUp(platformKey(e), 0, 0);
    kv::View::keyReleaseEvent(e);
}

// ---- the factory the log frame uses ---------------------------------------------------------

CLayerView* kv::logview::FindLayerView(const CKelvaneDoc* doc, const QString& trackId, const QString& layerId) {
    if (!doc || layerId.isEmpty())
        return nullptr;
    // Searches every pane of the document and returns the first view whose layer and track IDs
    // both match. The pane still owns the view, so the pointer is good only until the next
    // rebuild.
    for (kv::View* v : doc->views())
        if (auto* pane = dynamic_cast<CPaneView*>(v))
            for (const auto& layer : pane->m_layers)
                if (layer && layer->m_pLayer && layer->m_pLayer->m_ID == layerId &&
                    layer->m_pLayer->m_TRACK_ID == trackId)
                    return layer.get();
    return nullptr;
}

kv::View* kv::logview::MakeTrackPane(QWidget* parent, const TrackPaneInfo& info) {
    // A log's layout is (re)built from its first pane: fonts changed since are read afresh.
    if (info.index == 0 && info.document)
        InvalidateLayerFonts(info.document->GetDatabase());
    auto* pane = new CPaneView(parent);
    pane->SetFrame(info.frame);
    // Frame and document are set before the layers are made, since CreateLayerViews reads
    // orientation, login and database from the document. Its result is not looked at: after a
    // database error the pane is returned with the layers it got.
    pane->SetLogDocument(info.document);
    pane->m_strLastTrackId = info.lastTrackId;
    if (info.track && info.layers)
        pane->CreateLayerViews(*info.track, *info.layers, info.index, info.inchesBefore, info.gapPixelsBefore);
    else
        pane->m_bFiller = true; // the filler pane shows its background only
    return pane;
}

void kv::logview::InstallLogViewPanes() {
    // The frame code makes panes and frames only through these factories, so this has to run
    // before the first log is opened.
    CSplitFrame::SetTrackPaneFactory(&kv::logview::MakeTrackPane);
    CSplitFrame::SetLogFrameFactory([] { return new CSplitFrameDraw; });
    // The System Options' Fonts page wrote new formats: layers read them afresh.
    SetLayerFontsChangedHook([](CDynaDatabase* db) { kv::logview::InvalidateLayerFonts(db); });
    // Rows a load left out (overlapping beds) are explained once, after the paint.
    SetLoadProblemReporter([](const QString& text) { ReportAfterPaint(text, QString(), mb::Ok | mb::IconWarning); });
}
