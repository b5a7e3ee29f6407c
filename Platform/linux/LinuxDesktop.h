#pragma once

// What the desktop itself keeps for the session on the session bus and in its own settings:
// - the appearance: the freedesktop `color-scheme` read through the settings portal (kept from
//   its SettingChanged signal), else the desktop's own setting; written through the desktop's
//   own setting (GNOME's `org.gnome.desktop.interface color-scheme` with gsettings, KDE's colour
//   scheme with plasma-apply-colorscheme);
// - do not disturb: GNOME's `org.gnome.desktop.notifications show-banners`, KDE's notification
//   inhibition (`org.freedesktop.Notifications` Inhibit, held while the program runs);
// - the overview: GNOME Shell's (`ShowApplications`, `OverviewActive`) or KDE's (the launcher
//   menu, KWin's Overview effect).
// A desktop without the setting gives the notice one line saying so. Any thread; the calls wait
// for the bus or a client at most their deadline, so callers keep them off the main thread but
// for `dark`, which answers from the portal's cached value when there is one.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/linux/LinuxBus.h"
#include "Platform/linux/LinuxNotice.h"

namespace platform::linux {

class LinuxDesktop {
public:
    static constexpr const char* kNoAppearance =
        "Dark mode: this desktop has no appearance setting to change";
    static constexpr const char* kNoNotifications =
        "Do Not Disturb: this desktop has no notification setting to change";
    static constexpr const char* kDoNotDisturbOn = "Do Not Disturb on";
    static constexpr const char* kDoNotDisturbOff = "Do Not Disturb off";

    enum class Kind { gnome, kde, other };
    enum class Overview { applications, windows };

    explicit LinuxDesktop(Notice notice);
    ~LinuxDesktop();
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    // KDE where `XDG_CURRENT_DESKTOP` names it, else GNOME where GNOME's interface settings are
    // installed (gsettings knows `color-scheme`), else another desktop; found once.
    Kind kind();

    // Whether the dark appearance is on; none when neither the portal nor the desktop says.
    std::optional<bool> dark();
    // Writes the desktop's own setting; false (and the notice) when it has none or refuses.
    bool setDark(bool dark);
    // Turns do not disturb the other way and says which way it went.
    void toggleDoNotDisturb();
    void openOverview(Overview which);

    struct State;

private:
    Notice notice_;
    std::shared_ptr<State> state_;
    std::once_flag kindOnce_;
    Kind kind_ = Kind::other;
    Bus bus_{Bus::Kind::session};  // last: it ends first
};

}  // namespace platform::linux
