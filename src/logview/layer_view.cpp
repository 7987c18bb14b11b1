/*
 * Holds the shared behaviour of the views that draw one layer of a log: the depth window,
 * clipping, grids, heading lines, label placement, fonts, the context menu and small database
 * updates. A paint first sets the rectangle with SetLayerRect, then PrepareLayerDC moves the
 * origin by the depth offsets, and RestoreViewportOrg puts it back at the end. Drawing uses the
 * logical rectangle, which moves against that shift, while clipping uses the device rectangle,
 * which does not. Labels of different layers avoid each other through a list of taken rectangles
 * kept in the pane. The last class is a plain view that draws a frame and a notice.
 */
#include "logview/layer_view.h"

#include "app/well_cache.h"

#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "common/units.h"
#include "data/display_buffers.h"
#include "logview/band_window.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/layer_grid.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>
#include <utility>

using namespace kv;
using namespace kv::logview;

namespace {
// The print draws on the program's one drawing thread.
struct BandRange {
    bool set = false;
    double top = 0, bottom = 0;
};
BandRange& bandRange() {
    static BandRange range;
    return range;
}
} // namespace

BandDepthWindow::BandDepthWindow(double top, double bottom) {
    // There is one range for the whole program, and the destructor clears it instead of bringing
    // back an earlier one. Two of these objects must therefore not overlap in time, or the outer
    // one loses its range when the inner one ends.
    bandRange() = {true, top, bottom};
}
BandDepthWindow::~BandDepthWindow() {
    bandRange() = {};
}

bool kv::logview::CurrentBandDepthWindow(double& top, double& bottom) {
    const BandRange& r = bandRange();
    // Both values are written even when no range is set, and are then 0; the result tells whether
    // they count.
    top = r.top;
    bottom = r.bottom;
    return r.set;
}

namespace {
// The letter may stand anywhere in the text and in either case. An empty text holds neither Y nor
// N, so an unset grid flag draws no grid, while an unset scale flag still lets the heading line
// through.
bool holdsYes(const QString& s) {
    return s.contains(QLatin1Char('Y'), Qt::CaseInsensitive);
}
bool holdsNo(const QString& s) {
    return s.contains(QLatin1Char('N'), Qt::CaseInsensitive);
}
int dpiFactorX(const DC& dc) {
    // Pen widths are meant for 96 dots per inch: a 600 dpi printer gives 600 / 96 = 6 in whole
    // numbers, and a device below 96 still gives 1 so that a width is not multiplied away.
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
}
} // namespace

// ---- construction -------------------------------------------------------------

CLayerView::CLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : m_pDoc(doc), m_pPane(pane), m_pLayer(std::make_unique<CLogLayerSet>()),
      m_displayBuffer(std::make_unique<CLayerDisplayBuffer>()) {
    // The view works on its own copy of the row, so later changes to the caller's set don't reach
    // it, and changes made here must be written to the database separately.
    m_pLayer->CopyFrom(layerRow);
    // Anything but exactly "N" shows the layer, an empty field included. RefreshLayer applies the
    // same test, so the two must change together.
    m_bVisible = m_pLayer->m_DISPLAY != QLatin1String("N");
    m_pDictionary = docx::Dictionary();
    if (m_pLayer->m_UWI.isEmpty() && doc)
        m_pLayer->m_UWI = docx::PrimaryUwi(doc);
}

CLayerView::~CLayerView() = default;

QString CLayerView::LayerId() const {
    return m_pLayer ? m_pLayer->m_ID : QString();
}

int CLayerView::ObjectType() const {
    return m_pLayer ? int(std::trunc(m_pLayer->m_OBJ_TYPE.GetValue(0))) : 0;
}

CDynaDatabase* CLayerView::Database() const {
    return m_pDoc ? docx::Database(m_pDoc) : nullptr;
}

// ---- default hooks ------------------------------------------------------------

void CLayerView::DrawLayer(DC&, CPaneView*, int) {}
void CLayerView::DrawLayerScale(DC& dc) {
    (void)dc;
}
void CLayerView::DrawHeading(DC&, int, int*) {}
void CLayerView::DrawPrintHeading(DC&, int, int*) {}
void CLayerView::RefreshLayer() {
    m_bVisible = m_pLayer->m_DISPLAY != QLatin1String("N");
}

int CLayerView::ReloadLayerBuffer(CWellCache* cache) {
    // The cached text and the row pointer are dropped before anything else, because the pointer
    // refers into the buffer that is about to be filled again. With no cache the view is left
    // without a row.
    m_strCachedText.clear();
    m_pDisplayRow = nullptr;
    if (!cache)
        return 0;
    CLayerDisplayBuffer& b = *m_displayBuffer;
    // A layer given another group since (its DIP_ID) reads that group's row.
    if (b.m_strPrjId != m_pLayer->m_PRJ_ID || b.m_strLayerId != m_pLayer->m_ID ||
        b.m_strRefId != m_pLayer->m_DIP_ID)
        b.m_strPrjId.clear();
    if (b.m_strPrjId.isEmpty())
        cache->AttachBuffer(m_pLayer->m_PRJ_ID, m_pLayer->m_ID, m_pLayer->m_DIP_ID,
                            m_displayBuffer.get());
    else
        m_displayBuffer->Reload(); // the layer's menu may have just written its row
    const int n = m_displayBuffer->GetCount();
    // Layers of one name in two tracks of the log share the keys: the row of
    // this layer's own track first.
    for (int i = 0; i < n && !m_pDisplayRow; ++i)
        if (auto* row = m_displayBuffer->RowAt(i);
            row && row->m_strTrackId == m_pLayer->m_TRACK_ID &&
            row->m_strLogConfigId == m_pLayer->m_LOG_CONFIG_ID)
            m_pDisplayRow = row;
    // With no row for this track and log, the first row found under the keys is used. The pointer
    // stays null just when the buffer is empty or gives no row.
    if (!m_pDisplayRow && n > 0)
        m_pDisplayRow = m_displayBuffer->RowAt(0);
    return std::max(n, 0);
}
bool CLayerView::OnLayerLButtonDown(int, int, int) {
    return false;
}
bool CLayerView::OnLayerLButtonUp(int, int, int) {
    return false;
}
void CLayerView::OnLayerClick(int, int, int) {}
void CLayerView::OnLayerDoubleClick(int, int, int) {}
void CLayerView::OnLayerDragSelect(int, int, int) {}
void CLayerView::OnDragRect(int, int, int, int, int) {}
void CLayerView::OnTrackRect(int, int, int, int, int, int, int, int, int) {}
void CLayerView::OnLayerMouseMove(int, int, int) {}
void CLayerView::OnLayerToolMouseMove(int, int, int) {}
void CLayerView::OnLayerRightClick(int, int, int) {}
void CLayerView::OnLayerRButtonDblClk(int, int, int) {}
void CLayerView::OnLayerVScroll(int, int) {}
void CLayerView::OnLayerKeyDown(int, int, int) {}
void CLayerView::OnLayerKeyUp(int, int, int) {}

bool CLayerView::IsScaleLeftToRight() const {
    const QString& d = m_pLayer->m_X_SCALE_DIRECTION;
    return d.isEmpty() || d.front() == QLatin1Char('L') || d.front() == QLatin1Char('l');
}

void CLayerView::SetTextOrientation() {
    // Bit 2 wins over bit 1, so a value of 3 writes upright text. Angles are tenths of a degree:
    // 2700 is 270 degrees. A zero or empty mask leaves orientation, bold and italic as they were;
    // any other value clears bold and italic, even when neither orientation bit is set.
    const long long bits = static_cast<long long>(m_pLayer->m_BITMASK.GetValue(0));
    if (bits == 0)
        return;
    if (bits & 2) {
        m_nTextEscapement = m_nTextOrientation = 0;
    } else if (bits & 1) {
        m_nTextEscapement = m_nTextOrientation = 2700;
    }
    m_bTextBold = false;
    m_bTextItalic = false;
}

