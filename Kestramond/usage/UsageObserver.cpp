#include "Kestramond/usage/UsageObserver.h"

#include <cstdio>
#include <utility>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/usage/UsageTally.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "KestramondCore/insights/SuggestionNudge.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

constexpr std::uint64_t kUsageChordMods =
    ModifierFlags::control | ModifierFlags::option | ModifierFlags::command;
constexpr std::uint64_t kUsageNamedMods = kUsageChordMods | ModifierFlags::shift;

std::string usageNowIso() { return platform::iso8601(platform::Clock::shared().now()); }

}  // namespace

std::atomic<int>& UsageObserver::trackingGate() {
    static std::atomic<int> gate{-1};
    return gate;
}

UsageObserver& UsageObserver::shared() {
    static UsageObserver& instance = *[] {
        auto* made = new UsageObserver;
        made->queue_ = new platform::SerialQueue(kQueueLabel);
        platform::ResetHooks::add("UsageObserver", [made] {
            made->session_.fetch_add(1);
            made->queue_->discardPending();
            made->counts_ = {};
            made->tally_ = std::make_shared<UsageTally>();
            made->lastFrontApp_.reset();
            made->dirty_ = false;
            made->keepAside_ = false;
            made->saveTimer_.invalidate();
            made->saveTimer_ = {};
            trackingGate().store(-1);
            made->started_.store(false);
        });
        return made;
    }();
    instance.startIfNeeded();
    return instance;
}

std::string UsageObserver::dayKey(platform::Date date) {
    const platform::DateParts p = platform::dateParts(date, platform::TimeZone::current());
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    return text;
}

std::filesystem::path UsageObserver::file() const {
    return ConfigManager::shared().configDir() / kFileName;
}

void UsageObserver::startIfNeeded() {
    if (started_.load(std::memory_order_acquire)) return;
    static std::mutex starting;
    std::lock_guard lock(starting);
    if (started_.load()) return;
    start();
    started_.store(true, std::memory_order_release);
}

void UsageObserver::start() {
    const std::uint64_t session = session_.fetch_add(1) + 1;
    counts_ = {};
    counts_.since = usageNowIso();
    tally_ = std::make_shared<UsageTally>();
    lastFrontApp_.reset();
    dirty_ = false;
    queue_->async([this, session] {
        if (session_.load() == session) load();
    });

    auto readGate = [] {
        trackingGate().store(ConfigManager::shared().config().usageTracking ? 1 : 0);
    };
    if (platform::MainQueue::isCurrent()) readGate();
    platform::MainQueue::async([this, session, readGate] {
        if (session_.load() != session) return;
        readGate();
        saveTimer_ = platform::Timer::scheduled(platform::RunLoop::main(), kSaveInterval, true,
                                                [this, session](platform::Timer&) {
                                                    if (session_.load() == session) saveIfDirty();
                                                });
    });
    platform::NotificationCenter::default_().addObserver(
        std::string(ConfigNotifications::configDidChange),
        [this, session, readGate](const platform::Notification&) {
            if (session_.load() == session) readGate();
        });
    platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceDidActivateApplicationNotification,
        [this, session](const platform::Notification& note) {
            if (session_.load() != session) return;
            const auto pid = note.value<std::int64_t>(platform::kWorkspaceApplicationKey);
            if (!pid) return;
            const auto app = platform::Workspace::shared().application(static_cast<pid_t>(*pid));
            if (!app || !app->bundleIdentifier) return;
            recordActivation(*app->bundleIdentifier);
        });
    platform::NotificationCenter::default_().addObserver(
        platform::kApplicationWillTerminateNotification,
        [this, session](const platform::Notification&) {
            if (session_.load() == session) flushSync();
        });
}

bool UsageObserver::tracking() const {
    if (platform::MainQueue::isCurrent())
        return ConfigManager::shared().config().usageTracking;
    return trackingGate().load() == 1;
}

