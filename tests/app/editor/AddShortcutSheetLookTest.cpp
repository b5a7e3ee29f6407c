// The pill's look in the editor: the preview surface, the icon size rules, the design rows,
// images dropped on the icon button, and the scroll to a newly opened swatch grid.

#include <fstream>
#include <gtest/gtest.h>

#include "Platform/drawing/Image.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/ui/Controls.h"
#include "tests/app/editor/SheetViewFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using Types = std::optional<std::vector<std::string>>;

SliceConfig lookPill(const std::string& kind, const std::string& icon = "star") {
    SliceConfig p = EditorFixture::storedPill(kind, kind == "url" ? "https://example.com" : "");
    p.icon = icon;
    return p;
}

using AddShortcutSheetLookTest = SheetViewFixture;

// This test verifies the preview surface: a launcher editor (exactly "launch" and "submenu")
// never shows labels and takes the switcher's scale only while the switcher hides labels; a
// third kind makes it no launcher; a pill without an icon shows its label with labels off; the
// pill size is kept between 62 and 90.
TEST_F(AddShortcutSheetLookTest, ThePreviewSurface) {
    struct Case {
        std::string name;
        Types allowed;
        std::string icon;
        bool showLabels, hideSwitcherLabels;
        double pillSize;
        bool labels;
        std::optional<SwitcherIconScale> switcher;
        double fraction, side;
    };
    const Types launcher{{"launch", "submenu"}};
    const Case cases[] = {
        {"launcher, switcher hides labels", launcher, "", true, true, 70, false,
         SwitcherIconScale::full, 0.88, 70},
        {"launcher, switcher shows labels", launcher, "star", true, false, 70, false,
         std::nullopt, 0.88, 70},
        {"three kinds", Types{{"launch", "submenu", "url"}}, "star", true, true, 70, true,
         std::nullopt, 0.88, 70},
        {"labels off, no icon", std::nullopt, "", false, false, 50, true, std::nullopt, 0.88, 62},
        {"labels off, an icon", std::nullopt, "star", false, false, 120, false, std::nullopt,
         0.88, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editConfig([&](RadialConfig& config) {
            config.appearance.showLabels = c.showLabels;
            config.appearance.pillSize = c.pillSize;
            config.switcherHideLabels = c.hideSwitcherLabels;
            config.switcherIconScale = SwitcherIconScale::full;
        });
        const AddShortcutSheet s = editing(lookPill("launch", c.icon), c.allowed);
        AddShortcutSheet::EditState state = s.initialState();
        EXPECT_EQ(s.tileShowsLabels(state), c.labels);
        EXPECT_EQ(s.tileSwitcher(), c.switcher);
        const FaceSurface surface = s.faceSurface(state);
        EXPECT_EQ(surface.onLauncher, c.switcher.has_value());
        EXPECT_EQ(surface.bigFraction, c.fraction);
        EXPECT_EQ(surface.pillSize, c.side);
        EXPECT_EQ(AddShortcutSheet::previewPillSize(), c.side);
    }
}

// This test verifies choosing an icon size: the size the rule picks by itself stores none,
// another size is stored, medium and big hide the label while small leaves it; the picker then
// shows the chosen size at once.
TEST_F(AddShortcutSheetLookTest, ChoosingAnIconSize) {
    editConfig([](RadialConfig& config) {
        config.appearance.showLabels = true;
        config.switcherHideLabels = true;
    });
    struct Case {
        std::string name;
        SliceConfig pill;
        Types allowed;
        FaceSize chosen;
        std::optional<FaceSize> stored;
        bool hidesLabel;
    };
    desktop().installedApps["com.example.notes"] = {0, "com.example.notes", "Notes",
                                                    "/Applications/Notes.app", ""};
    SliceConfig app = lookPill("launch");
    app.bundleId = "com.example.notes";
    const Types launcher{{"launch", "submenu"}};
    const Case cases[] = {
        {"a glyph pill, small is its own size", lookPill("url"), {}, FaceSize::small,
         std::nullopt, false},
        {"a glyph pill, medium", lookPill("url"), {}, FaceSize::medium, FaceSize::medium, true},
        {"a glyph pill, big", lookPill("url"), {}, FaceSize::big, FaceSize::big, true},
        {"a launcher tile, big is its own size", app, launcher, FaceSize::big, std::nullopt, true},
        {"a launcher tile, small", app, launcher, FaceSize::small, FaceSize::small, false},
        {"a launcher folder, small is its own size", lookPill("submenu"), launcher,
         FaceSize::small, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AddShortcutSheet s = editing(c.pill, c.allowed);
        AddShortcutSheet::EditState state = s.initialState();
        state.hideLabel = false;
        state.labelTouched = false;
        s.chooseIconSize(c.chosen, state);
        EXPECT_EQ(state.faceSize, c.stored);
        EXPECT_EQ(state.hideLabel, c.hidesLabel);
        EXPECT_EQ(state.labelTouched, c.hidesLabel);
        EXPECT_EQ(s.iconSizeNow(state), c.chosen) << "the picker shows the choice";
    }
    const AddShortcutSheet s = editing(lookPill("url"));
    AddShortcutSheet::EditState state = s.initialState();
    EXPECT_EQ(s.iconSizeNow(state), FaceSize::small) << "the label is drawn";
    s.chooseIconSize(FaceSize::medium, state);
    EXPECT_EQ(s.iconSizeNow(state), FaceSize::medium) << "the label hidden, the size shows";
}

// This test verifies the design rows as shown: the hotkey badge switch only with a hotkey, the
// favicon switch only for links, the icon size row only while the face draws an icon; picking
// a size hides the label; turning the label on resets a medium size and keeps a small one.
TEST_F(AddShortcutSheetLookTest, TheDesignRows) {
    Probe p = show(editing(lookPill("url")));
    EXPECT_FALSE(p.exists(tag("glyphPill")));
    EXPECT_TRUE(p.exists(tag("useFavicon")));
    SliceConfig keys = lookPill("hotkey");
    keys.hotkey = "cmd+k";
    p = show(editing(keys));
    EXPECT_TRUE(p.exists(tag("glyphPill")));
    EXPECT_FALSE(p.exists(tag("useFavicon")));
    ASSERT_TRUE(p.exists(tag("iconSize")));

    p.find(tag("iconSize")).select("Medium");
    settle();
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().faceSize, FaceSize::medium);
    EXPECT_TRUE(live.back().hideLabel);
    p.find(tag("showLabel")).toggle();
    settle();
    EXPECT_FALSE(live.back().hideLabel);
    EXPECT_EQ(live.back().faceSize, std::nullopt) << "a larger size gives way to the label";

    SliceConfig small = lookPill("shell", "");
    small.script = "ls";
    small.hideLabel = true;
    small.faceSize = FaceSize::small;
    live.clear();
    p = show(editing(small));
    EXPECT_FALSE(p.exists(tag("glyphPill")));
    EXPECT_FALSE(p.exists(tag("useFavicon")));
    EXPECT_FALSE(p.exists(tag("iconSize"))) << "a face with no icon";
    p.find(tag("showLabel")).toggle();
    settle();
    ASSERT_FALSE(live.empty());
    EXPECT_FALSE(live.back().hideLabel);
    EXPECT_EQ(live.back().faceSize, FaceSize::small);
}

// This test verifies the swatch rows: a tap on the row opens and closes the grid; an opened
// grid is scrolled into view one main-queue turn later, and closing scrolls nothing.
TEST_F(AddShortcutSheetLookTest, OpenedSwatchesScrollIntoView) {
    SliceConfig keys = lookPill("hotkey");
    keys.hotkey = "cmd+k";
    Probe p = show(editing(keys));
    EXPECT_FALSE(p.exists(tag("glyphSwatches")));
    p.find(tag("tintRow")).press();
    settle();
    ASSERT_TRUE(p.exists(tag("tintSwatches")));
    p.find(tag("tintRow")).press();
    settle();
    EXPECT_FALSE(p.exists(tag("tintSwatches"))) << "the row tap closes it again";

    // The largest preview pushes the form down: the glyph colours open below its bottom edge.
    editConfig([](RadialConfig& config) { config.appearance.pillSize = 90; });
    p = show(editing(keys));
    p.find(tag("tintRow")).press();
    settle();
    const double bottom = p.find(tag("designForm")).frame().maxY();
    p.find(tag("glyphRow")).press();
    host_->updateNow();
    ASSERT_TRUE(p.exists(tag("glyphSwatches")));
    const double before = p.find(tag("glyphSwatches")).frame().maxY();
    EXPECT_GT(before, bottom + 5) << "the grid opens below the form's bottom edge";
    settle();
    EXPECT_NEAR(p.find(tag("glyphSwatches")).frame().maxY(), bottom, 1)
        << "scrolled so its bottom edge shows at the bottom";
    platform::testing::snapshotPng(*host_, "design-swatches-revealed", 2, "editor");
    const double rowY = p.find(tag("glyphRow")).frame().minY();
    p.find(tag("glyphRow")).press();
    settle();
    EXPECT_EQ(p.find(tag("glyphRow")).frame().minY(), rowY) << "closing does not scroll";
}

// This test verifies images dropped on the icon button: ringed while a file hovers; a PNG
// becomes the pill's icon as its stored copy; a text file or a folder changes nothing; an empty
// drop is refused.
TEST_F(AddShortcutSheetLookTest, AnImageDroppedOnTheIconButton) {
    const auto png = home() / "Drops" / "Logo Big.PNG";
    std::filesystem::create_directories(png.parent_path());
    platform::drawing::Bitmap bitmap(4, 4);
    ASSERT_TRUE(platform::drawing::Image::fromBitmap(bitmap, 1).writePng(png));
    const auto text = home() / "Drops" / "notes.txt";
    std::ofstream(text) << "not an image";

    Probe p = show(editing(lookPill("url")));
    const platform::Point over = p.find(tag("iconButton")).center();
    host_->dragOver(over, {ui::DropItem::file(png.string())});
    host_->updateNow();
    EXPECT_TRUE(p.exists(tag("iconDropRing"))) << "ringed while a file hovers";
    host_->dragOver(std::nullopt, {});
    host_->updateNow();
    EXPECT_FALSE(p.exists(tag("iconDropRing")));
    EXPECT_FALSE(p.find(tag("iconButton")).drop({}));
    EXPECT_TRUE(p.find(tag("iconButton")).drop({ui::DropItem::file(text.string())}));
    EXPECT_TRUE(p.find(tag("iconButton")).drop({ui::DropItem::file(png.parent_path().string())}));
    settle();
    EXPECT_TRUE(live.empty()) << "nothing adopted";

    EXPECT_TRUE(p.find(tag("iconButton")).drop({ui::DropItem::file(png.string())}));
    settle();
    ASSERT_FALSE(live.empty());
    const auto stored = ConfigManager::shared().configDir() / "icons" /
                        ("Logo Big-" + std::to_string(std::filesystem::file_size(png)) + ".png");
    EXPECT_EQ(live.back().icon, stored.string());
    EXPECT_TRUE(std::filesystem::exists(stored));
    EXPECT_EQ(AddShortcutSheet::adoptIconFile(png.string()), stored.string())
        << "a second drop reuses the copy";
}

// This test verifies the same drop with the copy made on a worker thread: the icon arrives on
// the main queue.
TEST_F(AddShortcutSheetLookTest, TheDroppedImageIsCopiedOffTheMainThread) {
    const auto png = home() / "Drops" / "Badge.png";
    std::filesystem::create_directories(png.parent_path());
    ASSERT_TRUE(platform::drawing::Image::fromBitmap(platform::drawing::Bitmap(2, 2), 1)
                    .writePng(png));
    Probe p = show(editing(lookPill("url")));
    platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::threads);
    EXPECT_TRUE(p.find(tag("iconButton")).drop({ui::DropItem::file(png.string())}));
    EXPECT_TRUE(waitUntil(
        [&] {
            runUntilIdle();
            return !live.empty();
        },
        20));
    platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::inline_);
    ASSERT_FALSE(live.empty());
    EXPECT_TRUE(live.back().icon.ends_with("/icons/Badge-" +
                                           std::to_string(std::filesystem::file_size(png)) +
                                           ".png"));
}

}  // namespace
}  // namespace kestramond::testing
