#pragma once

// The trigger lanes' chords as global shortcuts of the desktop portal, where one offers them
// (`freedesktop::PortalShortcuts`): each lane with a chord is a shortcut named by the lane, its
// first chord that is no double tap the preferred trigger; a press the portal reports is the
// lane's trigger command and its release the lane's release, as `Kestramond --trigger LANE` and
// `--release LANE` are. The chords are bound again, on the next turn of the main loop, whenever
// a lane's change. Without such a portal the command line stays the way, as the console says
// once. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/input/EventTaps.h"

namespace platform::freedesktop {
class PortalShortcuts;
}

namespace platform::wayland {

class WaylandShortcuts {
public:
    // The chords a lane's group holds now, and the trigger commands they become.
    using Chords = std::function<std::vector<TapChord>(int group)>;
    using Command = std::function<bool(const std::string& verb, const std::string& lane)>;

    WaylandShortcuts(Chords chords, Command command);
    ~WaylandShortcuts();
    WaylandShortcuts(const WaylandShortcuts&) = delete;
    WaylandShortcuts& operator=(const WaylandShortcuts&) = delete;

    // Looks for the portal; whether one offers global shortcuts.
    bool start();
    // A lane's chords changed: the shortcuts are bound again on the next turn.
    void chordsChanged();
    // None without the portal.
    freedesktop::PortalShortcuts* portal() { return portal_.get(); }

private:
    void bindNow();

    Chords chords_;
    Command command_;
    std::unique_ptr<freedesktop::PortalShortcuts> portal_;
    bool scheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::wayland
