/*
 * Converts between sizes in millimetres and names of grain or crystal classes, and splits or
 * rebuilds the rock word of a description. The scale text chooses between half classes and whole
 * ones, the kind text between grain and crystal names. Names from GrainSizeNameFromSize, the range
 * lookups and the rewriting share kClasses; the coarser and the descriptive names have tables of
 * their own with slightly different bounds, so a size near a boundary can fall into different
 * classes depending on the function. The code reads constant tables and keeps no state between
 * calls, so calls need no order.
 */
#include "common/grain_size.h"

#include "common/number_text.h"

#include <QStringList>

#include <cmath>
#include <iterator>

namespace {

// One half of a class under its two names; as in the whole table, the texts are plain Latin-1
// because they are compared and returned through QLatin1String.
struct Half {
    const char* grain;
    const char* crystal;
};

// Bounds are in millimetres: the low half runs from lower to split, the high half from split to
// upper, and each row starts where the one before ends. Row positions carry meaning: the clay
// boundary applies to rows 0 and 1, kExactFineBounds replaces the first six, name() singles out
// row 8, row 19 takes the oversize values, and kUpperHalfCrystal runs parallel to the rows.
// Inserting a row means adjusting all of these.
struct SizeClass {
    const char* grain;   // Wentworth names
    const char* crystal;
    const char* longName;
    double lower, split, upper;
    Half low, high;
};

// Crystal names equal to the grain names are spelt out.
const SizeClass kClasses[20] = {
    {"l cly", "mic l", "Lower Clay", 0.00098, 0.00147, 0.00195, {"l cly l", "l crypt l"}, {"l cly u", "l crypt u"}},
    {"u cly", "mic u", "Upper Clay", 0.00195, 0.00299, 0.00391, {"u cly l", "u crypt l"}, {"u cly u", "u crypt u"}},
    {"vf slt", "vf mic", "Very Fine Silt", 0.00391, 0.00585, 0.00782, {"l vf slt", "l vf micxl"}, {"u vf slt", "u vf micxl"}},
    {"f slt", "f mic", "Fine Silt", 0.00782, 0.01172, 0.015625, {"l f slt", "l f micxl"}, {"u f slt", "u f micxl"}},
    {"m slt", "m mic", "Medium Silt", 0.015625, 0.0234375, 0.03125, {"l m slt", "l m micxl"}, {"u m slt", "u m micxl"}},
    {"c slt", "c mic", "Coarse Silt", 0.03125, 0.037875, 0.0625, {"l c slt", "l c micxl"}, {"u c slt", "u c micxl"}},
    {"vf snd", "vf", "Very Fine Sand", 0.0625, 0.09375, 0.125, {"vf l snd", "vf l"}, {"vf u snd", "vf u"}},
    {"f snd", "f", "Fine Sand", 0.125, 0.1875, 0.25, {"f l snd", "f l"}, {"f u snd", "f u"}},
    {"m snd", "m", "Medium Sand", 0.25, 0.375, 0.5, {"m l snd", "m l"}, {"m u snd", "m u"}},
    {"c snd", "c", "Coarse Sand", 0.5, 0.75, 1, {"c l snd", "c l"}, {"c u snd", "c u"}},
    {"vc snd", "vc", "Very Coarse Sand", 1, 1.5, 2, {"vc l snd", "vc l"}, {"vc u snd", "vc u"}},
    {"grnl", "f mg", "Granules", 2, 3, 4, {"grnl l", "f mega l"}, {"grnl u", "f mega u"}},
    {"f pbl", "c mg", "Fine Pebbles", 4, 6, 8, {"f pbl l", "c mega l"}, {"f pbl u", "c mega u"}},
    {"m pbl", "m pbl", "Medium Pebbles", 8, 12, 16, {"m pbl l", "m pbl l"}, {"m pbl u", "m pbl u"}},
    {"c pbl", "c pbl", "Coarse Pebbles", 16, 24, 32, {"c pbl l", "c pbl l"}, {"c pbl u", "c pbl u"}},
    {"vc pbl", "vc pbl", "Very Coarse Pebbles", 32, 48, 64, {"vc pbl l", "vc pbl l"}, {"vc pbl u", "vc pbl u"}},
    {"l cbl", "l cbl", "Lower Cobbles", 64, 96, 128, {"l cbl l", "l cbl l"}, {"l cbl u", "l cbl u"}},
    {"u cbl", "u cbl", "Upper Cobbles", 128, 192, 256, {"u cbl l", "u cbl l"}, {"u cbl u", "u cbl u"}},
    {"l bld", "l bld", "Lower Boulders", 256, 384, 512, {"l bld l", "l bld l"}, {"l bld u", "l bld u"}},
    {"u bld", "u bld", "Upper Boulders", 512, 768, 1024, {"u bld l", "u bld l"}, {"u bld u", "u bld u"}},
};

// From size to name the boundary of the two clay classes lies a little higher.
constexpr double kClayBoundary = 0.0019535;

// The text is compared without trimming, and anything unknown, an empty text included, counts as a
// whole-class scale.
bool isHalfScale(const QString& scale) {
    const QString s = scale.toLower();
    return s == u"canstrat" || s == u"amstrat";
}

// half is 0 for the low and 1 for the high half. It matters on whole-class scales too, because of
// the row 8 case below.
QString name(const SizeClass& c, int half, bool halves, bool grain) {
    if (halves) {
        const Half& h = half == 0 ? c.low : c.high;
        return QLatin1String(grain ? h.grain : h.crystal);
    }
    // A crystal size in the upper part of the medium class, such as 0.4, gives "m" with a trailing
    // blank, while 0.3 gives plain "m". rangeFromName trims its input, so both read back as the
    // same class. The test compares addresses, so c must refer to the table row itself, not to a
    // copy.
    if (!grain && half == 1 && &c == &kClasses[8])
        return QStringLiteral("m ");
    return QLatin1String(grain ? c.grain : c.crystal);
}

} // namespace

