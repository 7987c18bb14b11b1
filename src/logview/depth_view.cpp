/*
 * Writes the depth figures of a log track and handles the menu commands that turn them or switch
 * their unit suffix. DrawLayerLabels prepares colours, font and the labelled depth range, then
 * drawLabels steps through the major grid interval and places one text per step. LabelBandWidth
 * repeats the same font and text choices to tell how much width those labels take, so a change to
 * either must be made in both. Orientation and unit settings live in the profile under separate
 * keys for vertical and horizontal logs, and are read again at each drawing.
 */
#include "logview/depth_view.h"

#include "common/drawing_helpers.h"
#include "common/number_text.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/log_sets.h"

#include <cmath>
#include <limits>

using namespace kv;
using namespace kv::logview;

namespace {
const QString kGeneral = QStringLiteral("General");
QString orientKey(bool vertical) {
    return vertical ? QStringLiteral("Vert Depth Orient") : QStringLiteral("Horz Depth Orient");
}
QString unitsKey(bool vertical) {
    return vertical ? QStringLiteral("Vert Show Units") : QStringLiteral("Horz Show Units");
}
// Only the exact value "y" turns units on; a missing entry counts as "y".
bool showUnits(bool vertical) {
    return profile().readString(kGeneral, unitsKey(vertical), QStringLiteral("y")) == QLatin1String("y");
}
} // namespace

// Virtual calls in a constructor never reach a further derived class; the qualified name makes
// that plain.
CDepthView::CDepthView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    CDepthView::RefreshLayer();
}

// Each refresh sets the depth kind back to MEASURED, the one value for which labels are drawn and
// a band width is reported.
void CDepthView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_bDataBound = true;
    m_bMenuEnabled = true;
    m_strDepthKind = QStringLiteral("MEASURED");
}

bool CDepthView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#wwww"));
}

// Builds the text in a fixed order: number, unit, mode suffix. Depth 1250 in metres with units on
// and mode 3 gives "1250 m (tvd)" on a vertical log but "1250 m" on a horizontal one; modes 5 and
// 6 add their suffix in both directions.
QString CDepthView::LabelText(double depth, bool metric, bool units, int depthMode, bool vertical) {
    CNumberText n(depth, 2);
    n.TrimZeros();
    QString t = n.GetText();
    // A decimal point left behind by the trimming would otherwise stand before the unit.
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    if (units)
        t += metric ? QStringLiteral(" m") : QStringLiteral(" ft");
    switch (depthMode) {
    case 3:
        if (vertical)
            t += QStringLiteral(" (tvd)");
        break;
    case 4:
        if (vertical)
            t += QStringLiteral(" (ssl)");
        break;
    case 5:
        t += QStringLiteral(" (vs)");
        break;
    case 6:
        t += QStringLiteral(" (oh)");
        break;
    default:
        break;
    }
    return t;
}

void CDepthView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CDepthView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

// The ordinary layer pass draws nothing; the labels come from the separate DrawLayerLabels pass.
void CDepthView::DrawLayer(DC&, CPaneView*, int) {}

void CDepthView::DrawLayerLabels(DC& dc) {
    if (!m_bVisible)
        return;
    ClipToLayer(dc);
    const ColorRef oldColor = dc.setTextColor(docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0))));
    // Labels stand on the log's ground, written after every grid of the
    // track: no grid line crosses their text.
    const int oldMode = dc.setBkMode(kOpaque);
    const ColorRef oldBk = dc.setBkColor(m_pPane ? m_pPane->BackgroundColor() : kWhite);
    // Track and layer offsets add up and are subtracted from the document's range, so with a top
    // of 1000 and offsets of 2 and 3 the labels start from 995.
    const double offsets = (m_pTrack ? m_pTrack->m_DEPTH_OFFSET.GetValue(0) : 0.0) +
                           m_pLayer->m_DEPTH_OFFSET.GetValue(0);
    m_dLabelTop = docx::TopDepth(m_pDoc) - offsets;
    m_dLabelBottom = docx::BottomDepth(m_pDoc) - offsets;
    const bool vertical = IsVertical();
    // Orientation 0 means turned text and is the default for vertical logs; horizontal logs
    // default to 1, upright text. The two directions turn opposite ways, 2700 against 900.
    const int orient = profile().readInt(kGeneral, orientKey(vertical), vertical ? 0 : 1);
    const int angle = orient == 0 ? (vertical ? 2700 : 900) : 0;
    const RichCharFormat cf = GetLayerFont(QString::fromLatin1(kDepthFont));
    const Font font = FontFromFormat(&dc, cf, -1, angle, angle);
    const Font oldFont = dc.selectFont(font);
    dc.setTextColor(cf.textColor);
    if (m_strDepthKind == QLatin1String("MEASURED"))
        drawLabels(dc, cf.textColor, angle != 0);
    // The previous font goes back before the local one leaves scope, and the colours and
    // background mode follow, so later drawing on this device context finds them as they were.
    dc.selectFont(oldFont);
    dc.setBkColor(oldBk);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
}

