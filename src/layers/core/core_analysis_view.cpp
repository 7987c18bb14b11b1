/*
 * Draws the core photographs of a log layer, each section's cut of the photo stretched between its
 * top and base depths. RefreshLayer resolves the well, has a core group chosen when the layer
 * names none, and binds the well cache's two buffers. DrawLayer then loads the visible depth
 * window and hands each core in it to DrawCore, which lays the ground, the section pictures and,
 * on screen with the tool open, the lock and overlap marks. Sizes are worked out in screen pixels
 * at 96 to the inch and multiplied by the device factor when drawn. Row pointers come from the
 * group buffer, so they are fetched after LoadWindow, not kept across it.
 */
#include "layers/core/core_analysis_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/core_photo_cache.h"
#include "common/device_units.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_common.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// At 96 pixels to the inch, the least width a section is drawn at, however narrow its picture or
// small its scale.
constexpr int kHalfInch = 48; // screen pixels
} // namespace

CCoreAnalysisView::CCoreAnalysisView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCoreAnalysisView(pane, doc, row, true) {}

// The tracker and m_bFitTrack must be set before RefreshLayer runs, because it uses both. The
// qualified call shows that an override in a derived class does not run from here.
CCoreAnalysisView::CCoreAnalysisView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, bool fitTrack)
    : CLayerView(pane, doc, row), m_tracker(pane), m_bFitTrack(fitTrack) {
    CCoreAnalysisView::RefreshLayer();
}

CCoreAnalysisView::~CCoreAnalysisView() {
    // The tool edits through this view: it goes with it.
    if (m_pDoc && m_pDoc->m_pModelessOwnerView == this)
        m_pDoc->CloseModelessDialog();
}

QString CCoreAnalysisView::GroupId() const {
    return m_pLayer->m_CORE_ANALYSIS_GROUP_ID;
}

// The first row of the group buffer, owned by the buffer; null when no buffer is bound or it has
// no row yet, so callers test it.
CCoreAnalysisGroupData* CCoreAnalysisView::Group() const {
    return m_pGroupBuffer && m_pGroupBuffer->GetCount() > 0 ? m_pGroupBuffer->RowAt(0) : nullptr;
}

// The buffers and m_bDataFound are cleared first, so an early return leaves a layer that DrawLayer
// skips, not one still tied to the former group.
void CCoreAnalysisView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = core::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pCoreBuffer = nullptr;
    m_pGroupBuffer = nullptr;
    m_bDataFound = false;
    CDynaDatabase* db = docx::Database(m_pDoc);
    m_bMagnifyShown = core::IsMagnifyTrackShown(db, docx::ProjectId(m_pDoc), GroupId());
    if (GroupId().isEmpty()) {
        // A refresh that arrives while the user is still choosing a group stops here; without the
        // flag it would open a second choice on top of the first.
        if (m_bAsking)
            return;
        m_bAsking = true;
        const bool chosen = core::ChooseLayerGroup(db, *m_pLayer, m_strUwi, QString());
        m_bAsking = false;
        if (!chosen)
            return;
        // The choice can give the layer a group ID, so the flag read above for the empty ID is
        // looked up again.
        m_bMagnifyShown = core::IsMagnifyTrackShown(db, docx::ProjectId(m_pDoc), GroupId());
    }
    BindGroup();
    m_tracker.SetPane(m_pPane);
    m_tracker.m_nStyle = CRectTrackerBase::solidLine | CRectTrackerBase::resizeInside;
    m_tracker.m_nHandleSize = 8;
    if (m_bFitTrack)
        FitTrackToPictures();
    else
        ComputeMaxPictureWidth();
}

