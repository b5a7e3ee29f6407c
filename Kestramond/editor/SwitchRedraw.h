#pragma once

// Builds a switch once more right after it is first shown, then leaves it: the view's identity
// is a token of its own and a tick that turns true on the next main-queue turn after it appears.
// Main thread.

#include "Platform/foundation/Uuid.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct SwitchRedraw {
    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const {
        const auto tick = ctx.state<bool>("tick", false);
        const auto token =
            ctx.stateMade<platform::Uuid>("token", [] { return platform::Uuid::random(); });
        return content.id(token.get().toString() + (tick.get() ? "-true" : "-false"))
            .onAppear([tick] { platform::MainQueue::async([tick] { tick.set(true); }); });
    }
};

}  // namespace kestramond
