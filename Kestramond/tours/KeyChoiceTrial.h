#pragma once

// A reversible choice of the key that opens the main menu, for the first practice lesson: the
// bindings as the lesson found them and the bindings it last wrote. `revert` puts the old ones
// back only while nobody else has changed them since. Main thread.

#include <optional>

#include "KestramondCore/input/ModifierTrigger.h"

namespace kestramond {

struct KeyChoiceTrial {
    using Bindings = ModifierTrigger::Table;

    // The bindings as the lesson found them; none while no trial runs.
    static const std::optional<Bindings>& before();
    static const std::optional<Bindings>& mine();
    // A trial starts from the configuration's bindings now, nothing written yet.
    static void start();
    // Forgets the trial (accepted, or a new window): nothing can undo the choice any more.
    static void clear();
    // Lets `key` open `lane`, saves the configuration and remembers what it wrote. Starts afresh
    // when no trial runs or the bindings were changed elsewhere since the last write.
    static void choose(const std::string& key, const std::string& lane);
    // Undoes the trial's write when it is still in place and changed something; ends the trial.
    static void revert();
};

}  // namespace kestramond
