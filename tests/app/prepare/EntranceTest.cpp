#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/view/RingEntrance.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

using Entrance = testing::OpenRingFixture;

// This test verifies the entrance notification: "on" carries the mode (else "to", as the status
// menu sends it); any parsed mode is cached and stored as given and named in the log (past 2 by
// the crisp name); anything unreadable stores 0.
TEST_F(Entrance, TheNotificationStoresAnyParsedMode) {
    struct Case {
        const char* name;
        platform::UserInfo info;
        std::int64_t mode;
        const char* line;
    } cases[] = {
        {"on 2",
         {{"on", std::string("2")}},
         2,
         "[STATIC] entrance mode 2 = CRISP (they travel, the merge is not blurred)"},
        {"on 7",
         {{"on", std::string("7")}},
         7,
         "[STATIC] entrance mode 7 = CRISP (they travel, the merge is not blurred)"},
        {"on +1",
         {{"on", std::string("+1")}},
         1,
         "[STATIC] entrance mode 1 = STATIC (pills start at their seats)"},
        {"on x",
         {{"on", std::string("x")}},
         0,
         "[STATIC] entrance mode 0 = GOO (merging blob out of the hub)"},
        {"on not a string",
         {{"on", std::int64_t{2}}},
         0,
         "[STATIC] entrance mode 0 = GOO (merging blob out of the hub)"},
        {"nothing", {}, 0, "[STATIC] entrance mode 0 = GOO (merging blob out of the hub)"},
        {"to only",
         {{"to", std::string("1")}},
         1,
         "[STATIC] entrance mode 1 = STATIC (pills start at their seats)"},
        {"on wins over to",
         {{"on", std::string("2")}, {"to", std::string("1")}},
         2,
         "[STATIC] entrance mode 2 = CRISP (they travel, the merge is not blurred)"},
        {"negative",
         {{"on", std::string("-3")}},
         -3,
         "[STATIC] entrance mode -3 = GOO (merging blob out of the hub)"},
        {"beyond 64 bits",
         {{"on", std::string("99999999999999999999")}},
         0,
         "[STATIC] entrance mode 0 = GOO (merging blob out of the hub)"},
    };
    auto& center = platform::DistributedNotificationCenter::default_();
    for (const auto& c : cases) {
        center.post(RingEntrance::kStaticEntranceNotification, c.info);
        runUntilIdle();
        EXPECT_EQ(RingEntrance::entranceMode(), c.mode) << c.name;
        EXPECT_EQ(platform::UserDefaults::standard().integer(RingEntrance::kEntranceModeKey),
                  c.mode)
            << c.name;
        const auto lines = logged("[STATIC]");
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.line) << c.name;
    }
}

// This test verifies that only this user's programs can change the mode.
TEST_F(Entrance, AnotherUsersNotificationChangesNothing) {
    auto& center = platform::DistributedNotificationCenter::default_();
    center.post(RingEntrance::kStaticEntranceNotification, {{"on", std::string("1")}});
    runUntilIdle();
    const std::size_t lines = logged("[STATIC]").size();
    center.deliver({RingEntrance::kStaticEntranceNotification, {{"on", std::string("2")}}},
                   ::getuid() + 1);
    runUntilIdle();
    EXPECT_EQ(RingEntrance::entranceMode(), 1);
    EXPECT_EQ(logged("[STATIC]").size(), lines);
}

// This test verifies the reading: stored once and cached, reduced motion reading 1 whatever is
// stored without touching the cache, and the stored mode counting again once it is off.
TEST_F(Entrance, ReducedMotionReadsStaticOverTheStoredMode) {
    platform::UserDefaults::standard().set(RingEntrance::kEntranceModeKey, std::int64_t{2});
    desktop().reduceMotion = true;
    EXPECT_EQ(RingEntrance::entranceMode(), 1);
    desktop().reduceMotion = false;
    EXPECT_EQ(RingEntrance::entranceMode(), 2);
    platform::UserDefaults::standard().set(RingEntrance::kEntranceModeKey, std::int64_t{0});
    EXPECT_EQ(RingEntrance::entranceMode(), 2) << "read once and cached";
    desktop().reduceMotion = true;
    platform::DistributedNotificationCenter::default_().post(
        RingEntrance::kStaticEntranceNotification, {{"on", std::string("0")}});
    runUntilIdle();
    EXPECT_EQ(RingEntrance::entranceMode(), 1) << "a change is stored but reads static";
    desktop().reduceMotion = false;
    EXPECT_EQ(RingEntrance::entranceMode(), 0);
}

// This test verifies the drawn-alpha probe: a parked panel at alpha 0 reads a window alpha of
// 0.00, a shown one 1.00; an ordered-out window is "off"; another program's window is "-".
TEST_F(Entrance, TheAlphaProbeReadsOurOwnWindows) {
    RadialMenuPanel& panel = *ring->panel();
    panel.orderFront();
    panel.setAlphaValue(0);
    const std::string parked = RingWarmth::probeAlpha(panel.windowNumber());
    EXPECT_TRUE(parked.starts_with("0.00×")) << parked;
    panel.setAlphaValue(1);
    const std::string shown = RingWarmth::probeAlpha(panel.windowNumber());
    EXPECT_TRUE(shown.starts_with("1.00×")) << shown;
    panel.orderOut();
    EXPECT_EQ(RingWarmth::probeAlpha(panel.windowNumber()), "off");

    platform::WindowInfo foreign;
    foreign.number = 9001;
    foreign.ownerPid = 4242;
    foreign.bounds = {100, 100, 200, 200};
    desktop().foreignWindows.push_back(foreign);
    EXPECT_EQ(RingWarmth::probeAlpha(9001), "-");
    EXPECT_EQ(RingWarmth::probeAlpha(123456), "-") << "no such window";
}

}  // namespace
}  // namespace kestramond
