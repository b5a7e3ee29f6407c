// Tracking areas heard through simulated pointer moves (front window only, whichever
// application is active), and what a native view inside a scroll view sees of it: its frame
// moves with the content, and its clip view tells observers of each scroll once asked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Representable.h"

namespace platform::ui {
namespace {

class TrackedView : public NativeView {
public:
    std::vector<std::string> heard;
    NativeView* hitTest(Point) override { return nullptr; }
    void updateTrackingAreas() override {
        removeTrackingAreas();
        addTrackingArea({bounds(), true, false});
    }
    void mouseEntered() override { heard.push_back("entered"); }
    void mouseExited() override { heard.push_back("exited"); }
};

struct Tracked {
    std::shared_ptr<TrackedView>* made;
    std::shared_ptr<TrackedView> makeView(RepresentableContext&) const {
        *made = std::make_shared<TrackedView>();
        return *made;
    }
    void updateView(TrackedView&, RepresentableContext&) const {}
};

class TrackingAreasTest : public testing::PlatformFixture {
protected:
    std::unique_ptr<Window> window(Rect frame) {
        auto w = std::make_unique<Window>(frame, StyleMask::borderless, BackingStore::buffered, false);
        w->orderFront();
        return w;
    }
    void moveTo(Point p) {
        input().moveTo(p);
        settle();
    }
};

// This test verifies entering and leaving an area, with another application active, and that a
// window in front of the view keeps the pointer from it.
TEST_F(TrackingAreasTest, AreasHearThePointerInTheFrontWindowOnly) {
    auto back = window({100, 100, 200, 200});
    auto view = std::make_shared<TrackedView>();
    view->setFrame({50, 50, 100, 100});
    auto content = std::make_shared<NativeView>();
    content->setFrame({0, 0, 200, 200});
    content->addSubview(view);
    back->setContentView(content);

    moveTo({120, 120});
    EXPECT_TRUE(view->heard.empty());
    moveTo({200, 200});
    moveTo({210, 210});
    moveTo({10, 10});
    EXPECT_EQ(view->heard, (std::vector<std::string>{"entered", "exited"}));

    auto front = window({180, 180, 100, 100});
    moveTo({200, 200});
    EXPECT_EQ(view->heard.size(), 2u) << "the front window covers the area";
    front->orderOut();
    moveTo({201, 201});
    EXPECT_EQ(view->heard.back(), "entered");
    view->setHidden(true);
    moveTo({202, 202});
    EXPECT_EQ(view->heard.back(), "exited") << "a hidden view has the pointer no more";
}

// This test verifies a native view in a scroll view follows the scroll, and its clip view tells
// its observers of a scroll on the main queue once asked, and not before.
TEST_F(TrackingAreasTest, ScrollViewsMoveTheirNativeViewsAndTellTheirClipViews) {
    std::shared_ptr<TrackedView> made;
    std::vector<View> rows{View(Representable<Tracked>{{&made}}).frame(200, 40)};
    for (int i = 0; i < 20; ++i) rows.push_back(ColorView(Color::gray).frame(200, 40));
    HostingView host(ScrollView(VStack(std::move(rows), 0)));
    host.setFrame({0, 0, 200, 200});
    host.updateNow();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->frame().origin, (Point{0, 0}));
    auto clip = made->enclosingClipView();
    ASSERT_TRUE(clip);
    int told = 0;
    clip->observeBoundsChanges([&told] { ++told; });

    host.scrollWheel({100, 100}, 0, 30);
    settle();
    EXPECT_EQ(made->frame().origin, (Point{0, -30}));
    EXPECT_EQ(told, 0) << "not asked to post";

    clip->setPostsBoundsChangedNotifications(true);
    host.scrollWheel({100, 100}, 0, 30);
    EXPECT_EQ(told, 0) << "told on the main queue";
    settle();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(made->frame().origin, (Point{0, -60}));

    HostingView plain(View(Representable<Tracked>{{&made}}).frame(50, 50));
    plain.setFrame({0, 0, 50, 50});
    plain.updateNow();
    EXPECT_FALSE(made->enclosingClipView()) << "outside any scroll view";
}

}  // namespace
}  // namespace platform::ui
