/*
 * Draws one library row as a chip or symbol, a title, two lines of detail and an optional keep
 * button, and attaches the click and drag behaviour. The row's description feeds both the first
 * line, where it is split at a separator, and the help text, which carries it whole. Rows with a
 * `tapAction` are treated as commands throughout: they get a plain symbol and no word about a
 * menu. `LibraryHomeMark` draws the small picture of the menu that a pill sits on.
 */
#include "Kestramond/library/view/LibraryListRow.h"

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/library/PillFacts.h"
#include "Kestramond/library/view/LibraryDrag.h"
#include "Kestramond/library/view/LibraryRowStack.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Kestramond/view/kit/KeyCapView.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "KestramondCore/library/RelativeTime.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/foundation/RelativeDateFormatter.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Used both to join and to split, so a description breaks only at a dot with a space on either
// side.
const std::string kListRowSeparator = " \u00B7 ";

// A detail that is set wins even when it is an empty string.
std::string listRowDescription(const LibraryRow& row) {
    return row.detail ? *row.detail : PillFacts::whatItDoes(row.slice);
}

// The head before the first separator and the tail after it.
std::pair<std::string, std::optional<std::string>> listRowSplit(const std::string& text) {
    // Only the first separator splits: "A · B · C" gives "A" and "B · C". The offsets are in
    // bytes, which works because the search and the separator's size both count bytes.
    const std::size_t at = text.find(kListRowSeparator);
    if (at == std::string::npos) return {text, std::nullopt};
    return {text.substr(0, at), text.substr(at + kListRowSeparator.size())};
}

ui::View listRowMarkGlyph(const std::string& icon) {
    const ui::RoundedRectangle plate{4, ui::Corners::continuous};
    return ui::ZStack({ui::fill(plate, ui::Color::primary.opacity(0.12)),
                       ui::View(HubGlyph{icon, 22.4, ui::Color::secondary})});
}

std::string listRowCompassIcon(const std::string& lane) {
    return RingHand::compassPillIdentity(lane, ConfigManager::shared().config(), std::nullopt, std::nullopt)
        .first;
}

}  // namespace

// Answers for three action types, and only with a non-empty bundle id. For other types a stored id
// is ignored, so their rows show no small app icon.
std::optional<std::string> LibraryListRow::boundApp() const {
    const ActionType kind = ActionType::from(row.slice.actionType);
    if (kind != ActionType::appContext && kind != ActionType::appHotkey && kind != ActionType::appSystem)
        return std::nullopt;
    if (!row.slice.bundleId || row.slice.bundleId->empty()) return std::nullopt;
    return row.slice.bundleId;
}

// Joins the parts that apply. A row with the detail "Copy", no date, no home and three uses reads
// "Copy · Not on any menu · 3× fired"; a command row leaves out the menu part, and a count of zero
// is not mentioned.
std::string LibraryListRow::detailLine() const {
    std::string line = listRowDescription(row);
    if (row.when)
        line += kListRowSeparator +
                RelativeTime::string(*row.when, platform::Clock::shared().now(),
                                     platform::RelativeDateFormatter::abbreviated());
    if (!row.tapAction) line += kListRowSeparator + (row.home ? row.home->title() : std::string("Not on any menu"));
    if (row.fires > 0) line += kListRowSeparator + std::to_string(row.fires) + "\u00D7 fired";
    return line;
}

