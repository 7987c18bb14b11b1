#include "annotations/system_options.h"

#include "common/date_format.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kFavorites = QStringLiteral("Favorites");

QString str(const char* key, const QString& def = QString()) {
    return kv::profile().readString(kGeneral, QString::fromLatin1(key), def);
}
int integer(const char* key, int def) {
    return kv::profile().readInt(kGeneral, QString::fromLatin1(key), def);
}

// Hundredths of an inch stored as text, shown in inches with one decimal.
double inches(const char* key, const char* def) {
    bool ok = false;
    const double v = QLocale::c().toDouble(str(key, QString::fromLatin1(def)).trimmed(), &ok);
    return ok ? std::round(v / 100.0 * 10.0) / 10.0 : 0.0;
}

QStringList favorites(const char* countKey, const char* itemFormat) {
    const int count = std::clamp(kv::profile().readInt(kFavorites, QString::fromLatin1(countKey),
                                                       CSystemOptionValues::kMaxFavorites),
                                 0, CSystemOptionValues::kMaxFavorites);
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << str(QString::fromLatin1(itemFormat).arg(i).toLatin1().constData());
    return items;
}

} // namespace

bool CSystemOptionValues::LoadOptions() {
    kv::ui().statusText(QStringLiteral("loading options..."));
    m_strHomeDirectory = str("Home Directory", QStringLiteral("C:\\KORVELAN"));
    m_nDataLookahead = integer("Data Lookahead", 100);
    m_nImpDataLookahead = integer("Imp Data Lookahead", 1000);
    m_bMetricStyleScales =
        str("Use Metric Style Scales", QStringLiteral("y")) == QLatin1String("y");
    m_bSymbolTransparency = str("Symbol Transparency") == QLatin1String("y");
    m_dMonitorHeight = inches("Monitor Height", "775");
    m_dMonitorWidth = inches("Monitor Width", "975");
    m_strGrainSizeScale = str("Grain Size Scale", QStringLiteral("Wentworth"));
    const QString verbal = str("Grain Size Verbal Scale");
    m_nGrainSizeVerbal = (verbal.isEmpty() || verbal == QLatin1String("y")) ? 0 : 1;
    if (m_bVerticalLog) {
        m_nDepthOrient = integer("Vert Depth Orient", 0);
        m_bShowDepthUnits = str("Vert Show Units", QStringLiteral("y")) == QLatin1String("y");
    } else {
        m_nDepthOrient = integer("Horz Depth Orient", 1);
        m_bShowDepthUnits = str("Horz Show Units", QStringLiteral("y")) == QLatin1String("y");
    }
    m_nPrinterFontScaler = integer("Printer Font Scaler", 45);
    m_dSymbolFrequency = integer("Symbol Frequency", 200) / 100.0;
    m_dImpSymbolFrequency = integer("Imp Symbol Frequency", 500) / 100.0;
    m_strDateFormat = ExpandYearFormat(str("Date Format", QStringLiteral("MMM DD, YYYY")));
    // Compared unsigned: a negative value is large and kept as it is.
    m_nDetLithLookback = unsigned(integer("Det Lith Lookback", 20));
    if (m_nDetLithLookback <= 20)
        m_nDetLithLookback = 20;
    m_strVersionCompatibility = str("Version Compatibility", QStringLiteral("V1.9"));

    m_fractures = favorites("Fractures", "Fractures %1");
    m_diagenesis = favorites("Diagenesis", "Diagenesis %1");
    m_accessories = favorites("Rock Acc", "Acc %1");
    m_traceFossils = favorites("Trace Fossils", "TraceFos %1");
    m_sedStructs = favorites("Sed Structs", "SedStructs %1");
    m_rockTypes = favorites("Rock Types", "Rock Type %1");
    m_percentLithOrder.clear();
    for (int i = 0; i < kMaxFavorites; ++i)
        m_percentLithOrder << str(QStringLiteral("% Lith %1").arg(i).toLatin1().constData());

    m_strSurveySymbol = str("Survey Symbol");
    m_bBeddingLines = str("Bedding Lines", QStringLiteral("TRUE")) == QLatin1String("TRUE");
    m_bAccessories = str("Accessories", QStringLiteral("TRUE")) == QLatin1String("TRUE");
    m_bLithologyProfile = str("GSF_P", QStringLiteral("FALSE")) == QLatin1String("TRUE");
    m_bSubArrows = str("SubArrows", QStringLiteral("FALSE")) == QLatin1String("TRUE");
    m_bUseGlobalSymbols = str("Well Specific", QStringLiteral("y")) == QLatin1String("n");
    m_bSidewallCoreDisplay =
        str("Sidewall Core Display", QStringLiteral("y")) == QLatin1String("n");
    m_bInterbedLineDisplay =
        str("Interbed Line Display", QStringLiteral("y")) == QLatin1String("n");
    m_bAutoLoadWells = str("AutoLoadWells", QStringLiteral("y")) != QLatin1String("n");
    m_bCurveBackupFill = str("DISABLE FILL", QStringLiteral("n")) == QLatin1String("n");
    m_nEdgeType = integer("EDGE TYPE", 0);
    m_nGrainSizeFillTypeIdx = integer("GrainSize FillType Idx", 0);
    m_nGrainSizeHatchColor = integer("GrainSize Hatch Color", 0);
    m_nCarbEdgeType = integer("CARB EDGE TYPE", 0);
    m_nCarbFillTypeIdx = integer("Carb FillType Idx", 0);
    m_nCarbHatchColor = integer("Carb Hatch Color", 0);
    m_bSurveySsl = str("Dir. Survey SSL", QStringLiteral("y")) != QLatin1String("n");
    m_bSurveyTvd = str("Dir. Survey TVD", QStringLiteral("y")) != QLatin1String("n");
    kv::ui().statusText(QStringLiteral("options loaded"));
    return true;
}
