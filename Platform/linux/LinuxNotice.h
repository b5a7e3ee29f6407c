#pragma once

// What a Linux service says to the user when it cannot do what a pill asked: one line, such as
// "No media player is running". The services call it from their own threads.

#include <functional>
#include <string>

namespace platform::linux {

using Notice = std::function<void(const std::string& line)>;

}  // namespace platform::linux
