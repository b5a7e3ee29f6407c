// The band view and its refresh cycle: what marks a band dirty, the clock subscriptions, the
// tracked and loose passes, the frame tick, the run-loop observer, the copy clock of an
// offscreen copy and the developer dependency check.

#include "Kestramond/view/layers/RingLayerView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "Kestramond/view/layers/BandScope.h"
#include "Kestramond/view/sprites/SpriteFamilies.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

using platform::drawing::LayerAction;
using platform::drawing::LayerActions;

// The manual clock's sums carry rounding: a wait of exactly a window's length counts as over.
constexpr double kBandSlack = 1e-9;
// Serves two waits: how long after a moving tick passes stay loose, and how long after any frame
// tick the run-loop observer stands back.
constexpr double kBandWindow = 0.05;

double bandNow() {
    return platform::Clock::shared().mediaTime();
}

struct BandRegistry {
    // Plain pointers: a band adds itself when constructed and removes itself when destroyed, so
    // the list owns nothing.
    std::vector<RingLayerView*> live;
    bool observerInstalled = false;
};

BandRegistry& bandRegistry() {
    static BandRegistry* registry = [] {
        auto* made = new BandRegistry;  // kept for the life of the process
        platform::ResetHooks::add("RingLayerView", [made] {
            // The run loop drops its observers between tests; the next band installs again.
            made->observerInstalled = false;
            // Shared state goes back to its starting values, but the live list is left alone
            // because bands that still exist will remove themselves. Minus infinity makes the last
            // tick infinitely long ago, so the observer does not take the frame clock for running.
            RingLayerView::movingUntil = 0;
            RingLayerView::clockAt = -std::numeric_limits<double>::infinity();
            RingLayerView::ringArmed.clear();
            RingLayerView::lastEasingUpdate = -std::numeric_limits<double>::infinity();
            RingLayerView::lastOtherTrigger = 0;
            RingLayerView::whyDirty.clear();
            RingLayerView::armed = 0;
            RingLayerView::tracks = {};
            RingLayerView::leaving.clear();
            RingLayerView::probeDiffs = 0;
            RingLayerView::cost = {};
        });
        return made;
    }();
    return *registry;
}

// A pass's working list in storage kept between frames; a pass within a pass (a band build
// that applies bands) gets a list of its own.
template <class List>
class BandReused {
public:
    // The first user claims the kept list and sets the flag; a nested one finds it set and works
    // on own_. The flag is set in the body, after both members have been chosen. The list arrives
    // as its last user left it, so callers clear it first.
    BandReused(List& kept, bool& inUse)
        : flag_(inUse ? nullptr : &inUse), list_(flag_ ? kept : own_) {
        if (flag_) *flag_ = true;
    }
    ~BandReused() {
        // Only the user that claimed the kept list gives it back; a nested one ending first must
        // not free it under the outer pass.
        if (flag_) *flag_ = false;
    }
    BandReused(const BandReused&) = delete;
    BandReused& operator=(const BandReused&) = delete;
    List& operator*() { return list_; }

private:
    List own_;
    bool* flag_;
    List& list_;
};

// A band's loose build, kept until every band of the group is built.
struct BandLooseBuild {
    RingLayerView* band = nullptr;
    RingLayerView::Build build;
    double ms = 0;
};

// Each list has a flag of its own because they are held at the same time: applyDirty() holds the
// groups while applyGroup() holds the loose builds, and trackRing() inside that takes the bands
// and builds.
struct BandPassLists {
    std::vector<BandLooseBuild> loose;
    bool looseInUse = false;
    std::vector<RingLayerView*> bands;
    bool bandsInUse = false;
    std::vector<RingLayerView::Build> builds;
    bool buildsInUse = false;
    // Groups of bands by model; only the first `groupsUsed` count, the rest keep storage.
    std::vector<std::pair<const KestramondModel*, std::vector<RingLayerView*>>> groups;
    bool groupsInUse = false;
};

BandPassLists& bandPassLists() {
    static auto* lists = new BandPassLists;  // kept for the life of the process
    return *lists;
}

