#include "common/grain_size.h"

#include "common/number_text.h"

namespace {

struct Half {
    const char* grain;
    const char* crystal;
};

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

bool isHalfScale(const QString& scale) {
    const QString s = scale.toLower();
    return s == u"canstrat" || s == u"amstrat";
}

QString name(const SizeClass& c, int half, bool halves, bool grain) {
    if (halves) {
        const Half& h = half == 0 ? c.low : c.high;
        return QLatin1String(grain ? h.grain : h.crystal);
    }
    if (!grain && half == 1 && &c == &kClasses[8])
        return QStringLiteral("m ");
    return QLatin1String(grain ? c.grain : c.crystal);
}

} // namespace

QString GrainSizeNameFromSize(double size, const QString& scale, const QString& kind) {
    const bool halves = isHalfScale(scale);
    const bool grain = kind.toLower() == u"grain";
    for (int i = 0; i < 20; ++i) {
        const SizeClass& c = kClasses[i];
        const double lower = i == 1 ? kClayBoundary : c.lower;
        const double upper = i == 0 ? kClayBoundary : c.upper;
        if (DoubleGreaterEqual(size, lower) && DoubleLessEqual(size, c.split))
            return name(c, 0, halves, grain);
        if (DoubleGreaterEqual(size, c.split) && DoubleLessEqual(size, upper))
            return name(c, 1, halves, grain);
    }
    if (size >= 1024)
        return name(kClasses[19], 1, halves, grain);
    return QString();
}

void GrainSizeRangeFromName(const QString& text, const QString& scale, double& lower, double& upper) {
    const QString n = text.trimmed().toLower();
    const bool halves = isHalfScale(scale);
    for (const SizeClass& c : kClasses) {
        if (n == QLatin1String(c.low.grain) || n == QLatin1String(c.low.crystal) ||
            n == QLatin1String(c.grain) || n == QLatin1String(c.crystal)) {
            lower = c.lower;
            upper = halves ? c.split : c.upper;
        }
        if (n == QLatin1String(c.high.grain) || n == QLatin1String(c.high.crystal)) {
            lower = c.split;
            upper = c.upper;
        }
    }
}

namespace {

// 0: lower half, 1: upper half, 2: long name.
void rewrite(QString& text, int form) {
    text = text.trimmed();
    for (const SizeClass& c : kClasses) {
        if (text == QLatin1String(c.low.grain) || text == QLatin1String(c.high.grain) ||
            text == QLatin1String(c.grain) || text == QLatin1String(c.longName)) {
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
    if (bracket >= 0)
        rock.truncate(qMax<qsizetype>(0, bracket - 1));
    qualifier1.clear();
    qualifier2.clear();
    rock = rock.toLower();
    const qsizetype blank = rock.indexOf(u' ');
    if (rock.startsWith(u"cht ") || rock.startsWith(u"cgl ")) {
        qualifier1 = rock.mid(blank + 1);
        rock.truncate(blank);
    } else if (rock.startsWith(u"sh ") || rock.startsWith(u"clyst ")) {
        qualifier2 = rock.mid(blank + 1);
        rock.truncate(blank);
    }
}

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
