// Satellite blooms: a folder's petals fanned out beside the root ring. Opening publishes the bloom
// at once and lets its spring carry it out; closing keeps a picture of the petals for their run
// home and clears the bloom. Also the bloom's geometry for hit tests, the centred bloom's pull-out
// and inward retract, the glide toward an opened folder, and the veil's holes around it.

#include <cmath>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/PickerLaneName.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/layout/FanGeometry.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

using platform::Point;

constexpr double kBloomsTimingReportMs = 8;
constexpr double kBloomsGlideMin = 0.07;
constexpr double kBloomsGlideMax = 0.17;
constexpr double kBloomsSettledGlideMin = 8;
constexpr double kBloomsRetractWedge = 22.5;
constexpr double kBloomsRetractMinSpeed = 80;
constexpr double kBloomsHoverClickMute = 0.15;
constexpr double kBloomsSpotExtra = 10;

double bloomsNow() {
    return platform::Clock::shared().uptime();
}

// The root ring's orbit as the bloom sees it: the configured orbit scaled, widened so its pills
// never touch.
double bloomsOrbit(const KestramondModel& model) {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    return KestramondContent::dynamicOrbit(look.orbitRadius * model.orbitScale.peek(),
                                           look.pillSize,
                                           static_cast<int>(model.slices.peek().size()));
}

// Close reasons the user raised (the first eight), against those the app raised.
bool bloomsUserReason(BloomClose::Reason reason) {
    switch (reason) {
        case BloomClose::Reason::pulledBackThroughHub:
        case BloomClose::Reason::retreatedInsideRing:
        case BloomClose::Reason::touchedAnotherPill:
        case BloomClose::Reason::clickedFadedPill:
        case BloomClose::Reason::escapeKey:
        case BloomClose::Reason::tornOut:
        case BloomClose::Reason::directionKeyBack:
        case BloomClose::Reason::arrangeStepsOut:
            return true;
        default:
            return false;
    }
}

bool bloomsAimEndsAtHub(BloomClose::Reason reason) {
    return reason == BloomClose::Reason::pulledBackThroughHub ||
           reason == BloomClose::Reason::directionKeyBack;
}

}  // namespace

bool RingFolders::folderGlideAlways() {
    // Absent, or not a Bool: on.
    return platform::UserDefaults::standard().boolean("dev.folderGlideAlways").value_or(true);
}

