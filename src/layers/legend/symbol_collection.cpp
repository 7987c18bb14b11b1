/*
 * Builds the list of symbols, fills and bed contacts that one well uses within a depth range, as
 * entries for a legend. Collect resets the shared state and then runs the collectors in a fixed
 * order. They read the well's rows through wellRows, turn them into a short form and category or a
 * picture file, and hand these to addSymbol, addFileEntry or addUnique. The lower-case key set
 * m_mapCollected is shared by all collectors, so the first one to bring a key decides the entry
 * and its place. Dictionary, well and depth range must be set before Collect is called.
 */
#include "layers/legend/symbol_collection.h"

#include "common/dyna_database.h"
#include "common/grain_size.h"
#include "common/message_box.h"
#include "common/units.h"
#include "data/lith_interval_data.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/lithology/lithology_rules.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "symbols/symbol_categories.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kRock = QStringLiteral("rock");

// Splits at the last blank; false when there is none.
bool splitAtLastBlank(const QString& text, QString& before, QString& after) {
    const qsizetype p = text.lastIndexOf(QLatin1Char(' '));
    if (p < 0)
        return false;
    // For "dark chert nodules" this gives "dark chert" and "nodules". When the function returns
    // false neither output is touched, so callers must test the result before using them.
    before = text.left(p);
    after = text.mid(p + 1);
    return true;
}

// The text up to the first blank; empty when it holds none, or the whole
// text when `wholeWithoutBlank`.
QString upToFirstBlank(const QString& text, bool wholeWithoutBlank) {
    // "intxl por" gives "intxl". A text that starts with a blank gives an empty result, since the
    // cut is then at position 0.
    const qsizetype p = text.indexOf(QLatin1Char(' '));
    if (p < 0)
        return wholeWithoutBlank ? text : QString();
    return text.left(p);
}

// The words count only after a blank, so something must stand before them, and the match is
// case-sensitive. The fallback text of reference(), such as "abc rkc", holds none of them and is
// turned down here.
bool isRockComponentReference(const QString& ref) {
    return ref.contains(QLatin1String(" grain")) || ref.contains(QLatin1String(" fossil")) ||
           ref.contains(QLatin1String(" accessory"));
}

// Reads one colour component. The fraction is dropped and the low eight bits are kept, so "127.9"
// gives 127, "256" gives 0 and "-1" gives 255. Text that is not a number gives 0.
int truncatedComponent(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? int(std::trunc(v)) & 0xFF : 0;
}

// Symbol columns read for an entry, in the order fillSymbol takes them.
const QString kSymbolColumns = QStringLiteral(
    "LONG_FORM, FILENAME, SHORT_FORM, CATEGORY, ORIGINAL_SCALE, WIDTH, HEIGHT, REPEATABLE, "
    "MIN_SCREEN_SCALE, "
    "MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, BACKGROUND_COLOR, SYMBOL_TYPE");

CNumberText numberText(const QString& text) {
    CNumberText n;
    n.SetText(text);
    n.TrimZeros();
    return n;
}

// Orders rows by text columns as the description tables sort them: without
// regard to case, an empty (NULL) text first; rows that tie keep their order.
void sortRows(std::vector<QStringList>& rows, std::initializer_list<int> columns) {
    // The sort has to be stable: the rows arrive in depth order from the query, and ties must stay
    // in that order.
    std::stable_sort(rows.begin(), rows.end(),
                     [columns](const QStringList& a, const QStringList& b) {
                         // Capturing the initializer_list copies only a view. Its array belongs to
                         // the sortRows call and outlives the sort, so the lambda must not be kept
                         // any longer than that.
                         for (int c : columns) {
                             const int d = a.value(c).compare(b.value(c), Qt::CaseInsensitive);
                             if (d != 0)
                                 return d < 0;
                         }
                         return false;
                     });
}

// The positions must match kSymbolColumns one for one, so a column added or moved there has to be
// changed here too. A column the row lacks reads as empty text. The legend text starts as the long
// form, and addSymbol may replace it for porosity.
void fillSymbol(CSymbolDesc& d, const QStringList& r) {
    d.m_strLongForm = r.value(0);
    d.m_strLegendText = r.value(0);
    d.m_strFileName = r.value(1).trimmed();
    d.m_strShortForm = r.value(2);
    d.m_strCategory = r.value(3);
    d.m_OriginalScale = numberText(r.value(4));
    d.m_Width = numberText(r.value(5));
    d.m_Height = numberText(r.value(6));
    d.m_strRepeatable = r.value(7);
    d.m_MinScreenScale = numberText(r.value(8));
    d.m_MinPrinterScale = numberText(r.value(9));
    d.m_strAlignment = r.value(10);
    d.m_strScalingX = r.value(11);
    d.m_strScalingY = r.value(12);
    d.m_strBackgroundColor = r.value(13);
    d.m_strSymbolType = r.value(14);
}

// Legend texts of four porosity types, by the order the symbol tables are searched in.
QString porosityText(const QString& shortForm, bool wellFirst) {
    static const struct {
        const char* shortForm;
        const char* wellFirst;
        const char* libraryFirst;
    } kTexts[] = {
        {"intxl", "Intercrystalline / interfragmental / intergranular",
         "Intercrystalline - interfragmental - intergranular"},
        {"org", "organic / bridged / intrafossil", "organic- bridged - intrafossil"},
        {"fenst", "birdseye / fenestral", "birdseye and fenestral"},
        {"intoolic", "interoolitic / interpelletoidal", "interoolitic and interpelletoidal"},
    };
    // The comparison is case-sensitive and relies on addSymbol having lowered the short form. For
    // any other short form the result is empty, and the caller then keeps the long form as legend
    // text.
    for (const auto& t : kTexts)
        if (shortForm == QLatin1String(t.shortForm))
            return QLatin1String(wellFirst ? t.wellFirst : t.libraryFirst);
    return {};
}

} // namespace

