/*
 * Keeps two independent process-wide pointers, one for making taps and one for their answer marks,
 * each with its own fallback for null. Installing one leaves the other as it was.
 */
#include "Platform/input/EventTaps.h"

#include "Platform/input/TapAnswers.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<EventTaps*> installedTaps{nullptr};

class NoEventTaps final : public EventTaps {
public:
    std::shared_ptr<EventTap> createSessionTap(EventTapPlacement, EventTapOptions, EventMask,
                                               EventTapCallback, void*) override {
        return nullptr;
    }
};

}  // namespace

EventTaps& EventTaps::shared() {
    if (EventTaps* taps = installedTaps.load()) return *taps;
    static NoEventTaps& none = *new NoEventTaps;
    return none;
}

void EventTaps::install(EventTaps* taps) {
    installedTaps.store(taps);
}

namespace {

std::atomic<TapAnswers*> installedAnswers{nullptr};

}  // namespace

TapAnswers& TapAnswers::shared() {
    if (TapAnswers* answers = installedAnswers.load()) return *answers;
    // The base class is its own fallback: its mark is 0 and its begin and end calls do nothing.
    static TapAnswers& none = *new TapAnswers;
    return none;
}

void TapAnswers::install(TapAnswers* answers) {
    installedAnswers.store(answers);
}

}  // namespace platform
