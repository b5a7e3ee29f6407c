#pragma once

// While a lesson page of the onboarding shows on the active space, every ring opened is this
// harmless practice ring, and ring events reach the lesson as discover signals. Main thread.

#include <string>

#include "Kestramond/session/RingSession.h"

namespace kestramond {

// Posted by the trigger engine when a trigger opens a lane: "lane", "source", "gesture".
inline constexpr const char* kestramondTriggerFired = "KestramondTriggerFired";
// Posted by the ring session when a ring shows: "lane", "source".
inline constexpr const char* kestramondMenuDidShow = "KestramondMenuDidShow";
// Posted by the practice ring with the user info "signal" (a tour's signal, such as "mod-tap").
inline constexpr const char* kestramondDiscoverSignal = "KestramondDiscoverSignal";

struct OnboardingPractice {
    // Posted when a practice pill fires, with "via": "key" (the direction keys) or "hand".
    static constexpr const char* fired = "kestramondPracticeFired";
    static constexpr const char* viaKey = "via";

    // A lesson page (or a tour) shows; written by the onboarding view and window only.
    static bool onLessonPage();
    static void setOnLessonPage(bool on);
    // The flag, and the onboarding window visible on the active space.
    static bool isLive();
    // Two layers of pills that run nothing; fresh pill ids on every call, fixed layer ids.
    static RingSession::ComposedRing ring();
    // Hands a ring event ("practice-layer", "practice-folder", "practice-alt") to the lesson on
    // screen; nothing happens unless the lesson's window is live.
    static void signal(const std::string& name);
    // Whether the onboarding's window shows on the active space; the app shell fills it in at
    // start-up (it never shows before).
    static inline bool (*windowLive)() = [] { return false; };
};

}  // namespace kestramond
