/*
 * Moves options between the settings file and the fields of CSystemOptionValues: LoadOptions fills
 * the fields, SaveOptions writes them back under the same keys. Small helpers convert on the way,
 * between text flags and bools, hundredths and inches, numbered item keys and lists. Both
 * directions consult m_strUnits and m_bVerticalLog to pick slots and keys, so these two must be
 * set before loading and still hold the same values at saving.
 */
#include "annotations/system_options.h"

#include "common/date_format.h"
#include "platform/interaction.h"
#include "platform/odbc_installer.h"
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
    // The C locale keeps "." as the decimal point whatever the user's system uses. "775" gives
    // 7.75, then 77.5, which rounds to 78 and so to 7.8 inches. Text that is no number gives 0.0,
    // not the default.
    bool ok = false;
    const double v = QLocale::c().toDouble(str(key, QString::fromLatin1(def)).trimmed(), &ok);
    return ok ? std::round(v / 100.0 * 10.0) / 10.0 : 0.0;
}

// A list lies in two sections: its length under countKey in "Favorites", its items under numbered
// keys such as "Fractures 0" in "General".
QStringList favorites(const char* countKey, const char* itemFormat) {
    // A stored count of -3 gives an empty list and 80 is cut to 50. The default is the maximum, so
    // without a count every slot is read and unset ones arrive as empty strings.
    const int count = std::clamp(kv::profile().readInt(kFavorites, QString::fromLatin1(countKey),
                                                       CSystemOptionValues::kMaxFavorites),
                                 0, CSystemOptionValues::kMaxFavorites);
    QStringList items;
    // The byte array made by toLatin1() lives until the end of the whole statement, so the pointer
    // from constData() stays valid while str() uses it.
    for (int i = 0; i < count; ++i)
        items << str(QString::fromLatin1(itemFormat).arg(i).toLatin1().constData());
    return items;
}

} // namespace

