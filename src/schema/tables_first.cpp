// Table classes of the first group, in creation order (parents first).
#include "schema/schema_registry.h"

#include "schema/access_sets.h"
#include "schema/core_image_sets.h"
#include "schema/core_plug_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

// Each call builds a new vector, so the caller owns the result and can change it without affecting
// the next call. Since nothing is built until then, the list does not depend on the order in which
// static objects of different files are initialized.
std::vector<CTableClassEntry> TableClassesFirst() {
    // List position is creation position: CWellSet is entry 0 and CSystemOptionSet comes last.
    // Keep the text equal to the template argument by hand, because CWell2Set paired with
    // "CWell3Set" would still compile.
    return {
        TableClass<CWellSet>("CWellSet"),
        TableClass<CProjectSet>("CProjectSet"),
        TableClass<CWell2Set>("CWell2Set"),
        TableClass<CWell3Set>("CWell3Set"),
        TableClass<CWellSectionSet>("CWellSectionSet"),
        TableClass<CWellCoreSet>("CWellCoreSet"),
        TableClass<CAccessCtlListSet>("CAccessCtlListSet"),
        TableClass<CCoreAnalysisGroupSet>("CCoreAnalysisGroupSet"),
        TableClass<CCoreAnalysisSet>("CCoreAnalysisSet"),
        TableClass<CCoreAnalysisSectionsSet>("CCoreAnalysisSectionsSet"),
        TableClass<CCoreBoxSet>("CCoreBoxSet"),
        TableClass<CCoreRowSet>("CCoreRowSet"),
        TableClass<CCoreHeaderSet>("CCoreHeaderSet"),
        TableClass<CCorePlugGroupSet>("CCorePlugGroupSet"),
        TableClass<CCorePlugDataSet>("CCorePlugDataSet"),
        TableClass<CCoreTestSet>("CCoreTestSet"),
        TableClass<CCorePermeabilitySet>("CCorePermeabilitySet"),
        TableClass<CRidoStarkDataSet>("CRidoStarkDataSet"),
        TableClass<CSideWallCoreRunSet>("CSideWallCoreRunSet"),
        TableClass<CSideWallCoreSet>("CSideWallCoreSet"),
        TableClass<CBusinessAssociateSet>("CBusinessAssociateSet"),
        TableClass<CSystemSetupSet>("CSystemSetupSet"),
        TableClass<CSequenceSet>("CSequenceSet"),
        TableClass<CSystemOptionSet>("CSystemOptionSet"),
    };
}
