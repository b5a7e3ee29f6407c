// Pills made for the app in front: the shortcuts its own menus offer, and the shortcuts the user
// presses in it. The menus are read and the usage ranked off the main thread; the lists are
// replaced on it, only when their content changed.

#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/actions/MenuBarScanner.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/usage/RecommendationEngine.h"
#include "Kestramond/usage/UsageObserver.h"
#include "KestramondCore/guides/CommandGlyph.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// The command's glyph by its title, else by its chord; only a symbol that exists.
std::string forAppGlyph(const std::string& label, const std::string& chord) {
    std::optional<std::string> symbol = CommandGlyph::symbolForTitle(label);
    if (!symbol) symbol = CommandGlyph::symbolForChord(chord);
    return symbol && SFSymbolCache::isValid(*symbol) ? *symbol : std::string();
}

SliceConfig forAppPill(const std::string& label, const std::string& hotkey,
                       const std::string& bundleId) {
    SliceConfig pill;
    pill.label = label;
    pill.icon = forAppGlyph(label, hotkey);
    pill.hotkey = hotkey;
    pill.actionType = "appHotkey";
    pill.bundleId = bundleId;
    return pill;
}

}  // namespace

void PillLibrary::refreshForApp(const std::string& bundleId) {
    if (bundleId.empty()) {
        forAppScannedBid_.clear();
        setIfChanged(forAppPills, {});
        if (!forAppName().empty()) forAppName = std::string();
        return;
    }
    // Rebuilt only when the front app changes, even when its last scan found nothing.
    if (bundleId == forAppScannedBid_) return;
    forAppScannedBid_ = bundleId;
    const std::string name = AppName::display(bundleId);
    std::weak_ptr<PillLibrary> weak = weak_from_this();
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [weak, bundleId, name] {
        const std::vector<DiscoveredShortcut> scan =
            MenuBarScanner::quickScan(bundleId).value_or(std::vector<DiscoveredShortcut>{});
        std::vector<SliceConfig> pills;
        for (std::size_t i = 0; i < scan.size() && i < forAppCap; ++i)
            pills.push_back(forAppPill(scan[i].label, scan[i].hotkeyNatural, bundleId));
        platform::MainQueue::async([weak, pills = std::move(pills), name] {
            const std::shared_ptr<PillLibrary> self = weak.lock();
            if (!self) return;
            self->setIfChanged(self->forAppPills, pills);
            if (self->forAppName() != name) self->forAppName = name;
        });
    });
}

void PillLibrary::refreshUsedInApp(const std::string& bundleId) {
    if (bundleId.empty()) {
        setIfChanged(usedInAppPills, {});
        return;
    }
    std::weak_ptr<PillLibrary> weak = weak_from_this();
    platform::GlobalQueue::async(
        platform::QualityOfService::userInitiated,
        [weak, bundleId, config = ConfigManager::shared().config(),
         now = platform::Clock::shared().now()] {
            const UsageSnapshot snap = UsageObserver::shared().snapshot();
            const RecommendationEngine::HotkeyScopes scopes = RecommendationEngine::hotkeyScopes(config);
            std::vector<ShortcutStat> here;
            for (ShortcutStat& stat : RecommendationEngine::topShortcuts(
                     snap, scopes.everywhere, scopes.perApp, 400, true, &config))
                if (stat.bundleId == bundleId) here.push_back(std::move(stat));
            here = RecommendationEngine::recentFirst(here, snap, now);
            if (here.size() > usedInAppCap) here.resize(usedInAppCap);

            std::map<std::string, platform::Date> when;
            std::vector<SliceConfig> pills;
            if (!here.empty()) {
                for (const ShortcutStat& stat : here)
                    if (const auto used = snap.lastUsed.find(stat.id); used != snap.lastUsed.end())
                        when[stat.chord] = platform::Date{used->second};
                const MenuBarScanner::Labels labels =
                    MenuBarScanner::quickLabels(bundleId).value_or(MenuBarScanner::Labels{});
                for (const ShortcutStat& stat : here) {
                    std::string label;
                    if (const auto named = labels.find(RecommendationEngine::normalized(stat.chord));
                        named != labels.end())
                        label = named->second;
                    else if (const std::optional<PillMatch> held = config.pillCarryingHotkey(stat.chord);
                             held && !held->slice.label.empty())
                        label = held->slice.label;
                    else
                        label = HotkeyDisplay::format(stat.chord);
                    pills.push_back(forAppPill(label, stat.chord, bundleId));
                }
            }
            platform::MainQueue::async([weak, when = std::move(when), pills = std::move(pills)] {
                const std::shared_ptr<PillLibrary> self = weak.lock();
                if (!self) return;
                if (self->usedInAppWhen() != when) self->usedInAppWhen = when;
                self->setIfChanged(self->usedInAppPills, pills);
            });
        });
}

}  // namespace kestramond
