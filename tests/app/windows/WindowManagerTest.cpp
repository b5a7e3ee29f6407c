/*
 * Checks how an app or a single window is brought to the front, and what is tried when that fails.
 * Activation first sets the accessibility frontmost attribute and waits; if the app stays behind
 * or refuses, a fallback is tried and a second wait follows. Completion times and log lines are
 * stamped with simulated seconds since the end of the setup, so the tests can check when each
 * stage happened. Focusing a window adds a report on the outcome, and the last test looks at the
 * raw window-server request.
 */
#include "Kestramond/windows/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using Answer = platform::sim::SimAx::FrontmostAnswer;

class WindowManagerTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine(
            [this](const std::string& line) { lines_.push_back(stamp() + " " + line.substr(15)); });
        safari_ = desktop().launch(kSafari).pid;
        desktop().installedApps[kSafari.bundleIdentifier] = kSafari;
        runUntilIdle();
        // Taken after the launch has settled, so that a stamp of "0.00" means no simulated time
        // has passed since the test began.
        t0_ = clock().uptime();
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    std::string stamp() {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", clock().uptime() - t0_ + 0.0);
        return text;
    }
    // Moves the clock in 10 ms steps, running what falls due.
    void play(double seconds) {
        // Adding 0.5 rounds the number of steps, since a product such as 0.29 * 100 can fall just
        // below the whole number and would lose a step.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) advance(0.01);
    }
    // Each call appends its time, so the list shows when the callback ran and also whether it ran
    // more than once.
    std::function<void()> doneMark() {
        return [this] { done_.push_back(stamp()); };
    }

    const platform::sim::RunningApp kSafari{0, "com.apple.Safari", "Safari",
                                            "/Applications/Safari.app",
                                            "/Applications/Safari.app/Contents/MacOS/Safari"};
    pid_t safari_ = 0;
    double t0_ = 0;
    std::vector<std::string> lines_;
    std::vector<std::string> done_;
};

TEST_F(WindowManagerTest, FrontOrGoneAppsAreDoneAtOnce) {
    pid_t front = desktop().frontApp()->pid;
    WindowManager::activate(front, "com.apple.TextEdit", "test", 0.5, doneMark());
    // Checked before the event loop runs: with nothing to wait for, the callback comes inside the
    // call itself. An app already in front is not logged; a pid that no longer exists is.
    EXPECT_EQ(done_.size(), 1u);
    runUntilIdle();
    EXPECT_TRUE(lines_.empty());
    WindowManager::activate(4242, "com.gone", "window picker", 0.5, doneMark());
    EXPECT_EQ(done_.size(), 2u);
    runUntilIdle();
    EXPECT_EQ(
        lines_,
        (std::vector<std::string>{"0.00 [WINPICK] activate (window picker) — pid 4242 is gone"}));
}

TEST_F(WindowManagerTest, AnAppThatComesForwardEndsTheWait) {
    WindowManager::activate(safari_, "com.apple.Safari", "test", 0.5, doneMark());
    // Here the callback must not run inside the call. It follows before any simulated time passes,
    // and playing on to 1.5 s shows that the 0.5 s wait does not fire it again.
    EXPECT_TRUE(done_.empty());
    play(1.5);
    EXPECT_EQ(done_, (std::vector<std::string>{"0.00"}));
    EXPECT_EQ(desktop().frontApp()->pid, safari_);
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(ax().messagingTimeout(platform::AxElement::application(safari_)), 0.25);
}

TEST_F(WindowManagerTest, AnAppThatNeverComesForwardGetsTheFallbackThenDone) {
    ax().setFrontmostAnswer(safari_, Answer::never);
    // Both ways forward are blocked: the frontmost write has no effect, and the fallback's
    // activation is ignored. The first wait ends at 0.50 and the second at 1.00, when the callback
    // runs although the app never came forward.
    desktop().ignoresActivation.insert("com.apple.Safari");
    WindowManager::activate(safari_, "com.apple.Safari", "window picker", 0.5, doneMark());
    play(0.2);
    // Finder comes forward during the first wait. Only the requested pid may end it, so the
    // fallback still happens at 0.50.
    desktop().activate(desktop().app(platform::sim::Desktop::kFinderPid)->pid);  // another app
    play(1.3);
    EXPECT_EQ(done_, (std::vector<std::string>{"1.00"}));
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "0.50 [WINPICK] activate (window picker) pid " + std::to_string(safari_) +
                          " — AX frontmost set, pid not active after 500 ms → LaunchServices (one "
                          "instance)"}));
}

TEST_F(WindowManagerTest, ARefusedWriteFallsBackAtOnce) {
    // A refused write leaves nothing to wait for, so the fallback is logged at 0.00 and only one
    // wait of 0.5 s follows.
    ax().setFrontmostAnswer(safari_, Answer::refused);
    desktop().ignoresActivation.insert("com.apple.Safari");
    WindowManager::activate(safari_, "com.apple.Safari", "test", 0.5, doneMark());
    play(1.5);
    EXPECT_EQ(done_, (std::vector<std::string>{"0.50"}));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "0.00 [WINPICK] activate (test) pid " + std::to_string(safari_) +
                             " — AX frontmost refused (-25204) → LaunchServices (one instance)");
}

