/*
 * Draws core photos around one chosen depth at a fixed physical scale, with a red line at that
 * depth and a labelled ruler above and below it. Opening the context menu sets the depth and
 * picking a scale sets the magnification; both are stored on the log window, where the constructor
 * of a later view finds them. The scale then drives two results: the track width, worked out from
 * the picture sizes, and the pixels per depth unit, worked out from the screen height. DrawMagCore
 * must run before the ruler of the same core, because the ruler spaces its ticks by the pixels per
 * depth unit set there.
 */
#include "layers/core/core_mag_view.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "common/core_photo_cache.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_common.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// The log window keeps each magnifier's scale and depth: its panes are built
// again (Refresh Data, the builders, a layer's options), and a new view at life
// size and depth 0 would empty the track and set its width over the user's.
const char* const kMagnifierState = "kvMagnifierState";

// The track ID is part of the key, so layers with equal IDs in two tracks keep separate entries.
QString MagnifierKey(const CLogLayerSet& layer) {
    return layer.m_TRACK_ID + QLatin1Char('|') + layer.m_ID;
}
} // namespace

// The track holds the magnified pictures: the photo layer's fitting would
// give it their log-scale width, so only the magnified width is shown.
CCorePhotoMagView::CCorePhotoMagView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCoreAnalysisView(pane, doc, row, false) {
    // The scale must be restored before the width is computed below, since the width depends on
    // it. With no entry for this layer the list is empty and the defaults stay: life size, depth
    // 0.
    if (QWidget* frame = m_pPane ? m_pPane->GetFrame() : nullptr) {
        const QVariantList kept = frame->property(kMagnifierState).toMap().value(MagnifierKey(row)).toList();
        if (kept.size() == 2) {
            m_dMagnify = kept.at(0).toDouble();
            m_magDepth = kept.at(1).toDouble();
        }
    }
    // The base refresh ran before this class's fields were set.
    UpdateMagTrackWidth();
}

// One map on the frame serves every magnifier. The property hands out a copy, so the entry is
// inserted there and the whole map set back, which leaves the other layers' entries as they were.
void CCorePhotoMagView::KeepMagnifierState() {
    QWidget* frame = m_pPane ? m_pPane->GetFrame() : nullptr;
    if (!frame || !m_pLayer)
        return;
    QVariantMap kept = frame->property(kMagnifierState).toMap();
    kept.insert(MagnifierKey(*m_pLayer), QVariantList{m_dMagnify, m_magDepth});
    frame->setProperty(kMagnifierState, kept);
}

void CCorePhotoMagView::RefreshLayer() {
    CCoreAnalysisView::RefreshLayer();
    UpdateMagTrackWidth();
}

// Any unit other than M, in either case, is treated as feet.
bool CCorePhotoMagView::IsMetric() const {
    return docx::Units(m_pDoc).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
}

// Ten decimals for feet match the ten fraction digits FormatMagDepth reads, so inches survive the
// trip through text.
QString CCorePhotoMagView::MagDepthText(double depth) const {
    return QString::number(depth, 'f', IsMetric() ? 2 : 10);
}

QString CCorePhotoMagView::FormatMagDepth(const QString& depth) const {
    return FormatMagDepth(depth, IsMetric());
}

QString CCorePhotoMagView::FormatMagDepth(const QString& depth, bool metric) {
    if (metric)
        return QString::number(depth.toDouble(), 'f', 2);
    // Feet are split as text, and the fraction is padded to ten digits so that its place value is
    // fixed: "1234.5" gives 5000000000 / 1e10 = 0.5 and reads 1234' 6.00". A whole number of feet
    // gets no inches part.
    const int dot = depth.indexOf(QLatin1Char('.'));
    const QString feet = dot < 0 ? depth : depth.left(dot);
    const QString frac = dot < 0 ? QString() : depth.mid(dot + 1).left(10).leftJustified(10, QLatin1Char('0'));
    const double fraction = frac.toLongLong() / 1e10;
    QString out = QString::number(feet.toLongLong()) + QStringLiteral("' ");
    if (fraction > 0)
        out += QString::number(fraction * 12.0, 'f', 2) + QLatin1Char('"');
    return out;
}

void CCorePhotoMagView::RulerStep(double magnify, bool metric, double* step, int* labelLeft) {
    // The two smallest scales, 1:4 and 1:5, take the coarser step, a tenth of a metre or one inch;
    // the others use a centimetre or half an inch.
    if (magnify == 40 || magnify == 50) {
        *step = metric ? 0.1 : 1.0 / 12.0;
        *labelLeft = metric ? 10 : 3;
    } else {
        *step = metric ? 0.01 : 1.0 / 24.0;
        *labelLeft = metric ? 30 : 5;
    }
}

