#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;

class ViewKitTest : public testing::PlatformFixture {};

class Clock1 : public ObservableObject {
public:
    Published<int> value{this, 0};
};

struct Model {
    Observed<int> count{0};
};

// Reads one clock and shows its value.
struct ClockReader {
    Clock1* clock;
    View body(Context& ctx) const {
        ctx.observe(*clock);
        return Text(std::to_string(clock->value()));
    }
};

// Reads one tracked model property.
struct ModelReader {
    Model* model;
    View body(Context&) const { return Text(std::to_string(model->count())); }
};

TEST_F(ViewKitTest, ObservedAndPublishedAnnounceAsTheirRulesSay) {
    Model model;
    int heard = 0;
    auto sub = model.count.subscribe([&] { ++heard; });
    model.count = 0;  // equal: stored silently
    EXPECT_EQ(heard, 0);
    model.count = 2;
    EXPECT_EQ(heard, 1);

    int hooks = 0;
    model.count.willSet = [&](const int&) { ++hooks; };
    model.count = 2;  // equal: hooks still run
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(heard, 1);

    Clock1 clock;
    int announced = 0, seenBefore = -1;
    auto s2 = clock.subscribe([&] {
        ++announced;
        seenBefore = clock.value();  // announced before the value is stored
    });
    clock.value = 0;
    clock.value = 5;
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(seenBefore, 0);
    s2.cancel();
    clock.value = 6;
    EXPECT_EQ(announced, 2);
}

TEST_F(ViewKitTest, ObservationTrackingFiresOnceForTheFirstChange) {
    Model a, b;
    int fired = 0;
    withObservationTracking([&] { (void)a.count(); }, [&] { ++fired; });
    b.count = 3;  // not read
    EXPECT_EQ(fired, 0);
    a.count = 1;
    a.count = 2;
    EXPECT_EQ(fired, 1);
}

// This test verifies the narrowness the model clocks rely on: an equal published assignment
// re-evaluates its reader, an equal observed write nothing, and a sibling reading another clock
// stays as it was.
TEST_F(ViewKitTest, AChangeReevaluatesExactlyItsReaders) {
    Clock1 first, second;
    Model model;
    HostingView host(
        VStack({View(ClockReader{&first}).tag("first"), View(ClockReader{&second}).tag("second"),
                View(ModelReader{&model}).tag("model")}));
    Probe p(host);
    auto evaluations = [&](const char* name) {
        return p.find(tag(name)).find(type<ClockReader>()).evaluations();
    };
    EXPECT_EQ(evaluations("first"), 1);

    first.value = 0;  // equal, still announced
    runUntilIdle();
    EXPECT_EQ(evaluations("first"), 2);
    EXPECT_EQ(evaluations("second"), 1);
    EXPECT_EQ(p.find(tag("model")).find(type<ModelReader>()).evaluations(), 1);

    model.count = 0;  // equal: nothing
    runUntilIdle();
    EXPECT_EQ(p.find(tag("model")).find(type<ModelReader>()).evaluations(), 1);
    model.count = 4;
    runUntilIdle();
    EXPECT_EQ(p.find(tag("model")).find(type<ModelReader>()).evaluations(), 2);
    EXPECT_EQ(p.find(tag("model")).text(), "4");
    EXPECT_EQ(evaluations("first"), 2);
}

TEST_F(ViewKitTest, StacksFramesAndPaddingLayOutWithFixedMetrics) {
    HostingView host(VStack({Text("Hi").font(Font::system(10)).tag("hi"), Spacer(),
                             HStack({Text("ab").tag("ab"), Spacer(), Text("c").tag("c")}, 4)})
                         .padding(12)
                         .frame(200, 100)
                         .background(fill(RoundedRectangle{10}, Color::black.opacity(0.3))));
    Probe p(host);
    host.updateNow();
    EXPECT_EQ(host.contentSize(), (Size{200, 100}));
    // "Hi" at 10 pt: 12 x 12; the stack fills 176 x 76 inside the padding.
    const Rect hi = p.find(tag("hi")).frame();
    EXPECT_NEAR(hi.minX(), 94, 1e-9);
    EXPECT_NEAR(hi.minY(), 12, 1e-9);
    EXPECT_NEAR(hi.width(), 12, 1e-9);
    EXPECT_NEAR(hi.height(), 12, 1e-9);
    const Rect ab = p.find(tag("ab")).frame();
    const Rect c = p.find(tag("c")).frame();
    EXPECT_NEAR(ab.minX(), 12, 1e-9);
    EXPECT_NEAR(c.maxX(), 188, 1e-9);
    EXPECT_NEAR(c.maxY(), 88, 1e-9);
    EXPECT_NEAR(ab.width(), 2 * 0.6 * 13, 1e-9);
}

