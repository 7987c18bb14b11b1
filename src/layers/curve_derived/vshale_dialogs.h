#pragma once
// The options dialogs of the shale-volume layers.
#include "platform/dialog.h"

class CDynaDatabase;

namespace kv::vshale {
// The curve pick list over the well's curves; empty when nothing was chosen.
// The well's curves but `exclude` (the layer's own output, never a source).
QString PickCurve(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& caption,
                  const QString& exclude = QString());
} // namespace kv::vshale

class CVShaleOptionsDlg : public kv::Dialog {
public:
    enum : int { IDD = 10350, IdClean = 11273, IdShale = 11274, IdPercent = 11286 };
    explicit CVShaleOptionsDlg(QWidget* parent = nullptr);
    double m_dGrClean = 0.0, m_dGrShale = 150.0;
    int m_bOutputPercent = 1;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    void onOK() override;
    void onCancel() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
};

class CVshalePorosityDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10352,
        IdNeutron = 11275,
        IdNeutronPick = 11276,
        IdDensity = 11277,
        IdDensityPick = 11278,
        IdDensityShale = 11279,
        IdNeutronShale = 11280,
        IdOutputPercent = 11286,
        IdNeutronFractional = 11287,
        IdDensityFractional = 11288
    };
    explicit CVshalePorosityDlg(QWidget* parent = nullptr);
    QString m_strNeutronCurve, m_strDensityCurve;
    double m_dDensityPorShale = 0.0, m_dNeutronShale = 0.3;
    int m_bNeutronFractional = 1, m_bDensityFractional = 1, m_bOutputPercent = 1;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUWI;
    QString m_strOutputCurve; // the layer's own curve: not offered as a source
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    void onOK() override;
    void onCancel() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
};

class CVShaleMinimumDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10353,
        IdGamma = 11282,
        IdPorosity = 11283,
        IdPorosityPick = 11284,
        IdGammaPick = 11285
    };
    explicit CVShaleMinimumDlg(QWidget* parent = nullptr);
    QString m_strGammaVShale, m_strPorosityVShale;
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUWI;
    QString m_strOutputCurve; // the layer's own curve: not offered as a source
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    void onCancel() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
};

// A second "VShale Minimum" dialog with nothing but OK and Cancel; nothing opens it.
class CVShaleMinDlg : public kv::Dialog {
public:
    enum : int { IDD = 10354 };
    explicit CVShaleMinDlg(QWidget* parent = nullptr);
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
};
