/*
 * Tests how key codes become directions. A Layout binds four keys to the left and four to the
 * right cluster, in the slot order up, left, down, right, while the arrow cluster is fixed. Its
 * constructors drop repeated and arrow keys, so the lookups meet each key in one place at most.
 * They take the layout plus the enabled clusters, and slot turns the held keys into one of eight
 * compass positions.
 */
#include "KestramondCore/input/DirectionKeys.h"
#include "tests/core/input/KeyCodes.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using namespace testkeys;

using Dir = DirectionKeys::Dir;
using Cluster = DirectionKeys::Cluster;
using Layout = DirectionKeys::Layout;
using Verdict = Layout::Verdict;
using Slots = DirectionKeys::Slots;
using Keys = std::vector<std::optional<std::uint16_t>>;

constexpr std::uint16_t kUp = 126, kLeft = 123, kDown = 125, kRight = 124;
constexpr std::uint16_t kBracket = 33, kBackslash = 42;
constexpr auto none = std::nullopt;

// A refused key leaves its slot empty and the others do not move up: with S already on the left,
// {S, 40} on the right becomes {none, 40, none, none}. The slot index decides the direction, so
// closing the gap would turn 40 from left into up.
TEST(DirectionKeys, LayoutNormalises) {
    struct Case {
        const char* name;
        Keys left, right;
        Slots expectedLeft, expectedRight;
    };
    const Case cases[] = {
        {"short side is padded", {kW}, {}, {kW, none, none, none}, {none, none, none, none}},
        {"long side keeps four", {kW, kA, kS, kD, 3}, {}, {kW, kA, kS, kD}, {}},
        {"arrow key cannot be bound", {kUp, kA, kS, kD}, {}, {none, kA, kS, kD}, {}},
        {"twice bound keeps the left place",
         {kW, kA, kS},
         {kS, 40},
         {kW, kA, kS, none},
         {none, 40, none, none}},
        {"twice in one side keeps the lower slot", {kW, kW}, {}, {kW, none, none, none}, {}},
    };
    for (const auto& c : cases) {
        Layout layout(c.left, c.right);
        EXPECT_EQ(layout.left(), c.expectedLeft) << c.name;
        EXPECT_EQ(layout.right(), c.expectedRight) << c.name;
    }
    EXPECT_EQ(Layout::standard().left(), (Slots{kW, kA, kS, kD}));
    EXPECT_EQ(Layout::standard().right(), (Slots{kBracket, 41, 39, kBackslash}));
    EXPECT_EQ(Layout(), Layout::standard());
}

// Each side is stored as four integers, with -1 for an empty slot. A side that is missing or has
// three numbers falls back to the standard one as a whole, while a single bad number empties just
// its own slot: 70000 and -7 do not fit a 16-bit key code, 65535 does.
TEST(DirectionKeys, StoredForm) {
    using Stored = DirectionKeys::StoredForm;
    const Slots stdLeft = Layout::standard().left();
    const Slots stdRight = Layout::standard().right();
    struct Case {
        const char* name;
        std::optional<Stored> stored;
        Slots left, right;
    };
    const Case cases[] = {
        {"left given", Stored{{"left", {13, -1, 1, 2}}}, {kW, none, kS, kD}, stdRight},
        {"three numbers", Stored{{"left", {13, 0, 1}}}, stdLeft, stdRight},
        {"out of range",
         Stored{{"right", {70000, 65535, -7, 40}}},
         stdLeft,
         {none, 65535, none, 40}},
        {"nothing stored", std::nullopt, stdLeft, stdRight},
        {"empty dictionary", Stored{}, stdLeft, stdRight},
        // The stored right side reuses W, which the standard left side keeps.
        {"clash with the standard side",
         Stored{{"right", {13, 14, 15, 16}}},
         stdLeft,
         {none, 14, 15, 16}},
    };
    for (const auto& c : cases) {
        Layout layout(c.stored);
        EXPECT_EQ(layout.left(), c.left) << c.name;
        EXPECT_EQ(layout.right(), c.right) << c.name;
    }
    // Empty slots must be written as -1 and not skipped, or the reloaded side would have three
    // numbers and revert to the standard keys.
    const Layout edited(Keys{kW, none, kS, kD}, Keys{none, 41, 39, kBackslash});
    EXPECT_EQ(edited.stored(), (Stored{{"left", {13, -1, 1, 2}}, {"right", {-1, 41, 39, 42}}}));
    EXPECT_EQ(Layout(edited.stored()), edited);
}

