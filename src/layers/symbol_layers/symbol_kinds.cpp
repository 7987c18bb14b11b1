/*
 * Holds the tables that describe the kinds of symbol layers, and the rules that lead from a
 * category and short form to a symbol in the library. The tables are built on first use and
 * returned by reference, so pointers into them stay good while the program runs. A name is
 * lowered, replaced through m_symbolRefs if it has an entry there, and then searched in m_symbols.
 * Favourites come from the dictionary or, for types 68 and 69, from the well cache, and their
 * entries are turned into library names by type.
 */
#include "layers/symbol_layers/symbol_kinds.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dyna_database.h"
#include "data/display_buffers.h"
#include "platform/profile.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace kv::symlayers {

// The order is the code: "Trace" is 1 and "Abundant" is 4. AbundanceWord and AbundanceCode both
// count on it, so a word added in the middle would shift the codes after it.
const QStringList& AbundanceWords() {
    static const QStringList words = {QStringLiteral("Trace"), QStringLiteral("Occasional"),
                                      QStringLiteral("Common"), QStringLiteral("Abundant")};
    return words;
}

// Code 3 reads index 2, "Common". Zero and negative codes give an empty word, and codes above
// kAbundanceMax are held to it, so that constant must not exceed the number of words.
QString AbundanceWord(int code) {
    if (code <= 0)
        return {};
    return AbundanceWords().at(std::min(code, kAbundanceMax) - 1);
}

// An empty word is 0 and an unknown one is -1, so callers can tell "none" from "not understood".
// The comparison heeds case: "common" gives -1.
int AbundanceCode(const QString& word) {
    if (word.isEmpty())
        return 0;
    const int i = int(AbundanceWords().indexOf(word));
    return i < 0 ? -1 : i + 1;
}

// Codes outside 0 to 3, negative ones included, get the red of the default branch.
ColorRef AbundanceSymbolColor(int code) {
    switch (code) {
    case 0: return 0;
    case 1: return RGB(175, 175, 0);
    case 2: return RGB(0, 0, 255);
    case 3: return RGB(0, 150, 0);
    default: return RGB(255, 0, 0);
    }
}

// Returns false only for code 0, and then leaves *color untouched. The pointer may be null when a
// caller only wants to know whether there is a box. The tints differ from those of
// AbundanceSymbolColor except for code 3, which uses the same green.
bool AbundanceBoxColor(int code, ColorRef* color) {
    ColorRef c = 0;
    switch (code) {
    case 0: return false;
    case 1: c = RGB(200, 200, 0); break;
    case 2: c = RGB(100, 100, 255); break;
    case 3: c = RGB(0, 150, 0); break;
    default: c = RGB(255, 100, 100); break;
    }
    if (color)
        *color = c;
    return true;
}

// ---- bed kinds ------------------------------------------------------------------------

