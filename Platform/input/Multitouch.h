#pragma once

// The trackpads' raw contact frames, from the system's private multitouch framework. The
// framework is loaded at run time from its path and its functions are looked up by name: the
// image or any one function may be missing on a given system, so callers ask `has` first.
// Devices are opaque references the framework owns. A device that has a frame callback
// registered and was started calls it on the framework's own thread for every contact frame.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

using MultitouchDevice = const void*;
// A trackpad's haptic actuator: an object the framework makes, retained by its maker.
using MultitouchActuator = const void*;
// (device, records, count, timestamp, frame number); the result is ignored. `records` points at
// `count` consecutive contact records of `MultitouchRecord::kBytes` bytes each; device and records
// may be null.
using MultitouchFrameCallback = int (*)(MultitouchDevice device, const void* records, int count,
                                        double timestamp, int frame);

// The framework's per-contact record: little-endian fields at fixed byte offsets; the bytes
// between them are not read.
namespace MultitouchRecord {
inline constexpr std::size_t kBytes = 96;
inline constexpr std::size_t id = 16;        // Int32, the contact id
inline constexpr std::size_t state = 20;     // Int32: 3 lands now, 4 touching, others not touching
inline constexpr std::size_t fingerID = 24;  // Int32
inline constexpr std::size_t x = 32;         // Float32, 0 at the left edge to 1 at the right
inline constexpr std::size_t y = 36;         // Float32, 0 at the bottom edge to 1 at the top
inline constexpr std::size_t size = 48;      // Float32
inline constexpr std::size_t angle = 56;     // Float32, radians
inline constexpr std::size_t major = 60;     // Float32, the contact ellipse's axes
inline constexpr std::size_t minor = 64;     // Float32
inline constexpr std::size_t density = 92;   // Float32
}  // namespace MultitouchRecord

// The records are read by copying each field's bytes, which needs a little-endian machine.
static_assert(std::endian::native == std::endian::little);

class Multitouch {
public:
    static constexpr std::string_view kImagePath =
        "/System/Library/PrivateFrameworks/MultitouchSupport.framework/MultitouchSupport";

    virtual ~Multitouch() = default;
    static Multitouch& shared();
    // Not owned; null goes back to a machine without the framework.
    static void install(Multitouch* multitouch);

    // Loads the image at `kImagePath` (once); false when it is missing.
    virtual bool open() = 0;
    // Whether the opened image has the function of that name; false before a successful open.
    virtual bool has(std::string_view symbol) const = 0;
    // "MTDeviceCreateList": the devices, null entries included; none when it answered nothing.
    virtual std::optional<std::vector<MultitouchDevice>> createList() = 0;
    // "MTDeviceCreateDefault": the default device, or null.
    virtual MultitouchDevice createDefault() = 0;
    // "MTRegisterContactFrameCallback", "MTDeviceStart" (with 0) and
    // "MTUnregisterContactFrameCallback"; their results are not reported.
    virtual void registerCallback(MultitouchDevice device, MultitouchFrameCallback callback) = 0;
    virtual void start(MultitouchDevice device) = 0;
    virtual void unregister(MultitouchDevice device, MultitouchFrameCallback callback) = 0;

    // ---- The haptic actuator ("MTActuatorCreateFromDeviceID", "MTActuatorOpen",
    // "MTActuatorActuate"; ask `has` first) ----
    // The trackpads' multitouch ids, as the system's device registry lists them (its
    // "AppleMultitouchDevice" services' "Multitouch ID"); empty when the registry answers nothing.
    virtual std::vector<std::uint64_t> multitouchDeviceIDs() = 0;
    // An actuator for the device (retained: give it back with `releaseActuator`), or null.
    virtual MultitouchActuator createActuator(std::uint64_t deviceID) = 0;
    virtual void releaseActuator(MultitouchActuator actuator) = 0;
    // 0: opened.
    virtual std::int32_t openActuator(MultitouchActuator actuator) = 0;
    // One pulse; `a` and `b` are 0 for a plain pulse. 0: played.
    virtual std::int32_t actuate(MultitouchActuator actuator, std::int32_t pulse,
                                 std::uint32_t flags, float a, float b) = 0;
};

}  // namespace platform