// ---- mapping --------------------------------------------------------------------

bool CLayerView::IsVertical() const {
    // Without a document the log counts as vertical, so geometry helpers still give an answer.
    return !m_pDoc || docx::IsVertical(m_pDoc);
}

int CLayerView::HeaderHeight() const {
    return m_pDoc ? docx::HeaderHeight(m_pDoc) : 0;
}

int CLayerView::LayerSize() const {
    // The value axis lies across the depth axis: the width on a vertical log, the height on a
    // horizontal one.
    return IsVertical() ? m_rcLayer.width() : m_rcLayer.height();
}

ScaleType CLayerView::GetScaleType() const {
    return ScaleTypeFromText(m_pLayer->m_X_GRID_TYPE);
}

int CLayerView::DepthToPixel(double depth, QString* tooFar) const {
    return docx::DepthToPixel(m_pDoc, depth, tooFar);
}

int CLayerView::ValueToPixel(double value, double minimum, double maximum) const {
    return kv::logview::ValueToPixel(GetScaleType(), value, minimum, maximum, LayerSize(),
                                     IsVertical());
}

double CLayerView::PixelToScaleValue(int pixel) const {
    return kv::logview::PixelToScaleValue(GetScaleType(), pixel, LayerSize(),
                                          m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0),
                                          m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0), IsVertical());
}

// Sets the depth window, in view depths and in measured depths, and moves the drawing origin by
// the layer's and the track's offsets. SetLayerRect must run anew before each call, because the
// shift is taken off m_rcLayer here and RestoreViewportOrg does not add it back.
void CLayerView::PrepareLayerDC(DC& dc) {
    const double trackOffset = m_pTrack ? m_pTrack->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    const double layerOffset = m_pLayer->m_DEPTH_OFFSET.GetValue(0);
    const LayerWindow w =
        ComputeLayerWindow(docx::TopDepth(m_pDoc), docx::BottomDepth(m_pDoc), trackOffset,
                           layerOffset, docx::Direction(m_pDoc), docx::PixelsPerUnit(m_pDoc));
    m_dViewTop = w.viewTop;
    m_dViewBottom = w.viewBottom;
    const QString uwi = GetLayerWellId();
    m_dMdTop = docx::ViewDepthToMd(m_pDoc, uwi, m_dViewTop, 0);
    m_dMdBottom = docx::ViewDepthToMd(m_pDoc, uwi, m_dViewBottom, 1);
    double bandTop = 0, bandBottom = 0;
    m_bBandWindow = m_bPrintPass && CurrentBandDepthWindow(bandTop, bandBottom);
    if (m_bBandWindow) {
        // The page's own window is kept so that EndBandWindow can bring it back once the band's
        // rows have been chosen.
        m_pageWindow[0] = m_dViewTop;
        m_pageWindow[1] = m_dViewBottom;
        m_pageWindow[2] = m_dMdTop;
        m_pageWindow[3] = m_dMdBottom;
        // Only the rows that can reach the band being printed; marks keep
        // their places on the page, whose window is unchanged.
        const LayerWindow b =
            ComputeLayerWindow(bandTop, bandBottom, trackOffset, layerOffset,
                               docx::Direction(m_pDoc), docx::PixelsPerUnit(m_pDoc));
        const double k = docx::Direction(m_pDoc) < 0 ? -1.0 : 1.0;
        // The factor k turns both comparisons round for depths that run upwards. The band can
        // narrow the window but not widen it: a page of 1000 to 1500 with a band of 1100 to 1200
        // gives 1100 to 1200.
        if (k * (b.viewTop - m_dViewTop) > 0)
            m_dViewTop = b.viewTop;
        if (k * (b.viewBottom - m_dViewBottom) < 0)
            m_dViewBottom = b.viewBottom;
        // A band wholly off the page would leave the ends crossed. Page 1000 to 1500 with band
        // 1600 to 1700 gives top 1600 and bottom 1500, so the bottom is set to 1600 and the window
        // is empty.
        if (k * (m_dViewBottom - m_dViewTop) < 0)
            m_dViewBottom = m_dViewTop;
        // The measured depths are taken again from the narrowed window, or they would still cover
        // the whole page.
        m_dMdTop = docx::ViewDepthToMd(m_pDoc, uwi, m_dViewTop, 0);
        m_dMdBottom = docx::ViewDepthToMd(m_pDoc, uwi, m_dViewBottom, 1);
    }
    m_ptSavedOrg = dc.viewportOrg();
    m_nLayerShift = w.shift;
    if (IsVertical()) {
        dc.setViewportOrg(m_ptSavedOrg.x(), m_ptSavedOrg.y() + w.shift);
        // The rectangle moves against the origin, so it covers the same place on the device while
        // depths drawn through this DC land shifted. m_rcLayerDevice is already in device pixels
        // and is left alone.
        m_rcLayer.top -= w.shift;
        m_rcLayer.bottom -= w.shift;
    } else {
        dc.setViewportOrg(m_ptSavedOrg.x() + w.shift, m_ptSavedOrg.y());
        m_rcLayer.left -= w.shift;
        m_rcLayer.right -= w.shift;
    }
}

void CLayerView::EndBandWindow() {
    // The flag is cleared as it is read, so a second call, or a call with no band in force,
    // changes nothing. The saved window has meaning just while the flag is set.
    if (!std::exchange(m_bBandWindow, false))
        return;
    m_dViewTop = m_pageWindow[0];
    m_dViewBottom = m_pageWindow[1];
    m_dMdTop = m_pageWindow[2];
    m_dMdBottom = m_pageWindow[3];
}

// Applies the shift found by the last PrepareLayerDC to a DC without touching m_rcLayer, which has
// already been moved. The DC's origin must be unshifted at this point, as the shift is added to
// whatever is there and that origin becomes the one to restore.
void CLayerView::ReapplyLayerDC(DC& dc) {
    m_ptSavedOrg = dc.viewportOrg();
    if (IsVertical())
        dc.setViewportOrg(m_ptSavedOrg.x(), m_ptSavedOrg.y() + m_nLayerShift);
    else
        dc.setViewportOrg(m_ptSavedOrg.x() + m_nLayerShift, m_ptSavedOrg.y());
}

void CLayerView::RestoreViewportOrg(DC& dc) {
    dc.setViewportOrg(m_ptSavedOrg.x(), m_ptSavedOrg.y());
}

// ---- rectangles and clipping ----------------------------------------------------

void CLayerView::SetLayerRect(DC& dc, const Rect& rect, bool belowHeader) {
    m_bRectBelowHeader = belowHeader;
    m_rcLayer = rect;
    // The device rectangle is taken with the mapping the DC has now, so this must come before
    // PrepareLayerDC moves the origin; otherwise the clip regions would move along with the depth
    // offset.
    m_rcLayerDevice = dc.lpToDp(rect);
}

static Rect belowHeader(Rect r, bool vertical, bool already, int header) {
    if (vertical) {
        // A rectangle that does not yet leave out the header is moved down by it, and in both
        // cases the result starts no higher than the header. With a header of 50, a top of 30
        // becomes 80, or 50 when it was already marked as below.
        r.top = std::max(already ? r.top : header + r.top, header);
    } else {
        r.left = std::max(already ? r.left : header + r.left, header);
    }
    return r;
}

Rect CLayerView::GetLayerRect() const {
    return belowHeader(m_rcLayer, IsVertical(), m_bRectBelowHeader, HeaderHeight());
}

Rect CLayerView::GetDataRect() const {
    return belowHeader(m_rcLayerDevice, IsVertical(), m_bRectBelowHeader, HeaderHeight());
}

