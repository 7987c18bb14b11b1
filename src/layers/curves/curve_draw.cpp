// The curve layer's drawing: the walk's points become pen strokes, tinted
// backup pieces, markers, offscale numbers and scale labels; bars, colour
// bands, printed values and the heading.
#include "layers/curves/curve_view.h"

#include "layers/curves/curve_text.h"

#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/number_text.h"
#include "common/units.h"
#include "common/xy_binary.h"
#include "common/well_text.h"
#include "data/curve_buffers.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

using namespace kv;
using namespace kv::curves;
using namespace kv::logview;

namespace {
const QString kGeneral = QStringLiteral("General");
// Counts whole multiples of 96 dpi, so marker sizes and line widths grow in whole steps: 144 dpi
// gives 1, 192 gives 2 and 600 gives 6. The lower limit of 1 keeps a device under 96 dpi from
// shrinking them to nothing.
int dpiUnit(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
}
int inchY(const DC& dc, double inches) {
    return InchesToPixels(&dc, 'y', inches);
}
int inchX(const DC& dc, double inches) {
    return InchesToPixels(&dc, 'x', inches);
}
} // namespace

// Colour mode 2 forces black. Mode 0 leaves the choice to the device and turns black just on one
// with a single plane and a single bit per pixel. Other modes keep the layer's colour whatever the
// device.
ColorRef CCurveView::CurveColor(const DC& dc) const {
    const int mode = docx::ColorMode(m_pDoc);
    if (mode == 2 || (mode == 0 && dc.getDeviceCaps(DevCap::Planes) <= 1 && dc.getDeviceCaps(DevCap::BitsPixel) <= 1))
        return kBlack;
    return docx::ColorOf(int(m_pLayer->m_LINE_COLOR.GetValue(0)));
}

// Splits the indicator text by position: shape, size, fill. "SSH" gives shape 1, small and hollow;
// "NONE" falls to shape 0, which draws no marker. Text shorter than two characters returns early
// and leaves the three fields as they were.
void CCurveView::ParsePointIndicator() {
    const QString v = m_pLayer->m_POINT_INDICATOR.toUpper();
    if (v.size() < 2)
        return;
    switch (v[0].unicode()) {
    case 'S': m_nPointShape = 1; break;
    case 'C': m_nPointShape = 2; break;
    case 'T': m_nPointShape = 3; break;
    case 'X': m_nPointShape = 4; break;
    default: m_nPointShape = 0; break;
    }
    m_bSmallPoints = v[1] == QLatin1Char('S');
    // Hollow needs an H in third place. Shape 4 consists of two strokes with no inside, so it
    // counts as filled even with the H.
    m_bFilledPoints = !(v.size() > 2 && v[2] == QLatin1Char('H') && m_nPointShape != 4);
}

// Each setting holds nine digits, three per colour part: "255128000" becomes red 255, green 128,
// blue 0. A shorter text counts as black, and a part that is not a number reads as 0, so the array
// ends up with ten usable colours whatever the profile holds.
void CCurveView::ReadTrackFillColors() {
    for (int i = 0; i < 10; ++i) {
        QString t = GetProfileString(QStringLiteral("TRACK FILL COLORS"), QStringLiteral("clr%1").arg(i + 1),
                                     QStringLiteral("000000000"));
        if (t.size() < 9)
            t = QStringLiteral("000000000");
        m_arrTrackFillColors[size_t(i)] =
            RGB(std::clamp(t.mid(0, 3).toInt(), 0, 255), std::clamp(t.mid(3, 3).toInt(), 0, 255),
                std::clamp(t.mid(6, 3).toInt(), 0, 255));
    }
}

// Blends between the two colours around the percentage; the sign is ignored. 25 lies in band 2
// with f = 50, so it is the even mix of entries 1 and 2 of the array. Band 0 starts from white.
ColorRef CCurveView::TrackFillColor(double percent) const {
    const double p = std::fabs(percent);
    // Written as a negated test so that a NaN percentage also ends in black; `p > 100` would let
    // it through to the conversion to int below.
    if (!(p <= 100))
        return kBlack;
    // Exactly 100 would give band 10, past the end of the array. Held at 9 it yields f = 100,
    // which is the last colour unmixed.
    const int band = std::min(9, int(p / 10));
    const ColorRef c1 = band == 0 ? kWhite : m_arrTrackFillColors[size_t(band - 1)];
    const ColorRef c2 = m_arrTrackFillColors[size_t(band)];
    const double f = (p - band * 10) * 10;
    auto mix = [f](int a, int b) { return std::clamp(int(a - a * f / 100 + b * f / 100), 0, 255); };
    return RGB(mix(c1 & 0xFF, c2 & 0xFF), mix((c1 >> 8) & 0xFF, (c2 >> 8) & 0xFF),
               mix((c1 >> 16) & 0xFF, (c2 >> 16) & 0xFF));
}

// Draws the marker centred on layer coordinates, so callers pass points that have been through
// ToLayer. h is the half size: 3 or 5 pixels times the dpi unit. Shape 0 selects pen and brush but
// draws nothing.
void CCurveView::DrawPointMarker(DC& dc, int x, int y, ColorRef color, int shape) {
    const int h = (m_bSmallPoints ? 3 : 5) * dpiUnit(dc);
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 1, color));
    const Brush oldBrush = dc.selectBrush(m_bFilledPoints ? solidBrush(color) : nullBrush());
    switch (shape) {
    case 1:
        dc.rectangle(x - h, y - h, x + h + 1, y + h + 1);
        break;
    case 2:
        dc.ellipse(x - h, y - h, x + h + 1, y + h + 1);
        break;
    case 3: {
        const QPoint t[3] = {QPoint(x, y - h), QPoint(x + h, y + h), QPoint(x - h, y + h)};
        dc.polygon(t, 3);
        break;
    }
    case 4:
        dc.moveTo(x - h, y - h);
        dc.lineTo(x + h + 1, y + h + 1);
        dc.moveTo(x + h, y - h);
        dc.lineTo(x - h - 1, y + h + 1);
        break;
    default:
        break;
    }
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

