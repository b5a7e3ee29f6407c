#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Representable.h"

namespace platform::ui {
namespace {

class RepresentableTest : public testing::PlatformFixture {};

// A layer-backed view that records what happens to it.
class RecordingView : public NativeView {
public:
    std::vector<std::string> log;
    int updates = 0;
    RepresentableContext lastContext;
    std::string className() const override { return "RecordingView"; }
    bool isFlipped() const override { return true; }
    void setFrameOrigin(Point p) override {
        NativeView::setFrameOrigin(p);
        log.push_back("origin");
    }
    void setFrameSize(Size s) override {
        NativeView::setFrameSize(s);
        log.push_back("size");
    }
    void viewDidMoveToWindow() override { log.push_back(window() ? "window" : "no window"); }
    void viewDidMoveToSuperview() override {
        log.push_back(superview() ? "superview" : "no superview");
    }
    NativeView* hitTest(Point) override { return nullptr; }
};

struct Recorder {
    int value = 0;
    std::shared_ptr<RecordingView>* made;
    std::shared_ptr<RecordingView> makeView(RepresentableContext&) const {
        auto v = std::make_shared<RecordingView>();
        v->setWantsLayer(true);
        *made = v;
        return v;
    }
    void updateView(RecordingView& v, RepresentableContext& ctx) const {
        ++v.updates;
        v.lastContext = ctx;
    }
};

// This test verifies a representable is made once, updated at every evaluation of its parent with
// the update's colour scheme and transaction, framed by layout, and removed with its place.
TEST_F(RepresentableTest, MadeOnceUpdatedEachEvaluationFramedAndRemoved) {
    std::shared_ptr<RecordingView> made;
    auto tree = [&](int value, double height, bool disable) {
        return VStack({View(Representable<Recorder>{{value, &made}})
                           .frame(40, height)
                           .transaction([disable](Transaction& t) {
                               if (disable) t.disablesAnimations = true;
                           }),
                       ColorView(Color::rgb(1, 0, 0)).frame(40, 10)},
                      0);
    };
    HostingView host(tree(1, 30, false));
    host.environment().colorScheme = ColorScheme::dark;
    host.setFrame({0, 0, 40, 40});
    host.updateNow();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->superview(), &host);
    EXPECT_EQ(made->updates, 1);
    EXPECT_EQ(made->lastContext.colorScheme(), ColorScheme::dark);
    EXPECT_FALSE(made->lastContext.disablesAnimations());
    EXPECT_EQ(made->frame(), (Rect{0, 0, 40, 30}));
    ASSERT_NE(made->layer(), nullptr);
    EXPECT_EQ(made->layer()->bounds().size, (Size{40, 30}));

    auto first = made;
    host.setRootView(tree(2, 20, true));
    host.updateNow();
    EXPECT_EQ(made, first) << "made once";
    EXPECT_EQ(made->updates, 2);
    EXPECT_TRUE(made->lastContext.disablesAnimations());
    EXPECT_EQ(made->frame(), (Rect{0, 5, 40, 20}));

