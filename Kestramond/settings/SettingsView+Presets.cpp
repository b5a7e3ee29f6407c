// The navigation presets: the carousel of cards with its page dots, the active preset's menu,
// and the operations behind them. The Feel tab's rows edit the view's five navigation fields;
// the active preset follows them through `syncActiveNavigationPreset`.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/settings/NavigationPresetCard.h"
#include "Kestramond/settings/SettingsView.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

constexpr double kPresetsWide = std::numeric_limits<double>::infinity();
// Used twice: as the spacing of the row and in the card width. Both must agree for two cards to
// fill the viewport exactly.
constexpr double kPresetsGap = 8;

// Shared by selecting a preset, adding one, scrolling to a page and the card row's own animation,
// so these move at one pace.
ui::Animation presetsEase() {
    return ui::Animation::easeInOut(0.22);
}

// A key that changes when presets are added, removed or reordered (not renamed).
std::uint64_t presetsIdsKey(const std::vector<NavigationProfile>& presets) {
    // Starts from the count and mixes in each id in list order. Names are left out on purpose: the
    // card row animates when this key changes, and a rename should not set that off.
    std::uint64_t key = presets.size();
    for (const NavigationProfile& p : presets) key = ui::mixKey(key, ui::valueKey(p.id));
    return key;
}

}  // namespace

// --- Reading -------------------------------------------------------------------------------------

std::optional<NavigationProfile> SettingsView::activeNavigationProfile() const {
    // Returns a copy, so callers may grow or shrink the list while they hold the result. An index
    // outside the list, or an empty list, means that no preset is active.
    if (activeNavigationProfileIndex < 0 ||
        activeNavigationProfileIndex >= static_cast<int>(navigationProfiles.size()))
        return std::nullopt;
    return navigationProfiles[static_cast<std::size_t>(activeNavigationProfileIndex)];
}

// Counts the presets plus the New preset card, two to a page, rounded up. Three presets make four
// cards, (3 + 2) / 2 = 2 pages; four make five cards, (4 + 2) / 2 = 3 pages. An empty list still
// gives one page.
int SettingsView::navigationPresetPageCount() const {
    return (static_cast<int>(navigationProfiles.size()) + 2) / 2;
}

// The stored page can be too high after a deletion, until the next scroll report. Going from five
// presets to three cuts the pages from 3 to 2, so a stored page 2 reads as 1. The page count is at
// least 1, which keeps the upper bound from falling below 0.
int SettingsView::currentCarouselPage() const {
    return std::clamp(navCarouselPage, 0, navigationPresetPageCount() - 1);
}

// The cards, the scroll target and navCardID must all use this same string, or scrolling to a
// preset finds no card.
std::string SettingsView::presetCardID(const platform::Uuid& id) {
    return "preset-" + id.toString();
}

// Page p begins at card 2p. With four presets, page 1 begins at preset index 2, while page 2 would
// begin at index 4, past the end, where the New preset card stands. A negative page also falls
// back to that card.
std::string SettingsView::navCardID(int page) const {
    const int first = 2 * page;
    if (first < 0 || first >= static_cast<int>(navigationProfiles.size())) return kNewPresetCardID;
    return presetCardID(navigationProfiles[static_cast<std::size_t>(first)].id);
}

// Rounds to the nearest page: adding half the width before dividing moves the switch to the
// midpoint. At width 400, offset 190 gives floor(390 / 400) = 0 and offset 250 gives floor(450 /
// 400) = 1.
int SettingsView::carouselPage(double offset, double viewportWidth) {
    // A width of at least 1 avoids dividing by zero before layout has given the viewport a size.
    const double w = std::max(viewportWidth, 1.0);
    const double page = std::floor((std::max(offset, 0.0) + w / 2) / w);
    // A NaN or infinite input ends here as page 0. This check and the cap below must come before
    // the cast, since converting a double that doesn't fit an int is undefined behaviour.
    if (!std::isfinite(page)) return 0;
    return static_cast<int>(std::min(page, 1.0e6));
}