TEST_F(WindowManagerTest, ALateActivationEndsTheSecondWaitOnce) {
    // The app comes forward at 0.7 s, after the fallback at 0.5 s and before the second wait would
    // end at 1.0 s. Playing on to 2.0 s proves that the expired wait does not call back again.
    ax().setFrontmostAnswer(safari_, Answer::later, 0.7);
    desktop().ignoresActivation.insert("com.apple.Safari");
    WindowManager::activate(safari_, "com.apple.Safari", "test", 0.5, doneMark());
    play(2.0);
    EXPECT_EQ(done_, (std::vector<std::string>{"0.70"}));
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(WindowManagerTest, TwoInstancesAreNeverOpenedByURL) {
    auto second = kSafari;
    second.pid = 0;
    // A second process with the same bundle identifier is now running. Opening the bundle could
    // bring either one forward, so the fallback must activate the exact pid, and the check below
    // compares pids rather than identifiers.
    desktop().launch(second);
    ax().setFrontmostAnswer(safari_, Answer::refused);
    WindowManager::activate(safari_, "com.apple.Safari", "test", 0.5, doneMark());
    play(0.1);
    EXPECT_EQ(desktop().frontApp()->pid, safari_);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0], "0.00 [WINPICK] activate (test) pid " + std::to_string(safari_) +
                             " — AX frontmost refused (-25204) → activate() on the pid (2 "
                             "instances — never the bundle's URL)");
}

TEST_F(WindowManagerTest, FocusUnminimisesRaisesAndReports) {
    auto app = platform::AxElement::application(safari_);
    auto window = ax().add(app, "AXWindow", "Inbox");
    ax().put(window, "AXMinimized", true);
    WindowManager::focus(window, safari_, "com.apple.Safari", "window picker", doneMark());
    // The space changes after the call but before the report is written, which is what sets
    // space=true. front=false describes the moment of the call, when Safari was still behind,
    // while frontPid is the app in front afterwards.
    desktop().changeSpace();
    play(0.1);
    EXPECT_EQ(done_, (std::vector<std::string>{"0.00"}));
    EXPECT_EQ(ax().attribute(window, "AXMinimized"), platform::AxValue(false));
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "0.00 [WINPICK] raise (window picker) wantTitled=true focused=same "
                          "after=0ms unmin=true space=true front=false pid=" +
                          std::to_string(safari_) + " frontPid=" + std::to_string(safari_)}));
}

TEST_F(WindowManagerTest, FocusVerdicts) {
    auto app = platform::AxElement::application(safari_);
    auto untitled = ax().add(app, "AXWindow");
    // The empty title only turns wantTitled to false; the window is still recognised as the
    // focused one.
    ax().put(untitled, "AXTitle", "");
    WindowManager::focus(untitled, safari_, "w", "t", nullptr);
    play(0.1);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("wantTitled=false focused=same "), std::string::npos) << lines_[0];

    // The app stays behind: the front app (TextEdit) has no focused window.
    pid_t textEdit = 0;
    for (const auto& running : desktop().runningApps())
        if (running.bundleIdentifier == "com.apple.TextEdit") textEdit = running.pid;
    desktop().activate(textEdit);
    ax().setFrontmostAnswer(safari_, Answer::never);
    desktop().ignoresActivation.insert("com.apple.Safari");
    auto titled = ax().add(app, "AXWindow", "Titled");
    WindowManager::focus(titled, safari_, "w", "t", nullptr);
    // Long enough for the wait and the wait after the fallback to run out. The fallback logs a
    // line of its own, so the second report is the third line.
    play(1.1);
    ASSERT_EQ(lines_.size(), 3u) << lines_.back();
    EXPECT_NE(lines_[2].find("focused=none focused after="), std::string::npos) << lines_[2];
    EXPECT_NE(lines_[2].find("frontPid=" + std::to_string(textEdit)), std::string::npos);
}

TEST_F(WindowManagerTest, FrontWindowSendsTheRequestAndOneRecord) {
    EXPECT_TRUE(WindowManager::frontWindow(safari_, 0x1234));
    auto requests = windowServer().frontRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].windowNumber, 0x1234u);
    EXPECT_EQ(requests[0].options, 0x200u);
    auto posted = windowServer().posted();
    ASSERT_EQ(posted.size(), 1u);
    const auto& r = posted[0].record;
    platform::EventRecord expected{};
    expected[0x04] = 0xF8;
    expected[0x08] = 0x01;
    const std::uint8_t stamp[8] = {0, 0, 0, 0, 0x80, 0x4F, 0x12, 0x41};  // 300000.0
    // The same eight bytes appear at two offsets. Bytes not set here must be zero, because the
    // whole record is compared.
    for (int i = 0; i < 8; ++i) expected[0x20 + i] = expected[0x28 + i] = stamp[i];
    expected[0x3A] = 0x10;
    // The window number is stored with its low byte first: 0x1234 becomes 0x34, then 0x12.
    expected[0x3C] = 0x34;
    expected[0x3D] = 0x12;
    EXPECT_EQ(r, expected);

    windowServer().setFrontStatus(-1);
    EXPECT_FALSE(WindowManager::frontWindow(safari_, 1));
    // A failing front request makes the result false but does not hold back the event record, so
    // the count rises to 2.
    EXPECT_EQ(windowServer().posted().size(), 2u);
    windowServer().setFrontStatus(0);
    // Without a process for the pid nothing can be addressed, so neither the request nor the
    // record is sent.
    windowServer().setProcessStatus(-600);
    EXPECT_FALSE(WindowManager::frontWindow(safari_, 1));
    windowServer().setProcessStatus(0);
    using Entry = platform::sim::SimWindowServer::Entry;
    // Each entry point is removed in turn. If one is missing nothing at all is sent, not even the
    // part that would still work, which is why both totals below stay at 2.
    for (auto entry : {Entry::frontProcess, Entry::postEventRecord, Entry::processForPid}) {
        windowServer().setMissing(entry, true);
        EXPECT_FALSE(WindowManager::frontWindow(safari_, 1));
        windowServer().setMissing(entry, false);
    }
    EXPECT_EQ(windowServer().posted().size(), 2u);
    EXPECT_EQ(windowServer().frontRequests().size(), 2u);
}

}  // namespace
}  // namespace kestramond
