#pragma once
// The options of one log print job, built by the Print Log dialog, and the
// state of its page sequence: sections 1 title and location map, 2 surveys
// and legend pages, 3 log pages, 4 expanded core pages, 5 the tops page.
#include <QString>
#include <QStringList>

#include <array>

struct CLogPrintOptions {
    int m_nSection = 0;
    QString m_strPageCaption;

    bool m_bTitlePage = false;
    bool m_bCoreTitlePage = false;
    bool m_bAltCoreTitlePage = false;
    bool m_bBoreHoleTitlePage = false;
    bool m_bAerUwiFormat = false;
    QString m_strHeaderTemplate;
    // The paper chosen in the dialog, which the log is printed on.
    QString m_strPaper;
    bool m_bPrintLogo = false;
    QString m_strLogoFile;
    QString m_strRemark1, m_strRemark2;

    int m_nLegendPage = 0;
    bool m_bDynamicLegend = false;
    QString m_strLegendTemplate1, m_strLegendTemplate2, m_strOverflowTemplate;

    bool m_bPrintLog = false;
    double m_dIntervalTop = 0, m_dIntervalBase = 0;
    double m_dPageTop = 0, m_dPageBottom = 0;
    int m_nLogScale = 240;
    bool m_bLogHeader = false, m_bLogFooter = false, m_bCoreAccessories = false;

    bool m_bPrintCores = false;
    QStringList m_coreIds;
    int m_nCoreScale = 120;
    bool m_bCoreHeader = false, m_bCoreFooter = false;

    bool m_bFormationTops = false;
    QString m_strTopsTemplate;

    bool m_bPageOverlap = false;
    int m_nPrintMethod = 0; // 0 default, 1 pixel matching, 2 metafile
    int m_nColorOption = 0; // 0 auto, 1 colour, 2 mono
    double m_dPageMargin = 0;
    bool m_bBlankFirstPage = false;

    bool m_bTopDownView = false, m_bPerspectiveView = false, m_bAzimuthView = false, m_bEndView = false,
         m_bMultiView = false;
    std::array<QString, 5> m_strSurveyTemplates;

    bool m_bLocationMap = false;
    QString m_strLocationMapFile;

    double m_dSavedTop = 0;
    int m_nSavedScale = 0;

    // The title block's lines (filled from the well and core header rows).
    QString m_strTitleWellName, m_strTitleLocation, m_strTitleInterval, m_strTitleKb, m_strTitleGround,
        m_strTitleSlabbed, m_strTitleQuality, m_strTitleLoggedBy, m_strTitleDate, m_strTitleDepthCorrection,
        m_strTitleTotalRecovery, m_strTitleCalcRecovery, m_strTitleCasingDepth, m_strTitleLease, m_strTitleRig,
        m_strTitleLab, m_strTitleTotalDepth, m_strTitleCorePoint, m_strTitleLicence, m_strTitleCasing,
        m_strTitleHoleId, m_strTitleUtmEast, m_strTitleUtmNorth;

    // Filled by the title blocks and the core pages.
    QString m_strCoreTitleBlock, m_strCoreTitleRemark, m_strCorePageHeader, m_strCorePageSubHeader;
    int m_nCorePageHeaderHeight = 0;
    int m_nCoreIndex = 0;
    bool m_bCoreHeaderOnPage = false;
    char m_chCoreState = 0;

    // The first section by what is chosen (0: nothing to print).
    int FirstSection() const;
};
