#pragma once

// Shows the program what to put on a pill: between ⌥⌘R and ⌥⌘S it notes every chord typed (with
// the front app's menu title for it) and every app switch, lists them live in the recording HUD,
// and at the stop asks the recogniser for one pill proposal. The chords come from the event tap's
// thread; start, stop and the switches run on the main thread; the state is under one lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/insights/ActionRecognition.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

class ActionRecorder {
public:
    static ActionRecorder& shared();

    // The pill of a proposal: a hotkey pill (no action type), a launch pill or a draft, with the
    // icon of its kind.
    static SliceConfig slice(const RecognisedAction& action);

    // Any thread.
    bool isRecording() const { return recording_.load(); }
    // Main thread. A start while recording, or a stop while idle, changes nothing.
    void start();
    std::optional<RecognisedAction> stop();
    // The event tap's thread: returns at once unless recording.
    void observeChord(std::uint16_t keyCode, std::uint64_t flags);

    // Told true after a start and false after a stop.
    std::function<void(bool)> onStateChange;

    std::vector<ActionObservation> observations() const;

private:
    ActionRecorder() = default;
    void activated(const platform::Notification& note);

    std::atomic<bool> recording_{false};
    mutable std::mutex mutex_;
    std::vector<ActionObservation> observations_;  // under `mutex_`
    std::optional<std::string> lastBundleId_;      // under `mutex_`
    std::optional<platform::NotificationCenter::Token> activationObserver_;  // main thread
};

}  // namespace kestramond
