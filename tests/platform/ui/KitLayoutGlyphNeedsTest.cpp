// What the layout and command glyphs need of the kit: a size reader, blend modes inside a
// compositing group, template images and middle truncation.

#include <gtest/gtest.h>

#include "Platform/drawing/Symbols.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace platform::ui {
namespace {

using testing::Probe;
using testing::tag;

class KitLayoutGlyphNeedsTest : public testing::PlatformFixture {};

// This test verifies a size reader: its content is built for the size it is laid out at, within
// the same update, and again when that size changes.
TEST_F(KitLayoutGlyphNeedsTest, ASizeReaderBuildsForItsSize) {
    std::vector<Size> built;
    HostingView host(SizeReader([&](Size size) {
                         built.push_back(size);
                         return ColorView(Color::red).frame(size.width / 2, size.height / 2).tag("half");
                     }).aspectRatio(2));
    host.setFrame({0, 0, 200, 200});
    host.updateNow();
    Probe p(host);
    EXPECT_EQ(p.find(tag("half")).frame().size, (Size{100, 50}));
    EXPECT_EQ(built.back(), (Size{200, 100}));
    host.setFrame({0, 0, 100, 300});
    host.updateNow();
    EXPECT_EQ(p.find(tag("half")).frame().size, (Size{50, 25}));
}

// This test verifies destination-out inside a compositing group: it cuts the group's own layers
// and leaves what lies behind the group alone.
TEST_F(KitLayoutGlyphNeedsTest, ABlendModeCutsOnlyItsGroup) {
    HostingView host(ZStack({ColorView(Color::rgb(0, 0, 1)),
                             ZStack({ColorView(Color::rgb(1, 0, 0)).frame(40, 40),
                                     ColorView(Color::black)
                                         .frame(20, 20)
                                         .blendMode(drawing::BlendMode::destinationOut)})
                                 .compositingGroup()}));
    host.setFrame({0, 0, 60, 60});
    const auto image = host.render(1);
    ASSERT_TRUE(image.bitmap);
    EXPECT_EQ(image.bitmap->at(30, 30), 0xFF0000FFu) << "the hole shows the blue behind";
    EXPECT_EQ(image.bitmap->at(14, 14), 0xFFFF0000u) << "red outside the hole";
    EXPECT_EQ(image.bitmap->at(2, 2), 0xFF0000FFu);
}

// This test verifies a template image: only its alpha counts, filled with the foreground.
TEST_F(KitLayoutGlyphNeedsTest, TemplateImagesTakeTheForeground) {
    drawing::Bitmap pixels(4, 4);
    std::fill(pixels.pixels.begin(), pixels.pixels.end(), 0xFF000000u);
    auto image = drawing::Image::fromBitmap(pixels, 1);
    image.isTemplate = true;
    HostingView host(Picture(image).resizable().frame(10, 10).foreground(Color::rgb(0, 1, 0)));
    host.setFrame({0, 0, 10, 10});
    const auto drawn = host.render(1);
    EXPECT_EQ(drawn.bitmap->at(5, 5), 0xFF00FF00u);
}

// This test verifies middle truncation: the start and the end stay around "…".
TEST_F(KitLayoutGlyphNeedsTest, MiddleTruncationKeepsBothEnds) {
    HostingView host(Text("abcdefghijklmnopqrstuvwxyz")
                         .lineLimit(1)
                         .truncationMode(TruncationMode::middle)
                         .tag("line")
                         .frame(60, 20));
    host.setFrame({0, 0, 60, 20});
    Probe p(host);
    const std::string shown = p.find(tag("line")).text();
    EXPECT_TRUE(shown.starts_with("ab")) << shown;
    EXPECT_TRUE(shown.ends_with("yz")) << shown;
    EXPECT_NE(shown.find("…"), std::string::npos) << shown;
    EXPECT_TRUE(drawing::Symbols::find("chevron.left") &&
                drawing::Symbols::find("chevron.left")->tier == 1);
}

}  // namespace
}  // namespace platform::ui
