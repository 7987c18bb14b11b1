// The curve sample block: byte format, searches and the order-keeping edits.
#include "common/xy_binary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each y is ten times its x, so a search for y 200 must land on the sample with x 20.
CXYBinary Make(const std::vector<double>& xs) {
    CXYBinary a;
    for (double x : xs)
        a.Append(x, x * 10);
    return a;
}

std::vector<double> Xs(const CXYBinary& a) {
    std::vector<double> v;
    for (int i = 0; i < a.GetCount(); ++i)
        v.push_back(a.GetX(i));
    return v;
}

TEST(XYBinary, StoredFormIsLittleEndianPairsWithoutHeader) {
    CXYBinary a;
    EXPECT_EQ(a.GetCount(), 0);
    // One record is two 8-byte doubles, so a new array starts with a block for a single sample.
    EXPECT_EQ(a.GetBlockSize(), 16);
    ASSERT_TRUE(a.Append(1.0, -2.5));
    const QByteArray b = a.GetBytes();
    ASSERT_EQ(b.size(), 16);
    // 1.0 = 0x3FF0000000000000, -2.5 = 0xC004000000000000, low byte first.
    EXPECT_EQ(b.toHex(), QByteArray("000000000000f03f00000000000004c0"));

    CXYBinary back;
    back.SetBytes(b);
    EXPECT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetX(0), 1.0);
    EXPECT_EQ(back.GetY(0), -2.5);
}

TEST(XYBinary, PartialRecordAndOutOfRangeReads) {
    CXYBinary a;
    // Two records of 16 bytes plus 7 stray bytes: the count is the whole part of 39 / 16, and the
    // tail is ignored.
    a.SetBytes(Make({10, 20}).GetBytes() + QByteArray(7, 'x')); // 39 bytes
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetX(1), 20.0);
    // An index outside the array reads as 0.0, the same as a stored zero, so callers must check
    // the count to tell them apart.
    EXPECT_EQ(a.GetX(2), 0.0);
    EXPECT_EQ(a.GetY(-1), 0.0);
}