// Both buffers are needed: with just the core buffer found, m_bDataFound stays false and nothing
// is drawn. The first return leaves m_bDataFound alone and relies on RefreshLayer having cleared
// it.
bool CCoreAnalysisView::BindGroup() {
    QString group = GroupId();
    if (!m_pWellCache || group.isEmpty())
        return false;
    m_pCoreBuffer = m_pWellCache->GetCoreAnalysisBuffer(group);
    if (m_pCoreBuffer)
        m_pGroupBuffer = m_pWellCache->GetCoreAnalysisGroupBuffer(group);
    m_bDataFound = m_pCoreBuffer && m_pGroupBuffer;
    return m_bDataFound;
}

int CCoreAnalysisView::PixelOf(double md) const {
    return DepthToPixel(ToDisplayDepth(md, IsVertical() ? 1 : 0));
}

// The way back from PixelOf. Both hand the same vertical flag to their depth conversion, so they
// must change together or a clicked pixel would no longer give the depth drawn there.
double CCoreAnalysisView::DepthOfPixel(int y) const {
    return ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), IsVertical() ? 1 : 0);
}

// How many times smaller than full size the pictures are drawn: the log scale in scaled view, else
// 1. A scale of zero or less also gives 1, as callers divide by the result.
int CCoreAnalysisView::ScaleDivisor() const {
    const int d = core::ScaledCore() ? docx::LogScale(m_pDoc) : 1;
    return d > 0 ? d : 1;
}

// The stored percentage works inversely: 50 doubles the width (100 / 50 = 2.0) and 200 halves it.
// A missing, zero or negative percentage counts as 100.
double CCoreAnalysisView::ScaleFactor(const CCoreAnalysisData& core) {
    const double pct = core.m_strScalePct.GetValue(0.0);
    return 100.0 / (pct > 0.0 ? pct : 100.0);
}

// Width on screen of the picture side lying across the track: the source width at 0 or 180
// degrees, else the source height. The half-inch floor applies before and after scaling. With d =
// 10 and f = 2, a side of 300 gives 30, is raised to 48 and drawn at 96; with f = 0.5 the 48
// becomes 24 and is raised to 48 again.
int CCoreAnalysisView::DrawnWidth(const CoreAnalysisSection& s, int d, double f) {
    const int o = core::Orientation(s);
    const int w = core::SourceWidth(s) / d, h = core::SourceHeight(s) / d;
    const int across = (o == 0 || o == 180) ? w : h;
    return int(std::trunc(std::max<double>(kHalfInch, std::max(across, kHalfInch) * f)));
}

// Where the source's top left, top right and bottom left corners land, in that order, as
// DrawPicture expects. At 90 the top edge runs down the right side, from (xr, y1) to (xr, y2), so
// the photo's width follows the depth. Any other angle gives an empty list, which DrawPicture
// refuses.
std::vector<QPointF> CCoreAnalysisView::Parallelogram(int orient, double x0, double x, double y1, double y2) {
    const double xr = x0 + x;
    switch (orient) {
    case 0: return {{x0, y1}, {xr, y1}, {x0, y2}};
    case 90: return {{xr, y1}, {xr, y2}, {x0, y1}};
    case 180: return {{xr, y2}, {x0, y2}, {xr, y1}};
    case 270: return {{x0, y2}, {x0, y1}, {xr, y2}};
    default: return {};
    }
}

