#pragma once

// Key status notices: the application posts them on the default notification center whenever its
// key window changes, the window losing key status first. Both carry the window number under
// "window". An observer delivered later (on the main queue) sees the key window as it is then.

namespace platform {

inline constexpr const char* kWindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";
inline constexpr const char* kWindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";

}  // namespace platform
