/*
 * Draws the ring in a set of staged states, off screen, and writes a picture of each to the
 * coverage folder. run() picks a folder in the universal menu's first layer; for each scene it
 * then fills a fresh model with baseState(), lets the scene's setup alter it and hosts it in a
 * window. Timers settle the goo and later take the picture, staggered by scene, and the last
 * picture books the clean-up. The window list is shared with the ring faces run, and the
 * LayoutShadow flags raised by run() stay up until the clean-up.
 */
#include "Kestramond/diagnostics/LayoutCoverage.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPresence.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/windows/CVDWindowImage.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"
#include "Platform/windows/WindowImages.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Uuid;
using Model = KestramondModel;
using Pills = std::vector<SliceConfig>;

// Seconds. Settling must come before the shot of the same scene: scene 10 settles at 2.0 s and is
// drawn at 2.3 s. The stagger spreads the drawing out instead of rendering all scenes in one turn
// of the main queue.
constexpr double kCoverageSettleAfter = 0.5;
constexpr double kCoverageShotAfter = 0.8;
constexpr double kCoverageStagger = 0.15;
constexpr double kCoverageCleanUpAfter = 0.5;
// Seats of a fan, numbered 0 to 6.
constexpr int kCoverageSatSeats = 7;

// Made on the heap and never deleted, so it is still there for late callbacks and is not destroyed
// at exit. The reset hook empties it but keeps the vector, so references stay valid.
std::vector<EmergeParity::Hosted>& coverageWindows() {
    static auto& windows = *[] {
        auto* made = new std::vector<EmergeParity::Hosted>;
        platform::ResetHooks::add("LayoutCoverage", [made] { made->clear(); });
        return made;
    }();
    return windows;
}

// min(j, count − 1), never below 0.
int coverageCap(int j, std::size_t count) {
    // With five pills, 7 becomes 4. An empty list gives 0, which is no valid index, so callers
    // have to rule that case out themselves.
    return std::max(0, std::min(j, static_cast<int>(count) - 1));
}

bool coverageIsFolder(const SliceConfig& pill) {
    // A submenu without pills doesn't count, which is why code working on a chosen folder may use
    // its first and last child without checking.
    return pill.actionType == "submenu" && pill.children && !pill.children->empty();
}

// The first dial pill of the layer.
std::optional<int> coverageDial(const Pills& layer) {
    for (std::size_t i = 0; i < layer.size(); ++i)
        if (ActionType::from(layer[i].actionType) == ActionType::dial) return static_cast<int>(i);
    return std::nullopt;
}

// The wheel is asked for first and its result dropped, because at() below throws when the map has
// no entry for the pill.
void coverageDialLook(Model& m, const SliceConfig& pill, bool turning) {
    (void)m.menuDialClock.wheel(pill.id);
    const std::shared_ptr<DialModel>& dial = m.menuDialClock.wheels.at(pill.id).dial;
    if (!dial) return;
    dial->wearMenuLook();
    dial->icon = pill.icon.empty() ? std::string("dial.medium") : pill.icon;
    // A turning dial shows a value and is active; a resting one is only hovered. The caller does
    // the turning itself.
    if (turning) {
        dial->centreText = std::optional<std::string>("40");
        dial->active = true;
    } else {
        dial->hovering = true;
    }
}

// The scene's alternative, parked on the model's list, which then tells its readers.
std::optional<Uuid> coverageParkRoot(Model& m, int i, int slot) {
    // Works on a copy and assigns it back whole, since the assignment is what reports the change.
    Pills pills = m.slices.peek();
    const std::optional<Uuid> id = LayoutCoverage::parkAlt(pills, i, slot);
    m.slices = pills;
    return id;
}
// The same for the open fan's list. It needs baseState()'s fan still in place; after rootOnly()
// the list is empty and nothing is parked.
std::optional<Uuid> coverageParkFan(Model& m, int i, int slot) {
    Pills pills = m.satelliteSlices.peek();
    const std::optional<Uuid> id = LayoutCoverage::parkAlt(pills, i, slot);
    m.satelliteSlices = pills;
    return id;
}

