#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "Platform/ui/View.h"

namespace platform::ui {
namespace {

// This test verifies that a packed optional gives back exactly what it was given: no value stays
// no value, and every number keeps its bits, NaN and the signed zero included.
TEST(NodePartsTest, APackedOptionalKeepsEveryNumberAndTheAbsence) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::optional<double> cases[] = {
        std::nullopt,
        0.0,
        -0.0,
        1.5,
        -320,
        inf,
        -inf,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(),
        std::numeric_limits<double>::denorm_min(),
    };
    for (const auto& given : cases) {
        PackedOptional packed;
        EXPECT_FALSE(packed.has_value());
        packed = given;
        const std::optional<double> back = packed;
        ASSERT_EQ(back.has_value(), given.has_value()) << (given ? *given : 0);
        EXPECT_EQ(static_cast<bool>(packed), given.has_value());
        if (!given) {
            EXPECT_EQ(packed.value_or(7), 7);
            continue;
        }
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*packed), std::bit_cast<std::uint64_t>(*given));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(packed.value_or(7)),
                  std::bit_cast<std::uint64_t>(*given));
    }
}

// This test verifies that a node reads the defaults of the parts it never set, and that a copy
// of a node holds parts of its own: changing the copy leaves the first as it was.
TEST(NodePartsTest, ANodeReadsDefaultsOfUnsetPartsAndACopyOwnsItsParts) {
    const View plain = Text("words");
    const Node& node = *plain.node();
    EXPECT_EQ(node.shape().name(), "Rectangle");
    EXPECT_FALSE(node.shapeStyle().color.has_value());
    EXPECT_FALSE(node.draw());
    EXPECT_FALSE(node.optAnimation().has_value());
    EXPECT_EQ(node.transition(), Transition{});
    EXPECT_EQ(node.anchor(), UnitPoint::center());

    const View dot = fill(Circle(), Color::rgb(1, 0, 0)).animation(Animation::linear(0.2), 1);
    Node copy = *dot.node();
    copy.optAnimation() = std::nullopt;
    copy.anchor() = {0, 1};
    EXPECT_TRUE(dot.node()->optAnimation().has_value());
    EXPECT_EQ(dot.node()->anchor(), UnitPoint::center());
    Node shape = *dot.node()->children[0].node();
    shape.shapeStyle().color = Color::rgb(0, 0, 1);
    EXPECT_EQ(dot.node()->children[0].node()->shapeStyle().color, Color::rgb(1, 0, 0));
    EXPECT_EQ(shape.shape().name(), "Circle");
}

}  // namespace
}  // namespace platform::ui
