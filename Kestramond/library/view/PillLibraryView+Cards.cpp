// The cards of the library column and the search list, memoised on a key of change counters, and
// the titles and empty states of the categories.

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/library/LibraryRing.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/library/view/PillLibraryView.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/model/LayoutScope.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Builds the rows of the library column and the search list and keeps them until something they
// depend on changes. categories() compares a fresh cardsKey() with the stored one, then reuses the
// cards, redoes the layouts card alone, or has buildCategories() fill the cards through rows().
// listRows() flattens those cards into one filtered, sorted list, stored with its letter sections
// under the same key plus the query. Both results sit in the shared state, so view objects holding
// the same state share them. SuggestionOrderLog keeps its last line in static fields to avoid
// repeats.
const bool libraryCardsResetRegistered = [] {
    // The bool exists for its initialiser, which registers this hook during static initialisation.
    // Without the hook, a reset would leave the old token and line behind and the next note()
    // could be swallowed as a repeat.
    platform::ResetHooks::add("SuggestionOrderLog", [] {
        SuggestionOrderLog::lastToken = -1;
        SuggestionOrderLog::lastLine.clear();
    });
    return true;
}();

// Fills only what is unset: a home already on the row stays, and a fire count of 0 is taken to
// mean not looked up yet. A pill with no entry in the counts keeps 0.
void libraryCardsFillHomeAndFires(LibraryRow& row, const HomeIndex& index) {
    if (!row.home) row.home = index.home(row.slice);
    if (row.fires == 0) {
        const auto& counts = PillLibrary::shared().fireCounts();
        if (auto at = counts.find(row.slice.id.toString()); at != counts.end()) row.fires = at->second;
    }
}

}  // namespace

PillLibraryView::PillLibraryView(KestramondModel* model, std::shared_ptr<State> state)
    : model(model), state(std::move(state)) {}

double PillLibraryView::unit() {
    // Sizes below 40 are raised to 40, so a configured 32 gives 40 while 56 stays 56. Paddings and
    // card sizes are multiples of this unit.
    return std::max(ConfigManager::shared().config().appearance.pillSize, 40.0);
}

std::string PillLibraryView::title(LibraryCategory category) {
    switch (category) {
        case LibraryCategory::suggestion: return "Suggestions";
        case LibraryCategory::saved: return "Saved";
        case LibraryCategory::history: return "History";
        case LibraryCategory::layouts: return "Layouts";
        case LibraryCategory::mostUsed: return "Most Used";
        case LibraryCategory::starters: return "Starters";
        // The name comes from the current context first, then from the last scanned app, then from
        // a fixed text, so the card has a heading even when no app is known.
        case LibraryCategory::forApp: {
            const PillLibrary& library = PillLibrary::shared();
            if (!library.context().appName.empty()) return library.context().appName;
            if (!library.forAppName().empty()) return library.forAppName();
            return "This App";
        }
        case LibraryCategory::otherMenus: return "Menus";
        case LibraryCategory::shared: return "Shared";
        case LibraryCategory::community: return "Community";
        case LibraryCategory::window: return "Window";
    }
    // Reached only by a value outside the listed enumerators; the switch has no default.
    return {};
}

PillLibraryView::EmptyState PillLibraryView::emptyState(LibraryCategory category) {
    switch (category) {
        case LibraryCategory::suggestion:
            return {"lightbulb", "Copied links \u00B7 shortcuts you use in the front app"};
        case LibraryCategory::saved:
            return {"tray", "\u2325\u2318R records; \"Save to library\" keeps"};
        case LibraryCategory::history: return {"clock.arrow.circlepath", "Deleted pills land here"};
        case LibraryCategory::layouts:
            return {"rectangle.stack", "Save this menu, try another, come back"};
        case LibraryCategory::mostUsed: return {"chart.bar", "Fires rank your pills here"};
        case LibraryCategory::starters: return {"sparkles", "Ready-made pills"};
        case LibraryCategory::forApp: return {"menucard", "The front app's shortcuts"};
        case LibraryCategory::otherMenus: return {"square.stack.3d.up", "Pills from your other menus"};
        case LibraryCategory::shared:
            return {"square.and.arrow.down.on.square",
                    "Drop a pill or a menu .json file in the shared folder"};
        case LibraryCategory::community: return {"globe", "App menus shared by other users"};
        case LibraryCategory::window: return {"macwindow", "Every window move the app can make"};
    }
    return {};
}

