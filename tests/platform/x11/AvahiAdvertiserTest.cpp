// The machine's service advertiser against a system bus of the test's own, with a small daemon
// in Avahi's place: an advert asks for an entry group, adds the service to it and commits it;
// withdrawing frees the group; without the daemon, or without a bus, the advert is refused with
// the reason.
#include "Platform/x11/AvahiAdvertiser.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::x11 {
namespace {

constexpr double kAvahiTestDeadline = 20;

// What Avahi is asked, as text ("AddService name type domain host port txt-count").
class AvahiStandIn {
public:
    explicit AvahiStandIn(const std::string& address) : server_(address) {
        if (!server_.bus()) return;
        static const sd_bus_vtable server[] = {
            SD_BUS_VTABLE_START(0), SD_BUS_METHOD("EntryGroupNew", "", "o", onEntryGroupNew, 0),
            SD_BUS_VTABLE_END};
        static const sd_bus_vtable group[] = {
            SD_BUS_VTABLE_START(0), SD_BUS_METHOD("AddService", "iiussssqaay", "", onAddService, 0),
            SD_BUS_METHOD("Commit", "", "", onPlain, 0), SD_BUS_METHOD("Free", "", "", onPlain, 0),
            SD_BUS_VTABLE_END};
        sd_bus_add_object_vtable(server_.bus(), nullptr, "/", "org.freedesktop.Avahi.Server",
                                 server, this);
        sd_bus_add_object_vtable(server_.bus(), nullptr, "/Client1/EntryGroup1",
                                 "org.freedesktop.Avahi.EntryGroup", group, this);
        ready_ = server_.serve("org.freedesktop.Avahi");
    }
    AvahiStandIn(const AvahiStandIn&) = delete;
    AvahiStandIn& operator=(const AvahiStandIn&) = delete;

    bool ready() const { return ready_; }
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    void note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    static int onEntryGroupNew(sd_bus_message* call, void* self, sd_bus_error*) {
        static_cast<AvahiStandIn*>(self)->note("EntryGroupNew");
        return sd_bus_reply_method_return(call, "o", "/Client1/EntryGroup1");
    }
    static int onAddService(sd_bus_message* call, void* self, sd_bus_error*) {
        std::int32_t interface = 0, protocol = 0;
        std::uint32_t flags = 0;
        const char *name = nullptr, *type = nullptr, *domain = nullptr, *host = nullptr;
        std::uint16_t port = 0;
        int r = sd_bus_message_read(call, "iiussssq", &interface, &protocol, &flags, &name, &type,
                                    &domain, &host, &port);
        if (r < 0) return r;
        int records = 0;
        if ((r = sd_bus_message_enter_container(call, 'a', "ay")) < 0) return r;
        while ((r = sd_bus_message_skip(call, "ay")) > 0) ++records;
        if (r < 0 || (r = sd_bus_message_exit_container(call)) < 0) return r;
        static_cast<AvahiStandIn*>(self)->note(
            "AddService " + std::to_string(interface) + " " + std::to_string(protocol) + " " +
            std::to_string(flags) + " '" + name + "' " + type + " '" + domain + "' '" + host +
            "' " + std::to_string(port) + " " + std::to_string(records));
        return sd_bus_reply_method_return(call, "");
    }
    static int onPlain(sd_bus_message* call, void* self, sd_bus_error*) {
        static_cast<AvahiStandIn*>(self)->note(sd_bus_message_get_member(call));
        return sd_bus_reply_method_return(call, "");
    }

    bool ready_ = false;
    std::mutex mutex_;
    std::vector<std::string> calls_;
    // Last: its thread stops before the rest goes.
    BusServer server_;
};

class AvahiAdvertiserTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        const auto daemon = privateBusDaemon();
        if (!daemon)
            GTEST_SKIP() << "dbus-daemon is not installed: the Avahi advertiser is not tested";
        std::string error;
        const auto address = privateBusStart(*daemon, "system", daemon_, error);
        ASSERT_TRUE(address) << "the bus did not start: " << error;
        address_ = *address;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        daemon_.reset();
        PlatformFixture::TearDown();
    }

    std::unique_ptr<platform::testing::ChildProgram> daemon_;
    std::string address_;
};

// This test verifies an advert is an entry group with the service added and committed, and that
// withdrawing it frees the group.
TEST_F(AvahiAdvertiserTest, AnAdvertIsACommittedEntryGroupFreedOnWithdraw) {
    AvahiStandIn avahi(address_);
    ASSERT_TRUE(avahi.ready());
    AvahiAdvertiser advertiser;
    std::string error;
    auto token =
        advertiser.advertise({"Kestramond DEV @ Studio", "_kestramond-remote._tcp", 47816}, error);
    ASSERT_TRUE(token) << error;
    EXPECT_EQ(avahi.calls(),
              (std::vector<std::string>{"EntryGroupNew",
                                        "AddService -1 -1 0 'Kestramond DEV @ Studio' "
                                        "_kestramond-remote._tcp '' '' 47816 0",
                                        "Commit"}));
    advertiser.withdraw(*token);
    EXPECT_TRUE(waitUntil([&] { return avahi.calls().size() == 4; }, kAvahiTestDeadline));
    EXPECT_EQ(avahi.calls().back(), "Free");
    EXPECT_FALSE(advertiser.advertise({"A", "not a type", 1}, error));
    EXPECT_EQ(avahi.calls().size(), 4u) << "a bad type never reaches the daemon";
}

// This test verifies a bus without the daemon, and a machine without a bus, refuse the advert
// with the reason.
TEST_F(AvahiAdvertiserTest, WithoutTheDaemonOrTheBusTheAdvertIsRefused) {
    AvahiAdvertiser advertiser;
    std::string error;
    EXPECT_FALSE(advertiser.advertise({"A", "_a._tcp", 1}, error));
    EXPECT_EQ(error.rfind("EntryGroupNew: ", 0), 0u) << error;

    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (home() / "no-bus").string()).c_str(), 1);
    error.clear();
    EXPECT_FALSE(advertiser.advertise({"A", "_a._tcp", 1}, error));
    EXPECT_EQ(error.rfind("no system bus: ", 0), 0u) << error;
}

}  // namespace
}  // namespace platform::x11
