#pragma once
// The ends of soft-edged bars (porosity grades, percentages): the zero end on
// the layer's edge squared off, and the edge strokes inside long bars.
#include "platform/dc.h"

class CLayerView;

namespace kv::lithology {

// Before the fill (`strokes` false): a zero end on or beyond the layer's edge
// is squared off by adding the third of the bar at that end (half in
// horizontal logs) to `bar`. After it (`strokes` true): when the bar's smaller
// side is at least 0.08 inch and its depth extent at least 50 pixels at
// 96 dpi, a stroke 2 device units inside its value end, and inside a zero end
// within the layer. `zero` and `valueEnd` are pixels along the value axis.
void DrawSoftBarEnds(CLayerView& view, kv::DC& dc, const kv::Rect& span, kv::Region* bar, int zero,
                     int valueEnd, bool strokes);

} // namespace kv::lithology