bool CSystemOptionValues::LoadOptions() {
    kv::ui().statusText(QStringLiteral("loading options..."));
    m_strHomeDirectory = str("Home Directory", kv::defaultHomeDirectory());
    m_nDataLookahead = integer("Data Lookahead", 100);
    m_nImpDataLookahead = integer("Imp Data Lookahead", 1000);
    // The comparison is exact and case-sensitive: "Y" or "yes" counts as off. Flags tested with !=
    // "n" further down lean the other way and take unknown text as on.
    m_bMetricStyleScales =
        str("Use Metric Style Scales", QStringLiteral("y")) == QLatin1String("y");
    m_bSymbolTransparency = str("Symbol Transparency") == QLatin1String("y");
    m_dMonitorHeight = inches("Monitor Height", "775");
    m_dMonitorWidth = inches("Monitor Width", "975");
    m_strGrainSizeScale = str("Grain Size Scale", QStringLiteral("Wentworth"));
    // Missing or empty text counts as "y" and gives 0; other text, such as "n", gives 1.
    const QString verbal = str("Grain Size Verbal Scale");
    m_nGrainSizeVerbal = (verbal.isEmpty() || verbal == QLatin1String("y")) ? 0 : 1;
    // Only the pair of keys for the current orientation is read, and SaveOptions writes only that
    // pair, so the other orientation keeps its settings. The orientation defaults differ: 0 for
    // vertical, 1 for horizontal.
    if (m_bVerticalLog) {
        m_nDepthOrient = integer("Vert Depth Orient", 0);
        m_bShowDepthUnits = str("Vert Show Units", QStringLiteral("y")) == QLatin1String("y");
    } else {
        m_nDepthOrient = integer("Horz Depth Orient", 1);
        m_bShowDepthUnits = str("Horz Show Units", QStringLiteral("y")) == QLatin1String("y");
    }
    m_nPrinterFontScaler = integer("Printer Font Scaler", 45);
    // Frequencies are stored as whole hundredths: 200 becomes 2.0 and 500 becomes 5.0.
    m_dSymbolFrequency = integer("Symbol Frequency", 200) / 100.0;
    m_dImpSymbolFrequency = integer("Imp Symbol Frequency", 500) / 100.0;
    // The field holds the converted format, and SaveOptions writes the field as it stands, so the
    // converted text replaces the one read here.
    m_strDateFormat = ExpandYearFormat(str("Date Format", QStringLiteral("MMM DD, YYYY")));
    // Compared unsigned: a negative value is large and kept as it is.
    m_nDetLithLookback = unsigned(integer("Det Lith Lookback", 20));
    // A stored 5 is raised to 20 and 35 stays 35, while -1 has already turned into 4294967295 and
    // passes.
    if (m_nDetLithLookback <= 20)
        m_nDetLithLookback = 20;
    m_strVersionCompatibility = str("Version Compatibility", QStringLiteral("V1.9"));

    m_fractures = favorites("Fractures", "Fractures %1");
    m_diagenesis = favorites("Diagenesis", "Diagenesis %1");
    m_accessories = favorites("Rock Acc", "Acc %1");
    m_traceFossils = favorites("Trace Fossils", "TraceFos %1");
    m_sedStructs = favorites("Sed Structs", "SedStructs %1");
    m_rockTypes = favorites("Rock Types", "Rock Type %1");
    // This list is appended to, so without the clear a second load would double it. It has no
    // count key: all 50 slots are read and empty ones keep their place, so an item's index is its
    // slot number.
    m_percentLithOrder.clear();
    for (int i = 0; i < kMaxFavorites; ++i)
        m_percentLithOrder << str(QStringLiteral("% Lith %1").arg(i).toLatin1().constData());

    m_strSurveySymbol = str("Survey Symbol");
    m_bBeddingLines = str("Bedding Lines", QStringLiteral("TRUE")) == QLatin1String("TRUE");
    m_bAccessories = str("Accessories", QStringLiteral("TRUE")) == QLatin1String("TRUE");
    m_bLithologyProfile = str("GSF_P", QStringLiteral("FALSE")) == QLatin1String("TRUE");
    m_bSubArrows = str("SubArrows", QStringLiteral("FALSE")) == QLatin1String("TRUE");
    // The field has the opposite sense of its key: "n" sets it, and a missing key leaves it false.
    // The next two flags work the same way, and SaveOptions swaps them back.
    m_bUseGlobalSymbols = str("Well Specific", QStringLiteral("y")) == QLatin1String("n");
    m_bSidewallCoreDisplay =
        str("Sidewall Core Display", QStringLiteral("y")) == QLatin1String("n");
    m_bInterbedLineDisplay =
        str("Interbed Line Display", QStringLiteral("y")) == QLatin1String("n");
    m_bAutoLoadWells = str("AutoLoadWells", QStringLiteral("y")) != QLatin1String("n");
    // The key speaks of disabling and the field of filling, so "n" means the fill is on.
    m_bCurveBackupFill = str("DISABLE FILL", QStringLiteral("n")) == QLatin1String("n");
    m_nEdgeType = integer("EDGE TYPE", 0);
    m_nGrainSizeFillTypeIdx = integer("GrainSize FillType Idx", 0);
    m_nGrainSizeHatchColor = integer("GrainSize Hatch Color", 0);
    m_nCarbEdgeType = integer("CARB EDGE TYPE", 0);
    m_nCarbFillTypeIdx = integer("Carb FillType Idx", 0);
    m_nCarbHatchColor = integer("Carb Hatch Color", 0);
    m_bSurveySsl = str("Dir. Survey SSL", QStringLiteral("y")) != QLatin1String("n");
    m_bSurveyTvd = str("Dir. Survey TVD", QStringLiteral("y")) != QLatin1String("n");
    // The shown values are copies, so this has to come after the slots are loaded. Both slots stay
    // in memory, which lets a save write the pair while only one of them was on show.
    m_dShownLookahead = m_strUnits == QLatin1String("M") ? m_nDataLookahead : m_nImpDataLookahead;
    m_dShownSymbolFrequency = m_strUnits == QLatin1String("I") ? m_dImpSymbolFrequency : m_dSymbolFrequency;
    kv::ui().statusText(QStringLiteral("options loaded"));
    return true;
}