std::string SettingsView::navigationPresetSummary(const NavigationProfile& profile) {
    return std::string(settingsLabel(profile.triggerMode)) + " · " +
           std::string(settingsLabel(profile.navScheme)) + " · " +
           std::string(settingsLabel(profile.menuPosition));
}

// Tries the base name, then numbered forms from 2 up: with "Preset 3" and "Preset 3 (2)" present,
// the result is "Preset 3 (3)". The comparison is exact, so case and spaces count. The loop ends
// because a finite list can't hold every candidate.
std::string SettingsView::uniqueNavPresetName(const std::string& base) const {
    const auto taken = [this](const std::string& name) {
        return std::any_of(navigationProfiles.begin(), navigationProfiles.end(),
                           [&](const NavigationProfile& p) { return p.name == name; });
    };
    if (!taken(base)) return base;
    for (int n = 2;; ++n) {
        std::string candidate = base + " (" + std::to_string(n) + ")";
        if (!taken(candidate)) return candidate;
    }
}

// --- Operations ----------------------------------------------------------------------------------

void SettingsView::applyNavigationPreset(int index) {
    // An index outside the list is ignored, so an action built for a longer list can't read past
    // the end.
    if (index < 0 || index >= static_cast<int>(navigationProfiles.size())) return;
    activeNavigationProfileIndex = index;
    const NavigationProfile& p = navigationProfiles[static_cast<std::size_t>(index)];
    // Loads the preset into the five live fields; syncActiveNavigationPreset copies them the other
    // way. A further navigation field has to be added to both and to newNavigationPreset, or it is
    // lost when switching presets.
    navScheme = p.navScheme;
    triggerMode = p.triggerMode;
    menuPosition = p.menuPosition;
    pinToMainDisplay = p.pinToMainDisplay;
    autoDismissTimeout = p.autoDismissTimeout;
    changed();
}

// Saves the current field values as a new preset at the end of the list and makes it active. The
// fields already hold those values, so applyNavigationPreset isn't needed.
void SettingsView::newNavigationPreset() {
    NavigationProfile made;
    made.id = platform::Uuid::random();
    // The number is the count plus one and may already be in use after deletions: with only
    // "Preset 1" and "Preset 3" left, the base is "Preset 3" and the new name becomes "Preset 3
    // (2)".
    made.name = uniqueNavPresetName("Preset " + std::to_string(navigationProfiles.size() + 1));
    made.navScheme = navScheme;
    made.triggerMode = triggerMode;
    made.menuPosition = menuPosition;
    made.pinToMainDisplay = pinToMainDisplay;
    made.autoDismissTimeout = autoDismissTimeout;
    navigationProfiles.push_back(std::move(made));
    activeNavigationProfileIndex = static_cast<int>(navigationProfiles.size()) - 1;
    applyGeneralFieldsNow();
    changed();
}

void SettingsView::duplicateNavigationPreset() {
    const auto active = activeNavigationProfile();
    if (!active) return;
    // Copies the whole profile and then replaces the id and name, so later profile fields come
    // along unasked. A fresh id is essential, because card keys, scroll targets and renaming all
    // find a preset by id.
    NavigationProfile copy = *active;
    copy.id = platform::Uuid::random();
    copy.name = uniqueNavPresetName(active->name + " copy");
    navigationProfiles.push_back(std::move(copy));
    activeNavigationProfileIndex = static_cast<int>(navigationProfiles.size()) - 1;
    applyGeneralFieldsNow();
    changed();
}

// Opens a rename by remembering the preset's id and a draft of its name. The preset itself stays
// as it is until commitRenameNavigationPreset.
void SettingsView::startRenameNavigationPreset() {
    const auto active = activeNavigationProfile();
    if (!active) return;
    renamingNavProfileID = active->id;
    renamingNavProfileName = active->name;
    changed();
}

