/*
 * Reads and switches the desktop's dark mode, toggles do not disturb and opens the overview,
 * through D-Bus calls and the desktops' command-line clients. `State` caches the portal's colour
 * scheme: the connect hook adds the signal matches and reads the value, and later signals refresh
 * it on the bus thread. `dark` prefers that cache and otherwise asks the client that `kind`
 * selects. Client commands block the caller, while posted actions report from the bus thread, so
 * the notice must bear calls from either.
 */
#include "Platform/linux/LinuxDesktop.h"

#include <systemd/sd-bus.h>

#include <cstdlib>
#include <cstring>

#include "Platform/linux/LinuxCommand.h"

namespace platform::linux {

namespace {

constexpr const char* kDesktopPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kDesktopPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kDesktopSettings = "org.freedesktop.portal.Settings";
constexpr const char* kDesktopAppearance = "org.freedesktop.appearance";
// The argument filters leave only changes of the one key, so the handler need not check which
// setting it was given.
constexpr const char* kDesktopSettingMatch =
    "type='signal',interface='org.freedesktop.portal.Settings',member='SettingChanged',"
    "path='/org/freedesktop/portal/desktop',arg0='org.freedesktop.appearance',"
    "arg1='color-scheme'";
constexpr const char* kDesktopPortalOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
    "arg0='org.freedesktop.portal.Desktop'";
constexpr const char* kDesktopGnomeInterface = "org.gnome.desktop.interface";
constexpr const char* kDesktopGnomeNotifications = "org.gnome.desktop.notifications";
// The freedesktop colour scheme: 0 no preference, 1 dark, 2 light.
constexpr std::uint32_t kDesktopPrefersDark = 1;

std::string desktopTrimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A variant holding a `u`, perhaps inside one more variant (the portal's older Read).
std::optional<std::uint32_t> desktopReadScheme(sd_bus_message* message) {
    const char* contents = nullptr;
    char type = 0;
    // ReadOne's answer, a variant with `u` 1, ends on the first pass; Read's, a variant in a
    // variant, on the second. Deeper nesting or another type gives none.
    for (int depth = 0; depth < 2; ++depth) {
        if (sd_bus_message_peek_type(message, &type, &contents) <= 0 || type != 'v' || !contents)
            return std::nullopt;
        if (sd_bus_message_enter_container(message, 'v', contents) < 0) return std::nullopt;
        if (std::strcmp(contents, "u") == 0) {
            std::uint32_t value = 0;
            if (sd_bus_message_read_basic(message, 'u', &value) < 0) return std::nullopt;
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

// Handed to sd-bus as a raw pointer, so it must outlive the bus thread. `LinuxDesktop` sees to
// that by declaring the bus after it, which destroys the bus first.
struct LinuxDesktop::State {
    std::mutex mutex;
    std::optional<std::uint32_t> scheme;  // the portal's, while it runs; guarded by `mutex`
    std::uint32_t inhibit = 0;            // KDE's cookie while do not disturb is ours

    // Bus thread.
    void watch(sd_bus* bus) {
        // The matches come before the read, so a change made between the two is still signalled.
        // Without a slot they last as long as the connection, and the hook adds them again on the
        // next one.
        sd_bus_add_match(bus, nullptr, kDesktopSettingMatch, &State::onSetting, this);
        sd_bus_add_match(bus, nullptr, kDesktopPortalOwnerMatch, &State::onOwner, this);
        read(bus);
    }

    // Asks by one method, then by the other if that fails, unless the portal is absent, when a
    // second try is pointless. The result is stored even when empty: a portal that has gone must
    // not leave a stale value for `dark` to prefer.
    void read(sd_bus* bus) {
        std::optional<std::uint32_t> found;
        for (const char* member : {"ReadOne", "Read"}) {
            sd_bus_error error{};
            sd_bus_message* reply = nullptr;
            if (sd_bus_call_method(bus, kDesktopPortal, kDesktopPortalPath, kDesktopSettings,
                                   member, &error, &reply, "ss", kDesktopAppearance,
                                   "color-scheme") >= 0)
                found = desktopReadScheme(reply);
            const bool noPortal = sd_bus_error_has_name(&error, SD_BUS_ERROR_SERVICE_UNKNOWN) ||
                                  sd_bus_error_has_name(&error, SD_BUS_ERROR_NAME_HAS_NO_OWNER);
            sd_bus_message_unref(reply);
            sd_bus_error_free(&error);
            if (found || noPortal) break;
        }
        std::lock_guard lock(mutex);
        scheme = found;
    }

    static int onSetting(sd_bus_message* message, void* user, sd_bus_error*) {
        auto& state = *static_cast<State*>(user);
        const char *space = nullptr, *key = nullptr;
        // Reading the two strings moves on to the variant behind them. A value that cannot be read
        // leaves the cache as it was.
        if (sd_bus_message_read(message, "ss", &space, &key) < 0) return 0;
        if (auto value = desktopReadScheme(message)) {
            std::lock_guard lock(state.mutex);
            state.scheme = value;
        }
        return 0;
    }

    static int onOwner(sd_bus_message* message, void* user, sd_bus_error*) {
        static_cast<State*>(user)->read(sd_bus_message_get_bus(message));
        return 0;
    }
};

LinuxDesktop::LinuxDesktop(Notice notice)
    : notice_(std::move(notice)), state_(std::make_shared<State>()) {
    bus_.onConnect([state = state_.get()](sd_bus* bus) { state->watch(bus); });
}

LinuxDesktop::~LinuxDesktop() = default;

// A first call may wait for gsettings, and callers arriving meanwhile wait with it. The variable
// may hold a colon-separated list, hence the substring search. For GNOME the exit status decides,
// not the true or false printed.
LinuxDesktop::Kind LinuxDesktop::kind() {
    std::call_once(kindOnce_, [this] {
        const char* current = std::getenv("XDG_CURRENT_DESKTOP");
        if (current && std::strstr(current, "KDE")) {
            kind_ = Kind::kde;
            return;
        }
        const auto known = Command::run({"gsettings", "writable", kDesktopGnomeInterface,
                                         "color-scheme"});
        if (known.succeeded()) kind_ = Kind::gnome;
    });
    return kind_;
}

std::optional<bool> LinuxDesktop::dark() {
    // An empty job as a barrier: the hook runs before the waiting jobs, so on the first call the
    // portal has been asked once this job is done. If the wait runs out, the cache is used as it
    // stands.
    bus_.run([](sd_bus*) {}, Bus::kCallSeconds);
    {
        std::lock_guard lock(state_->mutex);
        if (state_->scheme) return *state_->scheme == kDesktopPrefersDark;
    }
    switch (kind()) {
        case Kind::gnome: {
            const auto read =
                Command::run({"gsettings", "get", kDesktopGnomeInterface, "color-scheme"});
            if (!read.succeeded()) return std::nullopt;
            // gsettings prints the string with its quotes, so they are part of the comparison.
            return desktopTrimmed(read.output) == "'prefer-dark'";
        }
        case Kind::kde: {
            const auto read = Command::run(
                {"kreadconfig5", "--file", "kdeglobals", "--group", "General", "--key",
                 "ColorScheme"});
            if (!read.succeeded()) return std::nullopt;
            // A match on the scheme's name: BreezeDark is dark, BreezeLight is not, and an empty
            // answer counts as light.
            return read.output.find("Dark") != std::string::npos;
        }
        case Kind::other:
            break;
    }
    return std::nullopt;
}

bool LinuxDesktop::setDark(bool dark) {
    CommandResult result;
    switch (kind()) {
        case Kind::gnome:
            result = Command::run({"gsettings", "set", kDesktopGnomeInterface, "color-scheme",
                                   dark ? "prefer-dark" : "default"});
            break;
        case Kind::kde:
            result = Command::run(
                {"plasma-apply-colorscheme", dark ? "BreezeDark" : "BreezeLight"});
            break;
        case Kind::other:
            break;
    }
    if (!result.succeeded()) {
        if (notice_) notice_(kNoAppearance);
        return false;
    }
    std::lock_guard lock(state_->mutex);
    // Updated at once so `dark` need not wait for the signal. An empty cache stays empty, so
    // `dark` goes on asking the desktop itself.
    if (state_->scheme) state_->scheme = dark ? kDesktopPrefersDark : 2;
    return true;
}

void LinuxDesktop::toggleDoNotDisturb() {
    if (kind() == Kind::gnome) {
        const auto read =
            Command::run({"gsettings", "get", kDesktopGnomeNotifications, "show-banners"});
        const std::string banners = desktopTrimmed(read.output);
        // Other output is treated as a missing setting. Banners "true" means quiet is off now, so
        // "false" is written and the notice says on.
        if (read.succeeded() && (banners == "true" || banners == "false")) {
            const bool quiet = banners == "true";
            if (Command::run({"gsettings", "set", kDesktopGnomeNotifications, "show-banners",
                              quiet ? "false" : "true"})
                    .succeeded()) {
                if (notice_) notice_(quiet ? kDoNotDisturbOn : kDoNotDisturbOff);
                return;
            }
        }
        if (notice_) notice_(kNoNotifications);
        return;
    }
    // Elsewhere the notification service's own inhibition, which KDE's panel shows as its do
    // not disturb.
    bus_.post([this](sd_bus* bus) {
        // The cookie is the state, 0 meaning nothing is held. Inhibit may return 7, which is kept
        // and reported as on; the next call passes 7 to UnInhibit and stores 0. A failed UnInhibit
        // keeps the cookie for another try. The lock is released during the calls, which could
        // otherwise stall `dark`.
        std::uint32_t cookie = 0;
        {
            std::lock_guard lock(state_->mutex);
            cookie = state_->inhibit;
        }
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        int r = -1;
        if (bus && cookie) {
            r = sd_bus_call_method(bus, "org.freedesktop.Notifications",
                                   "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications", "UnInhibit", &error, &reply,
                                   "u", cookie);
            if (r >= 0) cookie = 0;
        } else if (bus) {
            r = sd_bus_call_method(bus, "org.freedesktop.Notifications",
                                   "/org/freedesktop/Notifications",
                                   "org.freedesktop.Notifications", "Inhibit", &error, &reply,
                                   "ssa{sv}", "kestramond", "Do Not Disturb", 0);
            // Without a cookie the inhibition could not be lifted, so that counts as failure.
            if (r < 0 || sd_bus_message_read(reply, "u", &cookie) < 0) r = -1;
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
        {
            std::lock_guard lock(state_->mutex);
            state_->inhibit = cookie;
        }
        if (notice_) notice_(r < 0 ? kNoNotifications : cookie ? kDoNotDisturbOn : kDoNotDisturbOff);
    });
}

void LinuxDesktop::openOverview(Overview which) {
    bus_.post([this, which](sd_bus* bus) {
        const char* what = which == Overview::applications ? "Launchpad" : "Mission Control";
        std::optional<std::string> failure = std::string("no bus");
        // The owner checks choose the desktop by what runs on the bus, not by `kind`; with no bus
        // the last branch gives the notice.
        if (bus && Bus::owner(bus, "org.gnome.Shell")) {
            if (which == Overview::applications) {
                failure = Bus::callPlain(bus, "org.gnome.Shell", "/org/gnome/Shell",
                                         "org.gnome.Shell", "ShowApplications");
            } else {
                // An int because sd-bus stores a `b` as one. If the read fails it stays 0 and the
                // overview is opened.
                int active = 0;
                sd_bus_error error{};
                sd_bus_get_property_trivial(bus, "org.gnome.Shell", "/org/gnome/Shell",
                                            "org.gnome.Shell", "OverviewActive", &error, 'b',
                                            &active);
                // Freeing also resets the error, which the next call needs.
                sd_bus_error_free(&error);
                const int r = sd_bus_set_property(bus, "org.gnome.Shell", "/org/gnome/Shell",
                                                  "org.gnome.Shell", "OverviewActive", &error,
                                                  "b", active ? 0 : 1);
                failure = r < 0 ? std::optional(busErrorText(r, &error)) : std::nullopt;
                sd_bus_error_free(&error);
            }
        } else if (bus && which == Overview::applications && Bus::owner(bus, "org.kde.plasmashell")) {
            failure = Bus::callPlain(bus, "org.kde.plasmashell", "/PlasmaShell",
                                     "org.kde.PlasmaShell", "activateLauncherMenu");
        } else if (bus && which == Overview::windows && Bus::owner(bus, "org.kde.kglobalaccel")) {
            sd_bus_error error{};
            sd_bus_message* reply = nullptr;
            const int r = sd_bus_call_method(bus, "org.kde.kglobalaccel", "/component/kwin",
                                             "org.kde.kglobalaccel.Component", "invokeShortcut",
                                             &error, &reply, "s", "Overview");
            failure = r < 0 ? std::optional(busErrorText(r, &error)) : std::nullopt;
            sd_bus_message_unref(reply);
            sd_bus_error_free(&error);
        } else {
            if (notice_) notice_(std::string(what) + ": this desktop has no overview to open");
            return;
        }
        if (failure && notice_) notice_(std::string(what) + " did not open: " + *failure);
    });
}

}  // namespace platform::linux