// Shared by the callbacks of one run, which outlive run() itself: what was skipped at the start,
// and how many scenes there are, so that the last one can be told.
struct CoverageRun {
    bool arrangeSkipped = false;
    std::size_t count = 0;
};

bool coverageLiveArranging() {
    RingPresence* ring = RingPresence::current();
    return ring && ring->arrangeModeOn();
}

// Hides the windows, then lowers the flags run() raised. ArrangeMotion is shared with the user's
// live ring, so it is reset only if the run drew arrange scenes and the ring isn't being arranged
// now; the second check covers a user who began arranging during the run.
void coverageCleanUp(const std::shared_ptr<CoverageRun>& run) {
    for (const EmergeParity::Hosted& h : coverageWindows()) h.window->orderOut();
    coverageWindows().clear();
    LayoutShadow::quietAimConflicts = false;
    LayoutShadow::coverageRunning = false;
    if (run->arrangeSkipped || coverageLiveArranging()) return;
    ArrangeMotion::shared().reset();
}

void coverageShot(const std::shared_ptr<CoverageRun>& run, const EmergeParity::Hosted& hosted,
                  const std::string& file, const std::string& name, std::size_t i) {
    // Applied right before rendering, so the picture includes the bands.
    EmergeParity::applyBands(*hosted.view);
    const platform::drawing::Image picture = hosted.view->render(hosted.window->backingScaleFactor());
    (void)platform::Files::createDirectories(LayoutCoverage::shotDir());
    (void)picture.writePng(LayoutCoverage::shotDir() / (file + ".png"));
    // A negative number would turn into a huge one in the unsigned cast, so it is ruled out first.
    // The second picture, "-ws.png", is the system's image of the window, next to the one the view
    // renders; it is left out when the system returns none.
    if (hosted.window->windowNumber() >= 0)
        if (const std::optional<platform::drawing::Image> ws =
                CVDWindowImage(static_cast<std::uint32_t>(hosted.window->windowNumber()),
                               platform::kWindowImageBoundsIgnoreFraming, platform::Rect::null()))
            (void)ws->writePng(LayoutCoverage::shotDir() / (file + "-ws.png"));
    DebugLog::write([&name] { return "[LAYOUT] coverage state '" + name + "' drawn"; });
    // The index counts the scenes kept after filtering: with three, the shot with i 2 ends the
    // run. The delay before the clean-up leaves the windows up a little longer.
    if (i + 1 != run->count) return;
    LayoutShadow::flushSummary("coverage run done");
    platform::MainQueue::asyncAfter(kCoverageCleanUpAfter, [run] { coverageCleanUp(run); });
}

// Seats 0, 2 and 5 give "[0, 2, 5]", and no seats give "[]".
std::string coverageSeats(const std::vector<int>& seats) {
    std::string out = "[";
    for (std::size_t i = 0; i < seats.size(); ++i)
        out += (i ? ", " : "") + std::to_string(seats[i]);
    return out + "]";
}

}  // namespace

std::vector<EmergeParity::Hosted>& LayoutCoverage::windows() { return coverageWindows(); }

std::filesystem::path LayoutCoverage::shotDir() { return platform::Paths::caches() / "coverage"; }

void LayoutCoverage::observe() {
    if (!AppPaths::isDevBuild()) return;
    auto& center = platform::DistributedNotificationCenter::default_();
    center.addObserver("com.kestramond.dev.layoutCoverage",
                       [](const platform::Notification&) { run(std::nullopt); });
    center.addObserver("com.kestramond.dev.ringFaces",
                       [](const platform::Notification&) { ringFaces(); });
}

// ---- Shared steps ----