const std::vector<BedSymbolKind>& BedKinds() {
    // The lambda runs once, on the first call. It adds the kinds first and then completes them
    // from two more tables matched by type, so a new kind needs a line in all three; fields
    // without one keep the defaults of BedSymbolKind.
    static const std::vector<BedSymbolKind> kinds = [] {
        std::vector<BedSymbolKind> k;
        auto add = [&](int type, const char* cls, int builder, unsigned hints, unsigned builderHint,
                       QStringList cats, bool horizontal, ClipKind clip, const char* title,
                       const char* help) {
            BedSymbolKind b;
            b.type = type;
            b.viewClass = cls;
            b.builderKind = builder;
            b.hintBits = hints;
            b.builderHint = builderHint;
            b.categories = std::move(cats);
            b.horizontal = horizontal;
            b.clip = clip;
            b.popupTitle = title;
            b.helpTopic = help;
            k.push_back(b);
        };
        add(29, "CSedStructureView", 17, 0x4000, 0x4002, {QStringLiteral("cra")}, false, ClipKind::Device,
            "Sedimentary Structures", "Chapter Eight-Lithology Layers.htm#u");
        add(41, "CBioturbationView", 25, 0x100000, 0x100002, {QStringLiteral("bio")}, false,
            ClipKind::Device, "Bioturbations", "Chapter Eight-Lithology Layers.htm#v");
        add(31, "CTraceFossilsView", 18, 0x4000 | 0x8000, 0x8002, {QStringLiteral("tr fs")}, false,
            ClipKind::Device, "Trace Fossils", "Chapter Eight-Lithology Layers.htm#w");
        add(53, "CBRDiagenesisView", 30, 0x20000, 0x20002, {QStringLiteral("dia_")}, true,
            ClipKind::LayerBelowHeader, "Diagenesis", "Chapter Eight-Lithology Layers.htm#ff");
        add(55, "CBRFracturesView", 32, 0x40000, 0x20002, {QStringLiteral("fra_")}, false,
            ClipKind::Device, "Fractures", "Chapter Eight-Lithology Layers.htm#gg");
        add(42, "CBRGeoPermView", 27, 0x200000, 0x200002, {QStringLiteral("geo_")}, true,
            ClipKind::DataRect, "Permeabilities", "Chapter Eight-Lithology Layers.htm#y");
        add(36, "CRockAccessoryView", 20, 0x20000, 0x20002,
            {QStringLiteral("tbd_"), QStringLiteral("rkc_"), QStringLiteral("mtx_"), QStringLiteral("cem_")},
            false, ClipKind::Device, "Rock Accessories", "Chapter Eight-Lithology Layers.htm#x");
        // The categories and the title are empty because this kind takes the user's category
        // instead of a fixed one.
        add(69, "CBRGenericSymbolsView", 45, 0x1 | 0x100, 0x103, {}, false, ClipKind::DataRect, "",
            "Chapter Eight-Lithology Layers.htm#ssss");
        // back() is the entry just added, so these two lines must stay directly behind the add for
        // type 69.
        k.back().generic = true;
        k.back().nameWithCategory = true;
        // Matched by type, so the order of the lines does not matter. The help for the builder can
        // differ from the layer's own: type 42 has "#y" above and "#z" here.
        static const std::tuple<int, const char*, const char*, bool> extras[] = {
            {29, "xbed", "Chapter Eight-Lithology Layers.htm#u", true},
            {41, "c_other", "Chapter Eight-Lithology Layers.htm#v", true},
            {31, "trace fossils", "Chapter Eight-Lithology Layers.htm#w", false},
            {53, "diagenesis", "Chapter Eight-Lithology Layers.htm#ff", false},
            {55, "fractures", "Chapter Eight-Lithology Layers.htm#gg", false},
            {42, "geo perm", "Chapter Eight-Lithology Layers.htm#z", false},
            {36, "", "Chapter Eight-Lithology Layers.htm#x", false},
            {69, "", "Chapter Eight-Lithology Layers.htm#ssss", false}};
        for (BedSymbolKind& b : k)
            for (const auto& [type, lib, help, overlap] : extras)
                if (b.type == type) {
                    b.libraryCategory = QLatin1String(lib);
                    b.builderHelp = help;
                    b.overlapTest = overlap;
                }
        static const std::tuple<int, const char*, const char*> builders[] = {
            {29, "CSedStructureDlg", "Sedimentary Structures"},
            {41, "CBRBioturbationDlg", "Bioturbation (BR)"},
            {31, "CTraceFossilDialog", "Trace Fossil Selection"},
            {53, "CBRDiagenesisDlg", "Diagenesis Builder"},
            {55, "CBRFracturesDlg", "Fracture Symbols"},
            {42, "CBRGeoPermDlg", "Sneider Rock Type (Geo)"},
            {36, "CRockAccessoryViewDlg", "Rock Accessory Builder"},
            {69, "CBRGenericUserSymbolsDlg", "User Symbols"}};
        for (BedSymbolKind& b : k)
            for (const auto& [type, cls, caption] : builders)
                if (b.type == type) {
                    b.builderClass = cls;
                    b.builderCaption = caption;
                }
        return k;
    }();
    return kinds;
}

// Gives null for a type that is not in the table, so callers have to test the result. The pointer
// leads into the static table and must not be deleted.
const BedSymbolKind* BedKindOfType(int type) {
    for (const BedSymbolKind& k : BedKinds())
        if (k.type == type)
            return &k;
    return nullptr;
}

// Compares the whole text with its underscore: "cem_" matches, while "cem", as the free-standing
// kinds write it, does not.
bool IsBoxColourCategory(const QString& category) {
    for (const char* c : {"rkc_", "mtx_", "tbd_", "cem_", "dia_", "fra_"})
        if (category == QLatin1String(c))
            return true;
    return false;
}

