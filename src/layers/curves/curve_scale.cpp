/*
 * Works out where a curve value lands across a track, and the reverse, from scale rows that change
 * with depth. FindScaleRow picks the row for a depth, the row's backup text becomes a BackupRule,
 * and ValueToX uses that rule to choose the ends it hands to the linear mapping, or goes to the
 * logarithmic one. PrepareScaleRows parses the rules ahead of a drawing; rows that skipped it give
 * the same answers, only slower. The rest derives segment colours, the shift of the logarithmic
 * grid and the label texts. Nothing here keeps state between calls.
 */
#include "layers/curves/curve_scale.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace kv::curves {

namespace {
// A pixel offset from a double that may be huge or not a number: kept far
// outside any track but inside the integer range.
int toPixel(double v) {
    if (std::isnan(v))
        return 0;
    constexpr double kLimit = 1.0e7;
    // Converting a double outside the int range is undefined, so the limit has to come before the
    // cast.
    v = std::clamp(v, -kLimit, kLimit);
    return int(std::trunc(v));
}
QString trimmed(double v, int decimals) {
    CNumberText n(v, decimals);
    n.TrimZeros();
    return n.GetText();
}
} // namespace

// A text that is not recognised still gets zones, but neither a shift nor a multiplier, so
// GetWrappedScale returns the row's own ends for it. BackupMultiplier gives at least 1, which
// leaves 0 free to mark the types without a factor.
BackupRule ParseBackupRule(const QString& t) {
    BackupRule r;
    r.cutoff = t == QLatin1String(kScaleCutoff);
    r.zones = !(t.isEmpty() || t == QLatin1String("x 1") || r.cutoff);
    r.straight = t.contains(QLatin1String("straight"));
    if (!t.isEmpty() && (t.front() == QLatin1Char('*') || t.front() == QLatin1Char('x')))
        r.multiplier = BackupMultiplier(t);
    return r;
}

void PrepareScaleRows(std::vector<CurveScaleRow>& rows) {
    for (CurveScaleRow& r : rows) {
        r.rule = ParseBackupRule(r.backup);
        r.ruleReady = true;
    }
}

namespace {
inline BackupRule RuleOf(const CurveScaleRow& row) {
    return row.ruleReady ? row.rule : ParseBackupRule(row.backup);
}
} // namespace

// Binary search that remembers the last row passing the test, so of several rows with equal tops
// the last one wins. With tops 0, 1000 and 2000, depth 1500 accepts row 1, rejects row 2 and
// returns 1. The row's bottom is not consulted: a gap below a row stays on that row.
int FindScaleRow(const std::vector<CurveScaleRow>& rows, double depth) {
    if (std::isnan(depth))
        return -1;
    if (depth < 0)
        depth = 0;
    int lo = 0, hi = int(rows.size()) - 1, found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (DoubleLessEqual(rows[size_t(mid)].top, depth)) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return found;
}

bool IsCutoffRow(const CurveScaleRow& row) {
    return row.ruleReady ? row.rule.cutoff : row.backup == QLatin1String(kScaleCutoff);
}

int BackupZone(const CurveScaleRow& row, double v) {
    if (!RuleOf(row).zones)
        return 0;
    const double L = row.left, R = row.right;
    // The sign follows the scale's ends, not the size of the value: on a 150 to 0 row, 160 gives
    // -1 and -10 gives 1. A NaN fails both comparisons and counts as inside.
    if (R > L)
        return v < L ? -1 : (v > R ? 1 : 0);
    return v > L ? -1 : (v < R ? 1 : 0);
}

int BackupMultiplier(const QString& type) {
    if (type.isEmpty() || (type.front() != QLatin1Char('x') && type.front() != QLatin1Char('*')))
        return 1;
    // The first integer after the first character ("x 2" ... "x 100").
    int i = 1;
    while (i < type.size() && type[i].isSpace())
        ++i;
    long long n = 0;
    bool any = false;
    // The bound on n stops the loop at seven digits at most, so the result fits an int whatever
    // the text holds.
    while (i < type.size() && type[i].isDigit() && n < 1000000) {
        n = n * 10 + type[i].digitValue();
        any = true;
        ++i;
    }
    return (!any || n < 1) ? 1 : int(n);
}

WrappedScale GetWrappedScale(const CurveScaleRow& row, double v, double nullValue) {
    WrappedScale s{row.left, row.right, false};
    const BackupRule rule = RuleOf(row);
    const double L = row.left, R = row.right, w = R - L;
    // On a 0 to 150 row, 170 lies past the right end and is drawn on 150 to 300. On a descending
    // row w is negative, so the same sums still move the scale outwards.
    if (rule.straight) {
        bool shifted = false;
        if (R > L) {
            if (v < L) { s = {L - w, L, false}; shifted = true; }
            else if (v > R) { s = {R, R + w, false}; shifted = true; }
        } else {
            if (v > L) { s = {L - w, L, false}; shifted = true; }
            else if (v < R) { s = {R, R + w, false}; shifted = true; }
        }
        s.wrapped = shifted && v != nullValue;
        return s;
    }
    // Both ends are multiplied, not just the far one: 0 to 150 with "x 5" becomes 0 to 750, and 50
    // to 100 with "x 2" becomes 100 to 200. The wrapped flag stays false here.
    if (rule.multiplier > 0) {
        const int n = rule.multiplier;
        s.left = n * L;
        s.right = n * R;
    }
    return s;
}

bool IsInsideCutoff(const CurveScaleRow& row, double v) {
    if (!IsCutoffRow(row))
        return true;
    return std::min(row.left, row.right) <= v && v <= std::max(row.left, row.right);
}

