#include "tests/platform/x11/X11Fixture.h"

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Path.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/x11/X11Windows.h"

namespace platform::x11 {

testing::Xvfb* X11Fixture::server_ = nullptr;
std::string X11Fixture::why_;

namespace {}  // namespace

// Stops the server when the program's tests are done.
class X11FixtureServerEnd final : public ::testing::Environment {
public:
    void TearDown() override { X11Fixture::stopServer(); }
};

[[maybe_unused]] ::testing::Environment* const x11FixtureServerEnd =
    ::testing::AddGlobalTestEnvironment(new X11FixtureServerEnd);

void X11Fixture::stopServer() {
    delete server_;
    server_ = nullptr;
}

void X11Fixture::SetUpTestSuite() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    server_ = testing::Xvfb::start(why_).release();
}

const std::string& X11Fixture::display() const {
    return server_->display();
}

void X11Fixture::SetUp() {
    PlatformFixture::SetUp();
    if (!server_ && !testing::Xvfb::installed()) GTEST_SKIP() << "no Xvfb here: " << why_;
    ASSERT_TRUE(server_) << "no X server for these tests: " << why_;
    std::string error;
    desktop_ = X11Desktop::open(server_->display(), error);
    ASSERT_TRUE(desktop_) << error;
    desktop_->install(appKit());
    client_ = testing::Client::open(server_->display());
    ASSERT_TRUE(client_);
}

void X11Fixture::reopenDesktop() {
    settleTapLoop();
    desktop_.reset();
    std::string error;
    desktop_ = X11Desktop::open(server_->display(), error);
    ASSERT_TRUE(desktop_) << error;
    desktop_->install(appKit());
}

void X11Fixture::TearDown() {
    settleTapLoop();
    desktop_.reset();
    client_.reset();
    PlatformFixture::TearDown();
}

RunLoop& X11Fixture::tapLoop() {
    return platform::testing::threadLoop("X11TestTapLoop");
}

void X11Fixture::settleTapLoop() {
    auto done = std::make_shared<Semaphore>();
    tapLoop().perform([done] { done->signal(); });
    done->wait(kDeadline);
}

std::shared_ptr<StatusItem> X11Fixture::templateStatusItem() {
    auto item = StatusBar::system().statusItem(StatusItem::squareLength);
    drawing::RenderSurface mark(Size(18, 18), 2);
    mark.context().fill(drawing::Path::ellipse({2, 2, 14, 14}), drawing::Color::black);
    drawing::Image image = mark.image("mark");
    image.isTemplate = true;
    image.size = {18, 18};
    item->button()->setImage(image);
    return item;
}

bool X11Fixture::mapped(const Window& window) {
    return waitUntil(
        [&] {
            auto id = x11().windows().xWindow(window.windowNumber());
            if (!id) return false;
            for (const auto& w : client().mappedWindows())
                if (w.id == *id) return true;
            return false;
        },
        kDeadline);
}

}  // namespace platform::x11
