/*
 * Turns a layer's stored type number into a view object, and separately decides whether a user may
 * see a layer. LayerTypeOf makes an int of the stored number, and LayerClassName then checks its
 * range for every function that indexes the maker table. CreateLayerView uses the maker registered
 * for the type, or a placeholder view when the type has a name but no maker. Makers must therefore
 * be registered before the layers that need them are created. CheckLayerAccess does not touch that
 * table.
 */
#include "logview/layer_factory.h"

#include "common/dyna_database.h"
#include "common/number_text.h"
#include "logview/layer_view.h"
#include "logview/depth_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/log_sets.h"

#include <array>
#include <cmath>

namespace kv::logview {

namespace {
// The position is the type number, so an entry left out or added in the middle shifts all the
// types after it. A null entry means that the number has no layer: it can be neither registered
// nor created.
constexpr std::array<const char*, kMaxLayerType + 1> kClassNames = {
    nullptr,                        // 0
    "CCurveView",                   // 1
    nullptr,                        // 2
    "CExtRichEditView",             // 3
    "CDepthView",                   // 4
    nullptr,                        // 5
    nullptr,                        // 6
    nullptr,                        // 7
    "CBitRecordView",               // 8
    "CDrillingScheduleView",        // 9
    nullptr,                        // 10
    nullptr,                        // 11
    "CLithologyView",               // 12
    "CGrainSizeView",               // 13
    "CPorosityGradeView",           // 14
    "CPorosityTypeView",            // 15
    "CFrameworkView",               // 16
    "COilShowView",                 // 17
    "CRoundingView",                // 18
    "CSortingView",                 // 19
    nullptr,                        // 20
    "CWellCoreView",                // 21
    "CWellTestView",                // 22
    "CFormationView",               // 23
    "CDirSurveyView",               // 24
    "CDetLithologyView",            // 25
    "CSlideRotateViewExt",          // 26
    "CPctLithologyView",            // 27
    "CCurveFillExt",                // 28
    "CSedStructureView",            // 29
    "CGraphicView",                 // 30
    "CTraceFossilsView",            // 31
    "CExtFormationView",            // 32
    "CAgeView",                     // 33
    "CNBRSedStructuresView",        // 34
    "CNBRTraceFossilsView",         // 35
    "CRockAccessoryView",           // 36
    "CNBRRockAccessoriesView",      // 37
    "COilStainViewExt",             // 38
    "CCarbonateTextureView",        // 39
    "CBeddingContactView",          // 40
    "CBioturbationView",            // 41
    "CBRGeoPermView",               // 42
    "CCorePermeabilityView",        // 43
    "CNBRBioturbationView",         // 44
    "CSideWallCoreView",            // 45
    nullptr,                        // 46
    "CGenericCategoryView",         // 47
    "CPercentView",                 // 48
    "CGenericCategoryViewBR",       // 49
    "CGrainMatrixView",             // 50
    "CCarbTextureMatrixView",       // 51
    "CDiagenesisView",              // 52
    "CBRDiagenesisView",            // 53
    "CFracturesView",               // 54
    "CBRFracturesView",             // 55
    "CCoreBoxView",                 // 56
    "COilStainViewExtBR",           // 57
    nullptr,                        // 58
    "CNBRGeoPermView",              // 59
    "CCorePlugDataView",            // 60
    "CCoreSampleCodeView",          // 61
    "CMultiArrayView",              // 62
    "CDipMeterView",                // 63
    "CHoleDipMeterView",            // 64
    "CCasingView",                  // 65
    "CMDTView",                     // 66
    "CVisualRangeView",             // 67
    "CGenericUserSymbolView",       // 68
    "CBRGenericSymbolsView",        // 69
    "CCoreAnalysisView",            // 70
    "CRangeDataView",               // 71
    "CCoreAnalysisInformationView", // 72
    "CExtFaciesView",               // 73
    "CCoreIntervalTestView",        // 74
    "CRidoStarkView",               // 75
    "CCorePointTestView",           // 76
    "CVShaleView",                  // 77
    "CVShalePorosityView",          // 78
    "CVshaleMinimumView",           // 79
    "CCorePhotoMagView",            // 80
    "CCoreAnalysisLCView",          // 81
    "CPerforatedIntervalView",      // 82
};

// The table is built at the first call, so a registration that runs during static initialisation
// finds it ready. At that point only type 4 has a maker.
std::array<LayerMaker, kMaxLayerType + 1>& makers() {
    static std::array<LayerMaker, kMaxLayerType + 1> m = [] {
        std::array<LayerMaker, kMaxLayerType + 1> a;
        a[4] = [](CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) -> CLayerView* {
            return new CDepthView(pane, doc, row);
        };
        return a;
    }();
    return m;
}
} // namespace

// Cuts the fraction off, so 12.9 gives 12. Null and out-of-range numbers give 0, which has no
// class name, so CreateLayerView answers null for them.
int LayerTypeOf(const CNumberText& objType) {
    if (objType.IsNull())
        return 0;
    const double v = std::trunc(objType.GetValue(0));
    // Written as a negated range so that a value that is not a number fails too; converting such a
    // value, or one too large, to int would be undefined.
    if (!(v > -2147483648.0 && v < 2147483647.0))
        return 0;
    return int(v);
}

const char* LayerClassName(int type) {
    // Tested while the type is still signed: a negative number turned into an index would become a
    // huge one.
    if (type < 0 || type > kMaxLayerType)
        return nullptr;
    return kClassNames[std::size_t(type)];
}

// Gives back the former maker so that the caller can put it back later. An empty maker takes the
// type out again, and CreateLayerView returns to the placeholder. An empty result can mean a
// refused type or simply that no maker was set before.
LayerMaker RegisterLayerMaker(int type, LayerMaker maker) {
    if (!LayerClassName(type))
        return {};
    LayerMaker old = std::move(makers()[std::size_t(type)]);
    makers()[std::size_t(type)] = std::move(maker);
    return old;
}

bool HasLayerMaker(int type) {
    // The name test comes first because it also guards the index; `&&` skips the table for a
    // number outside it.
    return LayerClassName(type) && bool(makers()[std::size_t(type)]);
}

CLayerView* CreateLayerView(int type, CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) {
    const char* name = LayerClassName(type);
    if (!name)
        return nullptr;
    // Bound by reference, so the maker is not copied for each layer. An empty one tests false and
    // falls through to the placeholder.
    if (const LayerMaker& m = makers()[std::size_t(type)])
        return m(pane, doc, row);
    // Carries the class name along, so the placeholder knows which view it stands in for.
    return new CUnbuiltLayerView(pane, doc, row, QString::fromLatin1(name));
}

// The tests run in a fixed order: the owner passes at once, a layer of another well depends on the
// access list, and a layer of the primary well depends on the access already worked out for that
// well.
LayerAccess CheckLayerAccess(CDynaDatabase* db, const AccessCheckInput& in) {
    // Without the test for an empty owner, an empty user id would match it and pass.
    if (!in.ownerName.isEmpty() && in.userId.compare(in.ownerName, Qt::CaseInsensitive) == 0)
        return LayerAccess::Pass;
    // A layer without a well of its own counts as one of the primary well. The wells are compared
    // exactly, while the owner's name above ignores case.
    if (!in.layerUwi.isEmpty() && in.layerUwi != in.primaryUwi) {
        CAccessCtlListSet acl(db);
        acl.m_filter = AccessListFilter(in.userId, in.layerUwi);
        // Stays false when the list cannot be opened, so that case ends in a refusal like an empty
        // list.
        bool found = false;
        if (acl.Open()) {
            // One matching row is enough; its contents are not looked at.
            found = !acl.IsEOF();
            acl.Close();
        }
        if (found)
            return LayerAccess::Pass;
        // The user is told only here; a primary-well layer without access comes back as Skipped
        // with no message.
        ui().messageBox(QStringLiteral("Insufficent access privileges:\n\n\tLayer:\t") + in.layerId +
                            QStringLiteral("\n\tWell:\t") + in.layerUwi,
                        QStringLiteral("System Message"), mb::Ok | mb::IconError);
        return LayerAccess::Refused;
    }
    return in.primaryAccess ? LayerAccess::Pass : LayerAccess::Skipped;
}

} // namespace kv::logview
