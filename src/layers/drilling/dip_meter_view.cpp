/*
 * Draws directional readings taken down a hole as discs with tails, and lets the user restyle and
 * edit them. RefreshLayer binds the layer to its group's readings in the well cache and loads the
 * display row; DrawLayer then picks the readings near the visible depths and passes them through
 * DrawDipRecord to DrawTadpole. Positions across the track go through DipToOffset, so readings,
 * grid lines and heading numbers share one uneven angle scale. A menu command in OnCommand stores
 * the style in the display row, reads it back and redraws, and the draw methods copy the style
 * flags from that row again before painting.
 */
#include "layers/drilling/dip_meter_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/display_buffers.h"
#include "data/welldata_buffers.h"
#include "forms/dip_meter_dlgs.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {

// One step of the angle scale: angles above lower, up to and including upper, share this percent
// of the scale's length.
struct Bin {
    double lower, upper;
    int percent;
};
// The shares add up to 100 and never grow with the angle, so the first 20 degrees take half the
// track. The bins must stay in order and ten degrees wide: the conversions divide by 10, and
// DrawLayerScale finds a bin as d / 10 - 1.
constexpr Bin kBins[9] = {{0, 10, 25}, {10, 20, 25}, {20, 30, 10}, {30, 40, 10}, {40, 50, 10},
                          {50, 60, 5},  {60, 70, 5},  {70, 80, 5},  {80, 90, 5}};

bool isYes(const QString& s) { return s.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0; }

} // namespace

// A virtual call made in a constructor runs this class's RefreshLayer, so a derived class's
// override is not reached from here.
CDipMeterView::CDipMeterView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    RefreshLayer();
}

int CDipMeterView::ScaleLength() const {
    return IsVertical() ? m_rcLayer.right - m_rcLayer.left : m_rcLayer.bottom - m_rcLayer.top;
}

// Each width is rounded by itself, so the nine need not add up to the scale's length exactly. A
// length of 203 gives 2 x 51, 3 x 20 and 4 x 10, which is 202.
int CDipMeterView::BinWidth(int bin) const {
    return int(std::lround(kBins[bin].percent * ScaleLength() / 100.0));
}

// Adds up the widths of the bins before the angle's own and then goes a proportional part into
// that bin. With a left scale of 0 and a length of 400, a dip of 25 passes two bins of 100 and
// goes 5 / 10 into one of 40, giving 220. A dip of 0 lies in no bin, because the lower limit is
// exclusive, and gets the final 0, as does an angle outside 0 to 90.
int CDipMeterView::DipToOffset(double d) const {
    const bool rightToLeft = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0) > 0;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const Bin& b = kBins[i];
        const int w = BinWidth(i);
        if (b.lower < d && d <= b.upper) {
            const double inBin = rightToLeft ? (b.upper - d) * w / 10.0 : (d - b.lower) * w / 10.0;
            const int off = sum + int(std::trunc(inBin));
            return std::clamp(off, 0, sum + w);
        }
        sum += w;
    }
    return 0;
}

// The way back from DipToOffset, using the same rounded widths. For a length of 400 and a left
// scale of 0, offset 220 lies 20 pixels into the third bin and reads 25. An offset on a shared
// edge is answered by the earlier bin, and one beyond the last bin reads 0.
double CDipMeterView::GetValueAt(int x) {
    const bool rightToLeft = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0) > 0;
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        const Bin& b = kBins[i];
        const int w = BinWidth(i);
        // A bin that rounds to no width on a very narrow track is skipped, which also keeps the
        // division by w from meeting zero.
        if (w > 0 && sum <= x && x <= sum + w)
            return rightToLeft ? b.upper - (x - sum) * 10.0 / w : b.lower + (x - sum) * 10.0 / w;
        sum += w;
    }
    return 0;
}

QString CDipMeterView::GetValueText(int x) { return FormatFixed(GetValueAt(x), 2); }

// Grades against the larger end of the scale, whichever side it is on. A reading of 3 on a scale
// from 0 to 5, or from 5 to 0, gives 60 percent. A missing right end counts as 1, so readings
// stored as fractions work without a scale.
double CDipMeterView::QualityPercent(double qual) const {
    const double lo = m_pLayer->m_X_GRID_LEFT_SCALE2.GetValue(0);
    const double hi = m_pLayer->m_X_GRID_RIGHT_SCALE2.IsNull() ? 1.0 : m_pLayer->m_X_GRID_RIGHT_SCALE2.GetValue(1);
    const double full = std::max(lo, hi);
    // A scale without a positive end cannot grade readings: they show whole.
    if (full <= 0)
        return 100.0;
    return qual / full * 100.0;
}

