/*
 * Draws a leader line in device pixels: DrawLeaderLine chooses a straight line or a wave by style
 * name, then lays arrows and end marks over its ends. The pieces scale by a whole number of pixels
 * per unit, at least 1, so a shape keeps its proportions from screen to paper. Each piece puts
 * back the pens, brushes and fill mode it selects, but the context's current position is left
 * moved.
 */
#include "layers/rtf_annotation/leader_line.h"

#include <cmath>
#include <numbers>

namespace kv::rtfanno {
namespace {

int DpiX(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX));
}
int DpiY(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsY));
}
// Arrows and end marks: thickness / 2 from 4 up, else 1.
double Factor(double thickness) {
    return thickness / 2 >= 2 ? thickness / 2 : 1;
}
constexpr double kDeg = std::numbers::pi / 180.0;

} // namespace

void DrawStraight(DC& dc, QPoint p1, QPoint p2, const LeaderStyle& s) {
    // Integer division drops the remainder: 600 dpi gives 6 pixels per unit, and 72 dpi gives 0,
    // which the next line raises to 1. A thickness of 3 at 600 dpi thus makes an 18 pixel pen.
    int unit = s.tiffUnit == 1 ? DpiX(dc) / 72 : (s.vertical ? DpiX(dc) : DpiY(dc)) / 96;
    unit = std::max(1, unit);
    const double t = s.thickness >= 2 ? s.thickness : 1;
    const Pen old = dc.selectPen(makePen(ps::Solid, int(std::lround(unit * t)), kBlack));
    dc.moveTo(p1.x(), p1.y());
    dc.lineTo(p2.x(), p2.y());
    dc.selectPen(old);
}

// Walks along the line in steps and shifts each point sideways by the sine of a growing phase. The
// shift is a multiple of the step vector turned by a right angle, so the swing reaches amplitude *
// step units: 5 pixels for step 5, amplitude 1 at 96 dpi. The step must be at least 1, because it
// is a divisor and also what ends the loop.
void DrawWave(DC& dc, QPoint p1, QPoint p2, const LeaderStyle& s, int step, int amplitude, double phaseStep) {
    const int u = std::max(1, DpiY(dc) / 96);
    const double t = s.thickness;
    // Paper gets half the thickness, and never less than 1: a thickness of 6 counts as 3 when
    // printing and 6 on screen.
    const double w = s.printing ? (t / 2 >= 2 ? t / 2 : 1) : (t >= 2 ? t : 1);
    const Pen old = dc.selectPen(makePen(ps::Solid, int(std::lround(u * w)), kBlack));
    // Raising both distances to at least 1 keeps the division below defined for a vertical line.
    // They are absolute, so the angle lies between 0 and 90 degrees and the direction is restored
    // by the sign changes that follow.
    const double dx = std::max(1, std::abs(p2.x() - p1.x()));
    const double dy = std::max(1, std::abs(p2.y() - p1.y()));
    const double angle = std::atan(dy / dx);
    double vx = step * std::cos(angle) * u, vy = step * std::sin(angle) * u;
    const bool leftward = p2.x() < p1.x();
    const bool upward = p2.y() < p1.y();
    if (leftward)
        vx = -vx;
    if (upward)
        vy = -vy;
    const double length = std::hypot(dx, dy);
    // Stops 10 units early to leave room for the arrow at p2, so a 100 pixel line at 96 dpi is
    // waved up to 90.
    const double limit = length - (s.headArrow ? 10.0 * u : 0.0);
    double used = 0;
    QPointF start(p1);
    if (s.tailArrow) {
        const int k = 10 / step;
        start += QPointF(k * vx, k * vy);
        used = 10.0 * u;
    }
    dc.moveTo(int(std::lround(start.x())), int(std::lround(start.y())));
    const bool same = p1 == p2;
    // Below or left of the head the wave swings the other way.
    const bool flip = leftward || p2.y() > p1.y();
    double phase = phaseStep;
    QPointF walk(0, 0);
    while (used <= limit) {
        if (!same) {
            const double sw = amplitude * std::sin(phase * kDeg);
            QPointF q = start + walk;
            if (flip)
                q += QPointF(-sw * vy, sw * vx);
            else
                q += QPointF(sw * vy, -sw * vx);
            dc.lineTo(int(std::lround(q.x())), int(std::lround(q.y())));
        }
        // The wrap does not alter the sine: 336 + 42 = 378 becomes 18.
        phase += phaseStep;
        if (phase > 360)
            phase -= 360;
        walk += QPointF(vx, vy);
        used += step * u;
    }
    dc.selectPen(old);
}