// Writes the number of a sample that lies off the scale, pulled back inside the layer and left out
// where it would run into the last one written. It depends on m_ptLastOffscale, which DrawLayer
// resets at the start of a pass.
void CCurveView::DrawOffscaleValue(DC& dc, int x, int y, double value) {
    const RichCharFormat cf = GetLayerFont(QStringLiteral("RTF Offscale Font"));
    // The font height is in twips, 20 to a point: 180 gives 9 points. The limit of 1 keeps a
    // missing or tiny height from giving a zero font size.
    const int height = PointsToLogical(&dc, std::max(1, cf.height / 20));
    const bool vertical = IsVertical();
    const Font font = CreateLogFont(height, height / 2, vertical ? 0 : 900, vertical ? 0 : 900,
                                    (cf.effects & cfe::Bold) ? 700 : 400, (cf.effects & cfe::Italic) != 0,
                                    (cf.effects & cfe::Underline) != 0, QStringLiteral("Arial"));
    const Font old = dc.selectFont(font);
    const QString text = FormatFixed(value, 2);
    const QSize extent = dc.getTextExtent(text);
    const int w = extent.width(), lineHeight = extent.height();
    const Rect r = m_rcLayer;
    if (vertical) {
        if (x <= r.left)
            x = r.left + 5;
        else if (x >= r.right)
            x = r.right - 5 - w;
    } else {
        // Outside a vertical log the text is turned by 90 degrees and runs upwards from y. At the
        // bottom 5 pixels of margin are enough, but at the top the whole text width has to fit
        // above the start point.
        if (y >= r.bottom)
            y = r.bottom - 5;
        else if (y <= r.top)
            y = r.top + 5 + w;
        x -= PointsToLogical(&dc, 9);
    }
    // A run of offscale samples closer than a line of text: each number stands
    // clear of the last one written, as the samples between go unwritten.
    bool covers = false;
    // INT_MIN marks that no number has been written in this pass. The distances are taken in long
    // long so that far-off coordinates cannot overflow the subtraction.
    if (m_ptLastOffscale.x() != INT_MIN) {
        const long long along = vertical ? (long long)y - m_ptLastOffscale.y() : (long long)x - m_ptLastOffscale.x();
        const long long across = vertical ? (long long)x - m_ptLastOffscale.x() : (long long)y - m_ptLastOffscale.y();
        // Both distances must be short for a clash. With a line height of 12, a number 8 pixels
        // further along the depth at the same place across is dropped, while one 12 pixels further
        // is written.
        covers = std::llabs(along) < lineHeight && std::llabs(across) < std::max(w, m_nLastOffscaleWidth);
    }
    if (!covers) {
        // Upright in a vertical log: the number starts at the point, centred on
        // its depth (the box routine would stand it its width above).
        if (vertical)
            DrawScaledText(dc, text, x, y, dt::SingleLine | dt::VCenter | dt::Right, kTransparent, cf.textColor);
        else
            DrawTextBox(dc, text, x, y, dt::SingleLine, kTransparent, cf.textColor);
        // Stored just for numbers that were written. If skipped ones moved the reference too, a
        // dense run would keep pushing it along and nothing after the first number would appear.
        m_ptLastOffscale = QPoint(x, y);
        m_nLastOffscaleWidth = w;
    }
    dc.selectFont(old);
}

// Looks up the survey row at exactly this measured depth and formats its angle and direction. The
// binary search needs the rows in ascending depth, and the comparison has no tolerance, so a
// sample between two survey rows gets an empty text.
QString CCurveView::SurveyLabelAt(double md) const {
    if (!m_pSurveyBuffer)
        return {};
    int lo = 0, hi = m_pSurveyBuffer->GetCount() - 1;
    const CDirSurveyPointData* hit = nullptr;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const auto* row = static_cast<const CDirSurveyPointData*>(m_pSurveyBuffer->GetAt(mid));
        if (row->m_dMeasuredDepth == md) {
            hit = row;
            break;
        }
        if (row->m_dMeasuredDepth < md)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    if (!hit)
        return {};
    CNumberText inc = hit->m_strDeviationAngle;
    inc.TrimZeros();
    QString text = inc.GetText() + QChar(0x00B0);
    // A row without an azimuth still gives a label, with the deviation angle alone.
    if (hit->m_strDeviationAzimuth.IsNull())
        return text;
    const double az = hit->m_strDeviationAzimuth.GetValue(0);
    if (GetProfileString(kGeneral, QStringLiteral("Survey Symbol"), QStringLiteral("Quadrant")) ==
        QLatin1String("Azimuth")) {
        CNumberText a = hit->m_strDeviationAzimuth;
        a.TrimZeros();
        return text + QStringLiteral(" AZ ") + a.GetText() + QChar(0x00B0);
    }
    QString ns, ew;
    CNumberText angle(0.0, 3);
    // If the azimuth cannot be turned into a quadrant, the label falls back to the deviation
    // angle.
    if (!AzimuthToQuadrant(az, ns, ew, angle))
        return text;
    // With one of the two letters empty the direction is a single letter, and the angle between
    // them is left out.
    if (ns.isEmpty() || ew.isEmpty())
        return text + ns + ew;
    return text + ns + angle.GetText() + QChar(0x00B0) + ew;
}

// Sample calls this for every sample the walk reports; the empty text from SurveyLabelAt is what
// limits the labels to depths that have a survey row.
void CCurveView::DrawSurveyLabel(DC& dc, int x, int y, double md) {
    const QString text = SurveyLabelAt(md);
    if (text.isEmpty())
        return;
    // The 450 is in tenths of a degree: the label is written at a 45 degree slant.
    const Font font = CreateLogFont(PointsToLogical(&dc, 9), PointsToLogical(&dc, 4), 450, 450, 500, false, false,
                                    QStringLiteral("Arial"));
    const Font old = dc.selectFont(font);
    DrawTextBox(dc, text, x, y - inchY(dc, 13.0 / 96), dt::SingleLine | dt::Bottom, kOpaque, kBlack);
    dc.selectFont(old);
}

// ---- the pen side of the walk ------------------------------------------------------