    host.setRootView(ColorView(Color::rgb(1, 0, 0)));
    host.updateNow();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(first->log.back(), "no superview");
}

// This test verifies a representable's layer is drawn in the host's picture where layout put it.
TEST_F(RepresentableTest, TheHostDrawsTheLayerOfANativeView) {
    std::shared_ptr<RecordingView> made;
    HostingView host(View(Representable<Recorder>{{1, &made}}).frame(20, 20).padding(10));
    host.updateNow();
    ASSERT_TRUE(made);
    {
        drawing::Transaction t;
        drawing::Transaction::setDisableActions(true);
        made->layer()->backgroundColor = Color::rgb(0, 0, 1);
    }
    auto image = host.render(1);
    EXPECT_EQ(image.bitmap->color(20, 20), (drawing::Rgba{0, 0, 1, 1}));
    EXPECT_EQ(image.bitmap->color(5, 5).a, 0);
}

// This test verifies frame changes go through the origin and size hooks, and moves between
// superviews and windows are told.
TEST_F(RepresentableTest, NativeViewHooks) {
    auto parent = std::make_shared<NativeView>();
    auto view = std::make_shared<RecordingView>();
    view->setFrame({1, 2, 3, 4});
    EXPECT_EQ(view->log, (std::vector<std::string>{"origin", "size"}));
    view->log.clear();
    view->setFrame({1, 2, 5, 4});
    EXPECT_EQ(view->log, (std::vector<std::string>{"size"}));
    view->log.clear();
    parent->addSubview(view);
    EXPECT_EQ(view->log, (std::vector<std::string>{"superview"}));
    view->log.clear();
    Window window({0, 0, 100, 100}, 0, BackingStore::buffered, false);
    window.setContentView(parent);
    EXPECT_EQ(view->log, (std::vector<std::string>{"window"}));
    EXPECT_EQ(view->className(), "RecordingView");
}

// This test verifies window coordinates run y up through flipped and unflipped superviews.
TEST_F(RepresentableTest, WindowCoordinatesRunYUp) {
    auto content = std::make_shared<NativeView>();  // not flipped
    content->setFrame({0, 0, 200, 100});
    auto flipped = std::make_shared<RecordingView>();  // flipped
    flipped->setFrame({10, 20, 100, 50});              // bottom-left at (10, 20) in content
    content->addSubview(flipped);
    // The flipped view's top-left corner is 70 up from the window's bottom.
    EXPECT_EQ(flipped->convertToWindow(Point{0, 0}), (Point{10, 70}));
    EXPECT_EQ(flipped->convertToWindow(Point{5, 50}), (Point{15, 20}));
    EXPECT_EQ(flipped->convertFromWindow(Point{15, 20}), (Point{5, 50}));
    auto inner = std::make_shared<NativeView>();  // unflipped inside flipped
    inner->setFrame({0, 0, 10, 10});              // top-left of the flipped view
    flipped->addSubview(inner);
    EXPECT_EQ(inner->convertToWindow(Point{0, 0}), (Point{10, 60}));
}

// This test verifies the appearance comes from the view, else its window, else the system, and
// the accent colour follows the appearance.
TEST_F(RepresentableTest, AppearanceAndAccent) {
    setSystemAppearance(drawing::Appearance::darkAqua());
    auto view = std::make_shared<NativeView>();
    EXPECT_EQ(view->effectiveAppearance(), drawing::Appearance::darkAqua());
    Window window({0, 0, 100, 100}, 0, BackingStore::buffered, false);
    window.setAppearance(drawing::Appearance::aqua());
    window.setContentView(view);
    EXPECT_EQ(view->effectiveAppearance(), drawing::Appearance::aqua());
    view->setAppearance(drawing::Appearance::darkAqua());
    EXPECT_EQ(view->effectiveAppearance().name(), "NSAppearanceNameDarkAqua");
    setControlAccentColor(drawing::Color::rgb(1, 0, 0));
    EXPECT_EQ(controlAccentColor(drawing::Appearance::aqua()), drawing::Color::rgb(1, 0, 0));
    EXPECT_NE(controlAccentColor(drawing::Appearance::darkAqua()), drawing::Color::rgb(1, 0, 0));
}

// This test verifies a layer commit marks the windows for display and the backing scale comes
// from the window's screen.
TEST_F(RepresentableTest, ACommitMarksWindowsForDisplay) {
    Window window({0, 0, 100, 100}, 0, BackingStore::buffered, false);
    window.setViewsNeedDisplay(false);
    auto layer = drawing::Layer::make();
    {
        drawing::Transaction t;
        drawing::Transaction::setDisableActions(true);
        layer->opacity = 0.5f;
        EXPECT_FALSE(window.viewsNeedDisplay()) << "not before the commit";
    }
    EXPECT_TRUE(window.viewsNeedDisplay());
    EXPECT_EQ(window.backingScaleFactor(), 2);
}

// This test verifies the image renderer draws final values even inside an animation, and counts
// its own renders only (a host's render counts nothing).
TEST_F(RepresentableTest, ImageRendererDrawsFinalValuesAndCountsItsRenders) {
    const auto before = ImageRenderer::renders();
    std::optional<drawing::Image> image;
    withAnimation(Animation::easeOut(1), [&] {
        image =
            ImageRenderer::render(ColorView(Color::rgb(0, 0, 1)).frame(10, 10).opacity(0.5), {}, 1);
    });
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->bitmap->color(5, 5).a, 0.5, 0.01);
    EXPECT_EQ(ImageRenderer::renders(), before + 1);
    HostingView host(ColorView(Color::rgb(0, 0, 1)).frame(10, 10));
    host.render(1);
    EXPECT_EQ(ImageRenderer::renders(), before + 1);
}

// A native view filled with half-transparent blue.
struct HalfBlue {
    std::shared_ptr<RecordingView> makeView(RepresentableContext&) const {
        auto v = std::make_shared<RecordingView>();
        v->setWantsLayer(true);
        v->layer()->backgroundColor = Color::rgb(0, 0, 1, 0.5);
        return v;
    }
    void updateView(RecordingView&, RepresentableContext&) const {}
};

// This test verifies that a window drawn whole shows what its hosting view draws, with each of
// the host's native views drawn once, where the tree places it.
TEST_F(RepresentableTest, AWindowDrawsItsHostingViewsTreeWithEachNativeViewOnce) {
    Window window({0, 0, 40, 40}, StyleMask::borderless, BackingStore::buffered, false);
    auto host = std::make_shared<HostingView>(
        VStack({ColorView(Color::rgb(1, 0, 0)).frame(40, 20),
                View(Representable<HalfBlue>{}).frame(40, 20)},
               0));
    window.setContentView(host);
    host->updateNow();
    const drawing::Image drawn = renderWindowContent(window, 1);
    const drawing::Image hosted = host->render(1);
    ASSERT_TRUE(drawn.bitmap && hosted.bitmap);
    EXPECT_EQ(*drawn.bitmap, *hosted.bitmap);
    EXPECT_EQ(drawn.bitmap->color(20, 10), (drawing::Rgba{1, 0, 0, 1}));
    EXPECT_NEAR(drawn.bitmap->color(20, 30).a, 0.5, 0.01) << "drawn once";
}

}  // namespace
}  // namespace platform::ui
