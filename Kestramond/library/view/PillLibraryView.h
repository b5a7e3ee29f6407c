#pragma once

// The library column's root view: a floating header (search or back capsule) over a scrolling
// slot that shows the categories face (overview of cards, or one expanded category) or the list
// face (the searchable, letter-sectioned list). It owns the rows of every category, the memo of
// cards and list keyed on cheap change counters, the fixed catalogues, and the state that decides
// which face shows. u = max(pill size, 40) is read at every evaluation. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/config/CommunityIndex.h"
#include "Kestramond/library/view/LibraryRow.h"
#include "Kestramond/library/view/PullReveal.h"
#include "Kestramond/usage/HomeIndex.h"
#include "KestramondCore/library/LibraryCategory.h"
#include "Platform/drawing/Image.h"
#include "Platform/ui/View.h"

namespace kestramond {

class KestramondModel;

class PillLibraryView {
public:
    struct Card {
        LibraryCategory cat = LibraryCategory::suggestion;
        std::string title;
        std::vector<LibraryRow> rows;
    };
    // Rows under the first letter of their label ("#" for no letter).
    struct LetterSection {
        std::string key;
        std::vector<LibraryRow> rows;
    };
    struct SectionGroup {
        std::string title;
        std::vector<LibraryRow> rows;
    };
    struct HistoryGroup {
        std::string menu;
        std::vector<LibraryRow> rows;
    };
    struct CatalogueEntry {
        std::string key;
        std::string section;
        SliceConfig slice;
    };
    struct EmptyState {
        std::string glyph;
        std::string hint;
    };

    // What the cards were built from; equal keys mean equal cards.
    struct CardsKey {
        int library = 0;
        int layouts = 0;
        std::uint64_t config = 0;
        std::optional<std::string> layoutScope;
        bool canSaveLayout = false;
        std::optional<platform::Date> sharedStamp;
        std::vector<CommunityIndex::Entry> community;
        std::optional<SliceConfig> clip;
        bool clipFresh = false;

        bool operator==(const CardsKey&) const = default;
        // Equal but for the layout scope and the save flag.
        bool sameBesidesLayoutScope(const CardsKey& other) const;
        // What changed since `earlier`, for the probe: "first build", or the fields' words.
        std::string changes(const std::optional<CardsKey>& earlier) const;
    };
    struct ListMemo {
        CardsKey key;
        std::string query;
        std::vector<LibraryRow> rows;
        std::vector<LetterSection> sections;
    };
    // Held in the view's state; writing into it never redraws.
    struct CardsMemo {
        std::optional<CardsKey> key;
        std::vector<Card> cards;
        std::optional<HomeIndex> index;
        std::optional<ListMemo> list;
    };

    // The view's state; it lives as long as the panel that hosts the view.
    struct State {
        std::optional<SliceConfig> clipMirror;
        bool clipFreshMirror = false;
        std::optional<LibraryCategory> expanded;
        std::vector<CommunityIndex::Entry> community;
        std::string communityNote;
        // While the view is only drawn ahead of its first show, the community index waits for
        // that show (no download, and no web loader in memory, for a list nobody sees yet).
        bool communityWaitsForShow = false;
        bool communityPending = false;
        CardsMemo cardsMemo;
        std::string query;
        bool searchFocused = false;
        bool searching = false;
        double revealT = 0;
        bool listOwnsSlot = false;
        std::shared_ptr<ScrollProxyBox> scrollProxy = std::make_shared<ScrollProxyBox>();
        double pull = 0;
        bool atTop = true;
        // The open count the view last reset at.
        int seenOpenCount = 0;
        // Bumped by each opening or closing of the list so a late completion can tell.
        int revealSerial = 0;
        // Marks the hosting element for evaluation again.
        std::function<void()> redraw;
        void changed() const {
            if (redraw) redraw();
        }
    };

    explicit PillLibraryView(KestramondModel* model,
                             std::shared_ptr<State> state = std::make_shared<State>());

    KestramondModel* model = nullptr;
    std::shared_ptr<State> state;
    // When set, the model is read through it: a panel outliving the ring never reads a model
    // that is gone.
    std::optional<std::weak_ptr<KestramondModel>> heldModel;
    KestramondModel* liveModel() const;

    platform::ui::View body(platform::ui::Context& ctx) const;

    // ---- Sizes ----
    // max(the live pill size, 40).
    static double unit();

    // ---- Titles, icons, empty states ----
    static std::string title(LibraryCategory category);
    static EmptyState emptyState(LibraryCategory category);
    static std::optional<platform::drawing::Image> forAppTitleIcon();

    // ---- Rows ----
    std::vector<LibraryRow> rawRows(LibraryCategory category, const HomeIndex& index) const;
    // The raw rows with repeats removed, marks, homes and fire counts filled.
    std::vector<LibraryRow> rows(LibraryCategory category, const HomeIndex& index) const;
    static const std::vector<CatalogueEntry>& windowCatalogue();
    static const std::vector<SliceConfig>& starterPills();
    static std::vector<HistoryGroup> historyGroups();

    // ---- Cards and list (memoised) ----
    CardsKey cardsKey() const;
    const std::vector<Card>& categories() const;
    std::vector<Card> buildCategories() const;
    const std::vector<LibraryRow>& listRows() const;
    std::vector<LibraryRow> buildListRows() const;
    static std::vector<LetterSection> sections(const std::vector<LibraryRow>& rows);
    static std::vector<SectionGroup> sectionGroups(const std::vector<LibraryRow>& rows);

    // ---- Faces ----
    // Opens the list face: the reveal runs with `animation`; at its end the list owns the slot.
    void openList(const platform::ui::Animation& animation, bool focus) const;
    void closeList() const;
    // The pull-down: reveal follows the distance; a release at 0.55 or more opens the list.
    void pullChanged(double pull) const;
    void pullReleased(double t) const;
    // The header's search capsule tapped.
    void searchTapped() const;
    // A new opening of the panel: back to the overview, no query, no focus, no animation.
    void resetForOpening(int openCount) const;
    void perfOpen() const;
    void perfClose() const;
    // The reveal of a pull of `distance` points: nothing for 14, then 1 − e^(−d/70).
    static double revealFor(double distance);

    static const platform::ui::Animation& revealAnim();

    // ---- Pieces of the body ----
    platform::ui::View header() const;
    platform::ui::View searchList() const;
    platform::ui::View overviewColumn() const;
    platform::ui::View expandedView(LibraryCategory category) const;
    platform::ui::View expandedSections(const std::vector<SectionGroup>& groups,
                                        std::function<void(const std::string&)> onClear) const;
    platform::ui::View communityView() const;
    platform::ui::View indexRail(std::shared_ptr<ScrollProxyBox> proxy) const;

    // The overview asks for the community index each time it shows.
    void refreshCommunity() const;
    void installCommunity(const CommunityIndex::Entry& entry) const;

private:
    platform::ui::View shownBody() const;
};

// Logs the order the suggestion card shows, once per change within one opening of the panel.
struct SuggestionOrderLog {
    static inline int lastToken = -1;
    static inline std::string lastLine;
    static void note(const std::vector<LibraryRow>& rows, int token);
};

}  // namespace kestramond