// Goes up the table and takes the first half that contains the size. Both ends of a half are
// inclusive, so a shared bound belongs to the finer name: 0.125 gives "vf u snd" on a half scale
// and "vf snd" otherwise, not the fine sand that starts there.
QString GrainSizeNameFromSize(double size, const QString& scale, const QString& kind) {
    const bool halves = isHalfScale(scale);
    const bool grain = kind.toLower() == u"grain";
    for (int i = 0; i < 20; ++i) {
        const SizeClass& c = kClasses[i];
        // Both neighbours have to use the same replaced bound; moving only one would leave a gap
        // or an overlap between the clay classes.
        const double lower = i == 1 ? kClayBoundary : c.lower;
        const double upper = i == 0 ? kClayBoundary : c.upper;
        if (DoubleGreaterEqual(size, lower) && DoubleLessEqual(size, c.split))
            return name(c, 0, halves, grain);
        if (DoubleGreaterEqual(size, c.split) && DoubleLessEqual(size, upper))
            return name(c, 1, halves, grain);
    }
    // Sizes beyond the last row keep the name of its upper half instead of ending up without one.
    if (size >= 1024)
        return name(kClasses[19], 1, halves, grain);
    return QString();
}

namespace {

// The three bounds of a SizeClass on their own, so that rangeFromName can take them from either
// table through one type.
struct Bounds {
    double lower, split, upper;
};

// The clay and silt classes with bounds that are exact powers of two.
constexpr Bounds kExactFineBounds[6] = {
    {1.0 / 1024, 3.0 / 2048, 1.0 / 512}, {1.0 / 512, 3.0 / 1024, 1.0 / 256},
    {1.0 / 256, 3.0 / 512, 1.0 / 128},   {1.0 / 128, 3.0 / 256, 1.0 / 64},
    {1.0 / 64, 3.0 / 128, 1.0 / 32},     {1.0 / 32, 3.0 / 64, 1.0 / 16},
};

// kinds: 1 grain names, 2 crystal names, 3 both.
bool rangeFromName(const QString& text, const QString& scale, bool exact, double& lower,
                   double& upper, int kinds = 3) {
    const QString n = text.trimmed().toLower();
    const bool halves = isHalfScale(scale);
    const bool g = kinds & 1, x = kinds & 2;
    bool found = false;
    for (int i = 0; i < 20; ++i) {
        const SizeClass& c = kClasses[i];
        // Only the bounds are swapped, the names still come from kClasses. With exact set, "vf
        // slt" on a whole-class scale ends at 0.0078125 instead of 0.00782.
        const Bounds b = exact && i < 6 ? kExactFineBounds[i] : Bounds{c.lower, c.split, c.upper};
        // A class name and its low-half name are treated alike, and the scale decides how far they
        // reach: "f snd" gives 0.125 to 0.1875 on a half scale and 0.125 to 0.25 on others.
        if ((g && (n == QLatin1String(c.low.grain) || n == QLatin1String(c.grain))) ||
            (x && (n == QLatin1String(c.low.crystal) || n == QLatin1String(c.crystal)))) {
            lower = b.lower;
            upper = halves ? b.split : b.upper;
            found = true;
        }
        // An upper-half name gives the same range on every scale: "f u snd" is 0.1875 to 0.25.
        if ((g && n == QLatin1String(c.high.grain)) || (x && n == QLatin1String(c.high.crystal))) {
            lower = b.split;
            upper = b.upper;
            found = true;
        }
    }
    // False means lower and upper were not written; the overload with a kind relies on this for
    // its second attempt.
    return found;
}

} // namespace