void SettingsView::commitRenameNavigationPreset() {
    if (renamingNavProfileID) {
        // Looks the preset up by id, not by index, so the right one is renamed even if the list
        // has shifted since the rename began.
        const auto it = std::find_if(navigationProfiles.begin(), navigationProfiles.end(),
                                     [&](const NavigationProfile& p) { return p.id == *renamingNavProfileID; });
        const std::string name(platform::text::trimWhitespaceAndNewlines(renamingNavProfileName));
        // If the preset is gone, or the draft is only whitespace, the old name stays. The rename
        // still ends, as the state below is cleared either way.
        if (it != navigationProfiles.end() && !name.empty()) {
            it->name = name;
            applyGeneralFieldsNow();
        }
    }
    renamingNavProfileID.reset();
    renamingNavProfileName.clear();
    changed();
}

void SettingsView::deleteNavigationPreset(int index) {
    const int count = static_cast<int>(navigationProfiles.size());
    // At least one preset must remain, so the last one can't be deleted.
    if (count < 2 || index < 0 || index >= count) return;
    const int active = activeNavigationProfileIndex;
    int next = active;
    // Works out the new active index in terms of the shortened list. With index 2 active, deleting
    // 0 gives 1, which is still the same preset; deleting 2 itself gives 1, its left neighbour;
    // deleting 3 changes nothing. Deleting an active first preset selects the one that moves into
    // its place.
    if (index == active)
        next = index > 0 ? index - 1 : 0;
    else if (index < active)
        next = active - 1;
    ui::withAnimation(ui::Animation::easeInOut(0.25), [&] {
        navigationProfiles.erase(navigationProfiles.begin() + index);
        next = std::min(next, static_cast<int>(navigationProfiles.size()) - 1);
        activeNavigationProfileIndex = next;
        applyNavigationPreset(next);
        navCarouselScrollID = presetCardID(navigationProfiles[static_cast<std::size_t>(next)].id);
        changed();
    });
}

void SettingsView::deleteNavigationPreset() {
    const int count = static_cast<int>(navigationProfiles.size());
    const int active = activeNavigationProfileIndex;
    // Unlike the overload with an index, this one deletes the active preset and then selects the
    // one that slides into its position, or the new last one. With three presets, deleting index 0
    // selects the old index 1; deleting index 2 selects index 1.
    if (count < 2 || active < 0 || active >= count) return;
    navigationProfiles.erase(navigationProfiles.begin() + active);
    applyNavigationPreset(std::min(active, static_cast<int>(navigationProfiles.size()) - 1));
}

// To be called after an edit to the five live fields. Without it the edit would be missing from
// the preset and be overwritten the next time that preset is applied.
void SettingsView::syncActiveNavigationPreset() {
    if (activeNavigationProfileIndex < 0 ||
        activeNavigationProfileIndex >= static_cast<int>(navigationProfiles.size()))
        return;
    NavigationProfile& p = navigationProfiles[static_cast<std::size_t>(activeNavigationProfileIndex)];
    p.navScheme = navScheme;
    p.triggerMode = triggerMode;
    p.menuPosition = menuPosition;
    p.pinToMainDisplay = pinToMainDisplay;
    p.autoDismissTimeout = autoDismissTimeout;
    changed();
}

// --- Views ---------------------------------------------------------------------------------------