// Uses the same order as the forApp title, context before scan, so that icon and name prefer the
// same source. With neither bundle id there is no icon.
std::optional<platform::drawing::Image> PillLibraryView::forAppTitleIcon() {
    const PillLibrary& library = PillLibrary::shared();
    std::string bid = library.context().appBundleId;
    if (bid.empty()) bid = library.forAppScannedBid();
    if (bid.empty()) return std::nullopt;
    return AppIconCache::icon(bid);
}

// ---- The key ----

bool PillLibraryView::CardsKey::sameBesidesLayoutScope(const CardsKey& other) const {
    // Works on copies: the two fields read from the ring are made equal, then the ordinary
    // comparison judges the rest. categories() relies on this to redo one card instead of all of
    // them.
    CardsKey a = *this, b = other;
    a.layoutScope = b.layoutScope;
    a.canSaveLayout = b.canSaveLayout;
    return a == b;
}

// Names the groups of fields that differ, for the build probe. A new library count together with a
// new clipboard value gives "library, clipboard"; no earlier key gives "first build".
std::string PillLibraryView::CardsKey::changes(const std::optional<CardsKey>& earlier) const {
    if (!earlier) return "first build";
    std::vector<std::string> words;
    if (library != earlier->library) words.push_back("library");
    if (layouts != earlier->layouts) words.push_back("layouts");
    if (config != earlier->config) words.push_back("config");
    if (layoutScope != earlier->layoutScope || canSaveLayout != earlier->canSaveLayout)
        words.push_back("layout scope");
    if (sharedStamp != earlier->sharedStamp) words.push_back("shared folder");
    if (community != earlier->community) words.push_back("community");
    if (clip != earlier->clip || clipFresh != earlier->clipFresh) words.push_back("clipboard");
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
    return out;
}

PillLibraryView::CardsKey PillLibraryView::cardsKey() const {
    PillLibrary& library = PillLibrary::shared();
    CardsKey key;
    key.library = library.publishCount().value();
    key.layouts = PillLayouts::shared().publishCount().value();
    key.config = static_cast<std::uint64_t>(ConfigManager::shared().generation());
    // The layout scope is read only while the panel shows and a ring exists. Otherwise both fields
    // keep their defaults, so switching layers with the panel closed does not make the cards
    // stale.
    if (PillLibraryPanel::shared().isShowing)
        if (LibraryRing* ring = LibraryRing::current()) {
            if (const std::optional<LayerRef> ref = ring->libraryEditRef())
                key.layoutScope = LayoutScope::key(*ref);
            key.canSaveLayout = ring->libraryCanSaveLayout();
        }
    key.sharedStamp = library.sharedStamp();
    // The community list has no counter here; its value goes into the key, so a fetch that brings
    // different entries forces a rebuild.
    key.community = state->community;
    key.clip = state->clipMirror;
    key.clipFresh = state->clipFreshMirror;
    return key;
}

// ---- Cards ----

std::vector<LibraryRow> PillLibraryView::rows(LibraryCategory category, const HomeIndex& index) const {
    std::vector<LibraryRow> raw = rawRows(category, index);
    std::vector<LibraryRow> out;
    out.reserve(raw.size());
    // Rows are unique by identity within one category, and the first one in raw order wins. The
    // same pill may still appear under another category.
    std::unordered_set<std::string> seen;
    for (LibraryRow& row : raw) {
        const std::string identity = libraryIdentity(row.slice);
        if (!seen.insert(identity).second) continue;
        switch (category) {
            case LibraryCategory::saved:
            case LibraryCategory::starters:
            case LibraryCategory::window:
                // A pill from these three sources may already sit in the menu. It stays listed,
                // but gets a checkmark and the home that a click reveals.
                if (auto home = index.byIdentity.find(identity);
                    home != index.byIdentity.end() && HomeIndex::isHere(home->second)) {
                    row.badge = "checkmark";
                    row.badgeHome = home->second;
                    row.badgeHelp = "Already here \u00B7 " + home->second.title() + " \u2014 click to reveal";
                }
                break;
            case LibraryCategory::history:
                // A deleted pill whose identity is present again is left out of the history. This
                // continue belongs to the for loop, so it skips the push_back below, where a break
                // would not.
                if (index.identitiesHere.contains(identity)) continue;
                break;
            default: break;
        }
        out.push_back(std::move(row));
    }
    // Runs after the filtering, so dropped rows cost no home or count lookup.
    for (LibraryRow& row : out) libraryCardsFillHomeAndFires(row, index);
    return out;
}