void GrainSizeRangeFromName(const QString& text, const QString& scale, double& lower, double& upper) {
    rangeFromName(text, scale, false, lower, upper);
}

void GrainSizeRangeFromName(const QString& text, const QString& scale, const QString& kind,
                            double& lower, double& upper) {
    // The row's own kind of names first; a name of the other kind still counts.
    const int own = kind.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? 2 : 1;
    // The kinds are the bits 1 and 2, so 3 - own is the other kind.
    if (!rangeFromName(text, scale, false, lower, upper, own))
        rangeFromName(text, scale, false, lower, upper, 3 - own);
}

void GrainSizeRangeFromNameExact(const QString& text, const QString& scale, double& lower,
                                 double& upper) {
    rangeFromName(text, scale, true, lower, upper);
}

namespace {

// 0: lower half, 1: upper half, 2: long name.
void rewrite(QString& text, int form) {
    // The comparison below is case-sensitive, so "Fine Sand" is found and "fine sand" is not. A
    // text that matches no row, a crystal name for instance, is kept but still comes back trimmed.
    text = text.trimmed();
    for (const SizeClass& c : kClasses) {
        if (text == QLatin1String(c.low.grain) || text == QLatin1String(c.high.grain) ||
            text == QLatin1String(c.grain) || text == QLatin1String(c.longName)) {
            // The half of the input is not carried over: "f u snd" becomes "f l snd" for form 0
            // and "Fine Sand" for form 2.
            text = QLatin1String(form == 0 ? c.low.grain : form == 1 ? c.high.grain : c.longName);
            return;
        }
    }
}

} // namespace

void GrainSizeToForm(QString& text, bool lowerHalf) { rewrite(text, lowerHalf ? 0 : 1); }
void GrainSizeToLongForm(QString& text) { rewrite(text, 2); }

void SplitRockDescription(const QString& description, QString& rock, QString& qualifier1,
                          QString& qualifier2) {
    rock = description;
    const qsizetype bracket = rock.indexOf(u'[');
    // The cut also takes the character before the bracket, normally the blank: "sh m cold [note]"
    // has its bracket at 10 and is cut to 9 characters. qMax keeps a bracket at the very start
    // from giving a negative length.
    if (bracket >= 0)
        rock.truncate(qMax<qsizetype>(0, bracket - 1));
    qualifier1.clear();
    qualifier2.clear();
    // Lowering the whole text here makes the rock tests ignore case, and it means the qualifiers
    // come out in lower case as well.
    rock = rock.toLower();
    const qsizetype blank = rock.indexOf(u' ');
    // The prefixes include the blank, so blank is a valid position inside these branches. Only the
    // first blank separates, which keeps "m cold" together; other rocks stay whole in rock,
    // further words included.
    if (rock.startsWith(u"cht ") || rock.startsWith(u"cgl ")) {
        qualifier1 = rock.mid(blank + 1);
        rock.truncate(blank);
    } else if (rock.startsWith(u"sh ") || rock.startsWith(u"clyst ")) {
        qualifier2 = rock.mid(blank + 1);
        rock.truncate(blank);
    }
}

