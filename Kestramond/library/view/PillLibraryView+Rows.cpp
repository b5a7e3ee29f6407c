// The rows of each library category, from the store, the configuration, the saved layouts and
// the view's own state; and the fixed catalogues of window commands and starter pills.

#include <algorithm>
#include <set>

#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/library/LibraryRing.h"
#include "Kestramond/library/PillFacts.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/LayoutPreset.h"
#include "Kestramond/windows/WindowCommand.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/model/LayoutScope.h"
#include "KestramondCore/model/SitePage.h"
#include "KestramondCore/model/SystemToggle.h"

namespace kestramond {

namespace {

// Wraps the home's title from both sides, so a home titled "Mail" gives the help text "Already
// here · Mail — click to reveal".
const std::string kAlreadyHere = "Already here \u00B7 ";
const std::string kClickToReveal = " \u2014 click to reveal";

// Only a count of exactly 1 takes the singular: 0 gives "0 pills" and 1 gives "1 pill".
std::string pluralPills(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " pill" : " pills");
}

// The menu a community preset targets, as the lane whose compass icon stands for it.
std::optional<std::string> libraryRowsLaneOf(const std::string& menu) {
    // The lane names differ from the menu names in two cases: "universal" becomes "main" and
    // "apps" becomes "switcher". An unknown menu gives no lane, and the community rows then fall
    // back to a fixed icon.
    if (menu == "universal") return "main";
    if (menu == "window") return "window";
    if (menu == "apps") return "switcher";
    return std::nullopt;
}

// Each call draws a new random id, so the pill cannot identify its row across rebuilds. Callers
// pass a fixed row id of their own, such as "layout-save".
SliceConfig libraryRowsCommandPill(const std::string& label, const std::string& icon) {
    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.label = label;
    pill.icon = icon;
    return pill;
}

// Leaves the row untouched when there is no home or the home does not count as here, so callers
// can pass a lookup result without testing it first.
void libraryRowsMarkIfHere(LibraryRow& row, const std::optional<PillHome>& home) {
    if (!home || !HomeIndex::isHere(*home)) return;
    row.badge = "checkmark";
    row.badgeHome = *home;
    row.badgeHelp = kAlreadyHere + home->title() + kClickToReveal;
}

// A link pill made from a suggestion: what is placed when the user takes it.
SliceConfig libraryRowsChosen(const SliceConfig& pill) {
    // Takes over only the label and the script. The id is new on each call and the icon is left to
    // the favicon, so a caller that needs one and the same pill in two places must keep the
    // result.
    SliceConfig link = SliceConfig::blank(platform::Uuid::random());
    link.label = pill.label;
    link.actionType = "url";
    link.script = pill.script.value_or("");
    link.useFavicon = true;
    return link;
}

// Fills four lists, one for each source, then joins them and ranks the result by tier. The open
// list must be finished before the clipboard ones, because copied links that repeat an open page
// are dropped.
std::vector<LibraryRow> libraryRowsSuggestions(const PillLibraryView::State& state,
                                               const HomeIndex& index) {
    PillLibrary& library = PillLibrary::shared();
    const std::vector<SliceConfig>& tray = library.tray();
    // A missing script is compared as an empty one, so callers must rule out an empty result
    // before they take two pills for the same page.
    auto canonicalScript = [](const std::optional<std::string>& script) {
        return SitePage::canonical(script.value_or(""));
    };
    std::vector<LibraryRow> open, used, clip, earlier;

    // With no app in the library's context there is nothing to look up, and the used-here rows are
    // left out.
    if (!library.context().appBundleId.empty()) {
        for (const SliceConfig& pill : library.usedInAppPills()) {
            LibraryRow row = LibraryRow::copy("used-" + pill.hotkey, pill);
            // The time stays unset when the map has no entry for this hotkey.
            if (auto at = library.usedInAppWhen().find(pill.hotkey); at != library.usedInAppWhen().end())
                row.when = at->second;
            row.section = "Shortcuts";
            row.tier = SuggestionTier::usedInThisApp;
            // The index is asked with the normalized hotkey, whereas the time lookup above uses
            // the pill's own spelling.
            if (auto home = index.byHotkey.find(RecommendationEngine::normalized(pill.hotkey));
                home != index.byHotkey.end())
                libraryRowsMarkIfHere(row, home->second);
            used.push_back(std::move(row));
        }
    }

    const std::vector<SliceConfig>& openNow = library.openSuggestions();
    for (std::size_t i = 0; i < openNow.size(); ++i) {
        const SliceConfig& pill = openNow[i];
        const std::string type = pill.actionType.value_or("");
        // The position in the id keeps two suggestions with the same identity apart. It also means
        // that a row's id changes when the order of the open suggestions does.
        LibraryRow row =
            LibraryRow::copy("open-" + std::to_string(i) + "-" + libraryIdentity(pill), pill);
        // "Links" is the fallback, so it also takes a pill with no action type.
        row.section = type == "launch" ? "Apps" : type == "dial" ? "Volume" : type == "file" ? "Files" : "Links";
        if (type == "url") {
            // Made once per row and shared by the drag item and the keep action, so dragging and
            // keeping hand over the same pill with the same id. The row itself goes on showing the
            // original suggestion.
            const SliceConfig chosen = libraryRowsChosen(pill);
            row.item = LibraryDragItem::copy(chosen);
            row.tier = SuggestionTier::pageYouAreOn;
            // The home lookup needs the script exactly as the index holds it. The kept test below
            // is looser and compares canonical pages.
            if (pill.script)
                if (auto home = index.byScript.find(*pill.script); home != index.byScript.end())
                    libraryRowsMarkIfHere(row, home->second);
            const std::string page = canonicalScript(pill.script);
            // Without the empty test, a link whose page comes out empty would count as kept as
            // soon as one tray pill's script also came out empty.
            row.kept = !page.empty() && std::any_of(tray.begin(), tray.end(), [&](const SliceConfig& t) {
                return canonicalScript(t.script) == page;
            });
            // Captures the pill by value because the action runs after this loop has ended.
            row.keepAction = [chosen] { PillLibrary::shared().addToTray(chosen); };
        } else {
            row.tier = SuggestionTier::openRightNow;
            libraryRowsMarkIfHere(row, index.home(pill));
        }
        open.push_back(std::move(row));
    }

    // The strings are copied out here because the open rows are moved away at the end, and the
    // clipboard rows below still need the addresses to compare with.
    std::vector<std::string> pages;
    for (const LibraryRow& row : open)
        if (row.tier == SuggestionTier::pageYouAreOn && row.slice.script) pages.push_back(*row.slice.script);
    // True when a copied item leads to a page that already has an open row. Files never match, and
    // neither does an empty canonical page: the test on theirs covers both sides, since the two
    // must also be equal.
    auto twinOfOpenLink = [&](const SliceConfig& pill) {
        if (pill.actionType == std::optional<std::string>("file") || !pill.script || pages.empty())
            return false;
        const std::string mine = SitePage::canonical(*pill.script);
        return std::any_of(pages.begin(), pages.end(), [&](const std::string& page) {
            const std::string theirs = SitePage::canonical(page);
            return !theirs.empty() && theirs == mine;
        });
    };
    auto clipWhen = [&](const SliceConfig& pill) -> std::optional<platform::Date> {
        if (!pill.script) return std::nullopt;
        auto at = library.clipRecentWhen().find(*pill.script);
        if (at == library.clipRecentWhen().end()) return std::nullopt;
        return at->second;
    };
    // Works on the row's own slice, so the slice must be set before this is called. A row without
    // a script gets no mark.
    auto markByScript = [&](LibraryRow& row) {
        if (!row.slice.script) return;
        if (auto home = index.byScript.find(*row.slice.script); home != index.byScript.end())
            libraryRowsMarkIfHere(row, home->second);
    };

    const std::optional<SliceConfig>& current = state.clipMirror;
    // The current clipboard item yields at most one row, hence the fixed id. It is left out when
    // an open row already offers the same page.
    if (current && !twinOfOpenLink(*current)) {
        LibraryRow row;
        row.id = "suggestion";
        row.slice = *current;
        row.item = LibraryDragItem::suggestion();
        row.when = clipWhen(*current);
        row.section = current->actionType == std::optional<std::string>("file") ? "Files" : "Links";
        // The same item moves from one tier to the other when the fresh flag drops, with no change
        // to its id.
        row.tier = state.clipFreshMirror ? SuggestionTier::justCopied : SuggestionTier::copiedEarlier;
        markByScript(row);
        clip.push_back(std::move(row));
    }

    // Counts only the rows that are kept, since it rises after both skips. If the first two
    // recents are skipped, the third one becomes "clip-0".
    std::size_t j = 0;
    for (const SliceConfig& pill : library.clipRecents()) {
        if (twinOfOpenLink(pill)) continue;
        // Both script and label must match for a recent to count as the current item; one with the
        // same script under another label keeps its own row.
        if (current && pill.script == current->script && pill.label == current->label) continue;
        LibraryRow row = LibraryRow::copy("clip-" + std::to_string(j++), pill);
        row.when = clipWhen(pill);
        row.section = pill.actionType == std::optional<std::string>("file") ? "Files" : "Links";
        row.tier = SuggestionTier::copiedEarlier;
        markByScript(row);
        earlier.push_back(std::move(row));
    }

    std::vector<LibraryRow> all;
    // The rows are moved out, so the four lists must not be read after this loop.
    for (auto* part : {&open, &used, &clip, &earlier})
        for (LibraryRow& row : *part) all.push_back(std::move(row));
    // Each branch above sets a tier, so the fallback only gives the optional a value to compare
    // by. A new source that forgets its tier would rank as copied earlier.
    return SuggestionRank::sorted(all, [](const LibraryRow& row) {
        return row.tier.value_or(SuggestionTier::copiedEarlier);
    });
}

}  // namespace