CSymbolCollection::CSymbolCollection(CDynaDatabase* database) : m_pDatabase(database) {}

CSymbolCollection::~CSymbolCollection() = default;

// Only the pointer is kept, so the hash must live as long as collecting goes on. A null argument
// leaves the earlier map in place. Lookups use lower-case keys, so entries with capitals in their
// keys are not found.
void CSymbolCollection::SetDictionary(const QHash<QString, QString>* symbolRefs) {
    if (symbolRefs)
        m_pSymbolRefMap = symbolRefs;
}

// An empty identifier is ignored and the previous well stays set.
void CSymbolCollection::SetWell(const QString& uwi) {
    if (!uwi.isEmpty())
        m_strUWI = uwi;
}

void CSymbolCollection::SetDepthRange(double top, double base) {
    m_dTop = top;
    m_dBase = base;
}

// The suffix starts with a blank so that it can follow a name directly. An unlisted category gives
// an empty caption. Entries made by addSymbol carry this suffix alone as caption, while the
// addFileEntry callers put the long form in front of theirs.
QString CSymbolCollection::GetCategoryCaption(const QString& category) {
    static const struct {
        const char* category;
        const char* caption;
    } kCaptions[] = {
        {"c_other", " (Sedimentary Structure)"},
        {"rock", " (Rock)"},
        {"accessory", " (Accessory)"},
        {"breccia", " (Breccia)"},
        {"clasts", " (Clasts)"},
        {"stringers", " (Stringers)"},
        {"nodules", " (Nodules)"},
        {"pebbles", " (Pebbles)"},
        {"grain", " (Grain)"},
        {"xlam", " (Laminations)"},
        {"xbed", " (Beddings)"},
        {"cem", " (Cement)"},
        {"mtx", " (Matrix)"},
        {"fossil", " (Fossil)"},
        {"por", " (Porosity)"},
        {"texture", " (Texture)"},
        {"trace fossils", " (Trace Fossils)"},
        {"oilshow", " (Oilshow)"},
    };
    for (const auto& c : kCaptions)
        if (category.compare(QLatin1String(c.category), Qt::CaseInsensitive) == 0)
            return QLatin1String(c.caption);
    return {};
}

// "Sharp" gives "isharp.wmf". The calcrete test comes second and so wins: "Burrowed calcrete"
// gives "iCaliche.wmf" whatever burrowedName is. The two contact collectors pass different
// burrowed names.
QString CSymbolCollection::ContactFileName(const QString& contact, const QString& burrowedName) {
    const QString lower = contact.toLower();
    QString name = QStringLiteral("i") + lower;
    if (lower.contains(QLatin1String("burrowed")))
        name = burrowedName;
    if (lower.contains(QLatin1String("calcrete")))
        name = QStringLiteral("iCaliche");
    return name + QStringLiteral(".wmf");
}

