#pragma once

// Writes a window of the program, drawn with Pango text, to build/snapshots/<suite>/<name>.png
// for people to look at (<suite>: the test suite's name unless given).

#include <filesystem>
#include <string>

#include "Platform/appkit/Window.h"

namespace platform::testing {

std::filesystem::path snapshotWindowPng(const Window& window, const std::string& name,
                                        double scale = 2, const std::string& suite = {});

}  // namespace platform::testing