// The fallback is the same number OnCommand writes to NUM1 when it creates the display row, so
// creating the row does not change the colour. Color2 and NUM2 are paired in the same way.
ColorRef CDipMeterView::Color1() const {
    return m_display && m_display->num1 ? ColorRef(std::uint32_t(std::trunc(*m_display->num1))) : ColorRef(255);
}

ColorRef CDipMeterView::Color2() const {
    return m_display && m_display->num2 ? ColorRef(std::uint32_t(std::trunc(*m_display->num2)))
                                        : ColorRef(16711680);
}

QPoint CDipMeterView::ScalePoint(int offset, int depthPixel) const {
    if (IsVertical())
        return QPoint(m_rcLayer.left + offset, depthPixel);
    // In a horizontal log depth runs along x, and the offset is subtracted because pixel rows
    // count downwards while the scale runs up.
    return QPoint(depthPixel, m_rcLayer.bottom - offset);
}

void CDipMeterView::ReadDisplayRow() {
    // Cleared first, so that a layer whose row cannot be found falls back to the defaults instead
    // of keeping an earlier row.
    m_display.reset();
    // The row of the layer and its group (REF_ID), through the base's buffer.
    ReloadLayerBuffer(m_pWellCache);
    if (!m_pDisplayRow)
        return;
    const CLayerDisplayData& r = *m_pDisplayRow;
    DisplayRow row;
    row.txt1 = r.m_strTxt1;
    row.txt2 = r.m_strTxt2;
    row.txt3 = r.m_strTxt3;
    // A null number leaves the optional empty, which Color1 and Color2 read as "use the default";
    // storing 0 here would be taken as a chosen colour.
    if (!r.m_strNum1.IsNull())
        row.num1 = r.m_strNum1.GetValue(0.0);
    if (!r.m_strNum2.IsNull())
        row.num2 = r.m_strNum2.GetValue(0.0);
    m_display = row;
}

// Without a row the flags keep their present values. With one, any text but "y" in either case, an
// empty text included, switches the flag off.
void CDipMeterView::RefreshFlagsFromRow() {
    if (!m_display)
        return;
    m_b3DLook = isYes(m_display->txt1);
    m_bQualityBySize = isYes(m_display->txt2);
}

// True means that the dialog was confirmed, not that the group was stored. If the UPDATE throws,
// the assignment after it is skipped and the layer keeps its old DIP_ID, which is why
// OnLayerDoubleClick tests the id again.
bool CDipMeterView::ChooseGroup() {
    CDynaDatabase* db = Database();
    if (!db || !m_pDoc)
        return false;
    const QString uwi = docx::PrimaryUwi(m_pDoc);
    CDipMeterGroupDlg dlg(db, uwi);
    if (dlg.doModal() != IdOk)
        return false;
    const QString group = dlg.m_strGroup;
    try {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET DIP_ID = ? WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND "
                                   "TRACK_ID = ? AND ID = ?"),
                    {group, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
        m_pLayer->m_DIP_ID = group;
        StoreDipMeterGroup(*db, uwi, group);
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    }
    return true;
}

void CDipMeterView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(docx::PrimaryUwi(m_pDoc)) : nullptr;
    // Dropped before the test for an empty group, so that DrawLayer cannot go on painting the
    // readings of a group the layer no longer has. The buffer and the cache are only borrowed;
    // this class does not free them.
    m_pDipBuffer = nullptr;
    m_bHasData = false;
    // A layer without a group draws nothing until the user chooses one (a
    // double click on the layer, or its sheet): a reload runs while the user
    // does something else and never opens the chooser, once per such layer.
    if (m_pLayer->m_DIP_ID.isEmpty())
        return;
    m_pDipBuffer = m_pWellCache ? m_pWellCache->GetDipMeterBuffer(m_pLayer->m_DIP_ID) : nullptr;
    m_bHasData = m_pDipBuffer != nullptr;
    ReadDisplayRow();
    // The colour mode is taken from the row here and not in RefreshFlagsFromRow. No row or an
    // empty TXT3 means split colours, and any text other than "split" means one colour.
    m_nColorMode = (!m_display || m_display->txt3.isEmpty() || m_display->txt3 == QLatin1String("split")) ? 1 : 2;
}