QString CSymbolCollection::OilShowText(const QString& stainType, const QString& stainFrom) {
    if (stainType.compare(QLatin1String("live"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const double v = stainFrom.trimmed().toDouble(&ok);
        // Truncating before the comparison moves the band limits: "25.9" becomes 25 and falls in
        // "25%", while "26" falls in "50%". Empty or unreadable text counts as 0 and so also gives
        // "25%", and everything from 76 up gives "100%".
        const double n = ok && std::isfinite(v) ? std::trunc(v) : 0.0;
        if (n <= 25)
            return QStringLiteral("25%");
        if (n <= 50)
            return QStringLiteral("50%");
        if (n <= 75)
            return QStringLiteral("75%");
        return QStringLiteral("100%");
    }
    if (stainType.compare(QLatin1String("questionable"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("qos");
    if (stainType.compare(QLatin1String("fluorescence"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("fluor");
    return {};
}

// ---- collecting ----------------------------------------------------------------------------

int CSymbolCollection::Collect(SymbolDescArray& out) {
    // This return comes before the clear, so without a dictionary or a database the caller's array
    // keeps what it held. The return value is 0 on every path; the result is in the array.
    if (!m_pSymbolRefMap || !m_pDatabase)
        return 0;
    // The key set and both row caches belong to a single run. Left over from an earlier one, they
    // would suppress entries or serve rows of an older state of the tables.
    out.clear();
    m_mapCollected.clear();
    m_userSymbols.reset();
    m_fillTypes.clear();
    m_nQueries = 0;
    m_pOut = &out;
    // With a sum of zero or less the depth condition is left out of the queries and the whole well
    // is read. The one exception is a range of exactly 0 to 0, which ends the run with an empty
    // array.
    m_bDepthFilter = m_dTop + m_dBase > 0;
    if (m_dTop == 0.0 && m_dBase == 0.0)
        return 0;
    // Only the exact value "n" turns this off, and a profile without the setting counts as "y". It
    // decides whether the well's own symbol table or the general one is asked first.
    m_bWellFirst =
        kv::profile().readString(QStringLiteral("General"), QStringLiteral("Well Specific"),
                                 QStringLiteral("y")) != QLatin1String("n");

    // These four show a database error as a plain box and nothing else.
    run(true, [this] { collectGenericNbrSymbols(); });
    run(true, [this] { collectGenericCategoryTypes(); });
    // Each collector has its own run call, so a failure in one keeps the entries it had already
    // added and lets the following ones go on.
    run(false, [this] { collectRockTypes(); });
    run(false, [this] { collectDetLithology(); });
    run(false, [this] { collectDetAccessories(); });
    static const std::pair<const char*, const char*> kThinBeds[] = {
        {" nodules", "tbd"}, {" stringers", "tbd"}, {" breccia", "tbd"}, {" clasts", "tbd"},
        {" pebbles", "tbd"}, {" cement", "cem"},    {" matrix", "mtx"}};
    // The words start with a blank so that they match only behind another word. The init-captures
    // are needed because a lambda cannot capture structured bindings by name before C++20.
    for (const auto& [word, category] : kThinBeds)
        run(false, [this, w = word, c = category] { collectCategoryTypes(QLatin1String(w), QLatin1String(c)); });
    run(false, [this] { collectCategoryTypes(QString(), QStringLiteral("por")); });
    run(false, [this] { collectSubIntervalGrains(QStringLiteral("rkc")); });
    run(false, [this] { collectOilShows(); });
    run(false, [this] { collectSubIntervalComponents(QStringLiteral("rkc")); });
    // The placed symbols are read whatever happens to them.
    run(false, [this] { collectNbrSymbols(); });
    m_bSedStructures = true;
    // Called without run because it wraps each of its own passes.
    collectSecondaryCategories();
    run(false, [this] { collectGenericFills(); });
    run(true, [this] { collectBedContacts(); });
    run(false,
        [this] { collectCategoryTypes(QStringLiteral(" bed contacts"), QStringLiteral("cnt")); });
    run(false, [this] { collectGeologyDescRocks(); });
    // The array belongs to the caller, so the pointer to it is dropped once the collectors are
    // done.
    m_pOut = nullptr;
    return 0;
}

// Runs one collector and keeps its exceptions from reaching Collect. With plainBox a database
// error is shown without title or icon and any other standard exception passes silently; otherwise
// both are reported in an error box.
template <class F> void CSymbolCollection::run(bool plainBox, F&& collector) {
    try {
        collector();
    } catch (const kv::DbError& e) {
        if (plainBox)
            TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok);
        else
            TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Database Error"),
                                kv::mb::IconError);
    } catch (const std::exception&) {
        if (!plainBox)
            TaskModalMessageBox(nullptr, QStringLiteral("Error encountered during export."),
                                QStringLiteral("Other Error"), kv::mb::IconError);
    }
}

std::vector<QStringList> CSymbolCollection::query(const QString& sql, const QVariantList& params) {
    // All reads of this class go through here, so the count also covers symbol lookups, the user
    // symbol rows and the fill types.
    ++m_nQueries;
    return m_pDatabase->selectTexts(sql, params);
}

// The parameters are positional: each one must be appended in the same order as its question mark
// enters the text. Conditions added by callers come after these.
QString CSymbolCollection::where(QVariantList& params, const char* topColumn,
                                 const char* baseColumn, const QString& category) const {
    QString w = QStringLiteral(" WHERE UWI = ?");
    params << m_strUWI;
    // Null and empty differ here: a null category means no condition at all, while an empty one
    // that is not null would be bound and compared.
    if (!category.isNull()) {
        w += QStringLiteral(" AND CATEGORY = ?");
        params << category;
    }
    if (m_bDepthFilter) {
        // Rows overlapping the range: a bed crossing the page's top or base is printed too.
        w += QStringLiteral(" AND %1 <= ? AND %2 >= ?")
                 .arg(QLatin1String(topColumn), QLatin1String(baseColumn));
        // The base is bound first because the first comparison is on the top column. For a range
        // of 1000 to 1050, a bed from 1040 to 1060 is kept, since 1040 <= 1050 and 1060 >= 1000. A
        // bed that only touches a limit is kept too.
        params << m_dBase << m_dTop;
    }
    return w;
}

std::vector<QStringList> CSymbolCollection::wellRows(const QString& columns, const char* table,
                                                     const char* topColumn, const char* baseColumn,
                                                     const QString& order, const QString& category,
                                                     const QString& condition) {
    QVariantList p;
    // This must run before the query call, as it fills the parameter list. Columns, table, order
    // and condition are pasted into the SQL as they are, so they have to be fixed texts and never
    // data; a condition must start with " AND" and hold no question mark.
    const QString w = where(p, topColumn, baseColumn, category);
    return query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                     QLatin1String(table) + w + condition + QStringLiteral(" ORDER BY ") + order,
                 p);
}

// Without a dictionary entry the key itself is the answer: "Coral" and "rkc" give "coral rkc". The
// result is therefore empty only when the dictionary stores an empty text, which is what the
// callers' isEmpty tests catch.
QString CSymbolCollection::reference(const QString& objType, const QString& category) const {
    const QString key = (objType + QLatin1Char(' ') + category).toLower();
    return m_pSymbolRefMap->value(key, key);
}

// The well identifier is put in front of the result in either case. When the key is not in the
// dictionary it therefore appears twice, as in "W1 w1 coral rkc" for well W1.
// collectSubIntervalComponents takes one of them off again.
QString CSymbolCollection::wellReference(const QString& objType, const QString& category) const {
    const QString key =
        (m_strUWI + QLatin1Char(' ') + objType + QLatin1Char(' ') + category).toLower();
    return m_strUWI + QLatin1Char(' ') + m_pSymbolRefMap->value(key, key);
}

// Makes an entry straight from the given texts, with no symbol lookup. The caller chooses the key,
// and with it what counts as the same entry.
void CSymbolCollection::addFileEntry(const QString& category, const QString& shortForm,
                                     const QString& longForm, const QString& caption,
                                     const QString& file, const QString& key) {
    auto d = std::make_unique<CSymbolDesc>();
    d->m_strCategory = category;
    d->m_strShortForm = shortForm;
    d->m_strLongForm = longForm;
    d->m_strCaption = caption;
    d->m_strFileName = file;
    addUnique(std::move(d), key);
}

// Takes ownership of the entry; on a key already collected the entry is destroyed and the earlier
// one stays.
void CSymbolCollection::addUnique(std::unique_ptr<CSymbolDesc> entry, const QString& key) {
    const QString k = key.toLower();
    if (m_mapCollected.contains(k))
        return;
    m_mapCollected.insert(k);
    m_pOut->push_back(std::move(entry));
}

// Looks up a symbol by short form and category and appends it. A pair that was tried before
// returns true without a new lookup, whatever came of the first try. Otherwise the result tells
// whether an entry was appended, and collectSubIntervalComponents uses it to choose its fallback.
bool CSymbolCollection::addSymbol(const QString& shortFormIn, const QString& categoryIn) {
    const QString key = (shortFormIn + QLatin1Char(' ') + categoryIn).toLower();
    if (m_mapCollected.contains(key))
        return true;
    // Entered before the lookup, so a pair without a symbol row costs its queries only once per
    // run.
    m_mapCollected.insert(key);
    // The lookups bind lower-case values, and the "por" test and porosityText below depend on this
    // as well.
    const QString shortForm = shortFormIn.toLower(), category = categoryIn.toLower();

    auto wellSymbol = [&]() -> bool {
        const auto rows =
            query(QStringLiteral("SELECT ") + kSymbolColumns +
                      QStringLiteral(
                          " FROM KV_WELL_SYMBOL WHERE SHORT_FORM = ? AND CATEGORY = ? AND UWI = ?"),
                  {shortForm, category, m_strUWI});
        if (rows.empty())
            return false;
        // An entry from the well's own table carries the well identifier and keeps its long form
        // as legend text; the porosity texts apply to the general table only.
        auto d = std::make_unique<CSymbolDesc>();
        fillSymbol(*d, rows.front());
        d->m_strUWI = m_strUWI;
        d->m_strCaption = GetCategoryCaption(category);
        m_pOut->push_back(std::move(d));
        return true;
    };
    // 0 no row, 1 appended, -1 a duplicate of a collected file.
    auto librarySymbol = [&]() -> int {
        const auto rows =
            query(QStringLiteral("SELECT ") + kSymbolColumns +
                      QStringLiteral(" FROM KV_SYMBOL WHERE SHORT_FORM = ? AND CATEGORY = ?"),
                  {shortForm, category});
        if (rows.empty())
            return 0;
        auto d = std::make_unique<CSymbolDesc>();
        fillSymbol(*d, rows.front());
        if (category == QLatin1String("por")) {
            const QString text = porosityText(shortForm, m_bWellFirst);
            if (!text.isEmpty())
                d->m_strLegendText = text;
        }
        d->m_strCaption = GetCategoryCaption(category);
        // Different short forms can share both picture and legend text. With the well's symbols
        // first, such general symbols are merged into one entry by this second key; with the
        // general table first, each short form keeps its own.
        if (m_bWellFirst) {
            const QString fileKey = (m_strUWI + QLatin1Char(' ') + d->m_strFileName +
                                     QLatin1Char(' ') + d->m_strLegendText)
                                        .toLower();
            if (m_mapCollected.contains(fileKey))
                return -1;
            m_mapCollected.insert(fileKey);
        }
        m_pOut->push_back(std::move(d));
        return 1;
    };

    if (m_bWellFirst) {
        if (wellSymbol())
            return true;
        // A merged duplicate (-1) counts as not added, so the caller may still try another name
        // for the same object.
        return librarySymbol() == 1;
    }
    // The duplicate check is off in this mode, so anything but 1 means that there was no row and
    // the well's table is asked.
    if (librarySymbol() == 1)
        return true;
    return wellSymbol();
}

// Read on first use and kept until the next run. The optional tells "not read yet" from "read, but
// no rows", so an empty result is not queried again. Callers hold pointers into these rows while
// they add entries.
const std::vector<QStringList>& CSymbolCollection::userSymbolRows() {
    if (!m_userSymbols)
        m_userSymbols = query(
            QStringLiteral(
                "SELECT CATEGORY, SHORT_FORM, LONG_FORM, FILENAME FROM KV_SYMBOL WHERE UDC = 'y'"),
            {});
    return *m_userSymbols;
}

// Adds the placed symbols flagged as generic. The picture comes from the symbol's row, but the
// long form and the caption come from the placed row.
void CSymbolCollection::collectGenericNbrSymbols() {
    auto rows = wellRows(QStringLiteral("CATEGORY, SHORT_FORM, LONG_FORM"), "KV_NBR_SYMBOL",
                         "TOP_DEPTH", "BASE_DEPTH", QStringLiteral("TOP_DEPTH"), QString(),
                         QStringLiteral(" AND IS_GENERIC = 'y'"));
    for (const QStringList& r : rows) {
        const QString category = r.value(0), shortForm = r.value(1), longForm = r.value(2);
        // The symbol rows of user categories are read once; a placed symbol whose
        // row is gone gives no entry, and the ones after it still do.
        const QStringList* symbol = nullptr;
        for (const QStringList& s : userSymbolRows())
            if (s.value(0).compare(category, Qt::CaseInsensitive) == 0 &&
                s.value(1).compare(shortForm, Qt::CaseInsensitive) == 0) {
                symbol = &s;
                break;
            }
        QString file;
        if (symbol) {
            file = symbol->value(3).trimmed().toLower();
        } else {
            // Symbols outside the user rows are looked up one by one, once for each placed row,
            // because the key is known only after the file name has been read.
            const auto found =
                query(QStringLiteral(
                          "SELECT FILENAME FROM KV_SYMBOL WHERE CATEGORY = ? AND SHORT_FORM = ?"),
                      {category, shortForm});
            if (found.empty())
                continue;
            file = found.front().value(0).trimmed().toLower();
        }
        // The key is made of well, file and category, so placed symbols of one category that share
        // a picture give one entry, with the texts of the topmost.
        addFileEntry(category, shortForm, longForm,
                     longForm + QStringLiteral(" (") + category + QLatin1Char(')'), file,
                     m_strUWI + QLatin1Char(' ') + file + QLatin1Char(' ') + category);
    }
}

void CSymbolCollection::collectGenericCategoryTypes() {
    auto rows = wellRows(QStringLiteral("CATEGORY, OBJ_TYPE"), "KV_LITH_CATEGORY_TYPE", "TOP_DEPTH",
                         "BASE_DEPTH", QStringLiteral("TOP_DEPTH"), QString(),
                         QStringLiteral(" AND IS_GENERIC = 'y'"));
    for (const QStringList& r : rows) {
        const QString code = r.value(0), objType = r.value(1);
        // The category is stored as its code: the first user symbol of that code and short form
        // names it.
        const QStringList* symbol = nullptr;
        // A code cannot be turned back into a category name directly, so the user symbols are
        // searched for one whose category yields this code. The code must match exactly, the short
        // form without regard to case.
        for (const QStringList& s : userSymbolRows())
            if (kv::CategoryCode(s.value(0)) == code &&
                s.value(1).compare(objType, Qt::CaseInsensitive) == 0) {
                symbol = &s;
                break;
            }
        // Without a matching symbol there is neither a name nor a picture, so the row gives no
        // entry.
        if (!symbol)
            continue;
        const QString name = symbol->value(0), longForm = symbol->value(2);
        const QString file = symbol->value(3).trimmed().toLower();
        addFileEntry(name, objType, longForm,
                     longForm + QStringLiteral(" (") + name + QLatin1Char(')'), file,
                     m_strUWI + QLatin1Char(' ') + file + QLatin1Char(' ') + name);
    }
}

void CSymbolCollection::collectRockTypes() {
    auto beds = wellRows(
        QStringLiteral("MAJOR_ROCK_TYPE, ROCK_MODIFIER, TOP_DEPTH, BASE_DEPTH, LITH_LOG_ID"),
        "KV_LITH_MAJOR_ROCK_TYPE", "TOP_DEPTH", "BASE_DEPTH", QStringLiteral("TOP_DEPTH"));
    // Puts the rocks in the legend by type and then modifier rather than by depth; beds with the
    // same pair stay in depth order.
    sortRows(beds, {0, 1});
    // The colour rows of the range, read once, for mudrocks drawn in their colour.
    std::optional<std::vector<QStringList>> colours;
    for (const QStringList& b : beds) {
        const QString rock = b.value(0), modifier = b.value(1);
        const QString code = kv::lithology::RockCode(rock, true);
        QString text;
        if (kv::lithology::IsColouredMudrock(code, modifier)) {
            LithComponent c;
            c.m_strMajorRockType = rock;
            c.m_strRockModifier = modifier;
            const double top = b.value(2).toDouble(), base = b.value(3).toDouble();
            // Only a mudrock without a modifier is given its colour rows, so the colour query is
            // put off until the first such bed.
            if (modifier.isEmpty()) {
                if (!colours)
                    colours = wellRows(
                        QStringLiteral("LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                                       "SUB_TOP_DEPTH, SUB_BASE_DEPTH, COLOR, INTENSITY_FROM, "
                                       "INTENSITY_TO"),
                        "KV_LITH_ROCK_COLOR", "TOP_DEPTH", "BASE_DEPTH",
                        QStringLiteral("TOP_DEPTH, SUB_TOP_DEPTH"));
                for (const QStringList& k : *colours) {
                    // Colour rows are matched to their bed by log, rock and both depths. The
                    // depths are compared as numbers, because the same depth can be written as
                    // "1000" and "1000.0".
                    if (k.value(0) != b.value(4) || k.value(3) != rock ||
                        !DoubleEqual(k.value(1).toDouble(), top) ||
                        !DoubleEqual(k.value(2).toDouble(), base))
                        continue;
                    LithSubRow row(LithTable::RockColor);
                    row.col("SUB_TOP_DEPTH") = k.value(4);
                    row.col("SUB_BASE_DEPTH") = k.value(5);
                    row.col("COLOR") = k.value(6);
                    row.col("INTENSITY_FROM") = k.value(7);
                    row.col("INTENSITY_TO") = k.value(8);
                    c.m_RockColors.push_back(row);
                }
            }
            // The text the lithology layer draws the bed with.
            text = kv::lithology::MudrockBedText(c, top, base);
        } else {
            text = kv::lithology::RockFillText(rock, modifier);
        }
        // An empty text means there is nothing to look up for this bed.
        if (!text.isEmpty())
            addSymbol(text, kRock);
    }
}

void CSymbolCollection::collectDetLithology() {
    auto rows = wellRows(QStringLiteral("MAJOR_ROCK_TYPE, ROCK_MODIFIER, COLOR"),
                         "KV_DET_LITHOLOGY", "MD_1", "MD_3", QStringLiteral("MD_1"));
    for (const QStringList& r : rows)
        if (!r.value(0).trimmed().isEmpty())
            addSymbol(kv::fills::DetailedRockText(r.value(0), r.value(1), r.value(2)), kRock);
}

// These rows have a single depth, passed as both top and base column, so the overlap condition
// becomes a test that the point lies within the range.
void CSymbolCollection::collectDetAccessories() {
    auto rows = wellRows(QStringLiteral("CATEGORY, OBJ_TYPE"), "KV_DET_ACCESSARY", "MD", "MD",
                         QStringLiteral("MD"));
    for (const QStringList& r : rows) {
        const QString category = r.value(0), objType = r.value(1);
        QString before, after;
        if (category == QLatin1String("tbd")) {
            // A "tbd" row holds the real category as its last word: "chert nodules" is looked up
            // as short form "chert" in category "nodules".
            if (splitAtLastBlank(objType, before, after))
                addSymbol(before, after);
        } else if (category == QLatin1String("cem") || category == QLatin1String("mtx")) {
            addSymbol(objType, category);
        } else if (category == QLatin1String("rkc")) {
            const QString ref = reference(objType, QStringLiteral("rkc"));
            if (isRockComponentReference(ref) && splitAtLastBlank(ref, before, after))
                addSymbol(before, after);
        }
    }
}

// The category picks the rows and the way a row is read. The word filters only the "tbd", "cra"
// and "bio" rows; the other categories ignore it, so repeated passes with another word meet the
// same rows again and addSymbol drops the repeats.
void CSymbolCollection::collectCategoryTypes(const QString& wordIn, const QString& categoryIn) {
    QString word = wordIn;
    // Has to be worked out before the next step, which puts a blank in front of "xlam" and would
    // make this comparison fail.
    const bool sedWord = word == QLatin1String("trace fossil") || word == QLatin1String("xlam") ||
                         word == QLatin1String("xbed") || word == QLatin1String("c_other");
    if (word == QLatin1String("xlam"))
        word = QStringLiteral(" xlam");
    auto rows = wellRows(QStringLiteral("OBJ_TYPE"), "KV_LITH_CATEGORY_TYPE", "TOP_DEPTH",
                         "BASE_DEPTH", QStringLiteral("TOP_DEPTH"), categoryIn);
    sortRows(rows, {0});
    QString category = categoryIn;
    // The query above needs the category as stored, with its underscore, while the branches below
    // compare the bare code: "tbd_" is read as "tbd".
    if (category.endsWith(QLatin1Char('_')))
        category.chop(1);
    if (category == QLatin1String("cnt")) {
        if (!rows.empty())
            collectCategoryContacts(rows);
        return;
    }
    bool reached = false;
    for (const QStringList& r : rows) {
        const QString objType = r.value(0);
        QString before, after;
        if (category == QLatin1String("tbd")) {
            if (objType.contains(word) && splitAtLastBlank(objType, before, after)) {
                reached = true;
                addSymbol(before, after);
            }
        } else if (category == QLatin1String("cem") || category == QLatin1String("mtx")) {
            reached = true;
            addSymbol(objType, category);
        } else if (category == QLatin1String("cra") || category == QLatin1String("bio")) {
            // A word at the very start has no short form in front of it and is skipped, as is a
            // row without the word.
            const qsizetype pos = word.isEmpty() ? -1 : objType.indexOf(word);
            if (pos <= 0)
                continue;
            const QString ref = reference(objType, category);
            if (ref.isEmpty())
                continue;
            // The position is found in objType but cuts the reference, so both must agree up to
            // the word. "trough xbed" has its word at 7 and the reference "trough xbed cra": 6
            // characters give "trough". For " xlam" the position is already that of the blank, so
            // nothing is taken off.
            const QString shortForm = ref.left(word == QLatin1String(" xlam") ? pos : pos - 1);
            // The category is the first word from the position on: "xbed cra" gives "xbed". A
            // reference that ends right after the word has no blank there and gives an empty
            // category.
            const QString rest = ref.mid(pos).trimmed();
            reached = true;
            addSymbol(shortForm, upToFirstBlank(rest, false));
        } else if (category == QLatin1String("tr fs")) {
            const QString ref = reference(objType, category);
            if (ref.isEmpty())
                continue;
            reached = true;
            // The short form is the first word of the reference: "skolithos tr fs" gives
            // "skolithos".
            addSymbol(upToFirstBlank(ref, false), QStringLiteral("trace fossils"));
        } else if (category == QLatin1String("rkc")) {
            const QString ref = reference(objType, category);
            if (isRockComponentReference(ref) && splitAtLastBlank(ref, before, after)) {
                reached = true;
                addSymbol(before, after);
            }
        } else if (category == QLatin1String("por")) {
            reached = true;
            // Here a reference of a single word is taken whole, unlike in the branches above.
            addSymbol(upToFirstBlank(reference(objType, category), true), QStringLiteral("por"));
        } else if (category == QLatin1String("fra")) {
            const QString ref = reference(objType, category);
            // Cuts at the first " fra", so "open fra" and "open fractures" both give "open"; a
            // reference without it is used in full.
            const qsizetype f = ref.indexOf(QLatin1String(" fra"));
            reached = true;
            addSymbol(f >= 0 ? ref.left(f) : ref, QStringLiteral("fractures"));
        }
    }
    if (sedWord && reached)
        m_bSedStructures = true;
}

void CSymbolCollection::collectCategoryContacts(const std::vector<QStringList>& rows) {
    for (const QStringList& r : rows) {
        const QString contact = r.value(0);
        if (contact.isEmpty())
            continue;
        // The key is only well and file, so contacts drawn with the same picture, such as two
        // burrowed ones, share one entry named after the first in sorted order.
        const QString file = ContactFileName(contact, QStringLiteral("iBored"));
        addFileEntry(QStringLiteral("Bed Contact"), QStringLiteral("N/A"), contact,
                     contact + QStringLiteral(" (Bed Contact)"), file,
                     m_strUWI + QLatin1Char(' ') + file);
    }
}

void CSymbolCollection::collectSubIntervalGrains(const QString& category) {
    auto rows = wellRows(QStringLiteral("OBJ_TYPE"), "KV_LITH_CATEGORY_SUBINTERVAL_2", "TOP_DEPTH",
                         "BASE_DEPTH", QStringLiteral("TOP_DEPTH, SUB_TOP_DEPTH"), category);
    sortRows(rows, {0});
    for (const QStringList& r : rows) {
        QString before, after;
        // The last word is dropped and "grain" takes its place as category: "quartz grs" is looked
        // up as "quartz" in "grain".
        if (r.value(0).contains(QLatin1String(" grs")) &&
            splitAtLastBlank(r.value(0), before, after))
            addSymbol(before, QStringLiteral("grain"));
    }
}

void CSymbolCollection::collectOilShows() {
    auto rows = wellRows(QStringLiteral("STAIN_TYPE, STAIN_FROM"), "KV_LITH_OIL_SHOW",
                         "SUB_TOP_DEPTH", "SUB_BASE_DEPTH", QStringLiteral("SUB_TOP_DEPTH"));
    // The stain is reduced to its band first, so live stains of 10 and 20 both become "25%" and
    // give a single entry.
    for (const QStringList& r : rows)
        addSymbol(OilShowText(r.value(0), r.value(1)), QStringLiteral("oilshow"));
}

void CSymbolCollection::collectSubIntervalComponents(const QString& category) {
    auto rows = wellRows(QStringLiteral("OBJ_TYPE"), "KV_LITH_CATEGORY_SUBINTERVAL_2", "TOP_DEPTH",
                         "BASE_DEPTH", QStringLiteral("TOP_DEPTH, SUB_TOP_DEPTH"), category);
    sortRows(rows, {0});
    const QString uwi = m_strUWI.toLower() + QLatin1Char(' ');
    for (const QStringList& r : rows) {
        const QString objType = r.value(0);
        const QString general = reference(objType, QStringLiteral("rkc"));
        QString well = wellReference(objType, QStringLiteral("rkc")).toLower();
        // Removes the leading well identifier. For well W1, "w1 coral fossil" becomes "coral
        // fossil". A key without a dictionary entry, "w1 w1 coral rkc", still keeps one
        // identifier, so its short form becomes "w1 coral".
        const qsizetype u = well.indexOf(uwi);
        if (u >= 0)
            well = well.mid(u + uwi.size());
        auto add = [this](const QString& text) {
            QString before, after;
            return splitAtLastBlank(text, before, after) && addSymbol(before, after);
        };
        // The second name is tried only when the first has no blank to split at or brings no
        // symbol, so an object does not appear under both its well and its general name.
        if (m_bWellFirst) {
            if (!add(well))
                add(general);
        } else if (!add(general)) {
            add(well);
        }
    }
}

void CSymbolCollection::collectNbrSymbols() {
    // Placed symbols of user categories have their own collector.
    auto rows = wellRows(QStringLiteral("SHORT_FORM, CATEGORY"), "KV_NBR_SYMBOL", "TOP_DEPTH",
                         "BASE_DEPTH", QStringLiteral("TOP_DEPTH"), QString(),
                         QStringLiteral(" AND (IS_GENERIC IS NULL OR IS_GENERIC <> 'y')"));
    sortRows(rows, {1, 0});
    for (const QStringList& r : rows) {
        QString shortForm = r.value(0), category = r.value(1);
        QString before, after;
        if (category == QLatin1String("tbd")) {
            // A thin-bed entry without its sub-category is skipped; the others still count.
            if (!splitAtLastBlank(shortForm, before, after))
                continue;
            shortForm = before;
            category = after;
        }
        // Must come before the reference is built, because the category is part of the dictionary
        // key.
        if (category == QLatin1String("bio"))
            category = QStringLiteral("c_other");
        const QString ref = reference(shortForm, category);
        // Tested before the split, because "trace fossils" is itself two words: "skolithos trace
        // fossils" would be cut into "skolithos trace" and "fossils". The row's own texts are used
        // instead.
        if (ref.contains(QLatin1String("trace fossils")))
            addSymbol(r.value(0), r.value(1));
        else if (splitAtLastBlank(ref, before, after))
            addSymbol(before, after);
    }
}

void CSymbolCollection::collectSecondaryCategories() {
    static const std::pair<const char*, const char*> kPairs[] = {
        {" nodules", "tbd_"},  {" stringers", "tbd_"},    {" breccia", "tbd_"},
        {" clasts", "tbd_"},   {" pebbles", "tbd_"},      {" cement", "cem_"},
        {" matrix", "mtx_"},   {"grain", "rkc_"},         {"fossil", "rkc_"},
        {"accessory", "rkc_"}, {"trace fossil", "tr fs"}, {"xlam", "cra"},
        {"xbed", "cra"},       {"c_other", "cra"},        {"c_other", "bio"},
        {"fracs", "fra_"},
    };
    // Most of these categories end in an underscore and so select other rows than the first passes
    // did. Symbols already found there are dropped by their key.
    for (const auto& [word, category] : kPairs)
        run(false, [this, w = word, c = category] { collectCategoryTypes(QLatin1String(w), QLatin1String(c)); });
    run(false, [this] { collectSubIntervalGrains(QStringLiteral("rkc_")); });
}

void CSymbolCollection::collectGenericFills() {
    auto rows = wellRows(QStringLiteral("GROUP_ID, FILL_ID"), "KV_GENERIC_CATEGORY", "TOP_DEPTH",
                         "BASE_DEPTH", QStringLiteral("TOP_DEPTH"));
    sortRows(rows, {0, 1});
    for (const QStringList& r : rows) {
        const QString group = r.value(0);
        QString fillId = r.value(1);
        QString caption = group;
        // The test looks for a capital S in the full identifier, so it has to come before the
        // bracketed part is cut off below.
        if (group.contains(QLatin1String("SYSTEM_")))
            caption = fillId.contains(QLatin1Char('S')) ? QStringLiteral("Slides")
                                                        : QStringLiteral("Oil Stains");
        // Three blanks and a bracket start an addition that is not part of the identifier in the
        // fill table: "Sand   [2]" is looked up as "Sand".
        const qsizetype cut = fillId.indexOf(QLatin1String("   ["));
        if (cut >= 0)
            fillId = fillId.left(cut);
        const QString cacheKey = group + QLatin1Char('|') + fillId;
        auto cached = m_fillTypes.constFind(cacheKey);
        if (cached == m_fillTypes.constEnd()) {
            const auto types = query(
                QStringLiteral("SELECT FILL_ID, LONG_NAME, BG_COLOR_RED, BG_COLOR_GREEN, "
                               "BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, "
                               "PATTERN, GRADIENT FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = ? "
                               "AND FILL_ID = ?"),
                {group, fillId});
            // A fill without a row is remembered as an empty optional, so later beds with the same
            // fill do not query for it again.
            cached = m_fillTypes.insert(cacheKey, types.empty()
                                                      ? std::optional<QStringList>()
                                                      : std::optional<QStringList>(types.front()));
        }
        if (!*cached)
            continue;
        // The first star is the cache iterator and the second the optional, which the test above
        // has shown to be filled. The reference points into the cache and is used before the next
        // insertion.
        const QStringList& t = **cached;
        auto d = std::make_unique<CSymbolDesc>();
        d->m_strCategory = group;
        d->m_strUWI = m_strUWI;
        d->m_strLongForm = t.value(1);
        d->m_strShortForm = t.value(0);
        d->m_strCaption = caption;
        d->m_crFillBack = kv::RGB(truncatedComponent(t.value(2)), truncatedComponent(t.value(3)),
                                  truncatedComponent(t.value(4)));
        d->m_crFillFore = kv::RGB(truncatedComponent(t.value(5)), truncatedComponent(t.value(6)),
                                  truncatedComponent(t.value(7)));
        d->m_nHatch = HatchStyleFromName(t.value(8));
        d->m_bGradient = t.value(9).toLower() == QLatin1String("y");
        // The key has the same form as in addSymbol, short form and then category, with the
        // identifier as spelled in the fill table.
        addUnique(std::move(d), t.value(0) + QLatin1Char(' ') + group);
    }
}

void CSymbolCollection::collectBedContacts() {
    auto rows = wellRows(QStringLiteral("BASE_BEDDING_CONTACT"), "KV_LITH_MAJOR_ROCK_TYPE",
                         "TOP_DEPTH", "BASE_DEPTH", QStringLiteral("TOP_DEPTH"));
    for (const QStringList& r : rows) {
        const QString contact = r.value(0);
        if (contact.isEmpty())
            continue;
        const QString file = ContactFileName(contact, QStringLiteral("iburrowed"));
        // With the contact text in the key, two contacts that share a picture each get their own
        // entry, while repeats of one contact, compared without regard to case, give one.
        addFileEntry(QStringLiteral("Bed Contact"), QStringLiteral("N/A"), contact,
                     contact + QStringLiteral(" (Bed Contact)"), file,
                     m_strUWI + QLatin1Char(' ') + file + QLatin1Char(' ') + contact);
    }
}

void CSymbolCollection::collectGeologyDescRocks() {
    auto rows =
        wellRows(QStringLiteral("PL_ROCK_TYPE, PL_ROCK_MODIFIER, PL_ROCK_COLOR"),
                 "KV_GEOLOGY_DESC_TEXT", "TOP_DEPTH", "BASE_DEPTH", QStringLiteral("TOP_DEPTH"));
    sortRows(rows, {0, 1});
    for (const QStringList& r : rows) {
        if (r.value(0).trimmed().isEmpty())
            continue;
        // The text the percent lithology layer draws the rock with.
        QString text;
        JoinRockDescription(text, r.value(0), r.value(1), r.value(2));
        // Trimmed because the key and the lookup both compare the whole text. A rock already
        // collected from the beds under the same text is not added again.
        addSymbol(text.trimmed(), kRock);
    }
}