class CurveDrawSink final : public CurveSink {
public:
    // Fixes colour, width and style once for the whole walk, and hands the two reversal colours to
    // the view. The view, the DC and the scale rows are kept by reference, so they must outlive
    // the sink.
    CurveDrawSink(CCurveView& v, DC& dc, const std::vector<CurveScaleRow>& rows, bool pointMode)
        : v_(v), dc_(dc), rows_(rows), point_(pointMode) {
        color_ = v.CurveColor(dc);
        const int mode = docx::DepthMode(v.m_pDoc);
        // Reversals are coloured in the TVD and SSL modes, and there just while the document does
        // not cut the path off. DrawLayer makes the same test to decide on thinning, so the two
        // must stay in step.
        reversals_ = (mode == DepthMode::kTvd || mode == DepthMode::kSsl) && v.m_pDoc && !v.m_pDoc->m_tvdCutOff;
        width_ = ScaleLineWidth(&dc, std::max(1, int(v.m_pLayer->m_LINE_WIDTH.GetValue(1))), true);
        style_ = PenStyleFromName(v.m_pLayer->m_LINE_STYLE);
        v.m_crReversed = ReversedColor(color_);
        v.m_crAfterReversal = AfterReversalColor(color_);
    }
    void SetLinesShown(bool on) { lines_ = on; }
    // The pen stays in walk coordinates, x along the value axis and y along the depth. Turning it
    // into layer coordinates is left to the drawing, because the reversal test needs y to mean
    // depth in either orientation.
    void MoveTo(QPoint p) override { pen_ = p; }
    void LineTo(QPoint p, const PieceStyle& st) override {
        // With lines off the pen must still follow the walk; otherwise the next piece drawn would
        // start from an old point.
        if (!lines_) {
            pen_ = p;
            return;
        }
        const QPoint a = v_.ToLayer(pen_), b = v_.ToLayer(p);
        ColorRef c = color_;
        // Depth pixels 100, 120, 110, 110, 130 give four pieces: the curve's own colour, reversed,
        // reversed, after reversal. Once a piece has run upwards, reversed_ stays set for the rest
        // of the walk, so later downward pieces never go back to the plain colour.
        if (reversals_) {
            const int da = pen_.y(), db = p.y();
            if (db < da) {
                reversed_ = true;
                c = v_.m_crReversed;
            } else if (reversed_) {
                c = db > da ? v_.m_crAfterReversal : v_.m_crReversed;
            }
        }
        // Kept in a field since tint, just below, derives its colour from it, and the marker of a
        // sample that follows uses it as well. It therefore has to be set before both.
        segColor_ = c;
        // The tint goes down first so that the line itself lies on top of it.
        if (st.tinted)
            tint(pen_, p, st);
        // Other styles are drawn one pixel wide and thickened by repeating the stroke: width 3
        // gives strokes shifted by 0, 1 and 2 pixels on both axes. Where reversals are coloured
        // the line is solid whatever the layer's style says.
        const bool solid = style_ == ps::Solid || reversals_;
        const Pen old = dc_.selectPen(makePen(solid ? ps::Solid : style_, solid ? width_ : 1, c));
        dc_.moveTo(a.x(), a.y());
        dc_.lineTo(b.x(), b.y());
        if (!solid)
            for (int k = 1; k < width_; ++k) {
                dc_.moveTo(a.x() + k, a.y() + k);
                dc_.lineTo(b.x() + k, b.y() + k);
            }
        dc_.selectPen(old);
        pen_ = p;
    }
    // The limits come from the scale row itself, so no wrapped scale is passed; BackupEntry passes
    // one, and its limits then replace the row's.
    void ScaleChange(double md, int row) override {
        v_.RecomputeScaleChanges();
        v_.DrawScaleChange(dc_, md, row, QString(), false, nullptr);
    }
    void BackupEntry(double md, int row, const WrappedScale& s) override {
        v_.DrawScaleChange(dc_, md, row, QString(), true, &s);
    }
    // Receives each sample the walk reports, drawn or not. The survey label comes before the
    // `drawn` test, so a sample without a visible point still gets its label.
    void Sample(int index, QPoint p, double value, int row, bool drawn) override {
        const QPoint d = v_.ToLayer(p);
        if (v_.m_bWellPathCurve && v_.m_pDoc && v_.m_pDoc->m_wellPathInd && v_.m_pCurveBuffer)
            v_.DrawSurveyLabel(dc_, d.x(), d.y(), v_.m_pCurveBuffer->RowAt(0)->m_Samples.GetX(index));
        if (!drawn)
            return;
        int shape = v_.m_nPointShape;
        // In point mode the markers are all there is of the curve, so a layer without a shape gets
        // circles instead of an empty track.
        if (point_ && shape == 0)
            shape = 2;
        // Many samples can land on one pixel. A marker at the same place as the last one is not
        // painted again; hasMarker_ keeps the very first from being compared with the unset point.
        if (shape != 0 && !(hasMarker_ && d == lastMarker_)) {
            v_.DrawPointMarker(dc_, d.x(), d.y(), segColor_, shape);
            lastMarker_ = d;
            hasMarker_ = true;
        }
        // The test uses the scale after wrapping, so a value that a backup scale brings back into
        // the track gets no number. The row check guards the index: a negative row means that no
        // scale applies.
        if (v_.m_bOffscaleNumeric && row >= 0) {
            const WrappedScale w = GetWrappedScale(rows_[size_t(row)], value, v_.m_dNullValue);
            if (value < std::min(w.left, w.right) || value > std::max(w.left, w.right))
                v_.DrawOffscaleValue(dc_, d.x(), d.y(), value);
        }
    }
    void ScaleMissing() override {
        ui().statusText(QString::fromLatin1(kScaleMissingText));
    }

private:
    // Fills the area between a piece of the curve and one edge of the layer. It must run after
    // segColor_ is set for the piece.
    void tint(QPoint from, QPoint to, const PieceStyle& st) {
        // A piece along the value axis (as the decimated walk gives, within one
        // pixel step) encloses no area: its tint would paint nothing.
        if (from.y() == to.y())
            return;
        // The value axis is LayerSize() pixels long. Its low end is offset 0 in a vertical log and
        // the far end W in a horizontal one, which is why the choice of edge flips with the
        // orientation.
        const int W = v_.LayerSize();
        const bool vertical = v_.IsVertical();
        // The right zone tints towards the low edge, the left zone towards the high edge.
        const int edge = st.zone > 0 ? (vertical ? 0 : W) : (vertical ? W : 0);
        const QPoint q[4] = {v_.ToLayer(from), v_.ToLayer(to), v_.ToLayer(QPoint(edge, to.y())),
                             v_.ToLayer(QPoint(edge, from.y()))};
        // No outline: neighbouring pieces share an edge, and with the combining mode below a pen
        // would mark each joint.
        const Pen oldPen = dc_.selectPen(nullPen());
        const Brush oldBrush = dc_.selectBrush(solidBrush(BackupTint(segColor_)));
        // Combined with what lies beneath on paper too, so that grid lines and
        // labels under a wrapped stretch print as the screen shows them.
        const int oldRop = dc_.setROP2(r2::MaskPen);
        dc_.polygon(q, 4);
        dc_.setROP2(oldRop);
        dc_.selectBrush(oldBrush);
        dc_.selectPen(oldPen);
    }

    CCurveView& v_;
    DC& dc_;
    // The row numbers that the walk passes to Sample index this list, so the walk and the sink
    // must be given the same one.
    const std::vector<CurveScaleRow>& rows_;
    bool point_;
    ColorRef color_ = kBlack, segColor_ = kBlack;
    bool reversals_ = false, reversed_ = false, lines_ = true;
    int width_ = 1, style_ = ps::Solid;
    // The end of the last piece, in walk coordinates.
    QPoint pen_;
    // Holds a layer point, and means something just when hasMarker_ is set.
    QPoint lastMarker_;
    bool hasMarker_ = false;
};

// ---- the pass -------------------------------------------------------------------------

