#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "KestramondCore/input/TriggerHint.h"

namespace kestramond {

// Whether a commit that did not come the way a guarded pill asks for is refused.
struct SafeguardGate {
    class Refusal {
    public:
        enum Value : std::uint8_t { pressHarder, clickToTrigger };

        // Implicit both ways, so a refusal reads and switches like its case.
        constexpr Refusal(Value v) : value_(v) {}
        constexpr operator Value() const { return value_; }

        // The text the refusal shows.
        std::string_view message() const {
            return value_ == pressHarder ? "Press harder to trigger" : "Click to trigger";
        }
        // The hint shown with the refusal.
        TriggerHint hint() const {
            return value_ == pressHarder ? TriggerHint::pressHarder : TriggerHint::click;
        }

    private:
        Value value_;
    };

    // A key commit on a hard-press or click-only pill asks for a yes instead of firing.
    static bool keyAsksYes(bool hardPress, bool clickOnly, bool viaKey) {
        return viaKey && (hardPress || clickOnly);
    }
    static std::optional<Refusal> refusal(bool hardPress, bool clickOnly, bool viaClick,
                                          bool viaHardPress, bool viaYes);
};

}  // namespace kestramond