void CCoreAnalysisView::DrawPicture(DC& dc, const QImage& photo, const QRectF& source, const std::vector<QPointF>& to,
                                    bool nearest) {
    QPainter* p = dc.painter();
    if (!p || to.size() != 3 || photo.isNull() || source.width() <= 0 || source.height() <= 0)
        return;
    QPointF pts[3];
    for (int i = 0; i < 3; ++i) {
        const QPoint d = dc.lpToDp(QPoint(int(to[size_t(i)].x()), int(to[size_t(i)].y())));
        pts[i] = QPointF(d);
    }
    const double sw = source.width(), sh = source.height();
    // Maps the source's x axis onto the line from point 0 to point 1 and its y axis onto the line
    // from point 0 to point 2. For an 800 by 200 source turned 90 degrees onto (150,0), (150,400),
    // (50,0), the terms are 0, 0.5, -0.5, 0 with origin (150,0); source corner (800,0) then lands
    // on (150,400).
    const QTransform t((pts[1].x() - pts[0].x()) / sw, (pts[1].y() - pts[0].y()) / sw,
                       (pts[2].x() - pts[0].x()) / sh, (pts[2].y() - pts[0].y()) / sh, pts[0].x(), pts[0].y());
    p->save();
    // On top of the painter's own placing (a band of a print draws its slice
    // of the page through it), never instead of it.
    p->setWorldTransform(t, true);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setRenderHint(QPainter::Antialiasing, false);
    // The picture replaces the ground beneath it instead of being blended with it.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    (void)nearest; // unsmoothed in every case
    p->drawImage(QRectF(0, 0, sw, sh), photo, source);
    p->restore();
}

void CCoreAnalysisView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_nCoresDrawn = 0;
    m_rgnOverlap = Region();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_bDataFound || !m_pGroupBuffer)
        return;
    // Has to come before Group(): the load can read the rows anew, and a pointer taken earlier
    // might no longer be valid.
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    const CCoreAnalysisGroupData* group = Group();
    if (!group)
        return;
    ClipToLayer(dc);
    for (const CCoreAnalysisData* c : group->m_analyses) {
        if (!c)
            break;
        const double top = c->m_strTopDepth.GetValue(0.0), base = c->m_strBaseDepth.GetValue(0.0);
        // Leaves out cores wholly above or below the window and those whose base is not below
        // their top, which have no height to draw.
        if (m_dMdTop > base || top > m_dMdBottom || base - top <= 0.0)
            continue;
        DrawCore(dc, *c);
        ++m_nCoresDrawn;
    }
    // The tool's section, framed with its handles (screen only).
    m_tracker.m_rect = Rect();
    CCoreAnalysisDlg* tool = CoreTool();
    if (tool && !dc.isPrinting()) {
        // The section shown, found by its key in the rows just read.
        const CCoreAnalysisData* c = tool->CoreShown();
        const CoreAnalysisSection* s = tool->SectionShown();
        if (c && s) {
            const int o = core::Orientation(*s);
            const int across = (o == 0 || o == 180) ? core::SourceWidth(*s) : core::SourceHeight(*s);
            // The same sum as the box in DrawCore, so the frame lies on the section's tool marks.
            // A side of 960 at factor 2 and divisor 10 gives 192 pixels; anything under 48 becomes
            // 48.
            const int a = std::max(kHalfInch, int(std::trunc(across * ScaleFactor(*c) / ScaleDivisor())));
            m_tracker.m_rect = Rect(m_rcLayer.left, PixelOf(s->m_strTopDepth.GetValue(0.0)), m_rcLayer.left + a,
                                    PixelOf(s->m_strBaseDepth.GetValue(0.0)));
            const Rect r = m_tracker.m_rect;
            dc.frameRect(r, solidBrush(kBlack));
            const int hs = 8;
            // Four corners and the middles of the top and base edges, with none on the sides. Each
            // square is set inward by its own size, in line with the tracker's resizeInside style
            // and handle size of 8.
            for (const QPoint pt : {QPoint(r.left, r.top), QPoint(r.right - hs, r.top), QPoint(r.left, r.bottom - hs),
                                    QPoint(r.right - hs, r.bottom - hs), QPoint((r.left + r.right - hs) / 2, r.top),
                                    QPoint((r.left + r.right - hs) / 2, r.bottom - hs)})
                dc.fillSolidRect(Rect(pt.x(), pt.y(), pt.x() + hs, pt.y() + hs), kBlack);
        }
    }
    dc.selectClipRgn(nullptr);
}

