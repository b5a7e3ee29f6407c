/*
 * Works out ring suggestions and shortcut rankings from recorded usage and draws them with the
 * privacy controls. When the pane appears, a refresh computes the lists on a background queue and
 * hands them back on the main queue; a menu scan then fills in shortcut titles app by app. Two
 * generation counters decide which background results may still land. Actions that change the
 * setup edit a copy of the configuration and save it whole. The model must be owned by a
 * shared_ptr before it refreshes, because background work finds its way back through weak
 * pointers.
 */
#include "Kestramond/settings/RecommendationsPane.h"

#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/ProposalCard.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Kestramond/usage/UsageTally.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/PillIDs.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/DateText.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;

namespace {

// Just the value 1 takes the singular, so an empty history reads "0 days".
std::string paneDays(int days) { return std::to_string(days) + (days == 1 ? " day" : " days"); }

// The chord is normalized here, while the menu scan stores its titles under the keys it is given.
// Lookups match only as long as the scanner's keys use the same normalized form.
std::string paneLabelKey(const std::string& bundleId, const std::string& hotkey) {
    return bundleId + "|" + RecommendationEngine::normalized(hotkey);
}

}  // namespace

// No refresh starts here: during construction no shared_ptr owns the object, so weak_from_this()
// would be expired and refresh() would return at once. The pane's onAppear starts it instead.
RecommendationsModel::RecommendationsModel() {
    trackingOn = ConfigManager::shared().config().usageTracking;
    if (const auto stored = platform::UserDefaults::standard().stringArray(kDismissedKey))
        dismissedIDs.insert(stored->begin(), stored->end());
}

// Filters on reading instead of erasing from `proposals`, because a refresh replaces that list as
// a whole and would bring dismissed entries back. Applied proposals stay in the result; the card
// is told about them separately.
std::vector<SetupProposal> RecommendationsModel::visibleProposals() const {
    std::vector<SetupProposal> out;
    for (const SetupProposal& p : proposals)
        if (!dismissedIDs.contains(p.id)) out.push_back(p);
    return out;
}

void RecommendationsModel::refresh() {
    // Weighing 60 days of use takes longer than a frame: it runs off the main thread, on a copy
    // of the configuration, and the newest refresh's results replace the shown ones when done.
    const int generation = ++refreshGeneration;
    // The titles an older refresh's scan finds are dropped from now on.
    ++labelGeneration;
    // Weak, so the model can be freed while the analysis is still running; the results are then
    // thrown away.
    const std::weak_ptr<RecommendationsModel> weak = weak_from_this();
    if (weak.expired()) return;
    // The capture list is evaluated on the calling thread, so the worker gets its own
    // configuration and is unaffected by edits made while it runs.
    platform::GlobalQueue::async(
        platform::QualityOfService::userInitiated,
        [weak, generation, config = ConfigManager::shared().config()] {
            std::shared_ptr<const UsageTally> tally;
            // Also fills `tally`, which is dereferenced just below, so this call has to come
            // first.
            const UsageSnapshot snap = UsageObserver::shared().snapshot(tally);
            const RecommendationEngine::HotkeyScopes scopes = RecommendationEngine::hotkeyScopes(config);
            std::vector<SetupProposal> proposals =
                RecommendationEngine::proposals(snap, *tally, scopes.everywhere, scopes.perApp);
            std::vector<ShortcutStat> top = RecommendationEngine::topShortcuts(
                snap, scopes.everywhere, scopes.perApp, kTopShortcuts, false, &config);
            const int days = static_cast<int>(snap.chordsByDay.size());
            const std::optional<platform::Date> since = platform::parseIso8601(snap.since, false);
            // A start date alone is not enough. With a valid `since` but no chords and 0 days this
            // is false, the label stays empty and the privacy row says that nothing has been
            // collected.
            const bool dated = since && (!snap.chords.empty() || days >= 1);
            platform::MainQueue::async([weak, generation, proposals = std::move(proposals),
                                        top = std::move(top), days, since, dated]() mutable {
                const std::shared_ptr<RecommendationsModel> model = weak.lock();
                // If refresh 4 is still computing when refresh 5 starts, the counter reads 5 and
                // the results of 4 stop here, even if they arrive last.
                if (!model || model->refreshGeneration.load() != generation) return;
                model->proposals = std::move(proposals);
                model->topShortcuts = std::move(top);
                model->collectedDays = days;
                // Has to follow the assignment of `topShortcuts`, which decides the apps to scan.
                // The rows appear without waiting for the scan, using titles already known.
                model->resolveActionLabels();
                model->sinceLabel = dated ? platform::abbreviatedDate(*since) : std::string();
                model->notify();
            });
        });
}

