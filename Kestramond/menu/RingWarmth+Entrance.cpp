// The ring's entrance mode (how the pills come out of the hub): its stored value, its cache, the
// reduce-motion override and the developer notification that changes it; and the drawn-alpha probe
// that tells what a window of ours really draws next to the alpha the window server holds.

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/view/RingEntrance.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/ControlTypes.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

const char* entranceModeName(std::int64_t mode) {
    if (mode == 1) return "STATIC (pills start at their seats)";
    if (mode >= 2) return "CRISP (they travel, the merge is not blurred)";
    return "GOO (merging blob out of the hub)";
}

// A decimal integer with an optional sign, the whole text; none otherwise.
std::optional<std::int64_t> entranceParsed(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    std::int64_t value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || begin == end) return std::nullopt;
    return value;
}

}  // namespace

void RingWarmth::observeStaticEntrance() {
    entranceObserver_ = platform::DistributedNotificationCenter::default_().addObserver(
        RingEntrance::kStaticEntranceNotification, [](const platform::Notification& notification) {
            // "on" is the mode; the status menu's toggle sends it as "to".
            std::optional<std::string> text = notification.value<std::string>("on");
            if (!text && !notification.userInfo.contains("on"))
                text = notification.value<std::string>("to");
            std::int64_t mode = text ? entranceParsed(*text).value_or(0) : 0;
            if (mode < std::numeric_limits<int>::min() || mode > std::numeric_limits<int>::max())
                mode = 0;
            RingEntrance::remember(static_cast<int>(mode));
            DebugLog::write("[STATIC] entrance mode " + std::to_string(mode) + " = " +
                            entranceModeName(mode));
        });
}

std::string RingWarmth::probeAlpha(int windowNumber) {
    const auto id = static_cast<std::uint32_t>(windowNumber);
    const platform::WindowListCopy list =
        platform::WindowList::copy(platform::kWindowListOptionIncludingWindow, id);
    if (!list || list->empty()) return "-";
    const std::optional<platform::WindowListEntry>& entry = list->front();
    if (!entry || !entry->onScreen || !*entry->onScreen) return "off";
    const double windowAlpha = entry->alpha.value_or(1);
    platform::Window* own = nullptr;
    for (platform::Window* window : platform::Application::shared().windows())
        if (window->windowNumber() == windowNumber) own = window;
    if (!own) return "-";
    const platform::Rect frame = own->frame();
    const platform::Rect rect{frame.minX(), ScreenSpace::primaryHeight() - frame.maxY(),
                              frame.width(), frame.height()};
    const std::optional<platform::drawing::Image> picture =
        platform::WindowImages::shared().windowImage(
            id, platform::kWindowImageBoundsIgnoreFraming | platform::kWindowImageNominalResolution,
            rect);
    if (!picture) return "-";
    // The picture drawn into 24 × 24 pixels: each pixel takes the alpha at its centre.
    constexpr int kSide = 24;
    double sum = 0;
    if (picture->bitmap && picture->pixelWidth() > 0 && picture->pixelHeight() > 0) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int px = (2 * x + 1) * picture->pixelWidth() / (2 * kSide);
                const int py = (2 * y + 1) * picture->pixelHeight() / (2 * kSide);
                sum += picture->bitmap->at(px, py) >> 24;
            }
    }
    return logText("%.2f×%.2f", windowAlpha, sum / (kSide * kSide * 255.0));
}

}  // namespace kestramond
