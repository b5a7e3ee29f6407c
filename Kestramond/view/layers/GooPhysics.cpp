/*
 * Advances the goo's springs by one time step and queues the results for the model. stepGooSpring
 * is the entry: it picks a strand target for the root ring and one for the open folder, hands each
 * to stepBridgePair, then steps hover swell, presence, blur and folder charge. Spring values live
 * in the caller's two GooSpringState objects; the model is written only from blocks on the main
 * queue, so values read back from it can trail the springs. Order matters within a step: blur uses
 * the presence just stepped, and the busy verdict comes last because it reads what the earlier
 * parts left. Swell values travel separately, through a reusable buffer for each live model.
 */
#include "Kestramond/view/layers/GooPhysics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/FrameScratch.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// The open fan the bridge to a hovered petal aims by, refilled every frame it is stepped.
using GooPhysicsFan = FrameScratch<std::optional<FanPicture>>;
// Tag type that is only a template argument: it selects the scratch slot for this use, so no
// definition is needed.
struct GooPhysicsBridgeFan;

// The physics publish to the model on the next turn of the main queue; a model gone by then (an
// off-screen copy whose window closed) is left alone.
template <class Body>
void gooPhysicsPublish(const KestramondModel* model, Body body) {
    // The block carries a weak reference to the life token beside the body, which holds a raw
    // model pointer. The token is tested before the body touches that pointer; the token itself
    // does not keep the model alive.
    platform::MainQueue::async(
        [life = std::weak_ptr<const int>(model->lifeToken), body = std::move(body)] {
            if (!life.expired()) body();
        });
}

// The swell is published every frame it moves: each model has one buffer, and at most one
// block waits for it on the main queue (it publishes the newest values), so a moving swell
// allocates nothing once its buffer has room.
struct GooSwellPost {
    KestramondModel* model = nullptr;
    // Tells the model this buffer belongs to from a later one created at the same address.
    std::weak_ptr<const int> life;
    SwellClock::Values root;
    SwellClock::Values sat;
    // True from the moment a block is queued until it starts. The block holds a pointer to this
    // buffer, so the buffer must not pass to another model in between.
    bool posted = false;
};

// Returns the model's buffer, matching on both address and life token. Failing that, it takes over
// the first buffer whose model is gone and that no block waits for, and only then allocates.
// Buffers are held by pointer, so a returned reference stays valid when the list grows.
GooSwellPost& gooSwellPost(KestramondModel* model) {
    static auto* posts = new std::vector<GooSwellPost*>;  // kept for the process's life
    // Compares ownership rather than the stored pointers, which still works once the weak side has
    // expired: two handles are the same when neither orders before the other.
    const auto same = [](const std::weak_ptr<const int>& a, const std::shared_ptr<const int>& b) {
        return !a.owner_before(b) && !b.owner_before(a);
    };
    GooSwellPost* free = nullptr;
    for (GooSwellPost* post : *posts) {
        if (post->model == model && same(post->life, model->lifeToken)) return *post;
        if (!free && post->life.expired() && !post->posted) free = post;
    }
    if (!free) free = posts->emplace_back(new GooSwellPost);
    free->model = model;
    free->life = model->lifeToken;
    // A reused buffer still holds the previous model's values; clearing empties them but keeps the
    // room.
    free->root.clear();
    free->sat.clear();
    return *free;
}

void gooSwellPublish(KestramondModel* model, const GooSpringState& root,
                     const GooSpringState& sat) {
    GooSwellPost& post = gooSwellPost(model);
    post.root.clear();
    post.sat.clear();
    // Room for at least eight entries up front, so the usual handful of swelling pills does not
    // make the buffer grow step by step.
    post.root.reserve(std::max<std::size_t>(8, root.hoverSwell.size()));
    post.sat.reserve(std::max<std::size_t>(8, sat.hoverSwell.size()));
    // Only the scale is copied out of each pair; the velocity stays with the spring.
    for (const auto& [i, xv] : root.hoverSwell) post.root.emplace_back(i, xv.first);
    for (const auto& [i, xv] : sat.hoverSwell) post.sat.emplace_back(i, xv.first);
    // A waiting block reads the buffer when it runs, so refilling it above is enough.
    if (post.posted) return;
    post.posted = true;
    platform::MainQueue::async([p = &post] {
        // Cleared before publishing, so the next step can queue a new block.
        p->posted = false;
        if (auto life = p->life.lock()) p->model->swell.publish(p->root, p->sat);
    });
}

