// A Control tap typed on a real X server while the trigger engine's thread is held up between
// the press and the release, as a starved program is: the release is read seconds after the
// press, and the tap still opens its lane, timed by the server's own stamps.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "Platform/x11/testing/Xvfb.h"
#include "tests/app/log/LogCapture.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

using platform::x11::testing::Client;

// Holds the engine's thread in the press's handling until `letGo`.
struct PressStall {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool stalled = false, released = false;

    static void hook(double, bool) {
        std::unique_lock lock(mutex);
        stalled = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(60), [] { return released; });
    }
    static void letGo() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class X11ModifierTapTest : public X11DesktopFixture {
protected:
    void SetUp() override {
        X11DesktopFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client_ = Client::open(display());
        ASSERT_TRUE(client_);
        log_.emplace();
        savedGuide_ = TriggerHooks::beginTimingGuide;
        engine_ = std::make_unique<HotkeyManager>();
        engine_->triggerCallback(HotkeyManager::LaneKind::main) = [this] {
            triggered_.store(true);
        };
        engine_->start("cmd+k", "");
        engine_->updateModifierMenus({{"control", "main"}});
        // The rows reach the engine on its tap's thread: once a block handed after them has
        // run there, the keys typed from now on meet them.
        std::atomic<bool> caughtUp{false};
        ASSERT_TRUE(HotkeyManager::tapRunLoop());
        HotkeyManager::tapRunLoop()->perform([&caughtUp] { caughtUp = true; });
        HotkeyManager::tapRunLoop()->wakeUp();
        ASSERT_TRUE(waitUntil([&] { return caughtUp.load(); }, kDeadline));
    }
    void TearDown() override {
        PressStall::letGo();
        if (engine_) engine_->stop();
        settle();
        engine_.reset();
        TriggerHooks::beginTimingGuide = savedGuide_;
        log_.reset();
        client_.reset();
        X11DesktopFixture::TearDown();
    }
    std::vector<std::string> verdicts() {
        std::vector<std::string> out;
        for (const auto& line : log_->startingWith("[CTRLKEY]"))
            if (!line.starts_with("[CTRLKEY] edge")) out.push_back(line);
        return out;
    }

    std::unique_ptr<Client> client_;
    std::optional<testing::LogCapture> log_;
    std::unique_ptr<HotkeyManager> engine_;
    std::atomic<bool> triggered_{false};
    void (*savedGuide_)(double, bool) = nullptr;
};

// This test verifies that a quick tap read slowly is still a tap: the engine's thread stops in
// the press's handling, and three seconds pass on the program's clock before it reads the
// release.
TEST_F(X11ModifierTapTest, ATapReadSecondsLateIsStillATap) {
    PressStall::stalled = PressStall::released = false;
    TriggerHooks::beginTimingGuide = &PressStall::hook;
    // Typed at once, so that the server's stamps are a round trip apart however slow the
    // machine; the engine reads the release only once the clock has moved on.
    client_->key(XKB_KEY_Control_L, true);
    client_->key(XKB_KEY_Control_L, false);
    ASSERT_TRUE(waitUntil(
        [] {
            std::lock_guard lock(PressStall::mutex);
            return PressStall::stalled;
        },
        kDeadline))
        << "the press never reached the engine\n"
        << ::testing::PrintToString(log_->messages());
    // The engine's thread is held: the clock moves without turning the loops that would wait
    // for it.
    clock().setUptime(clock().uptime() + 3);
    PressStall::letGo();
    // The release's line: a tap, or a hold "held N ms (control)".
    auto verdict = [&]() -> std::optional<std::string> {
        for (const auto& line : verdicts())
            if (line.starts_with("[CTRLKEY] tap ") ||
                (line.starts_with("[CTRLKEY] held ") &&
                 line.find(" ms (control)") != std::string::npos))
                return line;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return verdict().has_value(); }, kDeadline));
    settle();
    const std::string line = *verdict();
    EXPECT_TRUE(line.starts_with("[CTRLKEY] tap ")) << line;
    EXPECT_NE(line.find("→ main parked"), std::string::npos) << line;
    EXPECT_TRUE(triggered_.load()) << "the tap opened nothing";
}

}  // namespace
}  // namespace kestramond
