#include "Platform/appkit/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "Platform/foundation/Files.h"

namespace platform {

namespace {
std::atomic<SystemInfo*> installedInfo{nullptr};
}  // namespace

SystemInfo& SystemInfo::shared() {
    if (SystemInfo* info = installedInfo.load()) return *info;
    static HostSystemInfo& host = *new HostSystemInfo;
    return host;
}

void SystemInfo::install(SystemInfo* info) { installedInfo.store(info); }

std::string HostSystemInfo::operatingSystemVersionString() const {
    utsname names{};
    if (::uname(&names) != 0) return "unknown";
    return std::string(names.sysname) + " " + names.release;
}

OperatingSystemVersion HostSystemInfo::operatingSystemVersion() const {
    utsname names{};
    if (::uname(&names) != 0) return {};
    OperatingSystemVersion v;
    long* parts[] = {&v.majorVersion, &v.minorVersion, &v.patchVersion};
    const char* at = names.release;
    for (long* part : parts) {
        char* end = nullptr;
        *part = std::strtol(at, &end, 10);
        if (end == at || *end != '.') break;
        at = end + 1;
    }
    return v;
}

std::string HostSystemInfo::fullUserName() const {
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry) return {};
    std::string gecos = entry->pw_gecos ? entry->pw_gecos : "";
    std::string name = gecos.substr(0, gecos.find(','));
    return name.empty() ? std::string(entry->pw_name ? entry->pw_name : "") : name;
}

std::optional<std::string> HostSystemInfo::hardwareModel() const {
    auto product = Files::read("/sys/class/dmi/id/product_name");
    if (!product) return std::nullopt;
    std::string model = product.bytes.substr(0, product.bytes.find('\n'));
    if (model.empty()) return std::nullopt;
    return model;
}

double SystemInfo::loadAverage1() {
    double loads[1] = {0};
    return getloadavg(loads, 1) == 1 ? loads[0] : 0;
}

}  // namespace platform