using platform::Point;

// Smoothstep: eases in and out between 0 and 1, with input outside that range held at the ends.
// For example 0.25 gives 0.0625 * 2.5 = 0.156, and 0.5 gives 0.5.
double gooPhysicsSmooth(double u) {
    const double s = std::clamp(u, 0.0, 1.0);
    return s * s * (3 - 2 * s);
}

// False for an empty optional, a negative index and an index at or past count, so callers may
// dereference and subscript after it.
bool gooPhysicsIndexIn(std::optional<int> i, std::size_t count) {
    return i && *i >= 0 && static_cast<std::size_t>(*i) < count;
}

// The channel is looked up only when a log file or a line listener exists, so silent runs skip the
// lookup.
bool gooPhysicsProbeOn(const char* channel) {
    return (DebugLog::writesFile() || DebugLog::hasOnLine()) &&
           DebugLog::probeChannels().count(channel) > 0;
}

// Formats v with the fewest significant digits that read back as the same double: 0.25 fails with
// one digit and stops at two, as "0.25". Seventeen digits are enough for any finite double. NaN
// never equals itself, so it runs the loop out and keeps the last text.
std::string gooPhysicsShortest(double v) {
    char text[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, v);
        if (std::strtod(text, nullptr) == v) break;
    }
    return text;
}

// Both bridges idle: at rest without a target, or held fully shown with one.
bool gooPhysicsBridgeIdle(const GooBridge& b, bool fading) {
    // Speed is tested first, so a strand that merely passes through an end value does not count as
    // idle.
    if (std::abs(b.shownVel) > 0.02) return false;
    // A fading strand keeps its target index while it goes out, so the flag, not the index, says
    // that its goal is zero.
    if (fading || b.targetIndex < 0) return b.shown <= 0.005;
    return b.shown >= 0.995;
}

}  // namespace

// Drops both strands of both rings at once. Angles, lengths, swell, presence and charge keep their
// values.
void GooPhysics::resetBridges(GooSpringState& root, GooSpringState& sat) {
    for (GooSpringState* state : {&root, &sat}) {
        for (GooBridge* b : {&state->active, &state->fading}) {
            b->shown = 0;
            b->shownVel = 0;
            b->targetIndex = -1;
        }
    }
}

// Steps one ring's two strands toward want, where -1 means no target. The active strand grows
// toward want; the fading one is what remains of a released strand. A direct move from one pill to
// another first pulls the active strand in over several calls, and until that is done
// active.targetIndex still names the old pill and the new target is ignored.
void GooPhysics::stepBridgePair(GooSpringState& state, int want,
                                std::optional<GooBridgeTarget> target, double dt, bool fastBreak) {
    GooBridge& active = state.active;
    GooBridge& fading = state.fading;
    if (want >= 0 && active.targetIndex >= 0 && want != active.targetIndex && active.shown > 0.05) {
        // Retract the old strand before the new one grows.
        fading.shown = 0;
        fading.shownVel = 0;
        // Velocity is updated first and then moves the position. From shown 1 at rest with dt
        // 1/60, velocity becomes -11.67 and shown drops to about 0.81. Once shown is at 0.05 or
        // less, the next call takes the new target.
        active.shownVel += dt * ((0 - active.shown) * 700 - 45 * active.shownVel);
        active.shown = std::clamp(active.shown + dt * active.shownVel, 0.0, 1.0);
        return;
    }
    if (want != active.targetIndex) {
        if (want < 0 && active.targetIndex >= 0) {
            // Release copies the active strand into the fading slot, unless it is barely visible
            // or weaker than the strand already fading there, which then goes on undisturbed.
            if (active.shown > 0.04 && active.shown >= fading.shown) {
                fading.angle = active.angle;
                fading.len = active.len;
                fading.shown = active.shown;
                fading.shownVel = active.shownVel;
                fading.targetIndex = active.targetIndex;
                fading.buried = active.buried;
                fading.tipToCenter = active.tipToCenter;
                // Stored with the strand, because later calls pass their own fastBreak and must
                // not change the pace of a fade already under way.
                fading.fastBreak = fastBreak;
            }
        } else if (want >= 0) {
            // Returning to the pill whose strand is still fading picks up at that strand's size
            // instead of growing again from nothing.
            if (fading.targetIndex == want && fading.shown > 0.02) active.shown = fading.shown;
            fading.shown = 0;
            fading.shownVel = 0;
        }
        // What is left of the strand is kept only when there is a new pill to grow toward. On
        // release the strand has already been handed to the fading slot, so the active one starts
        // empty.
        if (!(want >= 0 && active.shown > 0)) active.shown = 0;
        active.shownVel = 0;
        active.targetIndex = want;
    }
    // With no target given, angle and length stay as they were.
    if (target) {
        active.angle = target->angle;
        active.len = target->length;
    }
    const double goal = want >= 0 ? 1 : 0;
    // Slightly underdamped: critical damping for 500 would be about 44.7. The clamp below hides
    // any overshoot past 0 or 1.
    active.shownVel += dt * ((goal - active.shown) * 500 - 40 * active.shownVel);
    active.shown = std::clamp(active.shown + dt * active.shownVel, 0.0, 1.0);
    // The fade is a decay, not a spring. At dt 1/60 a normal step keeps 1 - 4/60, about 93
    // percent, and a fast break keeps 1 - 18/60, or 70 percent. The floor at 0 covers a dt long
    // enough to push the factor below zero.
    const double rate = fading.fastBreak ? 4.5 : 1;
    fading.shown = std::max(fading.shown - dt * rate * 4 * fading.shown, 0.0);
}