// Gathers one category's rows straight from its source, without removing repeats; rows() builds on
// this. A row's id is made from its source, with a prefix in most categories, and a row that does
// something on a tap carries its own action.
std::vector<LibraryRow> PillLibraryView::rawRows(LibraryCategory category,
                                                 const HomeIndex& index) const {
    PillLibrary& library = PillLibrary::shared();
    // The menu being arranged. When it is empty, the history and most-used cases put no menu first
    // and the other-menus case leaves none out.
    const std::string& arranged = library.context().menu;
    std::vector<LibraryRow> out;
    switch (category) {
        case LibraryCategory::suggestion: return libraryRowsSuggestions(*state, index);

        case LibraryCategory::saved:
            // Drafts come before the saved templates. The two kinds carry different drag items, so
            // a drop can tell which list the id belongs to. A draft titled "Mail" reads "Draft ·
            // Mail", an untitled one just "Draft".
            for (const PillLibrary::Entry& entry : library.drafts()) {
                LibraryRow row;
                row.id = entry.id.toString();
                row.slice = entry.slice;
                row.item = LibraryDragItem::draft(entry.id);
                row.detail = entry.title.empty() ? std::string("Draft") : "Draft \u00B7 " + entry.title;
                out.push_back(std::move(row));
            }
            for (const PillLibrary::Entry& entry : library.entries()) {
                LibraryRow row;
                row.id = entry.id.toString();
                row.slice = entry.slice;
                row.item = LibraryDragItem::template_(entry.id);
                out.push_back(std::move(row));
            }
            return out;

        case LibraryCategory::history: {
            // These point into the library's list instead of copying it, so the list must not
            // change until the rows are built.
            std::vector<const PillLibrary::DeletedEntry*> current, rest;
            std::set<platform::Uuid> currentIds;
            // An entry belongs to the arranged menu when its source name contains that menu's
            // name; the two need not be equal. The empty test matters because a search for an
            // empty string succeeds everywhere and would put every entry in this group.
            for (const PillLibrary::DeletedEntry& entry : library.deleted())
                if (!arranged.empty() && entry.sourceMenu.find(arranged) != std::string::npos) {
                    current.push_back(&entry);
                    currentIds.insert(entry.id);
                }
            // The second pass takes what the first did not, by id. Both groups keep the library's
            // order, so the result is the same list with the arranged menu's entries brought to
            // the front.
            for (const PillLibrary::DeletedEntry& entry : library.deleted())
                if (!currentIds.contains(entry.id)) rest.push_back(&entry);
            for (auto* part : {&current, &rest})
                for (const PillLibrary::DeletedEntry* entry : *part) {
                    LibraryRow row;
                    row.id = entry->id.toString();
                    row.slice = entry->slice;
                    row.item = LibraryDragItem::history(entry->id);
                    out.push_back(std::move(row));
                }
            return out;
        }

        case LibraryCategory::layouts: {
            LibraryRing* ring = LibraryRing::current();
            // Layouts belong to the layer being edited, so the category stays empty unless the
            // panel is showing, a ring exists and that ring names a layer.
            if (!PillLibraryPanel::shared().isShowing || !ring) return out;
            const std::optional<LayerRef> ref = ring->libraryEditRef();
            if (!ref) return out;
            if (ring->libraryCanSaveLayout()) {
                LibraryRow row = LibraryRow::copy("layout-save", libraryRowsCommandPill("Save", "plus"));
                row.detail = "Save this menu as a card";
                // Asks for the ring again at the tap instead of capturing the pointer, because the
                // ring may have gone or been replaced since the row was built. With no ring the
                // tap does nothing.
                row.tapAction = [] {
                    if (LibraryRing* live = LibraryRing::current()) live->librarySaveLayout();
                };
                out.push_back(std::move(row));
            }
            for (const MenuLayout& layout : PillLayouts::shared().layouts(LayoutScope::key(*ref))) {
                LibraryRow row = LibraryRow::copy("layout-" + layout.id.toString(),
                                                  libraryRowsCommandPill(layout.name, "rectangle.stack"));
                // Always the plural: "1 pills" reads as a count on a card.
                row.detail = std::to_string(layout.pillCount()) + " pills \u00B7 tap to restore";
                row.when = layout.savedAt;
                // Only the id is captured, by value: the loop's layout reference would not be
                // valid by the time of the tap.
                row.tapAction = [id = layout.id] {
                    if (LibraryRing* live = LibraryRing::current()) live->libraryRestoreLayout(id);
                };
                out.push_back(std::move(row));
            }
            return out;
        }

        case LibraryCategory::mostUsed: {
            // Stores the count next to the pill so that the library is asked once per pill and not
            // again in each comparison of the sort.
            struct Fired {
                HomeIndex::MenuSlice pill;
                int count;
            };
            std::vector<Fired> fired;
            for (HomeIndex::MenuSlice& pill : HomeIndex::allConfigSlices()) {
                const int count = library.fireCount(pill.slice.id);
                if (count >= 1) fired.push_back({std::move(pill), count});
            }
            // Pills of the arranged menu come first whatever their count: one fired twice there
            // precedes one fired 50 times elsewhere. Within each group the higher count wins, and
            // the stable sort leaves ties in configuration order.
            std::stable_sort(fired.begin(), fired.end(), [&](const Fired& a, const Fired& b) {
                if (!arranged.empty()) {
                    const bool aHere = a.pill.menu == arranged, bHere = b.pill.menu == arranged;
                    if (aHere != bHere) return aHere;
                }
                return a.count > b.count;
            });
            // Must follow the sort, or it would cut by configuration order. If the arranged menu
            // alone has nine fired pills, no other menu appears.
            if (fired.size() > 8) fired.resize(8);
            for (const Fired& f : fired)
                out.push_back(LibraryRow::copy("used-" + f.pill.slice.id.toString(), f.pill.slice));
            return out;
        }

        case LibraryCategory::starters:
            // The label is the whole of the row's identity here, so the starter labels must differ
            // from one another.
            for (const SliceConfig& pill : starterPills())
                out.push_back(LibraryRow::copy("starter-" + pill.label, pill));
            return out;

        case LibraryCategory::forApp:
            // The hotkey is part of the id so that two pills with one label but different hotkeys
            // remain separate rows.
            for (const SliceConfig& pill : library.forAppPills())
                out.push_back(LibraryRow::copy("app-" + pill.label + pill.hotkey, pill));
            return out;

        case LibraryCategory::otherMenus:
            for (const PillWithHome& pill : pillsWithHomes(ConfigManager::shared().config())) {
                const std::string name =
                    PillHome::name(pill.home.menu, pill.home.layer, pill.home.layerTitle);
                // Here the name must equal the arranged menu exactly, unlike the containment test
                // used for history.
                if (!arranged.empty() && name == arranged) continue;
                LibraryRow row = LibraryRow::copy("menu-" + pill.slice.id.toString(), pill.slice);
                row.section = name + (pill.home.menu.kind == PillHome::Menu::Kind::context
                                          ? " \u00B7 Context"
                                          : "");
                row.home = pill.home;
                out.push_back(std::move(row));
            }
            return out;

        case LibraryCategory::shared: {
            // All pills of one preset share its name; a repeat takes its position after it so
            // that every row keeps an id of its own.
            std::set<std::string> seen;
            const std::vector<PillLibrary::SharedPill> pills = library.sharedPills();
            for (std::size_t i = 0; i < pills.size(); ++i) {
                const PillLibrary::SharedPill& pill = pills[i];
                std::string id = "shared-" + pill.name;
                // With three pills of a preset named "Mail" at positions 0, 1 and 2, the ids are
                // "shared-Mail", "shared-Mail-1" and "shared-Mail-2".
                if (!seen.insert(pill.name).second) id += "-" + std::to_string(i);
                LibraryRow row = LibraryRow::copy(std::move(id), pill.slice);
                row.detail = PillFacts::whatItDoes(pill.slice) + " \u00B7 " + pill.name;
                out.push_back(std::move(row));
            }
            return out;
        }

        case LibraryCategory::community: {
            const RadialConfig& config = ConfigManager::shared().config();
            // The card shows at most four entries; with fewer in the index it shows them all, and
            // with none the loop does not run.
            const std::size_t shown = std::min<std::size_t>(4, state->community.size());
            for (std::size_t i = 0; i < shown; ++i) {
                const CommunityIndex::Entry& entry = state->community[i];
                SliceConfig pill;
                // An entry with no menu, or for the context menu, is about one app and is shown as
                // a pill that launches it. The others have no app to stand for them and get a
                // blank pill with their menu's icon.
                if (!entry.menu || *entry.menu == "context") {
                    pill = SliceConfig::launch(entry.bundleId, false);
                } else {
                    pill = SliceConfig::blank(platform::Uuid::random());
                    const std::optional<std::string> lane = libraryRowsLaneOf(*entry.menu);
                    pill.icon = lane ? RingHand::compassPillIdentity(*lane, config, std::nullopt,
                                                                      std::nullopt)
                                           .first
                                     : std::string("switch.2");
                }
                // Set after both branches, so the preset's name also replaces whatever label the
                // launch pill came with.
                pill.label = entry.name;
                LibraryRow row = LibraryRow::copy("community-" + entry.file, pill);
                row.detail = CommunityPreset::title(entry.menu, entry.appName) + " \u00B7 " +
                             pluralPills(entry.pills) + " \u00B7 by " +
                             (entry.author.empty() ? std::string("anonymous") : entry.author);
                // The action holds the state itself and not this view, so it stays valid after the
                // view object has gone.
                std::shared_ptr<State> held = state;
                row.tapAction = [held] {
                    // The category has to be set before the redraw is requested, since changed()
                    // only asks for a new evaluation and passes nothing along.
                    held->expanded = LibraryCategory::community;
                    held->changed();
                };
                out.push_back(std::move(row));
            }
            return out;
        }

        case LibraryCategory::window:
            for (const CatalogueEntry& entry : windowCatalogue()) {
                // The prefix goes on top of the catalogue key, so the halves layout ends up as
                // "window-layout-halves".
                LibraryRow row = LibraryRow::copy("window-" + entry.key, entry.slice);
                row.section = entry.section;
                out.push_back(std::move(row));
            }
            return out;
    }
    // Reached only by a value that matches no case, because each case returns by itself.
    return out;
}

