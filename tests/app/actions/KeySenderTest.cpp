#include "Kestramond/actions/KeySender.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimKeyboardLayouts.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::Event;
using platform::EventType;
using platform::sim::SimKeyboardLayouts;

struct KeySenderPosted {
    double at;
    Event event;
    bool hid;
};

class KeySenderTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
        t0_ = clock().uptime();
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    std::vector<KeySenderPosted> posted() {
        runUntilIdle();
        std::vector<KeySenderPosted> out;
        for (const auto& entry : journal().entries())
            if (auto* e = std::get_if<platform::sim::EventPosted>(&entry.effect))
                out.push_back({entry.uptime - t0_, e->event, e->hid});
        return out;
    }
    // Moves the clock in 1 ms steps, running what falls due.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 1000 + 0.5); ++i) advance(0.001);
    }
    std::vector<std::string> lines_;
    double t0_ = 0;
};

TEST_F(KeySenderTest, ChordIsPostedAtOnceWithItsFlagsAndTheMarker) {
    KeySender::send("cmd+v");
    auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].event.type, EventType::keyDown);
    EXPECT_EQ(events[1].event.type, EventType::keyUp);
    for (const auto& p : events) {
        EXPECT_EQ(p.at, 0);
        EXPECT_TRUE(p.hid);
        EXPECT_EQ(p.event.keyCode, 9);
        EXPECT_EQ(p.event.flags, 0x100000u);
        EXPECT_EQ(p.event.sourceUserData, HotkeyManager::kOwnEventMarker);
    }
}

TEST_F(KeySenderTest, NavigationKeysAddFnAndNumericPad) {
    struct Case {
        std::string chord;
        std::uint64_t flags;
    } cases[] = {{"left", 0xA00000},         {"shift+right", 0xA20000}, {"home", 0xA00000},
                 {"pagedown", 0xA00000},     {"cmd+a", 0x100000},       {"return", 0},
                 {"forwarddelete", 0xA00000}};
    for (const auto& c : cases) {
        journal().clear();
        KeySender::send(c.chord);
        auto events = posted();
        ASSERT_EQ(events.size(), 2u) << c.chord;
        EXPECT_EQ(events[0].event.flags, c.flags) << c.chord;
    }
}

TEST_F(KeySenderTest, WaitsForHeldModifiersLoggingOnce) {
    input().setModifiers(0x40000 | 0x10000);  // control and Caps Lock
    journal().clear();
    KeySender::send("cmd+v");
    play(0.1);
    EXPECT_TRUE(posted().empty());
    input().setModifiers(0x10000);  // Caps Lock alone does not hold a chord back
    journal().clear();
    t0_ = clock().uptime();
    play(0.03);
    auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_LE(events[0].at, 0.02 + 1e-9);
    EXPECT_EQ(events[0].event.flags, 0x100000u);
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "[SEND] physical modifiers still held (262144) — waiting before posting "
                          "keyCode 9"}));
}

TEST_F(KeySenderTest, HeldModifiersGiveWayAtTheDeadline) {
    input().setModifiers(0x100000);
    journal().clear();
    KeySender::send("ctrl+left");
    play(0.99);
    EXPECT_TRUE(posted().empty());
    play(0.03);
    auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[0].at, 1.0, 0.021);
    EXPECT_EQ(events[0].event.flags, 0x40000u | 0xA00000u);
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(KeySenderTest, UnparsableChordAndFailedEventPostNothing) {
    KeySender::send("cmd+nosuchkey");
    input().failKeyboardEvents(9);
    KeySender::postNow({9, 0x100000});
    EXPECT_TRUE(posted().empty());
    EXPECT_EQ(consoleLines(),
              (std::vector<std::string>{"Kestramond: Cannot parse hotkey string 'cmd+nosuchkey'",
                                        "Kestramond: Failed to create CGEvent for keyCode 9"}));
}

TEST_F(KeySenderTest, TypingSchedulesEveryPressTwelveMillisecondsApart) {
    KeySender::typeString("aA©é😀");
    play(0.1);
    auto events = posted();
    ASSERT_EQ(events.size(), 10u);
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_NEAR(events[i].at, 0.012 * static_cast<double>(i / 2), 1e-9) << i;
        EXPECT_EQ(events[i].event.type, i % 2 ? EventType::keyUp : EventType::keyDown);
        EXPECT_EQ(events[i].event.sourceUserData, HotkeyManager::kOwnEventMarker);
    }
    EXPECT_EQ(events[0].event.keyCode, 0);
    EXPECT_EQ(events[0].event.flags, 0u);
    EXPECT_EQ(events[2].event.keyCode, 0);  // shift plus the A key
    EXPECT_EQ(events[2].event.flags, 0x20000u);
    EXPECT_EQ(events[4].event.keyCode, 5);  // option-g
    EXPECT_EQ(events[4].event.flags, 0x80000u);
    // é comes only from a dead key; the emoji from no key at all.
    EXPECT_EQ(events[6].event.unicodeString(), u"é");
    EXPECT_EQ(events[8].event.unicodeString(), u"😀");
    EXPECT_EQ(events[9].event.unicodeString().size(), 2u);
    EXPECT_EQ(events[8].event.keyCode, 0);
}

TEST_F(KeySenderTest, TheFirstKeyThatTypesACharacterWins) {
    auto map = KeySender::layoutMap();
    EXPECT_EQ(map.at("1"), (std::pair<std::uint16_t, std::uint64_t>{18, 0}));
    EXPECT_EQ(map.at("!"), (std::pair<std::uint16_t, std::uint64_t>{18, 0x20000}));
    EXPECT_EQ(map.at("\uf8ff"), (std::pair<std::uint16_t, std::uint64_t>{40, 0xA0000}));
    EXPECT_EQ(map.count("é"), 0u);
}

TEST_F(KeySenderTest, TheMapIsBuiltOncePerLayout) {
    KeySender::typeString("z");
    KeySender::typeString("z");
    EXPECT_EQ(keyboardLayouts().translations(), 512);
    keyboardLayouts().select(SimKeyboardLayouts::kGerman);
    KeySender::typeString("z");
    EXPECT_EQ(keyboardLayouts().translations(), 1024);
    play(0.05);
    auto events = posted();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].event.keyCode, 6);
    EXPECT_EQ(events[4].event.keyCode, 16);
}

TEST_F(KeySenderTest, ALayoutWithoutDataTypesUnicodeAndIsNotCached) {
    keyboardLayouts().select(SimKeyboardLayouts::kNoData);
    KeySender::typeString("a");
    KeySender::typeString("a");
    keyboardLayouts().select(std::nullopt);
    KeySender::typeString("b");
    EXPECT_EQ(keyboardLayouts().translations(), 0);
    play(0.05);
    auto events = posted();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].event.unicodeString(), u"a");
    EXPECT_EQ(events[4].event.unicodeString(), u"b");
}

}  // namespace
}  // namespace kestramond
