/*
 * Turns brightness requests between 0 and 1 into device levels, for a display and for a keyboard
 * backlight. The display half reads its level from two sysfs files and sends changes through the
 * login object; the keyboard half talks to UPower on the bus thread and answers from atomics that
 * this thread fills. Setting returns once a change is queued, so both halves remember the level
 * asked for and report it before the device has followed. The two load methods give null where no
 * control is found, and the keyboard's first waits for the bus connection to have been read.
 */
#include "Platform/linux/LinuxLights.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "Platform/foundation/Files.h"

namespace platform::linux {

namespace {

constexpr const char* kLightsUPower = "org.freedesktop.UPower";
constexpr const char* kLightsKeyboardPath = "/org/freedesktop/UPower/KbdBacklight";
constexpr const char* kLightsKeyboard = "org.freedesktop.UPower.KbdBacklight";
constexpr const char* kLightsKeyboardMatch =
    "type='signal',path='/org/freedesktop/UPower/KbdBacklight',"
    "interface='org.freedesktop.UPower.KbdBacklight',member='BrightnessChanged'";
// Watches for UPower's name gaining or losing its owner, which is how its start and stop show on
// the bus.
constexpr const char* kLightsOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.UPower'";
constexpr std::int32_t kLightsFailed = -1;

// A class file reads as a regular file of one page; anything else put in its place (a FIFO,
// a device) is refused at once instead of holding the thread. The first 128 bytes count.
std::string lightsRead(const std::filesystem::path& file) {
    // At most 65536 bytes are requested. A failed read becomes an empty string, which goes to the
    // parsers like any other text.
    FileContents read = Files::read(file, 1 << 16);
    if (!read.ok()) return {};
    read.bytes.resize(std::min<std::size_t>(read.bytes.size(), 128));
    return std::move(read.bytes);
}

// One backlight folder as a display. The display id is ignored, and results are 0 for success and
// `kLightsFailed` otherwise.
class LightsDisplay final : public DisplayBrightness {
public:
    LightsDisplay(std::filesystem::path dir, LinuxLogin& login)
        : dir_(std::move(dir)), login_(login), state_(std::make_shared<State>()) {}

    std::int32_t brightness(std::uint32_t, float& value) override {
        // The file may still hold the old level while a change is queued. From 0.5, two quick
        // steps of 1/16 ask for 0.5625 and then 0.625; reading the file in between could give 0.5
        // again and lose a step.
        if (state_->inFlight.load() > 0) {
            value = state_->asked.load();
            return 0;
        }
        const auto level = SysBrightness::parseLevel(lightsRead(dir_ / "brightness"),
                                                     lightsRead(dir_ / "max_brightness"));
        if (!level) return kLightsFailed;
        value = *level;
        return 0;
    }

    std::int32_t setBrightness(std::uint32_t, float value) override {
        const auto max = SysBrightness::parseNumber(lightsRead(dir_ / "max_brightness"));
        // The finite check has to come before the clamp, which lets NaN through to the rounding.
        if (!max || *max <= 0 || !std::isfinite(value) || state_->refused.load())
            return kLightsFailed;
        const double clamped = std::clamp(static_cast<double>(value), 0.0, 1.0);
        // Stored before the count goes up, so a reader that sees a change in flight finds its
        // value here. It is a count, not a flag, because several changes can be queued and the
        // asked level must hold until the last one is answered.
        state_->asked.store(static_cast<float>(clamped));
        ++state_->inFlight;
        // logind takes a raw device level: 0.5 with a maximum of 255 is 127.5, sent as 128. The
        // callback holds the shared state, not this object, so it can still run after the display
        // is released.
        login_.setBrightness("backlight", dir_.filename().string(),
                             static_cast<std::uint32_t>(std::lround(clamped * *max)),
                             [state = state_](bool done) {
                                 // A refusal stands until a change is taken again: the dial
                                 // then falls back to the brightness keys, which say why.
                                 state->refused.store(!done);
                                 // Lowered after `refused` is stored, so once the count is back at
                                 // zero the outcome is already visible.
                                 --state->inFlight;
                             });
        // Success here means the change was queued; logind's answer arrives later in the callback.
        return 0;
    }

private:
    // Shared between callers on any thread and the callbacks on the bus thread, hence atomics.
    struct State {
        std::atomic<int> inFlight{0};
        std::atomic<float> asked{0};
        std::atomic<bool> refused{false};
    };
    std::filesystem::path dir_;
    LinuxLogin& login_;
    std::shared_ptr<State> state_;
};

}  // namespace

// UPower's single keyboard light. The bus thread fills the atomics and other threads read them
// without waiting. `line` refers to the bus that LinuxLights owns, so it can be used only while
// that object lives.
struct LinuxLights::Keyboard final : public KeyboardBacklight {
    Bus& line;
    std::atomic<int> max{0};
    std::atomic<int> level{0};
    std::atomic<bool> present{false};