bool CLayerView::IntersectLayerRect(Rect& out, const Rect& a, const Rect& b) const {
    Rect i = a.intersected(b);
    if (i.isEmpty())
        return false;
    const int h = HeaderHeight();
    if (IsVertical())
        i.top = std::max(i.top, h);
    else
        i.left = std::max(i.left, h);
    // The output is written just when the rectangles meet; on false the caller's rectangle keeps
    // its old content.
    out = i;
    return true;
}

void CLayerView::ClipToLayer(DC& dc) const {
    // The region is built from the device rectangle, so the clip stays put while the origin is
    // shifted. It remains selected after the call, and later drawing is cut by it until another
    // clip is chosen.
    Rect r = GetDataRect();
    const int h = HeaderHeight();
    if (IsVertical())
        r.top = std::max(r.top, h + 1);
    else
        r.left = std::max(r.left, h);
    const Region rgn = Region::rect(r);
    dc.selectClipRgn(&rgn);
}

void CLayerView::ClipToHeading(DC& dc) const {
    dc.selectClipRgn(nullptr);
    const Rect& d = m_rcLayerDevice;
    const int h = HeaderHeight();
    const Rect r = IsVertical() ? Rect(d.left, d.top, d.right, d.top + h)
                                : Rect(d.left, d.top, d.left + h, d.bottom);
    const Region rgn = Region::rect(r);
    dc.selectClipRgn(&rgn);
}

int CLayerView::HeadingStripLength(const DC& dc) const {
    const CLogConfigSet* cfg = m_pDoc ? docx::Config(m_pDoc) : nullptr;
    // Without a document or configuration the strip is 0 pixels long, which leaves no room for
    // heading rows.
    const double inches = cfg ? cfg->m_HEADER_LENGTH.GetValue(0) : 0.0;
    return InchesToPixels(&dc, IsVertical() ? 'y' : 'x', inches);
}

void CLayerView::ClipToPrintHeading(DC& dc) const {
    const int h = HeadingStripLength(dc);
    const Rect& d = m_rcLayerDevice;
    // On paper the heading strip lies beyond the data, below it on a vertical log and to its right
    // on a horizontal one, whereas ClipToHeading takes the strip at the start of the layer.
    const Rect r = IsVertical() ? Rect(d.left, d.bottom, d.right, d.bottom + h)
                                : Rect(d.right, d.top, d.right + h, d.bottom);
    const Region rgn = Region::rect(r);
    dc.selectClipRgn(&rgn);
}

// ---- grids ----------------------------------------------------------------------

ColorRef CLayerView::GridColor(const DC& dc) const {
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    ColorRef c = cfg ? docx::ColorOf(int(cfg->m_FG_COLOR.GetValue(0))) : kBlack;
    if (IsMonochromeOutput(dc, docx::ColorMode(m_pDoc)))
        c = kBlack;
    return c;
}

void CLayerView::DrawLayerGrids(DC& dc) {
    if (!m_bVisible || !m_bGridEnabled)
        return;
    ClipToLayer(dc);
    // Transparent background keeps the gaps of dashed and dotted grid pens from painting over what
    // is already there.
    const int oldMode = dc.setBkMode(kTransparent);
    if (holdsYes(m_pLayer->m_X_GRID_DISPLAY))
        DrawXGrid(dc);
    if (holdsYes(m_pLayer->m_Y_GRID_DISPLAY))
        DrawYGrid(dc);
    dc.setBkMode(oldMode);
}

void CLayerView::DrawXGrid(DC& dc) {
    if (!m_bVisible || !m_bGridEnabled)
        return;
    const QString& t = m_pLayer->m_X_GRID_TYPE;
    if (t == QLatin1String("Linear"))
        DrawLinearXGrid(dc);
    else if (t == QLatin1String("ln"))
        DrawLogXGrid(dc, 0, true);
    else if (t == QLatin1String("Logarithmic") || t == QLatin1String("Log10"))
        DrawLogXGrid(dc, 10, false);
}

namespace {
Pen gridPen(const QString& style, const CNumberText& width, int factor, ColorRef color) {
    return makePen(PenStyleFromName(style), int(std::trunc(width.GetValue(0))) * factor, color);
}
void valueLine(DC& dc, bool vertical, const Rect& layer, int header, int pos) {
    if (vertical) {
        dc.moveTo(layer.left + pos, header);
        dc.lineTo(layer.left + pos, layer.bottom + 5);
    } else {
        dc.moveTo(header, layer.top + pos);
        dc.lineTo(layer.right + 5, layer.top + pos);
    }
}
} // namespace

void CLayerView::DrawLinearXGrid(DC& dc) {
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    if (!cfg)
        return;
    const ColorRef color = GridColor(dc);
    const bool vertical = IsVertical();
    const int span = vertical ? m_rcLayer.width() : m_rcLayer.height();
    const int header = HeaderHeight();
    const int f = dpiFactorX(dc);
    struct Set {
        const CNumberText& cycles;
        Pen pen;
    };
    // The order matters: increments first, then minor and major lines, so that a heavier line
    // covers a lighter one at the same place. Increment pens use factor 1 and do not grow with the
    // device resolution as the other two do.
    const Set sets[] = {
        {m_pLayer->m_X_INC_CYCLE, gridPen(cfg->m_GRID_INC_L_STYLE, cfg->m_GRID_INC_L_WIDTH, 1, color)},
        {m_pLayer->m_X_MINOR_CYCLE,
         gridPen(cfg->m_GRID_MINOR_L_STYLE, cfg->m_GRID_MINOR_L_WIDTH, f, color)},
        {m_pLayer->m_X_MAJOR_CYCLE,
         gridPen(cfg->m_GRID_MAJOR_L_STYLE, cfg->m_GRID_MAJOR_L_WIDTH, f, color)},
    };
    const Pen old = dc.pen();
    for (const Set& s : sets) {
        // Empty, zero and negative counts skip the set, so each of the three grids can be switched
        // off alone.
        if (s.cycles.IsNull() || !(s.cycles.GetValue(0) > 0))
            continue;
        dc.selectPen(s.pen);
        for (int p : LinearGridPositions(span, s.cycles.GetValue(0)))
            valueLine(dc, vertical, m_rcLayer, header, p);
    }
    dc.selectPen(old);
}

void CLayerView::DrawLogXGrid(DC& dc, int base, bool natural) {
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    if (!cfg || m_pLayer->m_X_GRID_CYCLE.IsNull() || m_pLayer->m_X_GRID_CYCLE.GetValue(0) < 1)
        return;
    UpdateScaleState();
    const ColorRef color = GridColor(dc);
    const bool vertical = IsVertical();
    const int span = vertical ? m_rcLayer.width() : m_rcLayer.height();
    const int cycles = int(m_pLayer->m_X_GRID_CYCLE.GetValue(0));
    auto widthOf = [](const CNumberText& w) {
        return ScaleLineWidth(nullptr, int(std::trunc(w.GetValue(0))), false);
    };
    const Pen boundary =
        natural ? makePen(PenStyleFromName(cfg->m_GRID_INC_L_STYLE), widthOf(cfg->m_GRID_INC_L_WIDTH), color)
                : makePen(PenStyleFromName(cfg->m_GRID_MAJOR_L_STYLE), widthOf(cfg->m_GRID_MAJOR_L_WIDTH), color);
    const Pen inner =
        makePen(PenStyleFromName(cfg->m_GRID_INC_L_STYLE), widthOf(cfg->m_GRID_INC_L_WIDTH), color);
    const int header = HeaderHeight();
    const Pen old = dc.pen();
    // With HasViewData() true the inner lines are counted from each cycle's start, otherwise back
    // from its end. The positions include one cycle past the span, whose lines fall outside the
    // layer's clip unless the grid shift brings them in.
    for (const LogGridLine& l : LogGridPositions(span, cycles, base, HasViewData())) {
        dc.selectPen(l.boundary ? boundary : inner);
        if (vertical) {
            const int x = m_rcLayer.left + l.pos - m_nLogGridShift;
            dc.moveTo(x, header);
            dc.lineTo(x, m_rcLayer.bottom);
        } else {
            // On a horizontal log positions are measured upwards from the bottom edge, so both the
            // position and the grid shift change sign against the vertical case.
            const int y = m_rcLayer.top + m_rcLayer.height() - l.pos + m_nLogGridShift;
            dc.moveTo(header, y);
            dc.lineTo(m_rcLayer.right, y);
        }
    }
    dc.selectPen(old);
}

