// The accessibility backend where the bus is missing, where an app is not on it while the
// desktop's accessibility is off, and where an app on it stops answering. The bus is a private
// dbus-daemon; a registry and an app that never answers stand on it (an app that answers is a
// real one: tests/app/x11_atspi).

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "Platform/atspi/AtspiAx.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/platform/x11/PrivateBus.h"

namespace platform::atspi {
namespace {

using platform::x11::BusServer;

// What the stand-ins answer.
struct AtspiStandIns {
    std::string address;
    std::atomic<bool> enabled{false};
    std::mutex lock;
    std::vector<std::string> apps;  // the registry's apps, by connection
    std::atomic<int> asked{0};      // calls the silent app was sent
};

int atspiStandInAddress(sd_bus_message* m, void* data, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "s", static_cast<AtspiStandIns*>(data)->address.c_str());
}

int atspiStandInEnabled(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                        void* data, sd_bus_error*) {
    return sd_bus_message_append(
        reply, "b", static_cast<int>(static_cast<AtspiStandIns*>(data)->enabled.load()));
}

int atspiStandInApps(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* standIns = static_cast<AtspiStandIns*>(data);
    sd_bus_message* reply = nullptr;
    int r = sd_bus_message_new_method_return(m, &reply);
    if (r >= 0) r = sd_bus_message_open_container(reply, SD_BUS_TYPE_ARRAY, "(so)");
    {
        std::lock_guard guard(standIns->lock);
        for (const auto& app : standIns->apps)
            if (r >= 0)
                r = sd_bus_message_append(reply, "(so)", app.c_str(),
                                          "/org/a11y/atspi/accessible/root");
    }
    if (r >= 0) r = sd_bus_message_close_container(reply);
    if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// Takes the call and never answers it.
int atspiStandInSilent(sd_bus_message*, void* data, sd_bus_error*) {
    ++static_cast<AtspiStandIns*>(data)->asked;
    return 1;
}

const sd_bus_vtable kAtspiLauncher[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetAddress", "", "s", atspiStandInAddress, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};
const sd_bus_vtable kAtspiStatus[] = {SD_BUS_VTABLE_START(0),
                                      SD_BUS_PROPERTY("IsEnabled", "b", atspiStandInEnabled, 0, 0),
                                      SD_BUS_VTABLE_END};
const sd_bus_vtable kAtspiRegistry[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", atspiStandInApps, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};
const sd_bus_vtable kAtspiSilentApp[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetChildren", "", "a(so)", atspiStandInSilent, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

class AtspiBusTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        const char* had = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (had) before_ = had;
        ::unsetenv("AT_SPI_BUS_ADDRESS");
        pid_ = desktop().launch({0, "org.example.Notes", "Notes", "", ""}).pid;
        window_ = ax().addWindow(pid_, "Field notes", Rect(100, 100, 600, 400));
    }
    void TearDown() override {
        if (before_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", before_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        silent_.reset();
        launcher_.reset();
        daemon_.reset();
        PlatformFixture::TearDown();
    }
    // A private bus standing for both the session bus and the accessibility bus, with the
    // launcher's and the registry's stand-ins on it; false (the test skips) without dbus-daemon.
    bool startBus() {
        auto daemon = platform::x11::privateBusDaemon();
        if (!daemon) return false;
        std::string error;
        auto address = platform::x11::privateBusStart(*daemon, "session", daemon_, error);
        if (!address) {
            ADD_FAILURE() << error;
            return false;
        }
        standIns_.address = *address;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
        launcher_ = std::make_unique<BusServer>(*address);
        sd_bus* bus = launcher_->bus();
        sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/bus", "org.a11y.Bus", kAtspiLauncher,
                                 &standIns_);
        sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/bus", "org.a11y.Status", kAtspiStatus,
                                 &standIns_);
        sd_bus_add_object_vtable(bus, nullptr, "/org/a11y/atspi/accessible/root",
                                 "org.a11y.atspi.Accessible", kAtspiRegistry, &standIns_);
        sd_bus_request_name(bus, "org.a11y.atspi.Registry", 0);
        return launcher_->serve("org.a11y.Bus");
    }
    // An app of this process on the bus that takes every call and answers none; its connection.
    std::string startSilentApp() {
        silent_ = std::make_unique<BusServer>(standIns_.address);
        sd_bus_add_object_vtable(silent_->bus(), nullptr, "/org/a11y/atspi/accessible/root",
                                 "org.a11y.atspi.Accessible", kAtspiSilentApp, &standIns_);
        const char* unique = nullptr;
        sd_bus_get_unique_name(silent_->bus(), &unique);
        EXPECT_TRUE(silent_->serve("org.example.SilentApp"));
        std::lock_guard guard(standIns_.lock);
        standIns_.apps.push_back(unique);
        return unique;
    }
    long linesSaying(const std::string& line) {
        const auto lines = consoleLines();
        return std::count(lines.begin(), lines.end(), line);
    }

    pid_t pid_ = 0;
    AxElement window_;
    AtspiStandIns standIns_;
    std::optional<std::string> before_;
    std::unique_ptr<platform::testing::ChildProgram> daemon_;
    std::unique_ptr<BusServer> launcher_;
    std::unique_ptr<BusServer> silent_;
};

// This test verifies a desktop without the bus: the windows answer as the window backend
// answers them, their insides as an app's without Accessibility, and the console tells once,
// however often and however much later they are asked again.
TEST_F(AtspiBusTest, WithoutTheBusInsidesAnswerAsAnAppWithoutAccessibilityAndTheConsoleSaysSoOnce) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home() / "no-bus").string()).c_str(), 1);
    AtspiAx atspi(ax());
    const AxElement app = AxElement::application(pid_);
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(atspi.copyAttribute(app, "AXFocusedUIElement").error, AxError::cannotComplete);
    EXPECT_EQ(atspi.copyAttribute(window_, "AXTitle").as<std::string>(), "Field notes");
    EXPECT_EQ(atspi.copyAttribute(window_, "AXChildren").as<std::vector<AxElement>>(),
              ax().copyAttribute(window_, "AXChildren").as<std::vector<AxElement>>());
    EXPECT_EQ(atspi.copyAttribute(app, "AXFocusedWindow").as<AxElement>(), window_);
    advance(AtspiBus::kMissingSeconds + 1);
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(linesSaying(kBusMissingLine), 1);
    EXPECT_EQ(consoleLines().size(), 1u);
}