ui::View LibraryListRow::body(ui::Context&) const {
    std::vector<ui::View> items;
    if (row.tapAction) {
        items.push_back(ui::Symbol(row.slice.icon.empty() ? "square.stack" : row.slice.icon)
                            .font(ui::Font::system(pill * 0.32))
                            .foreground(ui::Color::secondary)
                            .frame(pill, pill)
                            .background(ui::fill(ui::Circle{}, ui::Color::primary.opacity(0.07))));
    } else {
        // An `appHotkey` row does not pass `appIconFace` on to its chip. Its app can still appear
        // as the small icon in the first line, through `boundApp`.
        const bool appHotkey = row.slice.actionType == std::optional<std::string>("appHotkey");
        items.push_back(ui::View(PillChip{row.slice, pill, std::nullopt, appIconFace && !appHotkey,
                                          std::nullopt, false})
                            .frame(pill, pill)
                            .overlay(ui::View(LibraryBadge{row}), ui::Alignment::topTrailing()));
    }

    const auto [head, tail] = listRowSplit(listRowDescription(row));
    std::vector<ui::View> first{ui::Symbol(std::string(ActionType::from(row.slice.actionType).symbol()))
                                    .font(ui::Font::system(9, ui::FontWeight::semibold))
                                    .foreground(ui::Color::secondary)
                                    .frame(16, 16)
                                    .background(ui::fill(ui::Circle{}, ui::Color::primary.opacity(0.12)))};
    if (const auto app = boundApp())
        if (auto icon = AppIconCache::icon(*app)) first.push_back(ui::Picture(*icon).resizable().frame(12, 12));
    first.push_back(ui::Text(head).font(ui::Font::system(11)).foreground(ui::Color::secondary).lineLimit(1));
    const std::vector<std::string> caps = HotkeyDisplay::caps(row.slice.hotkey);
    // Key caps take the place of the tail, so a row with a hotkey shows its tail only in the help
    // text.
    if (!caps.empty()) {
        std::vector<ui::View> chips;
        for (const std::string& cap : caps) chips.push_back(ui::View(KeyCapChip{cap}));
        first.push_back(ui::HStack(std::move(chips), 2));
    } else if (tail) {
        first.push_back(ui::Text(*tail)
                            .font(ui::Font::system(11))
                            .foreground(ui::Color::tertiary)
                            .lineLimit(1)
                            .truncationMode(ui::TruncationMode::middle));
    }

    std::vector<ui::View> second;
    const std::optional<std::string_view> tag = row.tier ? SuggestionTiers::tag(*row.tier) : std::nullopt;
    if (tag)
        second.push_back(ui::Text(std::string(*tag))
                             .font(ui::Font::system(10, ui::FontWeight::semibold))
                             .foreground(ui::Color::accent)
                             .lineLimit(1)
                             .fixedSize()
                             .padding(platform::EdgeInsets{1, 6, 1, 6})
                             .background(ui::fill(ui::Capsule{}, ui::Color::accent.opacity(0.16))));
    // A home is shown beside the tag, if there is one. Without a home, a tag stands alone, and
    // only a row with neither needs the filler text.
    if (!row.tapAction && row.home) {
        second.push_back(ui::View(LibraryHomeMark{row.home}));
        second.push_back(ui::Text(row.home->title())
                             .font(ui::Font::system(11))
                             .foreground(ui::Color::secondary)
                             .lineLimit(1));
    } else if (!tag) {
        // A command row gets a single space, so its second line keeps its height and the row lines
        // up with the others.
        second.push_back(ui::Text(row.tapAction ? std::string(" ") : std::string("Not on any menu"))
                             .font(ui::Font::system(11))
                             .foreground(ui::Color::tertiary)
                             .lineLimit(1));
    }

    items.push_back(ui::VStack({ui::Text(row.slice.label)
                                    .font(ui::Font::system(13, ui::FontWeight::semibold))
                                    .lineLimit(1),
                                ui::HStack(std::move(first), 5), ui::HStack(std::move(second), 5)},
                               4, ui::HorizontalAlignment::leading)
                        // The texts take the row's width; what is left stays empty at the end.
                        .flexFrame(std::nullopt, std::nullopt, 1e9, std::nullopt, std::nullopt,
                                   std::nullopt, ui::Alignment::leading()));
    if (row.keepAction) items.push_back(ui::View(LibraryKeepButton{row.kept, row.keepAction}));

    // Spacing grows with the pill: at 40 the items are 7.2 points apart, with 4 points above and
    // below. The side padding is fixed and applies only with glass.
    ui::View out = ui::HStack(std::move(items), pill * 0.18)
                       .help(detailLine())
                       .padding(platform::EdgeInsets{pill * 0.1, glass ? 20.0 : 0.0, pill * 0.1, glass ? 20.0 : 0.0});
    // Without glass the radius is 0, which makes the shape a plain rectangle.
    const ui::RoundedRectangle card{glass ? 34.0 : 0.0, ui::Corners::continuous};
    if (glass)
        out = out.background(ui::View(MonoCardBackground{
            34, false, ConfigManager::shared().config().appearance.cardGlass, std::nullopt}));
    // The drag modifier comes after the background, so the half opacity during a drag dims the
    // card along with its contents.
    return out.contentShape(card).modifier(LibraryDragModifier{row}).tag("row " + row.id);
}

// Without a home the mark is clear but still takes its 14 × 14 frame, so the text beside it does
// not shift.
ui::View LibraryHomeMark::body(ui::Context&) const {
    ui::View mark;
    if (!home) {
        mark = ui::ColorView(ui::Color::clear);
    } else {
        using K = PillHome::Menu::Kind;
        // There is no default case, so a new menu kind needs a case of its own here; otherwise
        // `mark` stays a default view.
        switch (home->menu.kind) {
            case K::universal: mark = listRowMarkGlyph(listRowCompassIcon("main")); break;
            case K::window: mark = listRowMarkGlyph(listRowCompassIcon("window")); break;
            case K::apps: mark = listRowMarkGlyph(listRowCompassIcon("switcher")); break;
            case K::deck: mark = listRowMarkGlyph("dial.medium"); break;
            // A context menu belongs to one app and shows that app's icon, with the lane's glyph
            // as the fallback when the cache has none.
            case K::context:
                if (auto icon = AppIconCache::icon(home->menu.bundleId))
                    mark = ui::Picture(*icon).resizable();
                else
                    mark = listRowMarkGlyph(listRowCompassIcon("context"));
                break;
        }
    }
    return mark.frame(14, 14);
}

}  // namespace kestramond
