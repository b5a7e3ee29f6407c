/*
 * Builds the small pieces the library column puts around its rows, each from plain values held by
 * the view struct. The stack hands every row on to a LibraryListRow; the empty line scales with
 * the pill size, so it takes about the room of a row. The badge and the keep button copy what
 * their taps need into the handler, because a tap comes after the body has returned.
 */
#include "Kestramond/library/view/LibraryRowStack.h"

#include "Kestramond/library/LibraryRing.h"
#include "Kestramond/library/view/LibraryListRow.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View LibraryRowStack::body(ui::Context&) const {
    std::vector<ui::View> entries;
    for (const LibraryRow& row : rows) {
        // Dividers stand only between rows.
        const bool first = row.id == rows.front().id;
        // Being first is decided by id, and the same id becomes the entry's identity, so ids must
        // be unique within one stack.
        entries.push_back(ui::VStack({first ? ui::View{} : ui::View(SectionDivider{}),
                                      ui::View(LibraryListRow{row, pill, false, appIconFace})},
                                     0, ui::HorizontalAlignment::leading)
                              .id(row.id));
    }
    return ui::VStack(std::move(entries), 0, ui::HorizontalAlignment::leading);
}

ui::View LibraryEmptyLine::body(ui::Context&) const {
    // With a pill of 40 the symbol is 20 high in a 40 by 40 frame, followed by a gap of 7.2.
    return ui::HStack({ui::Symbol(glyph)
                           .font(ui::Font::system(pill * 0.5, ui::FontWeight::medium))
                           .foreground(ui::Color::tertiary)
                           .frame(pill, pill),
                       ui::Text(hint)
                           .font(ui::Font::system(11))
                           .foreground(ui::Color::tertiary)
                           .lineLimit(2)
                           .multilineTextAlignment(ui::TextAlignment::leading)
                           .flexFrame(std::nullopt, std::nullopt, 1e9, std::nullopt, std::nullopt,
                                      std::nullopt, ui::Alignment::leading())},
                      pill * 0.18)
        .padding(platform::EdgeInsets{pill * 0.1, 0, pill * 0.1, 0});
}

void LibraryBadge::tapped(const LibraryRow& row) {
    if (!row.badgeHome) return;
    // With no ring at the moment of the tap, nothing happens.
    if (LibraryRing* ring = LibraryRing::current())
        ring->revealPillHome(*row.badgeHome, libraryIdentity(row.slice));
}

ui::View LibraryBadge::body(ui::Context&) const {
    if (!row.badge) return {};
    const LibraryRow held = row;
    return ui::Symbol(*row.badge)
        .font(ui::Font::system(8, ui::FontWeight::bold))
        .foreground(ui::Color::white(1))
        .frame(16, 16)
        .background(ui::fill(ui::Circle{}, ui::Color::accent))
        .help(row.badgeHelp.value_or(""))
        .contentShape(ui::Circle{})
        .onTapGesture([held] { tapped(held); })
        .offset(5, -5)
        .tag("badge " + row.id);
}

ui::View LibraryKeepButton::body(ui::Context&) const {
    const auto tap = action;
    const bool isKept = kept;
    return ui::Symbol(kept ? "tray.full.fill" : "tray.and.arrow.down")
        .font(ui::Font::system(10, ui::FontWeight::semibold))
        .foreground(kept ? ui::Color::accent : ui::Color::secondary)
        .frame(20, 20)
        .background(ui::fill(ui::Circle{}, ui::Color::primary.opacity(kept ? 0.06 : 0.1)))
        .help(kept ? "Kept in the Tray" : "Keep this link in the Tray")
        .contentShape(ui::Circle{})
        .onTapGesture([tap, isKept] {
            // A link already kept ignores further taps, so the action can't run twice for it once
            // the row is rebuilt.
            if (!isKept && tap) tap();
        })
        .tag("keep");
}

}  // namespace kestramond
