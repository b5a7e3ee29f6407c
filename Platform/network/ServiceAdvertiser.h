#pragma once

// Advertising a service on the local network (DNS-SD): a name, a type such as "_http._tcp" and a
// port, in the default domain, without a TXT record. The backend is chosen at start-up; without
// one nothing is advertised and every advert is refused. Any thread.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct ServiceAdvert {
    std::string name;
    std::string type;
    std::uint16_t port = 0;
    bool operator==(const ServiceAdvert&) const = default;
};

class ServiceAdvertiser {
public:
    using Token = std::uint64_t;

    virtual ~ServiceAdvertiser() = default;
    static ServiceAdvertiser& shared();
    // Not owned; null goes back to a machine that advertises nothing.
    static void install(ServiceAdvertiser* advertiser);

    // Starts advertising; none with the reason in `error` when the service cannot be advertised
    // (no daemon, a name the network refuses).
    virtual std::optional<Token> advertise(const ServiceAdvert& advert, std::string& error) = 0;
    // Stops an advert; an unknown token does nothing.
    virtual void withdraw(Token token) = 0;
    // The computer's name as people see it; none when the machine gives none.
    virtual std::optional<std::string> computerName() const = 0;

    // A service type of the protocol's shape: "_" and 1 to 63 letters, digits or hyphens (one DNS
    // label), then "._tcp" or "._udp".
    static bool validType(const std::string& type);
};

}  // namespace platform