// Reads the menus of the apps in `topShortcuts` in the background and merges the titles found into
// `actionLabels`. Taking a new generation makes a scan still in progress stop.
void RecommendationsModel::resolveActionLabels() {
    const int generation = ++labelGeneration;
    // A set, so an app with five listed shortcuts has its menus read once.
    std::set<std::string> apps;
    for (const ShortcutStat& stat : topShortcuts) apps.insert(stat.bundleId);
    std::weak_ptr<RecommendationsModel> weak = weak_from_this();
    const std::shared_ptr<RecommendationsModel> self = weak.lock();
    if (!self) return;
    // The scan reads the generation through the model it keeps alive.
    platform::GlobalQueue::async(
        platform::QualityOfService::utility,
        [self, weak, generation, apps, stats = topShortcuts] {
            for (const std::string& app : apps) {
                // Checked before each app, so an outdated scan reads no further menus. An app
                // already being read is finished, and its titles are dropped by the same check on
                // the main queue.
                if (self->labelGeneration.load() != generation) return;
                std::optional<MenuBarScanner::Labels> labels = MenuBarScanner::quickLabels(app);
                // An app that yields no labels is skipped, and titles found for it earlier remain.
                if (!labels) continue;
                // Posted once per app, so rows gain their names as soon as their own app is done
                // and a slow app does not hold up those before it.
                platform::MainQueue::async([weak, generation, app, stats,
                                            labels = std::move(*labels)] {
                    const std::shared_ptr<RecommendationsModel> model = weak.lock();
                    if (!model || model->labelGeneration.load() != generation) return;
                    // Merges instead of replacing the map, so titles of apps outside this scan
                    // survive.
                    for (const auto& [key, title] : labels) model->actionLabels[app + "|" + key] = title;
                    // These counts feed the log line only. They use the list as it was when the
                    // scan began: two titles found for three listed shortcuts are logged as 2/3.
                    int rows = 0, matched = 0;
                    for (const ShortcutStat& stat : stats) {
                        if (stat.bundleId != app) continue;
                        ++rows;
                        matched += model->actionLabels.contains(paneLabelKey(app, stat.chord));
                    }
                    DebugLog::write([&] {
                        return "[MENUSCAN] " + app + ": " + std::to_string(matched) + "/" +
                               std::to_string(rows) + " visible rows matched a menu item";
                    });
                    model->notify();
                });
            }
        });
}

// Returns a copy of the pills with known menu titles filled in. Without a bundle ID there is no
// app to look titles up under, so the pills come back unchanged; pills with no hotkey or no known
// title keep their own name and label.
std::vector<SliceConfig> RecommendationsModel::named(const std::vector<SliceConfig>& pills,
                                                     const std::optional<std::string>& bundleId) const {
    if (!bundleId) return pills;
    std::vector<SliceConfig> out = pills;
    for (SliceConfig& pill : out) {
        if (pill.hotkey.empty()) continue;
        if (const auto title = actionLabels.find(paneLabelKey(*bundleId, pill.hotkey));
            title != actionLabels.end()) {
            pill.name = title->second;
            pill.label = title->second;
        }
    }
    return out;
}

// Empty until the scan has found a title for this app and chord, so callers need a fallback;
// makePill() uses the formatted chord.
std::optional<std::string> RecommendationsModel::actionTitle(const ShortcutStat& stat) const {
    const auto found = actionLabels.find(paneLabelKey(stat.bundleId, stat.chord));
    if (found == actionLabels.end()) return std::nullopt;
    return found->second;
}

// Ranks again on the calling thread and leaves proposals and day count alone. It reads the live
// configuration, so apply() calls it after saving.
void RecommendationsModel::recomputeTopShortcuts() {
    const UsageSnapshot snap = UsageObserver::shared().snapshot();
    const RadialConfig& config = ConfigManager::shared().config();
    const RecommendationEngine::HotkeyScopes scopes = RecommendationEngine::hotkeyScopes(config);
    topShortcuts = RecommendationEngine::topShortcuts(snap, scopes.everywhere, scopes.perApp,
                                                      kTopShortcuts, false, &config);
}

