// The veil's show, look and departures on the simulated desktop.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <filesystem>

#include "Platform/appkit/Application.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/overlays/VeilFixture.h"

namespace kestramond::testing {
namespace {

using Veil = VeilFixture;

std::size_t veilIndexOf(const platform::Window* w) {
    const auto ordered = platform::Application::shared().orderedWindows();
    for (std::size_t i = 0; i < ordered.size(); ++i)
        if (ordered[i] == w) return i;
    return ordered.size();
}

// This test verifies a fresh show: the veil sits at level 101 directly below its owner, takes
// clicks, grows from the owner's centre and reaches the configured strength over 0.32 s.
TEST_F(Veil, AFreshShowRisesBelowItsOwner) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.veilTopFade = 0;
        a.backdropStrength = 0.8;
    });
    clearMessages();
    veil->ringRadius = 100;
    veil->show(screen(), owner());
    platform::Panel& panel = *veil->panel;
    EXPECT_EQ(static_cast<int>(panel.level()), 101);
    EXPECT_FALSE(panel.ignoresMouseEvents());
    EXPECT_EQ(veilIndexOf(&panel), veilIndexOf(&owner()) + 1);
    EXPECT_EQ(panel.frame(), screen().frame);
    EXPECT_EQ(veil->showGeneration, 1);
    // The grow disc is the root's mask until the arrival ends.
    ASSERT_TRUE(veil->lastReveal);
    advance(0.16);
    EXPECT_GT(panel.alphaValue(), 0.05);
    EXPECT_LT(panel.alphaValue(), 0.8);
    EXPECT_NE(rootLayer().mask(), nullptr);
    EXPECT_TRUE(veil->isUp());
    advance(0.2);
    EXPECT_NEAR(panel.alphaValue(), 0.8, 1e-9);
    EXPECT_EQ(rootLayer().mask(), nullptr) << "the disc leaves once it has grown";
    advance(0.1);
    const auto lines = messages();
    auto count = [&lines](const std::string& prefix) {
        int n = 0;
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    };
    EXPECT_EQ(count("[VEIL-STATE] show#1 fresh=true panel.alpha=0.00 "), 1);
    EXPECT_EQ(count("[VEIL-STATE] +0.4s show#1 panel.alpha=0.80 "), 1);
    EXPECT_EQ(count("[VEIL] show: alpha=0.00 carryOver=no masked=NO"), 1);
    EXPECT_EQ(count("[VEIL-GROW] born at (756,491) r=125 → "), 1);
}

// This test verifies the target opacity: the strength clamped to 0.1...1.
TEST_F(Veil, StrengthIsClamped) {
    for (const auto& [strength, expected] :
         std::vector<std::pair<double, double>>{{0, 0.1}, {0.6, 0.6}, {2, 1}, {-3, 0.1}}) {
        setLook([strength = strength](AppearanceConfig& a) {
            a.backdropEnabled = true;
            a.backdropStrength = strength;
        });
        veil->show(screen(), owner());
        advance(0.5);
        EXPECT_NEAR(veil->panel->alphaValue(), expected, 1e-9) << strength;
        veil->hide(false);
        advance(0.5);
    }
}

// This test verifies what a mode shows: the glass mode nothing outside arrange mode and the
// full glass in it; reduce transparency a 55 % black tint without the blur or the glass.
TEST_F(Veil, ModesAndReduceTransparency) {
    struct Case {
        std::string name;
        bool glassPad, glassFull, enabled, arranging, reduce;
        bool shown, glass, blur;
        double tintAlpha;
    };
    const Case cases[] = {
        {"glass outside arrange mode", true, false, false, false, false, false, false, false, 0},
        // The tint is kept, hidden, under the glass.
        {"glass in arrange mode", true, false, false, true, false, true, true, false, 0.325},
        {"full glass", false, true, true, false, false, true, true, false, 0.325},
        {"full glass, reduced", false, true, true, false, true, true, false, false, 0.55},
        {"whole, reduced", false, false, true, false, true, true, false, false, 0.55},
        {"whole", false, false, true, false, false, true, false, true, 0.5 * 0.65},
    };
    for (const Case& c : cases) {
        veil = std::make_unique<BackdropWindow>();
        setLook([&c](AppearanceConfig& a) {
            a.glassPad = c.glassPad;
            a.glassFull = c.glassFull;
            a.backdropEnabled = c.enabled;
            a.backdropSpotlight = false;
            a.reduceTransparency = c.reduce;
            a.backdropTint = 0.5;
        });
        veil->arranging = c.arranging;
        veil->show(screen(), owner());
        advance(0.5);
        if (!c.shown) {
            EXPECT_FALSE(veil->panel) << c.name;
            continue;
        }
        ASSERT_TRUE(veil->panel) << c.name;
        EXPECT_EQ(veil->glassHost && !veil->glassHost->isHidden(), c.glass) << c.name;
        EXPECT_EQ(!veil->blurView->isHidden(), c.blur) << c.name;
        EXPECT_EQ(veil->tintView->isHidden(), c.glass) << c.name;
        EXPECT_EQ(veil->grainView->isHidden(), c.glass) << c.name;
        const auto tint = veil->tintView->layer()->backgroundColor()->resolved(
            platform::drawing::ColorScheme::light);
        EXPECT_NEAR(tint.a, c.tintAlpha, 1e-9) << c.name;
        if (c.reduce) {
            EXPECT_EQ(tint.r, 0) << c.name << ": black";
        }
    }
}

