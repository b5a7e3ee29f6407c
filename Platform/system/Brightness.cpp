#include "Platform/system/Brightness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

#include "Platform/foundation/Files.h"

namespace platform {

namespace {

std::atomic<BrightnessBackend*> installedBrightness{nullptr};

constexpr std::int32_t kBrightnessFailed = -1;

// A class file is short; anything longer is not one.
constexpr std::size_t kBrightnessFileMax = 64;

// A class file reads as a regular file of one page; anything else put in its place (a FIFO,
// a device) is refused at once instead of holding the thread.
std::string readBrightnessText(const std::filesystem::path& file) {
    FileContents read = Files::read(file, 1 << 16);
    if (!read.ok()) return {};
    read.bytes.resize(std::min(read.bytes.size(), kBrightnessFileMax + 1));
    return std::move(read.bytes);
}

std::optional<long> readBrightnessNumber(const std::filesystem::path& file) {
    return SysBrightness::parseNumber(readBrightnessText(file));
}

std::optional<float> readBrightnessLevel(const std::filesystem::path& dir) {
    return SysBrightness::parseLevel(readBrightnessText(dir / "brightness"),
                                     readBrightnessText(dir / "max_brightness"));
}

bool brightnessSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool writeBrightnessLevel(const std::filesystem::path& dir, float level) {
    const auto max = readBrightnessNumber(dir / "max_brightness");
    if (!max || *max <= 0 || !std::isfinite(level)) return false;
    const double clamped = std::clamp(static_cast<double>(level), 0.0, 1.0);
    // Only into the class file itself: a FIFO put in its place is refused at once, not waited
    // on for a reader, and nothing is created.
    const int fd = ::open((dir / "brightness").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool written = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (written) {
        const std::string text =
            std::to_string(std::lround(clamped * static_cast<double>(*max))) + "\n";
        ssize_t n = 0;
        do {
            n = ::write(fd, text.data(), text.size());
        } while (n < 0 && errno == EINTR);
        written = n == static_cast<ssize_t>(text.size());
    }
    ::close(fd);
    return written;
}

std::vector<std::filesystem::path> brightnessEntries(const std::filesystem::path& dir,
                                                     const char* nameHolds) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!nameHolds || name.find(nameHolds) != std::string::npos) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

class SysDisplayBrightness final : public DisplayBrightness {
public:
    explicit SysDisplayBrightness(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::int32_t brightness(std::uint32_t, float& value) override {
        auto level = readBrightnessLevel(dir_);
        if (!level) return kBrightnessFailed;
        value = *level;
        return 0;
    }
    std::int32_t setBrightness(std::uint32_t, float value) override {
        return writeBrightnessLevel(dir_, value) ? 0 : kBrightnessFailed;
    }

private:
    std::filesystem::path dir_;
};

class SysKeyboardBacklight final : public KeyboardBacklight {
public:
    explicit SysKeyboardBacklight(std::vector<std::filesystem::path> dirs)
        : dirs_(std::move(dirs)) {}
    std::vector<std::uint64_t> ids() override {
        std::vector<std::uint64_t> out;
        for (std::size_t i = 0; i < dirs_.size(); ++i) out.push_back(i + 1);
        return out;
    }
    float brightness(std::uint64_t id) override {
        if (id == 0 || id > dirs_.size()) return std::nanf("");
        return readBrightnessLevel(dirs_[id - 1]).value_or(std::nanf(""));
    }
    bool setBrightness(float value, std::uint64_t id) override {
        if (id == 0 || id > dirs_.size()) return false;
        return writeBrightnessLevel(dirs_[id - 1], value);
    }

private:
    std::vector<std::filesystem::path> dirs_;
};

}  // namespace

std::optional<long> SysBrightness::parseNumber(std::string_view text) {
    if (text.size() > kBrightnessFileMax) return std::nullopt;
    while (!text.empty() && brightnessSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && brightnessSpace(text.back())) text.remove_suffix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> SysBrightness::parseLevel(std::string_view brightness,
                                               std::string_view maxBrightness) {
    const auto now = parseNumber(brightness);
    const auto max = parseNumber(maxBrightness);
    if (!now || !max || *max <= 0) return std::nullopt;
    return static_cast<float>(static_cast<double>(*now) / static_cast<double>(*max));
}

void BrightnessBackend::install(BrightnessBackend* backend) {
    installedBrightness.store(backend);
}

std::shared_ptr<DisplayBrightness> DisplayBrightness::load() {
    BrightnessBackend* backend = installedBrightness.load();
    return backend ? backend->loadDisplay() : nullptr;
}

std::shared_ptr<KeyboardBacklight> KeyboardBacklight::load() {
    BrightnessBackend* backend = installedBrightness.load();
    return backend ? backend->loadKeyboard() : nullptr;
}

std::optional<std::filesystem::path> SysBrightness::displayDirectory(
    const std::filesystem::path& root) {
    auto entries = brightnessEntries(root / "backlight", nullptr);
    if (entries.empty() || !readBrightnessLevel(entries.front())) return std::nullopt;
    return entries.front();
}

std::shared_ptr<DisplayBrightness> SysBrightness::loadDisplay() {
    auto dir = displayDirectory(root_);
    if (!dir) return nullptr;
    return std::make_shared<SysDisplayBrightness>(*dir);
}

std::shared_ptr<KeyboardBacklight> SysBrightness::loadKeyboard() {
    auto entries = brightnessEntries(root_ / "leds", "kbd_backlight");
    if (entries.empty()) return nullptr;
    return std::make_shared<SysKeyboardBacklight>(std::move(entries));
}

}  // namespace platform
