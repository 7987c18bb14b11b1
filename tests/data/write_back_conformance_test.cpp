// The conformance chain over the first writing kinds.
#include "data/write_back_conformance.h"

namespace {

using Kinds = ::testing::Types<kvtest::PercentKind, kvtest::PctLithologyKind, kvtest::DetLithologyKind,
                               kvtest::DetAccessoryKind, kvtest::CasingKind, kvtest::VisualRangeKind,
                               kvtest::SegmentKind, kvtest::RidoStarkKind, kvtest::RidoStarkTableKind>;
INSTANTIATE_TYPED_TEST_SUITE_P(Kinds, WriteBackConformance, Kinds);

} // namespace
