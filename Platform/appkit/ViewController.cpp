#include "Platform/appkit/ViewController.h"

#include "Platform/runtime/ResetHooks.h"

namespace platform {

namespace {

std::optional<int>& sceneBridgingTurns() {
    static std::optional<int>& turns = []() -> std::optional<int>& {
        auto* made = new std::optional<int>(0);  // kept for the life of the process
        ResetHooks::add("platform.SceneBridging", [made] { *made = 0; });
        return *made;
    }();
    return turns;
}

}  // namespace

std::optional<int> SceneBridging::toolbarTurns() {
    return sceneBridgingTurns();
}
void SceneBridging::setToolbarTurns(std::optional<int> turns) {
    sceneBridgingTurns() = turns;
}

}  // namespace platform
