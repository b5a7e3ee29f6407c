// The progress springs: one per-frame pass over every running spring handle, the folder open and
// confirm pull that start them, and the picture a closing satellite leaves behind it.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// The seat count handed to keepingSeats when the closing petals are saved.
constexpr int kFolderSpringsPetalSeats = 7;

std::string folderSpringsOptional(std::optional<int> value) {
    return value ? std::to_string(*value) : std::string("nil");
}

}  // namespace

// Runs satOpenT from wherever it stands to 1. The callbacks can outlive this object, so each asks
// the alive token before touching a member. Once it has expired the value reads as 1, which is the
// target, and nothing is written.
void RingFolders::startSatOpenTimer() {
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().startProgressSpring(
        ringClock().progressSprings().satOpen, 1,
        [this, alive] { return !alive.expired() && model() ? model()->satOpenT.peek() : 1.0; },
        [this, alive](double value) {
            if (!alive.expired() && model() && model()->satOpenT.peek() != value)
                model()->satOpenT = value;
        },
        nullptr);
}

// Must run while the fan is still open, since it reads the open parent, petals and picture. The
// open's elapsed time, reach and petal distances are taken before the open spring is stopped and
// satOpenT is set to 1; taken later, they would describe a finished open. The closing run starts
// last, once the model holds all it shows.
void RingFolders::captureSatCloseSnapshot(SatCloseRun::Kind kind) {
    // 1 to 3.
    const std::optional<double> openElapsed =
        ringClock().springs().satOpen ? ringClock().springs().satOpen->runningFor() : std::nullopt;
    double f = model() ? model()->satOpenT.peek() : 1.0;
    double petalsGone = 0;
    if (model()) {
        // Distances run from the fan's centre to the petals' rest points. Without a picture
        // petalsGone stays 0.
        if (const std::optional<FanPicture> fan = ringGeometry().fanPictureForHits(false)) {
            std::vector<double> distances;
            distances.reserve(fan->petals.size());
            for (const FanPlaced& petal : fan->petals)
                distances.push_back(std::hypot(petal.rest.x - fan->frame.center.x,
                                               petal.rest.y - fan->frame.center.y));
            petalsGone =
                FolderClose::petalsGoneReach(distances, model()->appearance.peek().pillSize);
        }
    }
    // 4.
    if (ringClock().springs().satOpen) ringClock().springs().satOpen->live = false;
    if (!model()) return;
    // Done before the check for an open fan, so the open progress ends at 1 even when nothing is
    // captured.
    if (model()->satOpenT.peek() != 1) model()->satOpenT = 1.0;
    // 5.
    const std::optional<int> parent = model()->satelliteParent.peek();
    if (!model()->fanOpen.peek() || !parent) {
        if (DebugLog::probeChannels().contains("SATCLOSE"))
            DebugLog::write("[SATCLOSE] NOT captured — petals=" +
                            std::to_string(model()->satelliteSlices.peek().size()) +
                            " parent=" + folderSpringsOptional(parent) +
                            " torn=" + folderSpringsOptional(model()->tornIndex.peek()));
        return;
    }
    // 6, 7. The petals as the ring shows them, without empty add seats, on their own seats.
    std::vector<SliceConfig> petals;
    for (const SliceConfig& petal : model()->satelliteSlices.peek()) {
        // Each field must be empty for the seat to be dropped; an add seat that already has a
        // label, icon, hotkey, action or children stays in the closing picture.
        const bool emptyAddSeat = petal.isAddSeat && petal.label.empty() && petal.icon.empty() &&
                                  petal.hotkey.empty() && !petal.actionType && !petal.children;
        if (!emptyAddSeat) petals.push_back(petal);
    }
    const bool force = model()->firedShowsAlternate.peek().value_or(false);
    // The alternates are resolved first, and the petals as they were go in beside them so that the
    // seats come from the originals.
    std::vector<SliceConfig> shown =
        DualList::keepingSeats(altResolvedPetals(petals, force), petals, kFolderSpringsPetalSeats);
    model()->satCloseSlices = std::move(shown);
    model()->satCloseParent = parent;
    // 8 to 10.
    double startElapsed = 0;
    // A folder close turns the time the open had run into a starting point on the closing course
    // and takes its reach from there. A menu close starts at elapsed 0 and keeps the reach read
    // from satOpenT.
    if (kind == SatCloseRun::Kind::folder) {
        startElapsed = FolderClose::startElapsed(openElapsed);
        f = FolderClose::reachElapsed(startElapsed);
    }
    if (model()->satCloseT.peek() != f) model()->satCloseT = f;
    // A menu close leaves the ring out of it. A folder close has the ring returning or still
    // beneath, depending on the start time and on when the petals are gone.
    const KestramondModel::ClosingRing closing =
        kind == SatCloseRun::Kind::menu ? KestramondModel::ClosingRing::none
        : FolderClose::ringReturns(startElapsed, petalsGone)
            ? KestramondModel::ClosingRing::returning
            : KestramondModel::ClosingRing::beneath;
    if (model()->closingRing.peek() != closing) model()->closingRing = closing;
    // 11, 12.
    startSatClose(kind, startElapsed, petalsGone);
    DebugLog::write(
        logText("[SATCLOSE] captured %d petals parent=%d torn=%s — %s close from reach %.2f",
                static_cast<int>(model()->satCloseSlices.peek().size()), *parent,
                folderSpringsOptional(model()->tornIndex.peek()).c_str(),
                kind == SatCloseRun::Kind::menu ? "the menu's" : "the open backwards",
                model()->satCloseT.peek()));
}

// Can be called with no close running, as each step tolerates an empty state. The run, the back
// light and the timer are cleared even without a model.
void RingFolders::clearSatCloseAnim() {
    satClose_.run.reset();
    if (FolderBackLight::shared().pill()) FolderBackLight::shared().pill = std::nullopt;
    if (model() && model()->closingRing.peek() != KestramondModel::ClosingRing::none)
        model()->closingRing = KestramondModel::ClosingRing::none;
    // Invalidated before it is replaced, so the old timer is told to stop and not merely
    // forgotten.
    satClose_.timer.invalidate();
    satClose_.timer = platform::Timer{};
    if (!model()) return;
    model()->satCloseSlices = std::vector<SliceConfig>{};
    if (model()->satCloseParent.peek()) model()->satCloseParent = std::nullopt;
    if (model()->satCloseT.peek() != 0) model()->satCloseT = 0.0;
}

}  // namespace kestramond
