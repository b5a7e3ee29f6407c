/*
 * Moves a two-axis value toward its target a little on each call, with the spring's state kept
 * between calls in one process-wide table. A step looks the state up, advances both axes by the
 * time elapsed, writes it back, and marks the live ring layer views pose-dirty until the spring
 * settles. Entries carry the model's life token, which both the stepping and the test lookup
 * compare before they use a found entry.
 */
#include "Kestramond/view/sprites/BandSpring.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "KestramondCore/kinds/DialWheelMotion.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// The model's address is hashed, so a later model at the same address gets the same key; the life
// token tells them apart.
std::string bandSpringKey(const KestramondModel& model, const std::string& key) {
    return std::to_string(std::hash<const void*>{}(&model)) + "|" + key;
}

}  // namespace

std::unordered_map<std::string, BandSpring::Entry>& BandSpring::states() {
    static auto* table = [] {
        auto* made = new std::unordered_map<std::string, Entry>;  // kept for the process
        platform::ResetHooks::add("BandSpring", [made] { made->clear(); });
        return made;
    }();
    return *table;
}

const BandSpring::S* BandSpring::state(const KestramondModel& model, const std::string& key) {
    auto at = states().find(bandSpringKey(model, key));
    if (at == states().end() || at->second.life.lock() != model.lifeToken) return nullptr;
    return &at->second.s;
}

platform::Size BandSpring::step(const KestramondModel& model, const std::string& key,
                                platform::Size target, double response, double damping) {
    auto& table = states();
    std::erase_if(table, [](const auto& entry) { return entry.second.life.expired(); });
    const std::string full = bandSpringKey(model, key);
    const double now = platform::Clock::shared().mediaTime();
    auto at = table.find(full);
    S s;
    // A new spring starts at its target, at rest, so its first call shows no motion.
    if (at == table.end() || at->second.life.lock() != model.lifeToken)
        s = {target.width, target.height, 0, 0, now};
    else
        s = at->second.s;
    // Capped at 0.05 s: after a 2 s gap the spring advances by 0.05 s and does not jump.
    const double dt = std::clamp(now - s.t, 0.0, 0.05);
    DialWheelMotion::spring(s.x, s.vx, target.width, response, damping, dt);
    DialWheelMotion::spring(s.y, s.vy, target.height, response, damping, dt);
    const bool rest = std::abs(s.x - target.width) < 0.002 &&
                      std::abs(s.y - target.height) < 0.002 && std::abs(s.vx) < 0.02 &&
                      std::abs(s.vy) < 0.02;
    if (platform::Workspace::shared().reduceMotion() || rest) {
        s.x = target.width;
        s.y = target.height;
        s.vx = s.vy = 0;
    } else {
        for (RingLayerView* band : RingLayerView::live()) band->poseDirty = true;
        if (AppPaths::isDevBuild()) RingLayerView::whyDirty["poseAll"] += 1;
    }
    s.t = now;
    table[full] = {s, model.lifeToken};
    return {s.x, s.y};
}

}  // namespace kestramond
