/*
 * Translates category names between their stored and displayed forms and derives a numeric code
 * from a category's bytes. The two translations are not inverses: "grain" displays as
 * "components", which maps back to "rkc". Both compare case-sensitively and hand back a name they
 * do not know, while the thin-bed test ignores case.
 */
#include "symbols/symbol_categories.h"

#include "platform/cp1252.h"

namespace kv {

QString CategoryCode(const QString& category) {
    long long sum = 0;
    // The cast fixes the sign where plain char is unsigned. Byte order does not count: "abc" and
    // "cba" share a code.
    for (const char c : toCp1252(category))
        sum += static_cast<signed char>(c);
    return QString::number(sum);
}

QString CategoryDisplayName(const QString& stored) {
    for (const char* c : {"accessory", "texture", "fossil", "grain"})
        if (stored == QLatin1String(c))
            return QStringLiteral("components");
    if (stored == QLatin1String("mtx"))
        return QStringLiteral("matrix");
    if (stored == QLatin1String("cem"))
        return QStringLiteral("cement");
    if (stored == QLatin1String("c_other"))
        return QStringLiteral("sed. structs");
    if (stored == QLatin1String("por"))
        return QStringLiteral("porosity");
    return stored;
}

QString SymbolCategoryOfDisplayName(const QString& display) {
    if (display == QLatin1String("cement"))
        return QStringLiteral("cem");
    if (display == QLatin1String("matrix"))
        return QStringLiteral("mtx");
    if (display == QLatin1String("components"))
        return QStringLiteral("rkc");
    if (display == QLatin1String("sed. structs"))
        return QStringLiteral("c_other");
    if (display == QLatin1String("porosity"))
        return QStringLiteral("por");
    return display;
}

bool IsThinBedCategory(const QString& category) {
    for (const char* c : {"breccia", "clasts", "pebbles", "stringers", "nodules"})
        if (category.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace kv