// Fills a triangle whose two sides leave the tip at 30 degrees either way, so all three sides have
// length L. Thickness 4 at 96 dpi gives a factor of 2 and sides of 20 pixels.
void DrawArrow(DC& dc, QPoint tip, QPoint other, double thickness) {
    const int unit = std::max(1, DpiX(dc) / 96);
    const double L = Factor(thickness) * unit * 10;
    // Direction from the tip towards the other end.
    const double a = std::atan2(double(other.y() - tip.y()), double(other.x() - tip.x()));
    const QPoint pts[] = {
        tip,
        tip + QPoint(int(std::lround(L * std::cos(a + 30 * kDeg))), int(std::lround(L * std::sin(a + 30 * kDeg)))),
        tip + QPoint(int(std::lround(L * std::cos(a - 30 * kDeg))), int(std::lround(L * std::sin(a - 30 * kDeg)))),
        tip};
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 0, kBlack));
    const Brush oldBrush = dc.selectBrush(solidBrush(kBlack));
    const int oldMode = dc.setPolyFillMode(fill::Winding);
    dc.polygon(pts, 4);
    dc.setPolyFillMode(oldMode);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

// Draws a V with its apex on the line and its arms reaching back past the end point. At thickness
// 1 and 96 dpi the apex lies 7 pixels inward and the arms are 10 long, so they end nearly 3 pixels
// beyond the point.
void DrawEndMark(DC& dc, QPoint at, QPoint other, double thickness) {
    const int unit = std::max(1, DpiX(dc) / 96);
    const double f = Factor(thickness);
    const Pen old = dc.selectPen(makePen(ps::Solid, int(std::lround(f * unit)), kBlack));
    const double a = std::atan2(double(other.y() - at.y()), double(other.x() - at.x()));
    const QPointF apex = QPointF(at) + QPointF(std::cos(a), std::sin(a)) * (7 * f * unit);
    const double len = (7 * f + 3) * unit;
    for (double side : {15.0, -15.0}) {
        // Back from the apex past the point, opening towards the other end.
        const double b = a + std::numbers::pi + side * kDeg;
        const QPointF end = apex + QPointF(std::cos(b), std::sin(b)) * len;
        dc.moveTo(int(std::lround(apex.x())), int(std::lround(apex.y())));
        dc.lineTo(int(std::lround(end.x())), int(std::lround(end.y())));
    }
    dc.selectPen(old);
}

// Style names must match exactly. "Wavy" turns 90 degrees every 5 units, an angular wave repeating
// every 20, while "Sine Wave" turns 42 degrees every 4 units and looks rounder, repeating about
// every 34.
void DrawLeaderLine(DC& dc, QPoint head, QPoint tail, const LeaderStyle& s) {
    if (s.style.isEmpty() || s.style == QLatin1String("Straight"))
        DrawStraight(dc, head, tail, s);
    else if (s.style == QLatin1String("Wavy"))
        DrawWave(dc, head, tail, s, 5, 1, 90);
    else if (s.style == QLatin1String("Sine Wave"))
        DrawWave(dc, head, tail, s, 4, 1, 42);
    else
        DrawStraight(dc, head, tail, s);
    if (!s.headArrow && !s.tailArrow)
        return;
    // The headArrow tip sits on the second point, the same end at which DrawWave stops short for
    // it.
    if (s.headArrow)
        DrawArrow(dc, tail, head, s.thickness);
    if (s.tailArrow)
        DrawArrow(dc, head, tail, s.thickness);
    if (s.headEnd)
        DrawEndMark(dc, tail, head, s.thickness);
    if (s.tailEnd)
        DrawEndMark(dc, head, tail, s.thickness);
}

} // namespace kv::rtfanno
