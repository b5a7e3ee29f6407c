/*
 * Shows one preview card for the hovered pill or file and animates its growth t between hidden and
 * full. showWindow and showFile work out a subject and a card height, and present places the card
 * and starts the beat. Each beat calls step, which springs t towards 1, or runs it down to 0 once
 * leave has set the shrinking flag. hide ends the card at once; all of this shares a single State.
 */
#include "Kestramond/strips/StripWindowCard.h"

#include <algorithm>

#include "Kestramond/actions/DirectoryThumbs.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/AppWindowsStrip.h"
#include "Kestramond/view/AnimSpeed.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "KestramondCore/windows/WindowPick.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

namespace {

bool stripWindowCardRingShows() {
    const RingPresence* ring = RingPresence::current();
    return ring && ring->isVisible();
}

}  // namespace

// A reset assigns a fresh State in place, so references to it stay valid while the card and the
// beat it owns are destroyed; card() and beat() make new ones on demand.
StripWindowCard::State& StripWindowCard::state() {
    static State& made = *[] {
        auto* s = new State;  // kept for the life of the process
        platform::ResetHooks::add("StripWindowCard", [s] { *s = State{}; });
        return s;
    }();
    return made;
}

WindowPreviewCard& StripWindowCard::card() {
    State& s = state();
    if (!s.card) s.card = std::make_unique<WindowPreviewCard>();
    return *s.card;
}

FrameBeat& StripWindowCard::beat() {
    State& s = state();
    if (!s.beat) s.beat = std::make_unique<FrameBeat>("strip card");
    return *s.beat;
}

void StripWindowCard::showWindow(const SliceConfig& pill, const Place& place) {
    // 1.
    if (stripWindowCardRingShows()) return leave();
    // 2.
    const std::optional<WindowPicker::Target> target = AppWindowStrips::target(pill.id);
    // With no window behind the pill, a card left from another pill shrinks away instead of
    // staying up with the wrong subject.
    if (!target || target->kind != WindowPicker::Target::Kind::window) return leave();
    // 3.
    std::optional<platform::drawing::Image> picture;
    if (pill.useFavicon && pill.script && !pill.script->empty())
        picture = FaviconCache::shared().icon(*pill.script);
    // 4.
    const platform::Rect& frame = target->window.frame;
    // The guard avoids dividing by a zero height. A 1200 by 800 window gives 1.5, from which
    // cardSize derives the height that present needs for placing the card.
    const double aspect = frame.height() > 0 ? frame.width() / frame.height() : kNoPictureAspect;
    const double height = WindowPick::cardSize(aspect).height;
    // 5.
    present(pill.id, WindowPreviewCard::Subject::forWindow(target->window, target->bundleId),
            height, picture, place);
}

void StripWindowCard::showFile(const DirectoryStrip::Entry& entry, const platform::Uuid& id,
                               const Place& place) {
    // 1.
    if (stripWindowCardRingShows()) return leave();
    // 2.
    const auto& images = DirectoryThumbs::shared().images;
    const auto thumb = images.find(DirectoryThumbs::key(entry));
    // 3.
    double aspect = kNoPictureAspect;
    // Without a cached thumbnail of positive height the fallback aspect stands, so a file still
    // gets a card.
    if (thumb != images.end() && thumb->second.size.height > 0)
        aspect = thumb->second.size.width / thumb->second.size.height;
    const double height = WindowPick::cardSize(aspect).height;
    // 4.
    present(id, WindowPreviewCard::Subject::forFile(entry, aspect), height, std::nullopt, place);
}

// Placement is a chain: the card's height and side give the reach, the reach gives the spoke, and
// the spoke with the pill's centre gives the resting point.
void StripWindowCard::present(const platform::Uuid& id, const WindowPreviewCard::Subject& subject,
                              double cardHeight,
                              const std::optional<platform::drawing::Image>& picture,
                              const Place& place) {
    State& s = state();
    WindowPreviewCard& shown = card();
    // 1–3.
    const double reach = AppWindowsStrip::cardReach(cardHeight, place.side);
    const platform::Point spoke = AppWindowsStrip::cardSpoke(place.orientation, place.capsule,
                                                             place.screen.visibleFrame, reach);
    const platform::Point rest =
        AppWindowsStrip::cardStart(place.pillCentre, place.capsule, place.side, spoke);
    // 4. Moving on from a showing card keeps its growth and its speed.
    double start = 0;
    // A hidden card starts from rest at 0, whatever t or velocity an earlier card left behind.
    if (!shown.petalID()) {
        s.velocity = 0;
    } else {
        start = s.t;
        if (start == 0) s.velocity = 0;
    }
    // 5.
    shown.present(id, subject, rest, spoke, place.side, place.corner, std::string(), kWordsSize,
                  place.iconSide, picture, place.screen, start, start > 0 ? 1 : 0,
                  WindowPick::CardGrowth::outward);
    // 6.
    s.t = start;
    // Clearing the flag lets a card caught while shrinking grow again from its current t: left at
    // 0.4, it resumes at 0.4.
    s.shrinking = false;
    s.shownAt = platform::Clock::shared().uptime();
    s.grownLogged = false;
    startBeat();
}

void StripWindowCard::startBeat() {
    platform::Panel* panel = card().panel();
    // The animation speed factor scales dt here, so growing and shrinking both follow it, while
    // the logged time is real uptime.
    beat().run(panel ? panel->contentView() : nullptr,
               [](double dt) { return step(dt * AnimSpeed::factor()); });
}

bool StripWindowCard::step(double dt) {
    State& s = state();
    WindowPreviewCard& shown = card();
    // 1.
    if (!shown.petalID()) {
        // With no card showing, hide stops the beat and returns before its resets; the next
        // present sets t and velocity itself.
        hide("gone");
        return false;
    }
    if (s.shrinking) {
        // 2.
        const double next = s.t - kShrinkPerSecond * std::max(dt, 0.0);
        // Reaching 0 ends the card through hide, and returning false ends this run. The max above
        // keeps a negative dt from growing a shrinking card.
        if (next <= 0) {
            s.t = 0;
            hide("hover left its pill");
            return false;
        }
        s.t = next;
    } else if (dt > 0) {
        // 3.
        HouseSpring::step(s.t, s.velocity, 1, HouseSpring::omega, kDamping, dt);
        // grownLogged limits the line to one for each present, though the spring goes on stepping
        // past this point.
        if (!s.grownLogged && s.t >= kGrownAt) {
            s.grownLogged = true;
            const double ms = (platform::Clock::shared().uptime() - s.shownAt) * 1000;
            DebugLog::write(logText("[WINSTRIP] preview grown in %d ms", static_cast<int>(ms)));
        }
    }
    // 4.
    shown.apply(s.t, 1);
    return true;
}

// Sets the flag and leaves the shrinking to the beat that present started. With no card showing it
// changes nothing, so repeated calls are harmless.
void StripWindowCard::leave() {
    if (card().petalID()) state().shrinking = true;
}

// Reads s.beat and s.card directly, since the accessors would create them just to be hidden.
void StripWindowCard::hide(const std::string& why) {
    State& s = state();
    // 1.
    if (s.beat) s.beat->stop();
    // 2.
    if (!s.card || !s.card->petalID()) return;
    // 3.
    s.shrinking = false;
    s.t = 0;
    s.velocity = 0;
    s.card->hide("strip: " + why);
}

}  // namespace kestramond