// Builds the lower-case library name of a symbol in a bed. "Cal" in "cem_" gives "cal cem", and
// "Open" in "fra_" gives "open fractures". The table is tried first, so its categories get their
// suffix whatever nameWithCategory says; any other category is added as it stands when the flag is
// set and dropped when it is not.
QString BedLibraryName(const QString& category, const QString& objType, bool nameWithCategory) {
    static const char* const suffixed[][2] = {{"cem_", "cem"},        {"mtx_", "mtx"},
                                              {"fra_", "fractures"},  {"dia_", "diagenesis"},
                                              {"geo_", "geo perm"},   {"rkc_", "rkc"}};
    for (const auto& s : suffixed)
        if (category == QLatin1String(s[0]))
            return (objType + QLatin1Char(' ') + QLatin1String(s[1])).toLower();
    if (nameWithCategory)
        return (objType + QLatin1Char(' ') + category).toLower();
    return objType.toLower();
}

// ---- free-standing kinds ---------------------------------------------------------------

const std::vector<FreeSymbolKind>& FreeKinds() {
    // Built once like the bed table: the kinds are added first, then flags, dialog help and dialog
    // names are filled in by type.
    static const std::vector<FreeSymbolKind> kinds = [] {
        std::vector<FreeSymbolKind> k;
        auto add = [&](int type, const char* cls, int dialog, unsigned hints, int reload, unsigned update,
                       FreeBuffer buffer, QStringList cats, const char* title, const char* help) {
            FreeSymbolKind f;
            f.type = type;
            f.viewClass = cls;
            f.dialogKind = dialog;
            f.hintBits = hints;
            f.reloadMask = reload;
            f.updateHint = update;
            f.buffer = buffer;
            f.categories = std::move(cats);
            f.popupTitle = title;
            f.helpTopic = help;
            k.push_back(f);
            // The pointer is good only until the next add, since push_back may move the vector's
            // elements. The extra fields of a kind must therefore be set before another kind is
            // added.
            return &k.back();
        };
        add(34, "CNBRSedStructuresView", 19, 0x2 | 0x4000 | 0x8000, 0x20000, 0x4000, FreeBuffer::Sed,
            {QStringLiteral("xlam"), QStringLiteral("xbed"), QStringLiteral("c_other")},
            "Sedimentary Structures", "Chapter Eight-Lithology Layers.htm#u");
        add(44, "CNBRBioturbationView", 26, 0x400000, 0x1000000, 0x400000, FreeBuffer::Bio,
            {QStringLiteral("bio")}, "Bioturbations", "Chapter Eight-Lithology Layers.htm#v")
            ->key = FreeKeyRule::BioCOther;
        add(35, "CNBRTraceFossilsView", 21, 0x2 | 0x4000 | 0x8000, 0x40000, 0x8000, FreeBuffer::Trace,
            {QStringLiteral("trace fossils")}, "Trace Fossils", "Chapter Eight-Lithology Layers.htm#w");
        auto* dia = add(52, "CDiagenesisView", 31, 0x2 | 0x20000, 0x20000000, 0x20000, FreeBuffer::Dia,
                        {QStringLiteral("diagenesis")}, "Diagenesis", "Chapter Eight-Lithology Layers.htm#ff");
        dia->boxFill = true;
        dia->horizontal = FreeHorizontal::Own;
        add(54, "CFracturesView", 33, 0x2 | 0x40000, 0x40000000, 0x40000, FreeBuffer::Frac,
            {QStringLiteral("fractures")}, "Fractures", "Chapter Eight-Lithology Layers.htm#gg")
            ->boxFill = true;
        auto* geo = add(59, "CNBRGeoPermView", 35, 0x2 | 0x10 | 0x1, 0x10000010, 0x11, FreeBuffer::GeoPerm,
                        {QStringLiteral("geo perm")}, "Permeabilities", "Chapter Eight-Lithology Layers.htm#y");
        geo->centreShort = true;
        geo->horizontal = FreeHorizontal::Own;
        auto* rock = add(37, "CNBRRockAccessoriesView", 22, 0x2 | 0x20000, 0x80000, 0x20000, FreeBuffer::Rocks,
                         {QStringLiteral("tbd"), QStringLiteral("rkc"), QStringLiteral("cem"), QStringLiteral("mtx")},
                         "Rock Accessories", "Chapter Eight-Lithology Layers.htm#x");
        rock->key = FreeKeyRule::RockAccessory;
        rock->boxFill = true;
        rock->horizontal = FreeHorizontal::SymbolRect;
        // This kind has no fixed categories, title or hint bits. Its favourites are read by the
        // user's category, in KindFavourites.
        auto* user = add(68, "CGenericUserSymbolView", 42, 0, 0, 0, FreeBuffer::Generic, {}, "",
                         "Chapter Eight-Lithology Layers.htm#ssss");
        user->boxFill = true;
        user->generic = true;
        user->pickAfterOpen = false;
        for (FreeSymbolKind& f : k) {
            // Set by type after all kinds are in place. Type 59 is in this list but not in the one
            // for abundanceShows.
            f.pickAfterBedEntry = f.type == 52 || f.type == 54 || f.type == 59 || f.type == 68;
            f.abundanceShows = f.type == 52 || f.type == 54 || f.type == 68;
        }
        // The dialog's help is kept apart from the layer's: for type 59 the layer has "#y" and the
        // dialog "#z".
        static const std::tuple<int, const char*> helps[] = {
            {34, "Chapter Eight-Lithology Layers.htm#u"},  {44, "Chapter Eight-Lithology Layers.htm#v"},
            {35, "Chapter Eight-Lithology Layers.htm#w"},  {52, "Chapter Eight-Lithology Layers.htm#ff"},
            {54, "Chapter Eight-Lithology Layers.htm#gg"}, {59, "Chapter Eight-Lithology Layers.htm#z"},
            {37, "Chapter Eight-Lithology Layers.htm#x"},  {68, "Chapter Eight-Lithology Layers.htm#ssss"}};
        for (FreeSymbolKind& f : k)
            for (const auto& [type, help] : helps)
                if (f.type == type)
                    f.dialogHelp = help;
        static const std::tuple<int, const char*, const char*> dialogs[] = {
            {34, "CNBRSedStructsDlg", "Sedimentary Structures"},
            {44, "CNBRBioturbationDlg", "Bioturbations"},
            {35, "CNBRTraceFossilsDlg", "Trace Fossil Selection"},
            {52, "CNBRDiagenesisDlg", "Diagenesis Symbols"},
            {54, "CNBRFracturesDlg", "Fracture Symbols"},
            {59, "CNBRGeoPermDlg", "Sneider Rock Type (Geo)"},
            {37, "CNBRRockAccBuilderDlg", "Rock Accessory Builder"},
            {68, "CGenericUserSymbolsDlg", "User Symbols"}};
        for (FreeSymbolKind& f : k)
            for (const auto& [type, cls, caption] : dialogs)
                if (f.type == type) {
                    f.dialogClass = cls;
                    f.dialogCaption = caption;
                }
        return k;
    }();
    return kinds;
}