void CLayerView::DrawYGrid(DC& dc) {
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    if (!m_bVisible || !m_bGridEnabled || !cfg || cfg->m_Y_GRID_TYPE != QLatin1String("Linear"))
        return;
    DrawLinearYGrid(dc);
}

void CLayerView::DrawLinearYGrid(DC& dc) {
    const CLogConfigSet* cfg = docx::Config(m_pDoc);
    if (!cfg)
        return;
    DepthGridInput in;
    in.topDepth = docx::TopDepth(m_pDoc);
    in.stepResult = docx::GridIntervals(m_pDoc, cfg->m_Y_GRID_INC.GetValue(0), &in.step);
    in.incActive = !cfg->m_Y_GRID_INC.IsNull();
    in.minorActive = !cfg->m_Y_GRID_MINOR.IsNull();
    in.majorActive = !cfg->m_Y_GRID_MAJOR.IsNull();
    in.yMajor = cfg->m_Y_GRID_MAJOR.GetValue(0);
    in.yMinor = cfg->m_Y_GRID_MINOR.GetValue(0);
    in.logScale = docx::LogScale(m_pDoc);
    // At these scales DepthGridTicks takes its intervals from the document instead of the
    // configuration, so they are asked for here. The limit of 120 must match the one there, or the
    // intervals would be read while still 0 and end the grid early.
    if (in.logScale <= 120) {
        double dummy = 0;
        in.majorInterval = docx::GridIntervals(m_pDoc, in.yMajor, &dummy);
        in.minorInterval = docx::GridIntervals(m_pDoc, in.yMinor, &in.minorIntervalOut);
    }
    in.metric = docx::IsMetric(m_pDoc);
    const bool vertical = IsVertical();
    in.span = vertical ? m_rcLayer.width() : m_rcLayer.height();
    in.end = vertical ? m_rcLayer.bottom : m_rcLayer.right;
    in.ruler = m_pLayer->m_Y_GRID_STYLE == QLatin1String("Ruler");
    in.depthToPixel = [this](double d) { return docx::DepthToPixel(m_pDoc, d, nullptr); };
    const ColorRef color = GridColor(dc);
    const int f = dpiFactorX(dc);
    const Pen major = gridPen(cfg->m_GRID_MAJOR_L_STYLE, cfg->m_GRID_MAJOR_L_WIDTH, f, color);
    const Pen minor = gridPen(cfg->m_GRID_MINOR_L_STYLE, cfg->m_GRID_MINOR_L_WIDTH, f, color);
    const Pen inc = gridPen(cfg->m_GRID_INC_L_STYLE, cfg->m_GRID_INC_L_WIDTH, 1, color);
    const Pen old = dc.pen();
    for (const DepthTick& t : DepthGridTicks(in)) {
        dc.selectPen(t.kind == TickKind::Major ? major : t.kind == TickKind::Minor ? minor : inc);
        if (vertical) {
            dc.moveTo(m_rcLayer.left, t.pixel);
            dc.lineTo(m_rcLayer.left + t.length, t.pixel);
        } else {
            dc.moveTo(t.pixel, m_rcLayer.top);
            dc.lineTo(t.pixel, m_rcLayer.top + t.length);
        }
    }
    dc.selectPen(old);
}

// ---- heading lines and scale labels ----------------------------------------------

void CLayerView::DrawHeadingCell(DC& dc, int flag, int* line, const QString* text) {
    // Off the printer this does nothing at all, and the line counter does not advance either.
    if (!dc.isPrinting() && !m_bPrintPass)
        return;
    const int H = HeadingStripLength(dc);
    const Rect cell = IsVertical()
                          ? Rect(m_rcLayer.left, m_rcLayer.bottom, m_rcLayer.right, m_rcLayer.bottom + H)
                          : Rect(m_rcLayer.right, m_rcLayer.top, m_rcLayer.right + H, m_rcLayer.bottom);
    DrawHeadingLine(dc, flag, line, cell, true, text);
}

void CLayerView::DrawTextCell(DC& dc, int flag, int* line, const QString* text) {
    DrawHeadingLine(dc, flag, line, m_rcLayer, false, text);
}