void CCurveView::DrawLayer(DC& dc, CPaneView*, int) {
    // These resets stand before the early returns, so a pass that draws nothing still uses up the
    // heading flag and forgets the last offscale number.
    ResetBedState();
    // DrawHeadingRow sets the flag when it writes the scale on screen. Reading and clearing it in
    // one step makes it count for a single pass, so the heading has to be drawn before the layer
    // for the top label to be spared.
    const bool headingScale = std::exchange(m_bHeadingScaleShown, false);
    m_ptLastOffscale = QPoint(INT_MIN, INT_MIN);
    if (m_pDoc && m_pDoc->m_wellPathTestRequest != m_nWellPathTestSeen)
        CheckWellPathCurve();
    if (!m_bVisible || IsTemplateLog() || !m_bDataAvailable || !m_pCurveBuffer || m_pCurveBuffer->GetCount() <= 0)
        return;
    const CXYBinary& xy = m_pCurveBuffer->RowAt(0)->m_Samples;
    const int count = xy.GetCount();
    if (count <= 0)
        return;
    const double top = double(float(m_dMdTop)), base = double(float(m_dMdBottom));
    // Picks the samples for the depth window; the two indexes are then the bounds of every loop
    // and of the walk in this pass.
    SampleWindow(xy, top, base, &m_nFirstSample, &m_nLastSample);
    const int mode = docx::DepthMode(m_pDoc);
    // In these two modes all samples are taken instead of a slice by measured depth.
    if (mode == DepthMode::kVs || mode == DepthMode::kOh) {
        m_nFirstSample = 0;
        m_nLastSample = count - 1;
    } else if ((mode == DepthMode::kTvd || mode == DepthMode::kSsl) && m_pDoc && !m_pDoc->m_tvdCutOff) {
        // A path can turn upwards in these modes, so samples past the window's base may come back
        // into view. The start of the window is kept.
        m_nLastSample = count - 1;
    }
    if (m_nFirstSample < 0)
        return;
    // No last sample but a valid first one: the range shrinks to that one sample and takes the
    // branch below.
    if (m_nLastSample < 0)
        m_nLastSample = m_nFirstSample;
    // Cleared before and after the drawing, so that the message at the end speaks of this pass
    // alone.
    m_strOverflowText.clear();
    const std::vector<CurveScaleRow> rows = ScaleRows();
    ClipToLayer(dc);
    // One sample makes no line, so just its digits and its marker can be shown. The marker needs a
    // scale row for its place across the track, and a shape.
    if (m_nFirstSample == m_nLastSample) {
        if (m_bShowDigits)
            DrawDigits(dc);
        const int r = FindScaleRow(rows, xy.GetX(m_nFirstSample));
        if (r >= 0 && m_pLayer->m_POINT_INDICATOR.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0 &&
            m_nPointShape != 0) {
            const double v = xy.GetY(m_nFirstSample);
            const QPoint p = ToLayer(QPoint(curves::ValueToX(ValueAxisNow(), rows[size_t(r)], v, true, m_dNullValue),
                                            SamplePixel(xy.GetX(m_nFirstSample))));
            DrawPointMarker(dc, p.x(), p.y(), CurveColor(dc), m_nPointShape);
        }
    } else {
        m_nScaleRow = -1;
        const QString& pattern = m_pLayer->m_LINE_PATTERN;
        // Labels at the top of the window, where the scale in force there is
        // not the one the heading just above has written. On paper the
        // printed heading gives the scale: a page's top says it again only
        // for a curve with several scales, never over the first grid lines
        // of every page for a curve of one.
        if (m_bShowCurve) {
            const int r = FindScaleRow(rows, xy.GetX(m_nFirstSample));
            if (r >= 0) {
                const CurveScaleRow& s = rows[size_t(r)];
                const bool paper = dc.isPrinting() || m_bPrintPass;
                if (m_pLayer->m_SCALE_INTERVAL.IsNull()) {
                    // On screen, a heading that wrote 0 to 150 spares the label while the row at
                    // the top is 0 to 150 as well; with 150 to 300 at the top the label is drawn.
                    if (paper ? rows.size() > 1
                              : !headingScale || s.left != m_dHeadingLeft || s.right != m_dHeadingRight)
                        DrawScaleChange(dc, top, r, QString(), false, nullptr);
                } else {
                    // Repeats stop at the last sample of the window, so no scale is written under
                    // the end of the curve.
                    DrawScaleRepeats(dc, top, std::min(base, xy.GetX(m_nLastSample)));
                }
            }
        }
        if (m_bShowCurve) {
            // The order of the tests matters: any pattern with "Track" in it fills bands, "Histo"
            // must match in full, and the rest goes to the walk, "Curve" included.
            if (pattern.contains(QLatin1String("Track"))) {
                DrawTrackFill(dc, rows);
            } else if (pattern == QLatin1String("Histo")) {
                DrawHistogram(dc, rows);
            } else {
                // "Curve" walks without lines: markers, numbers and labels stay.
                CurveWalk w = MakeWalk(rows);
                // Set for the length of this walk and cleared after it, since it is a member of
                // the view and would otherwise leak into later calls.
                m_bPointMode = pattern == QLatin1String("Point");
                w.shape = m_bPointMode ? CurveShape::Points
                                       : (pattern.startsWith(QLatin1String("Box")) ? CurveShape::Steps
                                                                                   : CurveShape::PointToPoint);
                // The trailing 2 is what "Ignore NULL" appends to the pattern: the walk then
                // passes over nulls. Points skip them in any case.
                w.skipNulls = m_bPointMode || pattern == QLatin1String("PtoP2") || pattern == QLatin1String("Box2");
                CurveDrawSink sink(*this, dc, rows, m_bPointMode);
                sink.SetLinesShown(pattern != QLatin1String("Curve"));
                const int dmode = docx::DepthMode(m_pDoc);
                const bool reversals = (dmode == DepthMode::kTvd || dmode == DepthMode::kSsl) && m_pDoc &&
                                       !m_pDoc->m_tvdCutOff;
                // Thinning is limited to solid lines without reversal colours. The sink picks
                // those colours piece by piece from the direction of travel, so it needs the full
                // walk there.
                if (m_bDecimate && !reversals && PenStyleFromName(m_pLayer->m_LINE_STYLE) == ps::Solid) {
                    DecimatingSink dec(sink);
                    WalkCurve(w, dec);
                } else {
                    WalkCurve(w, sink);
                }
                m_bPointMode = false;
            }
        }
        if (m_bShowDigits)
            DrawDigits(dc);
    }
    // Shown after painting, and not on paper, so that a message neither interrupts the drawing nor
    // stops a print run.
    if (!m_strOverflowText.isEmpty() && !dc.isPrinting() && !m_bPrintPass)
        ReportAfterPaint(m_strOverflowText + QStringLiteral("\n Curve ID : ") + m_pLayer->m_KV_DIGITAL_CURVE_ID,
                         QStringLiteral("System Message - data overflow"), mb::Ok | mb::IconInformation);
    m_strOverflowText.clear();
}

