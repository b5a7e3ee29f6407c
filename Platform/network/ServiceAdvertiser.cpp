/*
 * Hands out the process-wide advertiser and checks service type names. An atomic pointer holds the
 * installed backend; while it is null, `shared` falls back to an object that refuses every advert
 * with a reason, so callers need no null check.
 */
#include "Platform/network/ServiceAdvertiser.h"

#include <atomic>
#include <cctype>

namespace platform {
namespace {

class NoServiceAdvertiser : public ServiceAdvertiser {
public:
    std::optional<Token> advertise(const ServiceAdvert&, std::string& error) override {
        error = "no service advertiser on this machine";
        return std::nullopt;
    }
    void withdraw(Token) override {}
    std::optional<std::string> computerName() const override { return std::nullopt; }
};

std::atomic<ServiceAdvertiser*>& serviceAdvertiserInstalled() {
    static std::atomic<ServiceAdvertiser*> installed{nullptr};
    return installed;
}

}  // namespace

ServiceAdvertiser& ServiceAdvertiser::shared() {
    static NoServiceAdvertiser& none = *new NoServiceAdvertiser;
    ServiceAdvertiser* installed = serviceAdvertiserInstalled().load();
    return installed ? *installed : none;
}

void ServiceAdvertiser::install(ServiceAdvertiser* advertiser) {
    serviceAdvertiserInstalled().store(advertiser);
}

bool ServiceAdvertiser::validType(const std::string& type) {
    const std::size_t dot = type.find('.');
    // With the first dot at index `dot`, the label has `dot - 1` characters, so 2 to 64 means 1 to
    // 63. In "_http._tcp" the dot is at 5, the label is "http" and the rest must equal "._tcp"
    // exactly.
    if (type.size() < 2 || type[0] != '_' || dot == std::string::npos || dot < 2 || dot > 64)
        return false;
    for (std::size_t i = 1; i < dot; ++i) {
        const unsigned char c = static_cast<unsigned char>(type[i]);
        if (!std::isalnum(c) && c != '-') return false;
    }
    const std::string protocol = type.substr(dot);
    return protocol == "._tcp" || protocol == "._udp";
}

}  // namespace platform