// This test verifies the tint's colour and the grain's size: light for positive tints, dark for
// negative ones; the grain scale clamped to 0.5...6.
TEST_F(Veil, TintAndGrainFollowTheLook) {
    const double nan = std::nan("");
    struct Case {
        double tint, grainScale, grain;
        double white, alpha, scale, grainAlpha;
    };
    const Case cases[] = {
        {1, 10, 0.3, 1, 0.65, 6, 0.3},      {-1, 0.1, -2, 0, 0.65, 0.5, 0},
        {-0.4, 2, 4, 0, 0.26, 2, 1},         {nan, nan, nan, 1, 0.65, 1, 0},
    };
    for (const Case& c : cases) {
        setLook([&c](AppearanceConfig& a) {
            a.backdropEnabled = true;
            a.backdropSpotlight = false;
            a.backdropTint = c.tint;
            a.backdropGrainScale = c.grainScale;
            a.backdropGrain = c.grain;
        });
        veil->show(screen(), owner());
        const auto tint = veil->tintView->layer()->backgroundColor()->resolved(
            platform::drawing::ColorScheme::light);
        EXPECT_NEAR(tint.r, c.white, 1e-9) << c.tint;
        EXPECT_NEAR(tint.a, c.alpha, 1e-9) << c.tint;
        EXPECT_EQ(veil->grainView->grainScale, c.scale) << c.grainScale;
        EXPECT_EQ(veil->grainView->alphaValue(), c.grainAlpha) << c.grain;
        advance(0.5);
    }
}

// This test verifies a carry-over: a show over a visible veil skips the grow-in and the
// snapshot, and animates from where the opacity stands.
TEST_F(Veil, AShowOverAVisibleVeilCarriesOver) {
    platform::UserDefaults::standard().set("dev.veilSnapshot", true);
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.backdropStrength = 1;
    });
    showAndSettle();
    EXPECT_GT(desktop().windowListImagesTaken.load(), 0);
    desktop().windowListImagesTaken = 0;
    veil->lastReveal.reset();
    clearMessages();
    veil->show(screen(), owner());
    EXPECT_FALSE(veil->lastReveal) << "no grow-in";
    advance(1);
    EXPECT_EQ(desktop().windowListImagesTaken.load(), 0) << "no snapshot";
    bool carried = false;
    for (const auto& l : messages()) carried |= l == "[VEIL] show: alpha=1.00 carryOver=YES masked=NO";
    EXPECT_TRUE(carried);
    EXPECT_EQ(veil->panel->alphaValue(), 1);
}

