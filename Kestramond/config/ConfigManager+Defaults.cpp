// The store's starting points and upgrades: the shipped defaults, the first config.json, the
// one-time filling of the App Launcher, and the step-by-step upgrade of older versions.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <exception>
#include <mutex>

#include "Kestramond/config/ConfigManager.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Supplies a configuration when there is none and brings an older one up to date. The bundled
// default-config.json is the preferred source for both the cached defaults and the first file on
// disk. Each path has its own fallback in code: the cached defaults fall back to a configuration
// without pills, the first file to one with the stock editing pills. The launcher filling and the
// version upgrade work on the configuration already held in config_, edit it through change() and
// finish with save(). Each is guarded by a value stored in that configuration, launcherSeeded or
// configVersion, so a repeated call returns early.
std::optional<std::string> readShippedResource() {
    auto resource = platform::Bundle::main().resource("default-config", "json");
    if (!resource) return std::nullopt;
    platform::FileContents contents = platform::Files::read(*resource);
    if (!contents.ok()) return std::nullopt;
    return std::move(contents.bytes);
}

// Under 60 s: the nearest whole second; from 60 s: the nearest whole minute. Halves go away
// from zero.
double roundedPomodoro(double seconds) {
    // The limit is tested before rounding, so 59.6 takes this branch and still becomes 60. Above
    // it, 89 gives 60 while 90 gives 120, because 1.5 minutes rounds up to 2.
    if (seconds < 60) return std::round(seconds);
    return std::round(seconds / 60) * 60;
}

}  // namespace

// The last resort of shippedDefaults(), used when the bundled resource is absent, unreadable or
// does not decode. It holds no pills, unlike the fallback that ensureDefaultConfig() writes to
// disk.
RadialConfig ConfigManager::builtInDefault() {
    return RadialConfig(RadialConfig::defaultTrigger, AppearanceConfig{}, {});
}

std::vector<SliceConfig> ConfigManager::stockPills() {
    struct Stock {
        const char* label;
        const char* icon;
        const char* hotkey;
    };
    static constexpr Stock stock[] = {
        {"Copy", "doc.on.doc", "cmd+c"},
        {"Paste", "doc.on.clipboard", "cmd+v"},
        {"Cut", "scissors", "cmd+x"},
        {"Undo", "arrow.uturn.backward", "cmd+z"},
        {"Redo", "arrow.uturn.forward", "cmd+shift+z"},
        {"Select All", "selection.pin.in.out", "cmd+a"},
    };
    // Where programs edit with Control, the pills post what they expect.
    const bool control = platform::SystemInfo::shared().editsWithControl();
    std::vector<SliceConfig> pills;
    for (const Stock& s : stock) {
        // Each call draws new random ids, so two results of stockPills() never share pill
        // identities even though their labels and hotkeys match.
        SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        pill.label = s.label;
        pill.icon = s.icon;
        pill.hotkey = s.hotkey;
        // Replaces the first three characters, turning "cmd+shift+z" into "ctrl+shift+z". Every
        // hotkey in the table must therefore begin with "cmd"; an entry starting with another
        // modifier would be mangled.
        if (control) pill.hotkey.replace(0, std::string_view("cmd").size(), "ctrl");
        pills.push_back(std::move(pill));
    }
    return pills;
}

const std::vector<std::string>& ConfigManager::stockLauncherApps() {
    static const std::vector<std::string> apps = {
        "com.apple.Safari", "com.apple.mail", "com.apple.MobileSMS",         "com.apple.finder",
        "com.apple.Notes",  "com.apple.iCal", "com.apple.systempreferences", "com.apple.Music",
    };
    return apps;
}

// Where the workspace keeps default applications, the list follows the order of the roles, and an
// application serving several roles appears once, at its first role. Roles without an application
// are skipped, so the result can be shorter than the stock list or even empty.
std::vector<std::string> ConfigManager::launcherSeedApps() {
    const platform::Workspace& workspace = platform::Workspace::shared();
    if (!workspace.keepsDefaultApplications()) return stockLauncherApps();
    std::vector<std::string> apps;
    for (platform::ApplicationRole role : platform::kApplicationRoles) {
        auto app = workspace.defaultApplication(role);
        if (app && !app->empty() && std::find(apps.begin(), apps.end(), *app) == apps.end())
            apps.push_back(std::move(*app));
    }
    return apps;
}