double CCorePhotoMagView::WidthFactor(const CCoreAnalysisData& c) const {
    const double pct = c.m_strScalePct.GetValue(0.0);
    // The core's scale percentage is undone first: a photo stored at 50 percent gives L = 2, so at
    // 1:2 the factor is 2 * 0.5 = 1. A missing or non-positive percentage counts as 100.
    const double L = 100.0 / std::trunc(pct > 0 ? pct : 100.0);
    if (m_dMagnify < 10)
        return L * m_dMagnify;
    if (m_dMagnify == 20)
        return L * 0.5;
    if (m_dMagnify == 30)
        return L / 3;
    if (m_dMagnify == 40)
        return L * 0.25;
    if (m_dMagnify == 50)
        return L / 5;
    return L;
}

double CCorePhotoMagView::UpdateMagTrackWidth() {
    // Without a group the last width stands and the track is not refitted.
    const CCoreAnalysisGroupData* g = Group();
    if (!g)
        return m_dMagTrackWidth;
    double widest = 0.0;
    for (const CCoreAnalysisData* c : g->m_analyses) {
        if (!c)
            break;
        const double F = WidthFactor(*c);
        for (const CoreAnalysisSection* s : c->m_sections) {
            if (!s)
                break;
            // A picture turned by a quarter lies on its side, so its source height becomes the
            // width on the log.
            const int o = core::Orientation(*s);
            const int src = (o == 0 || o == 180) ? core::SourceWidth(*s) : core::SourceHeight(*s);
            // Pixels become inches at 96 to the inch: 300 source pixels with a factor of 2 give
            // 600 / 96 = 6.25.
            widest = std::max(widest, std::trunc(src * F) / 96.0);
        }
    }
    m_dMagTrackWidth = std::max(0.2, widest);
    // The magnified pictures' width, at once: 1:1 shows the photo whole.
    core::FitTrackToPictureWidth(m_pPane, m_dMagTrackWidth, true);
    return m_dMagTrackWidth;
}

