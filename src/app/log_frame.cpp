#include "app/log_frame.h"

#include "app/track_splitter.h"

#include <QResizeEvent>
#include <QWheelEvent>

namespace {
TrackPaneFactory& PaneFactory() {
    static TrackPaneFactory factory;
    return factory;
}
} // namespace

CSplitFrame::CSplitFrame(QWidget* parent) : kv::SplitChildFrame(parent) {}

CSplitFrame::~CSplitFrame() = default;

TrackPaneFactory CSplitFrame::SetTrackPaneFactory(TrackPaneFactory factory) {
    TrackPaneFactory old = std::move(PaneFactory());
    PaneFactory() = std::move(factory);
    return old;
}

bool CSplitFrame::onCreateClient(const kv::CreateContext& context) {
    return kv::SplitChildFrame::onCreateClient(context);
}

void CSplitFrame::onActivate(bool) {}

CExtSplitterWnd* CSplitFrame::CreateTrackSplitter() {
    return nullptr;
}

void CSplitFrame::RebuildSplitter() {}

void CSplitFrame::OnTrackScroll(int, int) {}

void CSplitFrame::OnDepthScroll(int, int) {}

void CSplitFrame::OnMouseWheelDelta(int delta) {
    OnDepthScroll(delta < 0 ? SB_LINEDOWN : SB_LINEUP, 0);
}

void CSplitFrame::onScroll(Qt::Orientation, int, int) {}

void CSplitFrame::OnFrameMouseMove(unsigned, int, int) {}

void CSplitFrame::OnLogConfigurationBuilder() {}
void CSplitFrame::OnLogConfiguration() {}
void CSplitFrame::OnCurveMaintenance() {}

void CSplitFrame::RecalcScroll() {}

void CSplitFrame::resizeEvent(QResizeEvent* event) {
    kv::SplitChildFrame::resizeEvent(event);
}

void CSplitFrame::paintEvent(QPaintEvent* event) {
    kv::SplitChildFrame::paintEvent(event);
}

void CSplitFrame::wheelEvent(QWheelEvent* event) {
    OnMouseWheelDelta(event->angleDelta().y());
}

void CSplitFrame::EraseReadout() {}

kv::View* CSplitFrame::MakePane(QWidget* parent, const TrackPaneInfo& info) {
    if (PaneFactory())
        return PaneFactory()(parent, info);
    return nullptr;
}

int CSplitFrame::CrossClientSize() const {
    return 0;
}
