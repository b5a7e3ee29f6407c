#include "Platform/appkit/Screen.h"

#include <atomic>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"

namespace platform {

namespace {
std::atomic<ScreenSource*> installedSource{nullptr};
}  // namespace

ScreenSource* ScreenSource::installed() { return installedSource.load(); }
void ScreenSource::install(ScreenSource* source) { installedSource.store(source); }

std::vector<Screen> Screen::screens() {
    ScreenSource* source = ScreenSource::installed();
    return source ? source->screens() : std::vector<Screen>{};
}

void Screen::screens(std::vector<Screen>& out) {
    if (ScreenSource* source = ScreenSource::installed())
        source->screens(out);
    else
        out.clear();
}

std::optional<Screen> Screen::main() {
    if (Window* key = Application::shared().keyWindow())
        if (auto screen = key->screen()) return screen;
    auto all = screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::optional<Screen> Screen::primary() {
    for (const Screen& s : screens())
        if (s.frame.origin == Point::zero()) return s;
    return std::nullopt;
}

std::optional<Screen> Screen::underCursor() {
    if (ScreenSource* source = ScreenSource::installed()) {
        Point p = source->pointerLocation();
        for (const Screen& s : source->screens())
            if (s.frame.contains(p)) return s;
    }
    return main();
}

std::string Screen::localizedName(std::uint32_t displayID) {
    ScreenSource* source = ScreenSource::installed();
    return source ? source->localizedName(displayID) : std::string{};
}

std::optional<std::uint32_t> Screen::displayContaining(Point displayPoint) {
    auto all = screens();
    auto first = primary();
    const double top = first ? first->frame.maxY() : 0;
    for (const Screen& s : all) {
        // The same frame in display space: its top edge is the lowest y.
        Rect flipped(s.frame.minX(), top - s.frame.maxY(), s.frame.width(), s.frame.height());
        if (flipped.contains(displayPoint)) return s.displayID;
    }
    return std::nullopt;
}

}  // namespace platform
