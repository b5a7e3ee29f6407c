// A developer probe that says, a moment after an open, whether the ring is really on screen: where
// the window server has the panel and the veil, what lies in front of the panel, what the panel
// believes about itself, and the screen's colour at the hub and beside it. It changes nothing.

#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

namespace {

// Measured to the right of the hub, to give a second colour to compare with the hub's.
constexpr double kProbesBeside = 330;
constexpr double kProbesSample = 12;

// The mean of the first three bytes of every pixel of the 12 × 12 pt square centred on `at`, in
// memory order; "no-symbol" without the call, "n/a" without pixels.
std::string probesMeanColour(platform::Point at, std::uint32_t display,
                             const platform::Rect& displayBounds) {
    platform::WindowImages& images = platform::WindowImages::shared();
    if (!images.hasDisplayImage()) return "no-symbol";
    // The rectangle is relative to the display's own corner. For a display starting at x 1440, a
    // point at 1500 gives 60, less half the sample, so the square starts at 54.
    const platform::Rect rect{at.x - displayBounds.minX() - kProbesSample / 2,
                              at.y - displayBounds.minY() - kProbesSample / 2, kProbesSample,
                              kProbesSample};
    const std::optional<platform::drawing::Image> image = images.displayImage(display, rect);
    // The check for no pixels also keeps the divisions below from dividing by zero.
    if (!image || !image->bitmap || image->bitmap->pixels.empty()) return "n/a";
    long long sums[3] = {0, 0, 0};
    // Byte 0 is the lowest one: a pixel of 0xFF336699 adds 153, 102 and 51, and its top byte is
    // left out.
    for (const std::uint32_t pixel : image->bitmap->pixels)
        for (int byte = 0; byte < 3; ++byte) sums[byte] += (pixel >> (8 * byte)) & 0xFF;
    const auto count = static_cast<long long>(image->bitmap->pixels.size());
    // Integer division drops the fraction, so a sum of 301 over 2 pixels prints as 150.
    return logText("%lld,%lld,%lld", sums[0] / count, sums[1] / count, sums[2] / count);
}

}  // namespace

// Gathers its findings as pieces of text and writes them as one log line at the end. It does
// nothing without a panel or a presented model, since there is then no open ring to check.
void RingWarmth::onScreenProbe() {
    // 1, 2.
    if (!panel() || !model() || !model()->isPresented.peek()) return;
    // A veil without a window is looked up as number 0.
    const std::pair<const char*, int> targets[] = {
        {"panel", panel()->windowNumber()},
        {"veil", session().backdropWindow().windowNumber().value_or(0)}};
    // 3, 4.
    const platform::WindowListCopy copy =
        platform::WindowList::copy(platform::kWindowListOptionOnScreenOnly);
    std::vector<platform::WindowListEntry> list;
    // An empty entry is kept as a blank one, so an index in `list` stays the window's place in the
    // copied order.
    if (copy)
        for (const auto& entry : *copy) list.push_back(entry.value_or(platform::WindowListEntry{}));
    std::vector<std::string> pieces;
    std::optional<std::size_t> panelAt;
    for (const auto& [name, number] : targets) {
        std::optional<std::size_t> at;
        // Stops at the first match; that index is printed as z, with 0 frontmost.
        for (std::size_t i = 0; i < list.size() && !at; ++i)
            if (list[i].number == number) at = i;
        // A window missing from the on-screen list gets its own text, and the other target is
        // still looked up.
        if (!at) {
            pieces.push_back(std::string(name) + " #" + std::to_string(number) + " NOT LISTED");
            continue;
        }
        // Only the panel's place is kept, for the list of windows in front of it below.
        if (std::string(name) == "panel") panelAt = at;
        const platform::WindowListEntry& entry = list[*at];
        const platform::Rect bounds =
            entry.bounds ? entry.bounds->rect() : platform::Rect{0, 0, 0, 0};
        pieces.push_back(logText("%s #%d z=%d alpha=%.2f bounds=(%.0f,%.0f %.0fx%.0f) layer=%d",
                                 name, number, static_cast<int>(*at), entry.alpha.value_or(-1),
                                 bounds.minX(), bounds.minY(), bounds.width(), bounds.height(),
                                 static_cast<int>(entry.layer.value_or(0))));
    }
    // 5. What lies in front of the panel.
    if (panelAt && *panelAt > 0) {
        std::string above;
        // The entries before the panel's index are the ones in front: at z=2, those at 0 and 1 are
        // named.
        for (std::size_t i = 0; i < *panelAt; ++i)
            above += (i ? "," : "") + list[i].ownerName.value_or("?") + "#" +
                     std::to_string(list[i].number.value_or(0));
        pieces.push_back("above: " + above);
    }
    // 6.
    pieces.push_back(logText("appkit: visible=%d occluded=%d alpha=%.2f frame=(%.0f,%.0f)",
                             panel()->isVisible() ? 1 : 0, panel()->occlusionStateVisible() ? 0 : 1,
                             panel()->alphaValue(), panel()->frame().minX(),
                             panel()->frame().minY()));
    // 7. The screen's colour at the hub and 330 pt to its right.
    if (const std::optional<RingGeometry::RingFrame> ring = ringGeometry().ringFrame()) {
        const platform::Rect frame = panel()->frame();
        // The ring's offsets run down from the panel's top, so y is first found from the bottom
        // and then flipped. With a panel at (100, 100) of size 440, an origin of 20 and a centre
        // of 200, x is 320. The y is 320 from the bottom, or 680 on a primary screen 1000 high.
        const platform::Point hub{
            frame.minX() + ring->frameOriginInPanel + ring->frameCenter,
            ScreenSpace::primaryHeight() -
                (frame.minY() + ring->panelSize - ring->frameOriginInPanel - ring->frameCenter)};
        const std::uint32_t display = ScreenSpace::displayID(
            hub, [](platform::Point p) { return platform::Screen::displayContaining(p); });
        // Stays all zero if no screen has the display's number; the sample point is then used
        // without an offset.
        platform::Rect bounds{0, 0, 0, 0};
        const double top = platform::Screen::primary() ? platform::Screen::primary()->frame.maxY()
                                                       : ScreenSpace::primaryHeight();
        for (const platform::Screen& screen : platform::Screen::screens())
            if (screen.displayID == display)
                bounds = {screen.frame.minX(), top - screen.frame.maxY(), screen.frame.width(),
                          screen.frame.height()};
        pieces.push_back("px hub=" + probesMeanColour(hub, display, bounds) + " outside=" +
                         probesMeanColour({hub.x + kProbesBeside, hub.y}, display, bounds));
    }
    // 8.
    std::string line = "[ONSCREEN] ";
    for (std::size_t i = 0; i < pieces.size(); ++i) line += (i ? " | " : "") + pieces[i];
    DebugLog::write(line);
}

}  // namespace kestramond