void UsageObserver::recordChord(std::uint16_t keyCode, std::uint64_t flags) {
    const int gate = trackingGate().load();
    const std::uint64_t session = session_.load();
    if (gate == 0) return;
    if (gate < 0) {
        // The configuration has not been looked at yet: the main thread does it once.
        platform::MainQueue::async([this, session, keyCode, flags] {
            if (session_.load() != session) return;
            trackingGate().store(ConfigManager::shared().config().usageTracking ? 1 : 0);
            if (trackingGate().load() == 1) recordChord(keyCode, flags);
        });
        return;
    }
    // The session, the key and the modifier bits in one word keep the hand-off within the
    // block's inline storage: the tap's thread allocates nothing.
    const std::uint64_t packed =
        (session << 32) | (((flags >> 16) & 0xFF) << 16) | static_cast<std::uint64_t>(keyCode);
    queue_->async([this, packed] {
        if ((session_.load() & 0xFFFFFFFF) != packed >> 32) return;
        count(static_cast<std::uint16_t>(packed & 0xFFFF), ((packed >> 16) & 0xFF) << 16);
    });
}

void UsageObserver::count(std::uint16_t keyCode, std::uint64_t flags) {
    if (!(flags & kUsageChordMods)) return;
    const std::optional<std::string> chord = KeyCodeMap::chord(keyCode, flags & kUsageNamedMods);
    if (!chord) return;
    std::string app = "unknown";
    if (const auto front = platform::Workspace::shared().frontmostApplication();
        front && front->bundleIdentifier && !front->bundleIdentifier->empty())
        app = *front->bundleIdentifier;
    const std::string key = app + "|" + *chord;
    const std::int64_t total = ++counts_.chords[key];
    if (total == SuggestionNudge::shortcutUses)
        platform::MainQueue::async([app, chord = *chord] {
            if (onShortcutUsedOften) onShortcutUsedOften(app, chord);
        });
    const platform::Date now = platform::Clock::shared().now();
    const std::string day = dayKey(now);
    ++counts_.chordsByDay[day][key];
    counts_.lastUsed[key] = now.secondsSince1970;
    tally_->counted(key, day);
    dirty_ = true;
}

void UsageObserver::recordActivation(const std::string& bundleId) {
    if (!tracking()) return;
    if (bundleId == platform::Bundle::main().identifier()) return;
    const std::uint64_t session = session_.load();
    queue_->async([this, session, bundleId] {
        if (session_.load() != session) return;
        ++counts_.appActivations[bundleId];
        if (lastFrontApp_ && *lastFrontApp_ != bundleId)
            ++counts_.appPairs[*lastFrontApp_ + ">" + bundleId];
        lastFrontApp_ = bundleId;
        dirty_ = true;
    });
}

void UsageObserver::load() {
    const platform::FileContents read = platform::Files::read(file());
    if (!read.ok()) return;
    // Runs before any count is queued: nothing counted yet is replaced.
    UsageSnapshot::FileRead stored = UsageSnapshot::read(read.bytes);
    if (!stored.hasSince) stored.snapshot.since = counts_.since;
    counts_ = std::move(stored.snapshot);
    tally_ = std::make_shared<UsageTally>(counts_);
    if (!stored.whole) keepAside_ = true;
}

void UsageObserver::saveIfDirty() {
    const std::uint64_t session = session_.load();
    queue_->async([this, session] {
        if (session_.load() == session) writeLocked();
    });
}

void UsageObserver::flushSync() {
    queue_->sync([this] { writeLocked(); });
}

void UsageObserver::writeLocked() {
    if (!dirty_) return;
    dirty_ = false;
    const std::filesystem::path path = file();
    platform::Files::createDirectories(path.parent_path());
    if (keepAside_ && platform::Files::exists(path)) {
        const std::string aside = std::string(kFileName) + ".bak-unreadable-" +
                                  ConfigManager::backupStamp(platform::Clock::shared().now());
        (void)platform::Files::copy(path, path.parent_path() / aside);
    }
    keepAside_ = false;
    (void)platform::Files::writeAtomically(path, counts_.encoded());
}

UsageSnapshot UsageObserver::snapshot() {
    UsageSnapshot copy;
    queue_->sync([&] { copy = counts_; });
    return copy;
}

UsageSnapshot UsageObserver::snapshot(std::shared_ptr<const UsageTally>& tally) {
    UsageSnapshot copy;
    queue_->sync([&] {
        copy = counts_;
        tally = std::make_shared<const UsageTally>(*tally_);
    });
    return copy;
}

void UsageObserver::deleteAll() {
    queue_->sync([this] {
        const std::string since = usageNowIso();
        counts_ = {};
        counts_.since = since;
        tally_ = std::make_shared<UsageTally>();
        dirty_ = false;
        keepAside_ = false;
        (void)platform::Files::remove(file());
    });
}

}  // namespace kestramond
