// Lithology and dictionary table classes, in creation order (parents first).
#include "schema/dictionary_sets.h"
#include "schema/lithology_sets.h"
#include "schema/schema_registry.h"

// Returned by value, with the order of the braces kept: CLithLogSet is at index 0 and
// CWellSymbolStagingSet at index 20.
std::vector<CTableClassEntry> TableClassesLithology() {
    // Insert a new class after the classes whose tables it depends on, even if that splits a run
    // of similar names. One of the included headers must declare it, and its name is written
    // twice, as type and as text, since nothing here derives one from the other.
    return {
        TableClass<CLithLogSet>("CLithLogSet"),
        TableClass<CLithIntervalSet>("CLithIntervalSet"),
        TableClass<CLithRockTypeSet>("CLithRockTypeSet"),
        TableClass<CLithInterbedSet>("CLithInterbedSet"),
        TableClass<CLithCatTypeSet>("CLithCatTypeSet"),
        TableClass<CLithCatSubInterval1Set>("CLithCatSubInterval1Set"),
        TableClass<CLithCatSubInterval2Set>("CLithCatSubInterval2Set"),
        TableClass<CLithGrainSizeSet>("CLithGrainSizeSet"),
        TableClass<CLithCarbonateTextureSet>("CLithCarbonateTextureSet"),
        TableClass<CLithOilShowSet>("CLithOilShowSet"),
        TableClass<CLithRockClassSet>("CLithRockClassSet"),
        TableClass<CLithRockColorSet>("CLithRockColorSet"),
        TableClass<CChoiceListSet>("CChoiceListSet"),
        TableClass<CSymbolSet>("CSymbolSet"),
        TableClass<CSymbolRefSet>("CSymbolRefSet"),
        TableClass<CColorTypeSet>("CColorTypeSet"),
        TableClass<CFavoritesSet>("CFavoritesSet"),
        TableClass<CWellChoiceSet>("CWellChoiceSet"),
        TableClass<CWellSymbolSet>("CWellSymbolSet"),
        TableClass<CWellSymbolRefSet>("CWellSymbolRefSet"),
        TableClass<CWellSymbolStagingSet>("CWellSymbolStagingSet"),
    };
}