// Keeps one scale and velocity per pill index, and only while that pill is away from scale 1. The
// hovered pill heads for 1.08 and the others return to 1. hoverSwellBusy ends up true if some
// entry has not settled yet.
void GooPhysics::stepHoverSwell(GooSpringState& state, std::optional<int> hovered, double dt,
                                bool landsSwell) {
    if (hovered && !state.hoverSwell.count(*hovered)) state.hoverSwell[*hovered] = {1, 0};
    bool moving = false;
    for (auto it = state.hoverSwell.begin(); it != state.hoverSwell.end();) {
        const double m = hovered && it->first == *hovered ? 1.08 : 1;
        auto& [x, v] = it->second;
        // Jumps straight to the end value. This step still reports movement so the jump gets
        // published; on the next one the entry matches its goal and falls through to the settling
        // test.
        if (landsSwell && !(x == m && v == 0)) {
            x = m;
            v = 0;
            moving = true;
            ++it;
            continue;
        }
        // Damping is about 0.65 of critical, so the scale runs a little past its goal before it
        // settles. First step from 1 toward 1.08 at dt 1/60: velocity 0.67, scale about 1.011.
        v += dt * ((x - m) * -503.5512449535385 + v * -29.17193178333379);
        x += dt * v;
        // Both distance and speed must be small. An entry settled at 1 is erased, as a missing
        // entry means no swell; one settled at 1.08 is pinned exactly, so it stays at rest.
        if (std::abs(x - m) < 0.001 && std::abs(v) < 0.005) {
            if (m == 1) {
                it = state.hoverSwell.erase(it);
                continue;
            }
            x = 1.08;
            v = 0;
        } else {
            moving = true;
        }
        ++it;
    }
    state.hoverSwellBusy = moving;
}

// Full blur is 7. In flight it follows the flip scale: 0 up to 0.7, 3.5 at 0.85 and 7 from 1 on.
// In entrance mode 2 it follows the presence along the same curve and is 0 once the ring is no
// longer presented.
double GooPhysics::blurFor(bool flying, double flipScale, int entranceMode, bool presented,
                           double present) {
    if (flying) return 7 * gooPhysicsSmooth((flipScale - 0.7) / 0.3);
    if (entranceMode == 2) return presented ? 7 * gooPhysicsSmooth((present - 0.7) / 0.3) : 0;
    return 7;
}

bool GooPhysics::publishesBlur(double published, double blurNow) {
    return published != blurNow &&
           (std::abs(published - blurNow) > 0.05 || blurNow == 7 || blurNow == 0);
}

// Compares the hub's radius plus 20 with the inner edge of the pill ring. With orbit 120, pill 50
// and hub 60 these are 50 and 95, giving 50 / 95 * 0.7, about 0.37. When the hub's reach is not
// less than the edge, the result is 0.
double GooPhysics::hubSwallowThreshold(double liveOrbit, double pillSize, double hubSize) {
    const double r = liveOrbit - pillSize / 2;
    const double q = hubSize / 2 + 20;
    return q < r ? q / r * 0.7 : 0;
}