// A coordinate of the dependency line: whole numbers, truncated; a non-finite one as it prints.
std::string bandDepCoordinate(double v) {
    if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
    char buffer[32];
    // The bound lies just inside the range of long long, beyond which the conversion is undefined.
    // A value of -3.7 prints as -3.
    if (std::abs(v) < 9e18)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
    else
        std::snprintf(buffer, sizeof buffer, "%.0f", std::trunc(v));
    return buffer;
}

}  // namespace

// ---- Life ----

RingLayerView::RingLayerView(RingBandSlot bandSlot) : slot(bandSlot), root(Layer::make()) {
    static std::uint64_t made = 0;
    serial_ = ++made;
    setFrame({0, 0, 0, 0});
    root->actions = still();
    setLayer(root);
    root->masksToBounds = false;
    // Sublayers are laid out with y running down, which is the direction place() and ringOffset()
    // convert window coordinates into.
    root->geometryFlipped = true;
    bandRegistry().live.push_back(this);
    installObserver();
}

RingLayerView::~RingLayerView() {
    auto& live = bandRegistry().live;
    // Passes walk the live list by plain pointer, so the band must leave it before its memory
    // goes.
    std::erase(live, this);
    if (copyClock) copyClock->invalidate();
}

const std::vector<RingLayerView*>& RingLayerView::live() {
    return bandRegistry().live;
}

const LayerActions& RingLayerView::still() {
    static const LayerActions* table = [] {
        auto* made = new LayerActions;  // kept for the life of the process
        // The blur key path must match the one place() animates; a key left out of this table
        // would get its default implicit animation back.
        for (const char* key :
             {"position", "bounds", "frame", "contents", "opacity", "transform", "zPosition",
              "filters", "sublayers", "filters.blur.inputRadius", "onOrderIn", "onOrderOut",
              "hidden", "contentsScale", "anchorPoint"})
            (*made)[key] = LayerAction::null();
        return made;
    }();
    return *table;
}

void RingLayerView::setContent(std::optional<KestramondContent> value) {
    content_ = std::move(value);
    // Setting content of the same model keeps the subscriptions, and so does clearing it. Nothing
    // here marks the band; the caller or a clock has to do that.
    if (content_ && content_->model && watched != content_->model) watch(*content_->model);
}

// ---- Marking ----

void RingLayerView::dirty(std::string_view reason) {
    // Only a flag is set, so many marks between two passes cost one refresh. Release builds stop
    // here; the counted reasons are for developer builds.
    poseDirty = true;
    if (!AppPaths::isDevBuild()) return;
    // A reason already counted costs no string: a pass that moves marks every band each frame.
    if (const auto known = whyDirty.find(reason); known != whyDirty.end())
        ++known->second;
    else
        whyDirty.emplace(std::string(reason), 1);
}

void RingLayerView::markModel(const KestramondModel* model, std::string_view reason) {
    // The model is compared by address and not read, which matters to the tracking callback: it
    // passes an address kept from an earlier pass.
    for (RingLayerView* band : live())
        if (band->content_ && band->content_->model == model) band->dirty(reason);
}

