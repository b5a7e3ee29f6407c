/*
 * Hosts a ring's pill face in a simulated view tree and checks its equality, evaluation, size and
 * cross-fade. A test puts one value into a HostingView, swaps in a changed one with setRootView
 * and updateNow, moves simulated time with advance and reads the result through a Probe. The
 * fixture keeps two fixed pills, so faces built from the same flags compare equal. Opacities are
 * read as primary, then alternate.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "FacesFixture.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "Kestramond/view/faces/RingPillFace.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::springValue;
using platform::testing::text;
using platform::testing::type;

class RingPillFaceTest : public testing::FacesFixture {
protected:
    platform::drawing::ShaperScope fixed{platform::drawing::TextShaper::fixed()};

    static PillFaceView face(std::string label) {
        return {pill(std::move(label), "star"),
                {56, 24, 11, true, std::nullopt, false, 1, true, std::nullopt, true},
                std::nullopt,
                0};
    }
    // The same two pills (ids included) every time.
    RingPillFace ringFace(bool showsAlt, bool altLayer, bool dimmed = false) const {
        return {copy_, paste_, showsAlt, altLayer, 56, dimmed};
    }
    const PillFaceView copy_ = face("Copy");
    const PillFaceView paste_ = face("Paste");
    // The presented opacities of the primary and the alternate face.
    static std::pair<double, double> opacities(Probe& p) {
        const auto faces = p.findAll(type<PillFaceView>());
        EXPECT_EQ(faces.size(), 2u);
        return {faces[0].presented().opacity, faces[1].presented().opacity};
    }
};

TEST_F(RingPillFaceTest, AnEqualFaceIsNotEvaluatedAgain) {
    // Resizing the black bar from 4 to 8 changes the root view while the face value stays equal,
    // so a skipped body can be put down to equality alone.
    auto scene = [](const RingPillFace& f, double width) {
        return ui::HStack({ui::View(f), ui::ColorView(ui::Color::black).frame(width, 4)});
    };
    ui::HostingView host(scene(ringFace(false, false), 4));
    Probe p(host);
    ASSERT_EQ(p.find(type<RingPillFace>()).evaluations(), 1);
    const int faceBuilds = p.findAll(type<PillFaceView>())[0].evaluations();

    host.setRootView(scene(ringFace(false, false), 8));
    host.updateNow();
    EXPECT_EQ(p.find(type<RingPillFace>()).evaluations(), 1) << "an equal value skips its body";
    EXPECT_EQ(p.findAll(type<PillFaceView>())[0].evaluations(), faceBuilds);

    auto renamed = ringFace(false, false);
    renamed.primary.face.label = "Cut";
    host.setRootView(scene(renamed, 8));
    host.updateNow();
    EXPECT_EQ(p.find(type<RingPillFace>()).evaluations(), 2);
    EXPECT_TRUE(p.exists(text("Cut")));
}

TEST_F(RingPillFaceTest, EveryFieldTakesPartInEquality) {
    const auto base = ringFace(false, false);
    // Each copy differs from base in one field; the seventh, dimmed, is appended below. Entry 2
    // reaches into the alternate, so base must have one.
    std::vector<RingPillFace> changed(6, base);
    changed[0].primary.face.label = "Cut";
    changed[1].alternate = std::nullopt;
    changed[2].alternate->faviconGeneration = 3;
    changed[3].showsAlt = true;
    changed[4].altLayerActive = true;
    changed[5].pillSize = 60;
    auto dimmed = base;
    dimmed.dimmed = true;
    changed.push_back(dimmed);
    for (std::size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i], base) << i;
    // Two values built apart must still be equal; otherwise the loop above would pass with a
    // comparison that finds everything different.
    EXPECT_EQ(ringFace(false, false), base);
}

TEST_F(RingPillFaceTest, WithoutAnAlternateOnlyThePrimaryDraws) {
    // With no alternate to fade to, an active alternate layer must leave the lone primary at full
    // opacity.
    for (const bool altLayer : {false, true}) {
        ui::HostingView host(RingPillFace{face("Copy"), std::nullopt, false, altLayer, 56, false});
        Probe p(host);
        EXPECT_EQ(p.findAll(type<PillFaceView>()).size(), 1u);
        EXPECT_EQ(p.find(type<PillFaceView>()).presented().opacity, 1);
        EXPECT_EQ(host.contentSize(), (platform::Size{56, 56}));
    }
}

TEST_F(RingPillFaceTest, TheAlternateLayerCrossFadesWithTheFaceSpring) {
    ui::HostingView host(ringFace(false, false));
    Probe p(host);
    EXPECT_EQ(opacities(p), (std::pair<double, double>{1, 0}));
    host.setRootView(ringFace(true, true));
    host.updateNow();
    double elapsed = 0;
    // The times count from the change, while advance takes a step, so the steps are 0.05, 0.07 and
    // 0.13 s.
    for (const double t : {0.05, 0.12, 0.25}) {
        advance(t - elapsed);
        elapsed = t;
        const auto [primary, alternate] = opacities(p);
        // 0.34 is the response and 0.68 the damping; the two opacities follow the same spring in
        // opposite directions.
        EXPECT_NEAR(primary, springValue(1, 0, 0.34, 0.68, t), 1e-6) << t;
        EXPECT_NEAR(alternate, springValue(0, 1, 0.34, 0.68, t), 1e-6) << t;
    }
    advance(3);
    EXPECT_EQ(opacities(p), (std::pair<double, double>{0, 1}));
}

TEST_F(RingPillFaceTest, UniformSpringsAndReduceMotionChangeTheCrossFade) {
    auto& defaults = platform::UserDefaults::standard();
    defaults.set("uniformSprings", true);
    defaults.set("springResponse", 0.5);
    defaults.set("springDamping", 0.9);
    {
        ui::HostingView host(ringFace(false, false));
        Probe p(host);
        p.find(type<RingPillFace>());
        host.setRootView(ringFace(true, true));
        host.updateNow();
        advance(0.1);
        // The stored response 0.5 and damping 0.9 replace the built-in 0.34 and 0.68.
        EXPECT_NEAR(opacities(p).first, springValue(1, 0, 0.5, 0.9, 0.1), 1e-6);
    }
    // The uniform spring settings are still on here, so this also shows that reduced motion takes
    // precedence over them.
    desktop().reduceMotion = true;
    ui::HostingView host(ringFace(false, false));
    Probe p(host);
    p.find(type<RingPillFace>());
    host.setRootView(ringFace(true, true));
    host.updateNow();
    advance(0.06);
    const double mid = opacities(p).first;
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 1);
    advance(0.06);
    EXPECT_EQ(opacities(p), (std::pair<double, double>{0, 1})) << "an ease-out of 0.12 s";
}

TEST_F(RingPillFaceTest, ShowsAltAloneAndDimmingChangeAtOnce) {
    ui::HostingView host(ringFace(false, false));
    Probe p(host);
    p.find(type<RingPillFace>());
    // Only showsAlt changes and the alternate layer stays off; no time is advanced, so the swap
    // must be complete after one update.
    host.setRootView(ringFace(true, false));
    host.updateNow();
    EXPECT_EQ(opacities(p), (std::pair<double, double>{0, 1}));

    host.setRootView(ringFace(true, false, true));
    host.updateNow();
    const auto dimmedFace = p.findAll(type<PillFaceView>())[1];
    EXPECT_DOUBLE_EQ(dimmedFace.presented().opacity, 0.3);
}

}  // namespace
}  // namespace kestramond
