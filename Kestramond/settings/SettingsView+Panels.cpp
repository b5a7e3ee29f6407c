// The sidebar of tabs, the detail panel with its header and history buttons, and which content
// each tab shows.

#include <limits>

#include "Kestramond/settings/RecommendationsPane.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/view/kit/DT.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {
// As a maximum in flexFrame, infinity sets no upper limit, so the view can grow to fill the space
// it is offered.
constexpr double kPanelsWide = std::numeric_limits<double>::infinity();
}  // namespace

// Builds one row from the tab's symbol and title. The chosen state is read while building, so a
// change of tab or of window activity shows only once the row is built again.
ui::View SettingsView::sidebarRow(SettingsTab tab) {
    const bool chosen = tab == selectedTab;
    Color labelColor = Color::primary;
    Color ground = Color::clear;
    // The chosen row has two looks: white on the accent colour while the window is active, and the
    // normal label colour on a 10% tint while it is not. Rows that aren't chosen keep the clear
    // ground set above.
    if (chosen && windowActiveState) {
        labelColor = Color::white(1);
        ground = Color::accent;
    } else if (chosen) {
        ground = Color::primary.opacity(0.1);
    }
    // The same shape serves as background and as content shape, so the whole plate takes the click
    // and not just the symbol and text, even where the ground is clear.
    const ui::RoundedRectangle plate{6, ui::Corners::continuous};
    ui::View label =
        ui::HStack({ui::Symbol(std::string(settingsTabSymbol(tab))),
                    ui::Text(std::string(settingsTabTitle(tab)))},
                   6)
            .font(Font::system(13))
            .foreground(labelColor)
            .flexFrame(std::nullopt, std::nullopt, kPanelsWide, std::nullopt, std::nullopt,
                       std::nullopt, ui::Alignment::leading())
            .padding(EdgeInsets{6, 10, 6, 10})
            .background(ui::fill(plate, ground))
            .contentShape(plate);
    // The tab is captured by value because the click comes long after this call has returned. The
    // tag uses the case name, so rewording a title leaves it unchanged.
    return ui::Button(label, action([tab](SettingsView& v) { v.selectTab(tab); }))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag(std::string("sidebar.") + std::string(settingsTabInfo(tab).caseName));
}

// Lists the tabs in the order of sidebarTabs; a tab missing from that list gets no row, even
// though tabContent can still show it. The spacer at the end takes the spare height and keeps the
// rows at the top. Equal minimum and maximum widths fix the panel at 213.
ui::View SettingsView::sidebarPanel() {
    std::vector<ui::View> rows;
    for (SettingsTab tab : sidebarTabs) rows.push_back(sidebarRow(tab));
    rows.push_back(ui::Spacer());
    return ui::VStack(std::move(rows), 2, ui::HorizontalAlignment::leading)
        .padding(EdgeInsets{48, 8, 8, 8})
        .flexFrame(213, std::nullopt, 213, std::nullopt, std::nullopt, kPanelsWide,
                   ui::Alignment::top())
        .glassEffect(ui::Glass::regular(), ui::RoundedRectangle{20, ui::Corners::continuous})
        .padding(EdgeInsets{7, 7, 7, 0});
}

// Serves both directions: the flag picks the stack, chevron, action and tag together. An empty
// stack dims the symbol and disables the button.
ui::View SettingsView::historyButton(bool back) {
    const bool empty = back ? tabBackStack.empty() : tabForwardStack.empty();
    ui::View face = ui::Symbol(back ? "chevron.left" : "chevron.right")
                        .font(Font::system(12, FontWeight::medium))
                        .foreground(empty ? Color::secondary : Color::primary)
                        .frame(38, 34);
    return ui::Button(face, action([back](SettingsView& v) {
                          if (back)
                              v.navigateBack();
                          else
                              v.navigateForward();
                      }))
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .disabled(empty)
        .tag(back ? "history.back" : "history.forward");
}

ui::View SettingsView::detailHeader() {
    ui::View history =
        ui::HStack({historyButton(true), ui::Divider().frame(std::nullopt, 16), historyButton(false)},
                   0)
            .glassEffect(ui::Glass::regular(), ui::Capsule{});
    return ui::HStack({history,
                       ui::Text(std::string(settingsTabTitle(selectedTab)))
                           .font(DT::TextStyle::title2(FontWeight::semibold))
                           .foreground(Color::primary),
                       ui::Spacer()},
                      16)
        .padding(EdgeInsets{12, 20, 12, 20});
}

// Maps each tab to its builder. A new SettingsTab value needs a case here, or its panel stays
// blank through the return after the switch.
ui::View SettingsView::tabContent() {
    switch (selectedTab) {
        case SettingsTab::trigger:
            return triggerContent();
        case SettingsTab::behavior:
            return behaviorContent();
        case SettingsTab::appearance:
            return designContent();
        case SettingsTab::more:
            return moreContent();
        case SettingsTab::recommendations:
            return ui::View(RecommendationsPane{});
        case SettingsTab::developer:
            return developerContent();
        case SettingsTab::debug:
            return debugContent();
    }
    return {};
}

ui::View SettingsView::detailPanel() {
    // The Design content ends with 60 of space, the others with 20. The padding is inside the
    // scroll view, so it scrolls along with the content.
    const double bottom = selectedTab == SettingsTab::appearance ? 60 : 20;
    ui::View content = tabContent()
                           .tag("detail.inner")
                           .padding(EdgeInsets{8, 20, bottom, 20})
                           .flexFrame(std::nullopt, std::nullopt, kPanelsWide, std::nullopt,
                                      std::nullopt, std::nullopt, ui::Alignment::leading())
                           .tag("detail.content");
    // The header sits outside the scroll view and so stays in place while the content moves
    // beneath it.
    return ui::VStack({detailHeader(), ui::ScrollView(content, ui::Axis::vertical, true)}, 0)
        .flexFrame(std::nullopt, std::nullopt, kPanelsWide, std::nullopt, std::nullopt, kPanelsWide);
}

}  // namespace kestramond