void RingFolders::openSatellite(int parentIndex, const std::vector<SliceConfig>& childrenRaw) {
    const RadialConfig& config = ConfigManager::shared().config();
    std::vector<std::pair<const char*, double>> marks{{"t0", bloomsNow()}};
    const auto mark = [&marks](const char* label) { marks.emplace_back(label, bloomsNow()); };
    // 1.
    if (AppPaths::isDevBuild()) {
        Probes::stallStart();
        Probes::stallWatch("folder open", 5);
    }
    // 2, 3.
    if (session().quickSwipeHang())
        session().settleHangingRing(*session().quickSwipeHang(), QuickSwipeEdge::Outcome::opened);
    OnboardingPractice::signal("practice-folder");
    ringHand().forgetDirectionKeys();
    // 4. The bloom takes over a folder still springing back from a tear.
    if (model() && model()->tearPullOut.peek() &&
        model()->tearPullOut.peek()->index == parentIndex && !ringHand().folderPress()) {
        if (ringHand().tearPress().tearSpring) ringHand().tearPress().tearSpring->live = false;
        ringHand().stopTearSpring();
        model()->tearPullOut = std::nullopt;
        DebugLog::write("[TEAR] folder " + std::to_string(parentIndex) +
                        " opened mid spring-back → the open glide takes the pill");
    }
    // 5.
    std::vector<SliceConfig> kids = childrenRaw;
    const bool centred = config.submenuStyle == "centered";
    if (centred && static_cast<int>(kids.size()) > SatelliteGeometry::centeredMaxItems) {
        DebugLog::write("[SATELLITE] centred: " + std::to_string(kids.size()) + " kids capped to " +
                        std::to_string(SatelliteGeometry::centeredMaxItems));
        kids.resize(SatelliteGeometry::centeredMaxItems);
    }
    // 6.
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (session().lane() == TriggerStep::Lane::compass && parentIndex >= 0 &&
        parentIndex < static_cast<int>(rows.size())) {
        const auto found =
            ringHand().picker().pillLanes.find(rows[static_cast<std::size_t>(parentIndex)].id);
        if (found != ringHand().picker().pillLanes.end()) {
            ringHand().setDrilledLane(found->second);
            DebugLog::write(std::string("[COMPASS] bloom → ") + pickerLaneName(found->second));
        }
    }
    // 7.
    ringCues().speakFolderOpens("openSatellite(parentIndex:childrenRaw:)");
    mark("haptic");
    // 8.
    std::optional<platform::Uuid> slotID;
    if (model() && parentIndex >= 0 &&
        parentIndex < static_cast<int>(model()->slices.peek().size()))
        slotID = model()->slices.peek()[static_cast<std::size_t>(parentIndex)].id;
    editModePort().latchAltLayerIfNeeded(slotID);
    editModePort().syncAltMorphTargets();
    mark("altLayer");
    // 9, 10.
    ringHand().clearSticky();
    ringFiring().clearFolderShrink();
    if (model() && !model()->gooBusy.peek()) model()->gooBusy = true;
    mark("clear");
    ringHand().noteFlickDrill(bloomsNow());
    ringPointer().resetCursorSamples();
    // 11.
    if (model()) {
        DebugLog::write([&] {
            const int n = std::max<int>(1, static_cast<int>(model()->slices.peek().size()));
            const double baseDeg = GrammarEngine::pillAngleDeg(
                parentIndex, n, model()->pairLayout.peek(), RingMetrics::fixedSlotTable);
            return "[SATELLITE] open parent=" + std::to_string(parentIndex) +
                   " kids=" + std::to_string(kids.size()) +
                   " baseDeg=" + std::to_string(long(baseDeg)) +
                   " orbit2=" + std::to_string(long(2 * bloomsOrbit(*model()))) +
                   " panel=" + std::to_string(long(panel() ? panel()->frame().width() : 0));
        });
        mark("geomLog");
        // 12.
        model()->rootFlipFreeze = model()->ringFlip.peek().t;
    }
    // 13.
    ringHand().setSatCrossingPrev(std::nullopt);
    ringCues().setCursorWasOnBloomHub(true);
    clearSatCloseAnim();
    // 14.
    if (model()) {
        const std::optional<Point> pull =
            centred && config.folderPullOut ? centeredPullOutOffset(parentIndex) : std::nullopt;
        if (model()->satPullOutOffset.peek() != pull) model()->satPullOutOffset = pull;
    }
    mark("pullOut");
    // 15. Parent, petals and the open flag change together, unanimated.
    platform::ui::withAnimation(std::nullopt, [&] {
        if (model()) {
            model()->satOpenT = 0.0;
            model()->fanOpen = true;
            model()->satelliteParent = parentIndex;
        }
        editModePort().clearRevealedPetalSeats();
        if (model()) model()->satelliteSlices = editModePort().withPetalAddSeats(kids);
        mark("publish");
        refreshBackdropSpots();
        mark("backdrop");
        ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, false);
    });
    mark("tx");
    // 16.
    startSatOpenTimer();
    ringComposition().syncHardPressPassthrough();
    // 17. Whether the hand has yet to pass the bloom's centre on its way out from the hub.
    const std::optional<BloomScreen> bloom =
        satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (bloom && panel()) {
        const Point b = bloom->toScreen(bloom->g.center);
        const Point h = panel()->frame().center();
        const Point p = ringPointer().freshCursorNS();
        ringCues().setFolderTiltAwaitsHand((p.x - b.x) * (b.x - h.x) + (p.y - b.y) * (b.y - h.y) <
                                           0);
    } else {
        ringCues().setFolderTiltAwaitsHand(false);
    }
    mark("timer");
    // 18.
    const double total = (marks.back().second - marks.front().second) * 1000;
    if (total > kBloomsTimingReportMs) {
        DebugLog::write([&] {
            std::string line = "[DRILLSTAMP]";
            for (std::size_t i = 1; i < marks.size(); ++i) {
                const double step = (marks[i].second - marks[i - 1].second) * 1000;
                if (step >= 1)
                    line +=
                        std::string(" ") + marks[i].first + "=" + std::to_string(std::lround(step));
            }
            return line + " total=" + std::to_string(std::lround(total));
        });
    }
}

