#pragma once

// While the shortcut map is open, every modifier chord pressed in another app is looked at, and
// 0.35 s later the detective writes down who received it: the app that came to the front, if one
// did, else the app that was in front. The sightings (newest first, at most 50) live in memory
// for the life of the process. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/foundation/Date.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class ShortcutMapDetective : public platform::ui::ObservableObject {
public:
    static constexpr double kVerdictDelay = 0.35;
    static constexpr std::size_t kLimit = 50;
    // Command, control or option: shift alone is no shortcut.
    static constexpr std::uint64_t kChordModifiers = 0x1C0000;

    struct Sighting {
        platform::Uuid id;
        std::string display;
        std::string verdict;
        bool certain = false;  // an app switch proved who took the chord
        platform::Date when;
        bool operator==(const Sighting&) const = default;
    };

    static ShortcutMapDetective& shared();

    platform::ui::Published<std::vector<Sighting>> sightings{this};

    // A chord the trigger engine saw, handed over on the main queue.
    void observe(std::uint16_t keyCode, std::uint64_t flags);

private:
    ShortcutMapDetective() = default;
    // Moves on at every reset, so verdicts still pending for an earlier run do nothing.
    std::uint64_t generation_ = 0;
};

}  // namespace kestramond
