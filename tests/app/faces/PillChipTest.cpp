/*
 * Covers the chip, a pill's face on its own body at any size, from its metrics and tint to the
 * hosted view and the sample-row snapshot. A chip reads the shared configuration whenever its
 * metrics are asked for, so the tests save an appearance first and then examine the chip or host
 * it. Sizes scale from the ring's configured pill size, and unusable sizes have fixed fallbacks.
 * The snapshot probe listens for a distributed notification in developer builds and writes a PNG
 * into the caches folder. Its log lines arrive by way of the main queue, hence the runUntilIdle
 * before they are checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::text;
using platform::testing::type;

class PillChipTest : public testing::FacesFixture {
protected:
    void SetUp() override {
        FacesFixture::SetUp();
        // Decided once per process: set before anything asks.
        platform::Bundle::main().setDeveloperBuild(developerBuild());
        ConfigManager::shared().load();
        // Loading may queue work that logs. It is drained before the lines are cleared, so a test
        // sees what it caused itself.
        runUntilIdle();
        lines.clear();
    }
    // SetUp asks this on the finished object, so a derived fixture can change the answer before
    // the configuration is loaded.
    virtual bool developerBuild() const { return false; }

    // Edits a copy of the current configuration and saves it whole, which leaves settings from an
    // earlier call in the same test in place.
    static void appearance(double pillSize, double corner, double icon, double label) {
        auto config = ConfigManager::shared().config();
        config.appearance.pillSize = pillSize;
        config.appearance.pillCornerRadius = corner;
        config.appearance.iconSize = icon;
        config.appearance.labelSize = label;
        ConfigManager::shared().save(config);
    }
    // Leaves showLabel unset, so a chip made here follows the ring's setting until a test assigns
    // it.
    static PillChip chip(SliceConfig slice, double size, bool round = false) {
        return PillChip{std::move(slice), size, std::nullopt, true, std::nullopt, round};
    }
    // A two-tone square standing for an app's icon.
    static Image appIcon(std::uint32_t top, std::uint32_t bottom) {
        auto bitmap = std::make_shared<platform::drawing::Bitmap>(64, 64);
        // The upper 40 rows take the first colour and the lower 24 the second, so an icon drawn
        // upside down can be told apart.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                bitmap->pixels[static_cast<std::size_t>(y) * 64 + x] = y < 40 ? top : bottom;
        return Image::fromBitmap(*bitmap, 2, "app icon");
    }
};

TEST_F(PillChipTest, CornerRadii) {
    appearance(56, 14, 24, 11);
    auto dial = pill("Volume", "speaker.wave.2.fill", "dial");
    struct Case {
        const char* name;
        PillChip chip;
        double radius;
    };
    // Folders, dials and chips marked round take half of 40. The plain hotkey keeps the ring's
    // proportion: 14 / 56 × 40 = 10.
    const Case cases[] = {
        {"folder", chip(pill("F", "folder", "submenu"), 40), 20},
        {"dial", chip(dial, 40), 20},
        {"round", chip(pill("K", "star", "hotkey"), 40, true), 20},
        {"hotkey: the ring's ratio", chip(pill("K", "star", "hotkey"), 40), 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.chip.radius(), c.radius);
    }
    // A ring size of zero leaves no ratio to take, so the radius falls back to 0.22 of the chip,
    // 8.8 here.
    appearance(0, 14, 24, 11);
    EXPECT_DOUBLE_EQ(chip(pill("K", "star", "hotkey"), 40).radius(), 40 * 0.22);
}

TEST_F(PillChipTest, TheFaceMetricsScaleFromTheRing) {
    appearance(56, 14, 24, 11);
    auto config = ConfigManager::shared().config();
    config.switcherIconScale = SwitcherIconScale::full;
    ConfigManager::shared().save(config);
    // A 28-point chip is half of the 56-point ring, so the icon goes from 24 to 12 and the label
    // from 11 to 5.5.
    const auto m = chip(pill("K", "star"), 28).faceMetrics();
    EXPECT_EQ(m.pillSize, 28);
    EXPECT_EQ(m.iconSize, 12);
    EXPECT_EQ(m.labelSize, 5.5);
    EXPECT_EQ(m.scale, 0.5);
    EXPECT_EQ(m.appIconScale, SwitcherIconScale::full);
    EXPECT_TRUE(m.appIconFace);
    EXPECT_FALSE(m.metered);
    EXPECT_FALSE(m.compassPortal);

    // Zero and negative ring sizes would make the scale infinite or negative. The scale becomes 1
    // instead, the icon 0.42 of the chip, 11.76, and the label keeps its configured 11.
    for (const double broken : {0.0, -5.0}) {
        appearance(broken, 14, 24, 11);
        const auto fallback = chip(pill("K", "star"), 28).faceMetrics();
        EXPECT_EQ(fallback.scale, 1);
        EXPECT_NEAR(fallback.iconSize, 28 * 0.42, 1e-12);
        EXPECT_EQ(fallback.labelSize, 11);
    }
}

TEST_F(PillChipTest, ShowLabelFollowsTheRingUnlessSet) {
    for (const bool ring : {false, true}) {
        auto config = ConfigManager::shared().config();
        config.appearance.showLabels = ring;
        ConfigManager::shared().save(config);
        auto c = chip(pill("K", "star"), 40);
        EXPECT_EQ(c.faceMetrics().showLabels, ring);
        // Both values are tried against both ring settings, because an explicit false has to
        // override just as an explicit true does.
        for (const bool set : {false, true}) {
            c.showLabel = set;
            EXPECT_EQ(c.faceMetrics().showLabels, set);
        }
    }
}

TEST_F(PillChipTest, OnlyDialsGetTheTickScaleAndItTakesNoClicks) {
    {
        ui::HostingView host(chip(pill("Volume", "speaker.wave.2.fill", "dial"), 56));
        Probe p(host);
        const auto scale = p.find(type<DialScaleFace>());
        // The scale spans the whole chip, so if it took hits it could catch clicks anywhere on the
        // face.
        EXPECT_FALSE(scale.isHitTestable());
        EXPECT_EQ(scale.frame().size, (platform::Size{56, 56}));
    }
    ui::HostingView host(chip(pill("K", "star", "hotkey"), 56));
    Probe p(host);
    EXPECT_FALSE(p.exists(type<DialScaleFace>()));
    EXPECT_TRUE(p.exists(type<BodyPaint>()));
}

TEST_F(PillChipTest, TheChipPaintsItsOwnTintNeverTheAlternates) {
    auto slice = pill("K", "star", "hotkey");
    slice.tint = "#3366CC";
    auto alt = pill("Alt", "star", "hotkey");
    alt.tint = "#CC3333";
    // The alternate has a different tint, so a chip that looked into the box would paint a visibly
    // wrong colour.
    slice.altActionBox = std::vector<SliceConfig>{alt};
    EXPECT_EQ(chip(slice, 40).bodyTint(), ContrastColor::pillTintColor("#3366CC"));
    slice.tint = "";
    EXPECT_EQ(chip(slice, 40).bodyTint(), std::nullopt) << "an empty tint paints none";
}

TEST_F(PillChipTest, TheFaceIsDarkAndCarriesTheFaviconGeneration) {
    // Set before the host is built, since the face receives the number as a plain value when the
    // chip is evaluated.
    FaviconCache::shared().generation = 4;
    ui::HostingView host(chip(pill("K", "star", "hotkey"), 56));
    // The host is made light on purpose: the dark scheme found on the face must then come from the
    // chip and not from its surroundings.
    host.environment().colorScheme = ui::ColorScheme::light;
    Probe p(host);
    const auto face = p.find(type<PillFaceView>());
    EXPECT_EQ(face.colorScheme(), ui::ColorScheme::dark);
    // The box hides the view's type. The cast is sound because the selector above matched a node
    // of exactly this type.
    const auto& value = static_cast<const ui::BoxOf<PillFaceView>&>(*face.node().node->box).value;
    EXPECT_EQ(value.faviconGeneration, 4);
    EXPECT_EQ(host.contentSize(), (platform::Size{56, 56}));
    FaviconCache::shared().generation = 0;  // the shared cache outlives the test
}

TEST_F(PillChipTest, AChipReadsTheConfigurationAtEachEvaluation) {
    appearance(56, 14, 24, 11);
    const auto key = pill("Key", "star", "hotkey");
    ui::HostingView host(chip(key, 56));
    Probe p(host);
    EXPECT_EQ(p.find(text("Key")).node().env->font.size, 11);
    appearance(56, 14, 24, 13);
    // The new root equals the old one in every field and only the configuration has changed. A
    // host that skipped equal views would go on showing 11 points.
    host.setRootView(chip(key, 56));
    host.updateNow();
    EXPECT_EQ(p.find(text("Key")).node().env->font.size, 13) << "chips are never skipped as equal";
}

TEST_F(PillChipTest, TheSnapshotProbeDoesNothingInANormalBuild) {
    PillChip::observeSnapshotProbe();
    platform::DistributedNotificationCenter::default_().post(PillChip::kSnapshotNotification);
    runUntilIdle();
    EXPECT_FALSE(platform::Files::exists(platform::Paths::caches() / "pill-face.png"));
    // No log line at all may appear, as a normal build must not react to the notification in any
    // way.
    EXPECT_TRUE(lines.empty());
}

// Inherits the whole setup and changes just the build kind, which SetUp applies before the
// configuration is loaded.
class PillChipDeveloperTest : public PillChipTest {
protected:
    bool developerBuild() const override { return true; }
};

TEST_F(PillChipDeveloperTest, TheSnapshotProbeWritesTheSampleRow) {
    const auto png = platform::Paths::caches() / "pill-face.png";
    PillChip::observeSnapshotProbe();
    // A second observer would write and log again, so the single log line counted below shows that
    // the repeated call added none.
    PillChip::observeSnapshotProbe();  // installed once
    platform::DistributedNotificationCenter::default_().post(PillChip::kSnapshotNotification);
    runUntilIdle();
    ASSERT_TRUE(platform::Files::exists(png));
    const auto image = Image::load(png);
    ASSERT_TRUE(image);
    // Five chips of the configured 62 pt, 16 pt apart, inside 20 pt of padding, at scale 2.
    EXPECT_EQ(image->pixelWidth(), 2 * (5 * 62 + 4 * 16 + 40));
    EXPECT_EQ(image->pixelHeight(), 2 * (62 + 40));
    const auto logged =
        std::count(lines.begin(), lines.end(), "[PILLFACE] snapshot → " + png.string());
    EXPECT_EQ(logged, 1);
}

TEST_F(PillChipTest, AFailedWriteLogsNothing) {
    // A folder where the file goes: the write fails whoever runs the test.
    const auto png = platform::Paths::caches() / "pill-face.png";
    std::filesystem::create_directories(png);
    // An empty result reports the failure to the caller, and the loop below makes sure no success
    // line was logged for it.
    EXPECT_EQ(PillChip::writeSnapshot(), std::nullopt);
    runUntilIdle();
    for (const auto& line : lines) EXPECT_FALSE(line.starts_with("[PILLFACE]")) << line;
}

TEST_F(PillChipTest, ANegativePillSizeDrawsNoSnapshot) {
    appearance(-5, 14, 24, 11);
    // Saving the negative size may log by itself. Draining and clearing here leaves just what the
    // snapshot attempt adds.
    runUntilIdle();
    lines.clear();
    EXPECT_EQ(PillChip::writeSnapshot(), std::nullopt);
    runUntilIdle();
    EXPECT_FALSE(platform::Files::exists(platform::Paths::caches() / "pill-face.png"));
    EXPECT_TRUE(lines.empty());
}

// Named for the snapshot folder: build/snapshots/faces/.
using faces = PillChipTest;

TEST_F(faces, Chips) {
    appearance(56, 14, 24, 11);
    AppIconCache::cache().set(appIcon(0xFF3D8DF0u, 0xFFE8F2FFu), "com.apple.finder");
    auto dial = pill("Volume", "speaker.wave.2.fill", "dial");
    auto folder = pill("Tools", "folder", "submenu");
    folder.tint = "#E0A030";
    auto unknown = pill("", "");
    auto level = pill("Volume", "speaker.wave.2.fill", "dial");
    // Without its label the dial shows its level or its silence alone, which the last two cells of
    // the row need.
    level.hideLabel = true;
    auto silent = level;
    silent.glyphColor = "#FF8080";
    const FaceMetrics m{56, 24, 11, true, std::nullopt, false, 1, true, std::nullopt, false};
    // Rebuilds a chip's layering by hand, an untinted body beneath and the face on top, because
    // the chips made by the helper carry no hint.
    auto onBody = [](ui::View face, double radius) {
        return ui::ZStack({ui::View(BodyPaint{radius, std::nullopt, 0, 7, 1}), std::move(face)})
            .frame(56, 56);
    };
    // Applies the content scheme itself, as a face hosted outside a chip does not receive it from
    // one.
    const auto faceView = [&](const SliceConfig& slice, std::optional<FaceHint> hint) {
        return ui::View(PillFaceView{slice, m, hint, 0}).modifier(pillContentScheme());
    };
    // The bare letter glyph is framed twice, at its own 24 points and then at 56, so that it is
    // centred in a cell as wide as the chips beside it.
    ui::View second = ui::HStack(
        {
            ui::View(chip(dial, 56)),
            ui::View(chip(folder, 56)),
            ui::View(PillGlyph{pill("mail"), 24, 56, false})
                .frame(24, 24)
                .frame(56, 56)
                .modifier(pillContentScheme()),
            ui::View(chip(unknown, 56)),
            onBody(faceView(level, FaceHint::level(0.426)), 28),
            onBody(faceView(silent, FaceHint::silent()), 28),
        },
        16);
    ui::HostingView host(
        ui::VStack({PillChip::snapshotRow(56), second.padding(20)}, 0,
                   ui::HorizontalAlignment::leading)
            .background(ui::ColorView(ui::Color::white(0.35)))
            .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark));
    Probe p(host);
    // Five chips come from the sample row and three from the row above. The faces built by hand
    // are not PillChip views and do not count.
    EXPECT_EQ(p.findAll(type<PillChip>()).size(), 8u);
    // A level of 0.426 is 42.6 percent and is shown rounded, without a sign.
    EXPECT_TRUE(p.exists(text("43")));
    EXPECT_FALSE(platform::testing::snapshotPng(host, "chips").empty());
}

}  // namespace
}  // namespace kestramond