// A proposal with a bundle ID is merged into that app's own menu; one without becomes a new layer
// in the universal menu. Both work on a copy, which takes effect through save().
void RecommendationsModel::apply(const SetupProposal& proposal) {
    RadialConfig copy = ConfigManager::shared().config();
    if (proposal.bundleId) {
        std::vector<SliceConfig> pills = named(proposal.slices, proposal.bundleId);
        if (const std::optional<LayerRef> target =
                copy.editableStartRef(MenuStoreKey::context(*proposal.bundleId))) {
            std::vector<SliceConfig> existing = copy.slices(*target).value_or(std::vector<SliceConfig>{});
            // Compared in normalized form, so one chord spelled two ways counts as the same. If
            // the menu holds A and B and the proposal brings B and C, only C is added. Pills
            // without a hotkey have nothing to compare and are added regardless.
            std::set<std::string> present;
            for (const SliceConfig& pill : existing)
                if (!pill.hotkey.empty()) present.insert(RecommendationEngine::normalized(pill.hotkey));
            std::vector<SliceConfig> fresh;
            for (SliceConfig& pill : pills)
                if (pill.hotkey.empty() || !present.contains(RecommendationEngine::normalized(pill.hotkey)))
                    fresh.push_back(std::move(pill));
            if (!fresh.empty()) {
                // The new pills go through remint() with the IDs already in use before they join
                // the menu, since two pills must not share an ID.
                std::unordered_set<platform::Uuid> taken = copy.takenPillIDs(*target);
                PillIDs::remint(fresh, taken);
                // Appending keeps the user's existing pills first and in their order.
                existing.insert(existing.end(), fresh.begin(), fresh.end());
                copy.setSlices(std::move(existing), *target);
            }
        }
    } else {
        (void)copy.addLayer(std::string(MenuStoreKey::universal), proposal.title, proposal.slices);
    }
    ConfigManager::shared().save(copy);
    // With saving latched off, the proposal is not marked as applied, so the card does not claim a
    // change that was not stored.
    if (ConfigManager::shared().saveLatchedOff()) return;
    appliedIDs.insert(proposal.id);
    recomputeTopShortcuts();
    notify();
}

// Stores the whole set of dismissed IDs each time, and the constructor reads it back, so a
// dismissal outlasts this model. `appliedIDs`, in contrast, lives in memory only.
void RecommendationsModel::dismissProposal(const SetupProposal& proposal) {
    dismissedIDs.insert(proposal.id);
    platform::UserDefaults::standard().set(
        kDismissedKey, std::vector<std::string>(dismissedIDs.begin(), dismissedIDs.end()));
    notify();
}

// Adds the shortcut as a pill at the end of the app's starting layer, unless a layer of that app's
// menu already has the chord. The refresh at the end runs in either case.
void RecommendationsModel::makePill(const ShortcutStat& stat) {
    const std::string chordKey = RecommendationEngine::normalized(stat.chord);
    const std::optional<std::string> title = actionTitle(stat);
    RadialConfig copy = ConfigManager::shared().config();
    const std::string key = MenuStoreKey::context(stat.bundleId);
    bool held = false;
    copy.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        // Layers of other menus are passed over: the same chord there does not stop this app from
        // getting its own pill.
        if (ref.menu != key) return false;
        for (const SliceConfig& pill : pills)
            if (!pill.hotkey.empty() && RecommendationEngine::normalized(pill.hotkey) == chordKey)
                held = true;
        return held;
    });
    if (!held)
        if (const std::optional<LayerRef> target = copy.editableStartRef(key)) {
            SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
            // Without a menu title the name stays unset, while the label falls back to the
            // formatted chord so the pill still shows some text.
            pill.name = title;
            pill.label = title ? *title : HotkeyDisplay::format(stat.chord);
            pill.icon = "";
            pill.hotkey = stat.chord;
            std::vector<SliceConfig> pills = copy.slices(*target).value_or(std::vector<SliceConfig>{});
            pills.push_back(std::move(pill));
            // Saves only when the layer accepted the new list.
            if (copy.setSlices(std::move(pills), *target)) ConfigManager::shared().save(copy);
        }
    refresh();
}

