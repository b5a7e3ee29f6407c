#include "Platform/runtime/ResetHooks.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Hooks {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::function<void()>>> hooks;
};

Hooks& hooks() {
    static Hooks& h = *new Hooks;
    return h;
}

}  // namespace

void ResetHooks::add(const std::string& name, std::function<void()> hook) {
    std::lock_guard lock(hooks().mutex);
    for (auto& [existing, fn] : hooks().hooks) {
        if (existing == name) {
            fn = std::move(hook);
            return;
        }
    }
    hooks().hooks.emplace_back(name, std::move(hook));
}

void ResetHooks::runAll() {
    std::vector<std::function<void()>> toRun;
    {
        std::lock_guard lock(hooks().mutex);
        for (const auto& entry : hooks().hooks) toRun.push_back(entry.second);
    }
    // Last registered, first put back: what was made later may stand on what was made before
    // it (a panel drawing the library), never the other way round.
    for (auto hook = toRun.rbegin(); hook != toRun.rend(); ++hook) (*hook)();
}

}  // namespace platform
