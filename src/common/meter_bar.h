#pragma once
// The main window's status bar with its percent meter, as long work (the
// dictionary load, say) reports its progress. The main frame installs its
// status bar; without one the calls go nowhere.
#include <QString>

class IMeterBar {
public:
    virtual ~IMeterBar() = default;
    virtual void ShowMeter(bool on) = 0;
    virtual void SetPaneText(const QString& text) = 0;
    virtual void SetPercent(int percent) = 0;
};

// The installed bar, or a bar that does nothing. Installing null goes back to it.
IMeterBar& MeterBar();
void SetMeterBar(IMeterBar* bar);
