#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/editor/ContextUsage.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

class SessionContext : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        ScreenSpace::setPrimaryHeight(desktop().screens().front().frame.maxY());
    }
    // A running app with one window (the server's coordinates), brought to the front; its pid.
    pid_t frontAppWithWindow(const std::string& bundleId, std::optional<platform::Rect> bounds) {
        const pid_t pid = desktop().launch({0, bundleId, bundleId, "", ""}).pid;
        desktop().activate(pid);
        if (bounds) {
            platform::WindowInfo window;
            window.number = 500 + pid;
            window.ownerPid = pid;
            window.bounds = *bounds;
            desktop().foreignWindows.insert(desktop().foreignWindows.begin(), window);
        }
        return pid;
    }
    std::optional<RingSession::SessionContext> resolve(TriggerStep::Lane lane) {
        ring->stateForTesting().lane = lane;
        advance(0.2);  // past the window list's cache
        return ring->resolveSessionContext(ConfigManager::shared().config());
    }
};

// This test verifies the pointer's target without a window under the pointer: the front app's
// process on the app lanes (not on the others), the lines that describe the capture, and the
// front app's window on the pointer's screen giving the pointer app.
TEST_F(SessionContext, WithNothingUnderThePointerTheFrontAppIsTheTarget) {
    desktop().foreignWindows.clear();
    pointerAt({300, 300});
    struct Case {
        const char* name;
        std::optional<platform::Rect> window;  // the front app's, on the pointer's screen or not
        TriggerStep::Lane lane;
        bool carriesTarget;
        std::optional<std::string> pointerApp;
        const char* ctx;
    } cases[] = {
        {"context lane, a window elsewhere on the screen", platform::Rect{900, 100, 200, 200},
         TriggerStep::Lane::context, true, "com.example.front",
         "[CTX] pointer app over bare desktop: front=com.example.front window on the pointer's "
         "screen=yes"},
        {"main lane, no window", std::nullopt, TriggerStep::Lane::main, false, std::nullopt,
         "[CTX] pointer app over bare desktop: front=com.example.front window on the pointer's "
         "screen=NO → nil"},
    };
    for (const auto& c : cases) {
        desktop().foreignWindows.clear();
        const pid_t pid = frontAppWithWindow("com.example.front", c.window);
        const std::size_t ctxBefore = logged("[CTX]").size();
        auto context = resolve(c.lane);
        ASSERT_TRUE(context) << c.name;
        EXPECT_EQ(context->frontBid, "com.example.front") << c.name;
        EXPECT_EQ(context->targetPID,
                  c.carriesTarget ? std::optional<std::int32_t>(pid) : std::nullopt)
            << c.name;
        EXPECT_EQ(context->hubAppBundleId.has_value(), c.carriesTarget) << c.name;
        EXPECT_EQ(context->pointerAppBundleId, c.pointerApp) << c.name;
        const auto ctx = logged("[CTX]");
        ASSERT_EQ(ctx.size(), ctxBefore + 1) << c.name;
        EXPECT_EQ(ctx.back(), c.ctx) << c.name;
        const auto target = logged("[TARGET]");
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(target.back(),
                  "[TARGET] cursor=(300,300) hover=NONE frame=- front=com.example.front "
                  "desktop=-")
            << c.name;
        const auto ptr = logged("[PTROPEN]");
        ASSERT_FALSE(ptr.empty());
        EXPECT_TRUE(ptr.back().find("| tapLastMove=(-1,-1) disp=0 | fingers=0") !=
                    std::string::npos)
            << ptr.back();
    }
}

// This test verifies a window under the pointer: its process is the target on the app lanes with
// its frame; the trigger engine's last move on another display is called out; a handover keeps
// the captured targets and writes no capture lines; the context lane counts one open.
TEST_F(SessionContext, AWindowUnderThePointerIsTheTargetAndAHandoverKeepsIt) {
    desktop().foreignWindows.clear();
    frontAppWithWindow("com.example.front", std::nullopt);
    const pid_t under = desktop().launch({0, "com.example.under", "Under", "", ""}).pid;
    platform::WindowInfo window;
    window.number = 4242;
    window.ownerPid = under;
    window.bounds = {100, 100, 400, 300};
    desktop().foreignWindows.push_back(window);
    pointerAt({300, ScreenSpace::primaryHeight() - 250});
    engine.ptrLastDisplay = HotkeyManager::LastDisplay{77, {10, 20}};
    const int before = ContextUsage::count("com.example.front");

    auto context = resolve(TriggerStep::Lane::context);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->targetPID, under);
    EXPECT_EQ(context->hubAppBundleId, "com.example.under");
    EXPECT_EQ(context->pointerAppBundleId, "com.example.under");
    EXPECT_EQ(context->targetFrame, platform::Rect(100, 100, 400, 300));
    EXPECT_EQ(ContextUsage::count("com.example.front"), before + 1);
    const auto target = logged("[TARGET]");
    ASSERT_EQ(target.size(), 1u);
    EXPECT_NE(target[0].find("hover=com.example.under frame=100,100 400x300 "
                             "front=com.example.front desktop=-"),
              std::string::npos)
        << target[0];
    const auto ptr = logged("[PTROPEN]");
    ASSERT_EQ(ptr.size(), 1u);
    EXPECT_NE(ptr[0].find("| tapLastMove=(10,20) disp=77 | fingers=0 ← MOVED WITHOUT A MOUSE "
                          "EVENT"),
              std::string::npos)
        << ptr[0];

    desktop().foreignWindows.clear();
    ring->stateForTesting().handoverInProgress = true;
    auto handedOver = resolve(TriggerStep::Lane::window);
    ring->stateForTesting().handoverInProgress = false;
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->targetPID, under) << "the captured target stands";
    EXPECT_EQ(logged("[TARGET]").size(), 1u);
    EXPECT_EQ(logged("[PTROPEN]").size(), 1u);
    EXPECT_EQ(ContextUsage::count("com.example.front"), before + 1) << "the window lane";
}

// This test verifies that the pointer probe's window list is read at most once per 0.1 s.
TEST_F(SessionContext, TheWindowListIsReadAtMostEveryTenthOfASecond) {
    desktop().foreignWindows.clear();
    const pid_t pid = desktop().launch({0, "com.example.under", "Under", "", ""}).pid;
    platform::WindowInfo window;
    window.number = 4243;
    window.ownerPid = pid;
    window.bounds = {100, 100, 400, 300};
    advance(0.2);
    EXPECT_EQ(ring->bundleId({200, 200}), std::nullopt);
    desktop().foreignWindows.push_back(window);
    advance(0.05);
    EXPECT_EQ(ring->bundleId({200, 200}), std::nullopt) << "the list read 0.05 s ago stands";
    advance(0.06);
    EXPECT_EQ(ring->bundleId({200, 200}), "com.example.under");
}

}  // namespace
}  // namespace kestramond
