#include "Platform/wayland/WaylandShortcuts.h"

#include <iterator>

#include "Platform/foundation/Console.h"
#include "Platform/freedesktop/PortalShortcuts.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/wayland/WaylandInput.h"

namespace platform::wayland {

namespace {
// What the desktop's shortcut settings show for each lane, in the lanes' order.
constexpr const char* kShortcutDescriptions[] = {"Open the main menu", "Open the context menu",
                                                 "Open the window menu", "Open the app switcher",
                                                 "Open the compass (all menus)"};
static_assert(std::size(kShortcutDescriptions) == std::size(WaylandInput::kLaneNames));
}  // namespace

WaylandShortcuts::WaylandShortcuts(Chords chords, Command command)
    : chords_(std::move(chords)), command_(std::move(command)) {}

WaylandShortcuts::~WaylandShortcuts() {
    *alive_ = false;
}

bool WaylandShortcuts::start() {
    std::weak_ptr<bool> alive = alive_;
    portal_ = freedesktop::PortalShortcuts::open([this, alive](const std::string& id, bool pressed) {
        if (alive.expired()) return;
        command_(pressed ? "trigger" : "release", id);
    });
    if (!portal_) {
        Console::write(
            "Kestramond: No desktop portal offers global shortcuts here; bind \"Kestramond "
            "--trigger LANE\" in the compositor.");
        return false;
    }
    chordsChanged();
    return true;
}

void WaylandShortcuts::chordsChanged() {
    if (!portal_ || scheduled_) return;
    scheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    MainQueue::async([this, alive] {
        if (alive.expired()) return;
        scheduled_ = false;
        bindNow();
    });
}

void WaylandShortcuts::bindNow() {
    std::vector<freedesktop::PortalShortcuts::Shortcut> shortcuts;
    for (std::size_t index = 0; index < std::size(WaylandInput::kLaneNames); ++index) {
        const std::string lane = WaylandInput::kLaneNames[index];
        const auto group = WaylandInput::laneGroup(lane);
        if (!group) continue;
        const std::vector<TapChord> held = chords_(*group);
        if (held.empty()) continue;
        std::string trigger;
        for (const TapChord& chord : held) {
            trigger = freedesktop::PortalShortcuts::trigger(chord.text);
            if (!trigger.empty()) break;
        }
        shortcuts.push_back({lane, kShortcutDescriptions[index], trigger});
    }
    portal_->bind(std::move(shortcuts));
}

}  // namespace platform::wayland
