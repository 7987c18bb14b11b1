/*
 * Hands out the installed progress bar, or a silent one, so callers need no null check.
 */
#include "annotations/meter_bar.h"

namespace {
class NullMeterBar final : public CMeterBar {
public:
    void ShowMeter(bool) override {}
    void SetPaneText(const QString&) override {}
    void SetPercent(int) override {}
};
NullMeterBar g_nullBar;
// Not owned: reset it before the bar is destroyed.
CMeterBar* g_bar = nullptr;
} // namespace

CMeterBar& MeterBar() {
    return g_bar ? *g_bar : g_nullBar;
}
void SetMeterBar(CMeterBar* bar) {
    g_bar = bar;
}
