#pragma once

// Stand-in for the per-app window strips until they are built: the target of a strip's window
// pill is answered from a table tests fill (empty otherwise: no strip pill has a target). Main
// thread.

#include <optional>
#include <unordered_map>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/WindowPicker.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct AppWindowStrips {
    static std::optional<WindowPicker::Target> target(const SliceConfig& pill) {
        auto at = targets().find(pill.id);
        if (at == targets().end()) return std::nullopt;
        return at->second;
    }
    // Tests: the strips' window pills.
    static std::unordered_map<platform::Uuid, WindowPicker::Target>& targets() {
        static auto* made = [] {
            auto* t = new std::unordered_map<platform::Uuid, WindowPicker::Target>;
            platform::ResetHooks::add("AppWindowStrips.targets", [t] { t->clear(); });
            return t;
        }();
        return *made;
    }
};

}  // namespace kestramond