// Not a strict inverse of SplitRockDescription: "sh" with "m cold" is written as "sh grn", and
// bracketed notes do not come back. The blank is added even for an empty qualifier, and other
// rocks ignore both qualifiers.
void JoinRockDescription(QString& text, const QString& rock, const QString& qualifier1,
                         const QString& qualifier2) {
    text = rock;
    const QString r = rock.toLower();
    if (r == u"cht" || r == u"cgl") {
        text += u' ' + qualifier1;
    } else if (r == u"sh" || r == u"clyst") {
        text += u' ' + (qualifier2 == u"m cold" ? QStringLiteral("grn") : qualifier2);
    }
}

// ---- further conversions ----------------------------------------------------------

namespace {

// The crystal name of each class as its upper half names it.
const char* const kUpperHalfCrystal[20] = {
    "l crypt", "u crypt", "vf micxl", "f micxl", "m micxl", "c micxl", "vf",
    "f",       "m",       "c",        "vc",      "f mega",  "c mega",
    "m pbl",   "c pbl",   "vc pbl",   "l cbl",   "u cbl",   "l bld",   "u bld",
};

// Needs the full word: "C", which the range lookup takes for crystals, counts as grain here.
bool isCrystalline(const QString& kind) { return kind.toLower() == u"crystalline"; }

// Only the upper bound is stored, since the lower one is the upper bound of the entry before. The
// entries must therefore stay in ascending order.
struct CoarseClass {
    double upper;
    const char* grain;
    const char* crystal; // null: the grain name
};

constexpr double kCoarseHalfStart = 0.0039;
// Some bounds are shorter than those of kHalfLimits: 0.09375 is named "vf u" here because it
// exceeds 0.0937, while the limits of "vf l" run up to 0.09375.
const CoarseClass kCoarseHalves[] = {
    {0.0312, "slt l", "micxl l"}, {0.0625, "slt u", "micxl u"}, {0.0937, "vf l", nullptr},
    {0.125, "vf u", nullptr},     {0.187, "f l", nullptr},      {0.25, "f u", nullptr},
    {0.375, "m l", nullptr},      {0.5, "m u", nullptr},        {0.75, "c l", nullptr},
    {1, "c u", nullptr},          {1.5, "vc l", nullptr},       {2, "vc u", nullptr},
};

constexpr double kCoarseStart = 0.00098;
const CoarseClass kCoarseClasses[] = {
    {0.004, "cly", "crp"},   {0.008, "vf slt", "vf mic"}, {0.016, "f slt", "f mic"},
    {0.032, "m slt", "m mic"}, {0.0625, "c slt", "c mic"}, {0.125, "vf", nullptr},
    {0.25, "f", nullptr},    {0.5, "m", nullptr},        {1, "c", nullptr},
    {2, "vc", nullptr},      {4, "grnl", "f mg"},
};
// Past the granules: pebbles to boulders for grains, one class for crystals.
const CoarseClass kCoarsePebbles[] = {
    {8, "f pbl", nullptr},  {16, "m pbl", nullptr},  {32, "c pbl", nullptr},
    {64, "vc pbl", nullptr}, {256, "cbl", nullptr},   {512, "bldr", nullptr},
};
// Exclusive, unlike the table bounds: a size of exactly 10000 has no name.
constexpr double kCrystalMegaUpper = 10000;

// Each entry covers sizes above the previous bound up to and including its own, so a size equal to
// start is not found. On false, name is left untouched, and GrainSizeCoarseName returns it still
// empty.
template <size_t N>
bool coarseName(double size, double start, const CoarseClass (&classes)[N], bool crystal,
                QString& name) {
    double lower = start;
    for (const CoarseClass& c : classes) {
        if (size > lower && size <= c.upper) {
            name = QLatin1String(crystal && c.crystal ? c.crystal : c.grain);
            return true;
        }
        lower = c.upper;
    }
    return false;
}

// The spellings must be in lower case and trimmed, because findLimits compares them exactly with a
// name its caller has normalised that way.
struct Limits {
    const char* names; // '|'-separated spellings
    double lower, upper;
};

const Limits kHalfLimits[] = {
    {"slt l|micxl l", 0.00391, 0.03125}, {"slt u|micxl u", 0.03125, 0.0625},
    {"vf l|v f l", 0.0625, 0.09375},     {"vf u|v f u", 0.09375, 0.125},
    {"f l", 0.125, 0.1875},              {"f u", 0.1875, 0.25},
    {"m l", 0.25, 0.375},                {"m u", 0.375, 0.5},
    {"c l", 0.5, 0.75},                  {"c u", 0.75, 1.0},
    {"vc l|v c l", 1.0, 1.5},            {"vc u|v c u", 1.5, 2.0},
};

// Grain and crystal spellings share a row where their limits agree; "c mg" needs its own because
// it spans everything from 4 up to the end of the crystal sizes.
const Limits kClassLimits[] = {
    {"cly|crp", 0.00098, 0.00391},
    {"vf slt|v f slt|vf mic|v f mic", 0.00391, 0.00781},
    {"f slt|f mic", 0.00781, 0.01563},
    {"m slt|m mic", 0.01563, 0.03125},
    {"c slt|c mic", 0.03125, 0.0625},
    {"vf|v f", 0.0625, 0.125},
    {"f", 0.125, 0.25},
    {"m", 0.25, 0.5},
    {"c", 0.5, 1.0},
    {"vc|v c", 1.0, 2.0},
    {"grnl|f mg", 2.0, 4.0},
    {"c mg", 4.0, 10000.0},
    {"f pbl", 4.0, 8.0},
    {"m pbl", 8.0, 16.0},
    {"c pbl", 16.0, 32.0},
    {"vc pbl|v c pbl", 32.0, 64.0},
    {"cbl", 64.0, 256.0},
    {"bldr", 256.0, 512.0},
};

template <size_t N>
bool findLimits(const QString& name, const Limits (&table)[N], double& lower, double& upper) {
    for (const Limits& l : table) {
        for (const QString& spelling : QString::fromLatin1(l.names).split(u'|')) {
            if (name == spelling) {
                lower = l.lower;
                upper = l.upper;
                return true;
            }
        }
    }
    return false;
}

// Bounds of the 40 halves for the descriptive names; a few class bounds sit a
// little above the table's.
constexpr double kDescriptiveBounds[41] = {
    0.00098, 0.00147, 0.00196, 0.00299, 0.00392, 0.00585, 0.00784, 0.01172, 0.01568,
    0.0234375, 0.03136, 0.037875, 0.06272, 0.09375, 0.12544, 0.1875, 0.25088, 0.375,
    0.50176, 0.75, 1, 1.5, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256,
    384, 512, 768, 1024,
};

// Entry i names the sizes above kDescriptiveBounds[i] up to and including the next bound: entry
// 15, "Fine Upper Sand", covers 0.1875 to 0.25088. The capitals matter to the cut in
// GrainSizeDescriptiveName, which must pass over the small "lower" and "upper" at the start of the
// clay, cobble and boulder names.
const char* const kDescriptiveNames[40] = {
    "lower Clay Lower",          "lower Clay Upper",          "upper Clay Lower",
    "upper Clay Upper",          "Lower Very Fine Silt",      "Upper Very Fine Silt",
    "Lower Fine Silt",           "Upper Fine Silt",           "Lower Medium Silt",
    "Upper Medium Silt",         "Lower Coarse Silt",         "Upper Coarse Silt",
    "Very Fine Lower Sand",      "Very Fine Upper Sand",      "Fine Lower Sand",
    "Fine Upper Sand",           "Medium Lower Sand",         "Medium Upper Sand",
    "Coarse Lower Sand",         "Coarse Upper Sand",         "Very Coarse Lower Sand",
    "Very Coarse Upper Sand",    "Granules Lower",            "Granules Upper",
    "Fine Pebbles Lower",        "Fine Pebbles Upper",        "Medium Pebbles Lower",
    "Medium Pebbles Upper",      "Coarse Pebbles Lower",      "Coarse Pebbles Upper",
    "Very Coarse Pebbles Lower", "Very Coarse Pebbles Upper", "lower Cobbles Lower",
    "lower Cobbles Upper",       "upper Cobbles Lower",       "upper Cobbles Upper",
    "lower Boulders Lower",      "lower Boulders Upper",      "upper Boulders Lower",
    "upper Boulders Upper",
};

struct KindCode {
    const char* text;
    int code;
};
const KindCode kKindCodes[] = {
    {"srt", 3}, {"rnd", 4}, {"fwk", 5}, {"rkc", 7},  {"dig", 8},  {"cem", 9},
    {"mtx", 10}, {"por", 11}, {"prm", 12}, {"fis", 13}, {"ind", 14},
};

} // namespace