void LayoutCoverage::rootOnly(Model& m) {
    // Takes back the open fan that baseState() set up, pull-out offset included, and leaves the
    // rest of the model alone.
    m.satelliteParent = std::nullopt;
    m.satelliteSlices = Pills{};
    m.fanOpen = false;
    m.satPullOutOffset = std::nullopt;
}

// Moves the children from the open-fan fields to the closing ones, as a closing fan is drawn from
// a list of its own. The fraction t falls as the fan closes: 1 is the start, and 0.3 is further
// along than 0.6. The pills keep their seats among the seven, so they don't shift at the change.
void LayoutCoverage::close(Model& m, int folder, const Pills& children, double t) {
    m.satelliteParent = std::nullopt;
    m.satelliteSlices = Pills{};
    m.fanOpen = false;
    m.satCloseParent = folder;
    m.satCloseSlices = DualList::keepingSeats(children, children, kCoverageSatSeats);
    m.satCloseT = t;
    m.closingRing = Model::ClosingRing::returning;
}

// Unlike the arrange scenes of the root ring, this keeps baseState()'s fan, fully open.
void LayoutCoverage::arrangeFan(Model& m) {
    m.satOpenT = 1.0;
    m.editArrangeMode = true;
}

// Gives pill i, capped to the list, an alternative and returns its id. One that already has a slot
// is used as it is, so `slot` matters only for a new one.
std::optional<Uuid> LayoutCoverage::parkAlt(Pills& pills, int i, int slot) {
    if (pills.empty()) return std::nullopt;
    const std::size_t h = static_cast<std::size_t>(coverageCap(i, pills.size()));
    if (const std::optional<SliceConfig> alt = pills[h].altAction(); alt && alt->slot)
        return alt->id;
    // The copy comes from the next pill round the ring: with eight pills, pill 2 gets a copy of
    // pill 3 and pill 7 one of pill 0. A single pill gets a copy of itself. Children and
    // alternative are removed, so nothing nests.
    SliceConfig copy = pills[(h + 1) % pills.size()];
    copy.id = Uuid::random();
    copy.slot = slot;
    copy.children = std::nullopt;
    copy.altActionBox = std::nullopt;
    const Uuid id = copy.id;
    pills[h].altActionBox = Pills{std::move(copy)};
    return id;
}

// The offset from the ring's centre towards the folder, at the distance where its fan is pulled
// out. The ring's radius has to be worked out again here, because a crowded ring grows beyond the
// configured one.
Point LayoutCoverage::reach(const Pills& layer, int folder, const AppearanceConfig& look) {
    const int n = static_cast<int>(layer.size());
    int s = n;
    // The fixed spacing applies only when the slot table matches this layer's count; otherwise the
    // pills are taken as evenly spread.
    if (RingMetrics::fixedSlotTable && static_cast<int>(RingMetrics::fixedSlotTable->size()) == n)
        s = RingMetrics::fixedSlotSpacingN;
    double orbit = look.orbitRadius;
    // Keeps neighbouring centres at least a pill plus 8 apart. For eight evenly spread pills of
    // 56, 64 / (2 × sin 22.5°) is 83.6, so an orbit of 60 grows to 83.6 and one of 90 stays. A
    // single pill has no neighbour, and its sine would be practically 0.
    if (n >= 2) orbit = std::max(orbit, (look.pillSize + 8) / (2 * std::sin(M_PI / s)));
    const double a =
        GrammarEngine::pillAngleDeg(folder, std::max(n, 1), false, RingMetrics::fixedSlotTable) *
        M_PI / 180;
    // Half a pill and 6, the orbit, and 8 more: the example above gives 28 + 6 + 83.6 + 8 = 125.6.
    const double r = look.pillSize * 0.5 + 6 + orbit + 8;
    return {r * std::cos(a), r * std::sin(a)};
}