// Writing the current value again returns early, so it causes neither a save nor a redraw.
void RecommendationsModel::setTracking(bool on) {
    if (trackingOn == on) return;
    trackingOn = on;
    RadialConfig copy = ConfigManager::shared().config();
    copy.usageTracking = on;
    ConfigManager::shared().save(copy);
    notify();
}

// The data goes first, so the refresh takes its snapshot after the deletion. That refresh also
// raises the generation, which keeps results computed from the old data from reappearing.
// Dismissals are forgotten too, so the same proposals may show up again; the tracking switch is
// left as it is.
void RecommendationsModel::deleteEverything() {
    UsageObserver::shared().deleteAll();
    dismissedIDs.clear();
    platform::UserDefaults::standard().remove(kDismissedKey);
    appliedIDs.clear();
    refresh();
}

ui::View RecommendationsPane::body(ui::Context& ctx) const {
    // Kept as view state, so rebuilding the body finds the same model with its lists and titles.
    // make_shared provides the ownership that weak_from_this() relies on.
    const std::shared_ptr<RecommendationsModel> model =
        ctx.stateMade<std::shared_ptr<RecommendationsModel>>("model", [] {
               return std::make_shared<RecommendationsModel>();
           }).get();
    // Connects notify() to the redraw of this pane; without it, results arriving from the
    // background would change the model but not the screen.
    model->changed = ctx.invalidator();
    const std::weak_ptr<RecommendationsModel> weak = model;
    // Wraps a model action for use in a control. It holds the model weakly, so a callback that
    // outlives the model does nothing.
    auto act = [weak](std::function<void(RecommendationsModel&)> step) {
        return [weak, step] {
            if (const auto m = weak.lock()) step(*m);
        };
    };

    // Suggested setups.
    const std::vector<SetupProposal> visible = model->visibleProposals();
    // Existing suggestions win over both messages, so they stay visible with tracking switched
    // off. The tracking state only picks the text for an empty list.
    ui::View setups;
    if (!visible.empty()) {
        std::vector<ui::View> cards;
        for (std::size_t i = 0; i < visible.size(); ++i) {
            const SetupProposal& p = visible[i];
            // Titles go into a copy for display, while the buttons capture the untouched proposal.
            // apply() looks the titles up again and so uses those known at the moment of the
            // click.
            SetupProposal shown = p;
            shown.slices = model->named(p.slices, p.bundleId);
            std::vector<ui::View> parts;
            if (i > 0) parts.push_back(ui::View(SettingsRowDivider{}));
            parts.push_back(ui::View(ProposalCard{
                shown, model->appliedIDs.contains(p.id),
                act([p](RecommendationsModel& m) { m.apply(p); }),
                act([p](RecommendationsModel& m) { m.dismissProposal(p); })}));
            // Identified by proposal instead of position, so dismissing the first card does not
            // hand its identity to the second.
            cards.push_back(ui::VStack(std::move(parts), 0).id(p.id));
        }
        setups = ui::VStack(std::move(cards), 0);
    } else if (model->trackingOn) {
        setups = ui::VStack(
            {ui::Text("No suggestions yet — keep using your Mac normally.").foreground(Color::primary),
             ui::Text("Suggestions appear once a few days of shortcut habits build up (" +
                      paneDays(model->collectedDays) + " collected so far).")
                 .font(Font::system(10))
                 .foreground(Color::secondary)},
            6, ui::HorizontalAlignment::leading)
                     .padding(EdgeInsets{6, 0, 6, 0});
    } else {
        setups = ui::VStack(
            {ui::Text("Usage tracking is off, so no data is being collected.").foreground(Color::primary),
             ui::Text("Turn on tracking below to start building suggestions.")
                 .font(Font::system(10))
                 .foreground(Color::secondary)},
            6, ui::HorizontalAlignment::leading)
                     .padding(EdgeInsets{6, 0, 6, 0});
    }
    const ui::View suggestions(SettingsSection{
        "Suggested setups",
        "Built from how you actually use this Mac — frequent shortcuts, awkward chords, "
        "most-switched apps. Confidence grows as more days of data come in.",
        ui::Button(ui::Symbol("arrow.clockwise"), act([](RecommendationsModel& m) { m.refresh(); }))
            .buttonStyle(ui::ButtonStyle::borderless)
            .help("Re-analyze your usage data"),
        false, setups});

    // Most-used shortcuts.
    ui::View rows;
    if (!model->topShortcuts.empty()) {
        std::vector<ui::View> list;
        for (std::size_t i = 0; i < model->topShortcuts.size(); ++i) {
            const ShortcutStat& stat = model->topShortcuts[i];
            std::vector<ui::View> parts;
            if (i > 0) parts.push_back(ui::View(SettingsRowDivider{}));
            // The action captures its own copy of `stat`, because a refresh may replace
            // `topShortcuts` before the button is pressed.
            parts.push_back(ui::View(ShortcutStatRow{
                stat, model->actionTitle(stat),
                act([stat](RecommendationsModel& m) { m.makePill(stat); })}));
            list.push_back(ui::VStack(std::move(parts), 0).id(stat.id));
        }
        rows = ui::VStack(std::move(list), 0);
    } else {
        rows = ui::Text("Nothing recorded yet.").foreground(Color::secondary).padding(EdgeInsets{6, 0, 6, 0});
    }
    const ui::View shortcuts(SettingsSection{
        "Your most-used shortcuts",
        "Ranked by how often you press them and how awkward the chord is. Names come from the "
        "app's own menu bar (the app must be running; global hotkeys like launchers live in no "
        "menu and stay unnamed). \"Make pill\" adds the shortcut to that app's context menu.",
        {}, false, rows});

    // Privacy.
    const std::string status = model->sinceLabel.empty()
                                   ? std::string("No data collected yet")
                                   : "Collecting since " + model->sinceLabel + " · " +
                                         paneDays(model->collectedDays);
    const std::filesystem::path file = ConfigManager::shared().configDir() / UsageObserver::kFileName;
    // Reads as off once the model is gone. Writes go through setTracking(), which saves the
    // configuration as well as changing the switch.
    const ui::Binding<bool> tracking{
        [weak] {
            const auto m = weak.lock();
            return m && m->trackingOn;
        },
        [weak](bool on) {
            if (const auto m = weak.lock()) m->setTracking(on);
        }};
    // The "Delete All…" button just raises this flag. The dialog lowers it through the setter, and
    // the data is removed only by the dialog's own button.
    const ui::Binding<bool> confirming{
        [weak] {
            const auto m = weak.lock();
            return m && m->confirmingDelete;
        },
        [weak](bool on) {
            if (const auto m = weak.lock()) {
                m->confirmingDelete = on;
                m->notify();
            }
        }};
    const ui::View privacyRows = ui::VStack(
        {ui::View(SettingsRow{"Track usage for suggestions", std::string("chart.bar"),
                              ui::Toggle(tracking, ui::Text("Track usage for suggestions"))
                                  .toggleStyle(ui::ToggleStyle::switch_)
                                  .labelsHidden()
                                  .controlSize(ui::ControlSize::small)
                                  .scaleEffect(0.85)}),
         ui::View(SettingsRowDivider{}),
         ui::View(SettingsRow{
             status, std::nullopt,
             ui::HStack({ui::Button("Show Data",
                                    [file] {
                                        platform::Workspace::shared().activateFileViewerSelecting({file});
                                    })
                             .controlSize(ui::ControlSize::small),
                         ui::Button(
                             "Delete All…",
                             act([](RecommendationsModel& m) {
                                 m.confirmingDelete = true;
                                 m.notify();
                             }),
                             ui::ButtonRole::destructive)
                             .controlSize(ui::ControlSize::small)},
                        8),
             true})},
        0);
    const ui::View privacy =
        ui::View(SettingsSection{"Privacy",
                                 "Everything stays on this Mac in " +
                                     ConfigManager::shared().configDir().string() +
                                     "/usage.json — only counts of modifier shortcuts and app "
                                     "switches, never what you type. Delete it any time.",
                                 {}, false, privacyRows})
            .confirmationDialog(
                "Delete all collected usage data?", confirming,
                {ui::AlertButton{"Delete Everything", ui::ButtonRole::destructive,
                                 act([](RecommendationsModel& m) { m.deleteEverything(); })}},
                "Counts, app switches and the data file are removed. Suggestions start over from zero.");

    // Fills the lists, which are empty in a new model, and brings them up to date when the pane
    // appears again.
    return ui::VStack({suggestions, shortcuts, privacy}, 18, ui::HorizontalAlignment::leading)
        .onAppear(act([](RecommendationsModel& m) { m.refresh(); }));
}

}  // namespace kestramond