// The input is a grain name for either kind, compared case-sensitively; kind only selects the
// result. "f u snd" gives "f snd" for "grain" and "f" for anything else.
QString GrainSizeWentworthOfUpperHalf(const QString& upperHalf, const QString& kind) {
    const QString n = upperHalf.trimmed();
    const bool grain = kind.toLower() == u"grain";
    for (int i = 0; i < 20; ++i) {
        if (n == QLatin1String(kClasses[i].high.grain))
            return QLatin1String(grain ? kClasses[i].grain : kUpperHalfCrystal[i]);
    }
    return QString();
}

QString GrainSizeCoarseName(double size, const QString& scale, const QString& kind) {
    const bool crystal = isCrystalline(kind);
    QString name;
    if (isHalfScale(scale)) {
        coarseName(size, kCoarseHalfStart, kCoarseHalves, crystal, name);
        return name;
    }
    if (coarseName(size, kCoarseStart, kCoarseClasses, crystal, name))
        return name;
    // The pebble table continues where this one ends, so the granules must remain the last entry
    // of kCoarseClasses. A size of 4 is still "grnl", while 5 is "f pbl", or "c mg" for crystals.
    const double granules = kCoarseClasses[std::size(kCoarseClasses) - 1].upper;
    if (crystal) {
        if (size > granules && size < kCrystalMegaUpper)
            name = QStringLiteral("c mg");
        return name;
    }
    coarseName(size, granules, kCoarsePebbles, false, name);
    return name;
}