// The common start of the scenes: ring arrived, folder's fan open and pulled out. Setups run after
// it and change only what sets them apart, so a change here reaches every scene. `folder` must be
// a valid index of `layer`.
void LayoutCoverage::baseState(Model& m, const Pills& layer, int folder,
                               const AppearanceConfig& look) {
    m.appearance = look;
    m.seatTableOverride = RingMetrics::fixedSlotTable;
    m.isOffscreenCopy = true;
    m.probeHoldsEmergence = true;
    m.slices = layer;
    m.isPresented = true;
    m.emergence.bodyT = 1.0;
    m.emergeKind = Model::EmergeKind::arrive;
    m.satelliteParent = folder;
    m.satelliteSlices = layer[static_cast<std::size_t>(folder)].children.value_or(Pills{});
    m.fanOpen = true;
    m.satPullOutOffset = reach(layer, folder, look);
}

// The preferred label wins if a folder bears it. After that comes the first folder whose seats
// differ from its pill order, then simply the first. No folder with pills gives none.
std::optional<int> LayoutCoverage::chooseFolder(const Pills& layer,
                                                const std::optional<std::string>& preferred) {
    std::vector<int> folders;
    for (std::size_t i = 0; i < layer.size(); ++i)
        if (coverageIsFolder(layer[i])) folders.push_back(static_cast<int>(i));
    if (folders.empty()) return std::nullopt;
    if (preferred)
        for (int f : folders)
            if (layer[static_cast<std::size_t>(f)].label == *preferred) return f;
    for (int f : folders) {
        const Pills& kids = *layer[static_cast<std::size_t>(f)].children;
        const std::vector<int>& seats = RingMetrics::satSeatTable(kids);
        // Seats {0, 1, 2} for three pills match their order, so that folder is passed over; {0, 2,
        // 3} don't, and such a fan shows whether seat and index are kept apart. A table of another
        // length also counts as different.
        bool identity = seats.size() == kids.size();
        for (std::size_t k = 0; identity && k < seats.size(); ++k)
            identity = seats[k] == static_cast<int>(k);
        if (!identity) return f;
    }
    return folders.front();
}

// ---- The scenes ----

