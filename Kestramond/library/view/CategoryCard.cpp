/*
 * Builds one category's card from a list of rows: a tappable header, then either an empty line or
 * the leading rows with a count of those left out. `shownCount` decides where the list is cut, and
 * `body` uses that number for both the row stack and the closing line. The header and the closing
 * line share one tap handler.
 */
#include "Kestramond/library/view/CategoryCard.h"

#include "Kestramond/library/view/LibraryRowStack.h"
#include "Kestramond/view/kit/PanelLook.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "KestramondCore/library/SuggestionRank.h"

namespace kestramond {

namespace ui = platform::ui;

// Turns the rows into flags in the same order, a row without a tier counting as not present, and
// leaves the choice of length to `LibraryReveal`, with 4 as the base number.
std::size_t CategoryCard::shownCount(const std::vector<LibraryRow>& rows) {
    std::vector<bool> present;
    present.reserve(rows.size());
    for (const LibraryRow& row : rows) present.push_back(row.tier && SuggestionTiers::isPresent(*row.tier));
    return LibraryReveal::shown(4, present);
}

ui::View CategoryCard::body(ui::Context&) const {
    const auto open = onOpen;
    // The callback is copied, so the handlers do not depend on this card value staying alive. With
    // no callback set, a tap does nothing.
    auto opens = [open] {
        if (open) open();
    };
    SectionHeader header;
    // The glyph stands in for the header's icon only when there is no title image.
    if (!titleIcon) header.icon = emptyGlyph;
    header.image = titleIcon;
    header.title = title;
    header.trailing = [] {
        return ui::Symbol("chevron.right")
            .font(PanelLook::labelFont())
            .foreground(ui::Color::secondary);
    };
    std::vector<ui::View> parts{ui::View(header).contentShape(ui::Rectangle{}).onTapGesture(opens).tag("card " + title),
                                ui::View(SectionDivider{})};
    if (rows.empty()) {
        parts.push_back(ui::View(LibraryEmptyLine{emptyGlyph, emptyHint, pill}));
    } else {
        const std::size_t n = shownCount(rows);
        // The cut is limited to the size of the list, as an iterator beyond the end would be
        // undefined.
        std::vector<LibraryRow> shown(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(n, rows.size())));
        parts.push_back(ui::View(LibraryRowStack{std::move(shown), pill, appIconFace}));
        // This test also protects the unsigned subtraction below, which would wrap if `n` were
        // larger. Nine rows with four shown give "and 5 more".
        if (n < rows.size()) {
            char text[48];
            std::snprintf(text, sizeof text, "and %lld more", static_cast<long long>(rows.size() - n));
            parts.push_back(ui::View(SectionDivider{}));
            parts.push_back(ui::HStack({ui::Text(text)
                                            .font(PanelLook::subtitleFont())
                                            .foreground(ui::Color::secondary),
                                        ui::Spacer(0),
                                        ui::Symbol("chevron.right")
                                            .font(PanelLook::captionFont())
                                            .foreground(ui::Color::secondary)},
                                       3)
                                .padding(platform::EdgeInsets{14, 0, 14, 0})
                                .contentShape(ui::Rectangle{})
                                .onTapGesture(opens)
                                .tag("more " + title));
        }
    }
    return sectionCard(ui::VStack(std::move(parts), 0, ui::HorizontalAlignment::leading));
}

}  // namespace kestramond
