/*
 * Turns three lists of pills, read anew at each build of the body, into cards of one shared
 * layout. The static helpers derive a card's texts from the pill's stored kind, with a fallback
 * for a missing or unlisted one, and the history is grouped before it is drawn. Buttons work on
 * copies of what they show: a pick passes a newly made pill to onPick, while a delete goes to the
 * library by id. The body observes that library, so a removal shows up in the next build.
 */
#include "Kestramond/library/view/PillLibrarySheet.h"

#include <algorithm>
#include <map>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/NotionOpenIn.h"
#include "Kestramond/view/faces/FiredToastView.h"
#include "Platform/foundation/DateText.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

constexpr double kLibrarySheetInfinity = 1e9;

// Each word's first letter upper-cased and the rest lower-cased: "typeText" stays one word.
std::string librarySheetCapitalised(const std::string& text) {
    std::string out;
    bool wordStart = true;
    // Goes by whole characters, not bytes, so text outside ASCII keeps its letters intact. "open
    // page" gives "Open Page", and "typeText" gives "Typetext", since only whitespace starts a new
    // word.
    for (const std::string& c : platform::text::characters(text)) {
        const auto scalar = platform::text::firstScalar(c);
        const bool space = scalar && platform::text::isWhitespaceOrNewline(*scalar);
        out += space ? c : wordStart ? platform::text::uppercased(c) : platform::text::lowercased(c);
        wordStart = space;
    }
    return out;
}

// Only a count of exactly one drops the plural: 0 gives "0 pills", 1 gives "1 pill".
std::string librarySheetCount(std::size_t n, const char* noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

ui::View librarySheetSectionHeader(const std::string& text) {
    return ui::Text(platform::text::uppercased(text))
        .font(ui::Font::system(11, ui::FontWeight::semibold))
        .foreground(ui::Color::secondary)
        .padding(platform::EdgeInsets{0, 2, 0, 2});
}

ui::View librarySheetGroupLabel(const std::string& title) {
    return ui::Text(title)
        .font(ui::Font::system(12, ui::FontWeight::medium))
        .foreground(ui::Color::primary.opacity(0.75))
        .padding(platform::EdgeInsets{6, 2, 0, 2});
}

// The card shared by all three sections. An empty onDelete leaves out the trash button, which is
// how the pills of the live menus stay without one.
ui::View librarySheetRowBody(const SliceConfig& slice, const std::string& title, const std::string& sub,
                             std::function<void()> onDelete, std::function<void()> onTap) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    // The face follows the configured pill size within bounds: a size of 70 gives 56, while 40
    // would give 32 and is raised to 48, and 100 would give 80 and is cut to 64.
    const double s = std::clamp(look.pillSize * 0.8, 48.0, 64.0);
    // The face takes no presses itself, so a click on it counts as a click on the card. A pill
    // without an icon shows its label even when labels are turned off, as its face would otherwise
    // have neither.
    std::vector<ui::View> items{
        ui::View(FiredToastView{slice, s, look.showLabels || slice.icon.empty(), std::nullopt})
            .frame(s, s)
            .allowsHitTesting(false),
        ui::VStack({ui::Text(title).font(ui::Font::system(13, ui::FontWeight::medium)).lineLimit(1),
                    ui::Text(sub).font(ui::Font::system(11)).foreground(ui::Color::secondary).lineLimit(1)},
                   2, ui::HorizontalAlignment::leading),
        ui::Spacer(8)};
    if (onDelete)
        items.push_back(ui::Button(ui::Symbol("trash").foreground(ui::Color::secondary), onDelete)
                            .buttonStyle(ui::ButtonStyle::borderless)
                            .help("Remove")
                            .tag("remove " + title));
    const ui::RoundedRectangle card{10, ui::Corners::continuous};
    return ui::Button(ui::HStack(std::move(items), 12)
                          .padding(10)
                          .flexFrame(std::nullopt, std::nullopt, kLibrarySheetInfinity, std::nullopt,
                                     std::nullopt, std::nullopt, ui::Alignment::leading())
                          .background(ui::fill(card, ui::Color::quaternary.opacity(0.4)))
                          .contentShape(card),
                      std::move(onTap))
        .buttonStyle(ui::ButtonStyle::plain)
        .tag("pick " + title);
}

}  // namespace

