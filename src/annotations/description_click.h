#pragma once
// What the rich-text annotation layer hands a click to while the description
// transfer dialog is the log's modeless dialog (kind 13): the layer's
// rectangle and the clicked point in pane pixels, then the transfer itself.
#include <QPoint>
#include <QRect>
#include <QString>

namespace kv::annotations {

class IDescriptionTransfer {
public:
    virtual ~IDescriptionTransfer() = default;
    // Before each transfer: where the layer lies and where it was clicked, and
    // the position across the track for text annotations (inches).
    virtual void SetClickPlace(const QRect& layerRect, const QPoint& click, double crossInches) = 0;
    // Places the dialog's descriptions at the depth (a number text, two
    // decimals) in the well's group; redraws the log itself. Always false.
    virtual bool TransferDescriptions(const QString& uwi, const QString& group, const QString& startDepth) = 0;
};

} // namespace kv::annotations