bool RingFolders::closesForFadedRoot(int index, const std::string& logLine,
                                     const std::string& from) {
    if (!model()) return false;
    const std::optional<int> open = model()->satelliteParent.peek();
    if (!open || *open == index) return false;
    DebugLog::write(logLine);
    closeSatellite(BloomClose::Reason::clickedFadedPill, from);
    return true;
}

void RingFolders::closeSatellite(BloomClose::Reason reason, const std::string& from) {
    // 1.
    ringHand().setSuppressReArmIndex(std::nullopt);
    arrangeDragPort().setFolderArrangeFromRoot(false);
    ringFiring().clearSatFolderShrink();
    ringHand().forgetDirectionKeys();
    // 2. A way back that ends at the hub lets go of the root pill under the hand.
    if (bloomsAimEndsAtHub(reason) && model() && model()->hoveredSlice.peek()) {
        const int hovered = *model()->hoveredSlice.peek();
        ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
        DebugLog::write("[SATELLITE] the way back ends at the hub — pill " +
                        std::to_string(hovered) + " lets go (" +
                        std::string(platform::enumName(reason)) + ")");
    }
    // 3.
    ringHand().setCrossingPrev(std::nullopt);
    ringHand().setSatCrossingPrev(std::nullopt);
    ringCues().setFolderTiltAwaitsHand(false);
    ringHand().setSlowTransitPill(std::nullopt);
    ringFiring().clearFolderShrink();
    const std::optional<int> open = model() ? model()->satelliteParent.peek() : std::nullopt;
    // 4. A folder closed by hand stays closed while the hand still touches it.
    if (bloomsUserReason(reason) && open && *open >= 0 &&
        *open < static_cast<int>(model()->slices.peek().size()) &&
        model()->hoveredPillContact.peek() == open)
        ringHand().setSuppressReDrillID(model()->slices.peek()[static_cast<std::size_t>(*open)].id);
    // 5.
    if (open) {
        ringPointer().releaseHand("folder closed");
        const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
        if (ConfigManager::shared().config().folderOpensOnHover && *open >= 0 &&
            *open < static_cast<int>(rows.size()))
            folderState_.hoverOpenSkipID = rows[static_cast<std::size_t>(*open)].id;
        DebugLog::write("[SATELLITE] close: " + std::string(platform::enumName(reason)) + " (" +
                        (bloomsUserReason(reason) ? "user" : "app") + ") from " + from);
        if (reason != BloomClose::Reason::tornOut) folderCloseHaptic();
        ringCues().muteHoverClickUntil(bloomsNow() + kBloomsHoverClickMute);
    }
    // 6.
    if (model() && model()->rootFlipFreeze.peek()) model()->rootFlipFreeze = std::nullopt;
    // 7.
    editModePort().releaseAltLayerLatch();
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive] {
        if (!alive.expired()) editModePort().syncAltMorphTargets();
    });
    // 8.
    if (!open) return;
    DebugLog::write("[SATELLITE] close");
    ringCues().setCursorWasOnBloomHub(true);
    if (session().lane() == TriggerStep::Lane::compass && submenuPath_.empty())
        ringHand().setDrilledLane(std::nullopt);
    if (model()->stickyIsSatellite.peek()) ringHand().clearSticky();
    if (model()->folderTiltX() != 0 || model()->folderTiltY() != 0)
        model()->folderLean.setTilt({0, 0});
    ringHand().setSatTransitPetal(std::nullopt);
    ringHand().setSatCrossingPrev(std::nullopt);
    captureSatCloseSnapshot(SatCloseRun::Kind::folder);
    platform::ui::withAnimation(std::nullopt, [&] {
        editModePort().clearRevealedPetalSeats();
        if (!model()->satelliteSlices.peek().empty())
            model()->satelliteSlices = std::vector<SliceConfig>{};
        if (model()->fanOpen.peek()) model()->fanOpen = false;
        ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, false);
        model()->satelliteParent = std::nullopt;
        refreshBackdropSpots();
    });
    ringComposition().syncHardPressPassthrough();
}

