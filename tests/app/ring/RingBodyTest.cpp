// The ring body as a whole: the stack in its common states (golden dumps of layers, z, opacity
// and hit testing), which state re-evaluates it, the change handlers and the presentation
// animation.

#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/Motion.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "RingFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::type;

// The cases drive the model and the simulated clock, then look at the outcome in three ways: text
// dumps of the view tree, counts of how often a view was evaluated, and the bubble indices that
// content keeps. Calling host() between two model changes matters, because change handlers skip
// the first value they see and a state set before the first build counts as no change.
class RingBodyTest : public testing::RingFixture {
protected:
    // A running total, so tests compare it before and after a change instead of expecting a fixed
    // number.
    int bodyEvaluations() { return probe().find(type<KestramondContent>()).evaluations(); }
};

// One model is carried through all four dumps, so each state builds on the one before and the
// order of the steps is part of what the goldens record.
TEST_F(RingBodyTest, StackGoldens) {
    model.isPresented = true;
    platform::testing::expectGolden("ring_stack_plain", probe().dump());

    setRow(1, folder("Apps"));
    openFolder(1, 7);
    platform::testing::expectGolden("ring_stack_folder_open", probe().dump());

    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[2] = withAlt(petals[2]);
    model.satelliteSlices = petals;
    model.editArrangeMode = true;
    model.editDragSatAltIndex = 2;
    model.editDragSatAltID = petals[2].altAction()->id;
    platform::testing::expectGolden("ring_stack_arrange_sat_alt_drag", probe().dump());

    // The drag and the open folder are undone before the ring turns into a compass; otherwise
    // their layers could show up in the last golden.
    model.editArrangeMode = false;
    model.editDragSatAltIndex = std::nullopt;
    model.editDragSatAltID = std::nullopt;
    model.satelliteParent = std::nullopt;
    model.satelliteSlices = std::vector<SliceConfig>{};
    model.menuKind = RingKind::compass;
    model.compassTransition = CompassTransition::committed(3, 0.5, "main");
    platform::testing::expectGolden("ring_stack_compass_committed", probe().dump());
}

TEST_F(RingBodyTest, HoverReevaluatesNeitherTheBodyNorTheWatch) {
    model.isPresented = true;
    const int before = bodyEvaluations();
    const int watchBefore = probe().find(type<HoverBubbleWatch>()).evaluations();
    model.hoveredPillContact = 3;
    model.satelliteHovered = 1;
    EXPECT_EQ(bodyEvaluations(), before);
    EXPECT_EQ(probe().find(type<HoverBubbleWatch>()).evaluations(), watchBefore);
    model.isGhost = true;
    EXPECT_EQ(bodyEvaluations(), before) << "isGhost is read unobserved";
    // This change is observed, so the count must rise by one. It also proves that the counter
    // works and that the unchanged counts above mean something.
    model.showHitTestDebug = true;
    EXPECT_EQ(bodyEvaluations(), before + 1);
}

// The index and the visible bubble are separate: the index says which pill's wait ran out, while
// the view also checks that the pill still qualifies. A set index is therefore no proof that a
// bubble is on screen.
TEST_F(RingBodyTest, HoverShowsABubbleAfterASecondThatClearsOnDismissal) {
    SliceConfig shortcut = pill("Copy");
    shortcut.hotkey = "cmd+c";
    setRow(2, shortcut);
    model.isPresented = true;
    // Builds the ring before the hover, so that the hover arrives as a change and starts the wait.
    host();
    model.hoveredPillContact = 2;
    host();
    // The two steps straddle the one second limit: nothing at 0.99 s, the bubble at 1.01 s.
    advance(0.99);
    EXPECT_FALSE(content.hotkeyBubbleIndex.peek());
    advance(0.02);
    EXPECT_EQ(content.hotkeyBubbleIndex.peek(), 2);
    EXPECT_TRUE(probe().exists(platform::testing::text(*content.bubbleText(shortcut))));

    model.stickySelection = 2;
    EXPECT_FALSE(probe().exists(platform::testing::text(*content.bubbleText(shortcut))))
        << "a bubble that stops qualifying vanishes";
    EXPECT_EQ(content.hotkeyBubbleIndex.peek(), 2) << "while its index stays set";

    model.isPresented = false;
    host();
    EXPECT_FALSE(content.hotkeyBubbleIndex.peek());
}

