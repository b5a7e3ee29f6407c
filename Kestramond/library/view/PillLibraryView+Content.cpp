// What fills the library column's faces: the search list, the overview of category cards, one
// expanded category with its section cards, and the community presets with their install.

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/library/PresetInstaller.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/CategoryCard.h"
#include "Kestramond/library/view/LibraryListRow.h"
#include "Kestramond/library/view/LibraryRowStack.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Turns the memoised rows into views and handles the community presets. overviewColumn() draws one
// card per category, and tapping a card stores its category in the shared state and signals a
// change; expandedView() draws a single category as plain rows, section cards or the preset list.
// searchList() draws the letter sections that listRows() leaves in the memo. Fetches and installs
// run through callbacks that write to the state and call changed(), so the state, not the view
// object, carries results from one drawing to the next.
constexpr double kLibraryContentInfinity = 1e9;

// Puts the large bound in one flexFrame slot and leaves the other five unset, so the view
// stretches sideways. Content sits at the leading edge unless the caller passes another alignment.
ui::View libraryContentFullWidth(ui::View view, ui::Alignment alignment = ui::Alignment::leading()) {
    return view.flexFrame(std::nullopt, std::nullopt, kLibraryContentInfinity, std::nullopt, std::nullopt,
                          std::nullopt, alignment);
}

}  // namespace

ui::View PillLibraryView::searchList() const {
    const double u = unit();
    (void)listRows();
    // listRows() is called just before for its side effect: it brings memo.list up to date with
    // the key and the query, and the sections are then read from there.
    const auto& list = state->cardsMemo.list;
    if (list && !list->sections.empty()) {
        std::vector<ui::LazySection> sections;
        for (const LetterSection& section : list->sections) {
            // The key heads its rows; the index rail scrolls to it.
            ui::View head = ui::Text(section.key)
                                .font(ui::Font::system(11, ui::FontWeight::semibold))
                                .foreground(ui::Color::secondary)
                                .padding(platform::EdgeInsets{0.3 * u, 0, 0.1 * u, 0})
                                .id("sec-" + section.key);
            // Ids are collected separately so the lazy stack can identify a row without building
            // its view.
            std::vector<std::string> ids;
            for (const LibraryRow& row : section.rows) ids.push_back(row.id);
            // The row builder runs later, when a row is needed, and by then the memo may hold
            // another list. It therefore owns a copy of the section's rows.
            std::vector<LibraryRow> rows = section.rows;
            sections.push_back({libraryContentFullWidth(head), static_cast<int>(rows.size()),
                                [rows, u](int i) {
                                    return ui::View(LibraryListRow{rows[static_cast<std::size_t>(i)], u, true, true})
                                        .padding(platform::EdgeInsets{0, 0, 0.1 * u, 0});
                                },
                                ui::idsOf(ids)});
        }
        return libraryContentFullWidth(ui::LazyVStack(std::move(sections), 0, ui::HorizontalAlignment::leading));
    }
    // No rows can mean two things: with an empty query the library itself has nothing to list,
    // otherwise the query matched nothing and is quoted back.
    const std::string text = state->query.empty() ? std::string("No pills yet")
                                                  : "No pills match \u201C" + state->query + "\u201D";
    return libraryContentFullWidth(ui::Text(text).font(ui::Font::system(11)).foreground(ui::Color::secondary),
                                   ui::Alignment::center())
        .padding(platform::EdgeInsets{0.6 * u, 0, 0.6 * u, 0})
        .tag("libraryEmptyList");
}

// While the state waits for the panel to show, the request is only marked as pending and no fetch
// starts.
void PillLibraryView::refreshCommunity() const {
    if (state->communityWaitsForShow) {
        state->communityPending = true;
        return;
    }
    // The callback holds the state weakly, so a fetch that ends after the library is gone neither
    // keeps the state alive nor writes to it.
    std::weak_ptr<State> weak = state;
    CommunityIndex::shared().fetch([weak](std::vector<CommunityIndex::Entry> entries) {
        auto held = weak.lock();
        // An unchanged list ends here. Without this test every fetch would signal a change and
        // redraw the library for nothing.
        if (!held || held->community == entries) return;
        held->community = std::move(entries);
        held->changed();
    });
}

