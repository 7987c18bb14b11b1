#pragma once
// "Longitude and Latitude": the surface coordinates of a well as decimal
// degrees or as degrees, minutes and seconds, returned as the texts the well
// row stores ("51°2'3.500000", "114.06250000°").
#include "platform/dialog.h"

class CLongLatDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10365,
        IdLongDeg = 11302,
        IdLatDeg = 11303,
        IdLongMin = 11304,
        IdLatMin = 11305,
        IdLongSec = 11306,
        IdLatSec = 11307,
        IdDms = 1070,
    };
    explicit CLongLatDlg(QWidget* parent = nullptr);

    double m_dLatDeg = 0, m_dLatMin = 0, m_dLatSec = 0;
    double m_dLongDeg = 0, m_dLongMin = 0, m_dLongSec = 0;
    int m_bDms = 0;
    // Results on OK.
    QString m_strLongitude;
    QString m_strLatitude;

    // Fills the fields from stored texts (either form; unreadable parts stay 0).
    void SetFromTexts(const QString& longitude, const QString& latitude);

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

private:
    void EnableMinutesSeconds();
};
