// The progress springs: one per-frame pass over every running spring handle, the folder open and
// confirm pull that start them, and the picture a closing satellite leaves behind it.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/SpringHandle.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kSpringsFirstStep = 1.0 / 120;
constexpr double kSpringsMaxStep = 0.05;
constexpr double kSpringsZeta = 0.68;
constexpr double kSpringsLogAfterMs = 8;

double springsWallNow() {
    return platform::Clock::shared().now().secondsSince1970;
}

}  // namespace

std::optional<double> SpringHandle::runningFor() const {
    if (!live) return std::nullopt;
    return (springsWallNow() - startedAt) * AnimSpeed::factor();
}

void RingClock::stepProgressSprings(double now) {
    // 1.
    if (springs_.list.empty()) {
        springs_.lastTime = 0;
        return;
    }
    // 2, 3.
    const double dt = now - springs_.lastTime;
    if (springs_.lastTime > 0 && dt > 0) {
        const double speed = AnimSpeed::factor();
        // Indexed: a settle callback may start another spring, which appends to the list.
        for (std::size_t i = 0; i < springs_.list.size(); ++i) {
            const std::shared_ptr<SpringHandle> spring = springs_.list[i];
            if (!spring->live) continue;
            const double step =
                std::min(dt, spring->stepped ? kSpringsMaxStep : kSpringsFirstStep) * speed;
            spring->stepped = true;
            double value = spring->get();
            HouseSpring::step(value, spring->velocity, spring->target, spring->omega, spring->zeta,
                              step);
            spring->set(value);
            ++spring->writes;
            if (!HouseSpring::settled(value, spring->velocity, spring->target)) continue;
            spring->set(spring->target);
            spring->live = false;
            const double ms = (springsWallNow() - spring->startedAt) * 1000;
            if (ms > kSpringsLogAfterMs)
                DebugLog::write(logText("[SPRING] %d writes over %.0fms (%.0f/s)", spring->writes,
                                        ms, spring->writes / (ms / 1000)));
            if (spring->onSettle) spring->onSettle();
        }
        std::erase_if(springs_.list, [](const auto& spring) { return !spring->live; });
        if (springs_.list.empty() && !session().isVisible()) stopFrameClock();
    }
    // 4. A spring added to an empty list is first stepped on the frame after this one.
    springs_.lastTime = now;
}

std::shared_ptr<SpringHandle> RingClock::startProgressSpring(std::shared_ptr<SpringHandle>& slot,
                                                             double target,
                                                             std::function<double()> get,
                                                             std::function<void(double)> set,
                                                             std::function<void()> onSettle) {
    if (slot) slot->live = false;
    auto spring = std::make_shared<SpringHandle>();
    spring->target = target;
    spring->get = std::move(get);
    spring->set = std::move(set);
    spring->onSettle = std::move(onSettle);
    spring->startedAt = springsWallNow();
    spring->omega = HouseSpring::omega;
    spring->zeta = kSpringsZeta;
    springs_.list.push_back(spring);
    if (!frameLink_ && panel()) startFrameClock();
    slot = spring;
    return spring;
}

}  // namespace kestramond
