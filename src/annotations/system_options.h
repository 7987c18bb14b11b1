#pragma once
// The system options of the settings file, read the way the System Options
// sheet reads them (its loader is the one definition of their keys, defaults
// and conversions). The sheet itself builds on this reader.
#include <QString>
#include <QStringList>

class CSystemOptionValues {
public:
    static constexpr int kMaxFavorites = 50;

    // "M" metric, "I" imperial, empty before a connection.
    QString m_strUnits;
    // Chooses the "Vert" or "Horz" depth-annotation keys.
    bool m_bVerticalLog = false;

    QString m_strHomeDirectory;
    int m_nDataLookahead = 100;
    int m_nImpDataLookahead = 1000;
    QString m_strDateFormat;
    QString m_strVersionCompatibility;
    bool m_bAutoLoadWells = true;
    unsigned m_nDetLithLookback = 20;
    bool m_bMetricStyleScales = true;
    bool m_bSymbolTransparency = false;
    bool m_bSubArrows = false;
    bool m_bUseGlobalSymbols = false; // "Well Specific" = "n"
    bool m_bLithologyProfile = false;
    double m_dSymbolFrequency = 2.0;
    double m_dImpSymbolFrequency = 5.0;
    bool m_bInterbedLineDisplay = false;
    bool m_bCurveBackupFill = true;
    QString m_strGrainSizeScale;
    int m_nGrainSizeVerbal = 0; // 0 verbal, 1 millimetres
    int m_nEdgeType = 0, m_nGrainSizeFillTypeIdx = 0, m_nGrainSizeHatchColor = 0;
    int m_nCarbEdgeType = 0, m_nCarbFillTypeIdx = 0, m_nCarbHatchColor = 0;
    bool m_bBeddingLines = true;
    bool m_bAccessories = true;
    double m_dMonitorHeight = 7.8, m_dMonitorWidth = 9.8;
    QString m_strSurveySymbol;
    bool m_bSurveySsl = true, m_bSurveyTvd = true;
    bool m_bSidewallCoreDisplay = false;
    int m_nDepthOrient = 0;
    bool m_bShowDepthUnits = true;
    int m_nPrinterFontScaler = 45;

    QStringList m_accessories, m_fractures, m_diagenesis, m_rockTypes, m_traceFossils, m_sedStructs,
        m_percentLithOrder;

    // The look-ahead and symbol frequency the pages show: the metric values
    // with units "M"; with any other units the look-ahead is the imperial one,
    // and the frequency is imperial only with units "I".
    double m_dShownLookahead = 1000.0;
    double m_dShownSymbolFrequency = 2.0;

    // Reads every option and the favourites lists from the settings file.
    bool LoadOptions();
    // Puts the shown look-ahead and frequency back into their slots and writes
    // every option and favourite ("Det Lith Lookback" is never written). A
    // favourites list is written up to its first empty item, and its count is
    // the number of items written.
    bool SaveOptions();
};