void RingLayerView::watch(KestramondModel& model) {
    watched = &model;
    // The old model's handlers go first, so a band follows one model at a time.
    subscriptions.clear();
    // The handlers only mark; the clocks announce before they store, and the next pass reads.
    subscriptions.push_back(model.hand.subscribe([this] {
        // The time is noted so that checkDependency() does not blame another clock for a movement
        // the hand may have caused.
        lastOtherTrigger = bandNow();
        dirty("hand");
    }));
    const auto routed = [this](const char* name, std::initializer_list<RingBandSlot::Kind> kinds,
                               const char* subject, const char* list) {
        // The kinds are copied into a vector because the array behind an initializer list ends
        // with the call, while this handler is run much later. The two texts can stay pointers,
        // being literals.
        return [this, name, kinds = std::vector<RingBandSlot::Kind>(kinds), subject, list] {
            if (std::find(kinds.begin(), kinds.end(), slot.kind) != kinds.end())
                dirty(name);
            else if (AppPaths::isDevBuild())
                checkDependency(subject, list);
        };
    };
    using K = RingBandSlot::Kind;
    subscriptions.push_back(
        model.folderLean.subscribe(routed("folderLean", {K::rootRows, K::petals, K::gooField},
                                          "the folder's lean", "readsFolderLean")));
    subscriptions.push_back(model.hubLean.subscribe(
        routed("hubLean", {K::gooField}, "the hub's lean", "readsHubLean")));
    subscriptions.push_back(model.altReveal.subscribe(
        routed("altReveal", {K::altRows, K::parkedAlts, K::greyMarks, K::emptyBoxes},
               "the ⌥ reveal", "readsAltReveal")));
    const auto shared = [this](const char* name) {
        return [this, name] {
            // These sources can change what a piece shows, not just where it is, so the next pass
            // must describe the pieces again as well as pose them.
            contentDirty = true;
            dirty(std::string("content:") + name);
        };
    };
    subscriptions.push_back(FaviconCache::shared().subscribe(shared("favicons")));
    subscriptions.push_back(RunningWindows::shared().subscribe(shared("windows")));
    subscriptions.push_back(FolderBackLight::shared().subscribe(shared("backLight")));
    subscriptions.push_back(model.menuDialClock.subscribe(shared("dial")));
    subscriptions.push_back(model.emergence.subscribe([this] {
        lastOtherTrigger = bandNow();
        contentDirty = true;
        dirty("emergence");
    }));
}

// ---- Building ----

RingLayerView::Build RingLayerView::build() {
    if (!content_ || !content_->model) return {};
    const KestramondContent& c = *content_;
    const KestramondModel& model = *c.model;
    // The goo advances before the sprites and the picture are read, so the picture handed on below
    // belongs to this moment.
    if (slot.kind == RingBandSlot::Kind::gooField) c.tickGoo(bandNow());
    BandScope::Pass scope(model);
    Build result;
    // The sprites of the last pass go in as storage, so ringSprites() receives a list that may
    // hold released entries to write over. A moved-from vector has no promised contents, hence the
    // clear.
    result.sprites = std::move(kept_);
    kept_.clear();
    c.ringSprites(slot, result.sprites);
    // place() compares this pair with that of the previous placement to decide whether the band
    // eases.
    result.recede = {model.satelliteParent(), model.closingRing()};
    if (slot.kind == RingBandSlot::Kind::gooField) result.goo = c.gooFieldPicture();
    return result;
}

void RingLayerView::keep(std::vector<RingSprite>& sprites) {
    // Each sprite lets go of what it holds before it is stored; otherwise the idle list would keep
    // that content alive until the next build.
    for (RingSprite& sprite : sprites) sprite.release();
    kept_ = std::move(sprites);
    sprites.clear();
}

void RingLayerView::apply() {
    if (!content_ || !content_->model) return;
    // This can refresh more than one band: if the model's tracking is not armed, applyGroup() goes
    // on to trackRing(), which takes every band of the model that is in a window.
    applyGroup(*content_->model, {this});
}

void RingLayerView::trackRing(const KestramondModel& model) {
    BandPassLists& lists = bandPassLists();
    BandReused bandList(lists.bands, lists.bandsInUse);
    std::vector<RingLayerView*>& bands = *bandList;
    bands.clear();
    for (RingLayerView* band : live())
        if (band->content_ && band->content_->model == &model && band->window())
            bands.push_back(band);
    SpriteFamilies::endPass();
    BandScope::reset();
    const double start = bandNow();
    const bool dev = AppPaths::isDevBuild();
    for (RingLayerView* band : bands) {
        // Flags are added to those already pending, not put in their place. A loose pass that
        // turned out structural has already taken the bands' marks into the pending flags, and
        // they must survive until the tracked build is placed.
        band->pendingFlags.describe = band->pendingFlags.describe || band->contentDirty;
        band->pendingFlags.flagged.insert(band->dirtyPieces.begin(), band->dirtyPieces.end());
        // Cleared before building, so a mark set during a build stays for the next pass.
        band->poseDirty = false;
        band->contentDirty = false;
        band->dirtyPieces.clear();
    }
    ringArmed.insert(&model);
    if (dev) armed += 1;

    BandReused resultList(lists.builds, lists.buildsInUse);
    std::vector<Build>& results = *resultList;
    results.clear();
    results.reserve(bands.size());
    const KestramondModel* identity = &model;
    // One tracking spans the builds of all the bands, so a change to a value any of them read
    // marks the whole ring. Placing happens after it, and what place() reads arms nothing.
    platform::ui::withObservationTracking(
        [&] {
            for (RingLayerView* band : bands) results.push_back(band->build());
        },
        [identity, dev] {
            // The writing thread: only the trigger time here; the rest on the main queue.
            if (dev) lastOtherTrigger = bandNow();
            platform::MainQueue::async([identity, dev] {
                if (dev) armed -= 1;
                // Disarming makes the next pass at rest track again. Until then the ring counts as
                // armed, though this tracking has already fired.
                ringArmed.erase(identity);
                markModel(identity, "tracking fired");
            });
        });
    if (dev) {
        tracks.n += 1;
        tracks.ms += (bandNow() - start) * 1000;
        tracks.bands += static_cast<int>(bands.size());
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        RingLayerView* band = bands[i];
        band->trackedIDs.clear();
        // These ids record what the tracked build covered. A later loose build that shows an id
        // outside this set has read something the tracking may not know of.
        for (const RingSprite& s : results[i].sprites) band->trackedIDs.insert(s.id);
        band->untracked = false;
        band->place(std::move(results[i]), 0);
    }
    results.clear();
}

