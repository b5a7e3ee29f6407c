// Key caps: sizes at each scale, the glyph and name styles, the globe layout, wide keys and
// chips; a picture of the six modifier caps, pressed and not, with plain keys and chips.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "Kestramond/view/kit/KeyCapView.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::text;

class KeyCapViewTest : public platform::testing::PlatformFixture {
protected:
    Probe host(ui::View view, double width = 400, double height = 200) {
        host_ = std::make_unique<ui::HostingView>(std::move(view));
        host_->setFrame({0, 0, width, height});
        host_->updateNow();
        return Probe(*host_);
    }
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies every length follows the scale (the glyph at 12 × scale, the name at
// 9 × scale) and that an empty glyph draws the globe layout, name bottom-right.
TEST_F(KeyCapViewTest, ModifierCapsFollowTheScale) {
    struct Case {
        double scale, width, height, glyphSize;
    } cases[] = {{1, 60, 42, 12}, {0.8, 48, 33.6, 9.6}, {0.5, 30, 21, 6}};
    for (const Case& c : cases) {
        Probe p = host(ui::View(KeyCapView{"⌘", "command", c.scale, 0}));
        const platform::Rect cap = p.find(platform::testing::type<KeyCapView>()).frame();
        EXPECT_NEAR(cap.width(), c.width, 1e-9) << c.scale;
        EXPECT_NEAR(cap.height(), c.height, 1e-9) << c.scale;
        EXPECT_NEAR(p.find(text("⌘")).font().size, c.glyphSize, 1e-9) << c.scale;
        EXPECT_NEAR(p.find(text("command")).font().size, 9 * c.scale, 1e-9) << c.scale;
        // The glyph stands top-leading, the name centred at the bottom.
        EXPECT_NEAR(p.find(text("⌘")).frame().minX() - cap.minX(), 7 * c.scale, 1e-6);
        EXPECT_NEAR(p.find(text("⌘")).frame().minY() - cap.minY(), 5 * c.scale, 1e-6);
        EXPECT_NEAR(cap.maxY() - p.find(text("command")).frame().maxY(), 5 * c.scale, 1e-6);
    }
    Probe globe = host(ui::View(KeyCapView{"", "fn", 1, 1}));
    const platform::Rect cap = globe.find(platform::testing::type<KeyCapView>()).frame();
    EXPECT_NEAR(globe.find(text("fn")).font().size, 10, 1e-9);
    EXPECT_NEAR(cap.maxX() - globe.find(text("fn")).frame().maxX(), 8, 1e-6);
    const double below = cap.maxY() - globe.find(text("fn")).frame().maxY();
    EXPECT_GE(below, 6);
    EXPECT_LE(below, 8);
    EXPECT_EQ(globe.find(text("fn")).text(), "fn");
}

// This test verifies plain and wide keys and the chip's least size.
TEST_F(KeyCapViewTest, SquaresAndChips) {
    Probe square = host(ui::View(KeyCapSquare{"K", 0, 42, std::nullopt}));
    EXPECT_EQ(square.find(platform::testing::type<KeyCapSquare>()).frame().size, (platform::Size{42, 42}));
    EXPECT_NEAR(square.find(text("K")).font().size, 42 * 0.43, 1e-9);
    Probe wide = host(ui::View(KeyCapSquare{"Tab", 1, 42, 60}));
    EXPECT_EQ(wide.find(platform::testing::type<KeyCapSquare>()).frame().size, (platform::Size{60, 42}));
    EXPECT_NEAR(wide.find(text("Tab")).font().size, 42 * 0.3, 1e-9);
    // A label too long for the key shrinks, at most to 60 %.
    Probe crowded = host(ui::View(KeyCapSquare{"⌃⌥⇧⌘Space", 1, 42, 60}));
    EXPECT_LT(crowded.find(text("⌃⌥⇧⌘Space")).font().size, 42 * 0.3);
    EXPECT_GE(crowded.find(text("⌃⌥⇧⌘Space")).font().size, 42 * 0.3 * 0.6 - 1e-9);

    Probe narrow = host(ui::View(KeyCapChip{"⌘"}));
    const platform::Rect chip = narrow.find(platform::testing::type<KeyCapChip>()).frame();
    EXPECT_GE(chip.width(), 16);
    EXPECT_EQ(chip.height(), 16);
    Probe longer = host(ui::View(KeyCapChip{"Space"}));
    EXPECT_NEAR(longer.find(platform::testing::type<KeyCapChip>()).frame().width(),
                longer.find(text("Space")).frame().width() + 8, 1e-6);
}

TEST_F(KeyCapViewTest, SixModifierCapsPicture) {
    const std::vector<std::pair<std::string, std::string>> keys{
        {"⌘", "command"}, {"⌥", "option"}, {"⌃", "control"}, {"⇧", "shift"}, {"⇪", "caps lock"}, {"", "fn"}};
    std::vector<ui::View> up, down;
    for (const auto& key : keys) {
        up.push_back(ui::View(KeyCapView{key.first, key.second, 1, 0}));
        down.push_back(ui::View(KeyCapView{key.first, key.second, 1, 1}));
    }
    std::vector<ui::View> plain{ui::View(KeyCapSquare{"K", 0, 42, std::nullopt}),
                                ui::View(KeyCapSquare{"⌃⌥Space", 0.5, 42, 60}),
                                ui::View(KeyCapSquare{"↑", 1, 30, std::nullopt}),
                                ui::View(KeyCapChip{"⌘"}), ui::View(KeyCapChip{"⇧"}), ui::View(KeyCapChip{"Space"})};
    host(ui::VStack({ui::HStack(std::move(up), 10), ui::HStack(std::move(down), 10), ui::HStack(std::move(plain), 10)},
                    12)
             .padding(16)
             .background(ui::fill(ui::Rectangle{}, ui::Color::rgb(0.11, 0.11, 0.12))),
         460, 200);
    const auto path = platform::testing::snapshotPath("key-caps", "tours");
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(host_->render(2).writePng(path)) << path;
}

}  // namespace
}  // namespace kestramond::testing