// Returns 0 in the cases where a vertical log gets no labels: hidden layer, another depth kind or
// a zero grid interval. The 2 added at the end matches the gap that drawLabels leaves at the right
// edge. Turned text takes up its height across the track, so an extent of 60 by 14 gives 16 when
// rotated and 62 when upright.
int CDepthView::LabelBandWidth(DC& dc) const {
    if (!m_bVisible || !IsVertical() || m_strDepthKind != QLatin1String("MEASURED") ||
        DoubleEqual(CNumberText(docx::MajorGridInterval(m_pDoc), 2).GetValue(0), 0))
        return 0;
    const bool rotated = profile().readInt(kGeneral, orientKey(true), 0) == 0;
    const int angle = rotated ? 2700 : 0;
    const Font font = FontFromFormat(&dc, GetLayerFont(QString::fromLatin1(kDepthFont)), -1, angle, angle);
    const Font oldFont = dc.selectFont(font);
    // The deepest label is the longest.
    const QSize extent = dc.getTextExtent(LabelText(docx::BottomDepth(m_pDoc), docx::Units(m_pDoc) == QLatin1String("M"),
                                                    showUnits(true), docx::DepthMode(m_pDoc), true));
    dc.selectFont(oldFont);
    return 2 + (rotated ? extent.height() : extent.width());
}

