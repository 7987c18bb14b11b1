// Every writing kind runs the same chain: add, update, delete, three undos and
// three redos, with the database and the cache compared after every step; and
// a database error in the middle of a write changes nothing.
#include "data/write_back_conformance.h"
#include "data/write_back_kinds.h"

namespace {

using Kinds = ::testing::Types<kvtest::PercentKind, kvtest::PctLithologyKind, kvtest::DetLithologyKind,
                               kvtest::DetAccessoryKind, kvtest::CasingKind, kvtest::VisualRangeKind,
                               kvtest::SegmentKind, kvtest::RidoStarkKind, kvtest::RidoStarkTableKind>;
INSTANTIATE_TYPED_TEST_SUITE_P(WriteBackCore, WriteBackConformance, Kinds);

} // namespace