ui::View PillLibraryView::overviewColumn() const {
    const double u = unit();
    const std::vector<Card>& cards = categories();
    std::vector<LibraryRow> suggestions;
    for (const Card& card : cards)
        if (card.cat == LibraryCategory::suggestion) {
            suggestions = card.rows;
            break;
        }
    // Logged from the rows about to be drawn. An empty or absent suggestion card is passed on as
    // an empty list, and the log then shows a dash.
    SuggestionOrderLog::note(suggestions, PillLibraryPanel::shared().openCount());
    // The closures below outlive this view object, so they capture the shared state rather than
    // this.
    const std::shared_ptr<State> held = state;
    std::vector<std::pair<std::uint64_t, ui::View>> shown;
    for (const Card& card : cards) {
        const EmptyState empty = emptyState(card.cat);
        // The forApp card alone takes the front app's icon for its title, and it also gets the
        // opposite value of the flag that follows.
        const bool forApp = card.cat == LibraryCategory::forApp;
        const LibraryCategory category = card.cat;
        CategoryCard view{card.title,   card.rows,  u,
                          empty.glyph,  empty.hint, forApp ? forAppTitleIcon() : std::nullopt,
                          !forApp,      [held, category] {
                              held->expanded = category;
                              held->changed();
                          }};
        // Cards are keyed by category, not by position, so a card keeps its identity when the
        // order of the categories changes.
        shown.emplace_back(ui::valueKey(static_cast<int>(card.cat)), ui::View(std::move(view)));
    }
    return ui::VStack({ui::ForEachKeyed(std::move(shown))}, 0.28 * u).onAppear([held] {
        // A temporary view with a null model is enough here, because refreshCommunity() touches
        // only the state.
        PillLibraryView(nullptr, held).refreshCommunity();
    });
}

// Draws one card per group in the given order. An empty onClear, as passed for ordinary sections,
// leaves the header without a Clear button.
ui::View PillLibraryView::expandedSections(const std::vector<SectionGroup>& groups,
                                           std::function<void(const std::string&)> onClear) const {
    const double u = unit();
    std::vector<ui::View> cards;
    for (const SectionGroup& group : groups) {
        SectionHeader header;
        header.title = group.title;
        if (onClear) {
            // The title is copied because the button acts long after the loop variable is gone.
            const std::string title = group.title;
            header.trailing = [onClear, title] {
                return ui::View(SectionCapsuleButton{"Clear", [onClear, title] { onClear(title); }});
            };
        }
        cards.push_back(sectionCard(ui::VStack({ui::View(header), ui::View(SectionDivider{}),
                                                ui::View(LibraryRowStack{group.rows, u, true})},
                                               0, ui::HorizontalAlignment::leading))
                            .id(group.title));
    }
    return ui::VStack(std::move(cards), 0.28 * u, ui::HorizontalAlignment::leading);
}

ui::View PillLibraryView::expandedView(LibraryCategory category) const {
    const double u = unit();
    // The optional tells a category without a card from one whose card is empty. The empty one is
    // used as it is; only the missing one is built anew.
    std::optional<std::vector<LibraryRow>> found;
    for (const Card& card : categories())
        if (card.cat == category) {
            found = card.rows;
            break;
        }
    // A category without a card in this lane's order is built on the spot; the memo stays.
    const std::vector<LibraryRow> rowsOf = found ? *found : rows(category, HomeIndex::makeHomeIndex());
    // Comes before the empty test, because communityView() has its own text for an empty list and
    // must also show the install note.
    if (category == LibraryCategory::community)
        return ui::VStack({communityView()}, 12, ui::HorizontalAlignment::leading);
    if (rowsOf.empty()) {
        const EmptyState empty = emptyState(category);
        return ui::View(LibraryEmptyLine{empty.glyph, empty.hint, u}).padding(platform::EdgeInsets{0, 20, 0, 20});
    }
    // rowsOf only decided whether there is anything to show; the rows drawn come from
    // historyGroups(), one group per menu. Each Clear passes its group's menu name to
    // clearDeleted().
    if (category == LibraryCategory::history) {
        std::vector<SectionGroup> groups;
        for (HistoryGroup& group : historyGroups()) groups.push_back({group.menu, std::move(group.rows)});
        return expandedSections(groups, [](const std::string& menu) { PillLibrary::shared().clearDeleted(menu); });
    }
    // One row with a section is enough to switch to section cards; the rows without one then land
    // under "Other".
    if (std::any_of(rowsOf.begin(), rowsOf.end(), [](const LibraryRow& row) { return row.section.has_value(); }))
        return expandedSections(sectionGroups(rowsOf), nullptr);
    // Without any sections, the rows share one card. The last flag is false only for forApp.
    return sectionCard(ui::View(LibraryRowStack{rowsOf, u, category != LibraryCategory::forApp}));
}

// ---- Community presets ----

