#include "Platform/sim/SimVirtualDisplays.h"

#include <algorithm>
#include <stdexcept>

#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimDisplayConfiguration.h"

namespace platform::sim {

class SimVirtualDisplays::SimDisplay : public VirtualDisplay {
public:
    SimDisplay(std::shared_ptr<Shared> shared, std::uint32_t id, std::string name)
        : shared_(std::move(shared)), id_(id), name_(std::move(name)) {}
    ~SimDisplay() override {
        auto& live = shared_->live;
        live.erase(std::remove(live.begin(), live.end(), id_), live.end());
        if (!shared_->desktop || !joined_) return;
        auto screens = shared_->desktop->screens();
        screens.erase(std::remove_if(screens.begin(), screens.end(),
                                     [this](const SimScreen& s) { return s.displayID == id_; }),
                      screens.end());
        shared_->desktop->setScreens(std::move(screens));
    }
    std::uint32_t displayID() const override { return id_; }
    bool applySettings(const VirtualDisplaySettings& settings) override {
        if (!shared_->owner) return false;
        shared_->owner->settingsApplied.push_back(settings);
        if (shared_->owner->refuseSettings || settings.modes.empty() || !shared_->desktop)
            return false;
        const VirtualDisplayMode& mode = settings.modes.front();
        if (mode.width <= 0 || mode.height <= 0) return false;
        auto screens = shared_->desktop->screens();
        screens.erase(std::remove_if(screens.begin(), screens.end(),
                                     [this](const SimScreen& s) { return s.displayID == id_; }),
                      screens.end());
        // To the right of the others, its top edge at the primary display's.
        double right = 0, top = 0;
        for (const SimScreen& s : screens) right = std::max(right, s.frame.maxX());
        if (!screens.empty()) top = screens.front().frame.maxY();
        SimScreen screen = Desktop::screen({right, top - mode.height}, {double(mode.width),
                                           double(mode.height)}, settings.hiDPI ? 2 : 1);
        screen.visibleFrame = screen.frame;
        screen.displayID = id_;
        screen.maximumFramesPerSecond = static_cast<int>(mode.refreshRate);
        screen.localizedName = name_;
        screens.push_back(screen);
        joined_ = true;
        shared_->desktop->setScreens(std::move(screens));
        return true;
    }

private:
    std::shared_ptr<Shared> shared_;
    std::uint32_t id_;
    std::string name_;
    bool joined_ = false;
};

SimVirtualDisplays::SimVirtualDisplays(Desktop& desktop, SimDisplayConfiguration* configuration)
    : shared_(std::make_shared<Shared>(Shared{&desktop, configuration, this, {}})) {}

SimVirtualDisplays::~SimVirtualDisplays() {
    // Displays still held outlive the simulation quietly.
    shared_->desktop = nullptr;
    shared_->configuration = nullptr;
    shared_->owner = nullptr;
}

std::shared_ptr<VirtualDisplay> SimVirtualDisplays::create(
    const VirtualDisplayDescriptor& descriptor) {
    descriptors.push_back(descriptor);
    if (throwOnCreate) throw std::runtime_error(*throwOnCreate);
    const std::uint32_t id = nextID_++;
    shared_->live.push_back(id);
    if (mirrorNewDisplays && shared_->configuration) {
        const auto& screens = shared_->desktop->screens();
        const std::uint32_t main = screens.empty() || !screens.front().displayID
                                       ? 1
                                       : screens.front().displayID;
        shared_->configuration->setMirror(id, main);
    }
    return std::make_shared<SimDisplay>(shared_, id, descriptor.name);
}

std::vector<std::uint32_t> SimVirtualDisplays::live() const { return shared_->live; }

}  // namespace platform::sim