// Writes one heading line, or one layer name across the strip, on screen or on paper. Lines along
// the track stack in quarter-inch rows through the counter in line; names across it take numbered
// slots instead. When m_bCountHeadingSlots is set, a name is measured and not drawn, so that the
// slot settings can be based on the sizes found.
void CLayerView::DrawHeadingLine(DC& dc, int /*flag*/, int* line, const Rect& cell, bool print,
                                 const QString* text, bool plainArial) {
    if (print)
        ClipToPrintHeading(dc);
    else
        ClipToHeading(dc);
    // This return comes before the counter moves, so a layer with its scale display switched off
    // leaves no gap between the lines of its neighbours.
    if (holdsNo(m_pLayer->m_X_SCALE_DISPLAY))
        return;
    const bool vertical = IsVertical();
    const char axis = vertical ? 'y' : 'x';
    const int H = HeadingStripLength(dc);
    SetTextOrientation();
    // The line counter counts quarter-inch rows and a double line takes two,
    // so that single and double lines of one track's layers stack apart. A
    // name written across the strip takes a slot of the track's width
    // instead, beyond the rows (below).
    const bool across = vertical ? m_nTextOrientation == 2700 : m_nTextOrientation == 0;
    const int rows = across ? 0 : m_bDoubleHeadingLine ? 2 : 1;
    const double lh = 0.25 * rows;
    const int first = *line;
    *line += rows;
    // A line beyond the rows' part of the strip is dropped (the counter
    // stays advanced).
    if (rows > 0 && !HeadingRowsFit(dc, first, rows))
        return;
    // A name written across with no text takes no slot.
    if (across && text && text->isEmpty())
        return;
    const int oldMode = dc.setBkMode(kTransparent);
    // Rows count from the data side of the strip. At 96 dpi with a 2 inch strip H is 192; a double
    // line starting at row 1 moves the counter to 3, so end is 192 - 72 = 120 on screen.
    const int end = H - InchesToPixels(&dc, axis, *line * 0.25);
    int pos = end;
    if (print) {
        const int cellStart = vertical ? cell.top : cell.left;
        // On paper the strip is mirrored and the rows grow away from the data. In the same example
        // this is the cell's start + 192 - 120 - 48, which is 24 pixels or one row into the strip.
        pos = cellStart + H - end - InchesToPixels(&dc, axis, lh);
        ClipToPrintHeading(dc);
    }
    int esc = m_nTextEscapement;
    // Positive angles are forced to the one that reads properly for this log direction; zero and
    // negative ones pass unchanged.
    if (esc > 0)
        esc = vertical ? 2700 : 900;
    // A page writes the screen's font scaled to it: sized in points at the
    // page's resolution it would cut names the screen shows whole.
    Font font;
    ColorRef color = kBlack;
    if (plainArial)
        font =
            CreateLogFont(ScreenFontPixels(&dc, 9, 'y'), ScreenFontPixels(&dc, 4, 'x'), esc,
                          m_nTextOrientation > 0 ? esc : 0, (m_bTextBold || !vertical) ? 700 : 400,
                          m_bTextItalic, false, QStringLiteral("Arial"));
    else
        color = CreateRtfLayerFont(dc, esc, m_nTextOrientation > 0 ? esc : 0, font, -1);
    const Font oldFont = dc.selectFont(font);
    // A given text, even an empty one, is the line; only no text names the layer.
    QString s = text ? *text : m_pLayer->m_ID;
    const int mid = vertical ? (cell.left + cell.right) / 2 : (cell.top + cell.bottom) / 2;
    // A name written across the strip takes its own slot of the track's
    // width, so that the names of a track's layers stand apart, in the part
    // of the strip between the rows the track's heading lines take (a dip
    // legend, a curve's line and scale) and the track's title.
    const int used = InchesToPixels(&dc, axis, m_nHeadingBandRows * 0.25);
    // What is left for names lies between the title and the rows. With H 192, a title room of 30
    // and 2 rows of 24 pixels, free is 114 and runs from 30 to 144. The clamp gives 0 when title
    // and rows fill the strip.
    int free = std::clamp(H - m_nHeadingTitleRoom - used, 0, H);
    int freeStart = m_nHeadingTitleRoom;
    int slotMid = mid;
    if (across) {
        // Each name takes the next number, also while counting, so m_nHeadingSlotsUsed tells
        // afterwards how many slots this layer needs.
        const int slot = m_nHeadingSlot + m_nHeadingSlotsUsed++;
        if (m_bCountHeadingSlots) {
            // Its ink across: the letters' height without the room for accents.
            const DC::TextMetrics tm = dc.getTextMetrics();
            m_nHeadingNameLength = std::max(m_nHeadingNameLength, dc.getTextExtent(s).width() + 4);
            m_nHeadingNameThickness = std::max(m_nHeadingNameThickness, tm.ascent + tm.descent - tm.internalLeading);
            // This early way out has to put back the font and background mode itself, as the
            // common ending below is not reached.
            dc.selectFont(oldFont);
            dc.setBkMode(oldMode);
            return;
        }
        const int slotCount = std::max(1, m_nHeadingSlots);
        const int bands = std::clamp(m_nHeadingNameBands, 1, slotCount);
        // Slots per band, rounded up: 5 slots in 2 bands give 3, so slots 0 to 2 go into band 0
        // and slots 3 and 4 into band 1.
        const int perBand = (slotCount + bands - 1) / bands;
        const int lo = vertical ? cell.left : cell.top, size = vertical ? cell.width() : cell.height();
        // The names are centred in equal parts of the track: with size 120 and 3 per band the
        // centres are 20, 60 and 100. A slot beyond the planned count stays at the middle of the
        // cell.
        if (perBand > 1 && slot < slotCount)
            slotMid = lo + int((2LL * (slot % perBand) + 1) * size / (2LL * perBand));
        // The band of this slot: the first nearest the title.
        if (bands > 1 && slot < slotCount) {
            // The free part is shared evenly by the bands: 114 over 2 bands gives 57 each, and the
            // second band starts at 30 + 57 = 87.
            free /= bands;
            freeStart += (slot / perBand) * free;
        }
    }
    // A line longer than its room (the cell's width, or the free part of the
    // strip for a name written across it) is shortened there rather than
    // written over another heading; a name keeps clear of both ends of its
    // part by as much at any resolution.
    {
        const bool alongX = m_nTextOrientation == 0 || (vertical && m_nTextOrientation != 2700);
        const int ends = across ? 2 * std::max(2, InchesToPixels(&dc, axis, 1.0 / 48)) : 4;
        // Text running along the track's width is limited by the cell. Text running along the
        // strip gets the name's free part when it is written across, and otherwise the whole strip
        // length, less the margin at its ends.
        const int room = (alongX == vertical ? (vertical ? cell.width() : cell.height()) : across ? free : H) - ends;
        const QString whole = s;
        s = FitHeadingText(dc, s, room);
        // Remembers the full name, what was shown and where. The full width is stored as 0 when
        // nothing was cut, so a non-zero value means that the name was shortened.
        if (across)
            m_headingNameShown = {whole, s, s == whole ? 0 : dc.getTextExtent(whole).width(), freeStart,
                                  freeStart + free};
    }
    const int freeMid = freeStart + free / 2;
    if (vertical) {
        if (m_nTextOrientation == 2700)
            DrawTextBox(dc, s, slotMid, print ? cell.bottom - freeMid : freeMid, 0x25, kTransparent, color);
        else
            DrawScaledText(dc, s, mid, pos, 0x29, kTransparent, color);
    } else {
        const unsigned flags = m_bDoubleHeadingLine ? 0x226 : 0x224;
        if (m_nTextOrientation != 0)
            DrawTextBox(dc, s, pos, mid, flags, kTransparent, color);
        else
            DrawScaledText(dc, s, print ? cell.right - freeMid : freeMid, slotMid, 0x25, kTransparent, color);
    }
    dc.selectFont(oldFont);
    dc.setBkMode(oldMode);
}

int CLayerView::HeadingRowsWithin(const DC& dc, char axis, int length) {
    // A device on which a quarter inch comes to no pixels would keep the loop below running for
    // ever.
    if (InchesToPixels(&dc, axis, 0.25) <= 0)
        return 0;
    int rows = 0;
    // Each total is converted afresh, so rounding agrees with the positions used when drawing.
    // With 24 pixels to a row, a length of 100 holds 4 rows.
    while (InchesToPixels(&dc, axis, (rows + 1) * 0.25) <= length)
        ++rows;
    return rows;
}

bool CLayerView::HeadingRowsFit(const DC& dc, int first, int count) const {
    // While names are being counted nothing is drawn, so a line must not be dropped for want of
    // room.
    if (m_bCountHeadingSlots)
        return true;
    // A negative m_nHeadingRowsRoom means that no limit was given, and the strip's own length
    // decides. With room for 4 rows, a double line starting at row 3 does not fit, but a single
    // one does.
    const int room = m_nHeadingRowsRoom >= 0
                         ? m_nHeadingRowsRoom
                         : HeadingRowsWithin(dc, IsVertical() ? 'y' : 'x', HeadingStripLength(dc));
    return first >= 0 && first + count <= room;
}

QString CLayerView::FitHeadingText(const DC& dc, const QString& text, int room) {
    if (room <= 0)
        return {};
    if (dc.getTextExtent(text).width() <= room)
        return text;
    const QString more = QStringLiteral("\u2026");
    QString s = text;
    // At least one character is kept, so the result can still be wider than the room when even
    // that character with the ellipsis is too wide.
    while (s.size() > 1 && dc.getTextExtent(s + more).width() > room)
        s.chop(1);
    return s + more;
}

// Breaks lines at blanks so that each fits the room, and shortens a word that is too wide on its
// own. Lines that already fit keep their spacing, while in broken ones repeated blanks become one.
// A room of 0 or less turns wrapping off.
QStringList CLayerView::WrapLabelLines(const DC& dc, const QStringList& lines, int room) {
    QStringList out;
    for (const QString& line : lines) {
        if (room <= 0 || dc.getTextExtent(line).width() <= room) {
            out << line;
            continue;
        }
        const qsizetype before = out.size();
        QString current;
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString tried = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (dc.getTextExtent(tried).width() <= room) {
                current = tried;
                continue;
            }
            if (!current.isEmpty())
                out << current;
            current.clear();
            if (dc.getTextExtent(word).width() <= room)
                current = word;
            else
                out << FitHeadingText(dc, word, room);
        }
        // The size test catches a wide line made of blanks alone: it yields no word, yet must
        // still give one output line so that the label keeps its line count.
        if (!current.isEmpty() || out.size() == before)
            out << (current.isEmpty() ? FitHeadingText(dc, line, room) : current);
    }
    return out;
}

