/*
 * Turns the text of a class name into a new buffer through one constant table that pairs names
 * with maker functions. Creation scans the table and calls the matching maker, and the name
 * listing walks the same entries, so the two cannot disagree. Nothing is registered at run time: a
 * further buffer class becomes known here only once it has its own table line and its header is
 * included above.
 */
#include "data/buffer_classes.h"

#include "data/annotation_buffers.h"
#include "data/annotation_write_back.h"
#include "data/casing_buffer.h"
#include "data/core_analysis_buffer.h"
#include "data/core_buffers.h"
#include "data/core_test_buffer.h"
#include "data/curve_buffers.h"
#include "data/curve_write_back.h"
#include "data/det_lithology_buffer.h"
#include "data/dictionary_buffers.h"
#include "data/display_buffers.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "data/percent_buffer.h"
#include "data/range_buffer.h"
#include "data/rido_stark_buffer.h"
#include "data/symbol_write_back.h"
#include "data/welldata_buffers.h"

#include <iterator>

namespace {

// Wraps the constructor, whose address cannot be taken, so that every class fits the one function
// pointer type in the table. B must be a complete, non-abstract class derived from CBuffer with a
// default constructor, or its table line does not compile.
template <class B>
CBuffer* Make() {
    return new B();
}

struct BufferClass {
    const char* name;
    CBuffer* (*make)();
};

// One table, kept in the library that defines the classes, so that every
// class is there whenever creation by name is used.
#define KV_BUFFER_CLASS(Class) {#Class, &Make<Class>}
// The macro builds the text and the maker from the same token, so they cannot drift apart:
// KV_BUFFER_CLASS(CSymbolBuffer) gives {"CSymbolBuffer", &Make<CSymbolBuffer>}. The order here is
// the order BufferClassNames returns, so CBuffer has to stay first.
const BufferClass kClasses[] = {
    KV_BUFFER_CLASS(CBuffer),
    KV_BUFFER_CLASS(CGraphicBuffer),
    KV_BUFFER_CLASS(CLinksBuffer),
    KV_BUFFER_CLASS(CCommentBuffer),
    KV_BUFFER_CLASS(CLithInterbedBuffer),
    KV_BUFFER_CLASS(CRTFAnnoBuffer),
    KV_BUFFER_CLASS(CAnnotationBuffer),
    KV_BUFFER_CLASS(CCasingBuffer),
    KV_BUFFER_CLASS(CCoreAnalysisBuffer),
    KV_BUFFER_CLASS(CCoreAnalysisGroupBuffer),
    KV_BUFFER_CLASS(CCoreBoxBuffer),
    KV_BUFFER_CLASS(CCorePlugBuffer),
    KV_BUFFER_CLASS(CCorePermeabilityBuffer),
    KV_BUFFER_CLASS(CWellCoreBuffer),
    KV_BUFFER_CLASS(CCoreTestBuffer),
    KV_BUFFER_CLASS(CCoreTestTableBuffer),
    KV_BUFFER_CLASS(CKVCurveBuffer),
    KV_BUFFER_CLASS(CKVCurveScaleBuffer),
    KV_BUFFER_CLASS(CCurveAnalysisScaleBuffer),
    KV_BUFFER_CLASS(CCurveFillBuffer),
    KV_BUFFER_CLASS(CMultiArrayBuffer),
    KV_BUFFER_CLASS(CDetLithologyBuffer),
    KV_BUFFER_CLASS(CDetLithScaleBuffer),
    KV_BUFFER_CLASS(CDetAccessoryBuffer),
    KV_BUFFER_CLASS(CChoiceListBuffer),
    KV_BUFFER_CLASS(CColorTypeSetBuffer),
    KV_BUFFER_CLASS(CSymbolBuffer),
    KV_BUFFER_CLASS(CFavoritesBuffer),
    KV_BUFFER_CLASS(CLayerDisplayBuffer),
    KV_BUFFER_CLASS(CGenericBuffer),
    KV_BUFFER_CLASS(CFillTypeBuffer),
    KV_BUFFER_CLASS(CLithIntervalBuffer),
    KV_BUFFER_CLASS(CPctLithologyBuffer),
    KV_BUFFER_CLASS(CPercentBuffer),
    KV_BUFFER_CLASS(CVisualRangeBuffer),
    KV_BUFFER_CLASS(CSegmentBuffer),
    KV_BUFFER_CLASS(CRidoStarkDataBuffer),
    KV_BUFFER_CLASS(CRidoStarkTableDataBuffer),
    KV_BUFFER_CLASS(CNBRSymbolBuffer),
    KV_BUFFER_CLASS(CGeoPermeabilityBuffer),
    KV_BUFFER_CLASS(COilStainBuffer),
    KV_BUFFER_CLASS(CFormationBuffer),
    KV_BUFFER_CLASS(CDirSurveyPointBuffer),
    KV_BUFFER_CLASS(CBitRecordBuffer),
    KV_BUFFER_CLASS(CWellTestBuffer),
    KV_BUFFER_CLASS(CDrillingScheduleBuffer),
    KV_BUFFER_CLASS(CMDTBuffer),
    KV_BUFFER_CLASS(CDipMeterBuffer),
    KV_BUFFER_CLASS(CRangeDataBuffer),
    KV_BUFFER_CLASS(CSideWallCoreBuffer),
    KV_BUFFER_CLASS(CSlideBuffer),
};
#undef KV_BUFFER_CLASS

} // namespace

CBuffer* CreateBufferByClassName(const QString& className) {
    // The match is exact and case matters: "cbuffer" finds nothing, and neither does an empty
    // name.
    for (const BufferClass& c : kClasses)
        if (className == QLatin1String(c.name))
            return c.make();
    return nullptr;
}

QStringList BufferClassNames() {
    QStringList names;
    for (const BufferClass& c : kClasses)
        names << QLatin1String(c.name);
    return names;
}