// Describes the layer of CGenericSymbolView. It stands outside FreeKinds, so FreeKindOfType never
// returns it and InstallSymbolLayers registers no maker for it. It shares dialog kind 42 with type
// 68 but also sets storedCategory. The object is static, so the reference given to the view's base
// class does not run out.
const FreeSymbolKind& GenericSymbolKind() {
    static const FreeSymbolKind kind = [] {
        FreeSymbolKind k;
        k.viewClass = "CGenericSymbolView";
        k.dialogClass = "CGenericSymbolsDlg";
        k.dialogKind = 42;
        k.buffer = FreeBuffer::Generic;
        k.generic = true;
        k.storedCategory = true;
        k.boxFill = true;
        k.helpTopic = "Chapter Eight-Lithology Layers.htm#ssss";
        k.dialogHelp = "Chapter Eight-Lithology Layers.htm#ssss";
        k.pickAfterOpen = false;
        return k;
    }();
    return kind;
}

// Shortens a layer's word to a category: "shale clasts" gives "tbd" and "calcite cement" gives
// "cem". Only "components" has to match in full; the other words may stand anywhere in the text. A
// word that fits none of the tests comes back unchanged.
QString StoredGenericCategory(const QString& word) {
    QString c = word;
    if (c == QLatin1String("components"))
        c = QStringLiteral("rkc");
    for (const char* w : {"clasts", "stringers", "breccia", "nodules", "pebbles"})
        if (c.contains(QLatin1String(w))) {
            c = QStringLiteral("tbd");
            break;
        }
    // The tests run one after another on the value as changed so far. None of the short forms
    // contains a later word, so the first match stands: "cement matrix" becomes "cem" and is not
    // changed again.
    if (c.contains(QLatin1String("cement")))
        c = QStringLiteral("cem");
    if (c.contains(QLatin1String("matrix")))
        c = QStringLiteral("mtx");
    if (c.contains(QLatin1String("porosity")))
        c = QStringLiteral("por");
    if (c.contains(QLatin1String("sed. structs")))
        c = QStringLiteral("c_other");
    return c;
}