// This test verifies text wrapping, the line limit with tail truncation and the minimum scale.
TEST_F(ViewKitTest, TextWrapsTruncatesAndShrinks) {
    struct Case {
        const char* name;
        View view;
        std::string text;
        int lines;
        double fontSize;
    } cases[] = {
        {"wraps at words", Text("one two three").font(Font::system(10)).frame(50, std::nullopt),
         "one two\nthree", 2, 10},
        {"truncates the tail",
         Text("one two three").font(Font::system(10)).lineLimit(1).frame(50, std::nullopt),
         "one two\xE2\x80\xA6", 1, 10},
        {"shrinks to fit",
         Text("abcdefghij")
             .font(Font::system(10))
             .lineLimit(1)
             .minimumScaleFactor(0.5)
             .frame(30, std::nullopt),
         "abcdefghij", 1, 5},
    };
    for (auto& c : cases) {
        HostingView host(c.view.tag("t"));
        Probe p(host);
        EXPECT_EQ(p.find(tag("t")).text(), c.text) << c.name;
        EXPECT_EQ(p.find(tag("t")).lineCount(), c.lines) << c.name;
        EXPECT_DOUBLE_EQ(p.find(tag("t")).font().size, c.fontSize) << c.name;
    }
}

// This test verifies where the lines of a wrapped text sit: centred by default, or against the
// leading or trailing edge; the short second line shows it.
TEST_F(ViewKitTest, WrappedLinesFollowTheTextAlignment) {
    struct Case {
        const char* name;
        std::optional<TextAlignment> alignment;
        double lineStart;  // where the second line starts in the text's frame, in points
    } cases[] = {
        {"centred by default", std::nullopt, (6 - 2) * 0.6 * 20 / 2},
        {"leading", TextAlignment::leading, 0},
        {"trailing", TextAlignment::trailing, (6 - 2) * 0.6 * 20},
    };
    for (const Case& c : cases) {
        View label = Text("MMMMMM MM").font(Font::system(20)).foreground(Color::black);
        if (c.alignment) label = label.multilineTextAlignment(*c.alignment);
        HostingView host(label.frame(80, std::nullopt).background(ColorView(Color::white(1))));
        Probe p(host);
        ASSERT_EQ(p.find(text("MMMMMM MM")).lineCount(), 2) << c.name;
        auto image = host.render(1);
        // The first column of the lower half with ink in it.
        const int height = image.pixelHeight();
        int first = -1;
        for (int x = 0; x < image.pixelWidth() && first < 0; ++x)
            for (int y = height / 2; y < height; ++y)
                if (image.bitmap->color(x, y).r < 0.5) {
                    first = x;
                    break;
                }
        // The text's frame is as wide as its longer line, centred in the 80 points.
        EXPECT_NEAR(first, (80 - 6 * 0.6 * 20) / 2 + c.lineStart, 3) << c.name;
    }
}

struct Pressable {
    bool pressed;
    View body(Context&) const {
        return ColorView(Color::black)
            .frame(40, 40)
            .scaleEffect(pressed ? 0.5 : 1)
            .animation(Animation::spring(0.3, 0.7), pressed);
    }
    bool operator==(const Pressable&) const = default;
};