namespace {
void put(const char* key, const QString& value) {
    kv::profile().writeString(kGeneral, QString::fromLatin1(key), value);
}
void putInt(const char* key, int value) {
    kv::profile().writeInt(kGeneral, QString::fromLatin1(key), value);
}
QString yn(bool on) {
    return on ? QStringLiteral("y") : QStringLiteral("n");
}
QString trueFalse(bool on) {
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}
// Hundredths of an inch with one decimal ("780.0").
QString hundredths(double inches) {
    return QString::asprintf("%.1f", inches * 100.0);
}
// Item keys of the old list are emptied first.
void blank(const QStringList& list, const char* itemFormat) {
    // size() is wider than int in Qt 6, so std::min needs the explicit <int> to compile with both
    // arguments.
    for (int i = 0; i < std::min<int>(list.size(), CSystemOptionValues::kMaxFavorites); ++i)
        put(QString::fromLatin1(itemFormat).arg(i).toLatin1().constData(), QStringLiteral(""));
}
// Items up to the first empty one; returns how many were written.
int writeItems(const QStringList& list, const char* itemFormat) {
    // For the list "A", "", "C" only "A" is written and 1 is returned. The bounds test must stand
    // before list.at(n), which may not be called past the end.
    int n = 0;
    for (; n < std::min<int>(list.size(), CSystemOptionValues::kMaxFavorites) && !list.at(n).isEmpty(); ++n)
        put(QString::fromLatin1(itemFormat).arg(n).toLatin1().constData(), list.at(n));
    return n;
}
void writeCount(const char* key, int count) {
    kv::profile().writeInt(kFavorites, QString::fromLatin1(key), count);
}
} // namespace

