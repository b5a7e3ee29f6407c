#include <gtest/gtest.h>

#include "Kestramond/view/InfoCapsuleView.h"
#include "Platform/input/Pointer.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::text;

class ToastViews : public platform::testing::PlatformFixture {};

// This test verifies the capsule's paddings, spacing and margin in both styles, with and without
// an icon: a regular capsule's fitting size is 16 pt larger than the capsule, a compact one's is
// the capsule.
TEST_F(ToastViews, CapsuleSizesFollowTheStyle) {
    using Style = InfoCapsuleView::Style;
    struct Case {
        Style style;
        bool icon;
        double spacing, across, down, margin, font;
    };
    const Case cases[] = {
        {Style::regular, true, 8, 14, 9, 8, 13},
        {Style::regular, false, 8, 14, 9, 8, 13},
        {Style::compact, true, 5, 10, 5, 0, 11},
        {Style::compact, false, 5, 10, 5, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style == Style::regular ? "regular" : "compact") +
                     (c.icon ? " with icon" : " without icon"));
        ui::HostingView host(InfoCapsuleView{
            "Saved", c.icon ? std::optional<std::string>("info.circle") : std::nullopt, c.style});
        const platform::Size fit = host.fittingSize();
        host.setFrame(platform::Rect({0, 0}, fit));
        Probe p(host);
        const auto label = p.find(text("Saved"));
        EXPECT_DOUBLE_EQ(label.font().size, c.font);
        EXPECT_EQ(label.font().weight, platform::drawing::FontWeight::semibold);
        double content = label.frame().width();
        double high = label.frame().height();
        if (c.icon) {
            const auto icon = p.find(symbol("info.circle"));
            EXPECT_DOUBLE_EQ(icon.font().size, c.font);
            content += icon.frame().width() + c.spacing;
            high = std::max(high, icon.frame().height());
        } else {
            EXPECT_FALSE(p.exists(symbol("info.circle")));
        }
        EXPECT_DOUBLE_EQ(fit.width, content + 2 * c.across + 2 * c.margin);
        EXPECT_DOUBLE_EQ(fit.height, high + 2 * c.down + 2 * c.margin);
        EXPECT_DOUBLE_EQ(label.frame().maxX(), fit.width - c.margin - c.across);
    }
}

// This test verifies that a compact capsule never wraps: offered too little width, its one line
// ends in an ellipsis; a regular capsule wraps instead.
TEST_F(ToastViews, CompactTextStaysOnOneLine) {
    const std::string message = "Pointer jumped — put back where your hand had it";
    ui::HostingView compact(InfoCapsuleView{message, std::nullopt, InfoCapsuleView::Style::compact});
    compact.setFrame(platform::Rect(0, 0, 120, 200));
    Probe pc(compact);
    const auto cut = pc.findAll(text(message));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].lineCount(), 1);

    ui::HostingView regular(InfoCapsuleView{message, std::nullopt});
    regular.setFrame(platform::Rect(0, 0, 120, 400));
    Probe pr(regular);
    EXPECT_GT(pr.find(text(message)).lineCount(), 1);
}

// This test verifies the capsules look the same whatever the system appearance, and writes them
// for people to look at.
TEST_F(ToastViews, CapsulesIgnoreTheAppearanceAndAreDrawn) {
    ui::HostingView host(ui::VStack(
        {ui::View(InfoCapsuleView{"Close the pill editor first", std::string("info.circle")}),
         ui::View(InfoCapsuleView{"Release to open", std::nullopt, InfoCapsuleView::Style::compact}),
         ui::View(ReleaseHintView{})},
        4));
    host.setFrame(platform::Rect({0, 0}, host.fittingSize()));
    Probe p(host);
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        host.environment().colorScheme = scheme;
        host.setNeedsUpdate();
        EXPECT_EQ(p.find(text("Close the pill editor first")).foreground(),
                  platform::drawing::Color::white(1));
        EXPECT_EQ(p.find(text("Release to trigger")).foreground(),
                  platform::drawing::Color::white(1));
    }
    platform::testing::snapshotPng(host, "capsules", 2, "overlays");
}

}  // namespace
}  // namespace kestramond