void GrainSizeClassLimits(const QString& name, const QString& scale, const QString& unused,
                          double& lower, double& upper) {
    (void)unused;
    // Each scale knows only its own table: "f" is unknown on a half scale, and "f l" on the
    // others.
    const QString n = name.trimmed().toLower();
    const bool known = isHalfScale(scale) ? findLimits(n, kHalfLimits, lower, upper)
                                          : findLimits(n, kClassLimits, lower, upper);
    if (!known)
        lower = upper = -1.0;
}

QString GrainSizeDescriptiveName(double size, const QString& scale, bool nameAbove, bool cut) {
    // nameAbove and cut have no effect on these scales.
    if (!isHalfScale(scale))
        return GrainSizeCoarseName(size, scale, QStringLiteral("grain"));
    // Rounding to five decimals, or two from 1 mm up, removes small noise before the strict
    // comparisons: 1.004 becomes 1 and stays "Coarse Upper Sand" instead of moving to the next
    // half.
    const double rounded = size < 1 ? std::round(size * 1e5) / 1e5 : std::round(size * 100) / 100;
    int half = -1;
    // The last half has no upper limit; at the other end, 0.00098 or less leaves half at -1 and
    // gives an empty name.
    if (rounded > kDescriptiveBounds[39]) {
        half = 39;
    } else {
        for (int i = 0; i < 39; ++i) {
            if (rounded > kDescriptiveBounds[i] && rounded <= kDescriptiveBounds[i + 1]) {
                half = i;
                break;
            }
        }
    }
    if (half < 0)
        return QString();
    // 0.125 lies in "Very Fine Upper Sand" and so yields "Fine Lower Sand"; the last half has none
    // above it and keeps its own name.
    if (nameAbove && half < 39)
        ++half;
    QString name = QLatin1String(kDescriptiveNames[half]);
    if (cut) {
        // The blank before the word remains, so "Fine Upper Sand" becomes "Fine " and "lower Clay
        // Lower" becomes "lower Clay ". The silt names begin with the word and end up empty.
        qsizetype at = name.indexOf(u"Lower");
        if (at < 0)
            at = name.indexOf(u"Upper");
        if (at >= 0)
            name.truncate(at);
    }
    return name;
}

// The text must match exactly, with no trimming or change of case.
int DescriptionKindCode(const QString& kind) {
    for (const KindCode& k : kKindCodes)
        if (kind == QLatin1String(k.text))
            return k.code;
    return -1;
}

// The -1 of an unknown kind is not in the table, so it turns back into an empty text.
QString DescriptionKindText(int code) {
    for (const KindCode& k : kKindCodes)
        if (code == k.code)
            return QLatin1String(k.text);
    return QString();
}
