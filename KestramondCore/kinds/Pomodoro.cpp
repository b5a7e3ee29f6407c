/*
 * No clock runs here: a block's age is worked out on each call from the seconds already banked
 * plus the stretch since the last start. apply moves the record between idle, running and paused,
 * expire turns a running block into a ringing one, and flipped begins a fresh block. Reaching the
 * end changes nothing by itself, so the caller has to ask hasExpired and then call expire or
 * flipped.
 */
#include "KestramondCore/kinds/Pomodoro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestramond {

double Pomodoro::elapsed(platform::Date at) const {
    if (run == Run::running && startedAt) return banked + at.since(*startedAt);
    return banked;
}

double Pomodoro::remaining(platform::Date at, double work, double rest) const {
    if (run == Run::ringing) return 0;
    const double left = duration(work, rest) - elapsed(at);
    return left < 0 ? 0 : left;
}

double Pomodoro::progress(platform::Date at, double work, double rest) const {
    const double d = duration(work, rest);
    // Written as a negated test so that a duration that is not a number also reads 0, as zero and
    // negative ones do, before the division.
    if (!(d > 0)) return 0;
    return std::clamp(elapsed(at) / d, 0.0, 1.0);
}

bool Pomodoro::hasExpired(platform::Date at, double work, double rest) const {
    // A paused block does not expire, even with nothing left; it has to be resumed first.
    return run == Run::running && remaining(at, work, rest) <= 0;
}

bool Pomodoro::apply(PomodoroGesture gesture, platform::Date at) {
    switch (run) {
        case Run::idle:
            if (gesture != PomodoroGesture::up) return false;
            *this = Pomodoro{PomodoroPhase::work, Run::running, at, 0};
            return true;
        case Run::running:
            if (gesture != PomodoroGesture::down) return false;
            // The stretch must be banked before the start is cleared, or it is lost. With 60
            // banked, a start at 100 and a pause at 130, the bank becomes 90; resumed at 500, the
            // block reads 100 at 510.
            if (startedAt) banked += at.since(*startedAt);
            startedAt.reset();
            run = Run::paused;
            return true;
        case Run::paused:
            if (gesture == PomodoroGesture::up) {
                run = Run::running;
                startedAt = at;
            } else {
                *this = Pomodoro{};
            }
            return true;
        case Run::ringing:
            // Neither gesture ends a ringing block; flipped does.
            return false;
    }
    return false;
}

void Pomodoro::expire() {
    if (run != Run::running) return;
    run = Run::ringing;
    startedAt.reset();
    banked = ringingBank;
}

void Pomodoro::flipped(PomodoroPhase to, platform::Date at) {
    if (run == Run::idle) return;
    *this = Pomodoro{to, Run::running, at, 0};
}

std::string Pomodoro::clockText(double seconds) {
    double s = seconds >= 0 ? seconds : 0;
    // Far beyond any block length: clamped so the whole seconds fit.
    s = std::min(s, 9.0e15);
    // Rounding up shows 0:00 just when nothing is left: 59.2 becomes 60 and reads 1:00. Minutes
    // are not split into hours, so 3600 reads 60:00.
    const long long whole = static_cast<long long>(std::ceil(s));
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string_view toString(Pomodoro::Run run) {
    switch (run) {
        case Pomodoro::Run::idle:
            return "idle";
        case Pomodoro::Run::running:
            return "running";
        case Pomodoro::Run::paused:
            return "paused";
        case Pomodoro::Run::ringing:
            return "ringing";
    }
    return "idle";
}

std::string_view toString(PomodoroGesture gesture) {
    return gesture == PomodoroGesture::up ? "up" : "down";
}

std::array<platform::Point, 3> PomodoroAlarmLayout::offsets() {
    // The 114 is buttonWidth plus gap (104 + 10), typed out, so it has to change with them.
    return {platform::Point(-114, 0), platform::Point(0, 0), platform::Point(114, 0)};
}

std::optional<int> PomodoroAlarmLayout::hit(platform::Point point, platform::Point hubCenter) {
    const auto all = offsets();
    for (int i = 0; i < count; ++i) {
        // Offsets are button centres. With the hub at x 0 the first button covers -166 up to -62
        // and the second starts at -52, so x = -57 hits nothing.
        const double x = hubCenter.x + all[i].x - buttonWidth / 2;
        const double y = hubCenter.y + all[i].y - buttonHeight / 2;
        if (point.x >= x && point.x < x + buttonWidth && point.y >= y && point.y < y + buttonHeight)
            return i;
    }
    return std::nullopt;
}

}  // namespace kestramond
