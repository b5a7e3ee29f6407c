// The content view's masks, stacking orders and frame probe: badge holes, the confirmation wash,
// petal and hub-piece z indexes, the glass pad's inactive look, held petals and the hub's app
// icon from the icon cache.

#include "ContentFixture.h"
#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;

class MasksAndOrderTest : public testing::ContentFixture {
protected:
    void setRow(int i, SliceConfig p) {
        std::vector<SliceConfig> rows = model.slices();
        rows[static_cast<std::size_t>(i)] = std::move(p);
        model.slices = rows;
    }
    static double alphaAt(ui::View view, double w, double h, double x, double y) {
        ui::HostingView host(std::move(view).frame(w, h));
        return host.render(1).bitmap->color(int(x), int(y)).a;
    }
};

// This test verifies the face's badge hole: opaque everywhere but a disc of radius 11.8 around
// the badge spot 0.08 × pill size in from the bottom right, and no hole without a badge.
TEST_F(MasksAndOrderTest, TheBadgeHoleClearsADiscAtTheBadge) {
    SliceConfig guarded = pill("g");
    guarded.requireConfirm = true;
    setRow(3, guarded);
    const double p = model.appearance().pillSize;
    const double spot = p - 0.08 * p;
    EXPECT_EQ(alphaAt(content.rootBadgeHole(3), p, p, spot, spot), 0);
    EXPECT_EQ(alphaAt(content.rootBadgeHole(3), p, p, spot - 10.5, spot), 0) << "inside 11.8";
    EXPECT_EQ(alphaAt(content.rootBadgeHole(3), p, p, spot - 13, spot), 1) << "outside 11.8";
    EXPECT_EQ(alphaAt(content.rootBadgeHole(3), p, p, 4, 4), 1);
    EXPECT_EQ(alphaAt(content.rootBadgeHole(2), p, p, spot, spot), 1) << "no badge, no hole";
    EXPECT_EQ(alphaAt(content.rootBodyBadgeHole(3), p, p, spot, spot), 0);
}

// This test verifies a guarded dial pill's scale is masked by the hole.
TEST_F(MasksAndOrderTest, TheDialScaleOfAPillIsMaskedByItsHole) {
    SliceConfig dial = pill("vol");
    dial.actionType = "dial";
    dial.requireConfirm = true;
    setRow(1, dial);
    ui::HostingView host(content.pillView(1));
    Probe probe(host);
    const std::string dump = probe.dump();
    const auto mask = dump.find("mask");
    ASSERT_NE(mask, std::string::npos);
    EXPECT_NE(dump.find("ContextAppBadge.Hole", mask), std::string::npos);
}

// This test verifies the confirmation wash rises from the bottom edge in the pill's outline, a
// folder's circle included, and lets clicks through.
TEST_F(MasksAndOrderTest, TheProgressWashRisesFromTheBottom) {
    struct Case {
        const char* name;
        double progress;
        bool folder;
        double w, h, x, y;
        bool washed;
    } cases[] = {
        {"empty", 0, false, 40, 40, 20, 38, false},
        {"half, lower half", 0.5, false, 40, 40, 20, 30, true},
        {"half, upper half", 0.5, false, 40, 40, 20, 10, false},
        {"full, top", 1, false, 40, 40, 20, 2, true},
        {"folder, inside the circle", 0.5, true, 120, 40, 60, 30, true},
        {"folder, beside the circle", 0.5, true, 120, 40, 10, 35, false},
        {"folder, upper half", 0.5, true, 120, 40, 60, 10, false},
    };
    for (const auto& c : cases) {
        const double a = alphaAt(content.progressRing(c.progress, c.folder), c.w, c.h, c.x, c.y);
        if (c.washed)
            EXPECT_NEAR(a, 0.22, 0.01) << c.name;
        else
            EXPECT_EQ(a, 0) << c.name;
    }
    ui::HostingView host(content.progressRing(1, false).frame(40, 40));
    host.updateNow();
    EXPECT_TRUE(host.hitChain({20, 20}).empty());
}

// This test verifies a dragged petal and a dragged alternate stack above the other petals.
TEST_F(MasksAndOrderTest, DraggedPetalsStackAbove) {
    openFolder(2, 4);
    std::vector<SliceConfig> petals = model.satelliteSlices();
    SliceConfig seated = pill("seated", 4);
    petals[3].altActionBox = std::vector<SliceConfig>{seated};
    petals[1].altActionBox = std::vector<SliceConfig>{pill("loose")};
    model.satelliteSlices = petals;
    EXPECT_EQ(content.petalZIndex(0), 0);
    model.editDragSatIndex = 0;
    EXPECT_EQ(content.petalZIndex(0), 60);
    struct Case {
        int index;
        double z;
    } cases[] = {{0, 60}, {1, 60}, {3, 50}, {9, 50}};
    for (const auto& c : cases) {
        model.editDragSatIndex = std::nullopt;
        model.editDragSatAltIndex = c.index;
        EXPECT_EQ(content.petalZIndex(c.index), c.z) << c.index;
        EXPECT_EQ(content.petalZIndex(c.index == 0 ? 1 : 0), 0) << c.index;
    }
}

