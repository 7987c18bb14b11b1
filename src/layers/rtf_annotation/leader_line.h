#pragma once
// Leader lines of rich-text annotations: a straight line or a wave between a
// head and a tail point, with filled arrows and open end marks, sized from the
// device's pixels per inch so paper shows what the screen shows.
#include "platform/dc.h"

#include <QPoint>
#include <QString>

namespace kv::rtfanno {

struct LeaderStyle {
    QString style;       // "Straight" (or empty), "Wavy", "Sine Wave"; anything else straight
    double thickness = 1;
    bool headArrow = false, tailArrow = false;
    bool headEnd = false, tailEnd = false;
    bool vertical = true; // the log's orientation
    bool printing = false;
    int tiffUnit = 0; // the "TIFF" setting: 1 draws straight lines in 1/72 inch units
};

// Draws the line from head to tail (device pixels of the context).
void DrawLeaderLine(DC& dc, QPoint head, QPoint tail, const LeaderStyle& s);

// The pieces, for tests and the line itself.
void DrawStraight(DC& dc, QPoint p1, QPoint p2, const LeaderStyle& s);
void DrawWave(DC& dc, QPoint p1, QPoint p2, const LeaderStyle& s, int step, int amplitude, double phaseStep);
void DrawArrow(DC& dc, QPoint tip, QPoint other, double thickness);
void DrawEndMark(DC& dc, QPoint at, QPoint other, double thickness);

} // namespace kv::rtfanno
