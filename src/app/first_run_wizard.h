#pragma once
// The first-run wizard: one page asking for the display settings the log
// drawing depends on (monitor size, grain-size scale, profile options).
#include "platform/propertysheet.h"

#include <QString>

class CFirstRunWizardDlg : public kv::PropertyPage {
public:
    enum : int {
        IDD = 107,
        IDC_GRAIN_SCALE = 1301,
        IDC_SUB_ARROWS = 10863,
        IDC_LITH_PROFILE = 10838,
        IDC_MONITOR_HEIGHT = 10312,
        IDC_MONITOR_WIDTH = 10318,
        IDC_HARD_EDGES = 11084,
        IDC_SOFT_EDGES = 11085,
    };
    CFirstRunWizardDlg();

    QString m_strGrainScale = QStringLiteral("Wentworth");
    bool m_bSubArrows = false;
    bool m_bLithProfile = true;
    double m_dMonitorHeight = 0;
    double m_dMonitorWidth = 0;
    int m_nEdgeType = 0;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onSetActive() override;
    bool onKillActive() override;
    bool onCommand(int id, kv::Notify code) override;

    // Builds the controls and loads them, as the wizard does before showing
    // the page.
    void Begin();
    // Reads the settings into the members.
    void LoadSettings();
    // Writes the members into the settings.
    void SaveSettings();
};

// Runs the wizard (caption "Wizard", one page, only a Finish button) modally;
// the page writes the settings when it is left with Finish.
void RunFirstRunWizard(QWidget* parent = nullptr);
