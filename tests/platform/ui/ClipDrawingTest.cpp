#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <optional>
#include <string>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "Platform/ui/HostingView.h"

namespace platform::ui {
namespace {

class ClipDrawingTest : public testing::PlatformFixture {};

// The rounded card of the settings: the same outline, but a shape the drawing cannot look
// into, so it clips every part of the card where it is drawn.
struct OpaqueCardShape {
    double radius = 16;
    drawing::Path path(const Rect& r) const {
        return drawing::Path::roundedRect(r, radius, drawing::Corners::continuous);
    }
};

// A card of rows (a label, a symbol, a coloured bar, a switch's track and knob, a divider) on a
// background of the card's shape, clipped to `shape`, at a fraction of a point from the origin,
// with a large label standing out past its leading top corner and a disc past its trailing one;
// no shape, a card not clipped at all.
View clipDrawingCard(std::optional<AnyShape> shape) {
    std::vector<View> rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(HStack({Symbol("gear"), Text("Row " + std::to_string(i)), Spacer(0),
                               ColorView(Color::rgb(0.2, 0.4, 0.9)).frame(40, 6),
                               fill(Capsule{}, Color::rgb(0.1, 0.7, 0.3, 0.9))
                                   .frame(31.3, 17.7)
                                   .overlay(fill(Circle{}, Color::white(1))
                                                .frame(13.4, 13.4)
                                                .padding(1.9),
                                            Alignment::leading())},
                              8)
                           .frame(std::nullopt, 28));
        rows.push_back(ColorView(Color::separator).frame(std::nullopt, 0.5));
    }
    View card =
        ZStack({VStack(rows, 0).padding(EdgeInsets{30, 12, 6, 12}),
                Text("WWW")
                    .font(drawing::Font::system(40, drawing::FontWeight::bold))
                    .padding(EdgeInsets{-6, -6, 0, 0})},
               Alignment::topLeading())
            .frame(300, 220, Alignment::topLeading())
            .overlay(fill(Circle{}, Color::rgb(0.9, 0.2, 0.1))
                         .frame(40, 40)
                         .padding(EdgeInsets{-20, 0, 0, -20}),
                     Alignment::topTrailing())
            .background(fill(RoundedRectangle{16, Corners::continuous}, Color::white(0.9, 0.8)));
    if (shape) card = card.clipShape(std::move(*shape));
    return card.padding(EdgeInsets{3.25, 5.75, 3.25, 5.75});
}

drawing::Image clipDrawingRender(std::optional<AnyShape> shape) {
    HostingView host{clipDrawingCard(std::move(shape))};
    host.setFrame({0, 0, 311.5, 226.5});
    host.updateNow();
    return host.render(2);
}

// This test verifies a card clipped to a rounded rectangle, whose lines of text and filled curves
// inside are drawn without the shape's mask, comes out as the same card clipped everywhere:
// every pixel the same
// but for a shade where two glyphs of a line touch, and the label across its corner still cut
// by the corner's curve.
TEST_F(ClipDrawingTest, ACardClippedToItsRoundedShapeDrawsAsClippedEverywhere) {
    const drawing::Image seen = clipDrawingRender(RoundedRectangle{16, Corners::continuous});
    const drawing::Image everywhere = clipDrawingRender(OpaqueCardShape{16});
    ASSERT_TRUE(seen.bitmap && everywhere.bitmap);
    ASSERT_EQ(seen.bitmap->pixels.size(), everywhere.bitmap->pixels.size());
    int apart = 0, most = 0;
    for (std::size_t i = 0; i < seen.bitmap->pixels.size(); ++i) {
        const std::uint32_t a = seen.bitmap->pixels[i], b = everywhere.bitmap->pixels[i];
        if (a == b) continue;
        ++apart;
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                           static_cast<int>((b >> shift) & 0xFF)));
    }
    EXPECT_LE(apart, 12) << "most apart by " << most;
    EXPECT_LE(most, 64);
    // The card's top corner, three points square, lies past its curve: the label inks it when
    // nothing clips, and it stays clear under the rounded clip.
    auto cornerInk = [](const drawing::Image& image) {
        int inked = 0;
        for (int y = static_cast<int>(2 * 3.25) + 1; y < static_cast<int>(2 * (3.25 + 3)); ++y)
            for (int x = static_cast<int>(2 * 5.75) + 1; x < static_cast<int>(2 * (5.75 + 3)); ++x)
                inked += image.bitmap->color(x, y).a > 0;
        return inked;
    };
    EXPECT_GT(cornerInk(clipDrawingRender(std::nullopt)), 0);
    EXPECT_EQ(cornerInk(seen), 0);
    EXPECT_EQ(cornerInk(everywhere), 0);
}

}  // namespace
}  // namespace platform::ui
