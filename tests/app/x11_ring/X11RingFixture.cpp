#include "tests/app/x11_ring/X11RingFixture.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Windows.h"

namespace kestramond {

platform::x11::testing::Xvfb* X11RingFixture::server_ = nullptr;
std::string X11RingFixture::why_;

X11RingFixture::X11RingFixture() = default;
X11RingFixture::~X11RingFixture() = default;

void X11RingFixture::SetUpTestSuite() {
    server_ = platform::x11::testing::Xvfb::start(why_).release();
}

void X11RingFixture::TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
}

void X11RingFixture::SetUp() {
    PlatformFixture::SetUp();
    if (!server_ && !platform::x11::testing::Xvfb::installed())
        GTEST_SKIP() << "no Xvfb here: " << why_;
    ASSERT_TRUE(server_) << "no X server for this test: " << why_;
}

void X11RingFixture::TearDown() {
    if (delegate_) {
        delegate_->hotkeyManager().stop();
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        runUntilIdle();
        platform::Application::setExitHandler(nullptr);
    }
    x11_.reset();
    if (compositor_) {
        compositor_.reset();
        waitUntil([&] { return !client_->composited(); }, kDeadline);
    }
    client_.reset();
    if (systemClock_) platform::Clock::install(&clock());
    PlatformFixture::TearDown();
}

void X11RingFixture::runOnTheSystemClock() {
    platform::Clock::install(nullptr);
    systemClock_ = true;
}

void X11RingFixture::openClient() {
    client_ = platform::x11::testing::Client::open(server_->display());
    ASSERT_TRUE(client_) << "cannot connect to " << server_->display();
}

void X11RingFixture::openDesktop() {
    x11_.reset();
    std::string why;
    x11_ = platform::x11::X11Desktop::open(server_->display(), why);
    ASSERT_TRUE(x11_) << why;
    x11_->install(appKit());
}

void X11RingFixture::startCompositor(const std::vector<std::string>& argv) {
    std::string why;
    compositor_ = platform::x11::testing::XProgram::start(argv, server_->display(), why);
    ASSERT_TRUE(compositor_) << "no " << argv.front() << " (" << why
                             << "): bash scripts/setup installs it";
    ASSERT_TRUE(waitUntil([&] { return client_->composited(); }, kDeadline))
        << argv.front() << " did not take the screen";
}

void X11RingFixture::launch(double seconds) {
    platform::Application::setExitHandler([](int) {});
    ConfigManager::shared().load();  // the first launch's configuration, written
    RadialConfig config = ConfigManager::shared().config();
    config.onboardingDone = true;
    config.onboardingVersion = 1;
    ConfigManager::shared().save(std::move(config));
    delegate_ = std::make_unique<AppDelegate>(std::vector<std::string>{"Kestramond"});
    platform::Application::shared().setDelegate(delegate_.get());
    platform::Application::shared().finishLaunching();
    ASSERT_TRUE(waitUntil(
        [&] {
            return ring().panel() && !ring().isVisible() && ring().panel()->alphaValue() == 0 &&
                   x11_->windows().xWindow(ring().panel()->windowNumber());
        },
        seconds))
        << "the ring's panel was never parked";
}

RadialMenuController& X11RingFixture::ring() {
    return delegate_->menuController();
}

void X11RingFixture::typeRingChord() {
    client_->chord(
        {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_Tab});
}

platform::Rect X11RingFixture::panelRoot() {
    const auto id = x11_->windows().xWindow(ring().panel()->windowNumber());
    for (const platform::x11::testing::Client::Shown& shown : client_->windows())
        if (id && shown.id == *id) return shown.root;
    return {};
}

}  // namespace kestramond