std::string PillLibrarySheet::typeName(const SliceConfig& pill) {
    // A pill without a stored kind counts as a hotkey, here as in subtitle.
    if (!pill.actionType) return "Shortcuts";
    static const std::map<std::string, std::string> names{
        {"hotkey", "Shortcuts"},   {"submenu", "Folders"},        {"launch", "Apps"},
        {"url", "Websites"},       {"sequence", "Macros"},        {"shell", "Shell Scripts"},
        {"applescript", "AppleScripts"}, {"shortcut", "Apple Shortcuts"}, {"paste", "Paste Snippets"},
        {"notion", "Notion"},      {"file", "Files"},             {"window", "Window Actions"},
        {"layout", "Layouts"}};
    if (auto at = names.find(*pill.actionType); at != names.end()) return at->second;
    // A kind missing from the table still gets a readable title, and historyGroups then gives it a
    // group of its own.
    return librarySheetCapitalised(*pill.actionType);
}

std::string PillLibrarySheet::displayTitle(const SliceConfig& pill) {
    // The name wins over the label, and an empty name counts as no name.
    if (pill.name && !pill.name->empty()) return *pill.name;
    if (!pill.label.empty()) return pill.label;
    return "Untitled pill";
}

std::string PillLibrarySheet::subtitle(const SliceConfig& pill) {
    const std::string kind = pill.actionType.value_or("hotkey");
    if (kind == "hotkey") return HotkeyDisplay::format(pill.hotkey);
    if (kind == "submenu")
        return "Folder \u00B7 " + librarySheetCount(pill.children ? pill.children->size() : 0, "pill") + " inside";
    if (kind == "launch") return pill.bundleId ? *pill.bundleId : std::string("App");
    if (kind == "sequence") return "Macro \u00B7 " + librarySheetCount(pill.steps ? pill.steps->size() : 0, "step");
    if (kind == "notion") {
        // A Notion pill that stores no choice is described as opening a new tab.
        const NotionOpenIn where = pill.notionOpenIn.value_or(NotionOpenIn::appTab);
        return std::string("Notion \u00B7 ") + (where == NotionOpenIn::appReplace ? "App \u2014 replace page"
                                                : where == NotionOpenIn::browser  ? "Browser"
                                                                                  : "App \u2014 new tab");
    }
    // Reached only by kinds without wording of their own above. A "paste" pill whose script is
    // "Hello" shows "Hello"; with a missing or empty script it shows "Paste".
    if (pill.script && !pill.script->empty()) return *pill.script;
    return librarySheetCapitalised(kind);
}

std::vector<PillLibrarySheet::HistoryGroup> PillLibrarySheet::historyGroups(
    const std::vector<PillLibrary::Entry>& history) {
    std::vector<HistoryGroup> groups;
    for (const PillLibrary::Entry& entry : history) {
        const std::string title = typeName(entry.slice);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const HistoryGroup& g) { return g.title == title; });
        // insert returns a position that is valid even after the vector has grown, so the entry
        // can be added through it below. Entries keep their history order inside a group.
        if (group == groups.end()) group = groups.insert(groups.end(), {title, {}});
        group->entries.push_back(entry);
    }
    // The sort has to be stable to keep equal groups in order of appearance: sizes 1, 3, 1 become
    // 3, then the two single ones as they came.
    std::stable_sort(groups.begin(), groups.end(), [](const HistoryGroup& a, const HistoryGroup& b) {
        return a.entries.size() > b.entries.size();
    });
    return groups;
}

