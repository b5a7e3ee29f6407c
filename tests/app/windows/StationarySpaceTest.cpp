#include "Kestramond/windows/StationarySpace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::SpaceCall;

class StationarySpaceTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    std::unique_ptr<platform::Window> panel(bool shown = true) {
        auto w = std::make_unique<platform::Window>(platform::Rect(0, 0, 100, 100),
                                                    platform::StyleMask::borderless,
                                                    platform::BackingStore::buffered, false);
        if (shown) w->orderFront();
        return w;
    }
    std::vector<std::string> lines() {
        runUntilIdle();
        auto out = lines_;
        lines_.clear();
        return out;
    }
    std::vector<std::string> calls() {
        auto out = windowServer().spaceCalls();
        windowServer().clearSpaceCalls();
        return out;
    }
    void screensChange() {
        platform::NotificationCenter::default_().post(
            platform::kApplicationDidChangeScreenParametersNotification);
        runUntilIdle();
    }
    static std::string n(const platform::Window& w) { return std::to_string(w.windowNumber()); }

    std::vector<std::string> lines_;
};

// This test verifies a first pin and a second: the first makes the space (level 0, shown
// everywhere), adds the window and takes it out of its desktop space, and logs once; the second
// calls nothing.
TEST_F(StationarySpaceTest, TwoPinsOfOneWindow) {
    auto w = panel();
    EXPECT_TRUE(StationarySpace::pin(w.get()));
    EXPECT_EQ(calls(), (std::vector<std::string>{"create 1 → 100", "level 100 0", "show 100",
                                                 "add " + n(*w) + " → 100",
                                                 "copy " + n(*w) + " → 1,100",
                                                 "remove " + n(*w) + " ← 1"}));
    EXPECT_EQ(lines(), std::vector<std::string>{"[SPACE] pinned window " + n(*w) +
                                                " into private space 100"});
    EXPECT_EQ(windowServer().windowSpaces(static_cast<std::uint32_t>(w->windowNumber())),
              std::vector<platform::SpaceID>{100});
    EXPECT_TRUE(StationarySpace::pin(w.get()));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(lines().empty());
    // A window without a number, or none at all: nothing is made.
    EXPECT_FALSE(StationarySpace::pin(nullptr));
    EXPECT_TRUE(calls().empty());
}

// This test verifies a system without the framework: no pin, no space, no observer, no line, and
// no answer about spaces; its calls are looked up once, so one appearing later changes nothing.
TEST_F(StationarySpaceTest, NoFramework) {
    auto w = panel();
    windowServer().setAllSpaceCallsMissing(true);
    EXPECT_FALSE(StationarySpace::pin(w.get()));
    EXPECT_FALSE(StationarySpace::pinAboveEverything(w.get()));
    EXPECT_EQ(StationarySpace::isOnAnySpace(w->windowNumber()), std::nullopt);
    StationarySpace::destroyAll();
    screensChange();
    windowServer().setAllSpaceCallsMissing(false);
    EXPECT_FALSE(StationarySpace::pin(w.get()));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(lines().empty());
}

// This test verifies the window server's refusals: a space it will not make (tried again at the
// next pin), and a copy answering no list (pinned, left in its other spaces).
TEST_F(StationarySpaceTest, RefusalsOfTheWindowServer) {
    auto w = panel();
    windowServer().setCreateAnswersZero(true);
    EXPECT_FALSE(StationarySpace::pin(w.get()));
    EXPECT_EQ(StationarySpace::spaceID(), 0u);
    windowServer().setCreateAnswersZero(false);
    windowServer().setCopyAnswersNonList(true);
    EXPECT_TRUE(StationarySpace::pin(w.get()));
    EXPECT_EQ(windowServer().windowSpaces(static_cast<std::uint32_t>(w->windowNumber())),
              (std::vector<platform::SpaceID>{1, 100}));
    EXPECT_EQ(StationarySpace::isOnAnySpace(w->windowNumber()), std::nullopt);
    EXPECT_EQ(lines(), std::vector<std::string>{"[SPACE] pinned window " + n(*w) +
                                                " into private space 100"});
}

