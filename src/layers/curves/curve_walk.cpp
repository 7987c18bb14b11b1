#include "layers/curves/curve_walk.h"

#include "common/number_text.h"
#include "common/xy_binary.h"

#include <algorithm>
#include <cmath>

namespace kv::curves {

void SampleWindow(const CXYBinary& samples, double top, double base, int* first, int* last) {
    int f = samples.FindX(top, "<=");
    if (f < 0)
        f = samples.FindX(top, ">=");
    int l = samples.FindX(base, ">=");
    if (l < 0)
        l = samples.FindX(base, "<=");
    *first = f;
    *last = l;
}

// Two samples this many times farther apart than the samples on either side
// of them have no data between them: a log run twice, or a curve merged from
// files of other intervals. The step is taken where the pair lies, so a
// stretch merged from a coarser file is drawn as a line of its own step.
constexpr double kGapSteps = 10;

bool IsGapBefore(const CXYBinary& xy, int i) {
    // The first and last pair have a step on one side only: joined.
    if (i < 2 || i + 1 >= xy.GetCount())
        return false;
    const double at = xy.GetX(i), before = xy.GetX(i - 1);
    const double span = std::fabs(at - before);
    const double above = std::fabs(before - xy.GetX(i - 2));
    if (!(span > kGapSteps * above))
        return false;
    const double below = std::fabs(xy.GetX(i + 1) - at);
    return span > kGapSteps * below && std::max(above, below) > 0;
}

namespace {

class Walker {
public:
    Walker(const CurveWalk& w, CurveSink& sink) : w_(w), s_(sink), xy_(*w.samples), rows_(*w.rows) {}

    void run();

private:
    double depth(int i) const { return xy_.GetX(i); }
    double value(int i) const { return xy_.GetY(i); }
    bool isNull(double v) const { return v == w_.nullValue; }
    int rowAt(double md) const { return FindScaleRow(rows_, md); }
    int zone(int row, double v) const {
        return w_.axis.zonesActive ? BackupZone(rows_[size_t(row)], v) : 0;
    }
    int x(int row, double v) const {
        return ValueToX(w_.axis, rows_[size_t(row)], v, true, w_.nullValue);
    }
    int dpix(double md) const { return w_.depthPixel(md); }
    bool shown(double md) const { return !w_.displayable || w_.displayable(md); }
    int lowEdge() const { return w_.axis.vertical ? 0 : w_.axis.width; }
    int highEdge() const { return w_.axis.vertical ? w_.axis.width : 0; }
    PieceStyle style(int row, int z) const {
        return {z, z != 0 && w_.tintEnabled && w_.shape != CurveShape::Points, row};
    }
    void line(QPoint p, const PieceStyle& st) {
        if (w_.shape == CurveShape::Points)
            s_.MoveTo(p);
        else
            s_.LineTo(p, st);
    }
    void segment(int row, double pv, double pmd, QPoint pp, double cv, double cmd, QPoint cp);

