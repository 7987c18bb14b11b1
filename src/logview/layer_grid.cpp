/*
 * Works out where grid lines fall and leaves the drawing to the caller. The value grids divide a
 * span into even or logarithmic steps, while the depth grid walks the depths from the window's top
 * and gives each one at most one tick, the heaviest that applies. Interval tests run on whole
 * thousandths, so that the remainder operator can be used on fractional depths.
 */
#include "logview/layer_grid.h"

#include "common/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kv::logview {

std::vector<int> LinearGridPositions(int span, double cycles) {
    std::vector<int> out;
    // Written as a negation so that a NaN count is refused too.
    if (!(cycles > 0) || span <= 0)
        return out;
    const double step = double(span) / cycles;
    for (int k = 1;; ++k) {
        // Span 100 with 4 cycles gives 25, 50 and 75; the line at 100 is left out. Multiplying by
        // k keeps rounding errors from adding up.
        const int p = int(std::trunc(k * step));
        if (p >= span)
            break;
        out.push_back(p);
    }
    return out;
}

std::vector<LogGridLine> LogGridPositions(int span, int cycles, int base, bool fromStart) {
    std::vector<LogGridLine> out;
    if (cycles < 1)
        return out;
    // Thousandths of a pixel per cycle: span 300 with 3 cycles gives 100000.
    const long long c = (static_cast<long long>(span) * 1000) / cycles;
    for (int i = 0; i <= cycles; ++i) {
        long long p = i * c;
        for (int k = 1; k <= base; ++k) {
            const double l = std::log10(double(k)) * double(c);
            // With c = 100000 and k = 2 the first cycle's line falls at 30 from the start, or at
            // 69 when counting back from the end.
            p = fromStart ? static_cast<long long>(i * c + l) : static_cast<long long>((i + 1) * c - l);
            out.push_back({int(p / 1000), false});
        }
        // The last p is the boundary: the k = 10 line for base 10, or the cycle's start for base
        // 0. It comes after the inner lines and so is drawn over them.
        out.push_back({int(p / 1000), true});
    }
    return out;
}

static long long trunc1000(double v) {
    return static_cast<long long>(std::trunc(v * 1000.0));
}

std::vector<DepthTick> DepthGridTicks(const DepthGridInput& in) {
    std::vector<DepthTick> out;
    // Sub-sea depths run up the axis: the document gives a negative step and the
    // loop walks the depths downwards, pixels still growing.
    if (DoubleEqual(in.stepResult, 0) || DoubleEqual(in.step, 0) || std::isnan(in.step) || !in.depthToPixel ||
        in.end < 0)
        return out;
    const double step = in.step;
    const int L = in.ruler ? in.span / 5 : in.span + 5;
    double d;
    if (step > 0 && step < 1) {
        // Starts on a whole depth above the top: 1234.5 gives 1233.
        d = std::trunc((in.topDepth - 1) * 1000 / (step * 1000) * step);
    } else {
        const long long s = trunc1000(step);
        // Integer division also aligns a negative step on its multiples, starting
        // at or just below the window top.
        d = s ? double(trunc1000(in.topDepth) / s) * step : in.topDepth;
    }
    const bool detail = in.logScale <= 120;
    // The inch test of imperial logs: 12 * depth in whole inches against the interval in inches.
    auto inchTest = [&](double interval) {
        const long long ref = static_cast<long long>(std::trunc(12000.0 * interval));
        if (ref <= 0)
            return false;
        const long long v = 1000LL * static_cast<long long>(std::llround(12.0 * d));
        return v % ref == 0;
    };
    // The count bounds the walk if the pixels never pass the end.
    for (int guard = 0; guard < 1000000; ++guard) {
        const int p = in.depthToPixel(d);
        if (p > in.end)
            break;
        // Rounding to hundredths first takes out the drift of repeated adding: 1229.9999999 counts
        // as 1230.
        const long long t = static_cast<long long>(std::trunc(1000.0 * (std::round(d * 100.0) / 100.0)));
        bool drawn = false;
        if (in.majorActive) {
            long long M = trunc1000(in.yMajor);
            if (detail)
                M = std::llabs(trunc1000(in.majorInterval));
            // A zero interval would divide by zero in the remainder below, so the walk ends here.
            if (M <= 0)
                break;
            if (t % M == 0) {
                out.push_back({d, p, L + 3, TickKind::Major});
                drawn = true;
            } else if (!in.metric && inchTest(in.yMajor)) {
                out.push_back({d, p, L + 2, TickKind::Major});
                drawn = true;
            }
        }
        if (!drawn && in.minorActive) {
            long long m = trunc1000(in.yMinor);
            if (detail)
                m = std::llabs(trunc1000(in.minorInterval));
            // In SSL the document gives its intervals negative: the size counts.
            if (in.logScale <= 10)
                m = std::llabs(trunc1000(in.minorIntervalOut));
            if (m <= 0)
                break;
            if (t % m == 0 || (!in.metric && inchTest(in.yMinor))) {
                out.push_back({d, p, L + 2, TickKind::Minor});
                drawn = true;
            }
        }
        if (!drawn && in.incActive)
            out.push_back({d, p, L, TickKind::Increment});
        d += step;
    }
    return out;
}

} // namespace kv::logview