std::vector<PillLibraryView::Card> PillLibraryView::buildCategories() const {
    const PillLibrary::ArrangeContext context = PillLibrary::shared().context();
    const std::vector<LibraryCategory> order =
        LibraryOrder::categories(context.lane, !context.appBundleId.empty());
    // The index is made once for all cards and kept in the memo, because the layouts-only path in
    // categories() needs it again later.
    state->cardsMemo.index = HomeIndex::makeHomeIndex();
    const HomeIndex& index = *state->cardsMemo.index;
    std::vector<Card> cards;
    cards.reserve(order.size());
    for (LibraryCategory category : order) cards.push_back({category, title(category), rows(category, index)});
    return cards;
}

// Has three outcomes: an equal key returns the stored cards, a key that differs only in layout
// scope redoes the layouts rows, and anything else rebuilds. The reference points into the memo,
// so a later rebuild changes what the caller sees through it.
const std::vector<PillLibraryView::Card>& PillLibraryView::categories() const {
    CardsMemo& memo = state->cardsMemo;
    const CardsKey key = cardsKey();
    if (memo.key && *memo.key == key) return memo.cards;
    // A changed layout scope leaves the other cards valid, so the stored index is reused. If the
    // current order has no layouts card, control falls through to the full build.
    if (memo.key && key.sameBesidesLayoutScope(*memo.key) && memo.index) {
        auto layouts = std::find_if(memo.cards.begin(), memo.cards.end(),
                                    [](const Card& c) { return c.cat == LibraryCategory::layouts; });
        if (layouts != memo.cards.end()) {
            layouts->rows = rows(LibraryCategory::layouts, *memo.index);
            memo.key = key;
            return memo.cards;
        }
    }
    // Must be worked out before memo.key is overwritten, since it compares the new key with the
    // old one.
    const std::string why = key.changes(memo.key);
    const double started = platform::Clock::shared().mediaTime();
    std::vector<Card> cards = buildCategories();
    Probes::libraryCardsBuilt((platform::Clock::shared().mediaTime() - started) * 1000, why);
    // The key is read again after the build. Should building move a counter, the stored key
    // already holds the new value and the next call does not rebuild for it.
    memo.key = cardsKey();
    memo.cards = std::move(cards);
    return memo.cards;
}

// ---- The list ----

const std::vector<LibraryRow>& PillLibraryView::listRows() const {
    CardsMemo& memo = state->cardsMemo;
    const CardsKey key = cardsKey();
    // Typing changes only the query: the list is then rebuilt, while categories() inside
    // buildListRows() can still answer from its own memo.
    if (memo.list && memo.list->key == key && memo.list->query == state->query) return memo.list->rows;
    std::vector<LibraryRow> rows = buildListRows();
    std::vector<LetterSection> letters = sections(rows);
    // Rows and sections are stored together, so searchList() can read sections that belong to
    // exactly these rows.
    memo.list = ListMemo{cardsKey(), state->query, std::move(rows), std::move(letters)};
    return memo.list->rows;
}

std::vector<LibraryRow> PillLibraryView::buildListRows() const {
    const std::vector<Card>& cards = categories();
    std::vector<LibraryRow> out;
    std::unordered_set<std::string> labels;
    for (const Card& card : cards)
        for (const LibraryRow& row : card.rows) {
            // Rows that carry their own tap action, and rows without a label, are left out of the
            // list.
            if (row.tapAction || row.slice.label.empty()) continue;
            // Labels are unique regardless of case across all cards. If "Copy" comes from one card
            // and "copy" from a later one, only the row of the earlier card stays.
            if (!labels.insert(platform::text::lowercased(row.slice.label)).second) continue;
            out.push_back(row);
        }
    const std::string needle = platform::text::lowercased(state->query);
    // Matches the query anywhere in the label, ignoring case: "shot" finds "Screenshot". An empty
    // query keeps every collected row.
    if (!needle.empty())
        std::erase_if(out, [&](const LibraryRow& row) {
            return platform::text::lowercased(row.slice.label).find(needle) == std::string::npos;
        });
    // The rows are copies from cards that may have been built earlier, so home and fires are
    // overwritten from a fresh index and the current counts, with 0 where a pill has no count.
    const HomeIndex index = HomeIndex::makeHomeIndex();
    const auto& counts = PillLibrary::shared().fireCounts();
    for (LibraryRow& row : out) {
        row.home = index.home(row.slice);
        auto at = counts.find(row.slice.id.toString());
        row.fires = at == counts.end() ? 0 : at->second;
    }
    // Being stable, the sort leaves labels that compare equal in card order.
    std::stable_sort(out.begin(), out.end(), [](const LibraryRow& a, const LibraryRow& b) {
        return platform::text::localizedCaseInsensitiveCompare(a.slice.label, b.slice.label) < 0;
    });
    return out;
}

