#pragma once
// "Multi Array Data Dialog": a group of curves of the well for the image
// layer (its curves and their order, scales, units, linear or logarithmic
// mapping), written in one transaction; and "Multi Channel Scale", which
// nothing opens.
#include "common/number_text.h"
#include "platform/dialog.h"

#include <vector>

class CDynaDatabase;

class CMultiArrayChannelDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10277,
        IdList = 10576,
        IdLeft = 1138,
        IdRight = 1139,
        IdGroup = 1494,
        IdUnits = 1780,
        IdUseCurveScale = 11061,
        IdLogScale = 1172,
        IdCycles = 11138,
        IdCancelButton = 11134,
        IdDeleteGroup = 5014
    };
    static constexpr const char* kNotSetLoaded = "** not set**";
    static constexpr const char* kNotSet = "** not set **";

    explicit CMultiArrayChannelDlg(QWidget* parent = nullptr);

    bool m_bGroupDeleted = false;
    QString m_strScaleType;
    CNumberText m_ntLeft{0.0, 2}, m_ntRight{0.0, 2};
    QString m_strGroupId, m_strUnits;
    int m_bUseCurveScale = 1, m_bLogScale = 0;
    CNumberText m_ntCycles{0.0, 0};
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUWI; // the log's primary well
    int m_nSelected = 0;

    // The list rows: curve ids top to bottom and their order (0: not in the group).
    std::vector<QString> m_curves;
    std::vector<int> m_orders;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void LoadGroup();
    // Marks or unmarks a list row as a click does.
    void OnClickList(int row);
    void RenumberAfter(int order);
    // The group and its curve rows in one transaction; false (reported, rolled back) after an
    // error.
    bool SaveGroup();
    void OnDeleteGroup();

private:
    void ShowRow(int row, bool loaded);
};

class CMultiArrayScaleDlg : public kv::Dialog {
public:
    enum : int { IDD = 10358, IdStatic = 11297, IdSlider = 11298 };
    explicit CMultiArrayScaleDlg(QWidget* parent = nullptr);
    bool onInitDialog() override;
    QWidget* createControl(const kv::ControlEntry& entry) override;

protected:
    // The hidden static's client rectangle, 30 units right and down, in red.
    void paintEvent(QPaintEvent* event) override;
};