// A verdict of ok means the key may go in, taken names the direction and cluster that already has
// it, and fixed means the target cannot be edited. A key is no obstacle to itself in the slot it
// already occupies. When setting refuses, it returns an equal layout without a reason, so the
// reason has to come from verdict.
TEST(DirectionKeys, VerdictsAndSetting) {
    const Layout layout = Layout::standard();
    struct Case {
        const char* name;
        std::uint16_t key;
        int slot;
        Cluster cluster;
        Verdict expected;
    };
    const Case cases[] = {
        {"key already there", kW, 0, Cluster::left, Verdict::ok()},
        {"key elsewhere", kW, 1, Cluster::left, Verdict::taken(Dir::up, Cluster::left)},
        {"arrow key", kLeft, 0, Cluster::right, Verdict::taken(Dir::left, Cluster::arrows)},
        {"free key", 40, 2, Cluster::right, Verdict::ok()},
        {"arrows are fixed", 40, 0, Cluster::arrows, Verdict::fixed()},
        {"slot 4", 40, 4, Cluster::left, Verdict::fixed()},
        {"slot -1", 40, -1, Cluster::left, Verdict::fixed()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.verdict(c.key, c.slot, c.cluster), c.expected) << c.name;

    const Layout withK = layout.setting(40, 1, Cluster::right);
    EXPECT_EQ(withK.right(), (Slots{kBracket, 40, 39, kBackslash}));
    EXPECT_EQ(layout.setting(kW, 1, Cluster::right), layout);  // taken: refused
    EXPECT_EQ(layout.setting(40, 0, Cluster::arrows), layout);
    EXPECT_EQ(layout.setting(40, 7, Cluster::left), layout);
    EXPECT_EQ(layout.setting(none, 0, Cluster::left).left(), (Slots{none, kA, kS, kD}));
}

// Several names map to one cluster: wasd gives left, punct and ijkl give right. Unknown names are
// dropped, duplicates collapse in the set, and matching is case-sensitive, so the title form
// Arrows finds nothing.
TEST(DirectionKeys, ClusterNames) {
    using Set = DirectionKeys::ClusterSet;
    EXPECT_EQ(DirectionKeys::clusters({"wasd", "punct", "nonsense"}),
              (Set{Cluster::left, Cluster::right}));
    EXPECT_EQ(DirectionKeys::clusters({"ijkl", "arrows", "arrows"}),
              (Set{Cluster::arrows, Cluster::right}));
    EXPECT_EQ(DirectionKeys::clusters({"Arrows"}), Set{});
    EXPECT_EQ(DirectionKeys::clusters({}), Set{});
    EXPECT_EQ(DirectionKeys::allClusters(), DirectionKeys::clusters({"arrows", "left", "right"}));
    std::vector<std::string_view> raw, titles;
    for (Cluster c : Cluster::allCases) {
        raw.push_back(c.rawValue());
        titles.push_back(c.title());
    }
    EXPECT_EQ(raw, (std::vector<std::string_view>{"arrows", "left", "right"}));
    EXPECT_EQ(titles, (std::vector<std::string_view>{"Arrows", "Left hand", "Right hand"}));
}

// cluster looks through the whole layout, whereas isDirection, dir and liveKeys count only enabled
// clusters; backslash therefore belongs to the right cluster and yet is no direction here.
TEST(DirectionKeys, Lookups) {
    const Layout layout = Layout::standard();
    const DirectionKeys::ClusterSet arrowsAndLeft{Cluster::arrows, Cluster::left};
    EXPECT_EQ(DirectionKeys::cluster(kBackslash, layout), Cluster::right);
    EXPECT_EQ(DirectionKeys::cluster(40, layout), std::nullopt);
    EXPECT_TRUE(DirectionKeys::isDirection(kD, arrowsAndLeft, layout));
    EXPECT_FALSE(DirectionKeys::isDirection(kBackslash, arrowsAndLeft, layout));
    EXPECT_EQ(DirectionKeys::dir(kS, arrowsAndLeft, layout), Dir::down);
    EXPECT_EQ(DirectionKeys::dir(kRight, arrowsAndLeft, layout), Dir::right);
    EXPECT_EQ(DirectionKeys::dir(kBracket, arrowsAndLeft, layout), std::nullopt);
    EXPECT_EQ(DirectionKeys::liveKeys(arrowsAndLeft, layout),
              (std::set<std::uint16_t>{kUp, kLeft, kDown, kRight, kW, kA, kS, kD}));
    EXPECT_EQ(DirectionKeys::liveKeys({}, layout), std::set<std::uint16_t>{});
}

// Slots run clockwise from up at 0 in steps of 45 degrees, so right is 2, down 4 and left 6. Held
// keys are first merged into a set of directions: W with the up arrow is still just up, slot 0.
// Opposite directions, or three at once, have no slot.
TEST(DirectionKeys, CompassSlot) {
    const Layout layout = Layout::standard();
    const DirectionKeys::ClusterSet left{Cluster::left};
    const DirectionKeys::ClusterSet all = DirectionKeys::allClusters();
    struct Case {
        const char* name;
        std::vector<std::uint16_t> held;
        DirectionKeys::ClusterSet enabled;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"W and D", {kW, kD}, left, 1},
        {"D and W", {kD, kW}, left, 1},
        {"opposite", {kW, kS}, left, std::nullopt},
        {"disabled cluster", {kW}, {Cluster::arrows}, std::nullopt},
        {"up and backslash across clusters",
         {kUp, kBackslash},
         {Cluster::arrows, Cluster::right},
         1},
        {"nothing", {}, all, std::nullopt},
        {"up", {kUp}, all, 0},
        {"right", {kRight}, all, 2},
        {"right and down", {kRight, kS}, all, 3},
        {"down", {kDown}, all, 4},
        {"down and left", {kA, kDown}, all, 5},
        {"left", {kLeft}, all, 6},
        {"up and left", {kW, kLeft}, all, 7},
        {"two keys, one direction", {kW, kUp}, all, 0},
        {"three directions", {kW, kA, kD}, all, std::nullopt},
        {"unbound key ignored", {40, kW}, all, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectionKeys::slot(c.held, c.enabled, layout), c.expected) << c.name;
}

// Dir is a set of directions: up and right are one bit each and combine to 3. A glyph exists just
// for a single direction; a combined or empty set gives an empty string.
TEST(DirectionKeys, Dirs) {
    EXPECT_EQ(DirectionKeys::arrowGlyph(Dir::up), "↑");
    EXPECT_EQ(DirectionKeys::arrowGlyph(Dir::right), "→");
    EXPECT_EQ(DirectionKeys::arrowGlyph(Dir::down), "↓");
    EXPECT_EQ(DirectionKeys::arrowGlyph(Dir::left), "←");
    EXPECT_EQ(DirectionKeys::arrowGlyph(Dir{Dir::up, Dir::right}), "");
    EXPECT_EQ(DirectionKeys::arrowGlyph(Dir{}), "");
    const Dir upRight{Dir::up, Dir::right};
    EXPECT_EQ(upRight.rawValue, 3);
    EXPECT_TRUE(upRight.contains(Dir::right));
    EXPECT_FALSE(upRight.contains(Dir::down));
    // This is the slot order of a layout side, not the clockwise order of the compass slots.
    EXPECT_EQ(DirectionKeys::ordered,
              (std::array<Dir, 4>{Dir::up, Dir::left, Dir::down, Dir::right}));
}

}  // namespace
}  // namespace kestramond
