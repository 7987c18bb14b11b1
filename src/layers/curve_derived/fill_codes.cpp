/*
 * Translates between the text codes a curve-fill record stores and the numbers the options dialog
 * and the drawing work with. Constant tables hold the pairs, the hatch files and the dialog's list
 * order, and the functions search or index them, so no state is kept between calls. No lookup
 * reports failure: an unknown code, index or position gets a fixed fallback, and callers that must
 * notice one have to compare the code themselves.
 */
#include "layers/curve_derived/fill_codes.h"

#include <QStringList>

#include <array>
#include <utility>

namespace kv::curvefill {

namespace {
// Searched by code and by number, so the order of the rows is free, but the numbers must agree
// with the Mode enum. The codes are case-sensitive.
const std::array<std::pair<const char*, int>, 13> kModes{{{"RofM", 2},
                                                          {"LofM", 3},
                                                          {"BOTH", 4},
                                                          {"L", 5},
                                                          {"R", 6},
                                                          {"S", 7},
                                                          {"FtoV", 8},
                                                          {"FfrmV", 9},
                                                          {"FVtoC", 10},
                                                          {"WP", 11},
                                                          {"WPTVD", 12},
                                                          {"WPSS", 13},
                                                          {"STEER", 14}}};
// Indexes 0 to 5 are also positions in kHatchFiles; the negative ones mark fills that have no
// hatch file.
const std::array<std::pair<const char*, int>, 8> kPatterns{{{"HORZ", 0},
                                                            {"VERT", 1},
                                                            {"FDIAG", 2},
                                                            {"BDIAG", 3},
                                                            {"CROSS", 4},
                                                            {"DCROSS", 5},
                                                            {"LITH", -99},
                                                            {"SOLID", -999}}};
const std::array<const char*, 6> kHatchFiles{"hz_hatch.wmf",  "vrt_hatch.wmf", "upw_hatch.wmf",
                                             "dwn_hatch.wmf", "cross_90.wmf",  "cross_45.wmf"};
// Pattern index at each list position of the options dialog.
const std::array<int, 8> kListOrder{kBDiag, kCross, kDCross, kFDiag, kHorz, kVert, kLith, kSolid};
} // namespace

int FillModeIndex(const QString& code) {
    for (const auto& [c, i] : kModes)
        if (code == QLatin1String(c))
            return i;
    return kBoth;
}

QString FillModeCode(int index) {
    for (const auto& [c, i] : kModes)
        if (i == index)
            return QString::fromLatin1(c);
    return QStringLiteral("BOTH");
}

// An unknown code gives the same result as "SOLID", so a caller that must tell them apart has to
// check the text too.
int FillTypeIndex(const QString& code) {
    for (const auto& [c, i] : kPatterns)
        if (code == QLatin1String(c))
            return i;
    return kSolid;
}

QString FillTypeCode(int index) {
    for (const auto& [c, i] : kPatterns)
        if (i == index)
            return QString::fromLatin1(c);
    return QStringLiteral("SOLID");
}

// Skips the negative indexes, so "LITH" and "SOLID" end at 0 like an unknown code. For example,
// "dcross" becomes "DCROSS" and gives 5, the file cross_45.wmf.
int HatchIndex(const QString& code) {
    const QString up = code.toUpper();
    for (const auto& [c, i] : kPatterns)
        if (i >= 0 && up == QLatin1String(c))
            return i;
    return 0;
}

QString HatchFileName(int hatchIndex) {
    // The range is checked before the cast to size_t, which would turn a negative index such as
    // kLith into a huge one.
    if (hatchIndex < 0 || hatchIndex >= int(kHatchFiles.size()))
        hatchIndex = 0;
    return QString::fromLatin1(kHatchFiles[size_t(hatchIndex)]);
}

// An index outside the list gives 0, the same position as kBDiag.
int PatternListPosition(int patternIndex) {
    for (size_t p = 0; p < kListOrder.size(); ++p)
        if (kListOrder[p] == patternIndex)
            return int(p);
    return 0;
}

int PatternIndexAtPosition(int position) {
    // A list without a selection passes -1 and so counts as solid.
    if (position < 0 || position >= int(kListOrder.size()))
        return kSolid;
    return kListOrder[size_t(position)];
}

QString PatternCodeAtPosition(int position) {
    return FillTypeCode(PatternIndexAtPosition(position));
}

// Line by line these texts must match kListOrder, because the dialog turns the chosen position
// into a pattern through that table.
const QStringList& PatternListTexts() {
    static const QStringList texts{QStringLiteral("Downward hatch (left to right) at 45 degrees"),
                                   QStringLiteral("Horizontal and vertical crosshatch"),
                                   QStringLiteral("Crosshatch at 45 degrees"),
                                   QStringLiteral("Upward hatch (left to right) at 45 degrees"),
                                   QStringLiteral("Horizontal hatch"),
                                   QStringLiteral("Vertical hatch"),
                                   QStringLiteral("Interpreted Lithology"),
                                   QStringLiteral("Solid Foreground")};
    return texts;
}

bool IsWellPathMode(const QString& code) {
    return code == QLatin1String("WP") || code == QLatin1String("WPTVD") ||
           code == QLatin1String("WPSS");
}

// "S" is not included, although the options dialog offers it among its one-curve modes.
bool IsOneCurveMode(const QString& code) {
    return code == QLatin1String("L") || code == QLatin1String("R") ||
           code == QLatin1String("FtoV") || code == QLatin1String("FfrmV") ||
           code == QLatin1String("FVtoC");
}

} // namespace kv::curvefill
