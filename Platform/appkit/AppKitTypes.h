#pragma once

// The window server's numbers, as the system defines them: window levels, style and collection
// bits, modal responses. A real backend translates them at its edge.

#include <cstdint>

namespace platform {

using WindowLevel = int;
namespace WindowLevels {
constexpr WindowLevel normal = 0;
constexpr WindowLevel floating = 3;
constexpr WindowLevel modalPanel = 8;
constexpr WindowLevel mainMenu = 24;
constexpr WindowLevel status = 25;
constexpr WindowLevel popUpMenu = 101;
constexpr WindowLevel screenSaver = 1000;
// The system cursor's own level, above everything else.
constexpr WindowLevel cursor = 2147483630;
}  // namespace WindowLevels

namespace StyleMask {
constexpr unsigned borderless = 0;
constexpr unsigned titled = 1u << 0;
constexpr unsigned closable = 1u << 1;
constexpr unsigned miniaturizable = 1u << 2;
constexpr unsigned resizable = 1u << 3;
constexpr unsigned utilityWindow = 1u << 4;
constexpr unsigned nonactivatingPanel = 1u << 7;
constexpr unsigned hudWindow = 1u << 13;
constexpr unsigned fullSizeContentView = 1u << 15;
}  // namespace StyleMask

enum class BackingStore { retained = 0, nonretained = 1, buffered = 2 };

namespace CollectionBehavior {
constexpr std::uint64_t canJoinAllSpaces = 1u << 0;
constexpr std::uint64_t moveToActiveSpace = 1u << 1;
constexpr std::uint64_t transient = 1u << 3;
constexpr std::uint64_t stationary = 1u << 4;
constexpr std::uint64_t ignoresCycle = 1u << 6;
constexpr std::uint64_t fullScreenAuxiliary = 1u << 8;
}  // namespace CollectionBehavior

using ModalResponse = long;
namespace ModalResponses {
constexpr ModalResponse cancel = 0;
constexpr ModalResponse ok = 1;
constexpr ModalResponse stop = -1000;
constexpr ModalResponse abort = -1001;
constexpr ModalResponse continue_ = -1002;
constexpr ModalResponse alertFirstButton = 1000;
constexpr ModalResponse alertSecondButton = 1001;
constexpr ModalResponse alertThirdButton = 1002;
}  // namespace ModalResponses

enum class WindowOrderingMode { below = -1, out = 0, above = 1 };

}  // namespace platform
