/*
 * Turns the texts of lithology records into the lower-case keys under which pattern symbols are
 * stored, and into marks, labels, menu items and an SQL condition. A mudrock's text is built in
 * steps: RockCode cuts the rock type to a code, MudrockColourText picks the colour for a depth
 * range, and MudrockBedText joins the two once the modifier has been applied. SymbolKey then adds
 * the category and follows the dictionary's references, and FindLibrarySymbol looks the result up.
 * The dictionary is only read, and the symbols found remain its property.
 */
#include "layers/lithology/lithology_rules.h"

#include "annotations/db_dictionary.h"
#include "app/app_helpers.h"
#include "common/number_text.h"
#include "data/lith_interval_data.h"
#include "logview/bed_drawing.h"
#include "logview/layer_view.h"
#include "platform/profile.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

namespace kv::lithology {

QString RockCode(const QString& majorRockType, bool trim) {
    QString code = majorRockType.toLower();
    if (trim)
        code = code.trimmed();
    // The search includes the blank, so "shale" is not cut while "sh silty", found at index 0,
    // becomes "sh". The limit on the index accepts a match only near the start; with a later one
    // the text is returned as it is.
    const int sh = int(code.indexOf(QLatin1String("sh ")));
    if (sh >= 0 && sh <= 2)
        return QStringLiteral("sh");
    const int cl = int(code.indexOf(QLatin1String("clyst ")));
    if (cl >= 0 && cl <= 5)
        return QStringLiteral("clyst");
    return code;
}

bool IsColouredMudrock(const QString& code, const QString& modifier) {
    const bool mud = code.compare(QLatin1String("sh"), Qt::CaseInsensitive) == 0 ||
                     code.compare(QLatin1String("clyst"), Qt::CaseInsensitive) == 0 ||
                     code.compare(QLatin1String("cly"), Qt::CaseInsensitive) == 0;
    return mud && modifier.compare(QLatin1String("blk"), Qt::CaseInsensitive) != 0;
}

QString RockFillText(const QString& rock, const QString& modifier) {
    QString text = rock;
    // The search starts at index 1, so a leading blank does not count as a word break. "SS" with
    // "fg" becomes "ss fg", while "sh m gy" already has its words and ignores the modifier.
    if (text.indexOf(QLatin1Char(' '), 1) < 0 && !modifier.isEmpty())
        text += QLatin1Char(' ') + modifier;
    return text.toLower().trimmed();
}

QString MudrockColourText(const LithComponent& c, const QString& code, double top, double base) {
    const bool shale = code == QLatin1String("sh");
    // One string serves as the list and is searched for the colour as a case-sensitive substring,
    // which lets two-word entries such as "m gy" match. A colour that is not found, "RD" for
    // example, becomes "cold".
    const QString allowed = shale ? QStringLiteral("blk gy m gy lt gy dk gy dk rd grn brn cold")
                                  : QStringLiteral("gy cold grn");
    for (const LithSubRow& row : c.m_RockColors) {
        if (!DoubleEqual(row.subTop(), top) || !DoubleEqual(row.subBase(), base))
            continue;
        QString colour = row.col("COLOR");
        if (colour.isEmpty() || !allowed.contains(colour))
            colour = QStringLiteral("cold");
        QString prefix;
        if (shale) {
            // "dk" to "lt" with the colour "gy" gives "dk - lt gy". An end without a start is
            // ignored.
            const QString from = row.col("INTENSITY_FROM"), to = row.col("INTENSITY_TO");
            if (!from.isEmpty()) {
                prefix = from + QLatin1Char(' ');
                if (!to.isEmpty())
                    prefix += QStringLiteral("- ") + to + QLatin1Char(' ');
            }
        }
        return prefix + colour;
    }
    return shale ? QStringLiteral("m gy") : QStringLiteral("gy");
}

QString MudrockBedText(const LithComponent& c, double top, double base) {
    const QString code = RockCode(c.m_strMajorRockType, false);
    QString colour = MudrockColourText(c, code, top, base);
    if (!c.m_strRockModifier.isEmpty())
        colour = c.m_strRockModifier;
    // This comes after the modifier has replaced the colour, so "grn" from either source turns
    // "clyst grn" into "clyst cold"; shale keeps "grn".
    if (code == QLatin1String("clyst") && colour == QLatin1String("grn"))
        colour = QStringLiteral("cold");
    return code + QLatin1Char(' ') + colour;
}

QString SampleQualityMark(const QString& quality) {
    if (quality.isEmpty())
        return {};
    if (quality.compare(QLatin1String("questionable"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("?");
    return quality.left(1);
}

bool DrawsSampleMark(const QString& quality) {
    for (const char* none : {"Ore", "Non Ore", "N/A"})
        if (quality.compare(QLatin1String(none), Qt::CaseInsensitive) == 0)
            return false;
    return !quality.isEmpty();
}

namespace {
// The log's contact labels are the record forms' codes (GetBeddingContactCode)
// and three the forms do not offer.
struct Abbreviation {
    const char* name;
    const char* label;
};
constexpr Abbreviation kLogOnlyAbbreviations[] = {
    {"Glossifungites", "GLOSS"},
    {"Questionable", "??"},
    {"Not Visible", "NV"},
};
} // namespace

bool GetContactAbbreviation(const QString& name, QString* out) {
    if (name.isEmpty())
        return false;
    QString code;
    GetBeddingContactCode(name, code);
    if (code.isEmpty())
        for (const Abbreviation& a : kLogOnlyAbbreviations)
            if (name.compare(QLatin1String(a.name), Qt::CaseInsensitive) == 0)
                code = QLatin1String(a.label);
    if (code.isEmpty())
        return false;
    if (out)
        *out = code;
    return true;
}

int HatchIndex(const QString& name) {
    // The position in this table is the returned index, which HatchRows turns into a pattern, so
    // the order must stay.
    static const char* const names[] = {"HS_HORIZONTAL", "HS_VERTICAL", "HS_FDIAGONAL",
                                        "HS_BDIAGONAL",  "HS_CROSS",    "HS_DIAGCROSS"};
    const QString upper = name.toUpper();
    for (int i = 0; i < 6; ++i)
        if (upper == QLatin1String(names[i]))
            return i;
    return 0;
}

const std::uint8_t* HatchRows(int index) {
    // The shared hatch table counts fill types from 1.
    return kv::logview::HatchPatternRows(index >= 0 && index <= 5 ? index + 1 : 1);
}

QString SymbolKey(const CDBDictionary* dict, const QString& text, const QString& category) {
    const QString key = (text + QLatin1Char(' ') + category).toLower();
    if (!dict)
        return key;
    return dict->m_symbolRefs.value(key, key).toLower();
}

LayerMenuItem FavouriteSymbolPopup(const CDBDictionary* dict, const QString& caption, const QStringList& entries,
                                   int firstId, bool tbdAlone, bool throughReferences) {
    constexpr int kMenuScale = 240;
    LayerMenuItem popup{0, caption, false, {}, {}};
    if (!dict)
        return popup;
    // Only the first 50 entries are looked at, which also keeps the ids within firstId .. firstId
    // + 49.
    for (int i = 0; i < entries.size() && i < 50; ++i) {
        const QString& e = entries[i];
        const qsizetype colon = e.indexOf(QLatin1Char(':'));
        const QString category = colon < 0 ? QString() : e.left(colon);
        const QString shortForm = colon < 0 ? e : e.mid(colon + 1);
        QString key = (tbdAlone && category == QLatin1String("tbd") ? shortForm
                                                                    : shortForm + QLatin1Char(' ') + category)
                          .toLower();
        if (throughReferences)
            key = dict->m_symbolRefs.value(key, key).toLower();
        auto it = dict->m_symbols.find(key);
        if (it == dict->m_symbols.end() || !it->second)
            continue;
        LayerMenuItem item{firstId + i, shortForm, false, {}, {}};
        item.picture = kv::SymbolMenuPicture(*it->second, kMenuScale);
        popup.children.push_back(std::move(item));
    }
    return popup;
}

kv::CSymbol* FindLibrarySymbol(const CDBDictionary* dict, const QString& uwi, const QString& key) {
    if (!dict)
        return nullptr;
    const bool wellFirst = profile().readString(QStringLiteral("General"),
                                                QStringLiteral("Well Specific"),
                                                QStringLiteral("y")) != QLatin1String("n");
    // Only this key is lower-cased here. The general key is used as passed, in lower case as
    // SymbolKey returns it.
    const QString own = (uwi + QLatin1Char(' ') + key).toLower();
    auto find = [dict](const QString& k) -> kv::CSymbol* {
        auto it = dict->m_symbols.find(k);
        return it == dict->m_symbols.end() ? nullptr : it->second.get();
    };
    kv::CSymbol* s = find(wellFirst ? own : key);
    // The second lookup tries the other key, so the setting changes the order of preference and
    // not whether a symbol is found.
    return s ? s : find(wellFirst ? key : own);
}

QString KeyTextTerm(const char* column, const QString& value, QVariantList& params) {
    if (value.isEmpty())
        return QStringLiteral(" AND %1 IS NULL").arg(QLatin1String(column));
    // The value is appended only when its placeholder is written, so calls must follow the order
    // of the terms in the statement.
    params << value;
    return QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
}

} // namespace kv::lithology