const RadialConfig& ConfigManager::shippedDefaults() {
    struct Holder {
        std::mutex mutex;
        std::optional<RadialConfig> value;
    };
    static Holder* holder = [] {
        auto* made = new Holder;  // kept for the life of the process
        // The hook empties the cached value but keeps the holder, so the next call reads the
        // resource again. It takes the same mutex as the lookup below.
        platform::ResetHooks::add("ConfigManager.shippedDefaults", [made] {
            std::lock_guard guard(made->mutex);
            made->value.reset();
        });
        return made;
    }();
    std::lock_guard guard(holder->mutex);
    if (!holder->value) {
        if (auto bytes = readShippedResource()) {
            try {
                holder->value = RadialConfig::decode(*bytes, nullptr);
            } catch (const std::exception&) {
                // An unusable resource counts as none.
            }
        }
        // Reached with no value both when the resource could not be read and when decoding threw,
        // so one fallback covers both. The result is cached too, and the resource is not tried
        // again until a reset.
        if (!holder->value) holder->value = builtInDefault();
    }
    return *holder->value;
}

void ConfigManager::ensureDefaultConfig() {
    if (platform::Files::exists(configFile())) return;
    platform::Files::createDirectories(configDir_);
    // The first file is created exclusively, so nothing that appeared meanwhile is replaced.
    // A failure is said and otherwise left to the load that follows.
    platform::FileResult created =
        platform::FileResult::failure(platform::FileOperation::write, EIO);
    if (auto shipped = readShippedResource()) {
        // The bundled bytes are written exactly as read, without decoding them first; whether they
        // are usable is found out by the load that follows.
        created = platform::Files::createExclusive(configFile(), *shipped);
    } else {
        try {
            RadialConfig first(RadialConfig::defaultTrigger, AppearanceConfig{}, stockPills());
            created = platform::Files::createExclusive(configFile(), first.encode());
        } catch (const std::exception& error) {
            // An encoding error leaves the result at its initial failure, so the message below
            // reports it instead of a success.
            created.detail = error.what();
        }
    }
    if (created.ok())
        platform::Console::write("Kestramond: Created default config at " + configFile().string());
    else
        platform::Console::write("Kestramond: Could not create a default config at " +
                                 configFile().string() + ": " + created.message());
}

// Fills the launcher at most once per configuration. Every path past the first check sets
// launcherSeeded and saves, so someone who later empties the launcher does not get the apps back
// at the next start.
void ConfigManager::backfillLauncherIfNeeded() {
    bool launcherHoldsPill = false;
    config_.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        if (ref.menu == MenuStoreKey::apps && !pills.empty()) launcherHoldsPill = true;
        return launcherHoldsPill;
    });
    if (config_.launcherSeeded) return;

    // One pill in any layer of the apps menu is enough to count as already arranged: the flag is
    // recorded and the pills stay as they are.
    if (launcherHoldsPill) {
        change([](RadialConfig& c) { c.launcherSeeded = true; });
        save(config_);
        return;
    }
    if (auto start = config_.startRef(std::string(MenuStoreKey::apps))) {
        std::vector<SliceConfig> pills;
        const std::vector<std::string> apps = launcherSeedApps();
        for (std::size_t seat = 0; seat < apps.size(); ++seat) {
            SliceConfig pill = SliceConfig::launch(apps[seat], true);
            // Seats follow the list order from 0, so eight apps take slots 0 to 7.
            pill.slot = static_cast<int>(seat);
            pills.push_back(std::move(pill));
        }
        // Counted before the pills are moved into the configuration, since the vector can't be
        // relied on afterwards and the message below still needs the number.
        const std::size_t count = pills.size();
        // An empty seed list leaves the menu alone, yet the flag is still set, so the filling is
        // not tried again later.
        if (count > 0) change([&](RadialConfig& c) { c.setSlices(std::move(pills), *start); });
        change([](RadialConfig& c) { c.launcherSeeded = true; });
        save(config_);
        if (count > 0)
            platform::Console::write("Kestramond: App Launcher backfilled with " +
                                     std::to_string(count) + " stock apps");
        return;
    }
    // The apps menu has no starting layer to fill, so only the flag is recorded.
    change([](RadialConfig& c) { c.launcherSeeded = true; });
    save(config_);
}