std::vector<LayoutCoverage::Scene> LayoutCoverage::scenes(const Pills& L, int F,
                                                          const AppearanceConfig& A) {
    // The folder's reach places the torn pill next to the fan and, in the fired scene, the aim.
    // Both are computed once and copied into the setups.
    const Point V = reach(L, F, A);
    const Model::TearPullOut T{F, V + Point{30, -20}, 0.6, {12, -4}};
    const std::size_t n = L.size();
    const auto cap = [n](int j) { return coverageCap(j, n); };
    std::vector<Uuid> ids;
    for (const SliceConfig& pill : L) ids.push_back(pill.id);
    // The setups ask for fixed positions, which may lie beyond a short layer; the cap turns those
    // into the last pill. The ids are captured by value because the setups run after this function
    // has returned.
    const auto id = [ids, cap](int j) { return ids[static_cast<std::size_t>(cap(j))]; };
    const Uuid folderID = L[static_cast<std::size_t>(F)].id;
    const std::optional<int> dial = coverageDial(L);
    const std::optional<SliceConfig> dialPill =
        dial ? std::optional<SliceConfig>(L[static_cast<std::size_t>(*dial)]) : std::nullopt;
    const platform::drawing::Color red = platform::drawing::Color::rgb(1, 0, 0);
    using K = const Pills&;
    // Needs at least one child, which chooseFolder() ensures.
    const auto last = [](K kids) { return kids[kids.size() - 1].id; };
    const auto capK = [](int j, K kids) { return coverageCap(j, kids.size()); };
    // Replaces the whole preview map, so one pill at a time is shown in a previewed seat.
    const auto preview = [](Model& m, const Uuid& pill, int row, bool shelf) {
        m.arrangePreview = std::unordered_map<Uuid, SatSeat>{{pill, SatSeat{row, shelf}}};
    };
    const auto arrangeRoot = [](Model& m) {
        rootOnly(m);
        m.editArrangeMode = true;
    };
    // Each setup gets the model, the folder's index, its pills and the scene's centre. The names
    // matter: run() skips those starting with "arrange" while the user is arranging, and they
    // become part of the file names, so they must stay usable as such.
    std::vector<Scene> list{
        {"open", [](Model& m, int, K, Point) { m.satOpenT = 1.0; }},
        {"opening", [](Model& m, int, K, Point) { m.satOpenT = 0.45; }},
        {"overshoot", [](Model& m, int, K, Point) { m.satOpenT = 1.08; }},
        {"open+tear",
         [T](Model& m, int, K, Point) {
             m.satOpenT = 1.0;
             m.tearPullOut = T;
         }},
        {"opening+tear",
         [T](Model& m, int, K, Point) {
             m.satOpenT = 0.6;
             m.tearPullOut = T;
         }},
        {"open+carry",
         [](Model& m, int, K kids, Point) {
             m.satOpenT = 1.0;
             m.emergence.cardCarry = std::unordered_map<Uuid, Point>{{kids[0].id, {30, 50}}};
         }},
        {"closing+carry",
         [](Model& m, int f, K kids, Point) {
             close(m, f, kids, 0.6);
             m.emergence.cardCarry = std::unordered_map<Uuid, Point>{{kids[0].id, {30, 50}}};
         }},
        {"open+confirm",
         [last](Model& m, int, K kids, Point) {
             m.satOpenT = 1.0;
             // The flag says which list the id belongs to: true for the fan, false for the root
             // ring, as in "root+confirm".
             m.confirmFlankIsPetal = true;
             m.confirmFlankPillID = last(kids);
             m.confirmPullT = 0.7;
         }},
        {"open+folderCarry",
         [folderID](Model& m, int, K, Point) {
             m.satOpenT = 1.0;
             m.emergence.cardRootCarry =
                 std::unordered_map<Uuid, Point>{{folderID, {-20, 35}}};
         }},
        {"closing", [](Model& m, int f, K kids, Point) { close(m, f, kids, 0.6); }},
        {"closing+start", [](Model& m, int f, K kids, Point) { close(m, f, kids, 1.0); }},
        {"closing+tear",
         [T](Model& m, int f, K kids, Point) {
             close(m, f, kids, 0.6);
             m.tearPullOut = T;
         }},
        {"closing+fired",
         [V, capK](Model& m, int f, K kids, Point P) {
             close(m, f, kids, 0.3);
             // The second pill of the fan, or the only one in a folder with a single pill.
             m.firedPill = FiredPill{PillSurface::satellite, capK(1, kids)};
             m.firePulse = 0.35;
             // The aim lies on the line from the centre through the folder, at 1.6 times its
             // reach: a reach of (100, 0) puts it 160 to the right.
             m.firedAim = Point{P.x + 1.6 * V.x, P.y + 1.6 * V.y};
         }},
        {"closing+fired+undo",
         [](Model& m, int f, K kids, Point) {
             close(m, f, kids, 0.1);
             m.firedPill = FiredPill{PillSurface::satellite, 0};
             m.firePulse = 1.0;
             m.undoActive = true;
         }},
        {"root", [](Model& m, int, K, Point) { rootOnly(m); }},
        {"root+emerging",
         [](Model& m, int, K, Point) {
             rootOnly(m);
             m.emergence.bodyT = 0.45;
         }},
        {"root+lean",
         [cap](Model& m, int, K, Point) {
             rootOnly(m);
             m.compassTransition = CompassTransition::leaning(cap(2), 0.5);
         }},
        {"root+hubTilt",
         [](Model& m, int, K, Point) {
             rootOnly(m);
             // A diagonal lean of length about 1.
             m.hubLean.setTilt({0.71, 0.71});
         }},
        {"root+hubTilt+gooRed",
         [red](Model& m, int, K, Point) {
             rootOnly(m);
             m.probeGooInk = red;
             m.hubLean.setTilt({0.71, 0.71});
         }},
        {"open+folderTilt+gooRed",
         [red](Model& m, int, K, Point) {
             m.satOpenT = 1.0;
             m.probeGooInk = red;
             m.folderLean.setTilt({0.6, -0.5});
         }},
        {"root+dialSpun",
         [dialPill](Model& m, int, K, Point) {
             rootOnly(m);
             // In a layer without a dial, this and the next two scenes show the plain root ring.
             if (dialPill) m.menuDialClock.wheel(dialPill->id).turn(60);
         }},
        {"root+dialHover",
         [dial, dialPill](Model& m, int, K, Point) {
             rootOnly(m);
             if (!dialPill) return;
             m.hoveredSlice = dial;
             coverageDialLook(m, *dialPill, false);
         }},
        {"root+dialTurning",
         [dialPill](Model& m, int, K, Point) {
             rootOnly(m);
             if (!dialPill) return;
             m.menuDialClock.wheel(dialPill->id).turn(60);
             coverageDialLook(m, *dialPill, true);
         }},
        {"root+layerName",
         [](Model& m, int, K, Point) {
             rootOnly(m);
             m.layerCaption = std::optional<std::string>("2 \u00B7 Trim");
         }},
        {"root+hubTilt+hubX",
         [](Model& m, int, K, Point) {
             rootOnly(m);
             m.hubXArmed = true;
             m.cursorOverHub = true;
             m.isCancelState = true;
             m.hubLean.setTilt({0.35, 0.25});
         }},
        {"root+tear",
         [](Model& m, int f, K, Point) {
             rootOnly(m);
             m.tearPullOut = Model::TearPullOut{f, {30, -220}, 0.6, {10, -6}};
         }},
        {"root+confirm",
         [id](Model& m, int, K, Point) {
             rootOnly(m);
             m.confirmFlankIsPetal = false;
             // In a layer of three pills this falls back to the last one, index 2.
             m.confirmFlankPillID = id(4);
             m.confirmPullT = 0.7;
         }},
        {"root+carry",
         [id](Model& m, int, K, Point) {
             rootOnly(m);
             m.emergence.cardRootCarry = std::unordered_map<Uuid, Point>{{id(6), {14, -22}}};
         }},
        {"root+fired",
         [cap](Model& m, int, K, Point P) {
             rootOnly(m);
             m.firedPill = FiredPill{PillSurface::root, cap(3)};
             m.firePulse = 0.3;
             m.firedAim = Point{P.x + 260, P.y + 40};
         }},
        {"root+fired+undo",
         [cap](Model& m, int, K, Point) {
             rootOnly(m);
             m.firedPill = FiredPill{PillSurface::root, cap(1)};
             m.firePulse = 1.0;
             m.undoActive = true;
             m.emergence.bodyT = 0.2;
         }},
        {"root+departing",
         [cap](Model& m, int, K, Point) {
             rootOnly(m);
             m.firedPill = FiredPill{PillSurface::root, cap(5)};
             m.firePulse = 0.4;
             // On its way out, unlike "root+fired": the kind is close, the ring no longer counts
             // as presented, and the body is mostly drawn in.
             m.emergeKind = Model::EmergeKind::close;
             m.isPresented = false;
             m.emergence.bodyT = 0.3;
         }},
        {"root+armed",
         [cap](Model& m, int, K, Point) {
             rootOnly(m);
             m.stickySelection = cap(7);
             m.stickyIsSatellite = false;
             m.stickyIsCancel = false;
             m.armCharge = ArmCharge::Sample{0.8, 0.3, 0};
         }},
        {"arrange", [arrangeRoot](Model& m, int, K, Point) { arrangeRoot(m); }},
        {"arrange+drag",
         [arrangeRoot, cap](Model& m, int, K, Point) {
             arrangeRoot(m);
             m.editDragIndex = cap(2);
         }},
        {"arrange+preview",
         [arrangeRoot, id, preview](Model& m, int, K, Point) {
             arrangeRoot(m);
             preview(m, id(3), 5, false);
         }},
        {"arrange+preview\u2192shelf",
         [arrangeRoot, id, preview](Model& m, int, K, Point) {
             arrangeRoot(m);
             preview(m, id(1), 6, true);
         }},
        {"arrange+trade",
         [arrangeRoot, cap](Model& m, int, K, Point) {
             arrangeRoot(m);
             m.arrangePortalsOnly = true;
             // The two pills differ from three pills up; in a layer of two the cap makes both the
             // second one.
             m.compassPreviewDisplaced = cap(1);
             m.compassPreviewDragged = cap(3);
         }},
        {"arrange+alt",
         [arrangeRoot](Model& m, int, K, Point) {
             arrangeRoot(m);
             (void)coverageParkRoot(m, 2, 2);
         }},
        {"arrange+alt+drag",
         [arrangeRoot, cap](Model& m, int, K, Point) {
             arrangeRoot(m);
             (void)coverageParkRoot(m, 2, 2);
             // Goes through the same cap as parkAlt(), so the dragged alternative is the one just
             // parked.
             m.editDragAltIndex = cap(2);
         }},
        {"arrange+alt+shelfPreview",
         [arrangeRoot, preview](Model& m, int, K, Point) {
             arrangeRoot(m);
             if (const std::optional<Uuid> alt = coverageParkRoot(m, 2, 2))
                 preview(m, *alt, 4, true);
         }},
        {"arrange+alt+promotion",
         [arrangeRoot, preview](Model& m, int, K, Point) {
             arrangeRoot(m);
             if (const std::optional<Uuid> alt = coverageParkRoot(m, 2, 2))
                 preview(m, *alt, 0, false);
         }},
        {"arrange+fan", [](Model& m, int, K, Point) { arrangeFan(m); }},
        {"arrange+fan+drag",
         [capK](Model& m, int, K kids, Point) {
             arrangeFan(m);
             m.editDragSatIndex = capK(1, kids);
         }},
        {"arrange+fan+preview",
         [preview](Model& m, int, K kids, Point) {
             arrangeFan(m);
             preview(m, kids[0].id, 3, false);
         }},
        {"arrange+fan+preview\u2192shelf",
         [preview, last](Model& m, int, K kids, Point) {
             arrangeFan(m);
             preview(m, last(kids), 1, true);
         }},
        {"arrange+fan+shift",
         [](Model& m, int, K kids, Point) {
             arrangeFan(m);
             m.satStartShiftOrds = std::unordered_map<Uuid, int>{{kids[0].id, 2}};
         }},
        {"arrange+fan+alt",
         [](Model& m, int, K, Point) {
             arrangeFan(m);
             (void)coverageParkFan(m, 0, 1);
         }},
        {"arrange+fan+alt+drag",
         [](Model& m, int, K, Point) {
             arrangeFan(m);
             if (const std::optional<Uuid> alt = coverageParkFan(m, 0, 1)) {
                 // Index and id must name the same alternative, here that of the fan's first pill,
                 // so both are set only when parking returned an id.
                 m.editDragSatAltIndex = 0;
                 m.editDragSatAltID = alt;
             }
         }},
        {"arrange+fan+pressedPlus",
         [](Model& m, int, K kids, Point) {
             arrangeFan(m);
             const std::vector<int>& seats = RingMetrics::satSeatTable(kids);
             // Takes the lowest free seat: 2 when 0, 1 and 3 are in use. A fan with all seven
             // seats taken has no empty one to press, and the scene then equals "arrange+fan".
             for (int seat = 0; seat < kCoverageSatSeats; ++seat)
                 if (std::find(seats.begin(), seats.end(), seat) == seats.end()) {
                     m.pressedEmptySeat = EmptySeatKey{ArrangeSurface::satellite, seat, false};
                     return;
                 }
         }},
        {"arrange+fan+alt+promotion",
         [preview](Model& m, int, K, Point) {
             arrangeFan(m);
             if (const std::optional<Uuid> alt = coverageParkFan(m, 0, 1))
                 preview(m, *alt, 2, false);
         }},
    };
    return list;
}

