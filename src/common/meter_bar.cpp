#include "common/meter_bar.h"

namespace {
class NullMeterBar final : public IMeterBar {
public:
    void ShowMeter(bool) override {}
    void SetPaneText(const QString&) override {}
    void SetPercent(int) override {}
};
NullMeterBar g_nullBar;
IMeterBar* g_bar = nullptr;
} // namespace

IMeterBar& MeterBar() {
    return g_bar ? *g_bar : g_nullBar;
}
void SetMeterBar(IMeterBar* bar) {
    g_bar = bar;
}