void PillLibraryView::installCommunity(const CommunityIndex::Entry& entry) const {
    // The note is set and announced before the fetch starts, so the user sees progress at once;
    // the callback later replaces it with the result.
    state->communityNote = "Fetching " + entry.name + "\u2026";
    state->changed();
    std::weak_ptr<State> weak = state;
    const std::string name = entry.name;
    CommunityIndex::shared().fetchPreset(entry, [weak, name](std::optional<CommunityPreset> preset) {
        auto held = weak.lock();
        if (!held) return;
        // An empty result means the preset could not be fetched. Nothing is installed and the note
        // says so.
        if (!preset) {
            held->communityNote = "Could not fetch " + name;
        } else {
            // The installer's count picks the wording: 0 says nothing was new, 1 gives "Added 1
            // pill to", and 3 gives "Added 3 pills to", followed by the destination.
            const int n = PresetInstaller::install(*preset);
            held->communityNote = n < 1 ? std::string("Nothing new to add \u2014 every pill is already there")
                                        : "Added " + std::to_string(n) + (n == 1 ? " pill" : " pills") + " to " +
                                              PresetInstaller::destination(*preset);
        }
        held->changed();
    });
}

ui::View PillLibraryView::communityView() const {
    const double s = unit();
    std::vector<ui::View> parts;
    if (state->community.empty())
        parts.push_back(
            libraryContentFullWidth(
                ui::Text("No presets yet \u2014 or no connection. Presets are reviewed before they appear here.")
                    .font(ui::Font::system(10))
                    .foreground(ui::Color::secondary))
                .padding(platform::EdgeInsets{0.5 * s, 0, 0.5 * s, 0}));
    // A vector of pairs rather than a map, so the groups stay in the order in which the fetched
    // list first names them.
    std::vector<std::pair<std::string, std::vector<CommunityIndex::Entry>>> groups;
    for (const CommunityIndex::Entry& entry : state->community) {
        const std::string title = CommunityPreset::title(entry.menu, entry.appName);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == title; });
        if (group == groups.end()) group = groups.insert(groups.end(), {title, {}});
        group->second.push_back(entry);
    }
    const std::shared_ptr<State> held = state;
    const std::string glass = ConfigManager::shared().config().appearance.cardGlass;
    for (const auto& [title, entries] : groups) {
        std::vector<ui::View> heading;
        // A group is created only when an entry is about to be added, so front() has an element.
        // Its bundle id supplies the icon for the whole group; without an id or an icon the
        // heading is text alone.
        if (!entries.front().bundleId.empty())
            if (auto icon = AppIconCache::icon(entries.front().bundleId))
                heading.push_back(ui::Picture(*icon).resizable().frame(14, 14));
        heading.push_back(ui::Text(platform::text::uppercased(title))
                              .font(ui::Font::system(9, ui::FontWeight::semibold))
                              .foreground(ui::Color::tertiary));
        std::vector<ui::View> block{ui::HStack(std::move(heading), 6)};
        for (const CommunityIndex::Entry& entry : entries) {
            // One pill, no author and version 2 give "1 pill · by anonymous · v2".
            const std::string line = std::to_string(entry.pills) + (entry.pills == 1 ? " pill" : " pills") +
                                     " \u00B7 by " + (entry.author.empty() ? std::string("anonymous") : entry.author) +
                                     " \u00B7 v" + std::to_string(entry.version);
            // The Install action copies the entry and the shared state, since a later fetch can
            // replace the list this loop walks over. The entry's file serves as the row's id and
            // as part of the button's tag.
            block.push_back(
                ui::HStack({ui::VStack({ui::Text(entry.name).font(ui::Font::system(13, ui::FontWeight::semibold)).lineLimit(1),
                                        ui::Text(line).font(ui::Font::system(11)).foreground(ui::Color::secondary).lineLimit(1)},
                                       2, ui::HorizontalAlignment::leading),
                            ui::Spacer(),
                            ui::Button("Install", [held, entry] { PillLibraryView(nullptr, held).installCommunity(entry); })
                                .buttonStyle(ui::ButtonStyle::borderedProminent)
                                .controlSize(ui::ControlSize::small)
                                .focusable(false)
                                .tag("install " + entry.file)},
                           10)
                    .padding(10)
                    .background(ui::View(MonoCardBackground{0.28 * s, false, glass, std::nullopt}))
                    .id(entry.file));
        }
        parts.push_back(ui::VStack(std::move(block), 6, ui::HorizontalAlignment::leading).id(title));
    }
    // Holds the progress or result of the latest install and takes no space while empty.
    if (!state->communityNote.empty())
        parts.push_back(ui::Text(state->communityNote).font(ui::Font::system(10)).foreground(ui::Color::secondary));
    parts.push_back(ui::Text("Shell, script and file pills never travel in a preset.")
                        .font(ui::Font::system(9))
                        .foreground(ui::Color::tertiary));
    return ui::VStack(std::move(parts), 12, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