void CDipMeterView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_heads.clear();
    // Every pass draws: a repaint for another layer's change erases the band too.
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasData || !m_pDipBuffer)
        return;
    m_pDipBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    // The search reaches 10 beyond the visible depths at both ends, because a head or tail whose
    // reading lies just outside can still reach into the picture. The clip to the layer trims what
    // sticks out.
    const int first = m_pDipBuffer->FindByDepth(m_dMdTop - 10, QStringLiteral(">="), 1);
    const int last = m_pDipBuffer->FindByDepth(m_dMdBottom + 10, QStringLiteral("<"), 1);
    if (last < 0)
        return;
    // Drawing starts one reading before the first one found, but not below index 0. When nothing
    // lies at or past the top limit, only the last reading before the bottom limit is tried.
    const int start = first < 0 ? last : std::max(0, first - 1);
    RefreshFlagsFromRow();
    for (int i = start; i <= last; ++i) {
        auto* row = static_cast<CDipMeterData*>(m_pDipBuffer->GetAt(i));
        if (!row)
            continue;
        ClipToLayer(dc);
        DrawDipRecord(dc, *row);
    }
    // Lifts the layer's clip, so that whatever is painted next on this device is not cut to this
    // track.
    dc.selectClipRgn(nullptr);
}

// The virtual step of the paint loop: a derived class can draw its records differently while
// DrawLayer keeps the choice of readings.
void CDipMeterView::DrawDipRecord(DC& dc, CDipMeterData& row) { DrawTadpole(dc, row, m_bShowQuality); }

// The flag showQuality does more than its name says: it also picks the fields. When true, the head
// is placed by m_strDip and the tail turned by m_strAzim; when false, m_strDevi and m_strHazi are
// used and quality has no effect on the head.
void CDipMeterView::DrawTadpole(DC& dc, CDipMeterData& row, bool showQuality) {
    ClipToLayer(dc);
    RefreshFlagsFromRow();
    const int s = welldata::DpiScale(dc);
    const ColorRef line = docx::ColorOf(int(m_pLayer->m_LINE_COLOR.GetValue(0)));
    const double q = QualityPercent(row.m_strQual.GetValue(0));
    const int offset = DipToOffset(showQuality ? row.m_strDip.GetValue(0) : row.m_strDevi.GetValue(0));
    const double md = row.m_strDepth.GetValue(0);
    if (!IsDepthDisplayable(md))
        return;
    const QPoint c = ScalePoint(offset, DepthToPixel(ToDisplayDepth(md, 0)));
    int r = 8 * s;
    // In size mode the radius is a tenth of the percentage, cut to a whole number: 45 percent
    // gives 4 * s. Under 10 percent it becomes 0, the box is empty and the reading is not drawn,
    // tail included.
    if (m_bQualityBySize && q < 100 && showQuality)
        r = s * int(std::trunc(q / 10));
    const Rect box(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    if (r < 0 || box.isEmpty() || !box.intersects(m_rcLayer))
        return;
    const double rawAzimuth = showQuality ? row.m_strAzim.GetValue(0) : row.m_strHazi.GetValue(0);
    const double a = (rawAzimuth > 360 ? rawAzimuth - 360 : rawAzimuth) * M_PI / 180.0;
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 2 * s, line));
    // The tail is drawn before the head, so the disc covers its inner end. Azimuth 0 points up the
    // screen and 90 to the right, in vertical and horizontal logs alike; the minus sign is there
    // because y grows downwards.
    dc.moveTo(c.x(), c.y());
    dc.lineTo(c.x() + int(std::trunc(30 * s * std::sin(a))), c.y() + int(std::trunc(-30 * s * std::cos(a))));
    dc.selectPen(oldPen);

    const ColorRef fill = m_nColorMode == 1 ? (rawAzimuth > 180 ? Color1() : Color2()) : Color1();
    // Quality is shown one way at a time: when it already sets the radius, or is not shown, the
    // disc is passed 100 and filled whole.
    FillHead(dc, box, r, q < 100 && showQuality && !m_bQualityBySize ? q : 100, fill, line);
}

