#pragma once

// The window server's private entry points: the system appearance theme, a process's serial
// number, bringing one window of a process to the front and posting an event record to it, and
// the spaces a process may make of its own (created, levelled, shown everywhere, given windows,
// destroyed). Any of them may be missing on a system: each call then answers nothing. Any thread.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// A process serial number: two 32-bit words.
struct ProcessSerialNumber {
    std::uint32_t high = 0;
    std::uint32_t low = 0;
    bool operator==(const ProcessSerialNumber&) const = default;
};

using EventRecord = std::array<std::uint8_t, 256>;

// A connection to the window server, and a space's id (0: none).
using ConnectionID = std::int32_t;
using SpaceID = std::uint64_t;

// The space entry points, each looked up by name on its own.
enum class SpaceCall {
    mainConnection,
    create,
    setAbsoluteLevel,
    show,
    addWindows,
    removeWindows,
    copySpaces,
    destroy,
};

class WindowServerPrivate {
public:
    static constexpr std::uint32_t kFrontOptions = 0x200;

    virtual ~WindowServerPrivate() = default;
    static WindowServerPrivate& shared();
    // Not owned; null goes back to a system where every entry point is missing.
    static void install(WindowServerPrivate* server);
    // The one installed (null: none), and a backend where every entry point is missing.
    static WindowServerPrivate* installed();
    static WindowServerPrivate& missing();

    // Whether the theme setter is there (without it the getter is never looked up).
    virtual bool hasDarkThemeSetter() = 0;
    // True while the dark appearance is on; none: the entry point is missing.
    virtual std::optional<bool> darkTheme() = 0;
    // False when the entry point is missing.
    virtual bool setDarkTheme(bool dark) = 0;
    // The status of the serial-number lookup (0: found, `psn` filled); none: missing.
    virtual std::optional<std::int32_t> processForPid(pid_t pid, ProcessSerialNumber& psn) = 0;
    // The status of the front-process request (0: in front with that window); none: missing.
    virtual std::optional<std::int32_t> setFrontProcess(const ProcessSerialNumber& psn,
                                                        std::uint32_t windowNumber,
                                                        std::uint32_t options) = 0;
    // Whether the entry points are there; posting reports nothing back.
    virtual bool hasPostEventRecord() = 0;
    virtual void postEventRecord(const ProcessSerialNumber& psn, const EventRecord& record) = 0;

    // The record that makes a window the key window of its process.
    static EventRecord windowActivationRecord(std::uint32_t windowNumber);

    // Whether the space entry point is there. The others are called only when it is; a system
    // without them answers as if they were missing.
    virtual bool hasSpaceCall(SpaceCall) { return false; }
    virtual ConnectionID mainConnectionID() { return 0; }
    // The new space's id; 0 when the server refused.
    virtual SpaceID spaceCreate(ConnectionID, int /*flag*/) { return 0; }
    virtual void spaceSetAbsoluteLevel(ConnectionID, SpaceID, int /*level*/) {}
    virtual void showSpaces(ConnectionID, const std::vector<SpaceID>&) {}
    virtual void addWindowsToSpaces(ConnectionID, const std::vector<std::uint32_t>& /*windows*/,
                                    const std::vector<SpaceID>&) {}
    virtual void removeWindowsFromSpaces(ConnectionID, const std::vector<std::uint32_t>&,
                                         const std::vector<SpaceID>&) {}
    // The spaces that hold any of the windows (`mask` 7: every kind of space); none when the
    // answer is missing or is not a list of numbers.
    virtual std::optional<std::vector<SpaceID>> copySpacesForWindows(
        ConnectionID, int /*mask*/, const std::vector<std::uint32_t>&) {
        return std::nullopt;
    }
    virtual void spaceDestroy(ConnectionID, SpaceID) {}
};

}  // namespace platform
