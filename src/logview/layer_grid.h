#pragma once
// Where the lines of a layer's value grid and of the log's depth grid fall.
// Pure computations; the layer view draws the lines they give.
#include <functional>
#include <vector>

namespace kv::logview {

// Lines of one linear set: k * span / cycles for k = 1, 2, ... below the span.
std::vector<int> LinearGridPositions(int span, double cycles);

struct LogGridLine {
    int pos = 0;           // offset along the value axis, before the grid shift
    bool boundary = false; // drawn with the cycle-boundary pen
};
// `cycles` whole cycles across the span; base 10 gives the log10(1..10) lines
// of every cycle, base 0 only the boundaries. `fromStart` false counts back
// from each cycle's end.
std::vector<LogGridLine> LogGridPositions(int span, int cycles, int base, bool fromStart);

enum class TickKind { Increment, Minor, Major };
struct DepthTick {
    double depth = 0;
    int pixel = 0;
    int length = 0;
    TickKind kind = TickKind::Increment;
};

// Inputs of the depth grid; the intervals are the document's answers.
struct DepthGridInput {
    double topDepth = 0;      // the view window's top
    double step = 0;          // the minor interval given back for Y_GRID_INC
    double stepResult = 0;    // that call's result: 0 draws nothing
    bool incActive = false, minorActive = false, majorActive = false;
    double yMajor = 0, yMinor = 0;     // the configuration's values
    double majorInterval = 0;          // the document's interval of Y_GRID_MAJOR (detail scales)
    double minorInterval = 0;          // the document's interval of Y_GRID_MINOR (detail scales)
    double minorIntervalOut = 0;       // the minor interval that call gave back (scales <= 10)
    int logScale = 0;
    bool metric = true;
    int span = 0;          // layer width (vertical log) or height (horizontal log)
    int end = 0;           // layer bottom (vertical) or right (horizontal)
    bool ruler = false;    // Y_GRID_STYLE "Ruler"
    std::function<int(double)> depthToPixel;
};
std::vector<DepthTick> DepthGridTicks(const DepthGridInput& in);

} // namespace kv::logview