void CCorePhotoMagView::DrawLayer(DC& dc, CPaneView*, int) {
    // The results of the last paint are cleared before the early returns, so a paint that draws
    // nothing also leaves no labels or core count behind.
    ResetBedState();
    m_nCoresDrawn = 0;
    m_rulerLabels.clear();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_bDataFound || !m_pGroupBuffer)
        return;
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    const CCoreAnalysisGroupData* g = Group();
    if (!g)
        return;
    // The magnified core and its ruler hang from the chosen depth's place on
    // the log. Once the log is scrolled away from that depth they would stand
    // beside other depths, their labels naming depths the log does not show:
    // nothing is drawn until the depth is in the window again.
    if (IsVertical()) {
        const int at = dc.lpToDp(QPoint(m_rcLayer.left, PixelOf(m_magDepth))).y();
        const Rect data = GetDataRect();
        if (at < data.top || at > data.bottom)
            return;
    }
    ClipToLayer(dc);
    const bool metric = IsMetric();
    for (const CCoreAnalysisData* c : g->m_analyses) {
        if (!c)
            break;
        // A core still shows when the depth misses it by up to 0.2 units: with a base at 110,
        // depth 110.15 draws it and 110.3 does not.
        if (m_magDepth - 0.2 > c->m_strBaseDepth.GetValue(0.0) || c->m_strTopDepth.GetValue(0.0) > m_magDepth + 0.2)
            continue;
        ++m_nCoresDrawn;
        DrawMagCore(dc, *c);
        const int y0 = PixelOf(m_magDepth);
        const Pen oldPen = dc.selectPen(makePen(ps::Solid, 2, RGB(255, 0, 0)));
        dc.moveTo(m_rcLayer.left, y0);
        dc.lineTo(m_rcLayer.right, y0);
        dc.selectPen(makePen(ps::Solid, 2, kBlack));
        const int oldMode = dc.setBkMode(kTransparent);
        // The depth label and the ruler in the well's "RTF MDT Font".
        Font font;
        const ColorRef fontColor = CreateRtfFont(dc, QStringLiteral("RTF MDT Font"), 0, 0, font, 0);
        const Font oldFont = dc.selectFont(font);
        const ColorRef oldColor = dc.setTextColor(fontColor);
        // The chosen depth's label stands on its red line, clear of it.
        const int th = dc.getTextMetrics().height;
        Rect label(m_rcLayer.left, y0 - 2 - th, m_rcLayer.right, y0 - 2);
        dc.drawText(FormatMagDepth(MagDepthText(m_magDepth)), label, dt::SingleLine | dt::Center | dt::Bottom);
        double H = 0.0;
        int xL = 0;
        RulerStep(m_dMagnify, metric, &H, &xL);
        // A core without sections leaves the pixels per depth unit unset, possibly 0; the fallback
        // of one pixel keeps the loops below moving to the track's edge.
        const double e = H * m_dPixelsPerDepthUnit > 0 ? H * m_dPixelsPerDepthUnit : 1.0;
        const int decimals = metric ? 2 : 10;
        // Rounding at each step keeps the depth equal to what its label says and stops small
        // errors from adding up. In metric it also puts the ticks on whole centimetres, even when
        // the chosen depth lies between two.
        auto held = [decimals](double v) { return QString::number(v, 'f', decimals).toDouble(); };
        // Every step has its tick; a label stands on its tick, clear of it,
        // and only every so many steps that it keeps clear of the next.
        const int every = std::max(1, int(std::ceil((th + 2) / e)));
        // Ticks run down from the red line first, then up; the line itself has only the centred
        // label.
        for (int dir : {1, -1}) {
            double d = held(m_magDepth + dir * H);
            double y = y0 + (d - m_magDepth) * m_dPixelsPerDepthUnit;
            for (int step = 1; step < 10000 && (dir > 0 ? y < m_rcLayer.bottom : y > m_rcLayer.top); ++step) {
                dc.moveTo(m_rcLayer.left, int(y));
                dc.lineTo(m_rcLayer.left + 25, int(y));
                if (step % every == 0) {
                    const QString text = FormatMagDepth(QString::number(d, 'f', decimals));
                    Rect r(m_rcLayer.left + xL, int(y) - 2 - th, m_rcLayer.right, int(y) - 2);
                    dc.drawText(text, r, dt::SingleLine | dt::Bottom | dt::Left);
                    m_rulerLabels << text;
                }
                y += dir * e;
                d = held(d + dir * H);
            }
        }
        dc.setTextColor(oldColor);
        dc.selectFont(oldFont);
        dc.setBkMode(oldMode);
        dc.selectPen(oldPen);
    }
    dc.selectClipRgn(nullptr);
}

