#include "import/las_import_common.h"

// The length units of a file's depths, apart from the rest of the LAS
// import, so that the column and photo list imports read them too.
namespace kv::las {

namespace {
constexpr double kFeet = 0.3048; // metres in a foot
} // namespace

char DepthUnitKind(const QString& unit) {
    const QString u = unit.trimmed().toLower();
    if (u == u"m" || u == u"meter" || u == u"meters" || u == u"metre" || u == u"metres")
        return 'm';
    if (u == u"f" || u == u"ft" || u == u"feet" || u == u"foot")
        return 'f';
    return 0;
}

double DepthUnitMetres(const QString& unit) {
    if (const char kind = DepthUnitKind(unit))
        return kind == 'm' ? 1.0 : kFeet;
    static const struct {
        const char* names[4];
        double metres;
    } kLengths[] = {
        {{"in", "inch", "inches"}, 0.0254},
        {{".1in", "0.1in", "1/10in"}, 0.00254},
        {{"cm", "centimeter", "centimetre"}, 0.01},
        {{"mm", "millimeter", "millimetre"}, 0.001},
    };
    const QString u = unit.trimmed().toLower();
    for (const auto& l : kLengths)
        for (const char* name : l.names)
            if (name && u == QLatin1String(name))
                return l.metres;
    return 0;
}

} // namespace kv::las
