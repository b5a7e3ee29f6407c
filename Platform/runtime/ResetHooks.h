#pragma once

#include <functional>
#include <string>

namespace platform {

// Process-lifetime values (the configuration folder, the log's gate, shared instances) register a
// hook here that puts them back to their first-use state. Only the test fixture runs the hooks,
// between tests, so every test starts as a fresh process would.
struct ResetHooks {
    // Registering a name again replaces its hook.
    static void add(const std::string& name, std::function<void()> hook);
    // Runs every hook, in the reverse order of first registration: what was made later goes
    // first.
    static void runAll();
};

}  // namespace platform