TEST(XYBinary, FindRelations) {
    // The less-than relations give the nearest sample at or below the value, the greater-than ones
    // the nearest at or above it. With 25, "<=" stops at index 1 (20) and ">=" at index 2 (30).
    // The strict forms skip an equal sample, so 20 with "<" gives index 0. No match and an unknown
    // relation both give -1.
    const CXYBinary a = Make({10, 20, 30});
    struct Case {
        double value;
        const char* relation;
        int expected;
    } cases[] = {
        {20, "<", 0},   {20, ">", 2},   {25, "<=", 1},  {25, ">=", 2},  {35, ">", -1},
        {5, "<", -1},   {20.00000000001, "=", 1},       {20, "<=", 1},  {20, ">=", 1},
        {10, "<", -1},  {30, ">", -1},  {25, "=", -1},  {5, ">=", 0},   {35, "<=", 2},
        {20, "?", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a.FindX(c.value, c.relation), c.expected) << c.value << " " << c.relation;
    EXPECT_EQ(a.FindY(200, "="), 1);
}

TEST(XYBinary, EmptyArray) {
    CXYBinary a;
    for (const char* r : {"=", "<", "<=", ">", ">="})
        EXPECT_EQ(a.FindX(1, r), -1) << r;
    EXPECT_EQ(a.GetX(0), 0.0);
    // An array without samples counts as ordered, so callers need no special case for it.
    EXPECT_TRUE(a.IsMonotonic(true));
    a.EnsureOrder(true);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_FALSE(a.ShiftRange(0, 10, 5));
    EXPECT_FALSE(a.RemoveX(1));
}

TEST(XYBinary, FreedArrayRefusesAppendUntilGivenABlock) {
    CXYBinary a = Make({1, 2});
    // A freed array differs from an empty one: both count 0, but only the empty one has a block
    // and accepts samples. SetAllocSizes brings the block back, even when given zeros.
    a.Free();
    EXPECT_FALSE(a.HasBlock());
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_FALSE(a.Append(1, 1));
    a.SetAllocSizes(0, 0);
    EXPECT_TRUE(a.Append(1, 1));
    EXPECT_EQ(a.GetCount(), 1);
}

TEST(XYBinary, AppendGrowsPastManyBlocks) {
    CXYBinary a;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(a.Append(i, -i));
    EXPECT_EQ(a.GetCount(), 1000);
    EXPECT_EQ(a.GetBytes().size(), 16000); // only the used bytes are stored
    EXPECT_EQ(a.GetX(999), 999.0);
    EXPECT_EQ(a.GetY(500), -500.0);
}

TEST(XYBinary, InsertKeepsOrderAndReplacesEqualX) {
    CXYBinary a = Make({10, 30});
    EXPECT_TRUE(a.Insert(20, 1));
    EXPECT_TRUE(a.Insert(5, 2));
    EXPECT_TRUE(a.Insert(40, 3));
    EXPECT_EQ(Xs(a), (std::vector<double>{5, 10, 20, 30, 40}));
    // The new sample takes the place of the one at x 20, so the count stays 5 and only its y needs
    // checking.
    EXPECT_TRUE(a.Insert(20 + 1e-11, 99)); // equal within the tolerance
    EXPECT_EQ(a.GetCount(), 5);
    EXPECT_EQ(a.GetY(2), 99.0);
}

TEST(XYBinary, RemoveXRemovesEveryEqualSample) {
    CXYBinary a = Make({10, 20, 20, 20, 30});
    EXPECT_TRUE(a.RemoveX(20));
    EXPECT_EQ(Xs(a), (std::vector<double>{10, 30}));
    EXPECT_FALSE(a.RemoveX(20));
}

TEST(XYBinary, OrderChecks) {
    CXYBinary down = Make({30, 20, 10});
    // EnsureOrder turns the whole sequence round rather than sorting it, and a leading pair that
    // is not ascending is enough to trigger that. So 10, 10, 20 becomes 20, 10, 10.
    down.EnsureOrder(true);
    EXPECT_EQ(Xs(down), (std::vector<double>{10, 20, 30}));
    CXYBinary equalHead = Make({10, 10, 20});
    equalHead.EnsureOrder(true); // equal first two reverse
    EXPECT_EQ(Xs(equalHead), (std::vector<double>{20, 10, 10}));
    // IsMonotonic accepts equal neighbours in the direction asked for. StrictOrder does not: it
    // returns 1 for rising, -1 for falling and 0 for anything else, with fewer than two samples
    // counted as rising.
    EXPECT_TRUE(Make({10, 10, 20}).IsMonotonic(true));
    EXPECT_FALSE(Make({10, 20, 15}).IsMonotonic(true));
    EXPECT_TRUE(Make({30, 20, 20}).IsMonotonic(false));
    const struct {
        std::vector<double> xs;
        int order;
    } strict[] = {{{}, 1}, {{5}, 1}, {{1, 2, 3}, 1}, {{3, 2, 1}, -1}, {{1, 1, 2}, 0}, {{1, 3, 2}, 0}, {{3, 1, 2}, 0}};
    for (const auto& c : strict)
        EXPECT_EQ(Make(c.xs).StrictOrder(), c.order) << c.xs.size();
}

// Records appended at once read back as appended one by one, after those held.
TEST(XYBinary, AppendRecordsAfterHeldOnes) {
    const std::vector<double> xs = {1, 2, 3}, ys = {-1, 0.5, 1e300};
    // The second pass appends 1,200,000 samples, about 19 MB in 16-byte records, so a bulk append
    // that differs from single appends only at large sizes is caught too.
    for (bool big : {false, true}) {
        CXYBinary one = Make({0});
        CXYBinary many = Make({0});
        std::vector<double> bx, by;
        for (int k = 0; k < (big ? 400000 : 1); ++k)
            for (std::size_t i = 0; i < xs.size(); ++i) {
                // Steps of 10 keep x rising from one group to the next: 1, 2, 3, then 11, 12, 13.
                bx.push_back(xs[i] + 10 * k);
                by.push_back(ys[i]);
                one.Append(bx.back(), by.back());
            }
        ASSERT_TRUE(many.AppendRecords(bx.data(), by.data(), qsizetype(bx.size())));
        EXPECT_EQ(many.GetBytes(), one.GetBytes());
    }
    CXYBinary freed;
    freed.Free();
    EXPECT_FALSE(freed.AppendRecords(xs.data(), ys.data(), 3));
}

TEST(XYBinary, ShiftRange) {
    // The samples from top to base move by newTop - top. In the first case that is 5, so 20 and 30
    // become 25 and 35. Samples outside the moved range stay, unless the range at its new place
    // covers them: in the second case it spans 35 to 45, so 40 goes.
    struct Case {
        double top, base, newTop;
        std::vector<double> expected;
    } cases[] = {
        {20, 30, 25, {10, 25, 35, 40, 50}},
        {20, 30, 35, {10, 35, 45, 50}},      // the sample at 40 is covered and dropped
        {40, 20, 45, {10, 20, 30, 45, 55}},  // base above top: to the last sample
        {40, 50, 15, {10, 15, 25, 30}},      // moved up: 20 covered; 30 passed over and kept
    };
    for (const Case& c : cases) {
        CXYBinary a = Make({10, 20, 30, 40, 50});
        EXPECT_TRUE(a.ShiftRange(c.top, c.base, c.newTop));
        EXPECT_EQ(Xs(a), c.expected) << c.top << " " << c.base << " " << c.newTop;
    }
    CXYBinary a = Make({10, 20});
    EXPECT_FALSE(a.ShiftRange(60, 50, 0)); // top below the last sample
    // A refused shift leaves the samples in place.
    EXPECT_EQ(a.GetCount(), 2);
}

TEST(XYBinary, CopyIsDeepAndKeepsSizes) {
    CXYBinary a = Make({1, 2});
    a.SetAllocSizes(100, 200);
    CXYBinary b;
    b = a;
    // The copy is made before this change, so a copy that shared the block would show 55 instead
    // of 10.
    a.UpdateAtX(1, 55);
    EXPECT_EQ(b.GetY(0), 10.0);
    EXPECT_EQ(b.GetBlockSize(), 32); // exactly the byte length
    // Assigning an array to itself must not release the block before it has been read, or both
    // samples would be lost.
    b = b;
    EXPECT_EQ(b.GetCount(), 2);
    CXYBinary freed;
    freed.Free();
    // The freed state is copied as well: the target gives up the block it held.
    b = freed;
    EXPECT_FALSE(b.HasBlock());
}

TEST(XYBinary, RemoveOutOfRangeSortsAndDropsHugeValues) {
    CXYBinary a;
    a.Append(30, 1);
    a.Append(1e10, 1);
    a.Append(10, -1e9);
    a.Append(20, 2);
    a.Append(30, 3);
    // A limit applies to both members of a pair: x 1e10 removes one sample, y -1e9 another. What
    // is left is sorted by x, and the two samples at 30 merge into one.
    EXPECT_TRUE(a.RemoveOutOfRange(0));
    EXPECT_EQ(Xs(a), (std::vector<double>{20, 30}));
    EXPECT_EQ(a.GetY(1), 3.0); // the later duplicate wins
}

} // namespace
