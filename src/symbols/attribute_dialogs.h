#pragma once
// Two small dialogs that layers use to set drawing attributes: the colours
// of a colour gradient ("Choose Colors": start, end, and a middle colour
// kept in the settings as "Midway") and a line width from 1 to 9 ("Set Line").
#include "platform/dialog.h"

class CColorGradientDlg : public kv::Dialog {
public:
    explicit CColorGradientDlg(QWidget* parent = nullptr);

    kv::ColorRef m_crFrom = kv::kBlack;
    kv::ColorRef m_crTo = kv::kWhite;
    kv::ColorRef m_crMid = kDefaultMid;

    static constexpr kv::ColorRef kDefaultMid = 33023; // red 255, green 128, blue 0
    enum : int {
        IdFromSwatch = 11135,
        IdToSwatch = 11136,
        IdMidSwatch = 11138,
        IdFromButton = 11137,
        IdMidButton = 11113,
        IdToButton = 11112
    };

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void OnFromColor();
    void OnMidColor();
    void OnToColor();

private:
    bool chooseInto(kv::ColorRef& colour, int swatch);
    // Each swatch shows its text in its colour on its colour: a block of it.
    void paintSwatches();
};

class CLineWidthDlg : public kv::Dialog {
public:
    explicit CLineWidthDlg(QWidget* parent = nullptr);

    unsigned m_nWidth = 1;
    enum : int { IdWidth = 11239, IdSpin = 11238 };

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
};