void CDipMeterView::FillHead(DC& dc, const Rect& box, int r, double q, ColorRef fill, ColorRef outline) {
    // White disc, the quality's part filled from the right edge, rings, outline.
    const Region disc = Region::ellipse(box.left, box.top, box.right, box.bottom);
    dc.fillRgn(disc, solidBrush(kWhite));
    Region part = disc;
    if (q < 100) {
        // The left edge of the filled part. A box 16 wide at 25 percent starts it 4 pixels from
        // the right side, and at 0 percent the strip has no width, so the disc stays white.
        const int xs = box.right - int(std::trunc(q)) * (box.right - box.left) / 100;
        part.combine(disc, Region::rect(xs, box.top, box.right, box.bottom), rgn::And);
    }
    dc.fillRgn(part, solidBrush(fill));
    if (m_b3DLook)
        Shade3D(dc, fill, part, r, box);
    dc.frameRgn(disc, solidBrush(outline), 1, 1);
    // Heading and legend samples pass through here too and are added to the list; DrawLayer
    // empties it at the start of each pass.
    m_heads.push_back({QPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), r, fill});
}

// Paints ever smaller and lighter ellipses over each other, so the middle ends up brightest. With
// a radius of 8 and a scale of 1 there are seven steps of 25, which take a channel from 0 to 175;
// channels stop at 255. Cutting each ellipse with the filled region keeps the white part of a
// partly filled head white.
void CDipMeterView::Shade3D(DC& dc, ColorRef color, const Region& region, int radius, const Rect& box) {
    const int s = welldata::DpiScale(dc);
    int R = GetRValue(color), G = GetGValue(color), B = GetBValue(color);
    for (int i = 1; i < radius; i += s) {
        R = std::min(255, R + 25);
        G = std::min(255, G + 25);
        B = std::min(255, B + 25);
        const Rect inner(box.left + i, box.top + i, box.right - i, box.bottom - i);
        if (inner.isEmpty())
            continue;
        Region ring;
        ring.combine(Region::ellipse(inner.left, inner.top, inner.right, inner.bottom), region, rgn::And);
        dc.fillRgn(ring, solidBrush(RGB(R, G, B)));
    }
}

