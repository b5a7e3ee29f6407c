#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "DialsFixture.h"
#include "Kestramond/actions/SystemLevel.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimAudio.h"
#include "Platform/sim/SimBrightness.h"
#include "Platform/system/Brightness.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::sim::BrightnessSet;
using platform::sim::OutputVolumeSet;
using platform::sim::SimAudio;

class SystemLevelTest : public testing::DialsFixture {};

// This test verifies the volume nudge: it re-reads the level, clamps into 0…1 and writes it.
TEST_F(SystemLevelTest, VolumeNudgesClampAndWrite) {
    struct Row {
        float from;
        double by;
        float to;
    };
    const Row rows[] = {{0.98f, 0.05, 1.0f}, {0.02f, -0.05, 0.0f}, {0.4f, 0, 0.4f}};
    for (const auto& r : rows) {
        audio().setOutputVolume(SimAudio::kBuiltInOutput, r.from);
        journal().clear();
        EXPECT_TRUE(SystemLevel::nudgeVolume(r.by));
        EXPECT_EQ(journal().effects<OutputVolumeSet>(),
                  (std::vector<OutputVolumeSet>{{SimAudio::kBuiltInOutput, r.to}}))
            << r.from << " " << r.by;
        EXPECT_DOUBLE_EQ(*SystemLevel::volume(), r.to);
    }
    EXPECT_EQ(SystemLevel::clamped(0.5, std::nan("")), 0);

    audio().setDefaultOutputDevice(0);
    journal().clear();
    EXPECT_EQ(SystemLevel::volume(), std::nullopt);
    EXPECT_FALSE(SystemLevel::nudgeVolume(0.1));
    EXPECT_TRUE(journal().effects<OutputVolumeSet>().empty());

    audio().setDefaultOutputDevice(SimAudio::kBuiltInOutput);
    audio().failVolume(platform::kAudioHardwareUnknownPropertyError, true);
    EXPECT_TRUE(SystemLevel::volume());
    EXPECT_FALSE(SystemLevel::nudgeVolume(0.1));
}

// This test verifies the keyboard light: readings outside 0…1 are clamped, a non-finite one is
// none, and a keyboard without backlight ids stays without one for the process.
TEST_F(SystemLevelTest, KeyboardReadingsAndMissingIds) {
    struct Row {
        float reading;
        std::optional<double> level;
    };
    const Row rows[] = {
        {1.2f, 1.0}, {-0.1f, 0.0}, {0.25f, 0.25}, {INFINITY, std::nullopt}, {NAN, std::nullopt}};
    for (const auto& r : rows) {
        lights().setKeyboardLevel(r.reading);
        EXPECT_EQ(SystemLevel::keyboardBrightness(), r.level) << r.reading;
    }
    lights().setKeyboardLevel(NAN);
    EXPECT_FALSE(SystemLevel::nudgeKeyboardBrightness(0.1));
    lights().setKeyboardLevel(0.5f);
    journal().clear();
    EXPECT_TRUE(SystemLevel::nudgeKeyboardBrightness(-0.125));
    EXPECT_EQ(journal().effects<BrightnessSet>(),
              (std::vector<BrightnessSet>{{BrightnessSet::Light::keyboard, 1, 0.375f}}));
}

TEST_F(SystemLevelTest, ALightLookedUpMissingStaysMissing) {
    lights().setKeyboardIDs({});
    lights().setDisplayMissing(true);
    EXPECT_EQ(SystemLevel::keyboardBrightness(), std::nullopt);
    EXPECT_EQ(SystemLevel::displayBrightness(), std::nullopt);
    // A backlit keyboard and the display library turning up later change nothing.
    lights().setKeyboardIDs({7});
    lights().setDisplayMissing(false);
    EXPECT_EQ(SystemLevel::keyboardBrightness(), std::nullopt);
    EXPECT_FALSE(SystemLevel::nudgeKeyboardBrightness(0.1));
    EXPECT_EQ(SystemLevel::displayBrightness(), std::nullopt);
    EXPECT_FALSE(SystemLevel::nudgeBrightness(0.1));
    // The volume does not depend on them.
    EXPECT_TRUE(SystemLevel::nudgeVolume(0.1));
    EXPECT_TRUE(journal().effects<BrightnessSet>().empty());
}

TEST_F(SystemLevelTest, DisplayNudgesAndFailures) {
    lights().setDisplayLevel(0.6f);
    EXPECT_TRUE(SystemLevel::nudgeBrightness(0.5));
    EXPECT_EQ(lights().displayLevel(), 1.0f);
    lights().refuseDisplayWrites(true);
    EXPECT_FALSE(SystemLevel::nudgeBrightness(-0.5));
    lights().setDisplayLevel(std::nullopt);
    EXPECT_EQ(SystemLevel::displayBrightness(), std::nullopt);
    EXPECT_FALSE(SystemLevel::nudgeBrightness(0.1));
}

