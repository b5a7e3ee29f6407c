#include "Kestramond/insights/SuggestionNudger.h"

#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/PointerCapsule.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/usage/UsageObserver.h"
#include "KestramondCore/library/ClipSuggest.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

const char* nudgerBool(bool value) { return value ? "true" : "false"; }

bool nudgerLaunches(const SliceConfig& pill, const std::string& bundleId) {
    return pill.actionType == std::optional<std::string>("launch") && pill.bundleId == bundleId;
}

}  // namespace

SuggestionNudger& SuggestionNudger::shared() {
    static SuggestionNudger& instance = *[] {
        auto* made = new SuggestionNudger;
        platform::ResetHooks::add("SuggestionNudger", [made] {
            made->timer_.invalidate();
            made->timer_ = {};
            made->lastShownAt_.reset();
            made->begun_ = false;
        });
        return made;
    }();
    if (!instance.begun_) instance.begin();
    return instance;
}

void SuggestionNudger::begin() {
    begun_ = true;
    lastChange_ = platform::Pasteboard::general().changeCount();
    startedAt_ = platform::Clock::shared().now();
}

bool SuggestionNudger::enabled() {
    return platform::UserDefaults::standard().boolean(kEnabledKey).value_or(true);
}

void SuggestionNudger::start() {
    if (timer_.isValid()) return;
    // The instance lives as long as the process; a reset between tests stops the timer.
    timer_ = platform::Timer::scheduled(platform::RunLoop::main(), kPollInterval, true,
                                        [this](platform::Timer&) { checkPasteboard(); });
    platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceDidLaunchApplicationNotification,
        [this](const platform::Notification& note) {
            if (const auto pid = note.value<std::int64_t>(platform::kWorkspaceApplicationKey))
                appLaunched(*pid);
        },
        platform::NotificationCenter::Delivery::mainQueue);
}

void SuggestionNudger::checkPasteboard() {
    platform::Pasteboard& board = platform::Pasteboard::general();
    const int change = board.changeCount();
    if (change == lastChange_) return;
    lastChange_ = change;

    const std::optional<platform::RunningApplication> front =
        platform::Workspace::shared().frontmostApplication();
    const std::optional<std::string> frontId = front ? front->bundleIdentifier : std::nullopt;
    if (!frontId || *frontId == platform::Bundle::main().identifier()) return;

    std::optional<ClipSuggest::Suggestion> link = ClipSuggest::parse(board.string());
    if (!link)
        if (const std::optional<std::string> url = board.readURL()) link = ClipSuggest::parse(*url);
    const RadialConfig& config = ConfigManager::shared().config();
    if (link) {
        offer(SuggestionNudge::Kind::link, "link|" + link->url, link->label,
              config.pillCarryingScript(link->url).has_value());
        return;
    }
    const std::vector<std::string> files = board.fileURLs();
    if (files.empty()) return;
    const std::string& path = files.front();
    offer(SuggestionNudge::Kind::file, "file|" + path,
          std::filesystem::path(path).filename().string(),
          config.pillCarryingScript(path).has_value());
}

void SuggestionNudger::appLaunched(long long pid) {
    const std::optional<platform::RunningApplication> app =
        platform::Workspace::shared().application(static_cast<pid_t>(pid));
    if (!app || app->activationPolicy != platform::ActivationPolicy::regular ||
        !app->bundleIdentifier || app->bundleIdentifier->empty())
        return;
    const std::string& bundleId = *app->bundleIdentifier;
    if (bundleId == platform::Bundle::main().identifier()) return;
    bool isPill = false;
    forEachPillWithHome(ConfigManager::shared().config(),
                        [&](const SliceConfig& pill, const PillHome&) {
                            if (isPill) return;
                            if (nudgerLaunches(pill, bundleId)) {
                                isPill = true;
                                return;
                            }
                            if (pill.altActionBox && !pill.altActionBox->empty())
                                isPill = nudgerLaunches(pill.altActionBox->front(), bundleId);
                        });
    offer(SuggestionNudge::Kind::app, "app|" + bundleId, AppName::display(bundleId), isPill);
}

void SuggestionNudger::shortcutUsed(const std::string& bundleId, const std::string& chord) {
    const bool isPill = ConfigManager::shared().config().pillCarryingHotkey(chord).has_value();
    std::string name;
    for (const std::string& chip : HotkeyDisplay::chips(chord)) name += chip;
    name += " in " + AppName::display(bundleId);
    offer(SuggestionNudge::Kind::shortcut, "shortcut|" + bundleId + "|" + chord, name, isPill);
}

void SuggestionNudger::offer(SuggestionNudge::Kind kind, const std::string& key,
                             const std::string& name, bool alreadyAPill) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const platform::Date nowDate = platform::Clock::shared().now();
    const std::string today = UsageObserver::dayKey(nowDate);
    if (defaults.string(kDayKey) != today) {
        defaults.set(kDayKey, today);
        defaults.set(kCountKey, std::int64_t{0});
    }
    SuggestionNudge::State state;
    if (const auto shown = defaults.stringArray(kShownKey))
        state.shownKeys.insert(shown->begin(), shown->end());
    state.lastShownAt = lastShownAt_;
    state.shownToday = static_cast<int>(defaults.integer(kCountKey).value_or(0));

    const double now = nowDate.secondsSince1970;
    const RingPresence* ring = RingPresence::current();
    const bool menuOpen = ring && ring->isVisible();
    const std::string stored = SuggestionNudge::storedKey(key);
    const std::string_view kindName = SuggestionNudge::toString(kind);
    if (!SuggestionNudge::shows(stored, alreadyAPill, menuOpen, enabled(), state, now,
                                now - startedAt_.secondsSince1970)) {
        DebugLog::write([&] {
            return "[NUDGE] " + std::string(kindName) + " — silent (pill=" +
                   nudgerBool(alreadyAPill) + " menu=" + nudgerBool(menuOpen) +
                   " seen=" + nudgerBool(state.shownKeys.contains(stored)) +
                   " today=" + std::to_string(state.shownToday) + ")";
        });
        return;
    }
    lastShownAt_ = now;
    state.shownKeys.insert(stored);
    std::vector<std::string> kept;
    kept.push_back(stored);
    for (const std::string& k : state.shownKeys) {
        if (kept.size() >= SuggestionNudge::keptKeys) break;
        if (k != stored) kept.push_back(k);
    }
    defaults.set(kShownKey, kept);
    const int count = state.shownToday + 1;
    defaults.set(kCountKey, std::int64_t{count});
    PointerCapsule::shared().flash(SuggestionNudge::text(kind, name), SuggestionNudge::showsFor,
                                   PointerCapsule::Owner::nudge);
    DebugLog::write([&] {
        return "[NUDGE] " + std::string(kindName) + " — shown (" + std::to_string(count) +
               " today)";
    });
}

}  // namespace kestramond
