#pragma once
// While a print draws one band of a tall page, the depth range (view depths,
// in the log's direction) whose data can reach that band. The page keeps its
// whole window for placing marks; its layers load and draw only the rows in
// this range, so that a page drawn band by band costs about what it costs in
// one piece.

namespace kv::logview {

class BandDepthWindow {
public:
    BandDepthWindow(double top, double bottom);
    ~BandDepthWindow();
    BandDepthWindow(const BandDepthWindow&) = delete;
    BandDepthWindow& operator=(const BandDepthWindow&) = delete;
};

// The current band's range, or false when a page is drawn whole.
bool CurrentBandDepthWindow(double& top, double& bottom);

} // namespace kv::logview
