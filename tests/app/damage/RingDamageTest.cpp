// The ring's panel kept between frames and drawn again only where something changed: at every
// frame of its emergence, of a hover and of a folder opening, the kept picture is the panel drawn
// whole, pixel for pixel; a still ring draws nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "../menu/SessionFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

class RingDamage : public testing::SessionFixture {
protected:
    // As the X11 desktop draws it.
    static constexpr double kScale = 1;

    // The hosts drawn up to date, as the window server's pass finds them.
    void updateHosts() {
        if (auto host = ring().ringComposition().liveHostView()) host->updateNow();
    }

    // One frame: the kept picture brought up to date must be the panel drawn whole. Answers
    // the pixels drawn again.
    long frameMatches(const std::string& step) {
        updateHosts();
        platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
        const long drawn = backing.update(panel(), kScale).area();
        const platform::drawing::Image whole = platform::renderWindowContent(panel(), kScale);
        const platform::drawing::RenderSurface& kept = *backing.surface();
        EXPECT_EQ(kept.pixelWidth(), whole.pixelWidth()) << step;
        EXPECT_EQ(kept.pixelHeight(), whole.pixelHeight()) << step;
        if (kept.pixelWidth() != whole.pixelWidth() || kept.pixelHeight() != whole.pixelHeight())
            return drawn;
        const platform::testing::PixelDifference wrong =
            platform::testing::comparePixels(kept, *whole.bitmap);
        EXPECT_EQ(wrong.differing, 0)
            << step << ": first at (" << wrong.firstX << ", " << wrong.firstY << ")";
        if (wrong.differing > 0 && !failed_) {
            // The first wrong frame, whole and as kept, for a person to compare.
            failed_ = true;
            whole.writePng(platform::testing::snapshotPath("wrong-whole", "damage"));
            snapshotDamage("wrong-kept");
        }
        return drawn;
    }

    // The kept picture with what the last frame drew again outlined, for a person to look at.
    void snapshotDamage(const std::string& name) {
        const platform::drawing::RenderSurface& kept = *backing.surface();
        platform::drawing::RenderSurface out(
            {static_cast<double>(kept.pixelWidth()), static_cast<double>(kept.pixelHeight())}, 1);
        platform::drawing::Bitmap pixels(kept.pixelWidth(), kept.pixelHeight());
        for (int y = 0; y < pixels.height; ++y)
            std::memcpy(&pixels.pixels[static_cast<std::size_t>(y) * pixels.width],
                        reinterpret_cast<const unsigned char*>(kept.pixels()) +
                            static_cast<std::ptrdiff_t>(y) * kept.stride(),
                        4 * static_cast<std::size_t>(pixels.width));
        out.context().fill(platform::drawing::Path::rect({0, 0, static_cast<double>(pixels.width),
                                                          static_cast<double>(pixels.height)}),
                           platform::drawing::Color::white(0.35));
        out.context().drawImage(platform::drawing::Image::fromBitmap(std::move(pixels), 1),
                                {0, 0, static_cast<double>(kept.pixelWidth()),
                                 static_cast<double>(kept.pixelHeight())});
        platform::drawing::StrokeStyle line;
        line.lineWidth = 2;
        for (const platform::drawing::PixelRect& r : backing.damage().rects())
            out.context().stroke(
                platform::drawing::Path::rect(
                    {r.x0 + 1.0, r.y0 + 1.0, r.x1 - r.x0 - 2.0, r.y1 - r.y0 - 2.0}),
                platform::drawing::Color::rgb(1, 0.2, 0.1), line);
        EXPECT_TRUE(out.image().writePng(platform::testing::snapshotPath(name, "damage")));
    }

    // The main ring typed open, its panel drawn whole once.
    void openRing() {
        launch();
        typeMainChord();
        ASSERT_TRUE(ring().isVisible());
        frameMatches("shown");
    }

    platform::WindowBacking backing;
    bool failed_ = false;
};

