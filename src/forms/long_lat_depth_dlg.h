#pragma once
// "Enter Measured Depth": the MD at which the well dialog computes coordinates
// from the survey, and whether it writes them in degrees, minutes and seconds.
#include "platform/dialog.h"

class CLongLatDepthDlg : public kv::Dialog {
public:
    enum : int { IDD = 10366, IdDepth = 5005, IdDms = 1070 };
    explicit CLongLatDepthDlg(QWidget* parent = nullptr);

    double m_dDepth = 0;
    int m_bDms = 0;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
};