// ---- Catalogues ----

const std::vector<PillLibraryView::CatalogueEntry>& PillLibraryView::windowCatalogue() {
    // Built on the first call and kept for the life of the process, so the random ids drawn here
    // stay the same for each later caller. Code that places one of these pills as its own should
    // give it a new id, as starterPills() does.
    static const std::vector<CatalogueEntry> catalogue = [] {
        std::vector<CatalogueEntry> out;
        const std::string windowSymbol(ActionType(ActionType::window).symbol());
        for (const WindowCommands::Group& group : WindowCommands::groups())
            for (WindowCommand command : group.commands) {
                SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
                pill.label = WindowCommands::label(command);
                pill.icon = windowSymbol;
                pill.actionType = "window";
                pill.script = WindowCommands::rawValue(command);
                out.push_back({WindowCommands::rawValue(command), group.title, std::move(pill)});
            }
        // Each preset is paired with a key for the row id and a title for the label. The order of
        // this list is the order within the "Layouts" section.
        const std::vector<std::pair<LayoutPreset, std::pair<const char*, const char*>>> layouts{
            {LayoutPreset::halves, {"halves", "Halves"}},
            {LayoutPreset::thirds, {"thirds", "Thirds"}},
            {LayoutPreset::twoThirdsLeft, {"twoThirdsLeft", "\u2154 + \u2153"}},
            {LayoutPreset::twoThirdsRight, {"twoThirdsRight", "\u2153 + \u2154"}},
            {LayoutPreset::quarters, {"quarters", "Quarters"}},
            {LayoutPreset::topBottom, {"topBottom", "Top + Bottom"}},
        };
        const std::string layoutSymbol(ActionType(ActionType::layout).symbol());
        for (const auto& [preset, names] : layouts) {
            SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
            pill.label = names.second;
            pill.icon = layoutSymbol;
            pill.actionType = "layout";
            // A layout pill carries its preset as empty placements, where the window commands
            // above carry a script.
            pill.placements = LayoutPresets::emptyPlacements(preset);
            // The prefix keeps these keys apart from the window commands, whose keys are their
            // bare raw values.
            out.push_back({std::string("layout-") + names.first, "Layouts", std::move(pill)});
        }
        return out;
    }();
    return catalogue;
}

