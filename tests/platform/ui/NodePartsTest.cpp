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

// This test verifies that a part made in its node's own allocation is copied out with the node:
// a copy, and a part moved or assigned from the lent one, hold their own, which outlive the
// node they came from; a second part of such a node is made at its first write as ever.
TEST(NodePartsTest, APartMadeWithItsNodeIsCopiedOutAndOutlivesIt) {
    std::optional<Node> copy;
    Node assigned;
    detail::NodePart<Color> moved, moveAssigned;
    {
        const View dot = fill(Circle(), Color::rgb(1, 0, 0));
        copy.emplace(*dot.node());
        assigned = *dot.node();
        copy->shapeStyle().color = Color::rgb(0, 0, 1);
        EXPECT_EQ(dot.node()->shapeStyle().color, Color::rgb(1, 0, 0));

        Color storage = Color::rgb(0, 1, 0);
        detail::NodePart<Color> lent;
        lent.lend(storage);
        EXPECT_EQ(&lent.get(), &storage);
        lent.edit() = Color::rgb(0, 0.5, 0);
        EXPECT_EQ(storage, Color::rgb(0, 0.5, 0));
        moved = detail::NodePart<Color>(std::move(lent));
        detail::NodePart<Color> second;
        second.lend(storage);
        moveAssigned = std::move(second);
        EXPECT_NE(&moved.get(), &storage);
        EXPECT_NE(&moveAssigned.get(), &storage);
        storage = Color::rgb(1, 1, 1);
    }
    EXPECT_EQ(copy->shape().name(), "Circle");
    EXPECT_EQ(copy->shapeStyle().color, Color::rgb(0, 0, 1));
    EXPECT_EQ(assigned.shapeStyle().color, Color::rgb(1, 0, 0));
    EXPECT_EQ(moved.get(), Color::rgb(0, 0.5, 0));
    EXPECT_EQ(moveAssigned.get(), Color::rgb(0, 0.5, 0));

    const View shadowed = ColorView(Color::rgb(0, 0, 0)).shadow(Color::rgb(0, 0, 0, 0.5), 4, 0, 2);
    const View turned = shadowed.rotationEffect(30, {0, 0});
    EXPECT_EQ(shadowed.node()->color(), Color::rgb(0, 0, 0, 0.5));
    EXPECT_EQ(shadowed.node()->children[0].node()->color(), Color::rgb(0, 0, 0));
    EXPECT_EQ(turned.node()->anchor(), (UnitPoint{0, 0}));
    Node both = *shadowed.node();
    both.anchor() = {1, 1};
    EXPECT_EQ(both.color(), Color::rgb(0, 0, 0, 0.5));
    EXPECT_EQ(both.anchor(), (UnitPoint{1, 1}));
    EXPECT_EQ(shadowed.node()->anchor(), UnitPoint::center());
}

}  // namespace
}  // namespace platform::ui
