// Rounded-rectangle regions: corners cut by quarter ellipses, edges straight.
#include "platform/draw_types.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(RoundRectRegion, CornersAreRoundedEdgesStraight) {
    const Region r = Region::roundRect(0, 0, 100, 60, 40, 40);
    EXPECT_EQ(r.box(), Rect(0, 0, 100, 60));
    EXPECT_FALSE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(99, 59));
    EXPECT_TRUE(r.contains(50, 0));
    EXPECT_TRUE(r.contains(0, 30));
    EXPECT_TRUE(r.contains(20, 20));
    // A corner smaller than two pixels, an empty or a reversed rectangle.
    EXPECT_EQ(Region::roundRect(0, 0, 10, 10, 1, 1), Region::rect(0, 0, 10, 10));
    EXPECT_TRUE(Region::roundRect(5, 5, 5, 20, 4, 4).isEmpty());
    EXPECT_EQ(Region::roundRect(100, 60, 0, 0, 40, 40), r);
    // Corners larger than the rectangle make an ellipse.
    const Region e = Region::roundRect(0, 0, 30, 20, 90, 90);
    EXPECT_EQ(e, Region::ellipse(0, 0, 30, 20));
    EXPECT_TRUE(e.contains(15, 10));
    EXPECT_FALSE(e.contains(1, 1));
}