// Works in a fixed order: the shown values go back into their slots before the slots are written,
// and item keys are blanked before the items are stored.
bool CSystemOptionValues::SaveOptions() {
    kv::ui().statusText(QStringLiteral("saving options..."));
    put("Home Directory", m_strHomeDirectory);
    // The cast drops any fraction, so a shown 250.9 is stored as 250.
    if (m_strUnits == QLatin1String("M"))
        m_nDataLookahead = int(m_dShownLookahead);
    else
        m_nImpDataLookahead = int(m_dShownLookahead);
    putInt("Imp Data Lookahead", m_nImpDataLookahead);
    putInt("Data Lookahead", m_nDataLookahead);
    put("Use Metric Style Scales", yn(m_bMetricStyleScales));
    put("Symbol Transparency", yn(m_bSymbolTransparency));
    put("Monitor Height", hundredths(m_dMonitorHeight));
    put("Monitor Width", hundredths(m_dMonitorWidth));
    put("Grain Size Scale", m_strGrainSizeScale);
    put("Grain Size Verbal Scale", m_nGrainSizeVerbal == 0 ? QStringLiteral("y") : QStringLiteral("n"));
    if (m_bVerticalLog) {
        putInt("Vert Depth Orient", m_nDepthOrient);
        put("Vert Show Units", yn(m_bShowDepthUnits));
    } else {
        putInt("Horz Depth Orient", m_nDepthOrient);
        put("Horz Show Units", yn(m_bShowDepthUnits));
    }
    putInt("Printer Font Scaler", m_nPrinterFontScaler);
    // Has to run before the two frequency keys are written below, or they would get the values
    // from before the edit.
    if (m_strUnits == QLatin1String("M"))
        m_dSymbolFrequency = m_dShownSymbolFrequency;
    else
        m_dImpSymbolFrequency = m_dShownSymbolFrequency;

    // Blanking covers the keys behind a gap, which writeItems does not reach: with "A", "", "C"
    // the third key ends up empty instead of keeping its former text. Done after writeItems, it
    // would wipe the items just stored.
    blank(m_rockTypes, "Rock Type %1");
    blank(m_accessories, "Acc %1");
    blank(m_sedStructs, "SedStructs %1");
    blank(m_fractures, "Fractures %1");
    blank(m_diagenesis, "Diagenesis %1");
    blank(m_percentLithOrder, "% Lith %1");
    blank(m_traceFossils, "TraceFos %1");

    // The cast truncates, and a product can fall just short of a whole number: 1.15 * 100.0 is
    // 114.99999999999999, which would be stored as 114. The tiny addition brings it to 115.
    putInt("Imp Symbol Frequency", int(m_dImpSymbolFrequency * 100.0 + 1e-9));
    putInt("Symbol Frequency", int(m_dSymbolFrequency * 100.0 + 1e-9));
    put("Date Format", m_strDateFormat);
    put("Version Compatibility", m_strVersionCompatibility);

    kv::ui().statusText(QStringLiteral("saving favorites section [rock]..."));
    // writeItems runs first as the argument, so the stored count matches the items actually
    // written, not the length of the list.
    writeCount("Rock Types", writeItems(m_rockTypes, "Rock Type %1"));
    kv::ui().statusText(QStringLiteral("saving favorites section [rock acc]..."));
    writeCount("Rock Acc", writeItems(m_accessories, "Acc %1"));
    kv::ui().statusText(QStringLiteral("saving favorites section [sed. structs]..."));
    writeCount("Sed Structs", writeItems(m_sedStructs, "SedStructs %1"));
    kv::ui().statusText(QStringLiteral("saving favorites section [fractures]..."));
    writeCount("Fractures", writeItems(m_fractures, "Fractures %1"));
    kv::ui().statusText(QStringLiteral("saving favorites section [diagenesis]..."));
    writeCount("Diagenesis", writeItems(m_diagenesis, "Diagenesis %1"));
    kv::ui().statusText(QStringLiteral("saving favorites section [% lithology]..."));
    // The returned number is dropped because LoadOptions reads every slot of this list without a
    // count.
    writeItems(m_percentLithOrder, "% Lith %1");
    kv::ui().statusText(QStringLiteral("saving favorites section [trace fossils]..."));
    writeCount("Trace Fossils", writeItems(m_traceFossils, "TraceFos %1"));

    put("Survey Symbol", m_strSurveySymbol);
    put("Bedding Lines", trueFalse(m_bBeddingLines));
    put("Accessories", trueFalse(m_bAccessories));
    put("GSF_P", trueFalse(m_bLithologyProfile));
    put("SubArrows", trueFalse(m_bSubArrows));
    // Written inverted, as LoadOptions reads it: a set flag becomes "n". A change to the sense of
    // one side must be made on the other too.
    put("Well Specific", m_bUseGlobalSymbols ? QStringLiteral("n") : QStringLiteral("y"));
    put("Sidewall Core Display", m_bSidewallCoreDisplay ? QStringLiteral("n") : QStringLiteral("y"));
    put("Interbed Line Display", m_bInterbedLineDisplay ? QStringLiteral("n") : QStringLiteral("y"));
    put("AutoLoadWells", yn(m_bAutoLoadWells));
    put("DISABLE FILL", m_bCurveBackupFill ? QStringLiteral("n") : QStringLiteral("y"));
    putInt("EDGE TYPE", m_nEdgeType);
    putInt("GrainSize FillType Idx", m_nGrainSizeFillTypeIdx);
    putInt("GrainSize Hatch Color", m_nGrainSizeHatchColor);
    putInt("CARB EDGE TYPE", m_nCarbEdgeType);
    putInt("Carb FillType Idx", m_nCarbFillTypeIdx);
    putInt("Carb Hatch Color", m_nCarbHatchColor);
    put("Dir. Survey SSL", yn(m_bSurveySsl));
    put("Dir. Survey TVD", yn(m_bSurveyTvd));
    kv::ui().statusText(QStringLiteral("options saved"));
    return true;
}