// This test verifies the kernel's backlight classes: levels are brightness over max_brightness,
// keyboards are the LEDs named kbd_backlight, and a machine without either has no control.
TEST_F(SystemLevelTest, KernelBacklightClasses) {
    namespace fs = std::filesystem;
    const fs::path root = home() / "sys-class";
    const auto put = [](const fs::path& file, const char* text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    platform::SysBrightness none(root);
    EXPECT_EQ(none.loadDisplay(), nullptr);
    EXPECT_EQ(none.loadKeyboard(), nullptr);

    put(root / "backlight/intel_backlight/brightness", "480\n");
    put(root / "backlight/intel_backlight/max_brightness", "960\n");
    put(root / "leds/input3::capslock/brightness", "0\n");
    put(root / "leds/tpacpi::kbd_backlight/brightness", "1\n");
    put(root / "leds/tpacpi::kbd_backlight/max_brightness", "2\n");
    platform::SysBrightness sys(root);
    auto display = sys.loadDisplay();
    ASSERT_TRUE(display);
    float level = 0;
    EXPECT_EQ(display->brightness(1, level), 0);
    EXPECT_FLOAT_EQ(level, 0.5f);
    EXPECT_EQ(display->setBrightness(1, 0.25f), 0);
    std::ifstream written(root / "backlight/intel_backlight/brightness");
    long raw = 0;
    written >> raw;
    EXPECT_EQ(raw, 240);

    auto keyboard = sys.loadKeyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->ids(), (std::vector<std::uint64_t>{1}));
    EXPECT_FLOAT_EQ(keyboard->brightness(1), 0.5f);
    EXPECT_TRUE(keyboard->setBrightness(1.0f, 1));
    EXPECT_FLOAT_EQ(keyboard->brightness(1), 1.0f);
    EXPECT_TRUE(std::isnan(keyboard->brightness(2)));
    EXPECT_FALSE(keyboard->setBrightness(0.5f, 2));
}

// This test verifies a FIFO in place of a class file: reading and writing the level are refused
// at once instead of holding the thread.
TEST_F(SystemLevelTest, AFifoInPlaceOfAClassFileIsRefusedAtOnce) {
    namespace fs = std::filesystem;
    const fs::path dir = home() / "sys-class/backlight/intel_backlight";
    fs::create_directories(dir);
    std::ofstream(dir / "max_brightness") << "960\n";
    const fs::path fifo = dir / "brightness";
    std::ofstream(fifo) << "480\n";
    auto display = platform::SysBrightness(home() / "sys-class").loadDisplay();
    ASSERT_TRUE(display);
    // Swapped in once the display was found.
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> finished{false};
    std::int32_t read = 0, written = 0;
    std::thread caller([&] {
        float level = 0;
        read = display->brightness(1, level);
        written = display->setBrightness(1, 0.5f);
        finished = true;
    });
    const bool back = platform::testing::waitUntil([&] { return finished.load(); }, 30);
    if (!back) {
        // Frees a caller held in an open: a reader end stays open (a write goes into the pipe)
        // and a writer end opens and closes (a read ends at once).
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        if (const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); writer >= 0)
            ::close(writer);
        platform::testing::waitUntil([&] { return finished.load(); }, 30);
        if (reader >= 0) ::close(reader);
    }
    caller.join();
    EXPECT_TRUE(back) << "the class file's FIFO held the caller";
    EXPECT_NE(read, 0);
    EXPECT_NE(written, 0);
}

// This test verifies the class files' texts: a number between blanks reads, anything else (a
// word, a trailing unit, an overflow, an oversized file) reads as none, and a level needs a
// positive maximum.
TEST_F(SystemLevelTest, KernelClassFileTexts) {
    using platform::SysBrightness;
    struct Case {
        const char* text;
        std::optional<long> number;
    };
    const Case cases[] = {
        {"480\n", 480},  {"  12 \r\n", 12}, {"-3", -3},         {"", std::nullopt},
        {"12ab", std::nullopt}, {"+5", std::nullopt}, {"99999999999999999999999", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SysBrightness::parseNumber(c.text), c.number) << c.text;
    EXPECT_EQ(SysBrightness::parseNumber(std::string(65, '1')), std::nullopt);
    EXPECT_EQ(SysBrightness::parseLevel("480\n", "960\n"), 0.5f);
    EXPECT_EQ(SysBrightness::parseLevel("480", "0"), std::nullopt);
    EXPECT_EQ(SysBrightness::parseLevel("480", "-960"), std::nullopt);
    EXPECT_EQ(SysBrightness::parseLevel("dim", "960"), std::nullopt);
}

}  // namespace
}  // namespace kestramond
