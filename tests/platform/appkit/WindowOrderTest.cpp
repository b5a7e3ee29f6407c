#include <memory>
#include <vector>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using WindowOrderTest = testing::PlatformFixture;

std::unique_ptr<Window> makeWindow(int level) {
    auto w = std::make_unique<Window>(Rect(0, 0, 10, 10), StyleMask::titled, BackingStore::buffered, false);
    w->setLevel(level);
    return w;
}

// This test verifies the application's windows front to back: by level, then by the last
// ordering operation; never-shown windows behind their level; closing keeps the place.
TEST_F(WindowOrderTest, OrderedWindowsFollowLevelsThenTheLastOrdering) {
    auto a = makeWindow(0), b = makeWindow(0), c = makeWindow(3), d = makeWindow(0), e = makeWindow(0);
    a->orderFront();
    b->makeKeyAndOrderFront();
    c->orderFrontRegardless();
    a->order(WindowOrderingMode::above, 0);
    b->order(WindowOrderingMode::below, 0);  // behind every window of its level
    e->orderFront();
    e->orderOut();

    using List = std::vector<Window*>;
    EXPECT_EQ(Application::shared().orderedWindows(), (List{c.get(), e.get(), a.get(), d.get(), b.get()}));
    c->setLevel(0);
    e->setLevel(25);
    EXPECT_EQ(Application::shared().orderedWindows(), (List{e.get(), a.get(), c.get(), d.get(), b.get()}));
    a.reset();
    EXPECT_EQ(Application::shared().orderedWindows(), (List{e.get(), c.get(), d.get(), b.get()}));

    EXPECT_EQ(d->identifier(), "");
    d->setIdentifier("FrameScope");
    EXPECT_EQ(d->identifier(), "FrameScope");
}

}  // namespace
}  // namespace platform