QSize CCoreAnalysisView::PhotoReduction(const CCoreAnalysisData& c, int q, int G) const {
    // Per axis of the photo, the largest power of two by which every drawn
    // section shrinks its picture: a picture squeezed along the depth but
    // drawn at its own width is decoded narrower only along the depth.
    const int d = ScaleDivisor();
    const double f = ScaleFactor(c);
    // Starting at 8 caps the reduction, and the smallest ratio wins, since one decoded photo
    // serves all the core's sections, including those outside the window.
    double ratioX = 8.0, ratioY = 8.0;
    bool any = false;
    for (const CoreAnalysisSection* s : c.m_sections) {
        if (!s)
            break;
        if (core::IsSpacerSection(s))
            continue;
        const int o = core::Orientation(*s);
        const int along = core::SectionPictureLength(*s);
        const int across = (o == 90 || o == 270) ? core::SourceHeight(*s) : core::SourceWidth(*s);
        const int height = std::abs(PixelOf(s->m_strBaseDepth.GetValue(0.0)) - PixelOf(s->m_strTopDepth.GetValue(0.0)));
        const int width = (DrawnWidth(*s, d, f) + G) * q;
        // A section less than a pixel high counts as one pixel, which avoids a division by zero.
        const double alongRatio = double(along) / std::max(1, height);
        const double acrossRatio = double(across) / std::max(1, width);
        const bool turned = o == 90 || o == 270; // the depth runs along the photo's width
        ratioX = std::min(ratioX, turned ? alongRatio : acrossRatio);
        ratioY = std::min(ratioY, turned ? acrossRatio : alongRatio);
        any = true;
    }
    if (!any)
        return QSize(1, 1);
    // Rounds down to 8, 4, 2 or 1, so the decoded photo is not smaller than what is drawn. At
    // orientation 0, a picture 1600 long drawn 300 high has ratio 5.3 and is reduced by 4 along
    // the depth; 500 across drawn 400 wide has 1.25 and keeps its full width.
    auto step = [](double r) { return r >= 8 ? 8 : r >= 4 ? 4 : r >= 2 ? 2 : 1; };
    return QSize(step(ratioX), step(ratioY));
}

void CCoreAnalysisView::DrawCore(DC& dc, const CCoreAnalysisData& c) {
    const bool printing = dc.isPrinting();
    const int q = core::DeviceQ(dc);
    // Extra width on paper. DrawCoreBackground adds the same 15, so a change here must be made
    // there too or pictures and ground part ways.
    const int G = printing ? 15 : 0;
    const QSize reduce = PhotoReduction(c, q, G);
    const std::shared_ptr<const QImage> photo =
        CorePhotoCache::instance().Photo(c.m_strGraphicFile, reduce.width(), reduce.height());
    const bool photoOk = photo && !photo->isNull() && photo->height() > 0;
    // Without sections there is no picture to take a width from, so the ground fills the layer's
    // width.
    if (c.m_sections.empty()) {
        DrawCoreBackground(dc, c, -1, photoOk);
        return;
    }
    const bool toolMode = ToolOpen() && !printing;
    m_rgnOverlap = Region();
    const int d = ScaleDivisor();
    const double f = ScaleFactor(c);
    // The core's ground is as wide as the first section the page shows, else
    // as the last section's picture (screen pixels; -1 the layer's width). A
    // band of a print, which draws only its part of the page, takes the
    // page's.
    int width = -1;
    for (const CoreAnalysisSection* s : c.m_sections) {
        if (!s)
            break;
        if (core::IsSpacerSection(s))
            continue;
        const int o = core::Orientation(*s);
        if (PageMdTop() < s->m_strBaseDepth.GetValue(0.0) &&
            s->m_strTopDepth.GetValue(0.0) < PageMdBottom()) {
            width = DrawnWidth(*s, d, f);
            break;
        }
        width = int(std::trunc(
            ((o == 0 || o == 180) ? core::SourceWidth(*s) : core::SourceHeight(*s)) * f));
    }
    DrawCoreBackground(dc, c, width, photoOk);
    Rect prev;
    bool havePrev = false;
    for (const CoreAnalysisSection* s : c.m_sections) {
        if (!s)
            return;
        if (core::IsSpacerSection(s))
            continue;
        const int o = core::Orientation(*s);
        const double stop = s->m_strTopDepth.GetValue(0.0), sbase = s->m_strBaseDepth.GetValue(0.0);
        // Tested against the part being drawn, whereas the ground's width above goes by the page.
        if (m_dMdTop >= sbase || stop >= m_dMdBottom)
            continue;
        const int y1 = PixelOf(stop), y2 = PixelOf(sbase);
        const int sw = core::SourceWidth(*s), sh = core::SourceHeight(*s);
        const int W = DrawnWidth(*s, d, f);
        // The photo may have been decoded smaller, so the stored picture rectangle is divided by
        // the same reduction: a left edge of 400 at reduction 4 reads from 100. With no photo the
        // tool marks are still drawn over the ground.
        if (photoOk)
            DrawPicture(dc, *photo,
                        QRectF(std::trunc(s->m_strPicLeft.GetValue(0.0)) / reduce.width(),
                               std::trunc(s->m_strPicTop.GetValue(0.0)) / reduce.height(),
                               double(sw) / reduce.width(), double(sh) / reduce.height()),
                        Parallelogram(o, m_rcLayer.left, double((W + G) * q), y1, y2), false);
        if (toolMode) {
            const int across = (o == 0 || o == 180) ? sw : sh;
            const int a = std::max(kHalfInch, int(std::trunc(across * f / d)));
            DrawToolMarks(dc, *s, Rect(m_rcLayer.left, y1, m_rcLayer.left + a, y2), &prev, &havePrev);
        }
    }
    // Comes after the last picture, which would otherwise cover the hatching. Outside tool mode
    // the region is empty and this does nothing.
    HatchOverlap(dc);
}

