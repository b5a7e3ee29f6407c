#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "KestramondCore/overlays/PointerLook.h"
#include "KestramondCore/overlays/PointerShape.h"

namespace kestramond {
namespace {

using K = SystemCursorKind;
using S = PointerShape;

// This test verifies the table from every system cursor to a shape, and that an open menu turns
// every cursor into the dot.
TEST(PointerContext, EveryCursorMapsToItsShape) {
    const std::map<S, std::set<K>> table = {
        {S::dot,
         {K::arrow, K::crosshair, K::dragCopy, K::dragLink, K::contextualMenu, K::disappearingItem,
          K::unknown, K::ambiguous}},
        {S::textBeam, {K::iBeam, K::iBeamVertical}},
        {S::resizeH,
         {K::resizeLeft, K::resizeRight, K::resizeLeftRight, K::columnResize, K::frameResizeH}},
        {S::resizeV, {K::resizeUp, K::resizeDown, K::resizeUpDown, K::rowResize, K::frameResizeV}},
        {S::resizeDiag, {K::frameResizeDiag}},
        {S::hand, {K::pointingHand, K::openHand, K::closedHand}},
        {S::notAllowed, {K::notAllowed}},
    };
    int covered = 0;
    for (const auto& [shape, kinds] : table)
        for (K kind : kinds) {
            SCOPED_TRACE(std::string(rawValue(kind)));
            EXPECT_EQ(PointerContext::shape(kind, false), shape);
            EXPECT_EQ(PointerContext::shape(kind, true), S::dot);
            ++covered;
        }
    EXPECT_EQ(covered, kSystemCursorKindCount) << "every kind is in the table once";
}

// This test verifies merging two readings of one cursor image: alike shapes keep the first kind,
// different shapes (or an ambiguous reading) give ambiguous.
TEST(PointerContext, MergeKeepsTheFirstOfAlikeShapes) {
    struct Case {
        K first, second, merged;
    };
    const Case cases[] = {
        {K::resizeLeft, K::columnResize, K::resizeLeft},
        {K::arrow, K::iBeam, K::ambiguous},
        {K::ambiguous, K::arrow, K::ambiguous},
        {K::arrow, K::crosshair, K::arrow},
        {K::frameResizeDiag, K::frameResizeDiag, K::frameResizeDiag},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointerContext::merge(c.first, c.second), c.merged)
            << rawValue(c.first) << " + " << rawValue(c.second);
}

// This test verifies when typing hides the pointer and which focused elements count as text.
TEST(PointerContext, TypingAndTextRoles) {
    EXPECT_TRUE(PointerContext::hidesOnKeyDown(true, false, false, false));
    EXPECT_FALSE(PointerContext::hidesOnKeyDown(false, false, false, false));
    EXPECT_FALSE(PointerContext::hidesOnKeyDown(true, true, false, false)) << "command or control";
    EXPECT_FALSE(PointerContext::hidesOnKeyDown(true, false, true, false)) << "synthesized";
    EXPECT_FALSE(PointerContext::hidesOnKeyDown(true, false, false, true)) << "menu open";

    struct Case {
        std::optional<std::string_view> role, subrole;
        bool text;
    };
    const Case cases[] = {
        {std::nullopt, "AXContentEditable", false},
        {"AXGroup", "AXContentEditable", true},
        {"AXComboBox", std::nullopt, true},
        {"AXSecureTextField", std::nullopt, true},
        {"AXButton", std::nullopt, false},
        {"AXButton", "AXSearchField", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointerContext::isTextRole(c.role, c.subrole), c.text)
            << c.role.value_or("none") << "/" << c.subrole.value_or("-");
}

// This test verifies the stored names: each case converts to its name and back, and a name of
// the other list (or none at all) converts to no value.
TEST(PointerContext, NamesRoundTrip) {
    for (S shape : kAllPointerShapes) EXPECT_EQ(pointerShape(rawValue(shape)), shape);
    for (K kind : allSystemCursorKinds()) EXPECT_EQ(systemCursorKind(rawValue(kind)), kind);
    EXPECT_EQ(systemCursorKind("arrow"), K::arrow);
    EXPECT_EQ(pointerShape("arrow"), std::nullopt);
    EXPECT_EQ(systemCursorKind("textBeam"), std::nullopt);
    EXPECT_EQ(rawValue(K::disappearingItem), "disappearingItem");
    EXPECT_EQ(rawValue(S::notAllowed), "notAllowed");
}

// This test verifies the drawn look of a few shapes and the badge beside a glyph's ink.
TEST(PointerLook, ParamsAndBadge) {
    EXPECT_EQ(PointerLook::params(S::dot), (PointerLook::Params{9, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PointerLook::params(S::hand), (PointerLook::Params{8, 12, 4, 90, -9, 0, 0, 0}));
    EXPECT_EQ(PointerLook::params(S::resizeDiag), (PointerLook::Params{3, 24, 3, 45, 0, 0, 5, 0}));
    EXPECT_EQ(PointerLook::params(S::notAllowed).slash, 1);
    std::set<std::string> distinct;
    for (S shape : kAllPointerShapes) {
        const auto p = PointerLook::params(shape);
        distinct.insert(std::to_string(p.disc) + std::to_string(p.barLen) + std::to_string(p.barAngle) +
                        std::to_string(p.slash) + std::to_string(p.serif));
    }
    EXPECT_EQ(distinct.size(), kAllPointerShapes.size()) << "no two shapes look alike";

    EXPECT_EQ(PointerBadge::frame(platform::Rect(0, 0, 12, 19)), platform::Rect(15, 8, 18, 18));
    EXPECT_EQ(PointerBadge::frame(platform::Rect(4, 2, 10, 10)), platform::Rect(17, 1, 18, 18));
}

}  // namespace
}  // namespace kestramond
