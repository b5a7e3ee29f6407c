// A canvas that draws views: each symbol at its ideal size, centred where the canvas puts it,
// through the canvas's transforms; an unknown tag draws nothing.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/drawing/Canvas.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/CanvasSymbols.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class CanvasSymbolsTest : public testing::PlatformFixture {};

TEST_F(CanvasSymbolsTest, SymbolsDrawCentredAtTheirIdealSize) {
    const CanvasSymbols symbols({{3, ColorView(Color::red).frame(20, 10)}}, EnvironmentValues{});
    ASSERT_TRUE(symbols.size(3));
    EXPECT_EQ(*symbols.size(3), (Size{20, 10}));
    EXPECT_FALSE(symbols.size(4));

    drawing::RecordingContext rec({100, 100});
    rec.context().translate(50, 50);
    rec.context().scaleBy(2, 2);
    symbols.draw(rec.context(), 4);
    EXPECT_TRUE(rec.commands().empty());
    symbols.draw(rec.context(), 3);
    ASSERT_EQ(rec.commands().size(), 1u);
    drawing::Path path = rec.commands()[0].path;
    path.transform(rec.commands()[0].transform);
    EXPECT_EQ(path.bounds(), (Rect{30, 40, 40, 20}));
}

struct CountedSymbol {
    int* bodies = nullptr;
    bool operator==(const CountedSymbol&) const = default;
    View body(Context&) const {
        ++*bodies;
        return ColorView(Color::red).frame(8, 8);
    }
};

// This test verifies a symbol is laid out at its first use, once: one the drawing never asks
// for (a cap put down from kept pixels) costs nothing.
TEST_F(CanvasSymbolsTest, ASymbolIsLaidOutAtItsFirstUse) {
    int first = 0, second = 0;
    const CanvasSymbols symbols({{1, View(CountedSymbol{&first})}, {2, View(CountedSymbol{&second})}},
                                EnvironmentValues{});
    drawing::RecordingContext rec({20, 20});
    symbols.draw(rec.context(), 1);
    symbols.draw(rec.context(), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(symbols.size(2), (Size{8, 8}));
    EXPECT_EQ(second, 1);
    EXPECT_EQ(rec.commands().size(), 2u);
}

// This test verifies a hosted canvas draws its symbol into the window's pixels where it put it.
TEST_F(CanvasSymbolsTest, HostedCanvasDrawsItsSymbols) {
    HostingView host(Canvas(
                         [](drawing::GraphicsContext& g, Size size, const CanvasSymbols& symbols) {
                             g.translate(size.width / 4, size.height / 2);
                             symbols.draw(g, 1);
                         },
                         {{1, ColorView(Color::blue).frame(10, 10)}})
                         .frame(80, 40));
    host.setFrame({0, 0, 80, 40});
    host.updateNow();
    const drawing::Image image = host.render(1);
    ASSERT_TRUE(image.hasPixels());
    const auto bitmap = image.bitmap;
    ASSERT_TRUE(bitmap);
    EXPECT_GT(bitmap->color(20, 20).b, 0.9);
    EXPECT_LT(bitmap->color(60, 20).a, 0.01);
}

}  // namespace
}  // namespace platform::ui