void RingFolders::folderOpenGlide(const std::string& label, std::optional<platform::Point> folder,
                                  std::function<std::optional<platform::Point>()> centre,
                                  bool viaGesture, bool viaKey,
                                  std::optional<platform::Point> takeOverToward) {
    const RadialConfig& config = ConfigManager::shared().config();
    // 1.
    if (!viaGesture && !viaKey) return;
    // 2. Fingers on the pad: the hand is caught and glides at once.
    if (viaGesture && config.folderGlide && config.folderGlideCatch &&
        TouchMonitor::fingersDown.load() > 0 && folder) {
        if (const std::optional<Point> target = centre()) {
            ringPointer().catchHand("'" + label + "' opened by a swipe", *folder);
            const Point pointer = ringPointer().freshCursorNS();
            DebugLog::write(logText("[SATELLITE] open glide (caught) '%s' from=(%d,%d) to=(%d,%d)",
                                    label.c_str(), int(pointer.x), int(pointer.y), int(target->x),
                                    int(target->y)));
            ringPointer().animateCursorRecenter(
                {target->x - pointer.x, target->y - pointer.y}, kBloomsGlideMin, kBloomsGlideMax,
                *target, false, std::nullopt, true,
                "folderOpenGlide(_:folder:centre:viaGesture:viaKey:takeOverToward:)");
            return;
        }
    }
    // 3. Otherwise once the hand settles.
    ringPointer().whenHandSettles([this, label, centre = std::move(centre), viaKey,
                                   takeOverToward] {
        const std::optional<Point> target = centre();
        if (!target) return;
        const RadialConfig& now = ConfigManager::shared().config();
        const Point pointer = ringPointer().freshCursorNS();
        if (viaKey) {
            if (!now.folderKeyGlide) return;
        } else {
            if (!now.folderGlide) return;
            if (!folderGlideAlways() &&
                std::hypot(target->x - pointer.x, target->y - pointer.y) <= kBloomsSettledGlideMin)
                return;
        }
        DebugLog::write(logText("[SATELLITE] open glide (%s) '%s' from=(%d,%d) to=(%d,%d)",
                                viaKey ? "arrow key" : "hand settled", label.c_str(),
                                int(pointer.x), int(pointer.y), int(target->x), int(target->y)));
        ringPointer().animateCursorRecenter(
            {target->x - pointer.x, target->y - pointer.y}, kBloomsGlideMin, kBloomsGlideMax,
            *target, false, takeOverToward, false,
            "folderOpenGlide(_:folder:centre:viaGesture:viaKey:takeOverToward:)");
    });
}

std::optional<platform::Point> RingFolders::centeredPullOutOffset(int parentIndex) const {
    if (!model()) return std::nullopt;
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double orbit = bloomsOrbit(*model());
    const int n = std::max<int>(1, static_cast<int>(model()->slices.peek().size()));
    const double theta = GrammarEngine::pillAngleDeg(parentIndex, n, model()->pairLayout.peek(),
                                                     RingMetrics::fixedSlotTable);
    const double r = look.pillSize * 0.5 + 6 + orbit + 8;
    DebugLog::write([&] {
        return "[PULLOUT] folder=" + std::to_string(parentIndex) +
               " spoke=" + std::to_string(long(theta)) +
               " → biggerCircle=" + std::to_string(long(r)) + " (fixed)";
    });
    const double rad = theta * std::numbers::pi / 180;
    return Point(r * std::cos(rad), r * std::sin(rad));
}

