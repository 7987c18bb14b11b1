#pragma once
// The values of the Print to TIFF dialog, their settings in "BMP Print
// Settings", and what OK hands to the pane: the header template, the
// location map template and four text lists of the chosen cores.
#include <QString>
#include <QStringList>

#include <array>

class CDynaDatabase;

class CPrintToBMPDlg {
public:
    static const QStringList& Papers();
    // The title page types offered (horizontal logs have no core titles).
    QStringList TitleTypes() const;

    // Inputs.
    QString m_strUwi;
    QString m_strUnits = QStringLiteral("M");
    QString m_strDbUnits = QStringLiteral("m"); // the application's database unit code
    bool m_bVertical = true;
    QString m_strHomeDir;

    // Values of the controls (-1: not stored yet).
    int m_nPaper = -1;
    int m_bTitlePage = -1;
    int m_nTitleType = -1; // index into TitleTypes()
    int m_bLogo = -1;
    QString m_strLogoFile;
    QString m_strLine1, m_strLine2;
    int m_bMap = -1;
    QString m_strMapFile;
    std::array<int, 5> m_views{-1, -1, -1, -1, -1};
    int m_bLegend = -1, m_bDynaLegend = -1;
    QString m_strScale;
    int m_bHeader = -1;
    QString m_strPrintSection = QStringLiteral("User-defined Interval");
    double m_dFrom = -1, m_dTo = -1;
    QString m_strCoreScale;
    int m_bCoreHeader = -1;
    QList<int> m_selectedCores;
    QStringList m_coreIds;
    int m_bTops = -1;
    double m_dMargin = -1;
    int m_bMono = -1, m_bEub = -1;
    // The custom title page (a page header file) and its "..." button.
    QString m_strCustomTitlePage;

    // Results of OK.
    QString m_strPaperText;
    QString m_strHeaderTemplate;
    int m_nSpecialTitlePage = 0;
    QString m_strLocationMapTemplate;
    QStringList m_coreCaptions, m_coreTops, m_coreBases, m_coreTitles;

    void LoadSettings();
    void SaveSettings() const;
    bool Validate(QString* why) const;
    // OK: the results, the location map page and the settings.
    bool OnOK(CDynaDatabase* db, QString* why = nullptr);
    // "..." of the custom title page: a page header file.
    bool ChooseCustomTitlePage();

    // One chosen core's texts.
    struct CoreTexts {
        QString caption, top, base, title;
    };
    // The cut and recovery of a core row; a cut of 0 leaves the percentage empty.
    static CoreTexts CoreCaption(const QString& id, const QString& top, const QString& base, const QString& recovered,
                                 const QString& coringDate, const QString& dbUnits, int coreScale);
};
