#include "Platform/display/VirtualDisplays.h"

#include <atomic>
#include <stdexcept>

namespace platform {
namespace {

class NoVirtualDisplays : public VirtualDisplays {
public:
    std::shared_ptr<VirtualDisplay> create(const VirtualDisplayDescriptor&) override {
        throw std::runtime_error("virtual displays are not available on this system");
    }
};

std::atomic<VirtualDisplays*>& virtualDisplaysInstalled() {
    static std::atomic<VirtualDisplays*> installed{nullptr};
    return installed;
}

}  // namespace

VirtualDisplays& VirtualDisplays::shared() {
    static NoVirtualDisplays& none = *new NoVirtualDisplays;
    VirtualDisplays* installed = virtualDisplaysInstalled().load();
    return installed ? *installed : none;
}

void VirtualDisplays::install(VirtualDisplays* displays) {
    virtualDisplaysInstalled().store(displays);
}

}  // namespace platform
