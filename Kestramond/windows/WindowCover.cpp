/*
 * Decides from the system's window list and the panel's pixels whether a pointer event belongs to
 * another program's window. refresh sorts the listed windows into those in front of the panel and
 * those behind it; cover looks up the window under the point in these maps and passes the result
 * through `ownership`. The maps are only as new as the last refresh, so refresh has to come before
 * cover, and ringDraws relies on the panel number it stored.
 */
#include "Kestramond/windows/WindowCover.h"

#include <cmath>
#include <limits>

#include "Kestramond/windows/CVDWindowImage.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/runtime/Clock.h"
#include "Platform/windows/WindowAtPoint.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

void WindowCover::refresh(int panelWindowNumber, std::int32_t ownPid, bool force,
                          bool ringIsPreview) {
    const double now = platform::Clock::shared().uptime();
    // Zero means never read, so the first call gets through. After a read at 10.00 s, a call at
    // 10.25 s still returns here and leaves the maps and panelNumber alone; one at 10.26 s reads
    // again.
    if (!force && refreshedAt > 0 && now - refreshedAt <= kRefreshSeconds) return;
    refreshedAt = now;
    panelNumber = panelWindowNumber;
    std::map<int, std::string> nowAbove, nowBeneath;
    std::set<std::int32_t> nowPids;
    bool found = false;
    if (panelWindowNumber != 0) {
        const auto list = platform::WindowList::copy(
            ringIsPreview ? platform::kWindowListOptionOnScreenOnly
                          : platform::kWindowListOptionOnScreenOnly |
                                platform::kWindowListExcludeDesktopElements);
        // The list is taken as front to back: entries before the panel go into `above`, entries
        // after it into `beneath`.
        bool passed = false;
        for (const auto& entry : list ? *list : std::vector<std::optional<platform::WindowListEntry>>{}) {
            if (!entry || !entry->number) continue;
            const int number = static_cast<int>(*entry->number);
            if (number == panelWindowNumber) {
                found = true;
                if (!ringIsPreview) break;
                passed = true;
                continue;
            }
            // The pid has to fit 32 bits before the cast below, or a shortened value could pass
            // for another process.
            if (!entry->ownerPid || *entry->ownerPid < std::numeric_limits<std::int32_t>::min() ||
                *entry->ownerPid > std::numeric_limits<std::int32_t>::max())
                continue;
            const auto pid = static_cast<std::int32_t>(*entry->ownerPid);
            if (pid == ownPid) continue;
            std::string label = entry->ownerName.value_or("?") + " L" +
                                std::to_string(entry->layer.value_or(0));
            if (passed) {
                nowBeneath[number] = std::move(label);
            } else {
                nowAbove[number] = std::move(label);
                nowPids.insert(pid);
            }
        }
    }
    // Without the panel in the list, front and behind cannot be told apart and everything
    // collected would count as in front, so the maps are emptied instead.
    if (found) {
        above = std::move(nowAbove);
        abovePids = std::move(nowPids);
        beneath = std::move(nowBeneath);
    } else {
        above.clear();
        abovePids.clear();
        beneath.clear();
    }
    if (abovePidsOverride_) abovePids = *abovePidsOverride_;
}

// Turns the event's downward y into an upward one: on a primary display 900 high, y 100 becomes
// 800.
std::optional<int> WindowCover::numberAt(platform::Point at) const {
    // The lookup takes screen coordinates.
    return platform::windowNumberAt({at.x, ScreenSpace::primaryHeight() - at.y}, 0);
}

std::optional<std::string> WindowCover::cover(platform::Point at, PointerOwnership::Event event,
                                              bool ringIsPreview, double reach) {
    if (coverOwner_) return coverOwner_;
    using Event = PointerOwnership::Event;
    // Only a press or a scroll can go to a window behind the ring, and only during a preview.
    const bool beneathCase = ringIsPreview && (event == Event::down || event == Event::scroll) &&
                             !beneath.empty();
    std::optional<std::string> hit;
    if (!above.empty() || beneathCase) {
        if (const auto number = numberAt(at)) {
            if (auto a = above.find(*number); a != above.end()) {
                hit = a->second;
            } else if (beneathCase) {
                auto b = beneath.find(*number);
                // ringDraws is asked last because it may have to capture a picture; a visible
                // pixel near the point leaves `hit` empty.
                if (b != beneath.end() && !ringDraws(at, reach)) hit = b->second + " below";
            }
        }
    }
    // Called without a hit too, so `ownership` hears each event that gets this far, and its answer
    // is the final one.
    return ownership.owner(event, hit);
}

std::string WindowCover::describe(platform::Point at, int panelWindowNumber) const {
    const auto number = numberAt(at);
    std::string what = "ours or unlisted";
    if (number && *number == panelWindowNumber)
        what = "the ring panel";
    else if (auto a = number ? above.find(*number) : above.end(); a != above.end())
        what = "above: " + a->second;
    else if (auto b = number ? beneath.find(*number) : beneath.end(); b != beneath.end())
        what = "below: " + b->second;
    return "hit #" + (number ? std::to_string(*number) : std::string("0")) + " = " + what +
           " · above " + std::to_string(above.size()) + " · below " +
           std::to_string(beneath.size());
}

// Without a panel or a readable picture the ring counts as drawing, so a window behind it does not
// get the event. Those answers are not stored in lastDraws, so the next call tries again.
bool WindowCover::ringDraws(platform::Point near, double reach) {
    const double now = platform::Clock::shared().uptime();
    if (lastDraws && now - lastDraws->time < kDrawsSeconds &&
        std::hypot(near.x - lastDraws->at.x, near.y - lastDraws->at.y) < kDrawsDistance)
        return lastDraws->draws;
    if (panelNumber == 0) return true;
    const auto picture = CVDWindowImage(
        static_cast<std::uint32_t>(panelNumber),
        platform::kWindowImageBoundsIgnoreFraming | platform::kWindowImageNominalResolution,
        {near.x - reach, near.y - reach, 2 * reach, 2 * reach});
    if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0) return true;
    // Its pixels: premultiplied, alpha in the top byte. A picture without pixels cannot be read.
    if (!picture->bitmap) return true;
    const auto& bitmap = *picture->bitmap;
    const int width = bitmap.width, height = bitmap.height;
    // Only the circle inside the square counts. With 40 × 40 pixels the limit is 400: a corner
    // pixel's centre lies at 19.5² + 19.5² = 760.5 and is skipped, a top middle one at 0.5² +
    // 19.5² = 380.5 and is tested.
    const double radius2 = std::pow(std::min(width, height), 2) / 4;
    bool draws = false;
    for (int r = 0; r < height && !draws; ++r) {
        const double dy = r + 0.5 - height / 2.0;
        for (int c = 0; c < width; ++c) {
            const double dx = c + 0.5 - width / 2.0;
            if (dy * dy + dx * dx > radius2) continue;
            if (static_cast<int>(bitmap.at(c, r) >> 24) > kVisibleAlpha) {
                draws = true;
                break;
            }
        }
    }
    lastDraws = Draws{near, now, draws};
    return draws;
}

}  // namespace kestramond