// The held-in-hand answers follow the drag indices, the held alternative's id and the
// stand-in flag of a root row.
TEST_F(MasksAndOrderTest, HeldPillsFollowTheArrangeDrag) {
    openFolder(2, 4);
    model.editArrangeMode = true;
    model.editDragSatIndex = 1;
    model.editDragSatAltIndex = 3;
    EXPECT_TRUE(content.satPetalHeld(1));
    EXPECT_TRUE(content.satPetalHeld(3));
    EXPECT_FALSE(content.satPetalHeld(2));
    EXPECT_FALSE(content.satPetalHeldAsAlt(3));  // only by the held alternative's id
    model.editDragSatAltID = model.satelliteSlices()[2].id;
    EXPECT_TRUE(content.satPetalHeldAsAlt(2));
    EXPECT_TRUE(content.satPetalHeld(2));
    std::vector<SliceConfig> rows = model.slices();
    rows[5].isAltSubstituted = true;
    model.slices = rows;
    EXPECT_TRUE(content.altDetached(5));
    EXPECT_FALSE(content.altDetached(1));
}

// This test verifies the tilted hub reports each move of its global frame to the hub probe,
// never its first frame.
TEST_F(MasksAndOrderTest, TheHubFrameProbeFiresOnMoves) {
    std::vector<std::string> lines;
    DebugLog::setOnLine([&](const std::string& line) { lines.push_back(line); });
    KestramondContent::hubGeoLines = 0;
    ui::HostingView host(content.tiltedHub().offset(0, 0).frame(300, 300));
    host.updateNow();
    EXPECT_EQ(KestramondContent::hubGeoLines, 0);
    host.setRootView(content.tiltedHub().offset(12, 0).frame(300, 300));
    host.updateNow();
    EXPECT_EQ(KestramondContent::hubGeoLines, 1);
    runUntilIdle();
    ASSERT_EQ(lines.size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "hub global=(%.1f,150.0)", 150.0 + 12);
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
    DebugLog::setOnLine(nullptr);
}

// This test verifies the pieces the content body layers carry their stacking order, and the
// glass pad draws as in an inactive window.
TEST_F(MasksAndOrderTest, HubPiecesStackAndThePadLooksInactive) {
    model.compassTargetTitle = std::string("Windows");
    model.compassTransition = CompassTransition::leaning(2, 0.5);
    const ui::View heading = content.compassHeading();
    ASSERT_EQ(heading.node()->kind, ui::NodeKind::zIndex);
    EXPECT_EQ(heading.node()->v[0], 3);

    model.appearance = [&] {
        AppearanceConfig a = model.appearance();
        a.glassPad = true;
        return a;
    }();
    ui::HostingView host(content.glassPad());
    Probe probe(host);
    EXPECT_FALSE(probe.find(platform::testing::type<MonoCardBackground>()).node().env->appearsActive);
}

// This test verifies the hub shows a revealed app's icon from the app icon cache, and the main
// compass icon when the cache has none.
TEST_F(MasksAndOrderTest, TheHubShowsTheCachedAppIcon) {
    model.hubAppBundleId = std::string("com.example.hub");
    model.hubAppRevealed = true;
    auto dump = [&] {
        ui::HostingView host(content.hubFace());
        return Probe(host).dump();
    };
    EXPECT_EQ(dump().find("Image"), std::string::npos);
    AppIconCache::cache().set(platform::drawing::Image::blank({32, 32}, "hub app"),
                              "com.example.hub");
    EXPECT_NE(dump().find("Image"), std::string::npos);
}

// This test verifies, for a person to look at, a guarded dial pill whose scale leaves the badge
// its hole, a confirming pill half washed, a folder's circle half washed and a tinted petal body
// with its badge hole.
TEST_F(MasksAndOrderTest, MasksSnapshot) {
    SliceConfig dial = pill("Volume");
    dial.actionType = "dial";
    dial.requireConfirm = true;
    setRow(0, dial);
    setRow(1, folder("Tools"));
    model.confirmingSlice = 2;
    model.confirmingProgress = 0.5;
    openFolder(1, 3);
    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[0].tint = "#3366CC";
    petals[0].requireConfirm = true;
    model.satelliteSlices = petals;
    const double p = model.appearance().pillSize;
    model.confirmingSlice = 2;
    ui::View washFolder = ui::ZStack({ui::fill(ui::Circle{}, ui::Color::rgb(0.2, 0.2, 0.25)),
                                      content.progressRing(0.5, true)})
                              .frame(p, p);
    ui::HostingView host(
        ui::HStack({content.pillView(0), content.pillView(2), washFolder.padding(p / 2),
                    content.petalItem(0, petals[0], {}, std::nullopt, 14, std::nullopt,
                                      SpritePiece::body)},
                   10)
            .padding(10)
            .background(ui::ColorView(ui::Color::rgb(0.1, 0.1, 0.12))));
    const auto path = platform::testing::snapshotPng(host, "masks");
    EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace kestramond