namespace {
// The widest line and where lines written from x with DrawScaledText's
// alignment start.
std::pair<int, int> LabelSpan(const DC& dc, const QStringList& lines, int x, unsigned flags) {
    int w = 0;
    for (const QString& line : lines)
        w = std::max(w, dc.getTextExtent(line).width());
    // The flag names the side on which the text lies from x. With x = 100 and a width of 40, Right
    // covers 100 to 140, Center 80 to 120, and neither of them 60 to 100.
    return {(flags & dt::Right) ? x : (flags & dt::Center) ? x - w / 2 : x - w, w};
}
} // namespace

Rect CLayerView::LabelBox(const DC& dc, const QStringList& lines, int x, unsigned flags, int top, int lineHeight) {
    const auto [start, w] = LabelSpan(dc, lines, x, flags);
    return Rect(start, top, start + w, top + int(lines.size()) * lineHeight);
}

// Gives back x moved just enough for the widest line to stay between lo and hi. The far end is
// tested first and one correction is made, so a label wider than the range that passes hi ends at
// hi and sticks out at lo.
int CLayerView::KeepLabelWithin(const DC& dc, const QStringList& lines, int x, unsigned flags, int lo, int hi) {
    const auto [start, w] = LabelSpan(dc, lines, x, flags);
    if (start + w > hi)
        x -= start + w - hi;
    else if (start < lo)
        x += lo - start;
    return x;
}

int CLayerView::LabelMargin(const DC& dc) {
    return std::max(2, InchesToPixels(&dc, 'x', 1.0 / 24));
}

namespace {
// Moves `d` (device) up so that it ends at the data's base, clear of the
// closing line drawn there, and on above the labels in `taken` it would
// cover, never above the data's top.
void LiftAboveBase(Rect& d, const Rect& data, const std::vector<Rect>& taken) {
    const int base = data.bottom - 6;
    if (d.bottom <= base)
        return;
    d.offset(0, base - d.bottom);
    // Moving clear of one label can bring the box over another that was already tested, so the
    // list is gone through again until nothing moves. Each move goes up by at least one pixel,
    // which ends the loop at the data's top at the latest.
    for (bool moved = true; moved && d.top > data.top;) {
        moved = false;
        for (const Rect& r : taken)
            if (d.left < r.right && r.left < d.right && d.top < r.bottom && r.top < d.bottom) {
                d.offset(0, r.top - d.bottom);
                moved = true;
            }
    }
    if (d.top < data.top)
        d.offset(0, data.top - d.top);
}
} // namespace

// Finds how far a label at the end of a printed interval has to move up to be printed whole, in
// logical units for the caller to add to its position. The answer is 0 outside that pass, on
// horizontal logs, when the label's depth is not in the data, or when the label already ends clear
// of the base.
int CLayerView::FitAtPrintBase(DC& dc, const Rect& box, int depth) const {
    if (!m_pPane || !m_pPane->m_bPrintPass || !m_pPane->m_bPrintIntervalBase || !IsVertical() || box.isEmpty())
        return 0;
    Rect d = dc.lpToDp(box).normalized();
    const int top = d.top;
    const Rect data = GetDataRect();
    const int at = dc.lpToDp(QPoint(0, depth)).y();
    if (at < data.top || at > data.bottom || d.bottom <= data.bottom - 6)
        return 0;
    LiftAboveBase(d, data, m_pPane->m_labelRoom);
    // The labels written after it keep clear of it there.
    m_pPane->m_labelRoom.push_back(d);
    return dc.dpToLp(QPoint(0, d.top)).y() - dc.dpToLp(QPoint(0, top)).y();
}

// Finds a free place for a label by moving it down past those already placed, records it there,
// and returns the move in logical units. For example, a label at 110 to 130 against one at 100 to
// 120 moves down by 10. The caller must draw with the returned move, or the recorded room will not
// match what is on the page.
int CLayerView::TakeLabelRoom(DC& dc, const Rect& box, std::optional<int> depth) const {
    if (!m_pPane || !IsVertical() || box.isEmpty())
        return 0;
    // Device pixels: the layers of a track may each have a depth offset.
    Rect d = dc.lpToDp(box).normalized();
    const int top = d.top;
    const Rect data = GetDataRect();
    // What stands at the base of a printed interval is printed whole there.
    const int at = depth ? dc.lpToDp(QPoint(0, *depth)).y() : d.top;
    // Without a depth the label's own top stands in for it, and must then lie strictly above the
    // bottom edge; a given depth may lie right on that edge.
    const bool atBase = m_pPane->m_bPrintPass && m_pPane->m_bPrintIntervalBase && at >= data.top &&
                        (depth ? at <= data.bottom : at < data.bottom);
    // A label that the top edge of the data would cut stands whole below it;
    // one wholly outside the data is not seen and takes no room.
    if (!atBase && (d.bottom <= data.top || d.top >= data.bottom))
        return 0;
    if (d.top < data.top)
        d.offset(0, data.top - d.top);
    std::vector<Rect>& taken = m_pPane->m_labelRoom;
    // Starts over after a move, since a lower place can collide with a label tested earlier. The
    // box moves down by at least a pixel each time, so the loop comes to an end.
    for (bool moved = true; moved;) {
        moved = false;
        for (const Rect& r : taken)
            if (d.left < r.right && r.left < d.right && d.top < r.bottom && r.top < d.bottom) {
                d.offset(0, r.bottom - d.top);
                moved = true;
            }
    }
    // Done after the search downwards, which may have pushed the label past the base; from there
    // it is lifted over the labels in its way.
    if (atBase)
        LiftAboveBase(d, data, taken);
    taken.push_back(d);
    return dc.dpToLp(QPoint(0, d.top)).y() - dc.dpToLp(QPoint(0, top)).y();
}

