/*
 * Checks the editing operations on a menu's layers: removing, renaming, keying, choosing the start
 * and restoring an older structure, plus the row geometry, undo routing and name rules that go
 * with them. Most of the menu tests build a small Menu with menuKeyed, apply an operation and look
 * at both its return value and the menu left behind. Several operations report whether they
 * changed something, so a call that changes the menu is paired with one that must leave it alone.
 * Rules with many variants sit in Case tables that one loop runs through.
 */
#include "KestramondCore/model/LayerEditing.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/MenuLayers.h"
#include "tests/core/model/TestPill.h"

namespace kestramond {
namespace {

using testing::labelsOf;
using testing::pill;
using testing::TestPill;
using testing::uid;
using Menu = MenuLayers<TestPill>;
using platform::Uuid;

// Layers named "L1"…"Ln" with ids uid("L1")…, keyed as given, starting on layer 1.
Menu menuKeyed(std::vector<std::string> keys) {
    Menu m;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string name = "L" + std::to_string(i + 1);
        // The fields are filled by position, and several neighbours are strings, so a changed
        // field order could still compile. Each pill takes its label from its layer, which lets a
        // test tell whose pills it got back.
        m.layers.push_back({uid(name), name, keys[i], "", {pill(name + "-pill")}});
    }
    // The caller must pass at least one key, because front() on an empty vector is undefined.
    m.startLayerID = m.layers.front().id;
    return m;
}

TEST(LayerRemoval, NeighbourTakesFocusAndLayerOneTakesTheStart) {
    Menu one = menuKeyed({"1"});
    // Comparing with a full copy means a refused removal must not touch names, keys or the start
    // either.
    Menu before = one;
    EXPECT_EQ(one.removeLayer(uid("L1")), std::nullopt);
    EXPECT_EQ(one, before) << "the last layer is never removed";

    Menu m = menuKeyed({"1", "2", "3"});
    // The neighbour is the next layer, or the previous one when the layer is last: L2 gives L3,
    // and L3 gives L2.
    EXPECT_EQ(m.neighbour(uid("L2")), uid("L3"));
    EXPECT_EQ(m.neighbour(uid("L3")), uid("L2"));
    EXPECT_EQ(m.neighbour(uid("nowhere")), std::nullopt);
    EXPECT_EQ(m.removeLayer(uid("nowhere")), std::nullopt);

    // Starting on the layer about to go forces the start to move. The index in the result is
    // zero-based and refers to the list before the removal, so L2 gives 1.
    m.startLayerID = uid("L2");
    auto removed = m.removeLayer(uid("L2"));
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->index, 1);
    EXPECT_EQ(removed->layer.name, "L2");
    EXPECT_EQ(labelsOf(removed->layer.slices), std::vector<std::string>{"L2-pill"});
    EXPECT_TRUE(removed->startMoved);
    EXPECT_EQ(removed->neighbour, uid("L3"));
    EXPECT_EQ(m.startLayerID, uid("L1")) << "the start goes to layer 1, not the neighbour";
    EXPECT_EQ(m.layers.size(), 2u);

    // L1 and L3 are left, so L3 is last and its neighbour is L1. The start already sits on L1,
    // hence startMoved is false.
    auto last = m.removeLayer(uid("L3"));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->startMoved);
    EXPECT_EQ(last->neighbour, uid("L1"));
}

// The return value tells whether the stored name changed after trimming, so "  Work  " over "Work"
// gives false. An input of spaces alone is accepted and stores an empty name, which is a change
// unless the name was empty already.
TEST(LayerRename, TrimsWhiteSpaceAndLineBreaks) {
    struct Case {
        const char* name;
        const char* current;
        const char* input;
        bool changed;
        const char* stored;
    };
    const Case cases[] = {
        {"trimmed both ends", "Old", " \t New name\n", true, "New name"},
        {"unicode spaces trimmed", "Old", "\u00A0Work\u2028", true, "Work"},
        {"same name", "Work", "Work", false, "Work"},
        {"same after trimming", "Work", "  Work  ", false, "Work"},
        {"spaces alone empty the name", "Work", "   ", true, ""},
        {"already empty", "", " \n", false, ""},
    };
    for (const auto& c : cases) {
        Menu m = menuKeyed({"1"});
        m.layers[0].name = c.current;
        EXPECT_EQ(m.renameLayer(uid("L1"), c.input), c.changed) << c.name;
        EXPECT_EQ(m.layers[0].name, c.stored) << c.name;
    }
    Menu m = menuKeyed({"1"});
    EXPECT_FALSE(m.renameLayer(uid("nowhere"), "x"));
}

