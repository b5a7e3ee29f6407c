// Boolean shapes and strokes of paths: what they fill, and that equal inputs give equal paths.

#include <gtest/gtest.h>

#include "Platform/drawing/Path.h"

namespace platform::drawing {
namespace {

TEST(PathShapesTest, IntersectionKeepsOnlyTheSharedArea) {
    const Path a = Path::rect({0, 0, 40, 40});
    const Path b = Path::roundedRect({20, 20, 40, 40}, 6);
    const Path both = a.intersection(b);
    EXPECT_TRUE(both.contains({30, 30}));
    EXPECT_FALSE(both.contains({10, 10}));
    EXPECT_FALSE(both.contains({50, 50}));
    EXPECT_EQ(both, a.intersection(b));
    EXPECT_TRUE(a.intersection(Path::rect({100, 100, 5, 5})).isEmpty());
}

TEST(PathShapesTest, SubtractingCutsOnlyInsideTheShape) {
    const Path square = Path::rect({0, 0, 40, 40});
    const Path disc = Path::ellipse({30, 30, 20, 20});
    const Path cut = square.subtracting(disc);
    EXPECT_FALSE(cut.contains({38, 38}));
    EXPECT_FALSE(cut.contains({45, 45}));  // outside both: never filled by the cut
    EXPECT_TRUE(cut.contains({10, 10}));
    EXPECT_TRUE(cut.contains({38, 5}));
    EXPECT_EQ(cut, square.subtracting(disc));
    // Either winding of the shape gives the same fill.
    Path reversed;
    reversed.moveTo({0, 0});
    reversed.lineTo({0, 40});
    reversed.lineTo({40, 40});
    reversed.lineTo({40, 0});
    reversed.close();
    EXPECT_FALSE(reversed.subtracting(disc).contains({38, 38}));
    EXPECT_TRUE(reversed.subtracting(disc).contains({10, 10}));
}

TEST(PathShapesTest, AStrokedOutlineFillsARingOfItsWidth) {
    const Path circle = Path::ellipse({0, 0, 100, 100});
    const Path ring = circle.strokedPath(4, LineCap::butt, LineJoin::miter, 10);
    EXPECT_TRUE(ring.contains({50, 0.5}));
    EXPECT_TRUE(ring.contains({50, -1.5}));
    EXPECT_FALSE(ring.contains({50, -2.5}));
    EXPECT_FALSE(ring.contains({50, 50}));
    const Rect box = ring.bounds();
    EXPECT_NEAR(box.minX(), -2, 0.05);
    EXPECT_NEAR(box.maxX(), 102, 0.05);
    EXPECT_TRUE(Path::rect({0, 0, 10, 10}).strokedPath(0).isEmpty());
    // A square's corners are mitred.
    const Path square = Path::rect({0, 0, 10, 10}).strokedPath(2);
    EXPECT_TRUE(square.contains({-0.9, -0.9}));
}

}  // namespace
}  // namespace platform::drawing
