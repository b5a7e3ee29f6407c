// A window off screen lets its hosting views' drawn trees go and makes them again on its next
// show: the same pixels, the same state (stored values, the text being edited and its caret,
// focus, scroll position, lazy rows), and no handler runs that would not run without the release.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

using testing::Probe;

struct DrawingReleaseBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

class DrawingReleaseTest : public testing::PlatformFixture {
protected:
    Window window{{0, 0, 320, 300}, StyleMask::borderless, BackingStore::buffered, false};
    std::vector<std::string> heard;
    int evaluations = 0;

    // A small settings form: a switch, a text field, a scrolled lazy list, with handlers that
    // say when they run.
    std::shared_ptr<HostingView> form() {
        auto host = std::make_shared<HostingView>(View(DrawingReleaseBody{[this](Context& ctx) {
            ++evaluations;
            auto on = ctx.state<bool>("on", false);
            auto name = ctx.state<std::string>("name", "");
            return VStack({Toggle("Sounds", on.binding()),
                           TextField("Name", name.binding()),
                           Text(on.get() ? "On: " + name.get() : "Off")
                               .opacity(on.get() ? 1.0 : 0.6)
                               .onAppear([this] { heard.push_back("appear label"); })
                               .onChange(on.get(), [this] { heard.push_back("changed on"); }),
                           ScrollView(LazyVStack(
                                          60, [](int i) { return Text("Row " + std::to_string(i)); }, 4))
                               .frame(std::nullopt, 140)})
                .padding(12)
                .frame(320, 300);
        }}));
        window.setContentView(host);
        return host;
    }
    static drawing::Bitmap drawingReleasePixels(const Window& w) {
        return *renderWindowContent(w, 2).bitmap;
    }
};

// Shown, changed (switch on, a name half typed with the caret moved back, the list scrolled),
// hidden, then shown again with and without the release in between: the release changes
// nothing the user sees or does next, and the old tree and the bodies it came from are gone.
TEST_F(DrawingReleaseTest, AReleasedWindowComesBackAsItWent) {
    struct Run {
        drawing::Bitmap before, after;
        std::vector<std::string> heard;
        std::string typed;
        std::optional<Point> scrolled;
        bool focused = false;
    };
    const auto run = [this](bool release) {
        heard.clear();
        window.orderFront();
        auto host = form();
        Probe p(*host);
        p.find(testing::control(ControlInfo::Kind::toggle)).press();
        p.find(testing::control(ControlInfo::Kind::textField)).type("Kestral");
        p.key(keys::leftArrow);
        p.key(keys::leftArrow);
        EXPECT_TRUE(p.find(testing::text("Row 0")).scroll(0, 300));
        host->updateNow();
        Run r;
        r.before = drawingReleasePixels(window);
        window.orderOut();
        if (release) {
            std::weak_ptr<const RNode> oldRoot = host->sharedRoot();
            std::weak_ptr<const Node> body =
                p.find(testing::control(ControlInfo::Kind::textField)).node().node;
            const int evaluated = evaluations;
            window.releaseDrawing();
            EXPECT_TRUE(host->isDrawingReleased());
            EXPECT_TRUE(oldRoot.expired()) << "the drawn tree is let go of";
            EXPECT_TRUE(body.expired()) << "and the body it was made from";
            EXPECT_EQ(evaluations, evaluated) << "nothing is made until it is needed";
        }
        window.orderFront();
        r.after = drawingReleasePixels(window);
        EXPECT_FALSE(host->isDrawingReleased());
        r.scrolled = host->firstScrollOffset();
        // Typing goes on where the caret was.
        p.refresh();
        auto field = p.find(testing::control(ControlInfo::Kind::textField));
        r.focused = field.isFocused();
        host->keyDown({0, "e", 0});
        host->updateNow();
        r.typed = p.find(testing::control(ControlInfo::Kind::textField)).value();
        r.heard = heard;
        window.orderOut();
        window.setContentView(nullptr);
        return r;
    };
    const Run kept = run(false);
    const Run released = run(true);
    EXPECT_TRUE(released.after == released.before) << "the same pixels after the release";
    EXPECT_TRUE(released.after == kept.after);
    EXPECT_EQ(released.heard, kept.heard) << "the same handlers, no more";
    EXPECT_EQ(released.typed, "Kestreal");
    EXPECT_EQ(released.typed, kept.typed);
    EXPECT_TRUE(released.focused);
    ASSERT_TRUE(released.scrolled.has_value());
    EXPECT_GT(released.scrolled->y, 0);
    EXPECT_EQ(released.scrolled, kept.scrolled);
    EXPECT_TRUE(drawing::Image::fromBitmap(released.after, 2)
                    .writePng(testing::snapshotPath("released-and-remade", "ui")));
}

// What keeps a tree as drawn: an animation in flight, an update waiting, a window that asks to
// keep its drawing (the ring's panel); a released tree is made again by any query.
TEST_F(DrawingReleaseTest, ATreeThatIsBusyOrAskedToStayWarmIsKept) {
    struct Case {
        const char* name;
        std::function<void(HostingView&, Window&)> before;
        bool released;
    };
    const std::vector<Case> cases = {
        {"idle", [](HostingView&, Window&) {}, true},
        {"update pending", [](HostingView& host, Window&) { host.setNeedsUpdate(); }, false},
        {"animating",
         [](HostingView& host, Window&) {
             Probe p(host);
             withAnimation(Animation::linear(1),
                           [&] { p.find(testing::control(ControlInfo::Kind::toggle)).press(); });
             host.updateNow();
         },
         false},
        {"kept warm", [](HostingView&, Window& w) { w.setKeepsDrawingWhenIdle(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.setKeepsDrawingWhenIdle(false);
        auto host = form();
        host->updateNow();
        c.before(*host, window);
        window.releaseDrawing();
        EXPECT_EQ(host->isDrawingReleased(), c.released);
        if (c.released) {
            const RNode* root = host->root();
            EXPECT_NE(root, nullptr) << "a query makes it again";
            EXPECT_FALSE(host->isDrawingReleased());
        }
        advance(2);
        window.setContentView(nullptr);
    }
}

struct DrawingReleaseCounter : NativeView {
    int released = 0;
    int sparesReleased = 0;
    void releaseDrawing() override {
        NativeView::releaseDrawing();
        ++released;
    }
    void releaseSpareDrawing() override {
        NativeView::releaseSpareDrawing();
        ++sparesReleased;
    }
};

// A window off screen tells its views to let go of their drawing; one that keeps it (the ring's
// panel) tells them only to let go of what its first frame makes again, down to the subviews.
TEST_F(DrawingReleaseTest, AKeptWindowsViewsLetGoOnlyOfWhatItsFirstFrameRemakes) {
    for (bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "kept" : "not kept");
        auto content = std::make_shared<DrawingReleaseCounter>();
        auto inner = std::make_shared<DrawingReleaseCounter>();
        content->addSubview(inner);
        window.setContentView(content);
        window.setKeepsDrawingWhenIdle(keeps);
        window.releaseDrawing();
        for (const DrawingReleaseCounter* view : {content.get(), inner.get()}) {
            EXPECT_EQ(view->released, keeps ? 0 : 1);
            EXPECT_EQ(view->sparesReleased, keeps ? 1 : 0);
        }
        window.setContentView(nullptr);
    }
}

}  // namespace
}  // namespace platform::ui
