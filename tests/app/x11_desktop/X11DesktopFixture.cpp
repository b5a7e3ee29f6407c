#include "tests/app/x11_desktop/X11DesktopFixture.h"

#include <set>

#include "Platform/sim/SimAppKit.h"
#include "Platform/x11/X11Workspace.h"

namespace kestramond {

namespace {

platform::x11::testing::Xvfb* x11DesktopServer = nullptr;
platform::x11::testing::XProgram* x11DesktopManager = nullptr;
std::string x11DesktopWhy;

class X11DesktopServerEnd final : public ::testing::Environment {
public:
    void TearDown() override { X11DesktopFixture::stopServer(); }
};

[[maybe_unused]] ::testing::Environment* const x11DesktopServerEnd =
    ::testing::AddGlobalTestEnvironment(new X11DesktopServerEnd);

}  // namespace

void X11DesktopFixture::stopServer() {
    delete x11DesktopManager;
    x11DesktopManager = nullptr;
    delete x11DesktopServer;
    x11DesktopServer = nullptr;
}

void X11DesktopFixture::SetUpTestSuite() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    x11DesktopServer = platform::x11::testing::Xvfb::start(x11DesktopWhy).release();
    if (!x11DesktopServer) return;
    x11DesktopManager = platform::x11::testing::startWindowManager(x11DesktopServer->display(),
                                                                   x11DesktopWhy)
                            .release();
    if (!x11DesktopManager) stopServer();
}

const std::string& X11DesktopFixture::display() const { return x11DesktopServer->display(); }

pid_t X11DesktopFixture::serverPid() { return x11DesktopServer->pid(); }

bool X11DesktopFixture::restartWindowManager(std::string& why) {
    delete x11DesktopManager;
    x11DesktopManager = nullptr;
    x11DesktopManager =
        platform::x11::testing::startWindowManager(x11DesktopServer->display(), why).release();
    if (x11DesktopManager) return true;
    x11DesktopWhy = why;
    stopServer();
    return false;
}

void X11DesktopFixture::SetUp() {
    PlatformFixture::SetUp();
    if (!x11DesktopServer && !platform::x11::testing::Xvfb::installed())
        GTEST_SKIP() << "no Xvfb here: " << x11DesktopWhy;
    ASSERT_TRUE(x11DesktopServer) << "no X server for these tests: " << x11DesktopWhy;
    std::string error;
    desktop_ = platform::x11::X11Desktop::open(display(), error);
    ASSERT_TRUE(desktop_) << error;
    desktop_->install(appKit());
}

void X11DesktopFixture::TearDown() {
    // The programs end before the desktop goes, so their windows leave the list it follows.
    programs_.clear();
    desktop_.reset();
    PlatformFixture::TearDown();
}

platform::x11::testing::XProgram& X11DesktopFixture::run(const std::vector<std::string>& argv) {
    std::string why;
    auto program = platform::x11::testing::XProgram::start(argv, display(), why);
    if (!program) ADD_FAILURE() << why;
    programs_.push_back(std::move(program));
    return *programs_.back();
}

xcb_window_t X11DesktopFixture::showMessage(const std::string& name, int x, int y, int width,
                                            int height) {
    // Its window is the new one of that title (the list names the app's process, which may be
    // another of the same program).
    std::set<int> before;
    for (const auto& window : x11().workspace().foreignWindows()) before.insert(window.number);
    run({"xmessage", "-name", name, "-title", name, "-geometry",
         std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
             std::to_string(y),
         name});
    xcb_window_t shown = 0;
    waitUntil(
        [&] {
            for (const auto& window : x11().workspace().foreignWindows())
                if (!before.count(window.number) && window.name == name && window.onScreen)
                    shown = window.number;
            return shown != 0;
        },
        kDeadline);
    EXPECT_NE(shown, 0u) << name << " never showed";
    return shown;
}

std::optional<platform::WindowInfo> X11DesktopFixture::listed(xcb_window_t window) {
    for (const auto& info : x11().workspace().foreignWindows())
        if (info.number == static_cast<int>(window)) return info;
    return std::nullopt;
}

}  // namespace kestramond