// Keeps the scale row of a loop over samples up to date and labels a change at the top of the new
// row. `row` belongs to the caller and starts at -1. With rows 0 to 1000 and 1000 to 2000, samples
// at 900 and 1100 give a label at 1000, while a loop that starts at 1500 gives none.
bool CCurveView::FollowScaleRow(DC& dc, const std::vector<CurveScaleRow>& rows, double md, int& row) {
    const int r = FindScaleRow(rows, md);
    if (r < 0) {
        ui().statusText(QString::fromLatin1(kScaleMissingText));
        // False means that no scale covers this depth. Both callers then stop and leave the rest
        // of the curve undrawn.
        return false;
    }
    if (r != row && row >= 0)
        DrawScaleChange(dc, rows[size_t(r)].top, r, QString(), false, nullptr);
    row = r;
    return true;
}

// Draws one bar per sample from the low edge of the scale to the value. Bars are laid out in value
// and depth offsets and turned to the log's orientation at the end.
void CCurveView::DrawHistogram(DC& dc, const std::vector<CurveScaleRow>& rows) {
    const CXYBinary& xy = m_pCurveBuffer->RowAt(0)->m_Samples;
    const ValueAxis axis = ValueAxisNow();
    const int w = ScaleLineWidth(&dc, std::max(1, int(m_pLayer->m_LINE_WIDTH.GetValue(1))), true);
    const ColorRef color = CurveColor(dc);
    const Brush brush = solidBrush(color);
    int lastPixel = INT_MIN, lastFar = 0, row = -1;
    for (int i = m_nFirstSample; i <= m_nLastSample && i < xy.GetCount(); ++i) {
        const double v = xy.GetY(i), md = xy.GetX(i);
        if (!FollowScaleRow(dc, rows, md, row))
            return;
        const int r = row;
        const CurveScaleRow& s = rows[size_t(r)];
        const double hi = std::max(s.left, s.right);
        // Nulls give no bar, and on a cutoff row neither do values above the higher limit.
        if (v == m_dNullValue || (IsCutoffRow(s) && v > hi))
            continue;
        // The bar starts at the edge where the smaller limit lies, so a scale written from high to
        // low has its bars growing from the other side. The horizontal log again counts the other
        // way.
        const int low = s.right >= s.left ? (axis.vertical ? 0 : axis.width) : (axis.vertical ? axis.width : 0);
        const int far = v > hi ? (axis.vertical ? axis.width : 0) : curves::ValueToX(axis, s, v, true, m_dNullValue);
        const int d = SamplePixel(md);
        // A bar inside the one already drawn on this pixel row adds nothing.
        if (m_bDecimate && d == lastPixel && std::abs(far - low) <= std::abs(lastFar - low) && (far - low) * (lastFar - low) >= 0)
            continue;
        // Updated for drawn bars alone. On one pixel row, with the low edge at 0, a bar to 80
        // hides a later one to 60, while one to 95 is drawn and becomes the new reference.
        lastPixel = d;
        lastFar = far;
        // Sets the bar's thickness around d. Width 1 runs from d - 1 to d, width 3 from d - 1 to d
        // + 2 and width 4 from d - 2 to d + 2; without the extra pixel, 3 and 5 would come out one
        // short.
        const int d0 = d - std::max(w / 2, 1), d1 = d + w / 2 + ((w == 3 || w == 5) ? 1 : 0);
        const QPoint a = ToLayer(QPoint(std::min(low, far), d0)), b = ToLayer(QPoint(std::max(low, far), d1));
        // ToLayer may swap or mirror the axes, so the corners are sorted again to keep the
        // rectangle from being inside out.
        dc.fillRect(Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                         std::max(a.y(), b.y())),
                    brush);
    }
}

// Fills the full width of the track between two neighbouring samples, in the colour of the lower
// sample's value. pv starts as null, so the first sample fills nothing and just gives the next one
// its starting depth.
void CCurveView::DrawTrackFill(DC& dc, const std::vector<CurveScaleRow>& rows) {
    const CXYBinary& xy = m_pCurveBuffer->RowAt(0)->m_Samples;
    const bool coreData = CoreData(xy);
    const ValueAxis axis = ValueAxisNow();
    int row = -1;
    double pv = m_dNullValue;
    int pd = 0;
    for (int i = m_nFirstSample; i <= m_nLastSample && i < xy.GetCount(); ++i) {
        const double v = xy.GetY(i), md = xy.GetX(i);
        if (!FollowScaleRow(dc, rows, md, row))
            return;
        const int r = row;
        const int d = SamplePixel(md);
        // A gap leaves the band empty, as the line breaks there.
        if (v != m_dNullValue && pv != m_dNullValue && d != pd && !curves::IsGapBefore(xy, i) &&
            !BreaksBetweenCores(xy, i, coreData)) {
            const CurveScaleRow& s = rows[size_t(r)];
            // The value's place across the track becomes the percentage. In a vertical log with a
            // scale of 0 to 100, 25 gives 25. Written 100 to 0 the same value lies at 75, and the
            // mirroring below brings it back to 25.
            const int x = curves::ValueToX(axis, s, v, true, m_dNullValue);
            double p = axis.width > 0 ? 100.0 * x / axis.width : 0;
            if (m_dLabelLeft > m_dLabelRight)
                p = 100 - p;
            // Beyond the scale the band is black: on 0 to 150 a value of 180 gives 120 percent. A
            // scale whose limits are equal has no span and counts as beyond too, which also avoids
            // dividing by zero.
            const double span = std::fabs(s.right - s.left);
            const bool inside = span > 0 && (v - s.left) / span * 100 <= 100;
            const QPoint a = ToLayer(QPoint(0, pd)), b = ToLayer(QPoint(axis.width, d));
            dc.fillSolidRect(Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                                  std::max(a.y(), b.y())),
                             inside ? TrackFillColor(p) : kBlack);
        }
        // Stored for null samples too, so the band after a null stays empty as well as the one
        // before it.
        pv = v;
        pd = d;
    }
}