void CDepthView::drawLabels(DC& dc, ColorRef color, bool rotated) {
    CNumberText stepText(docx::MajorGridInterval(m_pDoc), 2);
    const double step = stepText.GetValue(0);
    if (DoubleEqual(step, 0))
        return;
    const bool vertical = IsVertical();
    const bool metric = docx::Units(m_pDoc) == QLatin1String("M");
    const bool units = showUnits(vertical);
    const int mode = docx::DepthMode(m_pDoc);
    // Depths are compared with the step in whole thousandths, so a step of 5 becomes 5000 and
    // depth 1005 passes because 1005000 % 5000 is 0. A step that truncates to 0 must leave here,
    // since it would be the divisor of that remainder.
    const long long stepK = static_cast<long long>(std::trunc(step * 1000));
    if (stepK == 0)
        return;
    const bool printing = dc.isPrinting() || m_bPrintPass;
    if (vertical) {
        const int orient = profile().readInt(kGeneral, orientKey(true), 0);
        const int x = orient == 1 ? m_rcLayer.right - 2 : m_rcLayer.right - m_rcLayer.left - 2;
        const int limit = m_rcLayer.bottom - m_rcLayer.top + 300;
        if (limit < 0)
            return;
        const int printOffset =
            printing ? profile().readInt(kGeneral, QStringLiteral("Print Depth Offset"), 10) : 0;
        // The label at the window's top would be cut by the header: it is
        // kept whole just below it. On paper the label at the page's (or the
        // interval's) end is kept whole above it as well.
        const int headerEdge = GetLayerRect().top;
        const int bottomEdge = GetLayerRect().bottom;
        // A label moved there must not run into its neighbour (labels that
        // stand close, as feet at 1:240 do): the moved one is left out.
        int lastEnd = std::numeric_limits<int>::min();
        // Starts on a multiple of the step at or before the top: for a top of 1003 and a step of 5
        // that is 1000. Such a first depth can lie above the window, which the header test below
        // filters out.
        float depth = float(std::trunc(m_dLabelTop / step) * step);
        // The count caps the loop should the pixel position never pass the limit.
        for (int guard = 0; guard < 100000; ++guard) {
            const int at0 = DepthToPixel(depth);
            const int y = at0 + printOffset;
            const double d = double(depth);
            // A depth above the data area has no line in the window: its label, cut by the
            // header, would leave only a stray tail.
            if (y >= headerEdge && static_cast<long long>(std::trunc(d * 1000)) % stepK == 0) {
                const QString text = LabelText(d, metric, units, mode, true);
                int at = y;
                const QSize extent = dc.getTextExtent(text);
                // Half the label's length along the depth axis: the text's width when it is
                // turned, its height when upright.
                const int half = (rotated ? extent.width() : extent.height()) / 2;
                // With the header edge at 100, a label at 104 and a half size of 10, the text
                // would begin at 94; it moves to 112 and so begins at 102. The bottom case tests
                // the line's position without the print offset, so a label pushed over the end by
                // that offset alone is still pulled back.
                if (y >= headerEdge && y - half < headerEdge)
                    at = headerEdge + half + 2;
                else if (printing && at0 <= bottomEdge && y + half > bottomEdge)
                    at = bottomEdge - half - 2;
                // Half a line apart at least, so that two labels read as two:
                // a label moved up to the end runs into none before it, and
                // one moved down below the header into none after it.
                const int gap = extent.height() / 2;
                bool draw = at - half > lastEnd + gap;
                // Only a label moved down needs to look ahead. Moved to 112 with half size and gap
                // both 10, it needs 132 to be less than the next label's start; if the next label
                // is centred on 130, that start is 120 and the moved label is dropped.
                if (draw && at > y)
                    draw = at + half + gap < DepthToPixel(float(depth + float(step))) + printOffset - half;
                if (draw) {
                    if (rotated)
                        DrawTextBox(dc, text, x, at, 0x24, kOpaque, color);
                    else
                        DrawScaledText(dc, text, x, at, 0x24, kOpaque, color);
                    // Only drawn labels advance this mark, so a dropped one takes no room from the
                    // next.
                    lastEnd = at + half;
                }
            }
            depth += float(step);
            if (y > limit)
                break;
        }
    } else {
        const int y = (m_rcLayer.bottom - m_rcLayer.top) / 2;
        const int limit = m_rcLayer.right - m_rcLayer.left + 300;
        if (limit < 0)
            return;
        // Along a horizontal log each label stays at its own depth, with no shifting and no
        // overlap test.
        double depth = std::trunc(m_dLabelTop / step) * step;
        for (int guard = 0; guard < 100000; ++guard) {
            const int x = DepthToPixel(depth);
            if (static_cast<long long>(std::trunc(depth * 1000)) % stepK == 0) {
                const QString text = LabelText(depth, metric, units, mode, false);
                // The distance from the bottom edge scales with the device resolution: 5 pixels at
                // 96 per inch, about 31 at 600.
                if (rotated)
                    DrawTextBox(dc, text, x, m_rcLayer.bottom - 5 * dc.getDeviceCaps(DevCap::LogPixelsX) / 96,
                                0x221, kOpaque, color);
                else
                    DrawScaledText(dc, text, x, y, 0x29, kOpaque, color);
            }
            depth += step;
            if (x > limit)
                break;
        }
    }
}

void CDepthView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const bool vertical = IsVertical();
    LayerMenuItem orient{0, QStringLiteral("Font Orientation"), false, {}};
    orient.children = {{300, QStringLiteral("Vertical"), false, {}},
                       {301, QStringLiteral("Horizontal"), false, {}}};
    menu.push_back(std::move(orient));
    menu.push_back({303, QStringLiteral("Show Units"), showUnits(vertical), {}});
}

bool CDepthView::OnCommand(int id, long long extra) {
    // Returning false leaves the command unhandled, before any setting is touched.
    if (id > 65535 || (m_nMenuFlags & 4))
        return false;
    const bool vertical = IsVertical();
    switch (id) {
    case 201:
        return true;
    // The choice is saved for all logs of this direction, not for this layer alone, and the redraw
    // makes the document's views read it again.
    case 300:
    case 301:
        profile().writeInt(kGeneral, orientKey(vertical), id == 300 ? 0 : 1);
        docx::RedrawAllViews(m_pDoc);
        return true;
    case 303:
        profile().writeString(kGeneral, unitsKey(vertical),
                              showUnits(vertical) ? QStringLiteral("n") : QStringLiteral("y"));
        docx::RedrawAllViews(m_pDoc);
        return true;
    default:
        return CLayerView::OnCommand(id, extra);
    }
}