// This test verifies the grow-in's radii: from 1.25 x the ring radius (at least 8; 150 without
// one) to 1.05 x the farthest screen corner.
TEST_F(Veil, TheGrowInSpansTheScreen) {
    desktop().setScreens({{{0, 0, 1600, 1000}, {0, 0, 1600, 975}, 2}});
    struct Case {
        std::optional<double> ringRadius;
        platform::Point centre;
        double start, end;
    };
    const double middle = 1.05 * std::hypot(800, 500);
    const double corner = 1.05 * std::hypot(1600 - 100, 1000 - 100);
    const Case cases[] = {
        {100, {800, 500}, 125, middle},
        {std::nullopt, {800, 500}, 150, middle},
        {4, {800, 500}, 8, middle},
        {100, {100, 100}, 125, corner},
    };
    for (const Case& c : cases) {
        veil = std::make_unique<BackdropWindow>();
        veil->revealCentre = c.centre;
        veil->ringRadius = c.ringRadius;
        veil->show(screen(), owner());
        ASSERT_TRUE(veil->lastReveal);
        EXPECT_NEAR(veil->lastReveal->start, c.start, 1e-9);
        EXPECT_NEAR(veil->lastReveal->end, c.end, 1e-9);
        EXPECT_NEAR(veil->lastReveal->cx, c.centre.x / 1600, 1e-12);
        EXPECT_NEAR(veil->lastReveal->cy, c.centre.y / 1000, 1e-12);
        EXPECT_FALSE(veil->revealCentre) << "serves one grow-in";
        advance(0.5);
    }
}

// This test verifies the departures: inside the arrival a cut; later, with a close length, the
// arrival reversed (a shrinking disc when a reveal is kept, else the fade alone); a slide
// distance only fades. None orders the panel out, and the veil stops taking clicks.
TEST_F(Veil, TheDepartureFollowsTheArrival) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
        a.backdropStrength = 1;
    });
    struct Case {
        std::string name;
        double after;
        bool spotlight;
        std::optional<double> slideOut, reversedOver;
        std::string line;
        double alphaMidway;
    };
    const Case cases[] = {
        {"inside the arrival", 0.1, false, std::nullopt, 0.25, "[VEIL] hide inside arrival → cut",
         0},
        {"reversed", 0.5, false, std::nullopt, 0.25,
         "[VEIL] close: the arrival reversed over 0.25s (fade + shrinking disc)", -1},
        {"reversed after a spotlight", 0.5, true, std::nullopt, 0.25,
         "[VEIL] close: the arrival reversed over 0.25s (fade alone)", -1},
        {"a slide distance", 0.5, false, 440, std::nullopt, "", -1},
    };
    for (const Case& c : cases) {
        veil = std::make_unique<BackdropWindow>();
        setLook([&c](AppearanceConfig& a) { a.backdropSpotlight = c.spotlight; });
        veil->show(screen(), owner());
        advance(c.after);
        clearMessages();
        veil->hide(true, c.slideOut, c.reversedOver);
        EXPECT_TRUE(veil->panel->ignoresMouseEvents()) << c.name;
        if (c.name == "reversed") {
            EXPECT_NE(veil->closeDisc(), nullptr);
        }
        advance(0.09);
        const double midway = veil->panel->alphaValue();
        if (c.alphaMidway >= 0) {
            EXPECT_EQ(midway, c.alphaMidway) << c.name;
        } else {
            EXPECT_GT(midway, 0.05) << c.name;
        }
        advance(0.5);
        EXPECT_EQ(veil->panel->alphaValue(), 0) << c.name;
        EXPECT_TRUE(veil->panel->isVisible()) << c.name << ": parked, not ordered out";
        EXPECT_FALSE(veil->isUp()) << c.name;
        EXPECT_EQ(rootLayer().mask(), nullptr) << c.name;
        const auto lines = messages();
        if (!c.line.empty()) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.name;
        }
    }
}

// This test verifies a show that interrupts a reversed arrival: the shrinking disc goes at once
// and the old completion leaves the new masks alone.
TEST_F(Veil, AShowInterruptsTheReversal) {
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = false;
    });
    showAndSettle();
    veil->hide(true, std::nullopt, 0.3);
    advance(0.1);
    const auto disc = veil->closeDisc();
    ASSERT_NE(disc, nullptr);
    ASSERT_EQ(rootLayer().mask(), disc);
    const int grow = veil->growGeneration;
    veil->show(screen(), owner());
    EXPECT_NE(rootLayer().mask(), disc);
    EXPECT_EQ(veil->closeDisc(), nullptr);
    EXPECT_GT(veil->growGeneration, grow);
    advance(0.5);
    EXPECT_GT(veil->panel->alphaValue(), 0.9);
}