const FreeSymbolKind* FreeKindOfType(int type) {
    for (const FreeSymbolKind& k : FreeKinds())
        if (k.type == type)
            return &k;
    return nullptr;
}

// ---- library lookup --------------------------------------------------------------------

CSymbol* LookupSymbol(const CDBDictionary* dict, const QString& uwi, const QString& name, bool wellFirst) {
    if (!dict)
        return nullptr;
    const QString lower = name.toLower();
    const QString general = dict->m_symbolRefs.value(lower, lower).toLower();
    const QString wellName = (uwi + QLatin1Char(' ') + lower).toLower();
    const auto ref = dict->m_symbolRefs.constFind(wellName);
    // The target of a well's reference is stored without the well, so the well is put in front
    // again: if "w1 cal cem" refers to "dol cem", the name searched is "w1 dol cem".
    const QString own =
        ref == dict->m_symbolRefs.constEnd() ? wellName : (uwi + QLatin1Char(' ') + *ref).toLower();
    auto find = [dict](const QString& k) -> CSymbol* {
        auto it = dict->m_symbols.find(k);
        // The dictionary keeps ownership; the caller gets a plain pointer that must not be
        // deleted.
        return it == dict->m_symbols.end() ? nullptr : it->second.get();
    };
    CSymbol* s = find(wellFirst ? own : general);
    return s ? s : find(wellFirst ? general : own);
}

// The well's own symbols come first unless the profile holds exactly "n". A missing entry reads as
// "y", and "N" also counts as yes.
bool WellSpecificFirst() {
    return profile().readString(QStringLiteral("General"), QStringLiteral("Well Specific"),
                                QStringLiteral("y")) != QLatin1String("n");
}

bool ArrowedSubintervals(const CDBDictionary* dict) {
    return dict && dict->m_options.m_bSubArrows;
}

// Works out a step that is at least 1, so a loop that advances by it cannot stand still. Without a
// dictionary the spacing is 2 for metric and 5 otherwise. With metric, scale 240 and 10 pixels per
// unit, v is 240 * 2 * 10 / 240 = 20 and the step is 21.
int RepeatStep(const CDBDictionary* dict, bool metric, int scale, double pixelsPerUnit) {
    double spacing = metric ? 2.0 : 5.0;
    if (dict)
        spacing = metric ? dict->m_dSymbolFrequency : dict->m_dImpSymbolFrequency;
    const double v = double(scale) * spacing * pixelsPerUnit / 240.0;
    // A spacing or zoom that gives NaN, infinity or a negative value falls back to the smallest
    // step.
    if (!std::isfinite(v) || v < 0)
        return 1;
    // The cap comes before the conversion because turning a double that is too large into an int
    // is undefined. The fraction is cut off, so 20.9 also gives 21.
    return 1 + int(std::min(v, 1e6));
}

