#pragma once
// The main window's status bar, with a percent meter beside its message pane
// that long work (the dictionary load, file reads and imports) drives. The
// main frame creates it and installs it as the program's bar; without a main
// frame there is none and the work reports nowhere.
#include "platform/mainframe.h"

#include <QString>

class CMeterBar : public kv::StatusBar {
public:
    explicit CMeterBar(QWidget* parent = nullptr);

    // Turning the meter off puts the idle prompt back into the message pane.
    virtual void ShowMeter(bool on);
    virtual void SetPaneText(const QString& text, int index = 0);
    // The message pane shows the last text with the percentage after it; the
    // same value twice does nothing.
    virtual void SetPercent(int percent);

    QString m_strText;
    int m_nPercent = 0;
    bool m_bMeterOn = false;
};

// The installed bar, or null. Installing null removes it.
CMeterBar* MeterBar();
void SetMeterBar(CMeterBar* bar);
