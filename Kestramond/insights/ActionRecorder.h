#pragma once

// Stand-in for the action recorder until recommendations are built: the pill made from a
// recognised action, the recording switch the keyboard chords flip (main thread), and the chords
// it observes from the event tap (any thread). A stop recognises nothing here.

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/insights/RecognisedAction.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class ActionRecorder {
public:
    // A hotkey pill (no action kind) with the action's label, hotkey and app.
    static SliceConfig slice(const RecognisedAction& action) {
        SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
        pill.label = action.label;
        pill.hotkey = action.hotkey;
        pill.bundleId = action.bundleId;
        return pill;
    }

    static ActionRecorder& shared() {
        static ActionRecorder& instance = *[] {
            auto* made = new ActionRecorder;
            platform::ResetHooks::add("ActionRecorder", [made] {
                std::lock_guard lock(made->mutex_);
                made->recording_ = false;
                made->chords_.clear();
            });
            return made;
        }();
        return instance;
    }

    bool recording() const {
        std::lock_guard lock(mutex_);
        return recording_;
    }
    void start() {
        StandInCalls::record("ActionRecorder.start");
        std::lock_guard lock(mutex_);
        recording_ = true;
    }
    std::optional<RecognisedAction> stop() {
        StandInCalls::record("ActionRecorder.stop");
        std::lock_guard lock(mutex_);
        recording_ = false;
        return std::nullopt;
    }
    void observeChord(std::uint16_t keyCode, std::uint64_t flags) {
        std::lock_guard lock(mutex_);
        chords_.emplace_back(keyCode, flags);
    }
    std::vector<std::pair<std::uint16_t, std::uint64_t>> observedChords() const {
        std::lock_guard lock(mutex_);
        return chords_;
    }

private:
    mutable std::mutex mutex_;
    bool recording_ = false;
    std::vector<std::pair<std::uint16_t, std::uint64_t>> chords_;
};

}  // namespace kestramond