TEST_F(ViewKitTest, KeyedSpringAnimationFollowsTheClock) {
    HostingView host(Pressable{false});
    Probe p(host);
    EXPECT_EQ(p.find(type<Pressable>()).presented().scaleX, 1);
    host.setRootView(Pressable{true});
    host.updateNow();
    double elapsed = 0;
    for (double t : {0.05, 0.1, 0.2, 0.4}) {
        advance(t - elapsed);
        elapsed = t;
        EXPECT_NEAR(p.find(type<Pressable>()).presented().scaleX,
                    testing::springValue(1, 0.5, 0.3, 0.7, t), 1e-6)
            << t;
    }
    advance(3);
    EXPECT_EQ(p.find(type<Pressable>()).presented().scaleX, 0.5);
}

// A counter that hands its stored value's binding out, as a control's closure keeps one.
struct HandedCounter {
    std::function<void(Binding<int>)> hand;
    View body(Context& ctx) const {
        auto count = ctx.state<int>("count", 0);
        hand(count.binding());
        return Text(std::to_string(count.get())).tag("count");
    }
};

struct MaybeCounter {
    bool shown;
    std::function<void(Binding<int>)> hand;
    View body(Context&) const {
        return VStack({shown ? View(HandedCounter{hand}) : View(Text("none"))});
    }
};

// A binding kept past its view: writing through it redraws while the view is there, does
// nothing once the view is gone (a view shown again in its place starts afresh) or its host is.
TEST_F(ViewKitTest, AStoredValueKeptPastItsViewOrHostWritesHarmlessly) {
    Binding<int> kept;
    const auto hand = [&](Binding<int> b) { kept = std::move(b); };
    auto host = std::make_unique<HostingView>(MaybeCounter{true, hand});
    Probe p(*host);
    EXPECT_EQ(p.find(tag("count")).text(), "0");
    kept.set(3);
    EXPECT_TRUE(host->needsUpdate());
    EXPECT_EQ(p.find(tag("count")).text(), "3");

    const Binding<int> removed = kept;
    host->setRootView(MaybeCounter{false, hand});
    host->updateNow();
    removed.set(5);
    EXPECT_FALSE(host->needsUpdate());
    EXPECT_EQ(removed.get(), 5);
    host->setRootView(MaybeCounter{true, hand});
    EXPECT_EQ(p.find(tag("count")).text(), "0");

    host.reset();
    kept.set(7);  // its host is gone: nothing to mark
    EXPECT_EQ(kept.get(), 7);
}

struct MaybeBadge {
    bool shown;
    View body(Context&) const {
        return ZStack(
            {ColorView(Color::black).frame(10, 10),
             shown ? Text("x").transition(Transition::fadeAndScale(0.7)).tag("badge") : View{}});
    }
    bool operator==(const MaybeBadge&) const = default;
};

// This test verifies that a removed view lives exactly until its transition ends.
TEST_F(ViewKitTest, ARemovedViewIsGoneWhenItsTransitionEnds) {
    HostingView host(MaybeBadge{true});
    Probe p(host);
    ASSERT_TRUE(p.exists(tag("badge")));
    withAnimation(Animation::easeOut(0.2), [&] { host.setRootView(MaybeBadge{false}); });
    host.updateNow();
    ASSERT_TRUE(p.exists(tag("badge")));
    advance(0.1);
    auto leaving = p.find(tag("badge")).presented();
    EXPECT_GT(leaving.opacity, 0);
    EXPECT_LT(leaving.opacity, 1);
    EXPECT_LT(leaving.scaleX, 1);
    EXPECT_GT(leaving.scaleX, 0.7);
    advance(0.0999);
    EXPECT_TRUE(p.exists(tag("badge")));
    advance(0.0001);
    EXPECT_FALSE(p.exists(tag("badge")));

    // Without animation it goes at once.
    host.setRootView(MaybeBadge{true});
    host.updateNow();
    host.setRootView(MaybeBadge{false});
    EXPECT_FALSE(p.exists(tag("badge")));
}

TEST_F(ViewKitTest, HitTestingFollowsShapesAndSwitches) {
    HostingView host(
        fill(Circle{}, Color::black)
            .frame(100, 100)
            .tag("disc")
            .overlay(ColorView(Color::black).frame(20, 20).tag("cover").allowsHitTesting(false))
            .overlay(ColorView(Color::clear).frame(100, 100).tag("clear")));
    Probe p(host);
    auto taker = [&](Point q) -> std::string {
        auto chain = p.hitTest(q);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if ((*it)->kind == NodeKind::tag) return (*it)->node->text;
        return "none";
    };
    EXPECT_EQ(taker({50, 50}), "disc");  // under the cover, which takes no hits
    EXPECT_EQ(taker({2, 2}), "none");    // outside the circle
    EXPECT_FALSE(p.find(tag("cover")).isHitTestable());
    EXPECT_TRUE(p.find(tag("disc")).isHitTestable());
}

