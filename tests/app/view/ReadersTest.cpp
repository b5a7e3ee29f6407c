/*
 * Checks small views that sit between the model and the drawing. Such a view takes a clock, store,
 * dial or model by pointer, and a write to that object reaches it without a new root view.
 * Counters in the content closures, or the probe's evaluation counts, show which views ran again.
 * The objects are declared before the host, so they outlive the views that point to them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/testing/Probe.h"
#include "tests/app/view/ModelFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::type;

class ReadersTest : public testing::ModelFixture {};

// Closure runs show who listens to what: the leg reader takes both clocks, the other two take one
// each.
TEST_F(ReadersTest, ARevealPublicationReEvaluatesOnlyItsReaders) {
    AltRevealClock reveal;
    HandClock hand;
    int revealed = 0, legs = 0, hands = 0;
    auto leaf = [](const char* name) { return ui::ColorView(Color::black).frame(4, 4).tag(name); };
    ui::HostingView host(ui::ZStack({
        ui::View(AltRevealReader{&reveal,
                                 [&] {
                                     ++revealed;
                                     return leaf("reveal");
                                 }}),
        ui::View(LegReader{&hand, &reveal,
                           [&] {
                               ++legs;
                               return leaf("leg");
                           }}),
        ui::View(HandReader{&hand,
                            [&] {
                                ++hands;
                                return leaf("hand");
                            }}),
    }));
    host.updateNow();
    ASSERT_EQ(revealed + legs + hands, 3);
    // The reveal clock moves, so the reveal and leg closures go from 1 to 2 runs and the hand
    // closure stays at 1. The hand write below is the mirror case.
    reveal.t = 0.5;
    host.updateNow();
    EXPECT_EQ(revealed, 2);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(hands, 1);
    hand.offset = platform::Size{2, 0};
    host.updateNow();
    EXPECT_EQ(revealed, 2);
    EXPECT_EQ(legs, 3);
    EXPECT_EQ(hands, 2);
}

TEST_F(ReadersTest, TheLayerRowReaderHandsOverTheFaces) {
    ArrangeLayerRowStore store;
    std::vector<std::size_t> seen;
    ui::HostingView host(
        ui::View(ArrangeLayerRowReader{&store, [&](const std::vector<ArrangeLayerFace>& faces) {
                                           seen.push_back(faces.size());
                                           return ui::ColorView(Color::black).frame(4, 4);
                                       }}));
    host.updateNow();
    store.layerFaces = std::vector<ArrangeLayerFace>{{}, {}};
    host.updateNow();
    // Two entries and no more: 0 faces from the first evaluation, then 2 from the single write to
    // the store.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 2}));
}

TEST_F(ReadersTest, LeanTiltFollowsTheClockWithoutAnimation) {
    HubLeanClock lean;
    ui::HostingView host(
        ui::ColorView(Color::black).frame(10, 10).tag("hub").modifier(LeanTilt{&lean, true}));
    Probe p(host);
    EXPECT_EQ(p.find(tag("hub")).presented().rotation3D, 0);
    lean.setTilt({0.5, 0});
    // The expected angle comes from HubTilt for the same lean, so both tilts have to agree. No
    // time is advanced after setTilt, which shows that nothing eases.
    const double angle = HubTilt{0.5, 0, false, true}.angle();
    EXPECT_EQ(p.find(tag("hub")).presented().rotation3D, angle);
}

TEST_F(ReadersTest, HoverBubbleWatchReportsOnlyLaterChangesAtTheTurnsEnd) {
    KestramondModel model;
    // Set before the watch exists, so it is the starting value and not a change to report.
    model.hoveredPillContact = 2;
    std::vector<std::optional<int>> contacts, petals;
    auto host = std::make_unique<ui::HostingView>(
        ui::View(HoverBubbleWatch{&model, [&](std::optional<int> v) { contacts.push_back(v); },
                                  [&](std::optional<int> v) { petals.push_back(v); }}));
    auto p = std::make_unique<Probe>(*host);
    host->updateNow();
    advance(0);
    EXPECT_TRUE(contacts.empty());
    model.hoveredPillContact = std::nullopt;
    model.satelliteHovered = 3;
    EXPECT_TRUE(petals.empty()) << "reported once the new value is stored";
    // Ends the turn without letting time pass, which is when the waiting reports arrive.
    advance(0);
    EXPECT_EQ(contacts, (std::vector<std::optional<int>>{std::nullopt}));
    EXPECT_EQ(petals, (std::vector<std::optional<int>>{3}));
    // A value that comes back within the turn is no change; none re-evaluates the view.
    model.satelliteHovered = 4;
    model.satelliteHovered = 3;
    advance(0);
    EXPECT_EQ(petals, (std::vector<std::optional<int>>{3}));
    EXPECT_FALSE(host->isStale());
    // Reports have been sent by now, yet the watch was evaluated once, so the reporting does not
    // go through a new evaluation.
    EXPECT_EQ(p->find(type<HoverBubbleWatch>()).evaluations(), 1);
    EXPECT_EQ(host->contentSize(), (platform::Size{0, 0}));
    EXPECT_TRUE(p->hitTest({0, 0}).empty() || !p->hitTest({0, 0}).back()->node);
    // Gone with its view: a later change reports nothing.
    p.reset();
    // The probe was built on this host, so it is released first.
    host.reset();
    model.satelliteHovered = 5;
    advance(0);
    EXPECT_EQ(petals, (std::vector<std::optional<int>>{3}));
}

TEST_F(ReadersTest, SpunDialScaleShowsTheDialsMajorsInWhite) {
    DialModel dial;
    dial.renderDeg = 30;
    dial.lit = 2;
    ui::HostingView host(ui::View(SpunDialScale{&dial, std::nullopt}));
    Probe p(host);
    auto face = p.find(type<DialScaleFace>());
    // The cast is unchecked. It holds because the probe found this node by the type DialScaleFace.
    const auto& value = static_cast<const ui::BoxOf<DialScaleFace>&>(*face.node().node->box).value;
    EXPECT_EQ(value, (DialScaleFace{std::nullopt, 30, 2, {}, true, Color::white(1), 1}));
}

TEST_F(ReadersTest, AMenuDialFaceIsHiddenUntilItsDialIsActiveAndNeverTakesClicks) {
    DialModel dial;
    ui::HostingView host(ui::View(MenuDialShownFace{&dial, 1.5}).frame(100, 100).tag("layer"));
    host.setFrame({0, 0, 100, 100});
    Probe p(host);
    auto face = p.find(type<DialFace>());
    // The inactive face stays in the tree at opacity 0, so its scale can be read before it is
    // shown.
    EXPECT_EQ(face.presented().opacity, 0);
    EXPECT_FALSE(face.isHitTestable());
    EXPECT_EQ(face.presented().scaleX, 1.5);
    dial.active = true;
    host.updateNow();
    // Partway through the fade, which has to be complete 0.155 seconds after the dial became
    // active.
    advance(0.075);
    const double half = p.find(type<DialFace>()).presented().opacity;
    EXPECT_GT(half, 0.3);
    EXPECT_LT(half, 1);
    advance(0.08);
    EXPECT_EQ(p.find(type<DialFace>()).presented().opacity, 1);
    EXPECT_FALSE(p.find(type<DialFace>()).isHitTestable());
}

}  // namespace
}  // namespace kestramond
