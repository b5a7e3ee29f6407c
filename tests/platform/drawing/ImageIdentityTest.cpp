/*
 * Checks that copies of an image keep its identity value, while separately made images differ in
 * it yet still compare equal.
 */
#include <gtest/gtest.h>

#include "Platform/drawing/Image.h"

namespace {

using platform::drawing::Image;

TEST(ImageIdentity, CopiesShareItNewImagesNeverReuseIt) {
    const auto a = Image::blank({10, 10});
    const auto copy = a;
    EXPECT_EQ(copy.identity.value, a.identity.value);
    const auto b = Image::blank({10, 10});
    EXPECT_NE(b.identity.value, a.identity.value);
    EXPECT_EQ(a, b) << "identity stays out of value equality";
    auto withSizes = a;
    // Representations do count in equality: one extra entry, even holding a null pointer, makes
    // the copy unequal.
    withSizes.representations.push_back({64, 64, nullptr});
    EXPECT_NE(withSizes, a);
}

}  // namespace