TEST_F(ViewKitTest, ChangeHandlersSkipTheInitialValue) {
    int calls = 0;
    auto make = [&](int v) { return Text("t").onChange(v, [&] { ++calls; }); };
    HostingView host(make(1));
    host.updateNow();
    EXPECT_EQ(calls, 0);
    host.setRootView(make(1));
    host.updateNow();
    EXPECT_EQ(calls, 0);
    host.setRootView(make(2));
    host.updateNow();
    EXPECT_EQ(calls, 1);
}

TEST_F(ViewKitTest, EnvironmentReachesTextAndSchemesResolveColours) {
    HostingView host(Text("a")
                         .tag("a")
                         .foreground(Color::primary)
                         .environment(&EnvironmentValues::colorScheme, ColorScheme::dark));
    Probe p(host);
    EXPECT_EQ(p.find(tag("a")).colorScheme(), ColorScheme::dark);
    auto image = host.render(1);
    ASSERT_TRUE(image.hasPixels());
}

TEST_F(ViewKitTest, ImageRendererDrawsATransparentImage) {
    const auto before = ImageRenderer::renders();
    auto image = ImageRenderer::render(
        fill(Rectangle{}, Color::rgb(0, 1, 0)).frame(10, 10).padding(5), {}, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->bitmap->color(20, 20), (drawing::Rgba{0, 1, 0, 1}));
    EXPECT_EQ(image->bitmap->color(2, 2).a, 0);
    EXPECT_EQ(ImageRenderer::renders(), before + 1);
    EXPECT_FALSE(ImageRenderer::render(View{}, {}, 2));
}