// The caller keeps prev and havePrev from one section to the next, so each box is compared with
// the one drawn just before it, and overlaps gather in m_rgnOverlap.
void CCoreAnalysisView::DrawToolMarks(DC& dc, const CoreAnalysisSection& s, const Rect& box, Rect* prev,
                                      bool* havePrev) {
    // Where this section overlaps the previous one is hatched after the core.
    if (*havePrev) {
        const QRect overlap = box.toQRect().intersected(prev->toQRect());
        if (!overlap.isEmpty())
            m_rgnOverlap = Region(m_rgnOverlap.qregion().united(overlap));
    }
    *prev = box;
    *havePrev = true;
    const Pen old = dc.selectPen(makePen(ps::Solid, 3, RGB(255, 0, 0)));
    const int a = box.right - box.left;
    const int x1 = box.left + a / 2 - 5, x2 = box.left + a / 2 + 5;
    const int y1 = box.top, y2 = box.bottom;
    // A locked base gets a red cross 10 pixels high in the middle of the lower edge, a locked top
    // one at the upper edge; both stay inside the box.
    if (s.m_strBaseLock.GetValue(0.0) > 0) {
        dc.moveTo(x1, y2 - 10);
        dc.lineTo(x2, y2);
        dc.moveTo(x1, y2);
        dc.lineTo(x2, y2 - 10);
    }
    if (s.m_strTopLock.GetValue(0.0) > 0) {
        dc.moveTo(x1, y1);
        dc.lineTo(x2, y1 + 10);
        dc.moveTo(x1, y1 + 10);
        dc.lineTo(x2, y1);
    }
    dc.selectPen(old);
}

void CCoreAnalysisView::HatchOverlap(DC& dc) {
    if (m_rgnOverlap.isEmpty())
        return;
    // A transparent background lets the pictures show between the hatch lines.
    const int oldMode = dc.setBkMode(kTransparent);
    dc.fillRgn(m_rgnOverlap, hatchBrush(hs::DiagCross, RGB(95, 95, 95)));
    dc.setBkMode(oldMode);
}

