#include <gtest/gtest.h>

#include <string>

#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;

class EquatableAndPaddingTest : public testing::PlatformFixture {
protected:
    drawing::ShaperScope fixed{drawing::TextShaper::fixed()};
};

struct Caption {
    std::string words;
    View body(Context&) const { return Text(words); }
    bool operator==(const Caption&) const = default;
};

struct Tinted {
    Color color;
    View body(Context&, View content) const { return content.foreground(color); }
    bool operator==(const Tinted&) const = default;
};

// This test verifies that an equal component skips its body, counted by the probe, while a
// changed one runs it once more.
TEST_F(EquatableAndPaddingTest, AnEqualComponentSkipsItsBody) {
    auto scene = [](const std::string& words, double width) {
        return HStack({View(Caption{words}), ColorView(Color::black).frame(width, 2)});
    };
    HostingView host(scene("one", 4));
    Probe p(host);
    EXPECT_EQ(p.find(type<Caption>()).evaluations(), 1);
    host.setRootView(scene("one", 8));
    host.updateNow();
    EXPECT_EQ(p.find(type<Caption>()).evaluations(), 1);
    host.setRootView(scene("two", 8));
    host.updateNow();
    EXPECT_EQ(p.find(type<Caption>()).evaluations(), 2);
    EXPECT_TRUE(p.exists(text("two")));
}

// This test verifies that an equal modifier around new content shows the new content: the
// modifier's last body holds the content it was given then.
TEST_F(EquatableAndPaddingTest, AnEqualModifierShowsItsNewContent) {
    HostingView host(Text("before").modifier(Tinted{Color::white(1)}));
    Probe p(host);
    EXPECT_TRUE(p.exists(text("before")));
    host.setRootView(Text("after").modifier(Tinted{Color::white(1)}));
    host.updateNow();
    EXPECT_TRUE(p.exists(text("after")));
    EXPECT_EQ(p.find(text("after")).foreground(), Color::white(1));
    EXPECT_FALSE(p.exists(text("before")));

    // The same content handle again: nothing to do.
    const View same = Text("kept").modifier(Tinted{Color::white(1)});
    host.setRootView(same);
    host.updateNow();
    const int evaluations = p.find(type<Tinted>()).evaluations();
    host.setRootView(same);
    host.updateNow();
    EXPECT_EQ(p.find(type<Tinted>()).evaluations(), evaluations);
}

TEST_F(EquatableAndPaddingTest, NegativePaddingGrowsTheContentPastItsFrame) {
    HostingView host(ColorView(Color::black).padding(-3).tag("grown").frame(20, 10));
    Probe p(host);
    EXPECT_EQ(p.find(tag("grown")).frame(), (Rect{0, 0, 20, 10}));
    const auto color = p.find({[](const RNode& n) { return n.kind == NodeKind::color; }, "colour"});
    EXPECT_EQ(color.frame(), (Rect{-3, -3, 26, 16}));

    // Content smaller than the negative padding leaves a frame of nothing, never less.
    HostingView small(Text("Hi").padding(-20));
    Probe q(small);
    q.find(text("Hi"));
    EXPECT_EQ(small.contentSize(), (Size{0, 0}));
}

}  // namespace
}  // namespace platform::ui
