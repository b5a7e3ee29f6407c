#pragma once

// One still of a whole screen, every window in it and no pointer, at twice its size in points,
// written as <name>.png to the caches folder (not created here). It never asks for the capture
// permission: without it, it says so and shoots nothing. Called on the main thread; returns
// before anything is captured and reports through "[SNAP]" log lines.

#include <filesystem>
#include <string>

#include "Platform/appkit/Screen.h"

namespace kestramond {

struct DevSnapshot {
    static void capture(const platform::Screen& screen, const std::string& name);
    static std::filesystem::path folder();
};

}  // namespace kestramond
