/*
 * Builds a card holding the tray's pills as draggable chips, or a drop hint when there are none or
 * no library is set. Each build turns the library's tray into rows and keys a cell to each row,
 * with the newest at the bottom. Removing a pill or clearing the tray changes the library, not the
 * view, which observes the library to pick up the result.
 */
#include "Kestramond/library/view/TrayColumnView.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/library/view/LibraryDrag.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/kit/PanelLook.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

std::vector<LibraryRow> TrayColumnView::rows(const std::vector<SliceConfig>& tray) {
    std::vector<LibraryRow> out;
    out.reserve(tray.size());
    // Walks the tray backwards, since its front is the pill added last: a tray of C, B, A gives
    // the rows A, B, C.
    for (auto pill = tray.rbegin(); pill != tray.rend(); ++pill)
        out.push_back(LibraryRow::copy("tray-" + pill->id.toString(), *pill));
    return out;
}

// `shown` only feeds the log line: it is the row count from when the button was built, not one
// read from the library here.
void TrayColumnView::clear(std::size_t shown) const {
    if (!library) return;
    library->clearTray();
    EditFeedback::play();
    DebugLog::write("[TRAY] cleared \u2014 " + std::to_string(shown) + " pills");
}

void TrayPillCell::remove(const LibraryRow& row) {
    // The cell has no library pointer, so this goes to the shared one. It passes the slice's id,
    // because the row's own is built with a "tray-" prefix.
    PillLibrary::shared().removeFromTray(row.slice.id);
    EditFeedback::play();
    DebugLog::write("[TRAY] removed one pill");
}

ui::View TrayPillCell::body(ui::Context& ctx) const {
    const ui::StateRef<bool> hovering = ctx.state("hovering", false);
    const LibraryRow held = row;
    ui::View badge;
    if (hovering.get())
        badge = ui::Button(ui::View(MinusBadge{}), [held] { remove(held); })
                    .buttonStyle(ui::ButtonStyle::plain)
                    .offset(-0.42 * size, -0.42 * size)
                    .tag("tray remove");
    return ui::View(PillChip{row.slice, size, std::nullopt, true, std::nullopt, false})
        .frame(size, size)
        .modifier(LibraryDragModifier{row})
        .overlay(badge)
        .onHover([hovering](bool in) { hovering.set(in); })
        .tag("tray " + row.slice.label);
}

ui::View TrayColumnView::body(ui::Context& ctx) const {
    if (library) ctx.observe(*library);
    if (glass) ctx.observe(*glass);
    const double pillSize = ConfigManager::shared().config().appearance.pillSize;
    // Chips are never smaller than 40, while `bleed` takes the raw size and covers that floor
    // itself: at 60 it gives ceil(25.2 + 11 - 30) + 2 = 9, and at 30 the fixed 10, which is what a
    // chip of 40 needs (ceil(7.8) + 2).
    const double s = std::max(pillSize, 40.0);
    const double b = bleed(pillSize);
    const std::vector<LibraryRow> shown = library ? rows(library->tray()) : std::vector<LibraryRow>{};
    SectionHeader header;
    header.icon = "tray";
    header.title = "Tray";
    std::vector<ui::View> parts{ui::View(header), ui::View(SectionDivider{})};
    if (!shown.empty()) {
        std::vector<std::pair<std::uint64_t, ui::View>> cells;
        for (const LibraryRow& row : shown) cells.emplace_back(ui::valueKey(row.id), ui::View(TrayPillCell{row, s}));
        const std::string last = shown.back().id;
        // The padding leaves the minus badge room inside the scroll view's bounds; the negative
        // side insets below take the same amount back, so the column stays `s` wide.
        ui::View list = ui::VStack({ui::ForEachKeyed(std::move(cells))}, 0.2 * s).padding(b);
        // Opens at the bottom: the pills added last are in view first.
        parts.push_back(ui::ScrollViewReader([list, last](const ui::ScrollViewProxy& proxy) {
                            // `last` changes when a pill is added or the newest is removed, and
                            // the list then scrolls to the bottom again; removing an older pill
                            // leaves the position alone.
                            return ui::ScrollView(list, ui::Axis::vertical, false)
                                .onAppear([proxy, last] { proxy.scrollTo(last, ui::UnitPoint{0.5, 1}); })
                                .onChange(last, [proxy, last] { proxy.scrollTo(last, ui::UnitPoint{0.5, 1}); });
                        }).padding(platform::EdgeInsets{0, -b, 0, -b}));
        const TrayColumnView self = *this;
        const std::size_t count = shown.size();
        parts.push_back(ui::View(SectionCapsuleButton{"Clear", [self, count] { self.clear(count); }})
                            .padding(platform::EdgeInsets{10, 0, 10, 0})
                            .tag("tray clear"));
    } else {
        parts.push_back(ui::VStack({ui::Symbol("tray.full").font(ui::Font::system(0.34 * s, ui::FontWeight::medium)),
                                    ui::Text("Drop pills here")
                                        .font(PanelLook::subtitleFont())
                                        .multilineTextAlignment(ui::TextAlignment::center)},
                                   6)
                            .foreground(ui::Color::tertiary)
                            .flexFrame(std::nullopt, std::nullopt, 1e9, std::nullopt, std::nullopt, std::nullopt)
                            .padding(platform::EdgeInsets{14, 0, 14, 0}));
        parts.push_back(ui::Spacer());
    }
    const bool target = library && library->trayDropActive();
    return sectionCard(ui::VStack(std::move(parts), 0)
                           .frame(s, std::nullopt)
                           .flexFrame(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 1e9,
                                      ui::Alignment::top()),
                       std::nullopt, false, target);
}

}  // namespace kestramond
