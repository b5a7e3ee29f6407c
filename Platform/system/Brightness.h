#pragma once

// The machine's light controls: the main display's brightness and the keyboard backlight, each
// 0…1. `load()` asks the installed backend for the control and answers none where the machine
// has none (no library, no backlight, nothing installed). The simulated desktop's backend keeps
// the levels; the real one reads and writes the kernel's backlight and LED classes. Any thread.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Statuses are 0 for success.
class DisplayBrightness {
public:
    virtual ~DisplayBrightness() = default;
    virtual std::int32_t brightness(std::uint32_t display, float& value) = 0;
    virtual std::int32_t setBrightness(std::uint32_t display, float value) = 0;

    static std::shared_ptr<DisplayBrightness> load();
};

class KeyboardBacklight {
public:
    virtual ~KeyboardBacklight() = default;
    // The backlit keyboards' ids; empty when none has a backlight.
    virtual std::vector<std::uint64_t> ids() = 0;
    // May be outside 0…1 or not finite: the control answers what it has.
    virtual float brightness(std::uint64_t id) = 0;
    virtual bool setBrightness(float value, std::uint64_t id) = 0;

    static std::shared_ptr<KeyboardBacklight> load();
};

class BrightnessBackend {
public:
    virtual ~BrightnessBackend() = default;
    virtual std::shared_ptr<DisplayBrightness> loadDisplay() = 0;
    virtual std::shared_ptr<KeyboardBacklight> loadKeyboard() = 0;

    // Installs a backend (not owned); null goes back to none, where nothing loads.
    static void install(BrightnessBackend* backend);
};

// The kernel's classes under `root` ("/sys/class"): the first entry of "backlight" is the main
// display, each "leds" entry whose name holds "kbd_backlight" a keyboard (ids from 1 in name
// order). Levels are "brightness" over "max_brightness".
class SysBrightness final : public BrightnessBackend {
public:
    explicit SysBrightness(std::filesystem::path root = "/sys/class") : root_(std::move(root)) {}
    std::shared_ptr<DisplayBrightness> loadDisplay() override;
    std::shared_ptr<KeyboardBacklight> loadKeyboard() override;

    // The main display's backlight folder under `root`: the first "backlight" entry, when its
    // level reads; none otherwise.
    static std::optional<std::filesystem::path> displayDirectory(const std::filesystem::path& root);
    // A class file's number: decimal digits, perhaps after a minus, between blanks; none for
    // anything else, a number that does not fit, or a file longer than a class file.
    static std::optional<long> parseNumber(std::string_view text);
    // The reading over the maximum, as the files have them; none unless both are numbers and the
    // maximum is positive.
    static std::optional<float> parseLevel(std::string_view brightness,
                                           std::string_view maxBrightness);

private:
    std::filesystem::path root_;
};

}  // namespace platform
