#pragma once

// The keys a system pill posts that macOS itself answers, met on a real desktop by the Linux
// service for the same job; every other event goes to the poster installed before:
// - the media keys (system-defined events of subtype 8, acted on at their press): sound up and
//   down (a sixteenth, a quarter of that with Shift and Option held, unmuting) and mute through
//   the sound server; play/pause, next and previous through MPRIS; the display's brightness and
//   the keyboard light by a sixteenth through the installed light controls;
// - Control-Command-Q, macOS's lock shortcut: logind locks the session.
// What cannot be done is said through the notice. Any thread; nothing waits on a service that
// answers, but the first use of one may wait for it at most its deadline (the sound server's
// first answer, the system bus for the keyboard light).

#include <cstdint>

#include "Platform/input/EventPost.h"
#include "Platform/linux/LinuxLogin.h"
#include "Platform/linux/LinuxMedia.h"
#include "Platform/linux/LinuxNotice.h"
#include "Platform/linux/LinuxSound.h"

namespace platform::linux {

class LinuxKeys final : public EventPost {
public:
    static constexpr const char* kNoSound =
        "No sound server is running (PulseAudio or PipeWire)";
    static constexpr const char* kNoBacklight = "This display has no brightness control";
    static constexpr const char* kNoKeyboardLight = "This keyboard has no backlight control";
    static constexpr double kStep = 1.0 / 16;

    // None is owned; `before` may be null (posts go nowhere).
    LinuxKeys(EventPost* before, LinuxSound& sound, LinuxMedia& media, LinuxLogin& login,
              Notice notice)
        : before_(before), sound_(sound), media_(media), login_(login), notice_(std::move(notice)) {}

    void postEvent(const Event& event, Location location) override;
    std::optional<Event> makeKeyboardEvent(std::uint16_t keyCode, bool keyDown) override;
    PostsComing promisePosts() override { return before_ ? before_->promisePosts() : nullptr; }

private:
    // Whether the event is one of those above (and so is not passed on).
    bool handled(const Event& event);
    void mediaKey(std::int32_t type, std::uint64_t flags);
    void nudgeLight(bool display, double by);

    EventPost* before_;
    LinuxSound& sound_;
    LinuxMedia& media_;
    LinuxLogin& login_;
    Notice notice_;
};

}  // namespace platform::linux