ui::View SettingsView::navigationPresetCarousel() {
    // The reader and scroll callbacks hold the view weakly: they don't keep it alive, and they do
    // nothing once it is gone. weak_from_this works only while a shared_ptr owns the view.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    return ui::SizeReader([weak](platform::Size size) -> ui::View {
        auto self = weak.lock();
        if (!self) return {};
        SettingsView& v = *self;
        // Two cards and one gap fill the viewport: at width 408 each card is 200, and 200 + 8 +
        // 200 = 408. Widths below the gap give 0 instead of a negative size.
        const double card = std::max(0.0, (size.width - kPresetsGap) / 2);
        std::vector<std::pair<std::uint64_t, ui::View>> cards;
        // Matches the guard in deleteNavigationPreset, so the card of a sole preset gets an empty
        // function instead of a delete action.
        const bool deletable = v.navigationProfiles.size() >= 2;
        for (std::size_t i = 0; i < v.navigationProfiles.size(); ++i) {
            const NavigationProfile& preset = v.navigationProfiles[i];
            const int index = static_cast<int>(i);
            const std::string id = presetCardID(preset.id);
            // The rename and duplicate operations work on the active preset and take no index, so
            // their actions make this card's preset active first. Deletion takes the index itself
            // and skips that step.
            NavigationPresetCard face{
                preset, index == v.activeNavigationProfileIndex, navigationPresetSummary(preset),
                v.action([index, id](SettingsView& s) {
                    ui::withAnimation(presetsEase(), [&] {
                        s.applyNavigationPreset(index);
                        s.navCarouselScrollID = id;
                        s.changed();
                    });
                }),
                v.action([index](SettingsView& s) {
                    s.applyNavigationPreset(index);
                    s.startRenameNavigationPreset();
                }),
                v.action([index](SettingsView& s) {
                    s.applyNavigationPreset(index);
                    s.duplicateNavigationPreset();
                }),
                deletable ? v.action([index](SettingsView& s) { s.deleteNavigationPreset(index); })
                          : std::function<void()>{}};
            // Key and id come from the preset's own id, so a card keeps its identity when an
            // earlier one is deleted. Only the tag follows the position.
            cards.emplace_back(ui::valueKey(preset.id),
                               ui::View(std::move(face))
                                   .frame(card, std::nullopt)
                                   .transition(ui::Transition::fadeAndScale(0.85))
                                   .tag("preset.card." + std::to_string(i))
                                   .id(id));
        }
        const ui::RoundedRectangle plate{NavigationPresetCard::kCornerRadius, ui::Corners::continuous};
        platform::drawing::StrokeStyle dashed = ui::strokeWidth(1);
        dashed.dash = {4, 4};
        ui::View newFace = ui::VStack({ui::Symbol("plus.circle").font(Font::system(22)),
                                       ui::Text("New preset").font(Font::system(13, FontWeight::medium))},
                                      6)
                               .foreground(Color::secondary)
                               .frame(card, NavigationPresetCard::kMinHeight)
                               .background(ui::fill(plate, Color::primary.opacity(0.03)))
                               .overlay(ui::strokeBorder(plate, Color::tertiary, dashed))
                               .contentShape(plate);
        // The New preset card always comes last, which the page count and navCardID rely on. Its
        // fixed id lets a page dot scroll to it.
        cards.emplace_back(ui::valueKey(std::string(kNewPresetCardID)),
                           ui::Button(newFace, v.action([](SettingsView& s) {
                               ui::withAnimation(presetsEase(), [&] { s.newNavigationPreset(); });
                               std::weak_ptr<SettingsView> later = s.weak_from_this();
                               // Scrolling waits 0.05 seconds so that the row can be rebuilt with
                               // the new card before its id becomes the target. The view may be
                               // gone by then, hence the weak pointer. The last preset is looked
                               // up when the work runs, so after two quick clicks both scrolls aim
                               // at the newest one.
                               platform::MainQueue::asyncAfter(0.05, platform::WorkItem([later] {
                                   auto now = later.lock();
                                   if (!now || now->navigationProfiles.empty()) return;
                                   ui::withAnimation(presetsEase(), [&] {
                                       now->navCarouselScrollID =
                                           presetCardID(now->navigationProfiles.back().id);
                                       now->changed();
                                   });
                               }));
                           }))
                               .buttonStyle(ui::ButtonStyle::plain)
                               .focusable(false)
                               .tag("preset.new")
                               .id(std::string(kNewPresetCardID)));
        ui::View row = ui::HStack({ui::ForEachKeyed(std::move(cards))}, kPresetsGap)
                           .animation(presetsEase(), presetsIdsKey(v.navigationProfiles));
        ui::ScrollOptions options;
        // Ties the scroll position to the field that selecting, adding, deleting and the page dots
        // write to; setting it to a card's id is how they move the carousel.
        options.position = v.bind(&SettingsView::navCarouselScrollID);
        options.anchor = ui::UnitPoint{0, 0.5};
        options.onGeometryChange = [weak](platform::Point offset, platform::Size viewport) {
            auto s = weak.lock();
            if (!s) return;
            const int page = carouselPage(offset.x, viewport.width);
            // Scrolling can report many offsets within one page. Calling changed only when the
            // page differs avoids a refresh for each of them. At width 400, offsets 0 to 199 all
            // give page 0, and 200 is the first to give page 1.
            if (page != s->navCarouselPage) {
                s->navCarouselPage = page;
                s->changed();
            }
        };
        return ui::ScrollView(row, ui::Axis::horizontal, false, std::move(options))
            .tag("preset.carousel");
    });
}

