#pragma once
// The descriptive symbol kinds: symbols kept in the beds of a lithology log
// (rows of KV_LITH_CATEGORY_TYPE) and symbols along the well with their own
// depths (rows of KV_NBR_SYMBOL). Every kind is a row of values over one view
// base per family; abundance codes, words and colours are shared.
#include "platform/dc.h"

#include <QString>
#include <QStringList>

class CKelvaneDoc;

class CDBDictionary;
class CDynaDatabase;
namespace kv {
class CSymbol;
}

namespace kv::symlayers {

// ---- abundance --------------------------------------------------------------------
// 0 none, 1 "Trace", 2 "Occasional", 3 "Common", 4 "Abundant".
constexpr int kAbundanceNone = 0;
constexpr int kAbundanceMax = 4;
// The words of the abundance lists, in code order from 1.
const QStringList& AbundanceWords();
// The word of a code (empty for 0; codes past 4 read as "Abundant").
QString AbundanceWord(int code);
// The code of a word from the list: "" -> 0; -1 for any other text (the lists
// are drop-down lists, so such a text is a fault the caller refuses).
int AbundanceCode(const QString& word);
// The symbol's colour of an abundance (symbol colour mode): 0 none (black).
kv::ColorRef AbundanceSymbolColor(int code);
// The box fill of an abundance (box colour mode); false for 0 (no fill).
bool AbundanceBoxColor(int code, kv::ColorRef* color);

// The tint of an editable occurrence while its builder is open.
constexpr kv::ColorRef kEditFill = kv::RGB(200, 210, 255);
constexpr kv::ColorRef kEditFrame = kv::RGB(255, 150, 150);

// ---- bed symbols ------------------------------------------------------------------
enum class ClipKind { Device, LayerBelowHeader, DataRect };

struct BedSymbolKind {
    int type = 0;               // layer object type
    const char* viewClass = ""; // what the factory names it
    const char* builderClass = ""; // its builder's settings and position names
    const char* builderCaption = "";
    int builderKind = 0;        // the document's modeless-dialog kind of its builder
    unsigned hintBits = 0;      // update hints it repaints for, besides 0 and bit 2
    bool acceptsBit2 = true;
    unsigned builderHint = 0;   // what its builder sends after a write
    QStringList categories;     // CATEGORY of its entries (empty: generic entries)
    bool generic = false;       // entries are the generic ones of the layer's category code
    bool horizontal = false;    // also draws in horizontal logs
    ClipKind clip = ClipKind::Device;
    bool nameWithCategory = false;
    const char* popupTitle = "";
    const char* helpTopic = "";
    const char* builderHelp = ""; // F1 of its builder
    bool overlapTest = false;     // a new symbol may not overlap one of its kind
    QString libraryCategory;      // the library category of its list's symbols (empty: several lists)
};
// The bed kinds by layer object type; null for any other type.
const BedSymbolKind* BedKindOfType(int type);
const std::vector<BedSymbolKind>& BedKinds();

// Categories whose occurrences show their abundance as a filled box.
bool IsBoxColourCategory(const QString& category);
// The library name of a bed entry (lower case).
QString BedLibraryName(const QString& category, const QString& objType, bool nameWithCategory);

// ---- free-standing symbols --------------------------------------------------------
enum class FreeBuffer { Sed, Bio, Trace, Rocks, Dia, Frac, GeoPerm, Generic };
enum class FreeKeyRule { ShortAndCategory, BioCOther, RockAccessory };
enum class FreeHorizontal { None, Own, SymbolRect };

struct FreeSymbolKind {
    int type = 0;
    const char* viewClass = "";
    const char* dialogClass = ""; // its entry dialog's settings and position names
    const char* dialogCaption = ""; // a user kind shows its category word instead
    int dialogKind = 0;
    unsigned hintBits = 0; // repaints for 0 and any hint holding one of these bits
    int reloadMask = 0;
    unsigned updateHint = 0;
    FreeBuffer buffer = FreeBuffer::Sed;
    QStringList categories; // own row categories (empty: the layer's generic category)
    FreeKeyRule key = FreeKeyRule::ShortAndCategory;
    bool boxFill = false;    // abundance as a filled box (else a recoloured symbol)
    bool centreShort = false; // geological permeability: short boxes grow to the symbol's height
    FreeHorizontal horizontal = FreeHorizontal::None;
    // Every kind reloads only when the window leaves the held rows: writes
    // update the cache, and the reload bits of the document refresh it.
    bool forceReload = false;
    bool generic = false;
    // The generic symbol layer: its word maps to a stored category, and an
    // empty word is chosen from the categories instead of created.
    bool storedCategory = false;
    const char* popupTitle = "";
    const char* helpTopic = "";
    const char* dialogHelp = ""; // F1 of its entry dialog
    // A double click that adds over a bed ends with a pick there; one that
    // opens the dialog picks the symbol under it.
    bool pickAfterBedEntry = false;
    bool pickAfterOpen = true;
    // The abundance command finds its row and shows it in the list (else a
    // pick without the list).
    bool abundanceShows = false;
};
const FreeSymbolKind* FreeKindOfType(int type);
// The generic symbol layer's kind (no layer object type builds it).
const FreeSymbolKind& GenericSymbolKind();
// The stored category of a generic layer's word ("components" -> "rkc",
// "... clasts" -> "tbd", "cement" -> "cem", "matrix" -> "mtx",
// "porosity" -> "por", "sed. structs" -> "c_other").
QString StoredGenericCategory(const QString& word);
const std::vector<FreeSymbolKind>& FreeKinds();

// ---- library lookup --------------------------------------------------------------
// The symbol of a name (lower case): the reference map's translation serves
// when there is one; the well's own symbol ("<uwi> <name>", also translated)
// wins unless wellFirst is false. Null when neither exists.
kv::CSymbol* LookupSymbol(const CDBDictionary* dict, const QString& uwi, const QString& name,
                          bool wellFirst);
// The profile's "Well Specific" choice of section "General" (default "y").
bool WellSpecificFirst();
// Whether drawing shows abundance as arrowed sub-intervals.
bool ArrowedSubintervals(const CDBDictionary* dict);
// The repeat step in pixels of the symbol spacing at a scale.
int RepeatStep(const CDBDictionary* dict, bool metric, int scale, double pixelsPerUnit);

// ---- favourites ------------------------------------------------------------------
// The favourites a layer type offers in its context menu: entries "code:short"
// (bare short forms for trace fossils, bioturbation and permeability classes);
// a user type takes its category's KV_FAVORITES rows from the document's well
// cache.
QStringList KindFavourites(const CDBDictionary* dict, CKelvaneDoc* doc, int type,
                           const QString& userCategory);
// The library symbol a favourite of a layer type shows in the context menu:
// its kind's key (short form and library word), translated through the
// symbol references; null when the library has none.
kv::CSymbol* FavouriteMenuSymbol(const CDBDictionary* dict, int type, const QString& entry);
// The first command number of the favourites of a layer type (220 or 230);
// favourites run up to 309, below the abundance commands.
int FavouriteCommandBase(int type);
constexpr int kAbundanceCommand = 310;
// How many favourites a menu can offer from a base.
inline int MaxMenuFavourites(int base) { return kAbundanceCommand - base; }

// The category code of a user category (REF_CATEGORY of its first reference
// row); empty when there is none or the read failed.
QString LookupRefCategory(CDynaDatabase* db, const QString& category);

} // namespace kv::symlayers