    const CurveWalk& w_;
    CurveSink& s_;
    const CXYBinary& xy_;
    const std::vector<CurveScaleRow>& rows_;
};

void Walker::segment(int row, double pv, double pmd, QPoint pp, double cv, double cmd, QPoint cp) {
    const int zp = zone(row, pv), zc = zone(row, cv);
    const bool steps = w_.shape == CurveShape::Steps;
    if (zp == zc) {
        const PieceStyle st = style(row, zc);
        if (steps)
            line(QPoint(cp.x(), pp.y()), st);
        line(cp, st);
        return;
    }
    if (zp == 0 && zc != 0 && w_.backupLabels)
        s_.BackupEntry(pmd, row, GetWrappedScale(rows_[size_t(row)], cv, w_.nullValue));
    // Leaving to the left or coming back from the right reaches the left
    // (low-value) end first; everything else the right end.
    const bool leftFirst = (zp == 0 && zc == -1) || (zp == 1 && zc == 0) || (zp == 1 && zc == -1);
    const int first = leftFirst ? lowEdge() : highEdge();
    const int second = leftFirst ? highEdge() : lowEdge();
    const int mid = dpix((pmd + cmd) / 2);
    if (steps) {
        line(QPoint(first, pp.y()), style(row, zp));
        s_.MoveTo(QPoint(second, mid));
        line(QPoint(cp.x(), mid), style(row, zc));
        line(cp, style(row, zc));
    } else {
        line(QPoint(first, mid), style(row, zp));
        s_.MoveTo(QPoint(second, mid));
        line(cp, style(row, zc));
    }
}

void Walker::run() {
    const int count = xy_.GetCount();
    int start = w_.first;
    if (start < 0 || start >= count || w_.last < 0 || rows_.empty()) {
        if (rows_.empty() && start >= 0)
            s_.ScaleMissing();
        s_.Finish();
        return;
    }
    const int last = std::min(w_.last, count - 1);
    if (w_.skipNulls && isNull(value(start))) {
        int k = start - 1;
        while (k >= 0 && isNull(value(k)))
            --k;
        if (k >= 0)
            start = k;
    }
    int row = rowAt(depth(start));
    if (row < 0) {
        s_.ScaleMissing();
        s_.Finish();
        return;
    }
    if (IsCutoffRow(rows_[size_t(row)])) {
        int k = start;
        while (k > 0 && !IsInsideCutoff(rows_[size_t(row)], value(k)))
            --k;
        start = k;
    }
    double pv = value(start), pmd = depth(start);
    QPoint pp(x(row, pv), dpix(pmd));
    s_.MoveTo(pp);
    s_.Sample(start, pp, pv, row, !isNull(pv));
    for (int i = start + 1; i <= last; ++i) {
        if (w_.skipNulls) {
            const CurveScaleRow& r = rows_[size_t(row)];
            while (i < count - 1 && (isNull(value(i)) || !IsInsideCutoff(r, value(i))))
                ++i;
        }
        const double cmd = depth(i);
        if (!shown(cmd))
            break;
        double cv = value(i);
        // Across a gap the line breaks as at a null.
        if (IsGapBefore(xy_, i) || (w_.breakBefore && w_.breakBefore(i)))
            pv = w_.nullValue;
        const int nrow = rowAt(cmd);
        if (nrow >= 0 && nrow != row) {
            // The line meets the new row's top at the interpolated value.
            const double T = rows_[size_t(nrow)].top;
            const bool ends = !isNull(pv) && !isNull(cv);
            const double span = cmd - pmd;
            const double tv = (ends && span != 0) ? pv + (cv - pv) * (T - pmd) / span : (isNull(pv) ? cv : pv);
            const QPoint onOld(x(row, tv), dpix(T));
            if (ends && w_.shape != CurveShape::Points && IsInsideCutoff(rows_[size_t(row)], tv))
                segment(row, pv, pmd, pp, tv, T, onOld);
            else
                s_.MoveTo(onOld);
            s_.ScaleChange(T, nrow);
            row = nrow;
            pp = QPoint(x(row, tv), dpix(T));
            s_.MoveTo(pp);
            pmd = T;
            if (!isNull(pv))
                pv = tv;
        }
        const QPoint cp(x(row, cv), dpix(cmd));
        const CurveScaleRow& r = rows_[size_t(row)];
        bool drawn = false;
        if (isNull(cv)) {
            s_.MoveTo(cp);
        } else if (IsInsideCutoff(r, cv) && !isNull(pv) && IsInsideCutoff(r, pv)) {
            segment(row, pv, pmd, pp, cv, cmd, cp);
            drawn = true;
        } else {
            s_.MoveTo(cp);
            drawn = IsInsideCutoff(r, cv);
        }
        s_.Sample(i, cp, cv, row, drawn || (w_.shape == CurveShape::Points && !isNull(cv)));
        pv = cv;
        pmd = cmd;
        pp = cp;
    }
    s_.Finish();
}

} // namespace

void WalkCurve(const CurveWalk& walk, CurveSink& sink) {
    if (!walk.samples || !walk.rows || !walk.depthPixel) {
        sink.Finish();
        return;
    }
    Walker(walk, sink).run();
}

// ---- decimation -------------------------------------------------------------------

void DecimatingSink::MoveTo(QPoint p) {
    flush();
    inner_.MoveTo(p);
    pen_ = p;
    hasPen_ = true;
}

void DecimatingSink::LineTo(QPoint p, const PieceStyle& style) {
    if (run_ && p.y() == pen_.y() && style == style_) {
        ++count_;
        if (p.x() < min_.x()) {
            min_ = p;
            minAt_ = count_;
        }
        if (p.x() > max_.x()) {
            max_ = p;
            maxAt_ = count_;
        }
        last_ = p;
        return;
    }
    flush();
    if (hasPen_ && p.y() == pen_.y()) {
        // A run starts on the pen's pixel row: held until it ends.
        run_ = true;
        style_ = style;
        count_ = 1;
        min_ = max_ = last_ = p;
        minAt_ = maxAt_ = 1;
        // The pen's own point bounds the run as well.
        if (pen_.x() < min_.x()) {
            min_ = pen_;
            minAt_ = 0;
        }
        if (pen_.x() > max_.x()) {
            max_ = pen_;
            maxAt_ = 0;
        }
        return;
    }
    inner_.LineTo(p, style);
    pen_ = p;
    hasPen_ = true;
}

void DecimatingSink::flush() {
    if (!run_)
        return;
    run_ = false;
    // The extremes in the order they came, then the last point; the pen's own
    // point (index 0) is already drawn from.
    int a = minAt_, b = maxAt_;
    QPoint pa = min_, pb = max_;
    if (a > b) {
        std::swap(a, b);
        std::swap(pa, pb);
    }
    if (a > 0 && a < count_)
        inner_.LineTo(pa, style_);
    if (b > 0 && b < count_ && b != a)
        inner_.LineTo(pb, style_);
    inner_.LineTo(last_, style_);
    pen_ = last_;
}

} // namespace kv::curves