void GooPhysics::stepGooSpring(KestramondModel& model, States states, const GooReads& reads,
                               double dt) {
    GooSpringState& root = states.root;
    GooSpringState& sat = states.sat;
    KestramondModel* m = &model;
    const auto& slices = model.slices();
    const auto& petals = model.satelliteSlices();
    const std::size_t rootCount = slices.size();
    const AppearanceConfig& appearance = model.appearance();
    const double pill = appearance.pillSize;
    const Point c = reads.ringCentre();
    const bool arrange = model.editArrangeMode();
    const std::optional<int> satParent = model.satelliteParent();
    const std::optional<int> cut = model.strandCut();
    const int pulse = model.emergePulse();

    // 1. The root bridge's target.
    auto usable = [&](std::optional<int> i) {
        // A pill whose strand was cut cannot be a target again while the model still names it as
        // cut.
        return gooPhysicsIndexIn(i, rootCount) && (!cut || *cut != *i);
    };
    int want = -1;
    std::optional<GooBridgeTarget> target;
    double buried = 0;
    double tipToCenter = 0;
    bool aimsOpenFolder = false;
    bool fastBreak = false;
    const std::optional<int> hovered = model.hoveredSlice();
    // The open folder takes the root strand before the hovered pill does. Its strand runs to the
    // pill's centre, hence a buried depth of half a pill and a tip distance of 0.
    if (usable(satParent)) {
        const Point pc = reads.pillCenter(*satParent);
        want = *satParent;
        target =
            GooBridgeTarget{std::atan2(pc.y - c.y, pc.x - c.x), std::hypot(pc.x - c.x, pc.y - c.y)};
        buried = pill / 2;
        aimsOpenFolder = true;
    } else if (usable(hovered)) {
        const int i = *hovered;
        // The pill may be drawn off its seat while it is armed, so the offset is added before
        // aiming.
        const platform::Size charge = reads.armChargeOffset(PillSurface::root, i);
        Point p = reads.pillCenter(i);
        p = {p.x + charge.width, p.y + charge.height};
        const Point a =
            StrandAim::point(p, c, pill / 2, slices[i].isParent(), StrandAim::Ring::root);
        want = i;
        target =
            GooBridgeTarget{std::atan2(a.y - c.y, a.x - c.x), std::hypot(a.x - c.x, a.y - c.y)};
        // How far the strand's end lies inside the pill's edge, never negative. With a pill of 50
        // and an aim point 10 from its centre, buried is 15 and tipToCenter 10.
        buried = std::max(pill / 2 - std::hypot(a.x - p.x, a.y - p.y), 0.0);
        tipToCenter = pill / 2 - buried;
    }
    auto dropTarget = [&] {
        want = -1;
        target.reset();
        buried = 0;
        tipToCenter = 0;
    };
    if (StrandAim::mutedByGlide(model.gooMuted(), aimsOpenFolder)) dropTarget();
    if (want >= 0 && static_cast<std::size_t>(want) < rootCount && slices[want].isAddSeat &&
        slices[want].isFaceless())
        dropTarget();
    // In arrange mode a target survives only if the model has a folder parent set. Outside that
    // case, a pill in the middle of its flip lets go of its strand, and a fast break makes the
    // strand vanish 4.5 times quicker.
    if (arrange && !satParent) {
        dropTarget();
    } else if (want >= 0 && reads.flipFrame(want, PillSurface::root).midTurn()) {
        dropTarget();
        fastBreak = true;
    }

    // 2. The fading root bridge follows its pill.
    {
        GooBridge& f = root.fading;
        // Runs before the pair is stepped, so a strand released in this very step keeps the active
        // strand's angle and length until the next one. From then on it points at the pill's
        // centre.
        if (f.targetIndex >= 0 && static_cast<std::size_t>(f.targetIndex) < rootCount &&
            f.shown > 0.02 && (!cut || *cut != f.targetIndex)) {
            const Point pc = reads.pillCenter(f.targetIndex);
            f.angle = std::atan2(pc.y - c.y, pc.x - c.x);
            f.len = std::hypot(pc.x - c.x, pc.y - c.y);
        }
    }

    // 3. to 5. Step the pair, cut strands vanish, the strand's end takes its depth.
    stepBridgePair(root, want, target, dt, fastBreak);
    // A cut skips the fade: whichever strand belongs to that pill goes to zero in the same step.
    if (cut) {
        for (GooBridge* b : {&root.active, &root.fading}) {
            if (b->targetIndex == *cut && b->shown > 0) {
                b->shown = 0;
                b->shownVel = 0;
            }
        }
    }
    // While an old strand is still being pulled in, the active index differs from want, and the
    // old strand must keep its own depth.
    if (want >= 0 && root.active.targetIndex == want) {
        root.active.buried = buried;
        root.active.tipToCenter = tipToCenter;
    }

    // 6. Hover swell of both rings.
    {
        std::optional<int> rootHover = arrange ? std::nullopt : hovered;
        // A pill that is giving way to a folder charge gets its scale from the charge below, so it
        // takes no hover swell.
        if (model.folderShrinkIndex() && rootHover == model.folderShrinkIndex()) rootHover.reset();
        stepHoverSwell(root, rootHover, dt, model.probeLandsSwell);
        std::optional<int> satHover = arrange ? std::nullopt : model.satelliteHovered();
        if (model.satFolderShrinkIndex() && satHover == model.satFolderShrinkIndex())
            satHover.reset();
        stepHoverSwell(sat, satHover, dt, model.probeLandsSwell);
        const bool busy = root.hoverSwellBusy || sat.hoverSwellBusy;
        // One more publish follows the step in which movement ends; otherwise the model would keep
        // the last values from before the springs settled.
        if (busy || root.swellWasMoving) gooSwellPublish(m, root, sat);
        root.swellWasMoving = busy;
    }

    // 7. The open folder's bridge.
    bool satReleased = false;
    int satWant = -1;
    {
        std::optional<int> g;
        const std::optional<int> confirmRow = model.confirmPetalRow();
        // Priority of the petal to aim at: a confirm row that is not reacting, then a sticky
        // selection in the folder, then the hovered petal.
        if (confirmRow && !reads.isReacting(PillSurface::satellite, *confirmRow))
            g = confirmRow;
        else if (model.stickyIsSatellite() && model.stickySelection())
            g = model.stickySelection();
        else
            g = model.satelliteHovered();
        // The strand is released without a valid parent or petal and in arrange mode. Past this
        // test both indices are in range, which the code below relies on.
        bool release = !gooPhysicsIndexIn(satParent, rootCount) ||
                       !gooPhysicsIndexIn(g, petals.size()) || arrange;
        if (!release && reads.cardOwns(*g)) release = true;
        bool satFast = false;
        if (!release) {
            const int petal = *g;
            GooPhysicsFan::Lease fanKept(GooPhysicsFan::shared<GooPhysicsBridgeFan>());
            std::optional<FanPicture>& fan = *fanKept;
            reads.openFanPicture(fan);
            // Fan points are relative to the ring's centre, so c is added to bring them into
            // canvas points.
            Point o = fan ? Point{fan->folderDrawn.x + c.x, fan->folderDrawn.y + c.y}
                          : reads.pillCenter(*satParent);
            Point p;
            // The petal's own centre comes first, then its place in the bloom, then the bloom's
            // centre, and at last the folder itself, which gives a strand of no length before any
            // offset.
            if (auto centre = reads.satPetalCenter(petal)) {
                p = *centre;
            } else if (auto bloom = reads.satBloom()) {
                p = static_cast<std::size_t>(petal) < bloom->petalCenters.size()
                        ? bloom->petalCenters[petal]
                        : bloom->center;
            } else {
                p = o;
            }
            const platform::Size charge = reads.armChargeOffset(PillSurface::satellite, petal);
            p = {p.x + charge.width, p.y + charge.height};
            // A fan that places this petal overrides the point worked out above, including the arm
            // offset.
            if (fan) {
                if (auto placed = fan->petal(petals[petal].id))
                    p = {placed->strandTarget.x + c.x, placed->strandTarget.y + c.y};
            }
            const Point a =
                StrandAim::point(p, o, pill / 2, petals[petal].isParent(), StrandAim::Ring::bloom);
            if (reads.flipFrame(petal, PillSurface::satellite).midTurn()) {
                release = true;
                satFast = true;
            } else {
                const double satBuried = std::max(pill / 2 - std::hypot(a.x - p.x, a.y - p.y), 0.0);
                satWant = petal;
                stepBridgePair(sat, petal,
                               GooBridgeTarget{std::atan2(a.y - o.y, a.x - o.x),
                                               std::hypot(a.x - o.x, a.y - o.y)},
                               dt, false);
                if (sat.active.targetIndex == petal) {
                    sat.active.buried = satBuried;
                    sat.active.tipToCenter = pill / 2 - satBuried;
                }
            }
        }
        // The folder's pair is stepped either here or in the branch above, so exactly once per
        // call.
        if (release) {
            satReleased = true;
            stepBridgePair(sat, -1, std::nullopt, dt, satFast);
        }
    }

    // 8. Presence.
    const bool presented = model.isPresented();
    const double goal = presented ? 1 : 0;
    {
        GrammarEngine::EmergenceSpring::State s{root.present, root.presentVel};
        GrammarEngine::EmergenceSpring::step(s, goal, dt);
        root.present = s.value;
        root.presentVel = s.velocity;
        // While the probe holds emergence, the model's value replaces the spring's, and zero
        // velocity keeps the spring from jumping when the hold ends.
        if (model.probeHoldsEmergence) {
            root.present = model.emergence.bodyT();
            root.presentVel = 0;
        }
    }

    // 9. Blur.
    const bool flying = !(model.flipScale() == 1 && model.flipFade() >= 1);
    const int mode = reads.entranceMode();
    if (probeWasFlying && !flying) {
        // Counts the step in which the flight ended as the first of twelve logged ticks. The
        // counter runs down even when the probe is off.
        probeTicks = 12;
        if (gooPhysicsProbeOn("GOOPROBE")) {
            DebugLog::write(
                "[GOO-PROBE] flight ended: scale=" + gooPhysicsShortest(model.flipScale()) +
                " fade=" + gooPhysicsShortest(model.flipFade()) + " blurNow=" +
                gooPhysicsShortest(root.blurNow) + " present=" + gooPhysicsShortest(root.present) +
                " busy=" + (model.gooBusy() ? "true" : "false"));
        }
    }
    probeWasFlying = flying;
    root.blurNow = blurFor(flying, model.flipScale(), mode, presented, root.present);
    if (probeTicks > 0) {
        --probeTicks;
        if (gooPhysicsProbeOn("GOOPROBE")) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "[GOO-PROBE] tick blurNow=%.2f mirrored=%.2f present=%.3f flying=%s "
                          "mode=%d busy=%s dt=%.1fms",
                          root.blurNow, model.emergence.gooBlur(), root.present, flying ? "y" : "n",
                          mode, model.gooBusy() ? "y" : "n", dt * 1000);
            DebugLog::write(std::string(line));
        }
    }

    // 10. Publish blur and presence, under this pulse.
    {
        const double published = model.emergence.gooBlur();
        const double blur = root.blurNow;
        if (publishesBlur(published, blur)) {
            if (gooPhysicsProbeOn("PUBLISH")) {
                char line[220];
                std::snprintf(line, sizeof line,
                              "[GOOBLUR] %.3f → %.3f present=%.4f flying=%s scale=%.3f fade=%.3f "
                              "presented=%s",
                              published, blur, root.present, flying ? "y" : "n", model.flipScale(),
                              model.flipFade(), presented ? "y" : "n");
                DebugLog::write(std::string(line));
            }
            gooPhysicsPublish(m, [m, pulse, blur] {
                // Checked again when the block runs: the pulse may have moved on, or an earlier
                // block may already have written the same value.
                if (m->emergePulse() == pulse && m->emergence.gooBlur() != blur)
                    m->emergence.gooBlur = blur;
            });
        }
        if (std::abs(model.emergence.bodyT() - root.present) > 0.004) {
            const double present = root.present;
            gooPhysicsPublish(m, [m, pulse, present] {
                if (m->emergePulse() == pulse) m->emergence.bodyT = present;
            });
        }
    }

    // 11. The folder charge.
    const std::optional<int> shrink = model.folderShrinkIndex();
    if (shrink) {
        // While a folder charge builds, each step closes a fixed share of the gap to 1: at dt 1/60
        // that is 0.15. chargeFull is the scale at full charge, 1.06 at half progress.
        root.chargeIndex = *shrink;
        root.chargeFull = model.folderShrinkProgress() * 0.12 + 1;
        root.charge += std::min(dt * 9, 1.0) * (1 - root.charge);
        root.chargeVel = 0;
    } else if (root.charge != 0 || root.chargeVel != 0) {
        // Release is a loosely damped spring, so the charge swings past 0 before it rests. The
        // pill's index is given up only at rest, because the scale below still needs it.
        root.chargeVel += dt * ((0 - root.charge) * 380 - 18 * root.chargeVel);
        root.charge += dt * root.chargeVel;
        if (std::abs(root.charge) < 0.005 && std::abs(root.chargeVel) < 0.05) {
            root.charge = 0;
            root.chargeVel = 0;
            root.chargeIndex = -1;
        }
    }
    {
        // Blends from 1 to chargeFull: charge 0.5 with chargeFull 1.12 gives 1.06.
        const double scale = root.chargeIndex < 0 ? 1 : 1 - root.charge * (1 - root.chargeFull);
        if (root.chargeIndex != root.chargePublishedIndex ||
            std::abs(scale - root.chargePublished) > 0.0005) {
            const int old = root.chargePublishedIndex;
            const int now = root.chargeIndex;
            // Recorded as published when queued, so a following step does not send the same change
            // again. If the charge moved to another pill, the block also puts the old pill's scale
            // back to 1.
            root.chargePublishedIndex = now;
            root.chargePublished = scale;
            gooPhysicsPublish(m, [m, old, now, scale] {
                if (old >= 0 && old != now) m->swell.cell(false, old).charge = 1.0;
                if (now >= 0) m->swell.cell(false, now).charge = scale;
            });
        }
    }

    // 12. The hub swallow at close.
    const bool closing = model.emergeKind() == KestramondModel::EmergeKind::close && !presented;
    if (closing && states.hubSwallowT > 0) {
        const double threshold = hubSwallowThreshold(reads.liveOrbit(), pill, appearance.hubSize);
        if (root.present <= threshold) {
            // The action is fetched now but run later, so the block checks again that the same
            // close is still going on; a ring reopened meanwhile keeps its hub.
            gooPhysicsPublish(m, [m, pulse, gone = reads.hubGoesNow()] {
                if (m->emergePulse() == pulse &&
                    m->emergeKind() == KestramondModel::EmergeKind::close && !m->isPresented() &&
                    gone)
                    gone();
            });
        }
    }

    // 13. Landing.
    const bool landing = model.emergeKind() == KestramondModel::EmergeKind::open && presented &&
                         !model.emergeLanded();
    // The speed test keeps a presence that is just crossing 1 from counting as landed.
    if (landing && std::abs(root.present - 1) < 0.001 && std::abs(root.presentVel) < 0.02) {
        gooPhysicsPublish(m, [m, pulse] {
            if (m->emergePulse() == pulse && m->emergeKind() == KestramondModel::EmergeKind::open)
                m->emergeLanded = true;
        });
    }

    // 14. The busy verdict.
    auto idle = [&] {
        if (!gooPhysicsBridgeIdle(root.active, false) || !gooPhysicsBridgeIdle(root.fading, true))
            return false;
        if (!gooPhysicsBridgeIdle(sat.active, false) || !gooPhysicsBridgeIdle(sat.fading, true))
            return false;
        // A wanted pill the active strand has not taken yet means that a switch is still in
        // progress.
        if (!(want == -1 || want == root.active.targetIndex)) return false;
        if (!(satReleased || satWant == sat.active.targetIndex)) return false;
        if (!(std::abs(root.present - goal) < 0.001 && std::abs(root.presentVel) < 0.02))
            return false;
        // A close stays busy until the hub swallow has run down to zero, an opening until the
        // landing has reached the model.
        if (closing ? states.hubSwallowT > 0 : landing) return false;
        if (shrink && std::abs(1 - root.charge) > 0.01) return false;
        if (!shrink && !(std::abs(root.charge) <= 0.005 && std::abs(root.chargeVel) <= 0.05))
            return false;
        if (root.hoverSwellBusy || sat.hoverSwellBusy) return false;
        if (flying) return false;
        const double now = platform::Clock::shared().mediaTime();
        // A hub or folder lean that moved within the last 0.12 seconds keeps the goo running. A
        // time stamp ahead of the clock is ignored.
        for (double movedAt : {model.hubLean.movedAt, model.folderLean.movedAt}) {
            const double since = now - movedAt;
            if (since >= 0 && since < 0.12) return false;
        }
        return true;
    };
    const bool busy = !idle();
    if (busy != model.gooBusy()) {
        gooPhysicsPublish(m, [m, busy] { m->gooBusy = busy; });
    }
}

}  // namespace kestramond