// This test verifies that a petal's bubble follows the petal hover: it shows beside the petal a
// second after the hover lands there, none shows for a petal left within its second, a hover
// that leaves and comes back within one turn keeps its wait, and leaving hides the bubble.
TEST_F(RingBodyTest, PetalHoverShowsItsBubbleAfterASecond) {
    setRow(1, folder("Apps"));
    openFolder(1, 4);
    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[1].hotkey = "cmd+j";
    petals[2].hotkey = "cmd+k";
    model.satelliteSlices = petals;
    model.isPresented = true;
    host();
    model.satelliteHovered = 1;
    advance(0.5);
    model.satelliteHovered = 2;
    // The clock is now at 1.49 s from the first hover. Petal 1's wait would have ended at 1.0 s,
    // so a wait that was not cancelled would show here, while petal 2's runs until 1.5 s.
    advance(0.99);
    EXPECT_FALSE(content.satBubbleIndex.peek()) << "petal 1 was left within its second";
    // Leaving and returning happen with no clock step between them. The bubble at 1.51 s shows
    // that the wait begun at 0.5 s went on; a new one would have lasted until 2.49 s.
    model.satelliteHovered = std::nullopt;
    model.satelliteHovered = 2;
    advance(0.02);
    EXPECT_EQ(content.satBubbleIndex.peek(), 2);
    EXPECT_TRUE(probe().exists(platform::testing::text(*content.bubbleText(petals[2]))));
    model.satelliteHovered = std::nullopt;
    // Lets the pending change be handled without any time passing, so the index clears at once
    // while the bubble's text may still be fading.
    advance(0);
    EXPECT_FALSE(content.satBubbleIndex.peek());
    advance(0.2);  // its fade out
    EXPECT_FALSE(probe().exists(platform::testing::text(*content.bubbleText(petals[2]))));
}

TEST_F(RingBodyTest, AltLayerToggleHidesBubblesAndSchedulesThemAgain) {
    SliceConfig shortcut = pill("Copy");
    shortcut.hotkey = "cmd+c";
    setRow(2, shortcut);
    model.isPresented = true;
    host();
    model.hoveredPillContact = 2;
    host();
    advance(1.01);
    ASSERT_EQ(content.hotkeyBubbleIndex.peek(), 2);
    // The pointer stays on pill 2 throughout. The toggle alone clears the bubble, and a full new
    // second has to pass before it returns.
    model.altLayerActive = true;
    host();
    EXPECT_FALSE(content.hotkeyBubbleIndex.peek());
    advance(1.01);
    EXPECT_EQ(content.hotkeyBubbleIndex.peek(), 2);
}

TEST_F(RingBodyTest, FolderCloseClearsThePetalBubbleButASwitchDoesNot) {
    setRow(1, folder("Apps"));
    openFolder(1, 4);
    model.isPresented = true;
    host();
    // Sets the index directly instead of waiting for a hover, so what follows depends on the
    // folder change alone.
    content.satBubbleIndex.set(2);
    // The parent goes from 1 to 3 without being empty in between, which counts as a switch; the
    // later change to no parent is the close that clears the index.
    model.satelliteParent = 3;
    host();
    EXPECT_EQ(content.satBubbleIndex.peek(), 2) << "switching folders keeps it";
    model.satelliteParent = std::nullopt;
    host();
    EXPECT_FALSE(content.satBubbleIndex.peek());
}

TEST_F(RingBodyTest, PresentingResetsTheHubBudgetsAndHandlersSkipTheFirstValue) {
    model.isPresented = true;
    host();
    // The budgets are static and so shared by all instances; the test gives them known values
    // before each step.
    KestramondContent::hubPosLines = 0;
    KestramondContent::hubGeoLines = 3;
    host();  // the first value ran no handler
    EXPECT_EQ(KestramondContent::hubGeoLines, 3);
    // The ring has to be seen as dismissed first, since the reset hangs on the change to
    // presented.
    model.isPresented = false;
    host();
    KestramondContent::hubPosLines = 40;
    KestramondContent::hubGeoLines = 60;
    model.isPresented = true;
    host();
    EXPECT_EQ(KestramondContent::hubGeoLines, 0);
    EXPECT_LE(KestramondContent::hubPosLines, 1) << "reset, then at most this build's line";
}

