// A band in a real view tree: the host makes the band view, updates it with the tree's colour
// scheme, and the run loop applies it after the host's own update.

#include "BandFixture.h"
#include "Kestramond/view/layers/RingLayerBand.h"
#include "Platform/ui/Representable.h"

namespace kestramond {
namespace {

class BandHostingTest : public testing::BandFixture {};

TEST_F(BandHostingTest, ABandInTheViewTreeIsMadeUpdatedAndApplied) {
    std::vector<RingSprite> list = {sprite("a", {150, 150})};
    serve(RingBandSlot::Kind::petals, &list);
    const platform::ui::View tree = platform::ui::View(platform::ui::Representable<RingLayerBand>{
                                                           {content, RingBandSlot::petals()}})
                                        .frame(300, 300);
    auto hosting = std::make_shared<platform::ui::HostingView>(tree);
    hosting->environment().colorScheme = platform::ui::ColorScheme::light;
    hosting->setFrame({0, 0, 400, 400});
    window->setContentView(hosting);
    hosting->updateNow();
    ASSERT_EQ(hosting->subviews().size(), 1u);
    auto* view = dynamic_cast<RingLayerView*>(hosting->subviews()[0].get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->scheme, platform::ui::ColorScheme::light);
    EXPECT_EQ(view->content()->model, &model);
    runUntilIdle();
    EXPECT_FALSE(view->poseDirty);
    EXPECT_EQ(view->hostingAncestor().get(), hosting.get());
    // The band covers the ring frame exactly, so ring coordinates are its own.
    EXPECT_EQ(view->ringOffset(content), platform::Point(0, 0));
    ASSERT_NE(spriteLayer(*view, "a"), nullptr);
    EXPECT_EQ(spriteLayer(*view, "a")->position(), platform::Point(150, 150));
    window->setContentView(nullptr);
}

}  // namespace
}  // namespace kestramond
