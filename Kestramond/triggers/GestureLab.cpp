#include "Kestramond/triggers/GestureLab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/GestureLabOverlay.h"
#include "Platform/foundation/Files.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

std::atomic<GestureLab*>& gestureLabInstance() {
    static std::atomic<GestureLab*> instance{nullptr};
    return instance;
}

// Whole points and degrees, cut toward zero, as the lab's lines print them.
std::string gestureLabWhole(double value) {
    if (!std::isfinite(value)) return "0";
    return std::to_string(static_cast<long long>(std::clamp(value, -1e15, 1e15)));
}

}  // namespace

void GestureLab::Store::assign(const Values& v) {
    enabled.store(v.enabled);
    chord = v.chord;
    sectors.store(v.sectors);
    minTravel.store(v.minTravel);
}

GestureLab::GestureLab(std::filesystem::path file) : url(std::move(file)) {
    // A missing, unreadable or malformed file leaves the defaults, silently.
    platform::FileContents contents = platform::Files::read(url);
    if (!contents.ok()) return;
    if (auto values = decode(contents.bytes)) store.assign(*values);
}

GestureLab& GestureLab::shared() {
    auto& instance = gestureLabInstance();
    if (GestureLab* lab = instance.load(std::memory_order_acquire)) return *lab;
    auto* made = new GestureLab(AppPaths::configDir() / kFileName);
    GestureLab* expected = nullptr;
    if (!instance.compare_exchange_strong(expected, made)) {
        delete made;
        return *expected;
    }
    platform::ResetHooks::add("GestureLab", [] { delete gestureLabInstance().exchange(nullptr); });
    return *made;
}

void GestureLab::begin(platform::Point point) {
    if (!enabled()) return;
    origin = point;
    last = point;
    DebugLog::write("[GESTURE] begin at (" + gestureLabWhole(point.x) + "," +
                    gestureLabWhole(point.y) + ")");
}

void GestureLab::sample(platform::Point point) {
    if (!enabled() || !origin) return;
    last = point;
}

void GestureLab::end() {
    if (!enabled() || !origin || !last) {
        origin.reset();
        return;
    }
    const double dx = last->x - origin->x;
    const double dy = last->y - origin->y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double minTravel = store.minTravel.load();
    origin.reset();
    last.reset();
    if (distance >= minTravel) {
        const std::int64_t sectors = std::max<std::int64_t>(1, store.sectors.load());
        const auto [index, degrees] = sector(dx, dy, sectors);
        const std::string mark = arrow(index, sectors);
        const std::string place = std::to_string(index + 1) + "/" + std::to_string(sectors);
        DebugLog::write("[GESTURE] " + mark + " sector " + place + " (" +
                        gestureLabWhole(distance) + "pt, " + gestureLabWhole(degrees) + "°)");
        GestureLabOverlay::shared().show(mark + "  " + place);
    } else {
        DebugLog::write("[GESTURE] too short (" + gestureLabWhole(distance) + "pt < " +
                        gestureLabWhole(minTravel) + ") — no stroke");
        GestureLabOverlay::shared().show("· too short ·");
    }
}

std::pair<int, double> GestureLab::sector(double dx, double dy, std::int64_t sectors) {
    const double count = static_cast<double>(std::max<std::int64_t>(1, sectors));
    double degrees = std::atan2(dy, dx) * 180 / std::numbers::pi;
    if (degrees < 0) degrees += 360;
    const double width = 360 / count;
    double index = std::floor(std::fmod(width / 2 + degrees, 360) / width);
    index = std::fmod(index, count);
    // Beyond any count a person picks; keeps the conversion defined for a hostile file.
    index = std::clamp(index, 0.0, 2147483646.0);
    return {static_cast<int>(index), degrees};
}

std::string GestureLab::arrow(int index, std::int64_t sectors) {
    static constexpr std::array<const char*, 8> eight{"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
    static constexpr std::array<const char*, 4> four{"→", "↑", "←", "↓"};
    if (sectors == 8) return eight[static_cast<std::size_t>(index % 8)];
    if (sectors == 4) return four[static_cast<std::size_t>(index % 4)];
    const double start = double(index) * 360 / double(std::max<std::int64_t>(1, sectors));
    return gestureLabWhole(start) + "°";
}

}  // namespace kestramond