// Must run before the sections are drawn, as it fills the core's whole depth range; the lost core
// colour then remains visible where no picture covers it. A width of -1 means the layer's full
// width.
void CCoreAnalysisView::DrawCoreBackground(DC& dc, const CCoreAnalysisData& c, int width, bool photoOk) {
    const CCoreAnalysisGroupData* group = Group();
    if (!group)
        return;
    Rect r = m_rcLayer;
    r.top = PixelOf(c.m_strTopDepth.GetValue(0.0));
    r.bottom = PixelOf(c.m_strBaseDepth.GetValue(0.0));
    if (width >= 0) {
        const bool printing = dc.isPrinting();
        r.right = r.left + (width + (printing ? 15 : 0)) * core::DeviceQ(dc);
    }
    if (photoOk) {
        dc.fillSolidRect(r, core::StoredColor(group->m_strLostCoreColor, RGB(255, 100, 0)));
        dc.frameRect(r, solidBrush(RGB(0, 255, 255)));
        return;
    }
    dc.fillSolidRect(r, RGB(200, 200, 200));
    const int t = std::max(1, dc.getTextExtent(QStringLiteral("Graphic Missing")).height());
    Region saved;
    // The layer's clip is already set here, so it is saved and put back after the text; dropping
    // it would let later sections draw outside the layer.
    const bool hadClip = dc.getClipRgn(saved);
    dc.intersectClipRect(r);
    const int q = core::DeviceQ(dc);
    const Font oldFont = dc.selectFont(CreateLogFont(15 * q, 0, 0, 0, 400, false, false, QStringLiteral("Arial")));
    const ColorRef oldColor = dc.setTextColor(kBlack);
    const int oldMode = dc.setBkMode(kTransparent);
    // The label repeats down the core, so part of it can be seen when only a stretch of a long
    // core is in view.
    for (int y = r.top + t; y < r.bottom; y += t + 10)
        dc.textOut(r.left, y, QStringLiteral("Graphic Missing"));
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
    dc.selectClipRgn(hadClip ? &saved : nullptr);
}

void CCoreAnalysisView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CCoreAnalysisView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CCoreAnalysisView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ddddd"));
}

// Widest picture in inches among the loaded cores, at least 0.5. A side of 960 pixels at 50
// percent and divisor 1 gives 1920 pixels, or 20 inches. Without a group it returns 0 and leaves
// m_dMaxPictureWidth as it was.
double CCoreAnalysisView::ComputeMaxPictureWidth() {
    const CCoreAnalysisGroupData* group = Group();
    if (!group)
        return 0.0;
    const int d = ScaleDivisor();
    double widest = 0.0;
    for (const CCoreAnalysisData* c : group->m_analyses) {
        if (!c)
            break;
        const double pct = c->m_strScalePct.GetValue(0.0) > 0 ? c->m_strScalePct.GetValue(0.0) : 100.0;
        for (const CoreAnalysisSection* s : c->m_sections) {
            if (!s)
                break;
            const int o = core::Orientation(*s);
            const int across = core::SourceWidth(*s) / d, along = core::SourceHeight(*s) / d;
            const int pixels = int(std::trunc(((o == 0 || o == 180) ? across : along) * 100.0 / pct));
            widest = std::max(widest, pixels / 96.0);
        }
    }
    m_dMaxPictureWidth = std::max(0.5, widest);
    return m_dMaxPictureWidth;
}

void CCoreAnalysisView::FitTrackToPictures() {
    if (!m_pGroupBuffer)
        return;
    // The width is measured on loaded rows, so the window is read first; the check after it keeps
    // a width of 0 from reaching the track.
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    if (!Group())
        return;
    // Full-size pictures wider than the track widen it; Scaled View on again
    // gives the track back the user's width, not the half inch the pictures
    // need at the log's scale.
    core::FitTrackToPictureWidth(m_pPane, ComputeMaxPictureWidth(), false);
}
