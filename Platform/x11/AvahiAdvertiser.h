#pragma once

// The machine's service advertiser: the Avahi daemon, asked over the system bus. Each advert is
// an entry group of its own on a bus connection of its own, so the daemon drops it when the
// program ends, however it ends. Lives in the desktop backend's library, which carries sd-bus.
// Any thread; the bus calls wait at most 2 s.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/network/ServiceAdvertiser.h"

struct sd_bus;

namespace platform::x11 {

class AvahiAdvertiser : public ServiceAdvertiser {
public:
    ~AvahiAdvertiser() override;
    std::optional<Token> advertise(const ServiceAdvert& advert, std::string& error) override;
    void withdraw(Token token) override;
    // The host's name.
    std::optional<std::string> computerName() const override;

private:
    struct Group {
        sd_bus* bus = nullptr;
        std::string path;
    };
    static void close(Group& group);

    std::mutex mutex_;
    std::map<Token, Group> groups_;
    Token next_ = 1;
};

}  // namespace platform::x11
