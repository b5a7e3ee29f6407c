/*
 * Moves one dial face frame by frame. turn() and growFace() only set targets and start the beat,
 * which calls step() until it answers false. step() rolls the angle, derives the lit notch from
 * the new angle, fades the trail and springs the diameter, writing each result to the model. The
 * model is held weakly and locked on each use, so a running beat ends by itself when the model
 * goes.
 */
#include "Kestramond/view/dials/DialWheel.h"

#include <cmath>

#include "Kestramond/view/Motion.h"
#include "KestramondCore/kinds/DialWheelMotion.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

constexpr double kSpinRest = 0.05;   // degrees
constexpr double kTrailLeft = 0.85;  // how bright a notch just left glows
constexpr double kTrailGone = 0.15;  // at or below this an entry is dropped
constexpr double kSizeResponse = 0.36;
constexpr double kSizeDamping = 0.42;

}  // namespace

DialWheel::DialWheel() : beat("dial wheel") {}

DialWheel::DialWheel(std::weak_ptr<DialModel> model, double targetDeg, std::string beatLabel,
                     std::function<platform::ui::NativeView*()> host, std::optional<double> targetD,
                     double velD)
    : model(std::move(model)),
      targetDeg(targetDeg),
      beat(std::move(beatLabel)),
      host(std::move(host)),
      targetD(targetD),
      velD(velD) {}

void DialWheel::startBeat() {
    if (model.expired()) return;
    platform::ui::NativeView* view = host ? host() : nullptr;
    beat.run(view, [this](double dt) { return step(dt); });
}

void DialWheel::turn(double degrees) {
    targetDeg += degrees;
    startBeat();
}

void DialWheel::kick() {
    auto m = model.lock();
    if (!m) return;
    // With a rest diameter of 40 grown to 80 the pulse is 1.04, which adds 3.2 points, just as
    // 1.08 does at 40.
    double pulse = 1.08;
    const auto rest = m->restDiameter();
    const auto face = m->faceDiameter();
    // A grown corner face pulses by as many points as a resting one.
    if (m->parked() && rest && face && *face > 0) pulse = 1 + 0.08 * *rest / *face;
    platform::ui::withTransaction({std::nullopt, true}, [&] { m->tickScale = pulse; });
    std::weak_ptr<DialModel> weakModel = m;
    // The spring back to 1 waits for a later main-queue turn; set at once, it would overwrite the
    // raised scale before it could be drawn.
    platform::MainQueue::async([weakModel] {
        auto later = weakModel.lock();
        if (!later) return;
        platform::ui::withAnimation(Motion::spring(0.36, 0.42), [&] { later->tickScale = 1.0; });
    });
}

void DialWheel::growFace(double diameter) {
    auto m = model.lock();
    if (!m) return;
    // A face without a diameter has nothing to spring from, and step() skips the spring then, so
    // it takes the size at once.
    if (!m->faceDiameter()) m->faceDiameter = std::optional<double>(diameter);
    targetD = diameter;
    startBeat();
}

void DialWheel::reset() {
    auto m = model.lock();
    if (!m) return;
    // The beat is stopped first, and the size target is dropped so that a later turn() does not
    // resume an old spring. The diameter itself stays as it is.
    stop();
    targetDeg = 0;
    m->renderDeg = 0.0;
    m->lit = 0;
    m->trail = std::map<int, double>{};
    targetD.reset();
    velD = 0;
}

void DialWheel::stop() {
    beat.stop();
}

bool DialWheel::step(double dt) {
    auto m = model.lock();
    if (!m) return false;

    const double render = m->renderDeg();
    // Within 0.05 degrees the angle snaps to the target, so the roll ends instead of creeping
    // closer forever.
    const bool spinning = std::abs(targetDeg - render) > kSpinRest;
    if (spinning)
        m->renderDeg = DialWheelMotion::roll(render, targetDeg, dt);
    else if (render != targetDeg)
        m->renderDeg = targetDeg;

    // The lit notch runs against the angle: 30 degrees gives -3, which wraps to 33, and -30
    // degrees gives 3. The remainder keeps its sign in C++, hence the correction below.
    int n = static_cast<int>(std::lround(m->renderDeg() / -10.0)) % 36;
    if (n < 0) n += 36;
    const int left = m->lit();
    if (n != left) m->lit = n;
    // Faded in place: a frame without a new notch allocates nothing.
    if (n != left || !m->trail().empty())
        m->trail.modify([&](std::map<int, double>& trail) {
            // Only the notch lit in the last frame joins the trail, so notches skipped by a fast
            // turn never glow. It already fades once in this same frame.
            if (n != left) trail[left] = kTrailLeft;
            for (auto it = trail.begin(); it != trail.end();) {
                it->second = DialWheelMotion::fade(it->second, dt);
                if (it->second <= kTrailGone)
                    it = trail.erase(it);
                else
                    ++it;
            }
        });
    const bool moving = spinning || !m->trail().empty();

    const auto face = m->faceDiameter();
    if (targetD && face) {
        double value = *face;
        DialWheelMotion::spring(value, velD, *targetD, kSizeResponse, kSizeDamping, dt);
        // Both distance and speed must be small, or the spring would be cut off while swinging
        // through its target.
        if (std::abs(value - *targetD) < 0.25 && std::abs(velD) < 2) {
            m->faceDiameter = targetD;
            velD = 0;
            targetD.reset();
            return moving;
        }
        m->faceDiameter = std::optional<double>(value);
        return true;
    }
    return moving;
}

}  // namespace kestramond
