/*
 * Keeps one wheel per id, made with its own dial on first request and reused until all are
 * forgotten together. The published id set grows and empties along with the map.
 */
#include "Kestramond/view/ViewRing.h"
#include "Kestramond/view/clocks/MenuDialTurnClock.h"


namespace kestramond {

DialWheel& MenuDialTurnClock::wheel(const platform::Uuid& id) {
    if (auto it = wheels.find(id); it != wheels.end()) return *it->second.wheel;
    auto dial = std::make_shared<DialModel>();
    auto wheel = std::make_shared<DialWheel>(std::weak_ptr<DialModel>{}, 0, "dial wheel", nullptr,
                                             std::nullopt, 0);
    wheel->model = dial;
    // Looked up at each call, so a wheel can be made before there is a ring or a panel.
    wheel->host = []() -> platform::ui::NativeView* {
        ViewRing* ring = ViewRing::current();
        return ring ? ring->panelContentView() : nullptr;
    };
    wheels.emplace(id, Spin{dial, wheel});
    spun.modify([&](std::set<platform::Uuid>& ids) { ids.insert(id); });
    return *wheel;
}

void MenuDialTurnClock::forgetSpins() {
    // Stopped before the map lets go of the wheels, so no beat runs on for a wheel still held
    // elsewhere.
    for (auto& [id, spin] : wheels) spin.wheel->beat.stop();
    wheels.clear();
    if (!spun().empty()) spun = std::set<platform::Uuid>{};
}

}  // namespace kestramond