// Prints the value beside each sample in the window, at the side the layer's code names: L, R or
// C. An empty code is replaced by "l" in the layer row itself, so the row changes during drawing.
// Any other code prints nothing.
void CCurveView::DrawDigits(DC& dc) {
    QString code = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
    if (code.isEmpty())
        m_pLayer->m_PPDM_DIGITAL_CURVE_ID = code = QStringLiteral("l");
    code = code.toUpper();
    if (code != QLatin1String("L") && code != QLatin1String("R") && code != QLatin1String("C"))
        return;
    const CXYBinary& xy = m_pCurveBuffer->RowAt(0)->m_Samples;
    const bool vertical = IsVertical();
    const Font font = CreateLogFont(PointsToLogical(&dc, 9), PointsToLogical(&dc, 5), vertical ? 0 : 900,
                                    vertical ? 0 : 900, 700, false, false, QStringLiteral("Arial"));
    const Font old = dc.selectFont(font);
    const ColorRef color = CurveColor(dc);
    for (int i = m_nFirstSample; i <= m_nLastSample && i < xy.GetCount(); ++i) {
        const double md = xy.GetX(i), v = xy.GetY(i);
        // Ends the loop at the first depth that cannot be converted; the samples after it are not
        // tried.
        if (vertical && m_pDoc && !m_pDoc->IsDepthConvertible(GetLayerWellId(), md))
            break;
        const QString text = v == m_dNullValue ? QStringLiteral("NULL") : FormatFixed(v, 2);
        // A vertical log places the text by display depth, a horizontal one by the measured depth
        // as it stands.
        const int d = vertical ? DepthToPixel(ToDisplayDepth(md, 0)) : DepthToPixel(md);
        if (vertical) {
            int x = m_rcLayer.left + inchX(dc, 0.1) + 1;
            unsigned f = dt::SingleLine | dt::VCenter;
            if (code == QLatin1String("R")) {
                x = m_rcLayer.right - 1;
                f |= dt::Right;
            } else if (code == QLatin1String("C")) {
                x = (m_rcLayer.left + m_rcLayer.right) / 2;
                f |= dt::Center;
            }
            DrawScaledText(dc, text, x, d, f, kOpaque, color);
        } else {
            // The turned text runs upwards from y, so R needs a whole text width below the top
            // edge and C half of one below the middle: with a layer from 0 to 100 and a text of
            // 20, y is 60 and the text covers 60 to 40.
            int y = m_rcLayer.bottom - 1;
            if (code == QLatin1String("R"))
                y = m_rcLayer.top + 1 + dc.getTextExtent(text).width();
            else if (code == QLatin1String("C"))
                y = (m_rcLayer.top + m_rcLayer.bottom + dc.getTextExtent(text).width()) / 2;
            DrawTextBox(dc, text, d, y, dt::SingleLine, kOpaque, color);
        }
    }
    dc.selectFont(old);
}

// ---- scale labels ---------------------------------------------------------------------

void CCurveView::DrawScaleLabelsAt(DC& dc, int position, double left, double right, const QString& caption) {
    // Writes one row of scale values across the track at a depth position, with an optional
    // caption. The heading, the scale changes and the repeats down the track all come through
    // here.
    const bool vertical = IsVertical();
    const ColorRef color = docx::ColorMode(m_pDoc) == 2 ? kBlack : CurveColor(dc);
    // Text normally stands across the track. While DrawScaleRepeats has m_bLabelsInTrack set, the
    // layer's own choice of direction takes over.
    int angle = vertical ? 0 : 900;
    if (m_bLabelsInTrack)
        angle = m_bScaleTextVertical ? 900 : 0;
    const Font font = CreateLogFont(PointsToLogical(&dc, 10), PointsToLogical(&dc, 5), angle, angle, 700, false,
                                    false, QStringLiteral("Arial"));
    const Font old = dc.selectFont(font);
    const int oldMode = dc.setBkMode(kTransparent);
    const ValueAxis axis = ValueAxisNow();
    const CurveScaleRow row{0, 0, QString(), left, right};
    const bool linear = m_pLayer->m_X_GRID_TYPE == QLatin1String("Linear");
    // A null caption differs from one that is merely empty: the heading passes a null one and gets
    // its labels exactly at the position, while in a vertical log any other caption lifts them by
    // 13/96 inch.
    const bool lifted = vertical && !caption.isNull();
    const int labelPos = lifted ? position - inchY(dc, 13.0 / 96) : position;
    auto put = [&](const QString& text, int offset, unsigned align) {
        if (vertical)
            DrawScaledText(dc, text, m_rcLayer.left + offset, labelPos, dt::SingleLine | dt::Bottom | align,
                           kTransparent, color);
        else
            DrawTextBox(dc, text, labelPos, m_rcLayer.top + offset, dt::SingleLine | dt::Bottom | align,
                        kTransparent, color);
    };
    if (linear) {
        // Number of divisions: the minor cycle if set and positive, else the major one. The cap of
        // 1000 keeps a mistyped count from flooding the track with labels.
        int n = 0;
        if (!m_pLayer->m_X_MINOR_CYCLE.IsNull() && m_pLayer->m_X_MINOR_CYCLE.GetValue(0) > 0)
            n = int(m_pLayer->m_X_MINOR_CYCLE.GetValue(0));
        else if (!m_pLayer->m_X_MAJOR_CYCLE.IsNull() && m_pLayer->m_X_MAJOR_CYCLE.GetValue(0) > 0)
            n = int(m_pLayer->m_X_MAJOR_CYCLE.GetValue(0));
        n = std::min(n, 1000);
        const QStringList texts = LinearLabelTexts(left, right, n);
        for (int i = 0; i < texts.size(); ++i) {
            // Limits of 0 and 150 with n = 3 put the label for i = 1 at the value 50.
            const double v = left + i * (right - left) / n;
            const int off = LinearValueToPixel(v, left, right, axis.width, vertical, true);
            // The end labels are aligned inwards so that they stay within the layer; those between
            // are centred on their value.
            put(texts[i], off, i == 0 ? dt::Left : (i == n ? dt::Right : dt::Center));
        }
    } else if (!m_pLayer->m_X_GRID_CYCLE.IsNull() && m_pLayer->m_X_GRID_CYCLE.GetValue(0) >= 1) {
        const int cycles = std::min(int(m_pLayer->m_X_GRID_CYCLE.GetValue(0)), 100);
        const QStringList texts = LogLabelTexts(left, right, cycles);
        // Bit 32 of the mask asks for a label at every cycle; without it the two ends alone are
        // written.
        const bool all = (qint64(m_pLayer->m_BITMASK.GetValue(0)) & 32) != 0;
        for (int i = 0; i <= cycles; ++i) {
            if (!all && i != 0 && i != cycles)
                continue;
            // Width 400 with 4 cycles puts label 1 at 100 in a vertical log and at 300 in a
            // horizontal one, where the scale is counted from the bottom.
            const int off = vertical ? axis.width * i / cycles : axis.width - axis.width * i / cycles;
            put(texts[i], off, i == 0 ? dt::Left : (i == cycles ? dt::Right : dt::Center));
        }
    }
    (void)row;
    if (!caption.isEmpty()) {
        const Font cf = CreateLogFont(PointsToLogical(&dc, 9), PointsToLogical(&dc, 4), vertical ? 0 : 900,
                                      vertical ? 0 : 900, 700, false, false, QStringLiteral("Arial"));
        dc.selectFont(cf);
        const int cpos = linear ? labelPos - inchY(dc, 15.0 / 96) : position - 11;
        if (vertical)
            DrawScaledText(dc, caption, (m_rcLayer.left + m_rcLayer.right) / 2, cpos,
                           dt::SingleLine | dt::Bottom | dt::Center, kTransparent, color);
        else
            DrawTextBox(dc, caption, cpos, (m_rcLayer.top + m_rcLayer.bottom) / 2,
                        dt::SingleLine | dt::Bottom | dt::Center, kTransparent, color);
    }
    // Remembers the limits last written; DrawTrackFill reads them to tell which way the scale
    // runs.
    m_dLabelLeft = left;
    m_dLabelRight = right;
    dc.setBkMode(oldMode);
    dc.selectFont(old);
}

