/*
 * Turns the navigator model's rows into a scrolling card of buttons. The card's body reads the
 * rows and the current destination, flattens them into one list with a single fold header for the
 * app menus, and keys each entry so that the list can match entries between rebuilds. The fold
 * flag is view state: the header's button flips it with an animation, and a current destination
 * that is an app menu sets it. A row's button changes nothing here; it asks the live ring to
 * reopen arrange mode at that row's destination.
 */
#include "Kestramond/arrange/columns/ArrangeNavView.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/view/kit/PanelLook.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

using ArrangeNavKind = ArrangeNav::Dest::Kind;

constexpr double kArrangeNavRowHeight = 56;
constexpr double kArrangeNavInfinity = std::numeric_limits<double>::infinity();

// No destination counts as not an app, so the model's current value can be passed in unchecked.
bool arrangeNavIsApp(const std::optional<ArrangeNav::Dest>& dest) {
    return dest && dest->kind == ArrangeNavKind::context;
}

// The header of the app group, or one menu's row.
struct ArrangeNavItem {
    // When set, `row` is left at its defaults and carries no menu.
    bool header = false;
    ArrangeNavModel::Row row;
};

// The rows in order, the "Context" header where the first app row would stand, the app rows
// after it only while the group is unfolded.
std::vector<ArrangeNavItem> arrangeNavItems(const std::vector<ArrangeNavModel::Row>& rows,
                                            bool contextOpen) {
    // With rows A (not an app), B and C (apps), the result is A, header while folded and A,
    // header, B, C while unfolded. Without an app row there is no header at all.
    std::vector<ArrangeNavItem> items;
    bool headed = false;
    for (const ArrangeNavModel::Row& row : rows) {
        if (row.dest.kind != ArrangeNavKind::context) {
            items.push_back({false, row});
            continue;
        }
        // One header serves all app rows, even if other rows stand between them; those keep their
        // place in the order.
        if (!headed) {
            items.push_back({true, {}});
            headed = true;
        }
        if (contextOpen) items.push_back({false, row});
    }
    return items;
}

// With reduced motion on, a short ease-out takes the place of the spring.
ui::Animation arrangeNavFoldAnimation(const ui::Context& ctx) {
    return ctx.reduceMotion() ? ui::Animation::easeOut(0.12) : ui::Animation::spring(0.32, 0.85, 0);
}

// A row's face: at least 56 pt tall, the chosen plate when lit, clickable all over.
ui::View arrangeNavRowFace(std::vector<ui::View> items, bool lit) {
    // The content shape comes after the frame, so that the clickable area is the full row and not
    // just the icon and text.
    return ui::HStack(std::move(items), 12, ui::VerticalAlignment::center)
        .flexFrame(std::nullopt, std::nullopt, kArrangeNavInfinity, kArrangeNavRowHeight,
                   std::nullopt, std::nullopt)
        .modifier(SectionChosenPlate{lit})
        .contentShape(ui::Rectangle{});
}

ui::Color arrangeNavInk(bool lit) {
    return lit ? ui::Color::white(1) : ui::Color::primary;
}

}  // namespace