// This test verifies the parked states: a composite prewarm orders the veil in at 0.01 (not up)
// and parks it at 0; fading away a parked veil only keeps it from taking clicks.
TEST_F(Veil, PrewarmAndFadeAwayPark) {
    veil->prewarm();
    ASSERT_TRUE(veil->panel);
    veil->prewarmComposite(screen());
    EXPECT_TRUE(veil->panel->isVisible());
    EXPECT_EQ(veil->panel->alphaValue(), 0.01);
    EXPECT_FALSE(veil->isUp());
    EXPECT_TRUE(veil->windowNumber());
    advance(0.3);
    EXPECT_EQ(veil->panel->alphaValue(), 0);
    bool parked = false;
    for (const auto& l : messages())
        parked |= l == "[OPEN] backdrop composited ON-SCREEN — parked at alpha 0";
    EXPECT_TRUE(parked);
    veil->fadeAway(0.22);
    EXPECT_TRUE(veil->panel->ignoresMouseEvents());
    EXPECT_EQ(veil->panel->alphaValue(), 0);

    setLook([](AppearanceConfig& a) { a.backdropEnabled = true; });
    showAndSettle();
    veil->fadeAway(0.22);
    const platform::drawing::Layer* frame = veil->panel->contentView()->layer();
    ASSERT_TRUE(frame && frame->animation("fade")) << "the veil fades on its frame layer";
    advance(0.1);
    EXPECT_EQ(veil->panel->alphaValue(), 1) << "the window stays opaque while its layer fades";
    EXPECT_GT(frame->presentation()->opacity(), 0);
    EXPECT_LT(frame->presentation()->opacity(), 1);
    advance(0.2);
    EXPECT_EQ(veil->panel->alphaValue(), 0);
    EXPECT_EQ(frame->opacity(), 1) << "the layer is back at full opacity";
}

// This test verifies the developer snapshot: half a second after a fresh show the screen and the
// last mask are saved in the caches folder, and the capture service's picture when capture is
// allowed; the line is written only once the picture is on disk; a second fresh show within the
// half second takes the only snapshot.
TEST_F(Veil, TheDeveloperSnapshot) {
    platform::UserDefaults::standard().set("dev.veilSnapshot", true);
    setLook([](AppearanceConfig& a) {
        a.backdropEnabled = true;
        a.backdropSpotlight = true;
        a.backdropStrength = 1;
    });
    const std::filesystem::path folder = platform::Paths::caches();
    std::filesystem::remove_all(folder);
    auto snapLines = [this] {
        std::vector<std::string> out;
        for (const auto& l : messages())
            if (l.rfind("[VEIL-SNAP]", 0) == 0) out.push_back(l);
        return out;
    };

    // No folder: nothing on disk, and nothing said.
    showAndSettle();
    EXPECT_GT(desktop().windowListImagesTaken.load(), 0);
    EXPECT_TRUE(snapLines().empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "veil-snapshot.png"));

    std::filesystem::create_directories(folder);
    desktop().screenCaptureAllowed = true;
    veil->hide(false);
    advance(1);
    clearMessages();
    desktop().windowListImagesTaken = 0;
    veil->show(screen(), owner());
    advance(0.2);
    veil->hide(false);
    veil->show(screen(), owner());
    advance(1);
    EXPECT_EQ(desktop().windowListImagesTaken.load(), 1) << "the first show's snapshot is void";
    EXPECT_TRUE(std::filesystem::exists(folder / "veil-snapshot.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "veil-mask.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "veil-snapshot-sck.png"));
    const auto lines = snapLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[VEIL-SNAP] saved veil-snapshot.png (1512x982) + veil-mask.png alpha=1.0");
    EXPECT_EQ(lines[1].rfind("[VEIL-SNAP] saved veil-snapshot-sck.png ", 0), 0u) << lines[1];
}

class VeilInADeveloperBuild : public VeilFixture {
protected:
    bool developerBuild() const override { return true; }
};

// This test verifies the no-veil lag test: the default keeps every veil away in a developer
// build...
TEST_F(VeilInADeveloperBuild, TheLagTestKeepsTheVeilAway) {
    platform::UserDefaults::standard().set("dev.lagTest.noBlur", true);
    setLook([](AppearanceConfig& a) { a.backdropEnabled = true; });
    veil->show(screen(), owner());
    EXPECT_FALSE(veil->panel);
}

// ...and is ignored in any other.
TEST_F(Veil, TheLagTestIsIgnoredInAReleaseBuild) {
    platform::UserDefaults::standard().set("dev.lagTest.noBlur", true);
    setLook([](AppearanceConfig& a) { a.backdropEnabled = true; });
    veil->show(screen(), owner());
    EXPECT_TRUE(veil->panel);
}

}  // namespace
}  // namespace kestramond::testing