void CCurveView::DrawScaleChange(DC& dc, double md, int row, const QString& captionIn, bool backup,
                                 const WrappedScale* wrapped) {
    // A layer that is not active needs both the setting and an interval before it may show its
    // labels.
    const bool scaleChanges = IsSetText(m_pLayer->m_SCALE_CHANGES) && !m_pLayer->m_SCALE_INTERVAL.IsNull();
    if (!m_bActive && !scaleChanges)
        return;
    const auto rows = ScaleRows();
    // The row numbers come from the callers' own ScaleRows() lists, so the index is checked
    // against the list fetched here.
    if (row < 0 || row >= int(rows.size()))
        return;
    RecomputeScaleChanges();
    const int pos = SamplePixel(md);
    const int header = HeaderHeight();
    // On a layer that is not active, a change hidden behind the header gets no label. The active
    // layer still writes it.
    if (m_bScaleChanges && pos < header && !m_bActive)
        return;
    double left = rows[size_t(row)].left, right = rows[size_t(row)].right;
    QString caption = captionIn;
    // A backup label takes the limits of the wrapped scale and is dropped at or above the header.
    // This case comes first, so its caption wins over the others.
    if (backup && wrapped) {
        if (pos <= header)
            return;
        left = wrapped->left;
        right = wrapped->right;
        caption = QStringLiteral("Backup Scale");
    } else if (m_bLabelsInTrack) {
        caption = QStringLiteral("");
    } else if (m_bScaleChanges && pos > header) {
        caption = QStringLiteral("Scale Change");
    }
    DrawScaleLabelsAt(dc, pos, left, right, caption);
    // The line across the track marks a real change of scale; backup labels and the repeats do not
    // get one.
    if (!backup && !m_bLabelsInTrack && IsYesText(m_pLayer->m_DISPLAY_SCALE_LINE)) {
        const Pen old = dc.selectPen(makePen(ps::Solid, std::max(1, m_nScaleLineWidth * dpiUnit(dc)), m_crScaleLine));
        const QPoint a = ToLayer(QPoint(0, pos)), b = ToLayer(QPoint(LayerSize(), pos));
        dc.moveTo(a.x(), a.y());
        dc.lineTo(b.x(), b.y());
        dc.selectPen(old);
    }
}

// Writes the scale again at regular depths down the track. The stepping is done in whole display
// depths, and each is turned back to a measured depth to find its scale row.
void CCurveView::DrawScaleRepeats(DC& dc, double top, double base) {
    // The gate of every scale label: the active layer, or a layer that shows
    // its scale changes.
    if (!m_bActive && !IsSetText(m_pLayer->m_SCALE_CHANGES))
        return;
    const int mode = docx::DepthMode(m_pDoc);
    if (mode == DepthMode::kRsd || m_pLayer->m_SCALE_INTERVAL.IsNull())
        return;
    // Each repeat is a scale label: shown under the gate of every scale label,
    // the active layer or one whose scale changes are shown.
    if (!m_bActive && !IsSetText(m_pLayer->m_SCALE_CHANGES))
        return;
    const bool ssl = mode == DepthMode::kSsl;
    const int cutOff = m_pDoc && m_pDoc->m_tvdCutOff ? 1 : 0;
    // The stretch in display depths; OH takes the layer's whole window.
    if (mode == DepthMode::kOh) {
        top = m_dMdTop;
        base = m_dMdBottom;
    }
    // Display depths are needed for stepping and for the end of the loop; in MD mode they equal
    // the measured ones, so no conversion is made.
    double viewTop = mode == DepthMode::kMd ? top : ToDisplayDepth(top, cutOff);
    double viewBase = mode == DepthMode::kMd ? base : ToDisplayDepth(base, cutOff);
    const double startMd = m_pLayer->m_SCALE_START.GetValue(0);
    const double start = ssl ? ToDisplayDepth(startMd, cutOff) : startMd;
    // SSL depths decrease downwards, so a start below the window is the smaller number there and
    // the larger one in the other modes. Either way there is nothing to draw.
    if (ssl ? start < viewBase : startMd > base)
        return;
    const int scale = std::max(1, docx::LogScale(m_pDoc));
    // The interval is meant for a log scale of 240 and grows with the scale: 100 stays 100 at 240
    // and becomes 500 at 1200. The minimum of 1 protects the remainders below from a zero step.
    const long long step = std::max(1LL, (long long)(m_pLayer->m_SCALE_INTERVAL.GetValue(0) * scale / 240));
    long long s = (long long)start;
    if (s >= step)
        s %= step;
    const auto rows = ScaleRows();
    // Tells DrawScaleLabelsAt to use the layer's text direction. It must be cleared again at the
    // end, as m_nScaleRow must be restored.
    m_bLabelsInTrack = true;
    const int saved = m_nScaleRow;
    // The first whole depth from the top (downwards, decreasing in SSL) that
    // falls on the step.
    long long d = (long long)std::trunc(viewTop);
    const auto onStep = [&](long long v) { return ssl ? -(v % step) == s : v % step == s; };
    // Moves one unit at a time to the first depth on the step. The guard ends the search should no
    // depth ever match.
    for (int guard = 0; guard < 1000000 && !onStep(d); ++guard)
        d += ssl ? -1 : 1;
    // Stacked curves shift their labels by a quarter inch each; the shift is
    // doubled where the scale text runs along the depth axis (not in SSL).
    const int quarter = IsVertical() ? inchY(dc, 0.25) : inchX(dc, 0.25);
    // A heading index of 2 at 24 pixels per quarter inch shifts the labels by 48, or 96 where
    // doubled. A negative index counts as 0.
    const int shift = std::max(0, m_nHeadingIndex) * quarter;
    const bool alongDepth = m_bScaleTextVertical;
    const bool linear = m_pLayer->m_X_GRID_TYPE == QLatin1String("Linear");
    bool first = true;
    for (int guard = 0; guard < 100000 && (ssl ? double(d) >= viewBase : double(d) <= viewBase);
         ++guard, d += ssl ? -step : step, first = false) {
        // The first label of a scale that is not linear keeps the single shift; from the second on
        // it is doubled like the rest.
        const bool doubled = !ssl && alongDepth && (!first || linear);
        const int pos = DepthToPixel(double(d)) + (doubled ? 2 * shift : shift);
        const double md = mode == DepthMode::kMd ? double(d) : ConvertDepth(double(d), cutOff);
        // A depth without a scale row loses just its own label; the repeats go on below it.
        const int r = FindScaleRow(rows, md);
        if (r >= 0)
            DrawScaleLabelsAt(dc, pos, rows[size_t(r)].left, rows[size_t(r)].right, QStringLiteral(""));
    }
    m_nScaleRow = saved;
    m_bLabelsInTrack = false;
}

