#pragma once

// The simulated desktop's virtual displays: a display made and given settings joins the
// desktop's screens (to the right of the others, its mode in points at two pixels a point when
// HiDPI) and leaves them when released. A test can make creation throw, settings be refused, or
// the system mirror every new display. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/display/VirtualDisplays.h"

namespace platform::sim {

class Desktop;
class SimDisplayConfiguration;

class SimVirtualDisplays : public VirtualDisplays {
public:
    static constexpr std::uint32_t kFirstDisplayID = 0x4000'0001;

    explicit SimVirtualDisplays(Desktop& desktop, SimDisplayConfiguration* configuration = nullptr);
    ~SimVirtualDisplays() override;

    std::shared_ptr<VirtualDisplay> create(const VirtualDisplayDescriptor& descriptor) override;

    // The next creations throw with this text; none: they succeed.
    std::optional<std::string> throwOnCreate;
    // The system refuses every settings applied.
    bool refuseSettings = false;
    // The system mirrors every new display of the main display as soon as it is made.
    bool mirrorNewDisplays = false;

    // What the program asked for, in order.
    std::vector<VirtualDisplayDescriptor> descriptors;
    std::vector<VirtualDisplaySettings> settingsApplied;
    // The displays held now.
    std::vector<std::uint32_t> live() const;

private:
    class SimDisplay;
    struct Shared {
        Desktop* desktop;
        SimDisplayConfiguration* configuration;
        SimVirtualDisplays* owner;
        std::vector<std::uint32_t> live;
    };
    std::shared_ptr<Shared> shared_;
    std::uint32_t nextID_ = kFirstDisplayID;
};

}  // namespace platform::sim