// For the same input setLayerKey must return the verdict that layerKeyVerdict gave. Keys lose
// spaces and tabs at both ends but keep line breaks, unlike names: "4\n" is stored as it stands.
TEST(LayerKeyVerdicts, VerdictsAndWhatSettingStores) {
    using V = LayerKeyVerdict;
    struct Case {
        const char* name;
        std::vector<std::string> keys;  // layer keys; the edited layer is L2
        const char* input;
        V verdict;
        const char* stored;  // L2's key afterwards
    };
    const Case cases[] = {
        {"same key with spaces around", {"1", "3"}, "  3\t", V::unchanged(), "3"},
        {"empty clears", {"1", "3"}, "", V::cleared(), ""},
        {"spaces alone clear", {"1", "3"}, "   ", V::cleared(), ""},
        {"nothing to clear", {"1", ""}, " ", V::unchanged(), ""},
        {"held by another layer", {"2", "3"}, "2", V::duplicate(0), "3"},
        {"held by a later layer", {"1", "3", "x"}, "x", V::duplicate(2), "3"},
        {"case-sensitive", {"a", "3"}, "A", V::set(), "A"},
        {"line breaks are not trimmed", {"1", "3"}, "4\n", V::set(), "4\n"},
        {"free key is set trimmed", {"1", "3"}, " 7 ", V::set(), "7"},
    };
    for (const auto& c : cases) {
        Menu m = menuKeyed(c.keys);
        EXPECT_EQ(m.layerKeyVerdict(uid("L2"), c.input), c.verdict) << c.name;
        Menu before = m;
        EXPECT_EQ(m.setLayerKey(uid("L2"), c.input), c.verdict) << c.name;
        EXPECT_EQ(m.layers[1].key, c.stored) << c.name;
        // A duplicate carries the zero-based index of the layer holding the key, for example 2 for
        // "x" in keys 1, 3, x. It is therefore tested by kind, so that the index does not matter
        // here.
        if (c.verdict == V::unchanged() || c.verdict.kind == V::Kind::duplicate) {
            EXPECT_EQ(m, before) << c.name << ": nothing changes";
        }
    }
    Menu m = menuKeyed({"1"});
    EXPECT_EQ(m.setLayerKey(uid("nowhere"), "2"), V::noSuchLayer());
}

// A focus key belongs to at most one layer, so giving shift to L3 takes it from L1. Repeating a
// call that has already taken effect returns false.
TEST(LayerFocusKeys, OnlyTheFourNamesAndOneLayerEach) {
    Menu m = menuKeyed({"1", "2", "3"});
    EXPECT_TRUE(m.setLayerFocusKey(uid("L1"), "shift"));
    EXPECT_FALSE(m.setLayerFocusKey(uid("L1"), "shift"));
    EXPECT_TRUE(m.setLayerFocusKey(uid("L3"), "shift"));
    EXPECT_EQ(m.layers[0].focusKey, "") << "the key moves to the other layer";
    EXPECT_EQ(m.layers[2].focusKey, "shift");

    // Names are matched exactly, so a capital, a leading space or an unknown name acts like the
    // empty string. Each round works on a copy, because the first call clears L3 and the next name
    // needs it set again.
    for (const char* bad : {"Shift", "fn", " shift", ""}) {
        Menu n = m;
        EXPECT_TRUE(n.setLayerFocusKey(uid("L3"), bad)) << bad << " clears a set key";
        EXPECT_EQ(n.layers[2].focusKey, "") << bad;
        EXPECT_FALSE(n.setLayerFocusKey(uid("L2"), bad)) << bad << " on a layer without one";
    }
    EXPECT_FALSE(m.setLayerFocusKey(uid("nowhere"), "option"));
}