const std::vector<SliceConfig>& PillLibraryView::starterPills() {
    static const std::vector<SliceConfig> starters = [] {
        std::vector<SliceConfig> out;
        for (SystemToggle toggle : {SystemToggle(SystemToggle::mute), SystemToggle(SystemToggle::darkmode),
                                    SystemToggle(SystemToggle::playpause), SystemToggle(SystemToggle::lock)}) {
            SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
            pill.label = std::string(toggle.displayName());
            pill.icon = std::string(toggle.symbol());
            pill.actionType = "system";
            pill.script = std::string(toggle.rawValue());
            out.push_back(std::move(pill));
        }
        // The keys form the outer loop, so the starters follow this order and not the catalogue's.
        // A key that the catalogue lacks adds no pill and raises no error.
        for (const char* key : {"left-half", "right-half", "maximize"})
            for (const CatalogueEntry& entry : windowCatalogue())
                if (entry.key == key) {
                    SliceConfig pill = entry.slice;
                    // The copy would otherwise share its id with the catalogue's pill.
                    pill.id = platform::Uuid::random();
                    out.push_back(std::move(pill));
                }
        SliceConfig screenshot = SliceConfig::blank(platform::Uuid::random());
        screenshot.label = "Screenshot";
        screenshot.icon = "camera.viewfinder";
        screenshot.hotkey = "cmd+shift+4";
        out.push_back(std::move(screenshot));
        return out;
    }();
    return starters;
}

// Groups appear in the order in which their menus first turn up in the deleted list: entries from
// A, B, A give group A with two rows, then B with one. Menus are matched by their full name.
std::vector<PillLibraryView::HistoryGroup> PillLibraryView::historyGroups() {
    std::vector<HistoryGroup> groups;
    for (const PillLibrary::DeletedEntry& entry : PillLibrary::shared().deleted()) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const HistoryGroup& g) { return g.menu == entry.sourceMenu; });
        // Inserting may move the vector's storage and invalidate the old iterator, so the one
        // returned by the insert is used from here on.
        if (group == groups.end()) group = groups.insert(groups.end(), {entry.sourceMenu, {}});
        LibraryRow row;
        row.id = entry.id.toString();
        row.slice = entry.slice;
        row.item = LibraryDragItem::history(entry.id);
        group->rows.push_back(std::move(row));
    }
    return groups;
}

}  // namespace kestramond