ui::View PillLibrarySheet::body(ui::Context& ctx) const {
    PillLibrary& lib = library ? *library : PillLibrary::shared();
    ctx.observe(lib);
    // Copied out of the view because the buttons call them after this body has returned. Either
    // may be empty, so each is checked before its call.
    const auto pick = onPick;
    const auto cancel = onCancel;
    ui::View header = ui::HStack({ui::Text("Library").font(ui::Font::system(15, ui::FontWeight::semibold)),
                                  ui::Spacer(),
                                  ui::Button("Done",
                                             [cancel] {
                                                 if (cancel) cancel();
                                             })
                                      .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                                      .tag("libraryDone")})
                          .padding(16);

    const std::vector<PillLibrary::InUseGroup> inUse = PillLibrary::inUseGroups();
    const std::vector<PillLibrary::Entry>& entries = lib.entries();
    const std::vector<PillLibrary::Entry>& history = lib.history();
    ui::View content;
    // Saved and history rows differ only in the date and in what deleting does. The pick handler
    // holds its own copy of the entry, so it doesn't depend on the library's vectors, which a
    // removal changes.
    auto entryRow = [&](const PillLibrary::Entry& entry, bool showDate, std::function<void()> onDelete) {
        std::string sub = subtitle(entry.slice);
        if (showDate) sub += " \u00B7 " + platform::mediumDateShortTime(entry.savedAt);
        return librarySheetRowBody(entry.slice, entry.title, sub, std::move(onDelete), [pick, entry] {
            if (pick) pick(PillLibrary::instantiate(entry));
        });
    };
    if (!inUse.empty() || !entries.empty() || !history.empty()) {
        std::vector<ui::View> items;
        if (!inUse.empty()) {
            items.push_back(librarySheetSectionHeader("In your menus"));
            for (const PillLibrary::InUseGroup& group : inUse) {
                items.push_back(librarySheetGroupLabel(group.title));
                // These rows come straight from the live menus and have no library entry, so their
                // title is worked out here and a pick goes through template_ instead of
                // instantiate.
                for (const SliceConfig& slice : group.slices)
                    items.push_back(librarySheetRowBody(slice, displayTitle(slice), subtitle(slice), nullptr,
                                                        [pick, slice] {
                                                            if (pick) pick(PillLibrary::template_(slice));
                                                        })
                                        .id(slice.id));
            }
        }
        if (!entries.empty()) {
            // The extra 12 above the header separates it from the section before; as the first
            // section it needs none, since the scroll content already has its own padding.
            items.push_back(librarySheetSectionHeader("Saved").padding(
                platform::EdgeInsets{inUse.empty() ? 0.0 : 12.0, 0, 0, 0}));
            for (const PillLibrary::Entry& entry : entries) {
                // The handler keeps the library's address and the entry's id, so a library passed
                // in must outlive the sheet's buttons.
                PillLibrary* held = &lib;
                const platform::Uuid id = entry.id;
                items.push_back(entryRow(entry, false, [held, id] { held->remove(id); }).id(entry.id));
            }
        }
        if (!history.empty()) {
            items.push_back(librarySheetSectionHeader("History").padding(platform::EdgeInsets{12, 0, 0, 0}));
            for (const HistoryGroup& group : historyGroups(history)) {
                items.push_back(librarySheetGroupLabel(group.title));
                for (const PillLibrary::Entry& entry : group.entries) {
                    PillLibrary* held = &lib;
                    const platform::Uuid id = entry.id;
                    // History entries are removed through removeHistory, saved ones through
                    // remove: the two lists are separate, and an id has to go to the list it came
                    // from.
                    items.push_back(entryRow(entry, true, [held, id] { held->removeHistory(id); }).id(entry.id));
                }
            }
        }
        content = ui::ScrollView(ui::VStack(std::move(items), 8, ui::HorizontalAlignment::leading).padding(16));
    } else {
        // Shown only when all three lists are empty. It stretches to fill the space under the
        // header, which keeps the message centred in the fixed frame.
        content = ui::VStack({ui::Symbol("books.vertical").font(ui::Font::system(26)).foreground(ui::Color::tertiary),
                              ui::Text("No pills yet").font(ui::Font::system(13, ui::FontWeight::medium)),
                              ui::Text("Build a pill and it shows up here \u2014 everything in your menus, plus what you save.")
                                  .font(ui::Font::system(11))
                                  .foreground(ui::Color::secondary)
                                  .multilineTextAlignment(ui::TextAlignment::center)},
                             6)
                      .padding(40)
                      .flexFrame(std::nullopt, std::nullopt, kLibrarySheetInfinity, std::nullopt, std::nullopt,
                                 kLibrarySheetInfinity);
    }
    return ui::VStack({header, ui::Divider(), content}, 0).frame(600, 700).focusEffectDisabled();
}

}  // namespace kestramond
