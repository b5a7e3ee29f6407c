/*
 * Checks rectangles, plane transforms and their 3D counterparts against values worked out by hand,
 * and compares the rotated point within a tolerance because sine and cosine round.
 */
#include <gtest/gtest.h>

#include "Platform/geometry/AffineTransform.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Transform3D.h"

using namespace platform;

TEST(Geometry, RectEdgesContainmentAndSetOperations) {
    Rect flipped{10, 20, -4, -6};  // negative sizes standardize
    EXPECT_EQ(flipped.standardized(), (Rect{6, 14, 4, 6}));
    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(Point{0, 0}));
    EXPECT_FALSE(r.contains(Point{10, 5}));  // max edge is outside
    EXPECT_EQ(r.intersection(Rect{5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
    EXPECT_TRUE(r.intersection(Rect{20, 20, 1, 1}).isNull());
    EXPECT_FALSE(r.intersects(Rect{10, 0, 5, 5}));  // touching edges only
    EXPECT_EQ(Rect::null().unionWith(r), r);
    EXPECT_EQ(r.unionWith(Rect{-5, 2, 1, 1}), (Rect{-5, 0, 15, 10}));
    // The insets run top, left, bottom, right: x = 0 + 2, y = 0 + 1, width = 10 − 2 − 4 = 4 and
    // height = 10 − 1 − 3 = 6.
    EXPECT_EQ(r.inset(EdgeInsets{1, 2, 3, 4}), (Rect{2, 1, 4, 6}));
}

TEST(Geometry, AffineConcatenationOrderAndInverse) {
    // Scale, then translate: the translation is not scaled.
    auto t = AffineTransform::scale(2, 2).concatenating(AffineTransform::translation(10, 0));
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 2}));
    auto back = t.inverted().apply(Point{12, 2});
    EXPECT_DOUBLE_EQ(back.x, 1);
    EXPECT_DOUBLE_EQ(back.y, 1);
    // A zero scale has no inverse, so inverted() hands back the transform it was given and callers
    // get no division by zero.
    EXPECT_EQ(AffineTransform::scale(0, 0).inverted(), AffineTransform::scale(0, 0));
    EXPECT_EQ(AffineTransform::translation(3, 4).apply(Rect{0, 0, 1, 1}), (Rect{3, 4, 1, 1}));
}

TEST(Geometry, Transform3DMatchesAffineAndProjects) {
    auto a = AffineTransform::rotation(0.5).concatenating(AffineTransform::translation(3, -2));
    auto t = Transform3D::fromAffine(a);
    EXPECT_TRUE(t.isAffine());
    Point p = t.apply(Point{2, 5}), q = a.apply(Point{2, 5});
    EXPECT_NEAR(p.x, q.x, 1e-12);
    EXPECT_NEAR(p.y, q.y, 1e-12);
    Transform3D persp;
    persp.m14 = 0.5;  // w = 0.5 x + 1
    // At x = 2 the divisor is w = 0.5 × 2 + 1 = 2, so (2, 4) lands on (1, 2).
    EXPECT_EQ(persp.apply(Point{2, 4}), (Point{1, 2}));
    EXPECT_TRUE(Transform3D::rotation(1, 0, 0, 0).isIdentity());
}