TEST_F(ViewKitTest, WindowsHoldAContentView) {
    Window window({0, 0, 300, 200}, 0, BackingStore::buffered, false);
    auto host = std::make_shared<HostingView>(Text("x"));
    window.setContentView(host);
    EXPECT_EQ(window.contentView(), host.get());
    EXPECT_EQ(host->window(), &window);
    EXPECT_EQ(host->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_NE(host->className().find("HostingView"), std::string::npos);
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

class ViewKitLayoutTest : public testing::PlatformFixture {};

// This test verifies index-identified children joining a stack, fixed size, position and a
// canvas drawing through the clip of its shape.
TEST_F(ViewKitLayoutTest, ForEachFixedSizePositionCanvasAndClip) {
    HostingView host(VStack(
        {HStack({ForEach(3,
                         [](int i) {
                             return ColorView(Color::black)
                                 .frame(10, 10)
                                 .tag("cell" + std::to_string(i));
                         })},
                5),
         Text("a long line of text").fixedSize().frame(30, 20).tag("fixed"),
         ZStack({Canvas([](drawing::GraphicsContext& g, Size s) {
                     g.fill(drawing::Path::rect({0, 0, s.width, s.height}), Color::rgb(1, 0, 0));
                 })
                     .frame(40, 40)
                     .clipShape(Circle{})
                     .position(30, 25)})
             .frame(60, 50)},
        0));
    testing::Probe p(host);
    EXPECT_NEAR(
        p.find(testing::tag("cell2")).frame().minX() - p.find(testing::tag("cell0")).frame().minX(),
        30, 1e-9);
    // Fixed size: the text keeps its one-line width even in a narrower frame.
    EXPECT_NEAR(p.find(testing::text("a long line of text")).frame().width(), 19 * 0.6 * 13, 1e-9);
    EXPECT_EQ(p.find(testing::text("a long line of text")).lineCount(), 1);
    auto image = host.render(1);
    const Rect canvas =
        p.find(
             testing::Selector{[](const RNode& n) { return n.kind == NodeKind::canvas; }, "canvas"})
            .frame();
    const Point c = canvas.center();
    EXPECT_EQ(image.bitmap->color(static_cast<int>(c.x), static_cast<int>(c.y)),
              (drawing::Rgba{1, 0, 0, 1}));
    // The canvas's corner lies outside the circle it is clipped to.
    EXPECT_EQ(image.bitmap
                  ->color(static_cast<int>(canvas.minX()) + 1, static_cast<int>(canvas.minY()) + 1)
                  .a,
              0);
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

// Text at several weights and every tier-1 symbol with a few placeholders, for a person to look
// at: Pango's glyphs must sit inside the frames the layout gave them.
TEST_F(ViewKitLayoutTest, TextAndSymbolsSnapshot) {
    std::vector<View> symbols;
    for (const auto& info : drawing::Symbols::tier1())
        symbols.push_back(Symbol(std::string(info.name)));
    for (const char* name : {"doc.on.doc", "scissors", "star.fill"})
        symbols.push_back(Symbol(name));
    HostingView host(
        VStack({Text("Regular text, 13 pt"),
                Text("Semibold 17").font(Font::system(17, FontWeight::semibold)),
                Text("Bold, tail truncated in a narrow frame")
                    .font(Font::system(15, FontWeight::bold))
                    .lineLimit(1)
                    .frame(180, std::nullopt),
                HStack(std::move(symbols), 10).font(Font::system(20, FontWeight::semibold))},
               10, HorizontalAlignment::leading)
            .padding(16)
            .background(ColorView(Color::white(1))));
    testing::Probe p(host);
    EXPECT_TRUE(p.exists(testing::symbol("safari")));
    EXPECT_TRUE(std::filesystem::exists(testing::snapshotPng(host, "text_and_symbols")));
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

TEST_F(ViewKitLayoutTest, ImagesKeepTheirSizeOrFitWhenResizable) {
    drawing::RenderSurface surface({20, 10}, 2);
    surface.context().fill(drawing::Path::rect({0, 0, 20, 10}), Color::rgb(0, 0, 1));
    const drawing::Image image = surface.image();
    struct Case {
        const char* name;
        View view;
        Size size;
    } cases[] = {
        {"natural size", Picture(image).frame(40, 40), {20, 10}},
        {"resizable fills", Picture(image).resizable().frame(40, 40), {40, 40}},
        {"resizable, aspect fit", Picture(image).resizable().aspectFit().frame(40, 40), {40, 20}},
    };
    for (auto& c : cases) {
        HostingView host(c.view);
        testing::Probe p(host);
        auto picture = p.find(
            testing::Selector{[](const RNode& n) { return n.kind == NodeKind::image; }, "image"});
        EXPECT_EQ(picture.frame().size, c.size) << c.name;
    }
}

}  // namespace
}  // namespace platform::ui

namespace platform::ui {
namespace {

struct Accessible {
    View body(Context& ctx) const {
        return Text(std::string(ctx.reduceMotion() ? "still" : "moving") +
                    (ctx.reduceTransparency() ? " opaque" : " clear"));
    }
};

TEST_F(ViewKitLayoutTest, BodiesReadTheAccessibilityOptionsAtEachEvaluation) {
    desktop().setAccessibilityDisplayOptions(true, false);
    HostingView host(Accessible{});
    testing::Probe p(host);
    EXPECT_EQ(p.find(testing::type<Accessible>()).text(), "still clear");
    desktop().setAccessibilityDisplayOptions(false, true);
    host.setRootView(Accessible{});
    EXPECT_EQ(p.find(testing::type<Accessible>()).text(), "moving opaque");
}

TEST_F(ViewKitLayoutTest, AnAccessibilityLabelStandsForItsChildren) {
    HostingView host(HStack({Text("a"), Symbol("plus")}).accessibilityLabel("Add a"));
    testing::Probe p(host);
    EXPECT_TRUE(p.exists(testing::label("Add a")));
    const std::string dump = p.dump();
    EXPECT_NE(dump.find("accessibility [0.00, 0.00, 28.80, 15.60] \"Add a\""), std::string::npos)
        << dump;
    EXPECT_EQ(dump.find("Text"), std::string::npos) << dump;
}

}  // namespace
}  // namespace platform::ui