// Like TakeLabelRoom but moves the label sideways, for labels whose height must keep showing their
// depth. If no place within the layer is free, the label stays where it is and may cover another,
// and its room is recorded all the same.
int CLayerView::TakeLabelRoomAcross(DC& dc, const Rect& box) const {
    if (!m_pPane || !IsVertical() || box.isEmpty())
        return 0;
    const Rect d = dc.lpToDp(box).normalized();
    const Rect data = GetDataRect();
    if (d.bottom <= data.top || d.top >= data.bottom)
        return 0;
    std::vector<Rect>& taken = m_pPane->m_labelRoom;
    const Rect layer = dc.lpToDp(m_rcLayer).normalized();
    auto freeAt = [&](int dx) {
        const Rect m(d.left + dx, d.top, d.right + dx, d.bottom);
        // A moved label must lie wholly inside the layer, but the place it came with is accepted
        // even if it sticks out.
        if (dx != 0 && (m.left < layer.left || m.right > layer.right))
            return false;
        return std::none_of(taken.begin(), taken.end(), [&m](const Rect& r) {
            return m.left < r.right && r.left < m.right && m.top < r.bottom && r.top < m.bottom;
        });
    };
    // The places beside each label in the way, the nearest first.
    int best = 0;
    if (!freeAt(0)) {
        std::vector<int> moves;
        for (const Rect& r : taken)
            if (d.top < r.bottom && r.top < d.bottom)
                moves.insert(moves.end(), {r.right - d.left, r.left - d.right});
        std::sort(moves.begin(), moves.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
        for (int dx : moves)
            if (freeAt(dx)) {
                best = dx;
                break;
            }
    }
    taken.push_back(Rect(d.left + best, d.top, d.right + best, d.bottom));
    return dc.dpToLp(QPoint(d.left + best, 0)).x() - dc.dpToLp(QPoint(d.left, 0)).x();
}

// Records room for something drawn at a fixed place. It is neither moved nor tested against other
// labels, so it should be called before the labels that have to keep clear of it.
void CLayerView::KeepLabelRoom(DC& dc, const Rect& box) const {
    if (m_pPane && IsVertical() && !box.isEmpty())
        m_pPane->m_labelRoom.push_back(dc.lpToDp(box).normalized());
}

void CLayerView::DrawBedLines(DC& dc, int x1, int y1, int x2, int y2) const {
    ClipToLayer(dc);
    const Pen old = dc.selectPen(makePen(ps::Solid, 2, kBlack));
    auto line = [&](int ax, int ay, int bx, int by) {
        dc.moveTo(ax, ay);
        dc.lineTo(bx, by);
    };
    // Just the two edges that lie across the depth axis are drawn; the sides of the bed stay open.
    if (IsVertical()) {
        line(x1, y1, x2, y1);
        line(x1, y2, x2, y2);
    } else {
        line(x1, y1, x1, y2);
        line(x2, y1, x2, y2);
    }
    dc.selectPen(old);
}

void CLayerView::DrawScaleLabels(DC& dc, int position, bool includeEnds, unsigned flags,
                                 int escapement, bool alternative) {
    const CNumberText* cyc[] = {&m_pLayer->m_X_MINOR_CYCLE, &m_pLayer->m_X_MAJOR_CYCLE,
                                &m_pLayer->m_X_INC_CYCLE};
    int divisions = 0;
    for (const CNumberText* c : cyc)
        if (!c->IsNull() && c->GetValue(0) > 0) {
            // The first cycle count that is filled and positive decides, in the order minor,
            // major, increment. It is cut to a whole number, so 0.5 gives 0 and no labels are
            // written.
            divisions = int(c->GetValue(0));
            break;
        }
    if (divisions <= 0 || m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() ||
        m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    const double left = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0);
    const double right = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    const double step = (right - left) / divisions;
    const bool vertical = IsVertical();
    Font font;
    const ColorRef color = CreateRtfLayerFont(dc, vertical ? escapement : 0, 0, font, 9);
    const Font oldFont = dc.selectFont(font);
    for (int i = 0; i <= divisions; ++i) {
        if (!includeEnds && (i == 0 || i == divisions))
            continue;
        // The labels are evenly spaced in value: 0 to 150 in 5 divisions gives steps of 30.
        // ValueToPixel then places them, so on a logarithmic scale they stand unevenly.
        const double value = left + i * step;
        QString text;
        // GetScaleLabel may supply its own text; otherwise the number is written without trailing
        // zeros.
        if (!GetScaleLabel(value, &text)) {
            CNumberText n(value, 5);
            n.TrimZeros();
            text = n.GetText();
        }
        const int pixel = ValueToPixel(value, left, right);
        if (vertical) {
            unsigned f = (flags | (alternative ? 0x28u : 0x20u));
            f |= i == 0 ? 2u : (i == divisions ? 0u : 1u);
            DrawTextBox(dc, text, m_rcLayer.left + pixel, position, f, kTransparent, color);
        } else {
            unsigned f = (flags | (alternative ? 0x22u : 0x20u));
            f |= i == 0 ? 0u : (i == divisions ? 8u : 4u);
            DrawScaledText(dc, text, position, m_rcLayer.top + pixel, f, kTransparent, color);
        }
    }
    dc.selectFont(oldFont);
}

// ---- fonts ------------------------------------------------------------------

RichCharFormat CLayerView::GetLayerFont(const QString& type) const {
    // The font follows the document's primary well, even when the layer's row names another well.
    return GetLayerFontFormat(Database(), docx::PrimaryUwi(m_pDoc), type, docx::IsMetric(m_pDoc));
}

ColorRef CLayerView::CreateRtfFont(DC& dc, const QString& type, int escapement, int orientation,
                                   Font& font, int pointSize) const {
    RichCharFormat cf = GetLayerFont(type);
    // Sets the DC's text colour as a side effect, besides returning it for callers that pass a
    // colour on to the text helpers.
    dc.setTextColor(cf.textColor);
    if (type == QLatin1String(kFormTopFont) && pointSize == 8)
        cf.effects &= ~cfe::Bold;
    font = FontFromFormat(&dc, cf, pointSize, escapement, orientation);
    return cf.textColor;
}

Font CLayerView::CreateLayerTextFont(const DC& dc, bool bold) const {
    return CreateLogFont(PointsToLogical(&dc, 10), PointsToLogical(&dc, 4), m_nTextEscapement,
                         m_nTextOrientation, (bold || m_bTextBold) ? 700 : 400,
                         !bold && m_bTextItalic, false, QStringLiteral("Arial"));
}

QString CLayerView::GetDepthUnitText() const {
    // Only the first letter is looked at; an empty unit text counts as feet.
    const QString u = docx::ProjectUnits(m_pDoc);
    return (!u.isEmpty() && (u.front() == QLatin1Char('M') || u.front() == QLatin1Char('m')))
               ? QStringLiteral("m")
               : QStringLiteral("ft");
}

// ---- menu and commands ----------------------------------------------------------

bool CLayerView::ShowContextMenu(int flags, int x, int y) {
    if (!m_bMenuEnabled)
        return false;
    std::vector<LayerMenuItem> menu;
    AddContextMenuItems(menu);
    // A layer that ends its own items with id 201 has built a complete menu, and the common
    // entries are not added to it.
    if (menu.empty() || menu.back().id != 201) {
        menu.push_back({});
        LayerMenuItem edit{0, QStringLiteral("Edit Options"), false, {}};
        edit.children = {{202, QStringLiteral("Edit Log"), false, {}},
                         {203, QStringLiteral("Edit Track"), false, {}},
                         {204, QStringLiteral("Edit Layer"), false, {}},
                         {205, QStringLiteral("Edit System"), false, {}},
                         {207, QStringLiteral("Layer Organizer"), false, {}}};
        menu.push_back(std::move(edit));
        menu.push_back({});
        menu.push_back({206, QStringLiteral("Add / Edit / Open Link"), false, {}});
        menu.push_back({201, QStringLiteral("Exit"), false, {}});
    }
    m_nMenuFlags = flags;
    // The point is kept because OnCommand runs later and hands it to the frame commands.
    m_ptMenu = QPoint(x, y);
    m_lastMenu = menu;
    if (m_pPane)
        m_pPane->PopupLayerMenu(this, menu, QPoint(x, y), (flags & 0x10) != 0);
    return true;
}

bool CLayerView::OnCommand(int id, long long /*extra*/) {
    if (!m_bMenuEnabled)
        return false;
    // The pending mark is dropped for ids that are not handled here too, since the menu is closed
    // either way. For those the result is false; Exit, 201, is among them.
    m_bMenuPending = false;
    if (id < 202 || id > 207 || !m_pPane)
        return false;
    switch (id) {
    case 202:
        m_pPane->RequestFrameCommand(CPaneView::FrameCommand::LogConfiguration, m_ptMenu);
        break;
    case 203:
        m_pPane->OnTrackConfiguration();
        break;
    case 204:
        m_pPane->OnLayerConfiguration(0);
        break;
    case 205:
        m_pPane->RequestFrameCommand(CPaneView::FrameCommand::SystemOptions, m_ptMenu);
        break;
    case 206:
        m_pPane->RequestFrameCommand(CPaneView::FrameCommand::LinksAtPoint, m_ptMenu);
        break;
    case 207:
        m_pPane->OnLayersOrganizer();
        break;
    }
    return true;
}

bool CLayerView::CanEdit(bool anyDepthMode) {
    if (docx::DepthMode(m_pDoc) != 2 && !anyDepthMode) {
        ui().messageBox(QStringLiteral("Please switch to Measured Depth View Mode to access editing tools."),
                        QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    const double layerOffset = m_pLayer ? m_pLayer->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    const double trackOffset = m_pTrack ? m_pTrack->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    // The sum counts, not the single offsets: 5 on the layer and -5 on the track cancel out, so
    // data are drawn at their true depth and can be edited.
    if (layerOffset + trackOffset == 0)
        return true;
    QString text = QStringLiteral("This layer or track is offset, editing tools are not available. \n"
                                  "(Layer offset: %1)\n(Track offset: %2)\n\n"
                                  "Remove offset values in order to edit data.")
                       .arg(FormatFixed(layerOffset, 2), FormatFixed(trackOffset, 2));
    ui().messageBox(text.left(200), QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
    return false;
}

// Changes one column of this layer's row, found by project, log, track and layer id. Both
// arguments enter the statement as they are, so callers pass the value already formatted by
// sqlQuote or sqlNumber. True means that the statement ran without an error, not that a row was
// changed.
bool CLayerView::UpdateLayerColumn(const QString& column, const QString& sqlValue) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    const QString sql =
        QStringLiteral("UPDATE KV_LOG_LAYER SET %1 = %2 WHERE PRJ_ID = %3 AND LOG_CONFIG_ID = %4 "
                       "AND TRACK_ID = %5 AND ID = %6")
            .arg(column, sqlValue, sqlQuote(m_pLayer->m_PRJ_ID), sqlQuote(m_pLayer->m_LOG_CONFIG_ID),
                 sqlQuote(m_pLayer->m_TRACK_ID), sqlQuote(m_pLayer->m_ID));
    try {
        db->execute(sql);
        return true;
    } catch (const DbError& e) {
        ui().messageBox(e.text() + QLatin1Char('\n') + e.stateNativeOrigin(),
                        QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
}

// False means that nothing was changed: either the value equals the present offset or the update
// failed.
bool CLayerView::SetDepthOffset(double value) {
    if (DoubleEqual(value, m_pLayer->m_DEPTH_OFFSET.GetValue(0)))
        return false;
    CNumberText next = m_pLayer->m_DEPTH_OFFSET;
    // The number written is read back from next, so the database gets the same value that memory
    // takes over.
    next.SetValue(value);
    // Memory follows the database: a refused write keeps the old offset.
    if (!UpdateLayerColumn(QStringLiteral("DEPTH_OFFSET"), sqlNumber(next.GetValue(0))))
        return false;
    m_pLayer->m_DEPTH_OFFSET = next;
    return true;
}

bool CLayerView::SetDisplay(bool visible, bool store) {
    const QString text = visible ? QStringLiteral("Y") : QStringLiteral("N");
    // With store false the choice lives in this view's copy alone; with store true a failed update
    // leaves both visibility and copy as they were.
    if (store && !UpdateLayerColumn(QStringLiteral("DISPLAY"), sqlQuote(text)))
        return false;
    m_bVisible = visible;
    // The row copy follows, so the next refresh keeps the choice.
    m_pLayer->m_DISPLAY = text;
    return true;
}

QString CLayerView::GetLayerLabel() const {
    // Three blanks in front mark a hidden layer, so the label is not a key to look the layer up
    // by.
    return m_bVisible ? m_pLayer->m_ID : QStringLiteral("   ") + m_pLayer->m_ID;
}

QString CLayerView::FrameTitle() const {
    QString t = QStringLiteral("<") + docx::Units(m_pDoc) + QStringLiteral("> ") + docx::ProjectId(m_pDoc);
    if (m_pLayer && !m_pLayer->m_UWI.isEmpty())
        t += QStringLiteral(" [") + m_pLayer->m_UWI + QLatin1Char(']');
    return t;
}

void CLayerView::UpdateFrameTitle() {
    // The document gets the title even when there is no pane to show it.
    const QString t = FrameTitle();
    if (m_pPane)
        m_pPane->SetFrameTitle(t);
    docx::SetTitle(m_pDoc, t);
}

QString CLayerView::GetLayerWellId() const {
    // A question only: the depth mode stays where it is.
    return docx::PrimaryUwi(m_pDoc);
}

int CLayerView::GetDepthMode() const {
    return docx::DepthMode(m_pDoc);
}

double CLayerView::ToDisplayDepth(double md, int option) const {
    return docx::MdToViewDepth(m_pDoc, GetLayerWellId(), md, option);
}

double CLayerView::ConvertDepth(double viewDepth, int option) const {
    return docx::ViewDepthToMd(m_pDoc, GetLayerWellId(), viewDepth, option);
}

int CLayerView::CountTrackBorders(bool countNo) {
    int yes = 0, no = 0;
    CLogTrackSet set(Database());
    // The count covers the tracks of the whole project, not just those of this log.
    set.m_filter = QStringLiteral("PRJ_ID = %1").arg(sqlQuote(m_pTrack ? m_pTrack->m_PRJ_ID : QString()));
    try {
        if (set.Open()) {
            for (; !set.IsEOF(); set.MoveNext()) {
                if (set.m_DISPLAY.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
                    continue;
                for (const QString* b : {&set.m_LEFT_BORDER, &set.m_RIGHT_BORDER}) {
                    // A border field that is neither y nor n, such as an empty one, counts on
                    // neither side.
                    if (b->compare(QLatin1String("y"), Qt::CaseInsensitive) == 0)
                        ++yes;
                    else if (b->compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
                        ++no;
                }
            }
            set.Close();
        }
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
    // The result is twice the number of borders: three shown tracks with both borders set to y
    // hold 6 and give 12. After a database error it rests on the rows read up to then.
    return 2 * (countNo ? no : yes);
}

// ---- drag feedback ---------------------------------------------------------------

void CLayerView::DrawSelectionMarker(bool outline) {
    if (!m_pPane)
        return;
    Rect r = m_pPane->SelectionRect().normalized();
    // The marker must not cover the heading, so its start is held below the header while the other
    // sides follow the selection.
    if (IsVertical())
        r.top = std::max(r.top, HeaderHeight());
    else
        r.left = std::max(r.left, HeaderHeight());
    m_rcMarker = r;
    m_pPane->SetMarkerOverlay(r, outline ? kv::RGB(255, 0, 0) : m_crMarker, outline);
}

// Ends the marker feedback: the overlay is taken off the pane and the saved image dropped. Nothing
// is copied to the screen here.
void CLayerView::BlitLayerBitmap() {
    if (m_pPane)
        m_pPane->ClearMarkerOverlay();
    m_bmpSaved = QImage();
}

void CLayerView::DeleteSavedBitmap() {
    m_bmpSaved = QImage();
}

// ---- the stand-in of layers not built yet -----------------------------------------

CUnbuiltLayerView::CUnbuiltLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                     QString className)
    : CLayerView(pane, doc, row), m_className(std::move(className)) {
    m_bDataBound = true;
    m_bGridEnabled = true;
}

QString CUnbuiltLayerView::HeadingText() const {
    return m_pLayer->m_ID + QStringLiteral(" (layer not available yet)");
}

void CUnbuiltLayerView::DrawLayer(DC& dc, CPaneView*, int) {
    if (!m_bVisible)
        return;
    ClipToLayer(dc);
    const Pen old = dc.selectPen(makePen(ps::Dot, 0, kv::RGB(128, 128, 128)));
    // The empty brush keeps the inside of the frame unpainted, so grids drawn earlier stay
    // visible. The frame is set in by one pixel below, so that the layer's clip does not cut it.
    const Brush oldBrush = dc.selectBrush(nullBrush());
    const Rect r = GetLayerRect();
    dc.rectangle(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    dc.selectBrush(oldBrush);
    dc.selectPen(old);
}

void CUnbuiltLayerView::DrawHeading(DC& dc, int, int* line) {
    // The text is held in a local because the heading code takes a pointer; a null pointer would
    // write the bare layer id without the notice.
    const QString t = HeadingText();
    DrawTextCell(dc, 0, line, &t);
}

void CUnbuiltLayerView::DrawPrintHeading(DC& dc, int, int* line) {
    const QString t = HeadingText();
    DrawHeadingCell(dc, 0, line, &t);
}