void RingLayerView::applyGroup(const KestramondModel& model,
                               const std::vector<RingLayerView*>& bands) {
    const double now = bandNow();
    // A moving tick at 10.00 sets the limit to 10.05. A pass at 10.03 counts as moving, and one at
    // 10.05 does not, thanks to the slack.
    const bool moving = now < movingUntil - kBandSlack;
    BandScope::Pass scope(model);
    // At rest a ring must be tracked, or later changes would go unnoticed. During movement each
    // tick marks the bands anyway, so the cost of tracking is left out.
    if (!moving && !ringArmed.count(&model)) {
        trackRing(model);
        return;
    }
    const bool dev = AppPaths::isDevBuild();
    BandPassLists& lists = bandPassLists();
    BandReused keptList(lists.loose, lists.looseInUse);
    std::vector<BandLooseBuild>& kept = *keptList;
    kept.clear();
    kept.reserve(bands.size());
    bool structural = false;
    for (RingLayerView* band : bands) {
        const bool takenContent = std::exchange(band->contentDirty, false);
        // The flagged pieces become the pending ones; both sets keep their storage.
        swap(band->pendingFlags.flagged, band->dirtyPieces);
        band->dirtyPieces.clear();
        band->poseDirty = false;
        const double start = bandNow();
        Build built = band->build();
        const double ms = (bandNow() - start) * 1000;
        if (dev) {
            tracks.loose += 1;
            tracks.looseMs += ms;
        }
        if (!moving) {
            // If the tracked build had sprites a and b and this one has a, b and c, the pass is
            // structural. The test is skipped while moving, since the bands are tracked again
            // afterwards.
            const bool fresh =
                std::any_of(built.sprites.begin(), built.sprites.end(),
                            [band](const RingSprite& s) { return !band->trackedIDs.count(s.id); });
            if (fresh) {
                structural = true;
                if (dev) tracks.structural += 1;
            }
        }
        band->pendingFlags.describe = takenContent;
        kept.push_back({band, std::move(built), ms});
    }
    if (structural) {
        // None of the loose builds is placed, not even those without new sprites, because
        // trackRing() builds the whole ring again. Their sprite storage goes back to the bands
        // first, for that build to reuse.
        for (BandLooseBuild& k : kept) k.band->keep(k.build.sprites);
        kept.clear();
        trackRing(model);
        return;
    }
    for (BandLooseBuild& k : kept) {
        // Placing waits until the whole group is built, so a structural result can still call it
        // off. A band placed during movement is left untracked, and the first ticks at rest look
        // for that flag.
        k.band->untracked = moving;
        k.band->place(std::move(k.build), k.ms);
    }
    kept.clear();
}