// An app row gets its picture from the icon cache by bundle id; another row gets a symbol, with
// "app" standing in when the model names no glyph.
ui::View ArrangeNavRowView::body(ui::Context&) const {
    SectionIcon icon;
    if (row.dest.kind == ArrangeNavKind::context)
        icon.image = AppIconCache::icon(row.dest.bundleId.value_or(""));
    else
        icon.name = row.glyph.value_or("app");
    icon.tint = arrangeNavInk(lit);
    // The title's unlimited width takes up what the icon leaves, which keeps titles left-aligned
    // and the plate as wide as the card.
    ui::View face = arrangeNavRowFace({ui::View(icon),
                                       ui::Text(row.title)
                                           .font(PanelLook::labelFont())
                                           .foreground(arrangeNavInk(lit))
                                           .lineLimit(1)
                                           .flexFrame(std::nullopt, std::nullopt,
                                                      kArrangeNavInfinity, std::nullopt,
                                                      std::nullopt, std::nullopt,
                                                      ui::Alignment::leading())},
                                      lit);
    // Copied into the closure, since a click can come after this row value is gone.
    const ArrangeNav::Dest dest = row.dest;
    return ui::Button(std::move(face),
                      [dest] {
                          // The ring is looked up at the click, not when the row is built; with no
                          // current ring the click does nothing.
                          if (RingPresence* ring = RingPresence::current())
                              ring->arrangeReopen(dest, "menu list", false);
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag("nav " + row.title);
}

ui::View ArrangeNavContextRow::body(ui::Context&) const {
    ui::View face = arrangeNavRowFace(
        {ui::View(SectionIcon{std::string("scope"), std::nullopt, arrangeNavInk(lit)}),
         ui::Text("Context")
             .font(PanelLook::labelFont())
             .foreground(arrangeNavInk(lit))
             .flexFrame(std::nullopt, std::nullopt, kArrangeNavInfinity, std::nullopt,
                        std::nullopt, std::nullopt, ui::Alignment::leading()),
         ui::Symbol("chevron.down")
             .font(PanelLook::labelFont())
             .foreground(lit ? ui::Color::white(1).opacity(0.8) : ui::Color::secondary)
             .rotationEffect(open ? 180 : 0, ui::UnitPoint::center())},
        lit);
    // The copy keeps the callback alive with the button. It may be empty, and then a click does
    // nothing.
    std::function<void()> action = toggle;
    return ui::Button(std::move(face),
                      [action] {
                          if (action) action();
                      })
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false)
        .tag("nav context");
}

ui::View ArrangeNavView::body(ui::Context& ctx) const {
    // Either pointer may be null. Without a model the card still shows its heading, with no rows
    // under it.
    if (nav) ctx.observe(*nav);
    if (glass) ctx.observe(*glass);
    // `contextOpenAtStart` is only the starting value; from then on the header's click and the two
    // hooks at the end change the flag.
    const ui::StateRef<bool> contextOpen = ctx.state<bool>("contextOpen", contextOpenAtStart);
    const std::vector<ArrangeNavModel::Row> rows = nav ? nav->rows() : std::vector<ArrangeNavModel::Row>{};
    const std::optional<ArrangeNav::Dest> current = nav ? nav->current() : std::nullopt;
    const ui::Animation fold = arrangeNavFoldAnimation(ctx);

    std::vector<std::pair<std::uint64_t, ui::View>> entries;
    bool first = true;
    for (const ArrangeNavItem& item : arrangeNavItems(rows, contextOpen.get())) {
        ui::View entry;
        std::uint64_t id = 0;
        if (item.header) {
            const bool open = contextOpen.get();
            // The header is lit only while it hides the current app's row. Once unfolded, that row
            // carries the plate itself, so the two are not lit together.
            entry = ui::View(ArrangeNavContextRow{open, arrangeNavIsApp(current) && !open,
                                                  [contextOpen, fold] {
                                                      // The flag is read when the click comes, so the
                                                      // toggle does not depend on the `open` this row was
                                                      // built with.
                                                      ui::withAnimation(fold, [contextOpen] {
                                                          contextOpen.set(!contextOpen.get());
                                                      });
                                                  }});
            // Keys come from the header's fixed word or the row's destination, not from the
            // position, so folding does not change the keys of the rows that stay.
            id = ui::valueKey(std::string("context"));
        } else {
            const bool app = item.row.dest.kind == ArrangeNavKind::context;
            entry = ui::View(ArrangeNavRowView{item.row, current == item.row.dest})
                        .padding(platform::EdgeInsets{0, app ? kAppIndent : 0, 0, 0});
            id = ui::valueKey(item.row.dest);
        }
        // The divider belongs to the entry below it and so comes and goes with it. The first entry
        // needs none, as the heading already has one beneath it.
        if (!first) entry = ui::VStack({ui::View(SectionDivider{}), std::move(entry)}, 0);
        first = false;
        entries.emplace_back(id, std::move(entry));
    }

    // The 20 pt inside and the −20 pt outside cancel out: the rows keep their place, while the
    // scroll area reaches 20 pt past them on both sides and leaves room for what they draw beyond
    // their edges.
    ui::View list = ui::ScrollView(ui::VStack({ui::ForEachKeyed(std::move(entries))}, 0,
                                              ui::HorizontalAlignment::leading)
                                       .padding(platform::EdgeInsets{0, 20, 0, 20}),
                                   ui::Axis::vertical, false)
                        .padding(platform::EdgeInsets{0, -20, 0, -20});
    return ui::VStack({ui::View(SectionGroupHeading{"Menus"}), ui::View(SectionDivider{}),
                       std::move(list)},
                      0, ui::HorizontalAlignment::leading)
        .flexFrame(std::nullopt, std::nullopt, kArrangeNavInfinity, std::nullopt, std::nullopt,
                   kArrangeNavInfinity, ui::Alignment::top())
        .modifier(SectionCardModifier{std::nullopt, false, false})
        .onAppear([contextOpen, current] {
            // Covers a card that first appears with an app menu already current, when there is no
            // change to react to.
            if (arrangeNavIsApp(current)) contextOpen.set(true);
        })
        .onChange(current, [contextOpen, current] {
            // This only ever unfolds. A group folded by hand on an app menu stays folded until the
            // current destination changes to another app menu.
            if (arrangeNavIsApp(current)) contextOpen.set(true);
        })
        .tag("arrange nav");
}

}  // namespace kestramond
