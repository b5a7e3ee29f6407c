#include "Platform/freedesktop/DesktopSystemInfo.h"

namespace platform::freedesktop {

std::string DesktopSystemInfo::operatingSystemVersionString() const {
    return facts_->operatingSystemVersionString();
}
OperatingSystemVersion DesktopSystemInfo::operatingSystemVersion() const {
    return facts_->operatingSystemVersion();
}
std::string DesktopSystemInfo::fullUserName() const {
    return facts_->fullUserName();
}
std::optional<std::string> DesktopSystemInfo::hardwareModel() const {
    return facts_->hardwareModel();
}
bool DesktopSystemInfo::appearanceIsDark() const {
    return facts_->appearanceIsDark();
}

}  // namespace platform::freedesktop