int RingLayerView::applyDirty() {
    SpriteFamilies::endPass();
    BandPassLists& lists = bandPassLists();
    BandReused groupList(lists.groups, lists.groupsInUse);
    auto& groups = *groupList;
    std::size_t used = 0;
    for (RingLayerView* band : live()) {
        if (!band->takesPart() || !band->window() || !band->content_ || !band->content_->model)
            continue;
        const KestramondModel* model = band->content_->model;
        // The search stops at the groups filled in this pass; those beyond hold models and bands
        // of earlier passes and are kept for their storage.
        const auto end = groups.begin() + static_cast<std::ptrdiff_t>(used);
        auto at = std::find_if(groups.begin(), end,
                               [model](const auto& g) { return g.first == model; });
        if (at == end) {
            if (used == groups.size()) groups.emplace_back();
            // The iterator is formed anew because adding a group may have moved the whole list.
            at = groups.begin() + static_cast<std::ptrdiff_t>(used++);
            at->first = model;
            at->second.clear();
        }
        at->second.push_back(band);
    }
    if (used == 0) {
        SpriteFamilies::endPass();
        return 0;
    }
    int total = 0;
    {
        // All the groups share one transaction with implicit actions off, so their changes are
        // committed together when this block ends.
        platform::drawing::Transaction transaction;
        platform::drawing::Transaction::setDisableActions(true);
        for (std::size_t g = 0; g < used; ++g) {
            applyGroup(*groups[g].first, groups[g].second);
            // Counts the bands handed to a pass, whether or not anything on them changed.
            total += static_cast<int>(groups[g].second.size());
        }
    }
    SpriteFamilies::endPass();
    return total;
}

void RingLayerView::applyAll(platform::ui::NativeView& view) {
    // Bands in the subtree are just marked here; they change on the next pass.
    if (auto* band = dynamic_cast<RingLayerView*>(&view)) band->dirty("applyAll");
    for (const auto& sub : view.subviews()) applyAll(*sub);
}

// ---- Clocks ----

void RingLayerView::frameTick(bool moving, const KestramondModel* ring) {
    const double now = bandNow();
    // Noted first, so the run-loop observer leaves the coming passes to the frame clock.
    clockAt = now;
    tickGooFields(now);
    if (moving) {
        movingUntil = now + kBandWindow;
        if (AppPaths::isDevBuild()) lastOtherTrigger = now;
        // Without a given ring the bands of every model are marked.
        for (RingLayerView* band : live())
            if (!ring || (band->content_ && band->content_->model == ring))
                band->dirty("frameTick:moving");
    } else {
        // Bands placed during a movement have no tracking to rely on. After a last moving tick at
        // 10.00, ticks at 10.02 and 10.04 still pass loosely and leave the flag set; one at 10.05
        // or later takes the resting path and clears it.
        for (RingLayerView* band : live())
            if (band->untracked) band->dirty("frameTick:retrack");
    }
    applyDirty();
}

void RingLayerView::installObserver() {
    BandRegistry& registry = bandRegistry();
    // One observer serves all the bands, so each constructor after the first returns here.
    if (registry.observerInstalled) return;
    registry.observerInstalled = true;
    platform::RunLoop::main().addBeforeWaitingObserver(1'500'000, [] {
        const double now = bandNow();
        // The frame clock runs and applies the bands on its ticks.
        if (now - clockAt < kBandWindow - kBandSlack) return;
        const int count = applyDirty();
        const double ms = (bandNow() - now) * 1000;
        if (AppPaths::isDevBuild() && ms > 4) {
            DebugLog::write([ms, count] {
                char line[64];
                std::snprintf(line, sizeof line, "[BAND-PASS] %.1fms, %d bands", ms, count);
                return std::string(line);
            });
        }
    });
}

void RingLayerView::syncCopyClock() {
    const bool wanted = slot.kind == RingBandSlot::Kind::gooField && window() && content_ &&
                        content_->model && content_->model->isOffscreenCopy;
    if (wanted) {
        // Calling this again while the timer is wanted and running changes nothing, so it can
        // follow each move between windows.
        if (copyClock) return;
        // The timer holds the band weakly, or the repeating callback would keep it alive for good.
        std::weak_ptr<platform::ui::NativeView> weak = weak_from_this();
        copyClock = platform::Timer::scheduled(
            platform::RunLoop::main(), 1.0 / 60, true, [weak](platform::Timer&) {
                auto self = weak.lock();
                if (!self) return;
                auto* band = static_cast<RingLayerView*>(self.get());
                if (!band->content_) return;
                tickGoo(*band->content_, bandNow());
                // The goo tick advances this ring's goo, but the pass that follows covers the
                // bands of all models.
                applyDirty();
            });
        return;
    }
    if (copyClock) copyClock->invalidate();
    copyClock.reset();
}