TEST(LayerStart, OnlyAnExistingOtherLayer) {
    // menuKeyed starts on L1, so choosing L1 again returns false, the same answer as for an
    // unknown id.
    Menu m = menuKeyed({"1", "2"});
    EXPECT_FALSE(m.setStartLayer(uid("L1")));
    EXPECT_FALSE(m.setStartLayer(uid("nowhere")));
    EXPECT_TRUE(m.setStartLayer(uid("L2")));
    EXPECT_EQ(m.startLayerID, uid("L2"));
}

TEST(LayerStructure, RestoreBringsBackLayersAndKeepsTodaysPills) {
    Menu saved = menuKeyed({"1", "2", "3"});
    saved.startLayerID = uid("L3");
    saved.layers[0].focusKey = "option";

    Menu current = saved;
    current.removeLayer(uid("L2"));                                               // deleted since
    current.add("Added", {pill("new")}, [](std::string_view) { return false; });  // added since
    current.renameLayer(uid("L1"), "Renamed");
    current.layers[0].slices = {pill("edited")};  // edited since
    current.startLayerID = uid("L1");
    current.fixedEightSlots = false;

    // The call is made on the saved menu and takes the current one as argument. Names, focus keys,
    // the set of layers and the start come from the saved side; pills of a layer that still exists
    // come from the current side. L1 thus gets its old name back but keeps the pill "edited".
    Menu restored = saved.structureRestored(current);
    // Three layers means that Added is dropped together with its pill, while L2 returns to its old
    // place.
    ASSERT_EQ(restored.layers.size(), 3u);
    EXPECT_EQ(restored.layers[0].name, "L1");
    EXPECT_EQ(restored.layers[0].focusKey, "option");
    EXPECT_EQ(labelsOf(restored.layers[0].slices), std::vector<std::string>{"edited"});
    EXPECT_EQ(restored.layers[1], saved.layers[1]) << "the deleted layer with its saved pills";
    EXPECT_EQ(restored.startLayerID, uid("L3"));
    EXPECT_FALSE(restored.fixedEightSlots) << "the seat mode is today's";
}

