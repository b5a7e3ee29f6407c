// The fn witness: while a menu key is fn, the keyboards' own fn state stands in for the modifier
// events the system does not make while Universal Control is in front.
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/KeyboardWitness.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

void HotkeyManager::syncFnWitness() {
    bool fnBound = false;
    if (hyperKeyEnabled.load())
        for (const auto& row : hyperLanes) fnBound = fnBound || (row.mask & ModifierFlags::fn) != 0;
    for (const auto& row : modifierLanes) fnBound = fnBound || (row.mask & ModifierFlags::fn) != 0;
    const bool on = ModifierTap::fnWitnessRuns(fnBound);
    onMain([on, weak = Weak(life_)](HotkeyManager&) {
        if (!on) {
            KeyboardWitness::shared().stop();
            return;
        }
        KeyboardWitness::shared().start([weak](bool down) {
            auto edge = [down](HotkeyManager& self) { self.fnFromKeyboard(down); };
            withEngine(weak, edge);
        });
    });
}

void HotkeyManager::fnFromKeyboard(bool down) {
    platform::MainQueue::asyncAfter(ModifierTap::fnWitnessGrace, [down, weak = Weak(life_)] {
        // A change undone within the grace is dropped.
        if (down != KeyboardWitness::shared().deviceDown()) return;
        const auto front = platform::Workspace::shared().frontmostApplication();
        const bool universalControlFront =
            front && front->bundleIdentifier == ModifierTap::universalControlBundle;
        const bool arrowShowing = platform::Pointer::shared().cursorVisible().value_or(false);
        auto feed = [=](HotkeyManager& self) {
            self.onTap([=](HotkeyManager& engine) {
                const std::uint64_t raws = liveModifierRaws.load();
                const bool streamDown = (raws & ModifierFlags::fn) != 0;
                if (!ModifierTap::fnFromKeyboard(down, streamDown, universalControlFront,
                                                 arrowShowing))
                    return;
                const std::uint64_t flags =
                    down ? raws | ModifierFlags::fn : raws & ~std::uint64_t(ModifierFlags::fn);
                liveModifierRaws.store(flags);
                DebugLog::write(std::string("[FNWITNESS] fn ") + (down ? "down" : "up") +
                                " from the keyboard — macOS made no event (Universal Control in "
                                "front)");
                engine.modifierEdge(flags);
            });
        };
        withEngine(weak, feed);
    });
}

}  // namespace kestramond
