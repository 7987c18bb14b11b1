#pragma once
// "New Core ID": the ID, photo, profile, orientation, scale, top and sleeve
// length of a new core; in edit mode the ID, top, base and scale of a core.
#include "platform/dialog.h"

class CCoreAnalysisBuffer;

class CCoreIDDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10330,
        IdId = 11210,
        IdGraphic = 11212,
        IdGraphicBrowse = 11191,
        IdProfile = 11211,
        IdProfileBrowse = 11190,
        IdOrientation = 10636,
        IdScale = 11231,
        IdTop = 1546,
        IdSleeve = 11293,
        IdUnit = 1006,
        IdBase = 1547,
        IdRecovered = 1802,
        IdPreview = 11168,
    };
    explicit CCoreIDDlg(bool metric = true, QWidget* parent = nullptr);
    // The filter of the picture file choosers.
    static QString PictureFilter();

    CCoreAnalysisBuffer* m_pCoreBuffer = nullptr;
    bool m_bEditMode = false;
    // The user picked an orientation: a chosen photograph no longer proposes one.
    bool m_bOrientationChosen = false;
    // The orientation that draws the photograph upright: "0" for a picture
    // taller than wide (its length runs down the depth), else `fallback`.
    static QString OrientationFor(const QString& picture, const QString& fallback);
    // "Profile Missing." and where a profile is made.
    static QString ProfileMissingText();
    QString m_strId, m_strGraphicFile, m_strProfile, m_strOrientation = QStringLiteral("90"), m_strUnit;
    double m_fScale = 100, m_dTop = 0, m_dSleeve = 0, m_dBase = 0, m_dRecovered = 0;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;
    // The collected problems; empty when the fields can be taken.
    QString CheckFields();
    void Preview();
};
