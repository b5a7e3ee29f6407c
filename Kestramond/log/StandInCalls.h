#pragma once

// The record that stand-ins of subsystems not built yet keep of the calls they receive, in one
// list in call order ("FolderStripController.restoreSession", "HotkeyManager.start ctrl+tab"), so
// tests can check what was asked and in which order. Main thread, but for `record`.

#include <cstddef>
#include <string>
#include <vector>

namespace kestramond {

struct StandInCalls {
    static void record(std::string call);
    // A stand-in step of the ring's objects, recorded under the ring controller's name as the
    // tests know it ("RadialMenuController.setEditHub false").
    static void recordRing(const std::string& call) { record("RadialMenuController." + call); }
    static std::vector<std::string> all();
    static std::size_t count(const std::string& call);
    static bool contains(const std::string& call) { return count(call) > 0; }
    // The position of the first `call`, or none (-1) when it was not made.
    static long indexOf(const std::string& call);
    static void clear();
};

}  // namespace kestramond