// ---- The run ----

void LayoutCoverage::run(const std::optional<std::string>& only) {
    if (!LayoutShadow::enabled()) {
        DebugLog::write(
            "[LAYOUT] coverage run skipped \u2014 the LAYOUT probe channel is off");
        return;
    }
    // A copy, so the layer and the look stay the same for all scenes of the run.
    const RadialConfig config = ConfigManager::shared().config();
    const auto menu = config.menus.find(std::string(MenuStoreKey::universal));
    if (menu == config.menus.end() || menu->second.layers.empty()) return;
    const Pills L = menu->second.layers.front().slices;
    const std::optional<int> folder =
        chooseFolder(L, platform::UserDefaults::standard().string("CoverageFolder"));
    if (!folder) {
        DebugLog::write("[LAYOUT] coverage run: no folder with pills");
        return;
    }
    const int F = *folder;
    // Never empty here, since chooseFolder() returns only folders with pills.
    const Pills K = *L[static_cast<std::size_t>(F)].children;
    const std::vector<int> S = RingMetrics::satSeatTable(K);
    auto run = std::make_shared<CoverageRun>();
    // Arrange scenes would work on motion state the live ring is using, so they are left out while
    // the user arranges.
    if (coverageLiveArranging()) {
        DebugLog::write(
            "[LAYOUT] coverage run: your ring is in arrange \u2014 the arrange states are "
            "skipped");
        run->arrangeSkipped = true;
    }
    LayoutShadow::quietAimConflicts = true;
    LayoutShadow::coverageRunning = true;
    std::vector<Scene> kept = scenes(L, F, config.appearance);
    // Filtering comes before numbering, so the file names count the kept scenes: a run of one
    // named scene writes "0-" and its name.
    std::erase_if(kept, [&](const Scene& s) {
        return (run->arrangeSkipped && s.name.starts_with("arrange")) || (only && s.name != *only);
    });
    // Set before any shot is booked, as the shots compare their index with it.
    run->count = kept.size();
    coverageWindows().clear();
    DebugLog::write([&] {
        return "[LAYOUT] coverage run: folder '" + L[static_cast<std::size_t>(F)].label +
               "' seats " + coverageSeats(S) + ", " + std::to_string(kept.size()) + " states";
    });
    const Point P{kSceneSide / 2, kSceneSide / 2};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        auto model = std::make_shared<Model>();
        // The order matters: base state, then the scene's changes, then the content made from the
        // finished model. The same content is hosted and later settled.
        baseState(*model, L, F, config.appearance);
        kept[i].setup(*model, F, K, P);
        const KestramondContent content = EmergeParity::content(*model);
        const EmergeParity::Hosted hosted = EmergeParity::hostAt(
            model, {EmergeParity::kOffscreen, EmergeParity::kOffscreen}, kSceneSide, content);
        coverageWindows().push_back(hosted);
        model->emergePulse = model->emergePulse.peek() + 1;
        const double stagger = kCoverageStagger * static_cast<double>(i);
        platform::MainQueue::asyncAfter(kCoverageSettleAfter + stagger, [content, model] {
            EmergeParity::settleGoo(content, *model);
        });
        // The name is copied into the closure because the scene list is gone when the timer fires;
        // the hosted window is held by value as well.
        platform::MainQueue::asyncAfter(
            kCoverageShotAfter + stagger,
            [run, hosted, i, name = kept[i].name] {
                coverageShot(run, hosted, std::to_string(i) + "-" + name, name, i);
            });
    }
}

}  // namespace kestramond
