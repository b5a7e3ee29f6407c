#pragma once

// The media players of the session through MPRIS (`org.mpris.MediaPlayer2.*` on the session bus):
// who plays, kept from the bus's name changes and each player's PropertiesChanged, so choosing a
// player never waits. A command goes to the player a desktop's own panel would pick: the one
// that started playing last among those playing now, else the one active last (playing last, or
// appeared last). Without any player the notice says "No media player is running". Any thread;
// the commands return at once.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/linux/LinuxBus.h"
#include "Platform/linux/LinuxNotice.h"

namespace platform::linux {

class LinuxMedia {
public:
    static constexpr const char* kNoPlayer = "No media player is running";
    enum class Command { playPause, next, previous };

    explicit LinuxMedia(Notice notice);
    ~LinuxMedia();
    LinuxMedia(const LinuxMedia&) = delete;
    LinuxMedia& operator=(const LinuxMedia&) = delete;

    void send(Command command);
    // Moves the position by `seconds` (negative: back).
    void seek(double seconds);

    // The player a command would reach now (its bus name), and a player's playback status as it
    // last said ("Playing", "Paused", "Stopped"); waits at most `seconds` for the bus the first
    // time.
    std::optional<std::string> chosen(double seconds = Bus::kCallSeconds);
    std::optional<std::string> status(const std::string& player);

    struct State;

private:
    void call(const char* member, std::optional<std::int64_t> offset);

    Notice notice_;
    std::shared_ptr<State> state_;
    Bus bus_{Bus::Kind::session};  // last: it ends first, with the thread that reads the state
};

}  // namespace platform::linux
