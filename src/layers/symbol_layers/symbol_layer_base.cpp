#include "layers/symbol_layers/symbol_layer_base.h"

#include "layers/symbol_layers/symbol_kinds.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "logview/doc_access.h"
#include "logview/layer_mapping.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

#include <QKeyEvent>

#include <algorithm>

namespace docx = kv::logview::docx;

namespace kv::symlayers {

// ---- the selection frame --------------------------------------------------------------

CSymbolTracker::CSymbolTracker() {
    m_nStyle = dottedLine | resizeInside;
    m_nHandleSize = 6;
    m_sizeMin = QPoint(5, 5);
}

int CSymbolTracker::HitTest(QPoint p) const {
    const Rect r = m_rect.normalized();
    if (r.isEmpty() || !r.contains(p.x(), p.y()))
        return hitNothing;
    if (m_bHandlesEnabled) {
        const int mask = GetHandleMask();
        for (int h = 0; h < 8; ++h)
            if ((mask & (1 << h)) && handleRect(h).contains(p.x(), p.y()))
                return h;
    }
    return hitMiddle;
}

bool CSymbolTracker::MovesTop(int h, bool vertical) {
    return vertical ? (h == hitTopLeft || h == hitTopRight || h == hitTop)
                    : (h == hitTopLeft || h == hitBottomLeft || h == hitLeft);
}

bool CSymbolTracker::MovesBase(int h, bool vertical) {
    return vertical ? (h == hitBottomLeft || h == hitBottomRight || h == hitBottom)
                    : (h == hitTopRight || h == hitBottomRight || h == hitRight);
}

Qt::CursorShape CursorOfHandle(int handle, bool vertical) {
    if (handle == CRectTrackerBase::hitMiddle)
        return Qt::SizeAllCursor;
    const bool alongDepth = CSymbolTracker::MovesTop(handle, vertical) || CSymbolTracker::MovesBase(handle, vertical);
    return alongDepth == vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor;
}

bool ShowBuilderHelp(const QString& topic) {
    CKelvaneApp* app = CKelvaneApp::instance();
    return app && !topic.isEmpty() && app->ShowHelpTopic(topic) != 0;
}

bool HandleBuilderHelpKey(QKeyEvent* e, const QString& topic) {
    if (!e || e->key() != Qt::Key_F1 || (e->modifiers() & ~Qt::KeypadModifier))
        return false;
    ShowBuilderHelp(topic);
    e->accept();
    return true;
}

// ---- the layer base ------------------------------------------------------------------------

CSymbolLayerBase::CSymbolLayerBase(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const char* helpTopic)
    : CLayerView(pane, doc, row), m_helpTopic(helpTopic) {
    m_bMenuEnabled = true;
    m_tracker.SetPane(pane);
}

CSymbolLayerBase::~CSymbolLayerBase() {
    HideFrame();
}

int CSymbolLayerBase::DepthShift() const {
    if (!m_pDoc)
        return 0;
    const double track = m_pTrack ? m_pTrack->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    const double layer = m_pLayer ? m_pLayer->m_DEPTH_OFFSET.GetValue(0) : 0.0;
    return kv::logview::ComputeLayerWindow(0, 0, track, layer, 1, docx::PixelsPerUnit(m_pDoc)).shift;
}

QPoint CSymbolLayerBase::LayerPoint(int x, int y) const {
    const int s = DepthShift();
    return IsVertical() ? QPoint(x, y - s) : QPoint(x - s, y);
}

Rect CSymbolLayerBase::PaneRect(const Rect& r) const {
    Rect out = r;
    const int s = DepthShift();
    if (IsVertical())
        out.offset(0, s);
    else
        out.offset(s, 0);
    return out;
}

double CSymbolLayerBase::DisplayDepthAt(QPoint p, double step) const {
    return docx::PixelToDepth(m_pDoc, Along(p), step);
}

double CSymbolLayerBase::MdAt(QPoint p, double step) const {
    return ConvertDepth(DisplayDepthAt(p, step), 0);
}

double CSymbolLayerBase::ShiftedMd(double md, double shift) const {
    if (shift == 0.0)
        return md;
    return ConvertDepth(ToDisplayDepth(md, 0) + shift, 0);
}

void CSymbolLayerBase::ShowFrame(const Rect& layerRect, bool handles) {
    if (!m_pPane)
        return;
    if (m_pPane->ShownTracker() == &m_tracker)
        m_pPane->InvalidateOverlay(m_tracker.OverlayBounds());
    m_tracker.m_rect = PaneRect(layerRect.normalized());
    m_tracker.m_nStyle = handles ? (CRectTrackerBase::dottedLine | CRectTrackerBase::resizeInside)
                                 : CRectTrackerBase::dottedLine;
    m_pPane->ShowTracker(&m_tracker);
}

void CSymbolLayerBase::HideFrame() {
    if (m_pPane && m_pPane->ShownTracker() == &m_tracker)
        m_pPane->ShowTracker(nullptr);
}

bool CSymbolLayerBase::FrameShown() const {
    return m_pPane && m_pPane->ShownTracker() == &m_tracker;
}

bool CSymbolLayerBase::SetFrameCursor(bool hasSelection) {
    constexpr int kMkControl = 0x8;
    if (!m_pPane || !hasSelection || !FrameShown() || (m_pDoc && m_pDoc->m_annotationMode))
        return false;
    m_tracker.m_bHandlesEnabled = (m_nMouseFlags & kMkControl) != 0;
    const int hit = m_tracker.HitTest(m_ptMouse);
    if (hit == CRectTrackerBase::hitNothing)
        return false;
    m_pPane->setCursor(CursorOfHandle(hit, IsVertical()));
    return true;
}

void CSymbolLayerBase::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CSymbolLayerBase::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

bool CSymbolLayerBase::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QLatin1String(m_helpTopic));
}

