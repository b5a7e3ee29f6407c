/*
 * Checks which ring bands are marked for redrawing when the goo ticks, and what is handed to the
 * renderer. The fixture lists eight bands of one content in a fixed order, each with a callback
 * that records the reason it was marked. A test changes the model or goo state, moves the clock,
 * ticks, and compares the marks. The last two tests leave the bands aside and look at the frame
 * that is built and at the renderer's hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/view/layers/GooBand.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

class GooBandTest : public GooFixture {
protected:
    void SetUp() override {
        GooFixture::SetUp();
        content = KestramondContent(model.get());
        content.gooState->present = 1;  // presented and settled
        // Starting from the current time keeps the first tick's interval to the time the test
        // itself advances.
        content.gooState->lastTime = platform::Clock::shared().mediaTime();
        // The order matters: it sets the order of the marked text, and the goo field, being last,
        // gets index 7, which later tests use directly.
        for (const RingBandSlot& slot :
             {RingBandSlot::rootRows(0), RingBandSlot::petals(),
              RingBandSlot::altRows(ArrangeSurface::root, 0), RingBandSlot::bodyRows(0),
              RingBandSlot::coverRows(), RingBandSlot::inkBodies(),
              RingBandSlot::emptyBoxes(ArrangeSurface::root), RingBandSlot::gooField()})
            add(slot, &content);
    }
    void add(const RingBandSlot& slot, const KestramondContent* of, bool inWindow = true) {
        // The index is taken before the entry is added, so it equals the entry's place in the
        // list. The callback copies it, and it stays right as long as entries are only appended.
        const int index = static_cast<int>(live.size());
        live.push_back({slot, of, inWindow, [this, index](const std::string& reason) {
                            marks[index].push_back(reason);
                        }});
    }
    // "slot:reason" of every mark, in band order.
    std::string marked() {
        std::string out;
        for (const auto& [index, reasons] : marks)
            for (const auto& r : reasons)
                out += std::string(live[index].slot.name()) + ":" + r + " ";
        // Cleared on reading, so a second call reports only what was marked since.
        marks.clear();
        return out;
    }
    double tickAt(double seconds) {
        advance(seconds);
        return platform::Clock::shared().mediaTime();
    }

    KestramondContent content;
    std::vector<GooBand::Entry> live;
    std::map<int, std::vector<std::string>> marks;
};

TEST_F(GooBandTest, AnIdleTickMarksOnlyTheGooBand) {
    GooBand::tickRing(content, tickAt(1.0 / 60), live);
    EXPECT_EQ(marked(), "gooField:goo:tick ");
}

TEST_F(GooBandTest, APetalSwellMarksThePetalsAndTheGoo) {
    // A change among the petals reaches just two bands, the petals and the goo; the other six stay
    // unmarked.
    content.satGooState->hoverSwell[1] = {1.04, 0};
    GooBand::tickRing(content, tickAt(1.0 / 60), live);
    EXPECT_EQ(marked(), "petals:goo:petals gooField:goo:petals ");
}

TEST_F(GooBandTest, ARootChargeMarksEveryBandThatDrawsRootBodies) {
    // Six of the eight bands are marked; the alternate rows and the empty boxes are left out.
    model->folderShrinkIndex = 2;
    GooBand::tickRing(content, tickAt(1.0 / 60), live);
    EXPECT_EQ(marked(),
              "rootRows:goo:root petals:goo:root bodyRows:goo:root coverRows:goo:root "
              "inkBodies:goo:root gooField:goo:root ");
}

TEST_F(GooBandTest, APresenceChangeMarksEveryBandOfTheModel) {
    model->isPresented = false;
    GooBand::tickRing(content, tickAt(1.0 / 60), live);
    const std::string m = marked();
    EXPECT_NE(m.find("altRows:goo:present"), std::string::npos) << m;
    EXPECT_NE(m.find("emptyBoxes:goo:present"), std::string::npos) << m;
    // Each mark ends in one space, so eight spaces mean eight marks, one for each band.
    EXPECT_EQ(std::count(m.begin(), m.end(), ' '), 8);
}

TEST_F(GooBandTest, TheFrameClockTicksEachBusyModelOnceAndOnlyInAWindow) {
    model->gooBusy = true;
    // A second goo band of the same content, at index 8. If the model were ticked once per band,
    // each of the two would collect two marks instead of one.
    add(RingBandSlot::gooField(), &content);
    GooBand::tickGooFields(tickAt(1.0 / 60), live);
    EXPECT_EQ(marks[7].size(), 1u);
    EXPECT_EQ(marks[8].size(), 1u) << "both goo bands marked by the one tick";
    marks.clear();
    // Out of a window: not ticked, and nothing else ticks this model.
    live[7].inWindow = false;
    live[8].inWindow = false;
    GooBand::tickGooFields(tickAt(1.0 / 60), live);
    EXPECT_TRUE(marks.empty());
    // Another goo band of the model in a window ticks it: the others are marked too.
    live[8].inWindow = true;
    model->gooBusy = true;  // the last tick found the goo at rest
    GooBand::tickGooFields(tickAt(1.0 / 60), live);
    // Band 7 is still out of the window, yet it is marked, because the tick that band 8 causes
    // reaches it too.
    EXPECT_EQ(marks[7].size(), 1u);
    marks.clear();
    model->gooBusy = false;
    GooBand::tickGooFields(tickAt(1.0 / 60), live);
    EXPECT_TRUE(marks.empty()) << "a goo at rest is left to the other triggers";
}

TEST_F(GooBandTest, TheFrameFallsBackToScale2AndAnOffscreenCopyWaits) {
    platform::drawing::GooFieldPicture p;
    p.ink = platform::drawing::Color::dynamic(platform::drawing::Color::black,
                                              platform::drawing::Color::white(0.9));
    p.cap = platform::drawing::GooCap{{}, platform::drawing::Color::red};
    using platform::drawing::ColorScheme;
    // With neither scale given the result is 2. Below, a lone second value of 3 is used, and when
    // both are given the first wins: 1 over 3. The final flag comes out reversed as neverBlocks.
    auto f = GooBand::frame(p, {0, 0, 10, 10}, {1, 2}, std::nullopt, std::nullopt,
                            ColorScheme::dark, false);
    EXPECT_EQ(f.scale, 2);
    EXPECT_TRUE(f.neverBlocks);
    // The dark scheme picks the second colour of the dynamic ink, white 0.9, which resolves to 0.9
    // in each channel at full opacity.
    EXPECT_EQ(f.ink, (platform::drawing::Rgba{0.9, 0.9, 0.9, 1}));
    EXPECT_EQ(f.capColour, platform::drawing::Color::red.resolved(ColorScheme::dark));
    f = GooBand::frame(p, {0, 0, 10, 10}, {1, 2}, std::nullopt, 3.0, ColorScheme::light, true);
    EXPECT_EQ(f.scale, 3);
    EXPECT_FALSE(f.neverBlocks);
    EXPECT_EQ(GooBand::frame(p, {}, {}, 1.0, 3.0, ColorScheme::light, true).scale, 1);
}

TEST_F(GooBandTest, TheRendererHooksAccountIntoTheFrameMeter) {
    GooBand::installRendererHooks();
    platform::drawing::GooRenderer renderer;
    platform::drawing::GooFieldPicture p;
    p.picture.shared.push_back(platform::drawing::Path::ellipse({10, 10, 20, 20}));
    p.blur = 7;
    renderer.render(GooBand::frame(p, {0, 0, 40, 40}, {}, std::nullopt, std::nullopt,
                                   platform::drawing::ColorScheme::light, false));
    // An exact 1 relies on the shared meter standing at zero when the test begins.
    EXPECT_EQ(FrameMeter::shared().gooFrames, 1);
    // The frame stays queued until the main queue runs, so this must be read before runUntilIdle.
    EXPECT_EQ(renderer.queued(), 1);
    runUntilIdle();
    EXPECT_EQ(renderer.queued(), 0) << "the main queue takes the presentation back";
    // The hooks are shared by all renderers, so they are emptied here to keep them out of later
    // tests.
    platform::drawing::GooRenderer::hooks() = {};
}

}  // namespace
}  // namespace kestramond::testing
