#pragma once
// The main window's status bar with its percent meter, as the dictionary load
// reports its progress. The main frame installs its bar; without one the
// calls go nowhere.
#include <QString>

class CMeterBar {
public:
    virtual ~CMeterBar() = default;
    virtual void ShowMeter(bool on) = 0;
    virtual void SetPaneText(const QString& text) = 0;
    virtual void SetPercent(int percent) = 0;
};

// The installed bar, or a bar that does nothing. Installing null goes back to it.
CMeterBar& MeterBar();
void SetMeterBar(CMeterBar* bar);