// This test verifies an app the registry does not list while the desktop's accessibility is
// off: its insides answer as an app's without Accessibility and the console says once how to
// turn it on; with accessibility on, nothing is said.
TEST_F(AtspiBusTest, AnAppNotOnTheBusWhileAccessibilityIsOffIsToldOnce) {
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon";
    AtspiAx atspi(ax());
    const AxElement app = AxElement::application(pid_);
    standIns_.enabled = true;
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(linesSaying(kAppsOffLine), 0);
    standIns_.enabled = false;
    advance(AtspiAx::kSwitchSeconds);
    EXPECT_EQ(atspi.copyAttribute(app, "AXFocusedUIElement").error, AxError::cannotComplete);
    advance(AtspiAx::kAppListSeconds);
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(linesSaying(kAppsOffLine), 1);
    EXPECT_EQ(linesSaying(kBusMissingLine), 0);
}

// This test verifies an app that stops answering: a read fails once its budget (the messaging
// time-out) is spent, and the reads right after it fail without asking the app again, so a
// walk over its tree costs one time-out; a second later it is asked again.
TEST_F(AtspiBusTest, AnAppThatDoesNotAnswerCostsOneTimeOutThenIsLeftAlone) {
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon";
    startSilentApp();
    AtspiAx atspi(ax());
    const AxElement app = AxElement::application(::getpid());
    ASSERT_EQ(atspi.setMessagingTimeout(app, 0.2), AxError::success);
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(standIns_.asked.load(), 1);
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(atspi.copyAttribute(app, "AXFocusedUIElement").error, AxError::cannotComplete);
    EXPECT_EQ(standIns_.asked.load(), 1) << "left alone";
    advance(AtspiBus::kHungSeconds);
    EXPECT_EQ(atspi.copyAttribute(app, "AXMenuBar").error, AxError::cannotComplete);
    EXPECT_EQ(standIns_.asked.load(), 2) << "asked again";
    EXPECT_EQ(consoleLines().size(), 0u);
}

// This test verifies that a read held up by an app that does not answer holds up no other:
// while one thread waits on the silent app, another reads the bus and is answered; the waiting
// read ends as the app goes away.
TEST_F(AtspiBusTest, AReadWaitingOnASilentAppHoldsUpNoOther) {
    if (!startBus()) GTEST_SKIP() << "no dbus-daemon";
    startSilentApp();
    AtspiAx atspi(ax());
    const AxElement silent = AxElement::application(::getpid());
    ASSERT_EQ(atspi.setMessagingTimeout(silent, 120), AxError::success);
    std::atomic<bool> waiting{true};
    AxError waited = AxError::success;
    std::thread reader([&] {
        waited = atspi.copyAttribute(silent, "AXMenuBar").error;
        waiting = false;
    });
    ASSERT_TRUE(waitUntil([&] { return standIns_.asked.load() == 1; }, 30));
    // Another app's read goes to the registry again, and is answered.
    advance(AtspiAx::kAppListSeconds);
    EXPECT_EQ(atspi.copyAttribute(AxElement::application(pid_), "AXMenuBar").error,
              AxError::cannotComplete);
    EXPECT_TRUE(waiting.load()) << "the silent app's read still waits";
    silent_.reset();
    reader.join();
    EXPECT_EQ(waited, AxError::invalidUIElement) << "the app went away";
}

}  // namespace
}  // namespace platform::atspi
