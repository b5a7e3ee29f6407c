#pragma once

// An environment value that stops the live blur of every card below the view that sets it
// (their film and hairline stay). Nothing sets it by default.

#include "Platform/ui/Environment.h"

namespace kestramond {

struct GlassSuspendedKey {
    using Value = bool;
    static bool defaultValue() { return false; }

    static bool read(const platform::ui::EnvironmentValues& env) {
        return env.get<GlassSuspendedKey>();
    }
    static void write(platform::ui::EnvironmentValues& env, bool suspended) {
        env.set<GlassSuspendedKey>(suspended);
    }
};

}  // namespace kestramond
