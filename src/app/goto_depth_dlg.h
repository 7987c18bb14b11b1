#pragma once
// "Go to Depth": one depth typed in, accepted only as a number; the log's
// window then starts at that depth (command 10250).
#include "platform/dialog.h"

class CGotoDepthDlg : public kv::Dialog {
public:
    enum : int { IDD = 10151, IdDepth = 10392 };
    explicit CGotoDepthDlg(QWidget* parent = nullptr);

    double m_dDepth = 0;

    bool onInitDialog() override;
    void onOK() override;
};

// Runs the dialog modally; false on Cancel, else the depth typed.
bool AskGoToDepth(QWidget* parent, double& depth);
