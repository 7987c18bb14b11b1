#pragma once
// The codes a curve-fill record stores: fill modes (ANALYSIS_MODE) and fill
// patterns (ANALYSIS_METHOD), with the numbers the options dialog and the
// drawing use, and the hatch symbol file of each pattern.
#include <QString>

namespace kv::curvefill {

// Mode indexes.
enum Mode {
    kRofM = 2,
    kLofM = 3,
    kBoth = 4,
    kLeft = 5,
    kRight = 6,
    kSurround = 7,
    kToValue = 8,
    kFromValue = 9,
    kValueToCurve = 10,
    kWellPath = 11,
    kWellPathTvd = 12,
    kWellPathSs = 13,
    kSteer = 14
};
// Pattern indexes (0-5 are the hatch styles of the same names).
enum Pattern {
    kHorz = 0,
    kVert = 1,
    kFDiag = 2,
    kBDiag = 3,
    kCross = 4,
    kDCross = 5,
    kLith = -99,
    kSolid = -999
};

// Code to index; any other code gives 4 ("BOTH").
int FillModeIndex(const QString& code);
// Index to code; an index outside the table gives "BOTH".
QString FillModeCode(int index);
// Pattern code to index; any other code gives -999.
int FillTypeIndex(const QString& code);
// Index to code ("SOLID" for an unknown index).
QString FillTypeCode(int index);
// The hatch file of a pattern code (upper-cased; empty or unknown gives the first).
int HatchIndex(const QString& code);
QString HatchFileName(int hatchIndex);

// The options dialog's pattern list: list position of an index and back.
int PatternListPosition(int patternIndex);
int PatternIndexAtPosition(int position);
QString PatternCodeAtPosition(int position);
// The texts of the pattern list, in list order.
const QStringList& PatternListTexts();

bool IsWellPathMode(const QString& code); // "WP", "WPTVD", "WPSS"
bool IsOneCurveMode(const QString& code); // "L", "R", "FtoV", "FfrmV", "FVtoC"

} // namespace kv::curvefill
