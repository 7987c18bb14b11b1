#pragma once
// The texts a lithology bed is drawn from: rock codes and the pattern keys of
// coloured mudrocks, sample-quality marks, contact abbreviations and hatch
// names. Pure functions, so that the tables can be checked without drawing.
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>

struct LithComponent;
struct LayerMenuItem;
class CDBDictionary;
namespace kv {
class CSymbol;
}

namespace kv::lithology {

// MAJOR_ROCK_TYPE lower-cased, with "sh ..." and "clyst ..." cut to their code;
// trimmed when asked.
QString RockCode(const QString& majorRockType, bool trim);
// A shale, claystone or "cly" bed whose modifier is not "blk" is drawn by colour.
bool IsColouredMudrock(const QString& code, const QString& modifier);
// The text of a rock fill: the modifier joins a one-word rock; lower case, trimmed.
QString RockFillText(const QString& rock, const QString& modifier);
// The colour text of a mudrock's sub-interval top .. base ("m gy", "dk - lt gy", ...).
QString MudrockColourText(const LithComponent& c, const QString& code, double top, double base);
// The whole bed's pattern text ("sh m gy"), the modifier and the claystone rule applied.
QString MudrockBedText(const LithComponent& c, double top, double base);

// The sample-quality mark ("?" for "questionable", else the first character);
// empty for no sample quality.
QString SampleQualityMark(const QString& quality);
// "Ore", "Non Ore" and "N/A" narrow the bed but draw no mark.
bool DrawsSampleMark(const QString& quality);

// The abbreviation of a contact or surface name; false (out untouched) when unknown.
bool GetContactAbbreviation(const QString& name, QString* out);
// The hatch index (0..5) of a hatch name; 0 for any unknown name.
int HatchIndex(const QString& name);
// The eight rows (top first, 0 bits in the foreground) of a hatch index.
const std::uint8_t* HatchRows(int index);

// The general library-symbol key of a text and a category ("sh m gy rock"),
// redirected through the dictionary's symbol references; lower case.
QString SymbolKey(const CDBDictionary* dict, const QString& text, const QString& category);
// The library symbol of a general key: the well's own ("<uwi> <key>") first
// unless "Well Specific" of section "General" is "n". Null when neither exists.
kv::CSymbol* FindLibrarySymbol(const CDBDictionary* dict, const QString& uwi, const QString& key);
// A context-menu popup of favourites ("category:short form"): one item with
// the symbol's picture per favourite whose library symbol exists, id firstId
// plus its index (favourites without a symbol keep their index). The key is
// the short form, a blank and the category (the short form alone for "tbd"
// when tbdAlone), looked up through the symbol references when asked.
LayerMenuItem FavouriteSymbolPopup(const CDBDictionary* dict, const QString& caption, const QStringList& entries,
                                   int firstId, bool tbdAlone, bool throughReferences);

// " AND <column> = ?" with the text bound, or " AND <column> IS NULL" for an
// empty text: empty texts are stored as NULL, which "= ?" never matches.
QString KeyTextTerm(const char* column, const QString& value, QVariantList& params);

} // namespace kv::lithology