BloomGeom RingFolders::centredBloomGeom(int sp, int count, double orbitRadius, double frameCenter,
                                        double pillSize) const {
    const Point c(frameCenter, frameCenter);
    BloomGeom g;
    // 1. The fan as the layout places it this frame.
    if (const std::optional<FanPicture> picture = ringGeometry().fanPictureForHits(false)) {
        const FanFrame& f = picture->frame;
        g.centered = f.style == FanStyle::centered;
        g.center = f.center + c;
        g.radius = f.radius;
        g.petalCenters.reserve(f.seatAngles.size());
        for (std::size_t i = 0; i < f.seatAngles.size(); ++i)
            g.petalCenters.push_back(c + f.seatPoint(static_cast<int>(i)));
        g.petalAngles = f.seatAngles;
        g.stepDeg = f.stepDeg;
        g.strandDeg = f.strandDeg;
        return g;
    }
    // 2. Computed with the same builder, from the model.
    const int petals = model() ? static_cast<int>(model()->satelliteSlices.peek().size()) : 0;
    const bool pair = model() && model()->pairLayout.peek();
    const double deg =
        GrammarEngine::pillAngleDeg(sp, std::max(count, 1), pair, RingMetrics::fixedSlotTable);
    const bool centred = ConfigManager::shared().config().submenuStyle == "centered";
    const std::optional<Point> pull = model() ? model()->satPullOutOffset.peek() : std::nullopt;
    const FanFrame f =
        FanGeometry::frame(centred ? FanStyle::centered : FanStyle::arc, deg, petals, orbitRadius,
                           pillSize, RingMetrics::rootChord8(), pull.value_or(Point(0, 0)));
    g.centered = centred;
    g.center = f.center + c;
    g.radius = f.radius;
    g.petalAngles = f.seatAngles;
    g.petalCenters.reserve(f.seatAngles.size());
    for (std::size_t i = 0; i < f.seatAngles.size(); ++i)
        g.petalCenters.push_back(c + f.seatPoint(static_cast<int>(i)));
    g.stepDeg = f.stepDeg;
    g.strandDeg = f.strandDeg;
    return g;
}

bool RingFolders::centredRetractCloses(platform::Point cur, const BloomGeom& g, double frameCenter,
                                       double orbitRadius) {
    const double folderDeg =
        std::atan2(g.center.y - frameCenter, g.center.x - frameCenter) * 180 / std::numbers::pi;
    std::optional<Point> hand = ringPointer().currentCursorDirection();
    if (hand) hand->y = -hand->y;
    if (stillMomentum(Separation::Act::retractClose) || ringHand().stickyFlickSelection())
        return false;
    if (!GrammarEngine::retractInwardClose(cur, g.center, Point(frameCenter, frameCenter),
                                           folderDeg, orbitRadius, kBloomsRetractWedge, hand,
                                           ringPointer().currentCursorSpeed(),
                                           kBloomsRetractMinSpeed, true))
        return false;
    DebugLog::write("[CENTRED] retract-inward close");
    closeSatellite(BloomClose::Reason::pulledBackThroughHub,
                   "centredRetractCloses(cur:g:frameCenter:orbitRadius:)");
    return true;
}

void RingFolders::refreshBackdropSpots() {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    if (!look.backdropSpotlight) return;
    const double fade = session().backdropWindow().ringRadius.value_or(200) *
                        std::max(look.backdropSpotlightSize, 0.3);
    const double flankClear = 2 * look.pillSize + 38;
    std::vector<BackdropWindow::Spot> spots;
    if (model()) {
        const std::optional<platform::Uuid> flank = model()->confirmFlankPillID.peek();
        const std::optional<int> open = model()->satelliteParent.peek();
        const std::optional<Point> folderPoint =
            open ? ringGeometry().pillScreenPoint(*open) : std::nullopt;
        if (open && folderPoint) {
            spots.push_back(
                {*folderPoint, ringGeometry().currentRingRadius() + kBloomsSpotExtra, fade});
            if (flank && panel()) {
                for (const SliceConfig& petal : model()->satelliteSlices.peek()) {
                    const bool named =
                        petal.id == *flank || (petal.altActionBox && !petal.altActionBox->empty() &&
                                               petal.altActionBox->front().id == *flank);
                    if (!named) continue;
                    const std::optional<FanPicture> picture =
                        ringGeometry().fanPictureForHits(std::nullopt);
                    const std::optional<FanPlaced> placed =
                        picture ? picture->petal(petal.id) : std::nullopt;
                    if (!placed) break;
                    const Point hub = panel()->frame().center();
                    spots.push_back(
                        {Point(hub.x + placed->rest.x, hub.y - placed->rest.y), flankClear, fade});
                    break;
                }
            }
        } else if (flank) {
            const std::vector<SliceConfig>& rows = model()->slices.peek();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].id != *flank) continue;
                if (const std::optional<Point> at =
                        ringGeometry().pillScreenPoint(static_cast<int>(i)))
                    spots.push_back({*at, flankClear, fade});
                break;
            }
        }
    }
    session().backdropWindow().setExtraSpots(std::move(spots));
}

}  // namespace kestramond
