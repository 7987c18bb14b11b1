// Table classes of the second group, in creation order (parents first).
#include "schema/schema_registry.h"

#include "schema/curve_analysis_sets.h"
#include "schema/digital_curve_sets.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/sample_desc_sets.h"

// The caller gets its own vector, made anew on each call. Removing or adding an entry shifts the
// index of those behind it, so a class should be looked up by its name rather than by a remembered
// position.
std::vector<CTableClassEntry> TableClassesSecond() {
    // Group classes stand ahead of the classes they share a name with: CGenericGroupSet before
    // CGenericSet, CDetLithologyGroupSet before CDetLithologySet, CMultiArrayGroupSet before
    // CMultiArraySet. In the same way CDigitalCurveSet precedes its digit, scale and data classes,
    // and CCurveAnalysisSet precedes CCurveAnalysisScaleSet. Keep these pairs in order when moving
    // lines.
    return {
        TableClass<CGenericGroupSet>("CGenericGroupSet"),
        TableClass<CGenericSet>("CGenericSet"),
        TableClass<CFillTypesSet>("CFillTypesSet"),
        TableClass<CPercentSet>("CPercentSet"),
        TableClass<CPercentFillSet>("CPercentFillSet"),
        TableClass<CDetLithologyGroupSet>("CDetLithologyGroupSet"),
        TableClass<CDetLithologySet>("CDetLithologySet"),
        TableClass<CDetLithScaleSet>("CDetLithScaleSet"),
        TableClass<CDetAccessorySet>("CDetAccessorySet"),
        TableClass<CGeoPermeabilitySet>("CGeoPermeabilitySet"),
        TableClass<COilStainSet>("COilStainSet"),
        TableClass<CRockPropertySet>("CRockPropertySet"),
        TableClass<CNBRSymbolSet>("CNBRSymbolSet"),
        TableClass<CSampleDescSet>("CSampleDescSet"),
        TableClass<CSampleDataSet>("CSampleDataSet"),
        TableClass<CGeologyDescTextSet>("CGeologyDescTextSet"),
        TableClass<CLithDescSummarySet>("CLithDescSummarySet"),
        TableClass<CLithDescTpSet>("CLithDescTpSet"),
        TableClass<CGeologyDictSet>("CGeologyDictSet"),
        TableClass<CCommentSet>("CCommentSet"),
        TableClass<CDigitalCurveSet>("CDigitalCurveSet"),
        TableClass<CDigitalCurveDigitSet>("CDigitalCurveDigitSet"),
        TableClass<CDigitalCurveScaleSet>("CDigitalCurveScaleSet"),
        TableClass<CDigitalCurveDataSet>("CDigitalCurveDataSet"),
        TableClass<CCurveAnalysisSet>("CCurveAnalysisSet"),
        TableClass<CCurveAnalysisScaleSet>("CCurveAnalysisScaleSet"),
        TableClass<CMultiArrayGroupSet>("CMultiArrayGroupSet"),
        TableClass<CMultiArraySet>("CMultiArraySet"),
    };
}