TEST_F(RingBodyTest, PresentationAnimation) {
    struct Case {
        bool reduceMotion;
        bool uniform;
        std::string description;
    };
    // Reduced motion wins even with uniform springs on. The stored response 0.4 and damping 0.7
    // count in the second case; the third stores the same values but expects its own 0.22 and
    // 0.78, because uniform springs are off.
    const Case cases[] = {
        {true, true, ui::Animation::easeOut(0.12).description()},
        {false, true, ui::Animation::spring(0.4, 0.7, 0).description()},
        {false, false, ui::Animation::spring(0.22, 0.78, 0).description()},
    };
    for (const Case& c : cases) {
        desktop().reduceMotion = c.reduceMotion;
        auto& defaults = platform::UserDefaults::standard();
        defaults.set("uniformSprings", c.uniform);
        defaults.set("springResponse", 0.4);
        defaults.set("springDamping", 0.7);
        resetHost();
        model.isPresented = false;
        host();
        const std::string dump = probe().dump();
        EXPECT_NE(dump.find("animation [0.00, 0.00, " ), std::string::npos);
        // The leading space and the line end tie the match to a complete description at the end of
        // a dump line.
        EXPECT_NE(dump.find(" " + c.description + "\n"), std::string::npos)
            << c.description << "\n" << dump.substr(0, 600);
    }
}

TEST_F(RingBodyTest, EditBadgeBoxesDropBehindAndBlurWhileAFolderIsOpen) {
    model.editBadgeHub = true;
    setRow(1, folder("Apps"));
    std::vector<SliceConfig> rows = model.slices();
    rows.pop_back();  // seat 7 stays empty
    model.slices = rows;
    EXPECT_TRUE(probe().exists(platform::testing::tag("ringEmptyBoxes")));
    openFolder(1, 3);
    const std::string dump = probe().dump();
    EXPECT_NE(dump.find("blur [0.00, 0.00, "), std::string::npos);
    AppearanceConfig look = model.appearance();
    look.glassPad = true;
    model.appearance = look;
    EXPECT_NE(probe().dump().find(" 2.80\n"), std::string::npos);
}

TEST_F(RingBodyTest, PointerDotFollowsTheScope) {
    RadialConfig config = ConfigManager::shared().config();
    config.cursorStyle = "dot";
    model.cursorViewPoint = platform::Point(100, 120);
    // Of the three scopes, global alone hides the dot; a value that is not recognised behaves like
    // local.
    for (const auto& [scope, shown] :
         std::vector<std::pair<std::string, bool>>{{"local", true}, {"global", false}, {"odd", true}}) {
        config.cursorScope = scope;
        ConfigManager::shared().save(config);
        resetHost();
        EXPECT_EQ(probe().exists(platform::testing::tag("PointerDotView.staticDot")), shown)
            << scope;
    }
}

// The shadow's side runs linearly from the pill size at 0 to the hub size at 1. With a pill of 60
// and a hub of 100, a lean of 0.5 gives 80, and slot 3 shrinks that to 48, while slot 2 or no slot
// leaves it at 80. A lean of 0.01 draws no shadow.
TEST_F(RingBodyTest, CompassLiftShadowEdges) {
    model.menuKind = RingKind::compass;
    struct Case {
        double t;
        std::optional<int> slot;
        bool shown;
        double side;  // 0 when absent
    };
    const double p = model.appearance().pillSize, hub = model.appearance().hubSize;
    const Case cases[] = {
        {0.01, std::nullopt, false, 0},
        {0.5, std::nullopt, true, p + 0.5 * (hub - p)},
        {0.5, 3, true, 0.6 * (p + 0.5 * (hub - p))},
        {0.5, 2, true, p + 0.5 * (hub - p)},
    };
    for (const Case& c : cases) {
        SliceConfig row = pill("c", c.slot);
        setRow(0, row);
        model.compassTransition = CompassTransition::leaning(0, c.t);
        resetHost();
        auto& p2 = probe();
        ASSERT_EQ(p2.exists(platform::testing::Selector{[](const ui::RNode& n) {
                                                            return n.kind == ui::NodeKind::shape &&
                                                                   n.node->shape().name() ==
                                                                       "GooEdge";
                                                        },
                                                        "GooEdge"}),
                  c.shown);
        // With no shadow in the tree there is no frame to measure.
        if (!c.shown) continue;
        const auto shadow = p2.find(platform::testing::Selector{
            [](const ui::RNode& n) {
                return n.kind == ui::NodeKind::shape && n.node->shape().name() == "GooEdge";
            },
            "GooEdge"});
        EXPECT_NEAR(shadow.frame().width(), c.side, 1e-9);
    }
}

}  // namespace
}  // namespace kestramond