void ConfigManager::migrateDefaultsIfNeeded() {
    // The starting version is read once and the stored one changes only at the end, so a file at
    // version 1 passes through every step below. The steps build on each other's results: their
    // order in the code matters, not the order of their numbers.
    const std::int64_t v = config_.configVersion;
    if (v >= RadialConfig::currentVersion) return;

    // Each value moves only when it still holds the old default exactly, so tuned values stay.
    auto replace = [this](auto field, const auto& from, const auto& to) {
        // The accessor is used twice, on config_ to compare and on the configuration handed in by
        // change() to assign, so it must name the same field in both.
        if (field(config_) == from) change([&](RadialConfig& c) { field(c) = to; });
    };
    auto appearance = [](auto member) {
        return [member](RadialConfig & c) -> auto& {
            return c.appearance.*member;
        };
    };

    if (v <= 1) {
        replace(
            [](RadialConfig & c) -> auto& { return c.trailWidth; }, 12.0, 8.322058823529412);
        replace(
            [](RadialConfig & c) -> auto& { return c.trailLifetime; }, 0.55, 0.15);
        replace(
            [](RadialConfig & c) -> auto& { return c.trailOpacity; }, 0.82, 1.0);
        replace(
            [](RadialConfig & c) -> auto& { return c.trailColor; }, std::string(),
            std::string("#EAEAEA"));
        replace(
            [](RadialConfig & c) -> auto& { return c.trailStreamline; }, 0.35, 0.046875);
        replace(appearance(&AppearanceConfig::backdropSpotlight), true, false);
        replace(appearance(&AppearanceConfig::backdropSpotlightSize), 0.72, 1.0);
    }
    if (v <= 2) {
        // Unlike the replacements around it, this applies to any stored duration, including one
        // the user chose: 1490 seconds becomes 1500.
        change([](RadialConfig& c) { c.pomodoroWork = roundedPomodoro(c.pomodoroWork); });
        change([](RadialConfig& c) { c.pomodoroRest = roundedPomodoro(c.pomodoroRest); });
    }
    if (v <= 3) {
        using List = std::vector<std::string>;
        const List current = {"context", "window", "main", "switcher"};
        auto order = [](RadialConfig & c) -> auto& {
            return c.compassOrder;
        };
        // Two former orders lead to the same new one. After the first replacement the second no
        // longer matches, and any other arrangement is kept.
        replace(order, List{"main", "window", "context", "switcher"}, current);
        replace(order, List{"main", "context", "window", "switcher"}, current);
    }
    if (v <= 8)
        replace(
            [](RadialConfig & c) -> auto& { return c.hyperQuickPress; }, std::string("escape"),
            std::string("none"));
    auto spotSize = appearance(&AppearanceConfig::backdropSpotlightSize);
    auto softness = appearance(&AppearanceConfig::backdropSpotlightSoftness);
    if (v <= 9) {
        // Read after the version 1 step, which may already have turned 0.72 into 1.0. From version
        // 9 or older, either value goes to 1.6 here, then to 1.0 and finally to 1.2 in the steps
        // below.
        const double size = config_.appearance.backdropSpotlightSize;
        if (size == 1.0 || size == 0.72)
            change([](RadialConfig& c) { c.appearance.backdropSpotlightSize = 1.6; });
    }
    if (v <= 10) replace(spotSize, 1.6, 1.0);
    // Softness moves in two hops: 0.5 becomes 0.9 and then 0.62. A file at version 12 that holds
    // 0.9 takes only the second.
    if (v <= 11) replace(softness, 0.5, 0.9);
    if (v <= 12) replace(softness, 0.9, 0.62);
    if (v <= 13) replace(spotSize, 1.0, 1.2);
    // Caps Lock is handed over only when the hyper key is off; with both switched on, the pair is
    // left as it is.
    if (v <= 7 && config_.capsLockTrigger && !config_.hyperKey) {
        change([](RadialConfig& c) { c.hyperKey = true; });
        change([](RadialConfig& c) { c.capsLockTrigger = false; });
    }
    if (v <= 6 && (config_.cursorStyle == "ring" || config_.cursorStyle == "crosshair"))
        change([](RadialConfig& c) { c.cursorStyle = "dot"; });
    // Must run before the version 5 step, which looks for the values written here: grain goes from
    // 0.45 to 0.15 and then 0.3, tint from -0.45 to -0.2 and then 0.0. Saved looks do not pass
    // through this step, so a grain of 0.45 in one of them stays.
    if (v <= 4) {
        replace(appearance(&AppearanceConfig::backdropStrength), 0.8, 1.0);
        replace(appearance(&AppearanceConfig::backdropGrain), 0.45, 0.15);
        replace(appearance(&AppearanceConfig::backdropTint), -0.45, -0.2);
    }
    if (v <= 5) {
        // The veil values of the live look and of every saved look.
        auto veil = [&](auto look) {
            auto field = [look](auto member) {
                return [ look, member ](RadialConfig & c) -> auto& {
                    return look(c).*member;
                };
            };
            replace(field(&AppearanceConfig::veilBlurRadius), 28.0, 40.0);
            replace(field(&AppearanceConfig::veilSaturation), 1.25, 1.0);
            replace(field(&AppearanceConfig::backdropTint), -0.2, 0.0);
            replace(field(&AppearanceConfig::backdropGrain), 0.15, 0.3);
        };
        veil([](RadialConfig& c) -> AppearanceConfig& { return c.appearance; });
        // Profiles are reached by index because the accessor has to find the same profile in
        // whichever configuration it is given.
        for (std::size_t i = 0; i < config_.designProfiles.size(); ++i)
            veil([i](RadialConfig& c) -> AppearanceConfig& {
                return c.designProfiles[i].appearance;
            });
    }

    // Stamped last and saved even if no value moved, so the upgrade is not repeated on the next
    // load.
    change([](RadialConfig& c) { c.configVersion = RadialConfig::currentVersion; });
    save(config_);
}

}  // namespace kestramond
