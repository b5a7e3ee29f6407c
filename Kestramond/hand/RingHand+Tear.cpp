// The tear-off concern's share of the ring's clicks: a click that lands in the first moments
// after the ring showed belongs to the gesture that opened it, not to a close; and the releases of
// the card, dial and folder presses, which replay a click that did not travel.

#include <cmath>

#include "Kestramond/carry/RingCarry.h"
#include "Kestramond/folders/RingFolders.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RingPointer.h"
#include "Kestramond/menu/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/WindowPreviewCard.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

constexpr double kTearOpeningGesture = 0.25;
// A card press released farther than this from its start sends the preview back.
constexpr double kTearCardClickTravel = 5;
// A folder open when pressed ignores a release until the hand moved this far since the glide.
constexpr double kTearOpenFolderTravel = 8;

}  // namespace

bool RingHand::clickIsTheOpenings(const std::string& kind) const {
    if (!session().shownAt()) return false;
    const double since = platform::Clock::shared().uptime() - *session().shownAt();
    if (since >= kTearOpeningGesture) return false;
    DebugLog::write(
        logText("[CLICK] %s click %.0f ms after the show — the opening gesture's, not a close",
                kind.c_str(), since * 1000));
    return true;
}

bool RingHand::endCardPress(platform::Point at) {
    if (!tearPress_.cardPress) return false;
    const platform::Point start = tearPress_.cardPress->start;
    tearPress_.cardPress.reset();
    HotkeyManager::folderPressActive = false;
    crossingPrev_.reset();
    satCrossingPrev_.reset();
    if (std::hypot(at.x - start.x, at.y - start.y) > kTearCardClickTravel) {
        WindowPreviewCard::carry(platform::Point(0, 0));
        ringFolders().publishCardState();
        DebugLog::write("[CARDTEAR] released short of the tear → the preview goes back");
        return true;
    }
    if (!stickyFlickSelection_) {
        ringFolders().fireHoverCard("click");
        return true;
    }
    replayClick(start);
    return true;
}

bool RingHand::endDialPress(platform::Point at) {
    if (!dialPress_) return false;
    dialPress_.reset();
    HotkeyManager::folderPressActive = false;
    if (model() && model()->tearPullOut.peek()) {
        if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
        ringCarry().springPullHome();
        return true;
    }
    DebugLog::write("[DIALTEAR] press released without travel — the click it always was");
    replayClick(at);
    return true;
}

bool RingHand::endFolderPress(platform::Point) {
    if (!folderPress_) return false;
    const FolderPress press = *folderPress_;
    folderPress_.reset();
    HotkeyManager::folderPressActive = false;
    ringPointer().resetCursorSamples();
    crossingPrev_.reset();
    satCrossingPrev_.reset();
    if (model() && model()->tearPullOut.peek()) {
        if (tearPress_.tearSpring) tearPress_.tearSpring->live = false;
        ringCarry().springPullHome();
        return true;
    }
    const double travel = ringPointer().bloomHandTravel();
    if (!press.wasOpen || travel >= kTearOpenFolderTravel) {
        DebugLog::write(
            logText("[TEAR] up without travel → the click on '%s' replays (hand travel "
                    "%.0f)",
                    press.slice.label.c_str(), travel));
        replayClick(press.start);
        return true;
    }
    DebugLog::write(
        logText("[TEAR] click on the just-opened folder '%s' ignored — hand travel %.0f "
                "< 8 since the glide landed",
                press.slice.label.c_str(), travel));
    return true;
}

void RingHand::replayClick(platform::Point at) {
    tearPress_.folderPressReplay = true;
    handlePanelClick(at);
    tearPress_.folderPressReplay = false;
}

}  // namespace kestramond