// Ends may run either way: at width 200, 75 on 0 to 150 gives 100, and 0 on 150 to 0 gives 200. A
// horizontal track subtracts the offset from the width.
int LinearValueToPixel(double v, double a, double b, int width, bool vertical, bool clamp) {
    int p;
    if (b - a == 0.0 || std::isnan(b - a)) {
        p = vertical ? 0 : width; // equal ends: the low edge
    } else {
        const int t = toPixel(double(width) / (b - a) * (v - a));
        p = vertical ? t : width - t;
    }
    if (clamp)
        p = p < 1 ? 0 : std::min(p, width);
    return p;
}

// The position depends on the row's ends alone; cycles serves only as a gate, written so that NaN
// fails it too. At width 400 on 0.2 to 2000, the value 20 is two of four decades along, the middle
// of the track. The result is limited to the track even when ValueToX is called without clamp.
int LogValueToPixel(double v, double L, double R, int width, bool vertical, double cycles) {
    if (!(cycles >= 1.0))
        return 0;
    if (DoubleLessEqual(R, 0) || DoubleLessEqual(L, 0) || DoubleLessEqual(v, 0) || std::isnan(v))
        return vertical ? 0 : width;
    const double span = std::log10(R) - std::log10(L);
    if (span == 0.0 || std::isnan(span))
        return vertical ? 0 : width;
    const int t = toPixel((std::log10(v) - std::log10(L)) * width / span);
    const int p = vertical ? t : width - t;
    return std::clamp(p, 0, std::max(width, 0));
}

int ValueToX(const ValueAxis& axis, const CurveScaleRow& row, double v, bool clamp, double nullValue,
             bool forceWrapped) {
    if (!axis.linear) {
        if (!axis.hasCycles)
            return 0;
        return LogValueToPixel(v, row.left, row.right, axis.width, axis.vertical, axis.cycles);
    }
    double a = row.left, b = row.right;
    // The backup scale is used only for clamped calls; an unclamped one stays on the row's own
    // ends and may land outside the track.
    if (clamp && (forceWrapped || BackupZone(row, v) != 0)) {
        const WrappedScale w = GetWrappedScale(row, v, nullValue);
        a = w.left;
        b = w.right;
    }
    return LinearValueToPixel(v, a, b, axis.width, axis.vertical, clamp);
}

bool PixelToValue(const ValueAxis& axis, const CurveScaleRow& row, int offset, double* value) {
    const int W = axis.width;
    if (W < 1)
        return false;
    const double L = row.left, R = row.right;
    const double q = axis.vertical ? offset : W - offset;
    if (axis.zonesActive) {
        *value = L + q * (R - L) / W;
        return true;
    }
    if (L <= 0 || R <= 0)
        return false;
    *value = offset > 0 ? std::pow(10.0, std::log10(L) + q * (std::log10(R) - std::log10(L)) / W) : L;
    return true;
}

// Each channel grows by half up to 255, and an empty one becomes 150, so pure red 0x0000FF turns
// into the light red 0x9696FF. A result of full white would vanish on white paper and becomes grey
// 200 instead.
unsigned BackupTint(unsigned color) {
    int c[3] = {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
    for (int& x : c)
        x = x == 0 ? 150 : std::min(255, x + x / 2);
    if (c[0] == 255 && c[1] == 255 && c[2] == 255)
        c[0] = c[1] = c[2] = 200;
    return unsigned(c[0]) | unsigned(c[1]) << 8 | unsigned(c[2]) << 16;
}

unsigned ReversedColor(unsigned color) {
    return (~color) & 0xFFFFFFu;
}

unsigned AfterReversalColor(unsigned color) {
    const unsigned r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return g | b << 8 | r << 16;
}

int LogGridOffset(double L, double R, double cycles, int width) {
    const double m = std::min(L, R);
    if (!(m > 1e-05) || !(L > 0) || !(R > 0) || !(cycles >= 1))
        return 0;
    // Finds the decade at or below the smaller end. For 0.2 to 2000 with 4 cycles and width 400, d
    // stops at 0.1 and D is 1000; 0.2 lies 0.301 of a decade above d, and 400 * 0.301 / 4 gives an
    // offset of 30. An end that is itself a power of ten needs no shift.
    double d = 1e-05;
    while (d * 10 < m && d < 1e300)
        d *= 10;
    const double D = d * std::pow(10.0, std::trunc(cycles));
    const double lm = std::log10(m);
    if (!DoubleGreater(d, 0) || !DoubleGreater(D, 0) || lm == std::trunc(lm))
        return 0;
    const double den = std::log10(D) - std::log10(d);
    if (den == 0)
        return 0;
    const int off = toPixel(width * (lm - std::log10(d)) / den);
    return off < 1 ? 0 : std::min(off, width);
}

QStringList LinearLabelTexts(double left, double right, int divisions) {
    QStringList out;
    if (divisions <= 0)
        return out;
    for (int i = 0; i <= divisions; ++i)
        out << trimmed(left + i * (right - left) / divisions, 5);
    return out;
}

// Steps by whole decades from the left end and never looks at the right end's value, only at which
// side is larger: 0.2 with 4 cycles gives 0.2, 2, 20, 200 and 2000.
QStringList LogLabelTexts(double left, double right, int cycles) {
    QStringList out;
    double v = left;
    for (int i = 0; i <= cycles; ++i) {
        out << trimmed(v, 5);
        v = left < right ? v * 10 : v / 10;
    }
    return out;
}

} // namespace kv::curves