// ---- The dependency check (developer builds) ----

void RingLayerView::checkDependency(const std::string& subject, const std::string& list) {
    if (depLogged.count(subject)) return;
    const double now = bandNow();
    auto at = depCheckAt.find(subject);
    // A subject is checked at most once in a quarter of a second per band, and not again once it
    // has been reported. A missing entry reads as time 0.
    if (now - (at == depCheckAt.end() ? 0 : at->second) <= 0.25) return;
    if (!window() || !content_) return;
    depCheckAt[subject] = now;
    std::weak_ptr<platform::ui::NativeView> weak = weak_from_this();
    // The clocks announce a change before they store it, so a build made right here would still
    // see the old value. By the time the main queue runs this, the new one is in place.
    platform::MainQueue::async([weak, subject, list] {
        auto self = weak.lock();
        if (!self) return;
        auto* band = static_cast<RingLayerView*>(self.get());
        // If another trigger has come since the last placement, or the band is due for a refresh
        // anyway, a movement could not be put down to this subject.
        if (!(lastOtherTrigger.load() < band->placedAt) || band->poseDirty) return;
        Build built;
        {
            // Neither use nor fill the memo of a scope another pass holds open.
            BandScope::ModelSwap swap;
            built = band->build();
        }
        for (const RingSprite& s : built.sprites) {
            auto last = band->lastPose.find(s.id);
            if (last == band->lastPose.end()) continue;
            const LastPose& was = last->second;
            const platform::Transform3D& a = was.t;
            const platform::Transform3D& b = s.transform;
            // Small differences are let through: a shift of (0.3, 0.3) is 0.42 points and passes
            // as still, while (0.4, 0.4) is 0.57 and counts as moved.
            const bool moved = std::hypot(s.position.x - was.p.x, s.position.y - was.p.y) > 0.5 ||
                               std::abs(s.opacity - was.o) > 0.01 ||
                               std::abs(a.m11 - b.m11) > 0.002 || std::abs(a.m12 - b.m12) > 0.002 ||
                               std::abs(a.m14 - b.m14) > 0.002 || std::abs(a.m21 - b.m21) > 0.002 ||
                               std::abs(a.m22 - b.m22) > 0.002 || std::abs(a.m24 - b.m24) > 0.002;
            if (!moved) continue;
            band->depLogged.insert(subject);
            DebugLog::write([&] {
                return "[BAND-DEP] " + band->slot.description() + " moves with " + subject + " (" +
                       s.id + ": " + bandDepCoordinate(was.p.x) + "," + bandDepCoordinate(was.p.y) +
                       " → " + bandDepCoordinate(s.position.x) + "," +
                       bandDepCoordinate(s.position.y) + ") — add it to " + list;
            });
            // The trial build is not placed, so the band is marked to show the movement on its
            // next pass. The first sprite that moved settles the matter.
            band->dirty("dep:" + subject);
            return;
        }
    });
}

// ---- NativeView ----

void RingLayerView::setFrameOrigin(platform::Point origin) {
    NativeView::setFrameOrigin(origin);
    // Sprites are snapped to pixels in window coordinates, so moving the view can change their
    // positions even when the content is the same.
    poseDirty = true;
}

void RingLayerView::setFrameSize(platform::Size size) {
    NativeView::setFrameSize(size);
    poseDirty = true;
}

void RingLayerView::viewDidMoveToWindow() {
    NativeView::viewDidMoveToWindow();
    poseDirty = true;
    // A new window may mean a different hosting view; the next placement searches for it again.
    hostCache.reset();
    syncCopyClock();
}

void RingLayerView::viewDidMoveToSuperview() {
    NativeView::viewDidMoveToSuperview();
    hostCache.reset();
}

}  // namespace kestramond