void CCorePhotoMagView::DrawMagCore(DC& dc, const CCoreAnalysisData& c) {
    const std::shared_ptr<const QImage> photo = CorePhotoCache::instance().Photo(c.m_strGraphicFile);
    const bool photoOk = photo && !photo->isNull() && photo->height() > 0;
    if (c.m_sections.empty())
        return;
    // The setting is in hundredths of an inch, so 775 means 7.75. A height outside 3 to 30 inches,
    // or text that is no number (read as 0), gives way to the height the device reports in
    // millimetres.
    const double stored = profile().readString(QStringLiteral("General"), QStringLiteral("Monitor Height"),
                                               QStringLiteral("775")).toDouble() / 100.0;
    m_dMonitorHeight = stored;
    if (m_dMonitorHeight < 3 || m_dMonitorHeight > 30) {
        const int mm = dc.getDeviceCaps(DevCap::VertSize);
        m_dMonitorHeight = mm > 0 ? mm / 25.4 : 7.75;
    }
    m_dPixelsPerInchY = dc.getDeviceCaps(DevCap::VertRes) / m_dMonitorHeight;
    // Reductions are coded as ten times their divisor, so 50 gives a = 5; enlargements keep a = 1
    // and are multiplied in below. At 96 pixels per inch and life size, a metre takes 39.37 * 96 =
    // 3779.5 pixels and a foot 1152.
    const double a = m_dMagnify > 10 ? m_dMagnify / 10 : 1.0;
    m_dPixelsPerDepthUnit = (1 / a) * 100 / 2.54 * m_dPixelsPerInchY;
    if (!IsMetric())
        m_dPixelsPerDepthUnit /= 3.2808333;
    if (m_dMagnify < 10)
        m_dPixelsPerDepthUnit *= m_dMagnify;
    const double L = WidthFactor(c);
    const int q = core::DeviceQ(dc);
    const int G = dc.isPrinting() ? 15 : 0;
    const int ym = PixelOf(m_magDepth);
    const bool toolMode = ToolOpen() && !dc.isPrinting();
    // The overlap region starts empty for each core and is hatched once after all its sections, so
    // the marks of one core do not carry into the next.
    m_rgnOverlap = Region();
    Rect prev;
    bool havePrev = false;
    bool drawn = false;
    for (const CoreAnalysisSection* s : c.m_sections) {
        if (!s)
            break;
        if (core::IsSpacerSection(s))
            continue;
        const double stop = s->m_strTopDepth.GetValue(0.0), sbase = s->m_strBaseDepth.GetValue(0.0);
        // Sections that only touch the core's interval at an end count as outside it.
        if (c.m_strTopDepth.GetValue(0.0) >= sbase || stop >= c.m_strBaseDepth.GetValue(0.0))
            continue;
        // Both edges are measured from the chosen depth's pixel row, so that depth stays on the
        // red line at every scale. At 3779.5 pixels per metre, a top 0.1 above it lands 377 pixels
        // higher.
        const int top = ym - int(std::trunc(m_dPixelsPerDepthUnit * (m_magDepth - stop)));
        const int bottom = ym + int(std::trunc(m_dPixelsPerDepthUnit * (sbase - m_magDepth)));
        const int o = core::Orientation(*s);
        const int sw = core::SourceWidth(*s), sh = core::SourceHeight(*s);
        const int W = int(std::trunc(((o == 0 || o == 180) ? sw : sh) * L));
        if (photoOk)
            DrawPicture(dc, *photo, QRectF(std::trunc(s->m_strPicLeft.GetValue(0.0)),
                                           std::trunc(s->m_strPicTop.GetValue(0.0)), sw, sh),
                        Parallelogram(o, m_rcLayer.left, double((W + G) * q), top, bottom), true);
        drawn = true;
        if (toolMode)
            DrawToolMarks(dc, *s, Rect(m_rcLayer.left, top, m_rcLayer.left + ((o == 0 || o == 180) ? sw : sh), bottom),
                          &prev, &havePrev);
    }
    if (!drawn)
        DrawCoreBackground(dc, c, -1, photoOk);
    HatchOverlap(dc);
}

bool CCorePhotoMagView::ShowContextMenu(int flags, int x, int y) {
    // The cursor reads the depth the log shows (TVD or SSL too); the
    // magnifier holds the core's measured depth.
    m_magDepth = ConvertDepth(docx::CursorDepth(m_pDoc), IsVertical() ? 1 : 0);
    // The depth is kept even if no scale is then picked, so views built later open at the point
    // last clicked.
    KeepMagnifierState();
    m_ptPopup = QPoint(x, y);
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CCorePhotoMagView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const QString at = FormatMagDepth(MagDepthText(m_magDepth));
    menu.push_back({});
    // These numbers must match the table in OnCommand, which gives each its scale.
    const std::pair<int, const char*> items[] = {{234, "Magnify 1:5 @ "}, {238, "Magnify 1:4 @ "},
                                                  {237, "Magnify 1:3 @ "}, {233, "Magnify 1:2 @ "},
                                                  {232, "Magnify 1:1 @ "}, {231, "Magnify x1.5 @ "},
                                                  {230, "Magnify x2 @ "},  {235, "Magnify x3 @ "},
                                                  {236, "Magnify x4 @ "}};
    for (const auto& [id, text] : items)
        menu.push_back({id, QString::fromLatin1(text) + at, false, {}});
}

bool CCorePhotoMagView::OnCommand(int id, long long extra) {
    // Enlargements are stored as the factor itself, reductions as ten times the divisor: x1.5 is
    // 1.5, 1:2 is 20. WidthFactor, RulerStep and DrawMagCore compare against these exact values,
    // so a new scale needs a case in each that treats it specially.
    static const std::pair<int, double> scales[] = {{230, 2},  {231, 1.5}, {232, 1},  {233, 20}, {234, 50},
                                                     {235, 3},  {236, 4},   {237, 30}, {238, 40}};
    for (const auto& [cmd, value] : scales)
        if (cmd == id) {
            m_dMagnify = value;
            KeepMagnifierState();
            // The track is fitted to the new scale before the repaint, so the picture is drawn in
            // a track of its own width.
            UpdateMagTrackWidth();
            Repaint();
            CLayerView::OnCommand(id, extra);
            return true;
        }
    return CLayerView::OnCommand(id, extra);
}

bool CCorePhotoMagView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ae"));
}
