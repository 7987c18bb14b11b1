#pragma once
// One entry of a printed symbol legend: the legend collection fills it from
// the well's description data, the legend pages of the report templates
// place it (its metafile and its text) and mark it printed.
#include "common/number_text.h"
#include "platform/draw_types.h"

#include <QString>

class CSymbolDesc {
public:
    QString m_strCategory;   // symbol category, "Bed Contact", or the fill's group
    QString m_strLegendText; // text beside the symbol (AddSymbol entries)
    QString m_strFileName;   // metafile name
    int m_bPrinted = 0;      // set by the legend page once placed
    QString m_strUWI;        // well of a well symbol or fill (metafile in the UWI's sub-folder)
    QString m_strLongForm;
    QString m_strShortForm;
    CNumberText m_OriginalScale, m_Width, m_Height;
    QString m_strRepeatable;
    CNumberText m_MinScreenScale, m_MinPrinterScale;
    QString m_strAlignment, m_strScalingX, m_strScalingY, m_strBackgroundColor, m_strSymbolType;
    QString m_strCaption;
    kv::ColorRef m_crFillBack = kv::ColorRef(-1); // -1: a symbol entry
    kv::ColorRef m_crFillFore = kv::ColorRef(-1);
    int m_nHatch = -1;
    bool m_bGradient = false;
    // A facies entry: its name and label, drawn as a coloured pattern box.
    QString m_strName;
    QString m_strLegendLabel;
    int m_nFaciesColour = -1; // -1: not a facies entry
    int m_nPatternColour = -1;
    int m_nPatternType = -1;
    int m_nGradient = 0;

    bool IsFill() const { return m_crFillBack != kv::ColorRef(-1); }
};
