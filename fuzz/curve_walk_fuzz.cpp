// Fuzz target for curve sample blocks: any bytes are taken as a DIGITS block
// (odd lengths, NaN, infinities, unsorted and repeated depths) and run
// through the searches, the scale mapping and the decimating walk, drawn into
// a small image.
#include "common/xy_binary.h"
#include "layers/curves/curve_walk.h"
#include "platform/dc.h"

#include "fuzz_app.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Draws the walk's pieces straight onto the device context, whose current position carries each
// segment's start from call to call. It holds a reference, so the context must outlive the sink.
class DrawSink : public kv::curves::CurveSink {
public:
    explicit DrawSink(kv::DC& dc) : dc_(dc) {}
    void MoveTo(QPoint p) override { dc_.moveTo(p.x(), p.y()); }
    void LineTo(QPoint p, const kv::curves::PieceStyle& s) override {
        if (s.tinted) {
            // The filled quadrilateral lies between the segment and x = 0. It is drawn before
            // lineTo, which moves the current position it starts from.
            const QPoint q[4] = {dc_.currentPosition(), p, QPoint(0, p.y()), QPoint(0, dc_.currentPosition().y())};
            dc_.polygon(q, 4);
        }
        dc_.lineTo(p.x(), p.y());
    }

private:
    kv::DC& dc_;
};

// Copies with memcpy because the offset may be unaligned for a double; gives 0 when fewer than
// eight bytes remain there.
double readDouble(const std::uint8_t* data, size_t size, size_t at) {
    double d = 0;
    if (at + 8 <= size)
        std::memcpy(&d, data + at, 8);
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzApp();
    CXYBinary xy;
    xy.SetBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const double probe = readDouble(data, size, 0);
    for (const char* rel : {"=", "<", "<=", ">", ">="}) {
        (void)xy.FindX(probe, rel);
        (void)xy.FindY(probe, rel);
    }
    // Scale rows from the block's own numbers, sorted by top.
    std::vector<kv::curves::CurveScaleRow> rows = {{0, 0, QStringLiteral("straight shi"), 0, 150}};
    // Three doubles at 16, 24 and 32 end at byte 40. The absolute value keeps this top from
    // sorting before the first row's 0.
    if (size >= 40)
        rows.push_back({std::fabs(readDouble(data, size, 16)), 0, QStringLiteral("x 3"), readDouble(data, size, 24),
                        readDouble(data, size, 32)});
    // The negated test also catches a NaN top, which fabs leaves as NaN and which has no place in
    // a sorted list.
    if (rows.size() > 1 && !(rows[1].top >= 0))
        rows.pop_back();
    QImage img = kv::makeImage(64, 96, 96);
    kv::DC dc(&img);
    for (bool linear : {true, false}) {
        kv::curves::CurveWalk w;
        w.samples = &xy;
        w.rows = &rows;
        w.axis.width = 60;
        w.axis.linear = linear;
        w.axis.zonesActive = linear;
        w.axis.hasCycles = true;
        w.axis.cycles = 3;
        w.backupLabels = true;
        w.skipNulls = (size & 1) != 0;
        // The input's length picks the variant: 41 bytes skip nulls and take shape 2.
        w.shape = static_cast<kv::curves::CurveShape>(size % 3);
        kv::curves::SampleWindow(xy, probe, probe + 50, &w.first, &w.last);
        w.depthPixel = [](double md) {
            const double p = (md - 0) * 2;
            // Converting NaN or an out-of-range double to int is undefined, and clamp passes NaN
            // through, hence the separate test.
            return std::isnan(p) ? 0 : int(std::clamp(p, -1.0e6, 1.0e6));
        };
        DrawSink draw(dc);
        kv::curves::DecimatingSink dec(draw);
        kv::curves::WalkCurve(w, dec);
        for (int i = 0; i < std::min(xy.GetCount(), 64); ++i)
            (void)kv::curves::ValueToX(w.axis, rows.back(), xy.GetY(i), i & 1, -999.25);
    }
    xy.EnsureOrder(true);
    (void)xy.IsMonotonic(true);
    (void)xy.ShiftRange(readDouble(data, size, 8), probe, probe + 1);
    return 0;
}