// ---- heading ---------------------------------------------------------------------------

void CCurveView::DrawHeadingRow(DC& dc, int* line, bool print) {
    // This kind of layer can switch its heading off. The line counter is left alone, so the next
    // heading takes the free rows.
    if (m_pLayer->m_OBJ_TYPE.GetText() == QLatin1String("1") &&
        m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    const auto rows = ScaleRows();
    const QString text = HeadingText(print || dc.isPrinting());
    const bool vertical = IsVertical();
    const int H = HeadingStripLength(dc);
    // A curve's heading line is two rows high: its name at the row's start,
    // then the curve's line and, at the row's end, its scale values. On
    // screen the rows stack from the data upwards; on paper they run away
    // from the layer's end, where the strip is printed.
    // The line counter counts quarter-inch rows: the heading takes two.
    const int k = *line;
    // Positions count back from the strip's full length. With 96 pixels of strip, 24 to a quarter
    // inch and k = 0, the heading lies between 48 and 96.
    const int start = H - (vertical ? inchY(dc, k * 0.25) : inchX(dc, k * 0.25));
    const int end = H - (vertical ? inchY(dc, (k + 2) * 0.25) : inchX(dc, (k + 2) * 0.25));
    if (print)
        DrawHeadingCell(dc, 0, line, &text);
    else
        DrawTextCell(dc, 0, line, &text);
    // The line and the scale values take the two rows whichever way the
    // name is written.
    *line = std::max(*line, k + 2);
    // The counter has already moved on by now, so a heading that stops here after its name still
    // keeps its two rows.
    if (ObjectType() == 28 || !HeadingRowsFit(dc, k, 2))
        return;
    const int cellStart = vertical ? m_rcLayer.bottom : m_rcLayer.right;
    // On paper the strip starts at the layer's end and runs away from it: with the end at 500 the
    // same heading lies between 500 and 548, a mirror image of the screen order.
    const int rowLo = print ? cellStart + H - start : end;
    const int rowHi = print ? cellStart + H - end : start;
    // Slightly past the middle of the two rows, at 55 percent: 74 for a heading from 48 to 96.
    const int mid = rowLo + (rowHi - rowLo) * 11 / 20;
    const ColorRef color = CurveColor(dc);
    const QString& pattern = m_pLayer->m_LINE_PATTERN;
    const int style = PenStyleFromName(m_pLayer->m_LINE_STYLE);
    auto at = [&](int valueOffset, int depthPos) { return ToLayer(QPoint(valueOffset, depthPos)); };
    // A curve drawn as points has no line to show here; the two markers below stand for it.
    if (pattern != QLatin1String("Point")) {
        const Pen old = dc.selectPen(makePen(style, style == ps::Solid ? 2 : 1, color));
        const QPoint a = at(0, mid), b = at(LayerSize(), mid);
        dc.moveTo(a.x(), a.y());
        dc.lineTo(b.x(), b.y());
        dc.selectPen(old);
    }
    if (m_pLayer->m_POINT_INDICATOR.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0 && m_nPointShape != 0) {
        // One marker near each end of the sample line, 25/96 inch in from the edges.
        const int in = InchesToPixels(&dc, vertical ? 'x' : 'y', 25.0 / 96);
        for (int v : {in, LayerSize() - in}) {
            const QPoint p = at(v, mid);
            DrawPointMarker(dc, p.x(), p.y(), color, m_nPointShape);
        }
    }
    if (rows.empty())
        return;
    int r = 0;
    // The screen heading shows the first scale row. The printed strip after the layer's end shows
    // the row in force at the bottom, and a heading printed otherwise the one at the top. If no
    // row covers that depth, the first is used.
    if (print || dc.isPrinting())
        r = std::max(0, FindScaleRow(rows, print ? m_dMdBottom : m_dMdTop));
    const bool saved = m_bLabelsInTrack;
    // The heading's values must stand in the normal direction even if the flag is set, so it is
    // put aside for this call and restored after it.
    m_bLabelsInTrack = false;
    // The values end where the row ends (they are written downwards from
    // the position given).
    DrawScaleLabelsAt(dc, rowHi - 1 - ScaleLabelExtent(dc), rows[size_t(r)].left, rows[size_t(r)].right, QString());
    m_bLabelsInTrack = saved;
    // Tells the next DrawLayer which limits the reader already sees. Printing and the pass that
    // merely counts slots must not set this, since neither leaves a heading on the screen.
    if (!print && !m_bCountHeadingSlots) {
        m_bHeadingScaleShown = true;
        m_dHeadingLeft = rows[size_t(r)].left;
        m_dHeadingRight = rows[size_t(r)].right;
    }
}

// The height of one line of scale values. The font has to match the one in DrawScaleLabelsAt, or
// the values would miss the end of the heading row. It is measured unturned, so the height is the
// line height in both orientations.
int CCurveView::ScaleLabelExtent(DC& dc) const {
    const Font font = CreateLogFont(PointsToLogical(&dc, 10), PointsToLogical(&dc, 5), 0, 0, 700, false, false,
                                    QStringLiteral("Arial"));
    const Font old = dc.selectFont(font);
    const int h = dc.getTextExtent(QStringLiteral("0")).height();
    dc.selectFont(old);
    return h;
}

// The hints on importing a curve or setting a scale are for the screen; a printed heading leaves
// them out.
QString CCurveView::HeadingText(bool printing) const {
    if (m_bCurveMissing)
        return printing ? m_pLayer->m_ID
                        : m_pLayer->m_ID + QStringLiteral(" - no curve %1 yet: right-click > Import").arg(CurveName());
    QString text = m_pLayer->m_ID + QLatin1Char(' ') + m_strCurveUnitLabel;
    // Without a scale nothing of the curve is drawn: the heading says where to set one.
    if (!printing && ScaleRows().empty())
        text += QStringLiteral(" - no scale: right-click > Scale");
    return text;
}

void CCurveView::DrawHeading(DC& dc, int, int* line) {
    DrawHeadingRow(dc, line, false);
}

// Does nothing outside printing, so the strip past the layer's end never appears in a normal
// screen pass.
void CCurveView::DrawPrintHeading(DC& dc, int, int* line) {
    if (!dc.isPrinting() && !m_bPrintPass)
        return;
    DrawHeadingRow(dc, line, true);
}
