#pragma once

// Displays this program makes up: the window server adds one while its object is held, lists it
// with the others, may arrange or mirror it like any display, and removes it when the object is
// released. The calls may throw (the system raises on a bad value or a missing class). Main
// thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"

namespace platform {

struct VirtualDisplayDescriptor {
    std::string name;
    int maxPixelsWide = 0;
    int maxPixelsHigh = 0;
    Size sizeInMillimeters;
    std::uint32_t serialNum = 0;
    std::uint16_t productID = 0;
    std::uint16_t vendorID = 0;
    bool operator==(const VirtualDisplayDescriptor&) const = default;
};

struct VirtualDisplayMode {
    int width = 0;  // points
    int height = 0;
    double refreshRate = 0;
    bool operator==(const VirtualDisplayMode&) const = default;
};

struct VirtualDisplaySettings {
    bool hiDPI = false;
    std::vector<VirtualDisplayMode> modes;
    bool operator==(const VirtualDisplaySettings&) const = default;
};

class VirtualDisplay {
public:
    virtual ~VirtualDisplay() = default;
    virtual std::uint32_t displayID() const = 0;
    // Whether the system took the settings; may throw.
    virtual bool applySettings(const VirtualDisplaySettings& settings) = 0;
};

class VirtualDisplays {
public:
    virtual ~VirtualDisplays() = default;
    static VirtualDisplays& shared();
    // Not owned; null goes back to a system without the classes (every `create` throws).
    static void install(VirtualDisplays* displays);

    // A new display; releasing the object removes it. May throw.
    virtual std::shared_ptr<VirtualDisplay> create(const VirtualDisplayDescriptor& descriptor) = 0;
};

}  // namespace platform
