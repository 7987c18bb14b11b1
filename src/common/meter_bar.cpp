/*
 * Passes text, percentage and meter state on to the base status bar while keeping copies, and
 * holds the pointer to the installed bar, which it does not own.
 */
#include "common/meter_bar.h"

namespace {
CMeterBar* g_bar = nullptr;
} // namespace

CMeterBar::CMeterBar(QWidget* parent) : kv::StatusBar(parent) {}

void CMeterBar::ShowMeter(bool on) {
    m_bMeterOn = on;
    showMeter(on);
    if (!on)
        SetPaneText(QStringLiteral("For Help, press F1"), 0);
}

void CMeterBar::SetPaneText(const QString& text, int index) {
    m_strText = text;
    setPaneText(index, text);
    // Paints at once, since long work may not return to the event loop soon.
    repaint();
}

void CMeterBar::SetPercent(int percent) {
    if (percent == m_nPercent)
        return;
    m_nPercent = percent;
    setPercent(percent);
    SetPaneText(m_strText + QStringLiteral(" (") + QString::number(percent) + QStringLiteral("%)"), 0);
}

CMeterBar* MeterBar() {
    return g_bar;
}

void SetMeterBar(CMeterBar* bar) {
    g_bar = bar;
}