// This test verifies a framework without the remove call: the window joins the space and stays in
// its desktop space, and its spaces are not asked for.
TEST_F(StationarySpaceTest, WithoutTheRemoveCall) {
    windowServer().setMissing(SpaceCall::removeWindows, true);
    auto other = panel();
    EXPECT_TRUE(StationarySpace::pinAboveEverything(other.get()));
    EXPECT_EQ(calls(), (std::vector<std::string>{"create 1 → 100", "level 100 2147483630",
                                                 "show 100", "add " + n(*other) + " → 100"}));
}

// This test verifies a screen change with three pinned panels, one closed since: the two left
// are pinned into one new space, then the old one is destroyed; the top space is forgotten and
// made anew by the overlay's next pin.
TEST_F(StationarySpaceTest, AScreenChangeRemakesThePrivateSpace) {
    auto a = panel(), b = panel(), c = panel(), overlay = panel();
    for (auto* w : {a.get(), b.get(), c.get()}) ASSERT_TRUE(StationarySpace::pin(w));
    ASSERT_TRUE(StationarySpace::pinAboveEverything(overlay.get()));
    const int closed = c->windowNumber();
    c.reset();
    calls();
    lines();
    screensChange();
    EXPECT_EQ(calls(), (std::vector<std::string>{"create 1 → 102", "level 102 0", "show 102",
                                                 "add " + n(*a) + " → 102",
                                                 "copy " + n(*a) + " → 100,102",
                                                 "remove " + n(*a) + " ← 100",
                                                 "add " + n(*b) + " → 102",
                                                 "copy " + n(*b) + " → 100,102",
                                                 "remove " + n(*b) + " ← 100", "destroy 100"}));
    EXPECT_EQ(StationarySpace::pinned(), (std::set<int>{a->windowNumber(), b->windowNumber()}));
    EXPECT_FALSE(StationarySpace::pinned().count(closed));
    EXPECT_EQ(StationarySpace::cursorSpaceID(), 0u);
    EXPECT_TRUE(StationarySpace::cursorPinned().empty());
    // The overlay pins again: a fresh top space at the cursor's level, logged again.
    lines();
    EXPECT_TRUE(StationarySpace::pinAboveEverything(overlay.get()));
    EXPECT_EQ(calls().front(), "create 1 → 103");
    EXPECT_EQ(windowServer().spaces().at(103).level, 2147483630);
    EXPECT_EQ(lines(), std::vector<std::string>{"[SPACE] pinned window " + n(*overlay) +
                                                " into TOP space 103"});
}

// This test verifies that a screen change without a private space does nothing, even with a top
// space, and that destroying everything ends both spaces and forgets the pins.
TEST_F(StationarySpaceTest, ScreenChangesWithoutAPrivateSpaceAndTheEnd) {
    auto overlay = panel();
    ASSERT_TRUE(StationarySpace::pinAboveEverything(overlay.get()));
    const auto top = StationarySpace::cursorSpaceID();
    calls();
    screensChange();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(StationarySpace::cursorSpaceID(), top);
    auto w = panel();
    ASSERT_TRUE(StationarySpace::pin(w.get()));
    calls();
    StationarySpace::destroyAll();
    EXPECT_EQ(calls(), (std::vector<std::string>{"destroy 101", "destroy 100"}));
    EXPECT_TRUE(StationarySpace::pinned().empty());
    EXPECT_TRUE(StationarySpace::cursorPinned().empty());
    EXPECT_EQ(StationarySpace::isOnAnySpace(w->windowNumber()), false);
    // With no spaces left, nothing more to destroy.
    calls();
    StationarySpace::destroyAll();
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace kestramond
