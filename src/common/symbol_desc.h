#pragma once
// One entry of a printed symbol legend: what the legend pages need to place
// a symbol (its metafile) and its text, and whether a page has placed it.
#include <QString>

struct CSymbolDesc {
    QString m_strCategory;    // legend section, lower case ("lithology", "accessory", ...)
    QString m_strDescription; // the text beside the symbol
    QString m_strFile;        // metafile file name
    QString m_strFolder;      // sub-folder of the symbol folder, or empty
    QString m_strName;
    QString m_strLegendLabel;
    int m_nFaciesColour = -1; // -1: not a facies entry
    int m_nPatternColour = -1;
    int m_nPatternType = -1;
    int m_nGradient = 0;
    int m_nPrinted = 0; // set to 1 by the page that places it
};