// After a removal the later layers move up one place. The result is the first later key that
// differs from its new position, counted from 1, together with that position. Without L1, keys 2
// and 3 stand at positions 1 and 2, which gives {"2", 1}. With keys 1, 1, 2 the later ones land on
// 1 and 2 and match, so there is nothing to report.
TEST(LayerKeyShift, FirstLaterKeyThatWillNotMatchItsPosition) {
    using Shift = Menu::KeyShift;
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* removing;
        std::optional<Shift> expected;
    };
    const Case cases[] = {
        {"removing layer 1", {"1", "2", "3"}, "L1", Shift{"2", 1}},
        {"removing the last", {"1", "2", "3"}, "L3", std::nullopt},
        {"removing layer 2", {"1", "2", "3"}, "L2", Shift{"3", 2}},
        {"an empty key is skipped", {"1", "", "3"}, "L1", Shift{"3", 2}},
        {"keys already match", {"1", "1", "2"}, "L1", std::nullopt},
        {"no such layer", {"1", "2"}, "nowhere", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(menuKeyed(c.keys).keyShiftNote(uid(c.removing)), c.expected) << c.name;
}

TEST(LayerArchive, MainPillsThenTheirAlternativesWithoutBlanks) {
    TestPill blank = TestPill::blankHost();
    // The four pills cover a host with an alternative, a blank host whose alternative D must
    // survive, a blank alone, and a host whose alternative is blank.
    std::vector<TestPill> pills{pill("A").withAlt(pill("B")), blank.withAlt(pill("D")),
                                TestPill::blankHost(), pill("C").withAlt(TestPill::blankHost())};
    auto archived = Menu::archive(pills);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(labelsOf(archived), (std::vector<std::string>{"A", "B", "D", "C"}));
    // An alternative left in place would make B appear twice, on its own and inside A.
    for (const auto& p : archived) EXPECT_FALSE(p.altItem()) << p.label;
}

// Offsets are measured from the middle of the row: button i of n sits at (i - (n - 1) / 2) *
// spacing, so the first of three at spacing 40 is at -40. The extent adds half a button on each
// side: 40 + 30 / 2 = 55. A negative count still leaves one button.
TEST(LayerRowGeometry, CountsOffsetsExtentsAndSteps) {
    EXPECT_EQ(LayerRow::buttonCount(3), 4);
    EXPECT_EQ(LayerRow::buttonCount(-2), 1);
    EXPECT_EQ(LayerRow::buttonCount(20), 21);
    EXPECT_DOUBLE_EQ(LayerRow::offset(0, 3, 40), -40);
    EXPECT_DOUBLE_EQ(LayerRow::offset(1, 4, 40), -20);
    EXPECT_EQ(LayerRow::extent(3, 40, 30), (LayerRow::Extent{-55, 55}));
    EXPECT_EQ(LayerRow::extent(0, 40, 30), (LayerRow::Extent{0, 0}));
    EXPECT_EQ(LayerRow::union_({-55, 55}, std::nullopt), (LayerRow::Extent{-55, 55}));
    EXPECT_EQ(LayerRow::union_({-55, 20}, LayerRow::Extent{-10, 70}), (LayerRow::Extent{-55, 70}));
    EXPECT_DOUBLE_EQ(LayerRow::viewY(100, 30), 130);
    EXPECT_DOUBLE_EQ(LayerRow::screenY(100, 30), 70);

    struct Case {
        int from, count, by;
        std::optional<int> expected;
    };
    // Steps wrap round the row: 1 + 6 = 7 in a row of 4 gives 3, and 1 - 9 = -8 gives 0. There is
    // no result for a step of 0, a row of one, or a start outside 0 to count - 1. In the INT32_MAX
    // row, 3 + 2147483647 does not fit a 32-bit int, so the sum must not be formed in one; its
    // remainder by 4 is 2.
    const Case cases[] = {
        {0, 4, -1, 3},
        {3, 4, 1, 0},
        {1, 4, 6, 3},
        {1, 4, -9, 0},
        {0, 1, 1, std::nullopt},
        {1, 4, 0, std::nullopt},
        {-1, 4, 1, std::nullopt},
        {4, 4, 1, std::nullopt},
        {3, 4, INT32_MAX, 2},
        {0, 4, INT32_MIN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerRow::stepped(c.from, c.count, c.by), c.expected)
            << c.from << " of " << c.count << " by " << c.by;
}

TEST(ArrangeGates, SwitchEditAndUndoRoutes) {
    EXPECT_TRUE(ArrangeLayerSwitch::allowed(false, false));
    EXPECT_FALSE(ArrangeLayerSwitch::allowed(true, false));
    EXPECT_FALSE(ArrangeLayerSwitch::allowed(false, true));
    EXPECT_TRUE(ArrangeLayerEdit::allowed(false));
    EXPECT_FALSE(ArrangeLayerEdit::allowed(true));

    using R = ArrangeUndo::Route;
    struct Case {
        bool structural, sameMenu, exists, showing;
        R expected;
    };
    // The order of the conditions decides. A different menu wins over the rest, then a structural
    // undo restores the menu even when exists is false, then a false exists gives gone even when
    // showing is true. After that, showing picks between here and switchFirst.
    const Case cases[] = {
        {true, false, true, true, R::otherMenu},    {false, false, false, false, R::otherMenu},
        {true, true, false, false, R::restoreMenu}, {false, true, true, true, R::here},
        {false, true, true, false, R::switchFirst}, {false, true, false, true, R::gone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrangeUndo::route(c.structural, c.sameMenu, c.exists, c.showing), c.expected)
            << c.structural << c.sameMenu << c.exists << c.showing;
}

TEST(LayerNames, EchoesALaneIgnoringCaseAndSpaces) {
    // The name under test is trimmed, line breaks included, and compared without regard to case. A
    // blank name is never an echo, even against a list that holds blank lanes.
    const std::vector<std::string> lanes{"Apps", "Window", " Deck"};
    EXPECT_TRUE(LayerNames::echoesALane(" apps ", lanes));
    EXPECT_TRUE(LayerNames::echoesALane("WINDOW\n", lanes));
    EXPECT_FALSE(LayerNames::echoesALane("deck", lanes)) << "lane names are not trimmed";
    EXPECT_FALSE(LayerNames::echoesALane("", lanes));
    EXPECT_FALSE(LayerNames::echoesALane("   ", {"", " "}));
    EXPECT_FALSE(LayerNames::echoesALane("Work", lanes));
}

}  // namespace
}  // namespace kestramond