ui::View SettingsView::navigationPresetPageDots() {
    // Page count and current page are read once, so all the dots of one build agree with each
    // other.
    const int pages = navigationPresetPageCount();
    const int current = currentCarouselPage();
    std::vector<ui::View> dots;
    for (int page = 0; page < pages; ++page) {
        const bool on = page == current;
        ui::View dot = on ? ui::fill(ui::Circle{}, Color::accent).frame(7)
                 : ui::fill(ui::Circle{}, Color::secondary.opacity(0.4)).frame(6);
        ui::View button = ui::Button(dot, action([page](SettingsView& v) {
                              // The count is checked again at the click, since the list may have
                              // shrunk after this dot was built.
                              if (v.navigationPresetPageCount() < 2) return;
                              ui::withAnimation(presetsEase(), [&] {
                                  // Sets only the scroll target. The highlighted dot follows when
                                  // the carousel reports its new offset and navCarouselPage
                                  // changes.
                                  v.navCarouselScrollID = v.navCardID(page);
                                  v.changed();
                              });
                          }))
                              .buttonStyle(ui::ButtonStyle::plain)
                              .focusable(false)
                              .disabled(pages < 2);
        if (pages >= 2) {
            char help[48];
            // Pages count from 0 in code and from 1 in the help text. The cast matches %lld, and
            // 48 bytes hold the text with any 64-bit number.
            std::snprintf(help, sizeof help, "Go to page %lld", static_cast<long long>(page + 1));
            button = button.help(help);
        }
        dots.push_back(button.tag("preset.dot." + std::to_string(page)));
    }
    // The animation key mixes the current page with the page count, so the dots animate both when
    // the page changes and when a page is added or removed.
    return ui::HStack(std::move(dots), 6)
        .flexFrame(std::nullopt, std::nullopt, kPresetsWide, 12, std::nullopt, std::nullopt)
        .padding(EdgeInsets{6, 0, 0, 0})
        .animation(ui::Animation::easeInOut(0.18), ui::mixKey(ui::valueKey(current), ui::valueKey(pages)))
        .tag("preset.dots");
}

ui::View SettingsView::activePresetMenu() {
    // The items take no index and act on whichever preset is active when they are clicked, not on
    // the one active when the menu was built.
    std::vector<ui::MenuItem> items{
        ui::MenuItem::button("Rename…", action([](SettingsView& v) { v.startRenameNavigationPreset(); })),
        ui::MenuItem::button("Duplicate", action([](SettingsView& v) { v.duplicateNavigationPreset(); }))};
    // Delete is offered only when another preset would remain, the same condition that
    // deleteNavigationPreset checks.
    if (navigationProfiles.size() >= 2) {
        items.push_back(ui::MenuItem::divider());
        items.push_back(ui::MenuItem::button(
            "Delete", action([](SettingsView& v) { v.deleteNavigationPreset(); }),
            ui::ButtonRole::destructive));
    }
    return ui::Menu(ui::Symbol("ellipsis.circle").foreground(Color::secondary), std::move(items), false)
        .buttonStyle(ui::ButtonStyle::borderless)
        .fixedSize()
        .tag("preset.activeMenu");
}

}  // namespace kestramond