std::vector<PillLibraryView::LetterSection> PillLibraryView::sections(const std::vector<LibraryRow>& rows) {
    std::vector<LetterSection> out;
    for (const LibraryRow& row : rows) {
        const std::vector<std::string> chars = platform::text::characters(row.slice.label);
        std::string key = chars.empty() ? std::string() : platform::text::uppercased(chars.front());
        bool letter = false;
        // Uppercasing can turn one character into several, so one letter among them is enough.
        // "copy" goes under "C", while "7zip" and an empty label go under "#".
        for (const std::string& c : platform::text::characters(key))
            if (auto scalar = platform::text::firstScalar(c); scalar && platform::text::isLetter(*scalar))
                letter = true;
        if (!letter) key = "#";
        auto section = std::find_if(out.begin(), out.end(), [&](const LetterSection& s) { return s.key == key; });
        // insert() may move the vector's storage, so the iterator it returns replaces the old one
        // before rows are added.
        if (section == out.end()) section = out.insert(out.end(), {key, {}});
        section->rows.push_back(row);
    }
    std::stable_sort(out.begin(), out.end(), [](const LetterSection& a, const LetterSection& b) {
        // "#" sorts after every letter. Two "#" keys compare as equal, which keeps the ordering
        // strict as the sort requires.
        if (a.key == "#" || b.key == "#") return b.key == "#" && a.key != "#";
        return a.key < b.key;
    });
    return out;
}

std::vector<PillLibraryView::SectionGroup> PillLibraryView::sectionGroups(const std::vector<LibraryRow>& rows) {
    std::vector<SectionGroup> out;
    for (const LibraryRow& row : rows) {
        // Groups keep the order in which their titles first appear; rows without a section gather
        // under "Other".
        const std::string title = row.section.value_or("Other");
        auto group = std::find_if(out.begin(), out.end(), [&](const SectionGroup& g) { return g.title == title; });
        if (group == out.end()) group = out.insert(out.end(), {title, {}});
        group->rows.push_back(row);
    }
    return out;
}

// ---- The suggestion order line ----

void SuggestionOrderLog::note(const std::vector<LibraryRow>& rows, int token) {
    std::vector<bool> present;
    present.reserve(rows.size());
    for (const LibraryRow& row : rows) present.push_back(row.tier && SuggestionTiers::isPresent(*row.tier));
    // The reveal count is capped at the number of rows, which keeps the indexing in range and the
    // subtraction for "hides" from wrapping. Six rows with four revealed log "shows 4 hides 2".
    const std::size_t n = std::min(rows.size(), LibraryReveal::shown(4, present));
    std::string items;
    for (std::size_t i = 0; i < n; ++i) {
        if (!items.empty()) items += " ";
        items += std::to_string(rows[i].tier ? SuggestionTiers::rawValue(*rows[i].tier) : 0) + "\u00B7" +
                 rows[i].section.value_or("\u2014");
    }
    if (items.empty()) items = "\u2014";
    const std::string line = "[LIBRARY] suggestion order: " + items + " | shows " + std::to_string(n) +
                             " hides " + std::to_string(rows.size() - n);
    // The token is the panel's open count when called from overviewColumn(). A new value forgets
    // the last line, so each opening logs its order even if it is unchanged.
    if (token != lastToken) {
        lastToken = token;
        lastLine.clear();
    }
    // Redraws within one opening call this repeatedly; an identical line is written once.
    if (line == lastLine) return;
    lastLine = line;
    DebugLog::write(line);
}

}  // namespace kestramond