QStringList KindFavourites(const CDBDictionary* dict, CKelvaneDoc* doc, int type,
                           const QString& userCategory) {
    // Each entry is built as "category:short form", the layout that FavouriteMenuSymbol splits
    // again. A missing document, category, well cache or buffer gives an empty list, not an error.
    if (type == 68 || type == 69) {
        QStringList out;
        CWellCache* cache =
            doc && !userCategory.isEmpty() ? doc->GetWellCache(doc->GetPrimaryUwi()) : nullptr;
        CFavoritesBuffer* favourites = cache ? cache->GetFavoritesBuffer(userCategory) : nullptr;
        if (!favourites)
            return out;
        // The picker may have rewritten the category's rows since the cache read them.
        favourites->Reload();
        for (int i = 0; i < favourites->GetCount(); ++i)
            if (const CFavoriteData* f = favourites->RowAt(i))
                out << f->m_strCategory + QLatin1Char(':') + f->m_strShortForm;
        return out;
    }
    if (!dict)
        return {};
    QStringList list;
    switch (type) {
    case 29: case 34: list = dict->m_sedStructs; break;
    // Only the trace fossils are sorted. The list is a copy, so the order held in the dictionary
    // does not change.
    case 31: case 35: list = dict->m_traceFossils; list.sort(); break;
    case 41: case 44: list = dict->m_bioturbationSymbols; break;
    case 53: case 52: list = dict->m_diagenesis; break;
    case 55: case 54: list = dict->m_fractures; break;
    case 42: case 59: list = dict->m_classes; break;
    case 36: case 37: list = dict->m_accessories; break;
    default: break;
    }
    // Qt treats null and empty strings as equal, so this drops both and no menu item is made from
    // a blank entry.
    list.removeAll(QString());
    return list;
}

// Finds the library symbol for one entry of KindFavourites. The type decides how the part before
// the colon becomes the last word of the name. Only the general name is tried, with no name of the
// well's own as in LookupSymbol. Null means that the library has no such symbol.
CSymbol* FavouriteMenuSymbol(const CDBDictionary* dict, int type, const QString& entry) {
    if (!dict)
        return nullptr;
    const qsizetype colon = entry.indexOf(QLatin1Char(':'));
    // An entry without a colon is all short form, and its category part stays empty.
    const QString first = colon < 0 ? QString() : entry.left(colon).trimmed();
    const QString second = (colon < 0 ? entry : entry.mid(colon + 1)).trimmed();
    auto translated = [dict](const QString& key) {
        const QString lower = key.toLower();
        return dict->m_symbolRefs.value(lower, lower).toLower();
    };
    QString name;
    switch (type) {
    case 29: case 34: {
        // The favourites use shorter words than the library: "lam:Wavy" becomes "wavy xlam". A
        // word other than these three is used as it is.
        const QString word = first == QLatin1String("lam")   ? QStringLiteral("xlam")
                             : first == QLatin1String("bed") ? QStringLiteral("xbed")
                             : first == QLatin1String("oth") ? QStringLiteral("c_other")
                                                             : first;
        name = translated(second + QLatin1Char(' ') + word);
        break;
    }
    // Bare short forms: the library word follows the translation.
    case 31: case 35: name = translated(second + QLatin1Char(' ')) + QStringLiteral("trace fossils"); break;
    // With no reference the blank at the end outlasts the translation and parts the two words:
    // "Bur" gives "bur c_other".
    case 41: case 44: name = translated(second + QLatin1Char(' ')) + QStringLiteral("c_other"); break;
    case 42: case 59: name = translated(second + QStringLiteral(" geo perm")); break;
    // Fracture favourites are stored as "frac:": the library word is "fractures".
    case 55: case 54: name = translated(second + QStringLiteral(" fractures")); break;
    case 36: case 37:
        // Entries of "tbd" are named by the short form alone, as in FillSymbolTree: "tbd:Sand"
        // gives "sand", while "cem:Cal" gives "cal cem".
        name = translated(first == QLatin1String("tbd") ? second : second + QLatin1Char(' ') + first);
        break;
    default: name = translated(second + QLatin1Char(' ') + first); break;
    }
    auto it = dict->m_symbols.find(name);
    return it == dict->m_symbols.end() ? nullptr : it->second.get();
}

// The first command id for a type's favourites; the index in the list is added to it.
// CGenericSymbolView writes 220 out itself and asks for favourites as type 68, so a change for 68
// must be made there too.
int FavouriteCommandBase(int type) {
    switch (type) {
    case 29: case 31: case 34: case 35: case 41: case 52: case 54: case 59: case 68: case 69: return 220;
    default: return 230;
    }
}

// An empty result can mean no database, an empty category, no matching row or a failed query;
// callers cannot tell these apart.
QString LookupRefCategory(CDynaDatabase* db, const QString& category) {
    if (!db || category.isEmpty())
        return {};
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT REF_CATEGORY FROM KV_SYMBOL_REFERENCE WHERE CATEGORY = ?"), {category});
        // Only the first row counts if there are several. The row is tested for being empty as
        // well, since front() on an empty list is undefined.
        return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace kv::symlayers
