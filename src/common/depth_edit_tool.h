#pragma once
// What the pane hands to a document edit tool that takes depths from the log
// (a click gives one depth; a tracked rectangle gives a top and a base),
// without knowing the tool's class.
namespace kv {

class IDepthEditTool {
public:
    virtual ~IDepthEditTool() = default;
    virtual void TakeDepth(double depth) = 0;
    virtual void TakeInterval(double top, double base) = 0;
};

} // namespace kv