// This test verifies the emergence: every frame from the chord until the ring has settled draws
// the panel exactly as it would be drawn whole; once it is still, a frame draws no pixel.
TEST_F(RingDamage, EveryFrameOfTheEmergenceIsThePanelDrawnWhole) {
    openRing();
    for (int frame = 0; frame < 90; ++frame) {
        frames(1);
        frameMatches("emergence " + std::to_string(frame));
    }
    frames(120);
    frameMatches("settled");
    EXPECT_EQ(frameMatches("still"), 0) << "a still ring draws nothing";
    EXPECT_EQ(frameMatches("still again"), 0);
}

// This test verifies a hover: the frames that move the hover from pill to pill draw again only
// the small part of the panel that changed, and each is the panel drawn whole.
TEST_F(RingDamage, AHoverDrawsPartOfThePanelAndTheSamePicture) {
    openRing();
    frames(240);
    frameMatches("settled");
    const std::uint64_t pixels = static_cast<std::uint64_t>(backing.pixelWidth()) *
                                 static_cast<std::uint64_t>(backing.pixelHeight());
    long most = 0;
    std::uint64_t mostDrawn = 0;
    for (const int pill : {0, 1}) {
        ring().model()->hoveredSlice = pill;
        for (int frame = 0; frame < 24; ++frame) {
            frames(1);
            const std::uint64_t before = backing.pixelsDrawn();
            const long drawn =
                frameMatches("hover " + std::to_string(pill) + " frame " + std::to_string(frame));
            most = std::max(most, drawn);
            mostDrawn = std::max(mostDrawn, backing.pixelsDrawn() - before);
            if (pill == 1 && frame == 2) snapshotDamage("hover-damage");
        }
    }
    EXPECT_GT(most, 0);
    EXPECT_LT(static_cast<std::uint64_t>(most), pixels / 8) << "a hover changes part of the panel";
    // The pictures under the hovered pills (the ring's plate, the neighbours) are cut, not drawn
    // whole: what a frame draws is what changed.
    EXPECT_LT(mostDrawn, pixels / 8) << "a hover draws part of the panel";
    frames(240);
    frameMatches("hovered and still");
    EXPECT_EQ(frameMatches("hovered, no change"), 0);
}

// This test verifies a folder opening on hover: every frame of its bloom is the panel drawn whole.
TEST_F(RingDamage, EveryFrameOfAFolderOpeningIsThePanelDrawnWhole) {
    launch();
    RadialConfig config = ConfigManager::shared().config();
    config.folderOpensOnHover = true;
    config.submenuStyle = "satellite";
    const auto main = config.startRef("universal");
    ASSERT_TRUE(main);
    std::vector<SliceConfig> rows = config.slices(*main).value_or(std::vector<SliceConfig>{});
    ASSERT_GT(rows.size(), 2u);
    rows[1].actionType = "submenu";
    std::vector<SliceConfig> petals(3);
    for (std::size_t i = 0; i < petals.size(); ++i) petals[i].label = "Petal " + std::to_string(i);
    rows[1].children = petals;
    ASSERT_TRUE(config.setSlices(std::move(rows), *main));
    ConfigManager::shared().save(std::move(config));
    runUntilIdle();
    typeMainChord();
    ASSERT_TRUE(ring().isVisible());
    frames(240);
    frameMatches("settled");
    KestramondModel& model = *ring().model();
    std::optional<int> folder;
    for (std::size_t i = 0; i < model.slices.peek().size() && !folder; ++i)
        if (model.slices.peek()[i].isParent()) folder = static_cast<int>(i);
    ASSERT_TRUE(folder) << "the shipped ring has a folder";
    model.hoveredSlice = folder;
    for (int frame = 0; frame < 60; ++frame) {
        frames(1);
        frameMatches("folder frame " + std::to_string(frame));
    }
    EXPECT_TRUE(model.satelliteParent.peek());
    snapshotDamage("folder-open");
}

}  // namespace
}  // namespace kestramond
