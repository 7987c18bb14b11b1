// Table classes of the log layout, annotations, fonts, pictures and links, in
// creation order.
#include "schema/annotation_sets.h"
#include "schema/graphics_sets.h"
#include "schema/log_sets.h"
#include "schema/schema_registry.h"

// The vector keeps the order of the braces, from CLogConfigSet at index 0 to CLinksSet at index
// 10. Sorting the entries by name would compile just as well but would change the order in which
// the tables are created.
std::vector<CTableClassEntry> TableClassesLayout() {
    return {
        TableClass<CLogConfigSet>("CLogConfigSet"),
        TableClass<CLogTrackSet>("CLogTrackSet"),
        TableClass<CLogLayerSet>("CLogLayerSet"),
        TableClass<CLayerDisplaySet>("CLayerDisplaySet"),
        TableClass<CLayerTypeSet>("CLayerTypeSet"),
        TableClass<CPrjCurveSetSet>("CPrjCurveSetSet"),
        TableClass<CAnnotationSet>("CAnnotationSet"),
        TableClass<CRTFAnnotationSet>("CRTFAnnotationSet"),
        TableClass<CRichFontSet>("CRichFontSet"),
        TableClass<CGraphicsSet>("CGraphicsSet"),
        TableClass<CLinksSet>("CLinksSet"),
    };
}