bool CSymbolLayerBase::ShowContextMenu(int flags, int x, int y) {
    m_ptMenu = QPoint(x, y);
    return CLayerView::ShowContextMenu(flags, x, y);
}

int CSymbolLayerBase::PixelOfDepth(double md) const {
    return DepthToPixel(ToDisplayDepth(md, 0));
}

CSymbolLayerBase::Paint CSymbolLayerBase::PaintSettings() const {
    Paint p;
    p.scale = docx::LogScale(m_pDoc);
    p.colourMode = docx::ColorMode(m_pDoc);
    p.arrowed = ArrowedSubintervals(m_pDictionary);
    p.step = RepeatStep(m_pDictionary, docx::Units(m_pDoc) == QLatin1String("M"), p.scale, docx::PixelsPerUnit(m_pDoc));
    return p;
}

Rect CSymbolLayerBase::SymbolBand(const Rect& clip, const Rect& box) const {
    Rect band = clip.intersected(box);
    const Rect layer = GetLayerRect();
    if (IsVertical()) {
        band.left = layer.left;
        band.right = layer.right;
    } else {
        band.top = layer.top;
        band.bottom = layer.bottom;
    }
    return band;
}

void CSymbolLayerBase::PaintSymbol(DC& dc, CSymbol& symbol, const Rect& box, const Rect& band, bool whole,
                                   int abundance, bool boxFill, const Paint& p) {
    symbol.Prepare(dc, p.scale, 0, p.colourMode);
    if (p.arrowed) {
        SymbolDrawSettings& settings = symbolDrawSettings();
        settings.abundance = abundance;
        symbol.DrawCentered(dc, box, band, whole, HeaderHeight(), p.scale, IsVertical(), 0, p.colourMode);
        settings.abundance = 0;
    } else {
        if (boxFill) {
            ColorRef fill = 0;
            if (AbundanceBoxColor(abundance, &fill))
                dc.fillSolidRect(box.intersected(band), fill);
        } else if (abundance != 0) {
            symbol.RenderColored(dc, 0, p.colourMode, AbundanceSymbolColor(abundance), false);
        }
        symbol.DrawRepeated(dc, box, band, p.scale, p.step, IsVertical(), 0, p.colourMode, false, true);
    }
    // The picture carries this symbol's colour: the next one renders its own.
    if (!dc.isPrinting())
        symbol.ReleaseScreenBitmap();
}

void CSymbolLayerBase::AddSymbolMenuItems(std::vector<LayerMenuItem>& menu, const QString& title,
                                          const QStringList& favourites, int type, int base) const {
    constexpr int kMenuScale = 240;
    LayerMenuItem popup{0, title, false, {}};
    for (int i = 0; i < favourites.size() && base + i < kAbundanceCommand; ++i) {
        const QString& e = favourites[i];
        // The items after one without a symbol keep their numbers.
        CSymbol* symbol = FavouriteMenuSymbol(m_pDictionary, type, e);
        if (!symbol)
            continue;
        LayerMenuItem item{base + i, e.mid(e.indexOf(QLatin1Char(':')) + 1), false, {}};
        item.picture = kv::SymbolMenuPicture(*symbol, kMenuScale);
        popup.children.push_back(std::move(item));
    }
    if (!popup.children.empty())
        menu.push_back(popup);
    LayerMenuItem abundance{0, QStringLiteral("Abundance"), false, {}};
    abundance.children.push_back({kAbundanceCommand, QStringLiteral("None"), false, {}});
    for (int i = 0; i < AbundanceWords().size(); ++i)
        abundance.children.push_back({kAbundanceCommand + 1 + i, AbundanceWords().at(i), false, {}});
    menu.push_back(abundance);
    menu.push_back({210, QStringLiteral("Delete"), false, {}});
}

int CSymbolLayerBase::RowOffsetAt(int y) const {
    constexpr int kRow = 20;
    const int height = m_rcLayer.bottom - m_rcLayer.top;
    int row = ((std::max(m_rcLayer.bottom - y, 1) - 1) / kRow) * kRow;
    if (row + kRow > height)
        row = std::max(0, ((height - kRow) / kRow) * kRow);
    return row;
}

} // namespace kv::symlayers
