#pragma once

// The light controls of a real desktop. The display is the kernel's first backlight device
// (`SysBrightness` finds and reads it in sysfs); it is set through logind, which a session's own
// user may ask without root. While a change is on its way the level read is the one asked for,
// so quick dial notches add up. The keyboard is UPower's `KbdBacklight`, its level kept from
// UPower's BrightnessChanged signal and our own changes. A machine without either control loads
// none, and the dial for it is left out. Any thread.

#include <atomic>
#include <filesystem>
#include <memory>

#include "Platform/linux/LinuxBus.h"
#include "Platform/linux/LinuxLogin.h"
#include "Platform/system/Brightness.h"

namespace platform::linux {

class LinuxLights final : public BrightnessBackend {
public:
    // `login` must outlive it.
    LinuxLights(LinuxLogin& login, std::filesystem::path root = "/sys/class");
    ~LinuxLights() override;
    LinuxLights(const LinuxLights&) = delete;
    LinuxLights& operator=(const LinuxLights&) = delete;

    void install() { BrightnessBackend::install(this); }

    std::shared_ptr<DisplayBrightness> loadDisplay() override;
    std::shared_ptr<KeyboardBacklight> loadKeyboard() override;

    struct Keyboard;

private:
    LinuxLogin& login_;
    std::filesystem::path root_;
    std::shared_ptr<Keyboard> keyboard_;
    Bus bus_{Bus::Kind::system};  // last: it ends first
};

}  // namespace platform::linux
