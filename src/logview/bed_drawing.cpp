/*
 * Answers the layer-independent questions of bed drawing from constant tables and plain
 * arithmetic: which label a surface has, which rows a hatch uses, how large a cell is and how a
 * wave runs. No state is kept between calls, so the functions can be called in any order. For a
 * wavy edge, the line extents give the step vector its slope, and that vector goes to WavePoints,
 * which returns an open run of points for the caller to close.
 */
#include "logview/bed_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::logview {

namespace {
struct Surface {
    const char* name;
    const char* label;
};
constexpr Surface kSurfaces[] = {
    {"Sequence Boundary", "SB"},
    {"Ravinement Surface", "RS"},
    {"Regressive Surface of Erosion", "RSE"},
    {"Transgressive surface of Erosion", "TSE"},
    {"Corrosional", "C"},
    {"Firm Ground", "FG"},
    {"Flood Surface", "FS"},
    {"Parasequence Boundary", "PB"},
    {"Max Flood surface", "MFS"},
    {"Dessication Cracks", "D"},
    {"Questionable", "??"},
    {"Not Visible", "NV"},
};
// Firm Ground stands here and in kSurfaces, so it has the label FG and is also refused by
// IsOtherContactType.
constexpr const char* kContactKinds[] = {"Hardgrounds", "Exposure",           "Nodular",
                                         "Gradational", "Rooted",             "Caliche / Calcrete",
                                         "Truncation",  "Firm Ground",        "Sharp"};

// The row index is the fill type. HatchPatternRows tests for 1 to 6, so a new pattern needs that
// bound raised too.
constexpr std::uint8_t kHatch[7][8] = {
    {0xf7, 0xf7, 0xf7, 0x00, 0xf7, 0xf7, 0xf7, 0xf7}, // square cross (any other index)
    {0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, // 1 horizontal
    {0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f, 0x7f}, // 2 vertical
    {0x7f, 0xbf, 0xdf, 0xef, 0xf7, 0xfb, 0xfd, 0xfe}, // 3 falling to the right
    {0xfe, 0xfd, 0xfb, 0xf7, 0xef, 0xdf, 0xbf, 0x7f}, // 4 rising to the right
    {0xf7, 0xf7, 0xf7, 0x00, 0xf7, 0xf7, 0xf7, 0xf7}, // 5 square cross
    {0x7f, 0xbe, 0xdd, 0xeb, 0xf7, 0xeb, 0xdd, 0xbe}, // 6 diagonal cross
};
} // namespace

bool SurfaceAbbreviation(const QString& name, QString* label) {
    bool found = false;
    for (const Surface& s : kSurfaces)
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            if (label)
                *label = QLatin1String(s.label);
            found = true;
        }
    return found;
}

bool IsOtherContactType(const QString& name) {
    for (const char* k : kContactKinds)
        if (name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool IsUnderlinedSurfaceLabel(const QString& label) {
    return label == QLatin1String("MFS") || label == QLatin1String("FS") ||
           label == QLatin1String("NV") || label == QLatin1String("??") ||
           label == QLatin1String("PB");
}

// A level or upright line gets 1 for its zero extent, so dy / dx can be divided. The direction is
// lost here; cutWave puts the signs back.
bool GetLineExtents(int x1, int y1, int x2, int y2, int* dy, int* dx) {
    const int h = std::abs(y2 - y1), w = std::abs(x2 - x1);
    if (dy)
        *dy = h == 0 ? 1 : h;
    if (dx)
        *dx = w == 0 ? 1 : w;
    return true;
}

const std::uint8_t* HatchPatternRows(int fillType) {
    return fillType >= 1 && fillType <= 6 ? kHatch[fillType] : kHatch[0];
}

int HatchCellSize(int dpiX) {
    return std::max(1, (dpiX * 8000 / 96) / 1000);
}

int InterbedCellSize(const QString& beddingType, int dpiFactor) {
    const QString t = beddingType.toLower();
    const int base = t.contains(QLatin1String("(dm)"))   ? 20
                     : t.contains(QLatin1String("(cm)")) ? 15
                                                         : 10;
    return base * std::max(1, dpiFactor);
}

double SnapGrainScaleValue(double v) {
    if (v > 0.0009 && v < 0.002)
        return 1.0 / 512;
    // The rounded decimals are matched exactly. Unsnapped, repeated doubling would carry their
    // error along: 0.00391 doubled eight times is 1.00096, where 1/256 gives 1.
    if (v == 0.00391)
        return 1.0 / 256;
    if (v == 0.00782)
        return 1.0 / 128;
    if (v == 0.01563)
        return 1.0 / 64;
    return v;
}

std::vector<QPoint> WavePoints(int x1, int y1, int x2, int y2, double sx, double sy,
                               double spacing, int angleStep) {
    std::vector<QPoint> pts;
    pts.emplace_back(x1, y1);
    const double L = std::hypot(double(x2 - x1), double(y2 - y1));
    // Every step covers at least one pixel, so the wave always ends.
    const double s = std::max(1.0, spacing);
    const double deg = 3.14159265358979323846 / 180.0;
    double phi = 0;
    // The run ends with the first step at or past the line's length: 100 at spacing 4 gives 25
    // points after the start. Positions come from (sx, sy), so that vector must be as long as the
    // spacing to arrive there.
    for (int n = 1; (n - 1) * s < L && n < 1000000; ++n) {
        phi += angleStep;
        if (phi > 360)
            phi -= 360;
        const long ox = std::lround(std::sin(phi * deg) * sx);
        const long oy = std::lround(std::sin(phi * deg) * sy);
        long px = x1 + std::lround(n * sx), py = y1 + std::lround(n * sy);
        // The offset is the step vector turned a quarter, on a side set by the direction of
        // travel: running down with (0, 2), 25 degrees gives oy = 1 and moves the point 1 to the
        // left.
        if (x2 < x1 || y1 < y2) {
            px -= oy;
            py += ox;
        } else if (y2 < y1 || x1 < x2) {
            px += oy;
            py -= ox;
        }
        pts.emplace_back(int(px), int(py));
    }
    return pts;
}

} // namespace kv::logview