    explicit Keyboard(Bus& owner) : line(owner) {}

    // Bus thread: after each connection, and when UPower comes or goes.
    void watch(sd_bus* bus) {
        // Cleared first, so a null bus leaves the keyboard absent.
        present.store(false);
        if (!bus) return;
        // Both matches are added before the read: a change that happens during the read is then
        // delivered afterwards instead of being missed. With no slot asked for, they last as long
        // as the connection.
        sd_bus_add_match(bus, nullptr, kLightsKeyboardMatch, &Keyboard::onChanged, this);
        sd_bus_add_match(bus, nullptr, kLightsOwnerMatch, &Keyboard::onOwner, this);
        read(bus);
    }

    static int onOwner(sd_bus_message* message, void* user, sd_bus_error*) {
        // The same read serves a start and a stop: if UPower gives no answer, `present` simply
        // stays false.
        static_cast<Keyboard*>(user)->read(sd_bus_message_get_bus(message));
        return 0;
    }

    void read(sd_bus* bus) {
        present.store(false);
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        std::int32_t most = 0, now = 0;
        if (sd_bus_call_method(bus, kLightsUPower, kLightsKeyboardPath, kLightsKeyboard,
                               "GetMaxBrightness", &error, &reply, "") >= 0 &&
            sd_bus_message_read(reply, "i", &most) >= 0 && most > 0) {
            // The first reply is released before the pointer is used again; the release at the end
            // takes whichever reply is left, or null.
            sd_bus_message_unref(reply);
            reply = nullptr;
            if (sd_bus_call_method(bus, kLightsUPower, kLightsKeyboardPath, kLightsKeyboard,
                                   "GetBrightness", &error, &reply, "") >= 0 &&
                sd_bus_message_read(reply, "i", &now) >= 0) {
                // `present` is set last, so a reader that sees it true finds a maximum above zero
                // and a level already stored.
                max.store(most);
                level.store(now);
                present.store(true);
            }
        }
        sd_bus_message_unref(reply);
        sd_bus_error_free(&error);
    }

    static int onChanged(sd_bus_message* message, void* user, sd_bus_error*) {
        auto& keyboard = *static_cast<Keyboard*>(user);
        std::int32_t now = 0;
        if (sd_bus_message_read(message, "i", &now) >= 0) keyboard.level.store(now);
        return 0;
    }

    std::vector<std::uint64_t> ids() override {
        // The id 1 is chosen here; the other methods accept no other.
        if (!present.load()) return {};
        return {1};
    }
    float brightness(std::uint64_t id) override {
        // NaN stands for "no level", since 0 is a real one (light off).
        if (id != 1 || !present.load() || max.load() <= 0) return std::nanf("");
        return static_cast<float>(level.load()) / static_cast<float>(max.load());
    }
    bool setBrightness(float value, std::uint64_t id) override {
        if (id != 1 || !present.load() || !line.connected() || !std::isfinite(value)) return false;
        const auto target = static_cast<std::int32_t>(
            std::lround(std::clamp(static_cast<double>(value), 0.0, 1.0) * max.load()));
        // Stored before the job is posted, so the next read already builds on this change. With a
        // maximum of 2, a value of 0.7 becomes 1.4 and is sent as 1.
        level.store(target);
        line.post([target](sd_bus* bus) {
            if (!bus) return;
            sd_bus_error error{};
            sd_bus_message* reply = nullptr;
            sd_bus_call_method(bus, kLightsUPower, kLightsKeyboardPath, kLightsKeyboard,
                               "SetBrightness", &error, &reply, "i", target);
            sd_bus_message_unref(reply);
            sd_bus_error_free(&error);
        });
        return true;
    }
};

LinuxLights::LinuxLights(LinuxLogin& login, std::filesystem::path root)
    : login_(login), root_(std::move(root)), keyboard_(std::make_shared<Keyboard>(bus_)) {
    // The raw pointer holds because `bus_` is declared after `keyboard_` and so is destroyed
    // first, ending the thread that uses it.
    bus_.onConnect([keyboard = keyboard_.get()](sd_bus* bus) { keyboard->watch(bus); });
}

LinuxLights::~LinuxLights() = default;

std::shared_ptr<DisplayBrightness> LinuxLights::loadDisplay() {
    auto dir = SysBrightness::displayDirectory(root_);
    if (!dir) return nullptr;
    return std::make_shared<LightsDisplay>(*dir, login_);
}

std::shared_ptr<KeyboardBacklight> LinuxLights::loadKeyboard() {
    // The first connection reads UPower's keyboard; a machine without one loads none.
    bus_.run([](sd_bus*) {}, Bus::kCallSeconds);
    // Checked whether or not the wait ran out: a keyboard not read by then counts as none for this
    // call, and a later call looks again.
    if (!keyboard_->present.load()) return nullptr;
    return keyboard_;
}

}  // namespace platform::linux