void CDipMeterView::DrawTadpoleSample(DC& dc, const Rect& rect, double q, ColorRef color) {
    const int s = welldata::DpiScale(dc);
    const QPoint c((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    const int r = m_bQualityBySize ? s * int(std::trunc(q / 10)) : 8 * s;
    const Rect box(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    // In size mode a sample under 10 percent has radius 0, so the legend's 0% cell shows its
    // caption without a disc.
    if (box.isEmpty())
        return;
    FillHead(dc, box, r, !m_bQualityBySize && q < 100 ? q : 100, color, kBlack);
}

void CDipMeterView::DrawHeading(DC& dc, int, int* line) {
    ClipToHeading(dc);
    DrawDipHeading(dc, line, false);
}

void CDipMeterView::DrawPrintHeading(DC& dc, int, int* line) {
    if (!dc.isPrinting() && !m_bPrintPass)
        return;
    ClipToPrintHeading(dc);
    DrawDipHeading(dc, line, true);
}

// Takes the next two free rows of the heading strip from the shared counter, and two more for the
// quality key if this is the first heading. Starting at 0 with quality shown, the legend gets rows
// 0 and 1, the key rows 2 and 3, and the counter leaves as 4. A null counter is treated as row 0.
void CDipMeterView::DrawDipHeading(DC& dc, int* line, bool print) {
    if (welldata::HeadingHidden(m_pLayer->m_X_SCALE_DISPLAY))
        return;
    RefreshFlagsFromRow();
    int dummy = 0;
    int& n = line ? *line : dummy;
    // The quality key of the track's first heading line takes the two rows
    // beyond the legend, so that no other heading is written over it.
    const bool quality = n == 0 && m_bShowQuality;
    const int s = welldata::DpiScale(dc);
    const bool vertical = IsVertical();
    const int H = HeadingStripLength(dc);
    int yTop = 0, yBottom = 0;
    // Half an inch: two of the quarter-inch rows the track's layers count.
    if (!print) {
        yTop = H - InchesToPixels(&dc, 'y', 0.25 * (n + 2));
        yBottom = H - InchesToPixels(&dc, 'y', 0.25 * n);
    } else {
        // In print the rows are counted away from the end of the data area, so a larger n moves
        // the legend further out, where on screen it moves up the strip.
        yBottom = (vertical ? m_rcLayer.bottom : m_rcLayer.right) + InchesToPixels(&dc, 'y', 0.25 * (n + 2));
        yTop = yBottom - InchesToPixels(&dc, 'y', 0.5);
    }
    // Measured before the counter moves on. The counter advances even when the legend does not
    // fit, so the headings of later layers do not depend on whether this one was drawn.
    const bool fits = HeadingRowsFit(dc, n, 2);
    n += 2;
    if (quality) {
        if (HeadingRowsFit(dc, n, 2))
            DrawQualityLegend(dc, print, n);
        n += 2;
    }
    if (!fits)
        return;
    const int left = m_rcLayer.left, right = m_rcLayer.right;
    const int W = right - left;
    Font small, big;
    const ColorRef textColor = CreateRtfLayerFont(dc, 0, 0, small, 6);
    CreateRtfLayerFont(dc, 0, 0, big, 10);
    const Font oldFont = dc.selectFont(small);
    // Texts placed by their bottom end there, inside the legend's rows (the
    // text hangs from the point it is given), the numbers clear of the line
    // that closes the strip. Every text keeps inside the track: one that would
    // cross a border is moved in by what crosses.
    const int th = dc.getTextExtent(QStringLiteral("0")).height();
    const int gap = 2 * s;
    auto within = [&](int from, int width) {
        // The inner max keeps the upper limit from falling below the lower one when a text is
        // wider than the track, since std::clamp requires its limits in order. Such a text then
        // starts at the left gap.
        return std::clamp(from, left + gap, std::max(left + gap, right - gap - width));
    };
    const int yMiddle = (yTop + yBottom) / 2;
    DrawTadpoleSample(dc, Rect(left, yTop, left + W / 5, yBottom), 100, Color1());
    DrawTadpoleSample(dc, Rect(right - W / 5, yTop, right, yBottom), 100, m_nColorMode == 1 ? Color2() : Color1());
    if (m_nColorMode == 1) {
        // Each beside its sample, level with it, above the numbers' row.
        const QString above = QStringLiteral("> 180°"), below = QStringLiteral("< 180°");
        const int r = 8 * s;
        const int wa = dc.getTextExtent(above).width(), wb = dc.getTextExtent(below).width();
        DrawScaledText(dc, above, within(left + W / 10 + r + gap, wa) + wa / 2, yMiddle - th / 2,
                       dt::Center | dt::Bottom | dt::SingleLine, kTransparent, textColor);
        DrawScaledText(dc, below, within(right - W / 10 - r - gap - wb, wb) + wb / 2, yMiddle - th / 2,
                       dt::Center | dt::Bottom | dt::SingleLine, kTransparent, textColor);
    }
    dc.selectFont(big);
    DrawScaledText(dc, m_pLayer->m_ID, left + W / 2, yTop + 10 * s, dt::Center | dt::Bottom | dt::SingleLine,
                   kTransparent, textColor);
    dc.selectFont(small);
    const ColorRef lineColor = docx::ColorOf(int(m_pLayer->m_LINE_COLOR.GetValue(0)));
    // The numbers sit where DipToOffset puts their angles. For a scale 400 long and a left scale
    // of 0 they are centred on 0, 100, 200, 280, 340 and 380, before being moved in from the
    // borders.
    for (int d : {0, 10, 20, 40, 60, 80}) {
        const QString number = QString::number(d);
        const int w = dc.getTextExtent(number).width();
        DrawScaledText(dc, number, within(left + DipToOffset(d) - w / 2, w) + w / 2, yBottom - th - gap,
                       dt::Center | dt::Bottom | dt::SingleLine, kTransparent, lineColor);
    }
    dc.selectFont(oldFont);
}

void CDipMeterView::DrawQualityLegend(DC& dc, bool print, int row) {
    if (!m_bShowQuality)
        return;
    const int s = welldata::DpiScale(dc);
    const int H = HeadingStripLength(dc);
    // Rows `row` and the next, counted from the strip's data edge.
    int bottom = H - InchesToPixels(&dc, 'y', 0.25 * row), top = bottom - 40 * s;
    if (print) {
        top = (IsVertical() ? m_rcLayer.bottom : m_rcLayer.right) + InchesToPixels(&dc, 'y', 0.25 * row);
        bottom = top + 40 * s;
    }
    const int W = m_rcLayer.right - m_rcLayer.left;
    Font small, big;
    const ColorRef textColor = CreateRtfLayerFont(dc, 0, 0, small, 6);
    CreateRtfLayerFont(dc, 0, 0, big, 10);
    const Font oldFont = dc.selectFont(small);
    const int th = dc.getTextExtent(QStringLiteral("0")).height();
    static const char* const kCaptions[5] = {"0%", "25%", "50%", "75%", "100%"};
    for (int i = 0; i < 5; ++i) {
        // Multiplying before dividing makes neighbouring cells meet and the last one end at the
        // track's edge. A width of 203 gives edges at 0, 40, 81, 121, 162 and 203.
        const Rect cell(m_rcLayer.left + i * W / 5, top, m_rcLayer.left + (i + 1) * W / 5, bottom);
        DrawTadpoleSample(dc, cell, i * 25, kBlack);
        DrawScaledText(dc, QString::fromLatin1(kCaptions[i]), (cell.left + cell.right) / 2, bottom - th,
                       dt::Center | dt::Bottom | dt::SingleLine, kTransparent, textColor);
    }
    dc.selectFont(big);
    DrawScaledText(dc, QStringLiteral("Quality"), m_rcLayer.left + W / 2, top + 12 * s,
                   dt::Center | dt::Bottom | dt::SingleLine, kTransparent, textColor);
    dc.selectFont(oldFont);
}

void CDipMeterView::DrawLayerScale(DC& dc) {
    ClipToLayer(dc);
    if (isYes(m_pLayer->m_X_GRID_DISPLAY)) {
        CLogConfigSet* config = docx::Config(m_pDoc);
        const ColorRef color = config ? docx::ColorOf(int(config->m_FG_COLOR.GetValue(0))) : kBlack;
        const int s = welldata::DpiScale(dc);
        // Without a log configuration the grid still draws, with solid black lines of width 1. The
        // device scale is applied to the width so that lines keep their weight on finer devices.
        const Pen major = makePen(config ? PenStyleFromName(config->m_GRID_MAJOR_L_STYLE) : ps::Solid,
                                  int(config ? config->m_GRID_MAJOR_L_WIDTH.GetValue(1) : 1) * s, color);
        const Pen minor = makePen(config ? PenStyleFromName(config->m_GRID_MINOR_L_STYLE) : ps::Solid,
                                  int(config ? config->m_GRID_MINOR_L_WIDTH.GetValue(1) : 1) * s, color);
        const bool vertical = IsVertical();
        const int from = HeaderHeight();
        const int W = ScaleLength();
        const Pen old = dc.selectPen(major);
        auto line = [&](int offset) {
            if (vertical) {
                dc.moveTo(m_rcLayer.left + offset, from);
                dc.lineTo(m_rcLayer.left + offset, m_rcLayer.bottom + 5);
            } else {
                dc.moveTo(from, m_rcLayer.bottom - offset);
                dc.lineTo(m_rcLayer.right + 5, m_rcLayer.bottom - offset);
            }
        };
        int previous = 0;
        for (int d = 0; d <= 90; d += 10) {
            const int X = DipToOffset(d);
            dc.selectPen(major);
            line(X);
            if (d > 0) {
                const int percent = kBins[d / 10 - 1].percent;
                // Chosen so that wide bins get more minor lines. For a length of 600, the bins are
                // 150, 60 and 30 wide and the steps 30, 20 and 15, which split them into 5, 3 and
                // 2 parts.
                const int divisions = percent == 25 ? 20 : percent == 10 ? 30 : 40;
                const int step = int(std::lround(double(W) / divisions));
                // A step that rounds to nothing (a very narrow layer) draws no minor lines.
                if (step > 0) {
                    dc.selectPen(minor);
                    for (int x = previous + step; x < X; x += step)
                        line(x);
                }
            }
            previous = X;
        }
        dc.selectPen(old);
    }
    if (isYes(m_pLayer->m_Y_GRID_DISPLAY))
        DrawYGrid(dc);
}

void CDipMeterView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // The parent entry carries id 0 and only opens the list; the ids of its children are the ones
    // OnCommand switches on. Quality by Size is offered only while quality is shown, because
    // DrawTadpole ignores it otherwise.
    LayerMenuItem options{0, QStringLiteral("Display Options"), false, {}};
    options.children.push_back({211, QStringLiteral("Color Split"), m_nColorMode == 1, {}});
    if (m_bShowQuality)
        options.children.push_back({212, QStringLiteral("Quality by Size"), m_bQualityBySize, {}});
    options.children.push_back({213, QStringLiteral("3D Look"), m_b3DLook, {}});
    menu.push_back(std::move(options));
}

// Flips the member first and then stores it, so the texts built below already hold the new state.
// Without an open database nothing is flipped, and the id goes on to the base class in either
// case.
bool CDipMeterView::OnCommand(int id, long long extra) {
    CDynaDatabase* db = Database();
    // Every command of the layer's menu makes sure the display row exists.
    if (db && db->isOpen()) {
        if (id == 211)
            m_nColorMode = m_nColorMode == 1 ? 2 : 1;
        else if (id == 212)
            m_bQualityBySize = !m_bQualityBySize;
        else if (id == 213)
            m_b3DLook = !m_b3DLook;
        const QString yes = QStringLiteral("y"), no = QStringLiteral("n");
        const QString mode = m_nColorMode == 1 ? QStringLiteral("split") : QStringLiteral("qual");
        const QVariantList keys{m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID};
        // The look-up and the write share one transaction, so the choice between UPDATE and INSERT
        // is made on the same state that is then changed.
        const auto error = RunInTransaction(*db, [&] {
            const bool exists = !db->selectTexts(QStringLiteral("SELECT ID FROM KV_LAYER_DISPLAY WHERE PRJ_ID = ? AND "
                                                                "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                                                 keys)
                                     .empty();
            if (exists && id >= 211 && id <= 213) {
                const QString column = id == 211 ? QStringLiteral("TXT3") : id == 212 ? QStringLiteral("TXT2")
                                                                                     : QStringLiteral("TXT1");
                const QString value = id == 211 ? mode : (id == 212 ? m_bQualityBySize : m_b3DLook) ? yes : no;
                // Only the column name is joined into the statement, and it is one of three fixed
                // words. The value comes before the keys because the placeholders stand in that
                // order.
                db->execute(QStringLiteral("UPDATE KV_LAYER_DISPLAY SET ") + column +
                                QStringLiteral(" = ? WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                            QVariantList{value} + keys);
            } else if (!exists) {
                // A new row takes all three flags as they stand now, the one just flipped
                // included, so no UPDATE has to follow.
                db->execute(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, "
                                           "OBJ_TYPE, REF_ID, NUM1, NUM2, TXT1, TXT2, TXT3) VALUES "
                                           "(?, ?, ?, ?, ?, ?, 255, 16711680, ?, ?, ?)"),
                            keys + QVariantList{QString::number(ObjectType()), m_pLayer->m_DIP_ID,
                                                m_b3DLook ? yes : no, m_bQualityBySize ? yes : no, mode});
            }
        });
        if (error)
            ui().messageBox(error->text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        ReadDisplayRow();
        // The toggled flag stays in effect in this view even when the row is older.
        docx::RedrawAllViews(m_pDoc);
    }
    return CLayerView::OnCommand(id, extra);
}

// Opens the readings' dialog at the cursor depth, choosing a group first if the layer has none.
// The dialog's result is not looked at: the document's data is reloaded however it was closed.
void CDipMeterView::OnLayerDoubleClick(int, int, int) {
    CDynaDatabase* db = Database();
    if (!db || !m_pDoc)
        return;
    if (m_pLayer->m_DIP_ID.isEmpty()) {
        // The readings belong to a group: choose or name one first.
        if (!ChooseGroup() || m_pLayer->m_DIP_ID.isEmpty())
            return;
    }
    CDipMeterDataDlg dlg(db, docx::PrimaryUwi(m_pDoc), m_pLayer->m_DIP_ID);
    dlg.m_strStartDepth = FormatFixed(docx::CursorDepth(m_pDoc), 2);
    dlg.doModal();
    // A group this double click started has no readings' buffer in the layer
    // yet: bound now, so that what was entered shows at once.
    if (!m_pDipBuffer || m_pDipBuffer->m_strGroupId != m_pLayer->m_DIP_ID)
        RefreshLayer();
    docx::RefreshData(m_pDoc, ReloadMask::kAll);
}

bool CDipMeterView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter One-File Menu.htm#tt"));
}
