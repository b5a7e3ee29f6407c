// Every kind of trigger the configuration offers, fired on X11 through XTest as a user's hands
// would, opens the ring of a real Kestramond: a lone modifier's tap and its flick, the hyper key
// standing for four modifiers, Caps Lock alone, the Caps Lock trigger's chords, and the
// alternates key over the open ring. A chord another program holds is said once on the console.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Platform/foundation/Files.h"
#include "Platform/x11/X11KeyMapping.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/testing/Xvfb.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond {
namespace {

using namespace realx11;

constexpr std::uint8_t kCapsLockPlace = 58 + 8;  // the X key in Caps Lock's place

class X11TriggersTest : public X11RealProcessFixture {
protected:
    void TearDown() override {
        // A program ended by SIGTERM leaves Caps Lock mapped on the server the tests share.
        if (!IsSkipped())
            platform::x11::X11KeyMapping(
                std::make_shared<platform::x11::SharedState>(server().display()))
                .setUserKeyMapping({});
        X11RealProcessFixture::TearDown();
    }
    // Launches the program with its first configuration edited as `edit` says, and waits until
    // its ring is parked.
    std::unique_ptr<ChildProgram> launch(const std::string& name,
                                         const std::function<void(platform::Json&)>& edit) {
        editConfiguration(edit);
        keepDiagnosticLog();
        platform::Files::remove(home() / ".cache/Kestramond/debug.log");
        auto program = std::make_unique<ChildProgram>(KESTRAMOND_EXECUTABLE, home(), name);
        EXPECT_TRUE(launched(*program)) << program->err();
        EXPECT_TRUE(ringParked()) << program->err();
        return program;
    }
    std::string why(ChildProgram& program) {
        return program.err() + "\n--- diagnostic log ---\n" + diagnosticLog();
    }
    void closeRing() {
        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        EXPECT_TRUE(noRing());
    }
};

// With the hyper key's modifier opener off, Control alone is the main lane's key: a tap opens the
// ring parked, and a quick swipe of the pointer while it is held opens it under the hand.
TEST_F(X11TriggersTest, AModifierTapAndItsFlickOpenTheRing) {
    auto program = launch("modifier", [](platform::Json& json) {
        json["hyperModifierOpens"] = false;
        json["modifierMenus"] = {{"control", "main"}};
    });
    client().moveTo(700, 400);
    client().key(XKB_KEY_Control_L, true);
    client().key(XKB_KEY_Control_L, false);
    std::optional<Client::Shown> shown = waitForRing();
    ASSERT_TRUE(shown) << "a Control tap opens nothing\n" << why(*program);
    EXPECT_LE(std::abs(shown->root.midX() - 700), 2);
    EXPECT_LE(std::abs(shown->root.midY() - 400), 2);
    EXPECT_TRUE(ring()) << "the tap's ring stays open once the key is up";
    closeRing();

    // The flick: once the press has reached the program, the hand sweeps right at about 2,500
    // points a second, 400 points at most. The sweep follows the clock, not the turns of the
    // wait, so that a busy machine's slower turns make longer steps rather than a slower hand;
    // the first step is short, as a long first jump reads as the pointer being moved. A hand
    // must start within 0.4 s of the press: on a loaded machine the test may learn of the press
    // later than that, which the program then says, and the hand tries again (a slow or short
    // swipe is the program's verdict and is not tried again).
    constexpr const char* kLate = "too late to be a flick";
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        client().moveTo(600, 500);
        const int pressed = logged("pressed=control");
        const int late = logged(kLate);
        client().key(XKB_KEY_Control_L, true);
        ASSERT_TRUE(waitForLogged("pressed=control", pressed + 1)) << why(*program);
        client().moveTo(610, 500);
        const auto sweepStart = std::chrono::steady_clock::now();
        bool tooLate = false;
        waitUntil(
            [&] {
                shown = ring();
                if (shown) return true;
                tooLate = logged(kLate) > late;
                if (tooLate) return true;
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - sweepStart)
                        .count();
                client().moveTo(static_cast<int>(std::min(1000.0, 610 + 2500 * elapsed)), 500);
                return false;
            },
            kDeadline);
        client().key(XKB_KEY_Control_L, false);
        if (!tooLate) break;
    }
    EXPECT_TRUE(shown) << "a flick with Control held opens nothing\n" << why(*program);
    if (shown) {
        // The first move 60 points from the press opens it: at 660 or past it, never short.
        EXPECT_GE(shown->root.midX(), 660 - 2) << "the ring opens where the hand went";
        closeRing();
    }
    quit(*program);
}

// The Caps Lock key as the hyper key (the program maps it to the Application key while it runs):
// held, it stands for Control, Option, Shift and Command, so Caps Lock and Tab type the main
// chord; held after Command it joins it into one press that opens the lane the hyper key gives
// Command. Caps Lock alone opens its own lane where the configuration gives it one. In the Caps
// Lock trigger's mode it is the "caps" of a chord. Nothing ever locks. A program ended by SIGTERM
// leaves the mapping (its quit sequence does not run); the next launch that wants no hyper key
// puts Caps Lock back.
TEST_F(X11TriggersTest, TheHyperKeyAndCapsLockOpenTheRing) {
    struct Case {
        const char* name;
        std::function<void(platform::Json&)> edit;
        std::function<void()> fire;
        // The key presses that reach the program in focus: the held hyper key and the keys typed
        // with it stay with the program.
        int reachFocus;
    };
    const auto capsLock = [&](bool down) { client().keyAt(kCapsLockPlace, down); };
    const Case cases[] = {
        {"the hyper key with Tab (the main chord)",
         [](platform::Json& json) { json["hyperKey"] = true; },
         [&] {
             capsLock(true);
             client().key(XKB_KEY_Tab, true);
             client().key(XKB_KEY_Tab, false);
             capsLock(false);
         },
         0},
        {"Command, then the hyper key",
         [](platform::Json& json) {
             json["hyperKey"] = true;
             json["hyperModifierHolds"] = {{"command", "main"}};
         },
         [&] {
             client().key(XKB_KEY_Super_L, true);
             capsLock(true);
             capsLock(false);
             client().key(XKB_KEY_Super_L, false);
         },
         1},
        {"Caps Lock alone",
         [](platform::Json& json) {
             json["hyperKey"] = true;
             json["hyperModifierOpens"] = false;
             json["modifierMenus"] = {{"capslock", "main"}};
         },
         [&] {
             capsLock(true);
             capsLock(false);
         },
         0},
        {"the Caps Lock trigger's chord",
         [](platform::Json& json) {
             json["capsLockTrigger"] = true;
             json["trigger"] = "caps+space";
         },
         [&] {
             capsLock(true);
             client().key(XKB_KEY_space, true);
             client().key(XKB_KEY_space, false);
             capsLock(false);
         },
         0},
    };
    const auto plain = [](platform::Json& json) {
        for (const char* key : {"hyperKey", "capsLockTrigger", "hyperModifierOpens",
                                "hyperModifierHolds", "modifierMenus", "trigger"})
            json.erase(key);
    };
    ASSERT_EQ(client().symbolAt(kCapsLockPlace), static_cast<std::uint32_t>(XKB_KEY_Caps_Lock));
    client().showFocusWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto program = launch("hyper", [&](platform::Json& json) {
            plain(json);
            c.edit(json);
        });
        EXPECT_TRUE(waitUntil(
            [&] { return client().symbolAt(kCapsLockPlace) == XKB_KEY_Menu; }, kDeadline))
            << "Caps Lock is not mapped\n" << why(*program);
        client().moveTo(800, 450);
        const int focusBefore = client().focusKeyPresses();
        c.fire();
        const std::optional<Client::Shown> shown = waitForRing();
        EXPECT_TRUE(shown) << why(*program);
        EXPECT_EQ(client().focusKeyPresses() - focusBefore, c.reachFocus);
        if (shown) closeRing();
        EXPECT_FALSE(client().modifiersAt(kCapsLockPlace)) << "Caps Lock still locks";
        quit(*program);
    }
    auto program = launch("no-hyper", plain);
    EXPECT_EQ(client().symbolAt(kCapsLockPlace), static_cast<std::uint32_t>(XKB_KEY_Caps_Lock))
        << "Caps Lock is not put back";
    quit(*program);
}

// The alternates key, Option here, over the open ring: a tap turns the alternates on and off
// (the lock), a hold shows them while it lasts; the ring then still takes a click.
TEST_F(X11TriggersTest, TheAlternatesKeyReachesTheOpenRing) {
    auto program = launch("alternates", [](platform::Json& json) {
        json["alternatesDoors"]["key"] = "option";
        ASSERT_TRUE(makeShellPill(json, "Copy", "print picked > \"$HOME/picked.txt\"\n"));
    });
    client().moveTo(800, 450);
    const std::optional<Client::Shown> shown = typeChordForRing();
    ASSERT_TRUE(shown) << why(*program);
    client().key(XKB_KEY_Alt_L, true);
    client().key(XKB_KEY_Alt_L, false);
    EXPECT_TRUE(waitForLogged("[ALTLAYER] option tapped over the menu → the alternates stay on"))
        << why(*program);
    client().key(XKB_KEY_Alt_L, true);
    client().key(XKB_KEY_Alt_L, false);
    EXPECT_TRUE(waitForLogged("[ALTLAYER] option tapped over the menu → the alternates off"))
        << why(*program);
    // Held until the program says the alternates show.
    client().key(XKB_KEY_Alt_L, true);
    EXPECT_TRUE(waitForLogged("[CTRLKEY] option held over the menu → the alternates"))
        << why(*program);
    client().key(XKB_KEY_Alt_L, false);
    EXPECT_TRUE(waitForLogged("[CTRLKEY] the held key's alternates end — option came up"))
        << why(*program);

    ASSERT_TRUE(clickPillAboveHub(*shown));
    EXPECT_TRUE(waitUntil(
        [&] { return platform::Files::read(home() / "picked.txt").bytes == "picked\n"; },
        kDeadline))
        << why(*program);
    EXPECT_TRUE(noRing());
    quit(*program);
}

// Keys another program holds first cannot be held: the main chord and the hyper key are each
// named once on the console, and the chord's press still opens the ring (the other program gets
// it too).
TEST_F(X11TriggersTest, KeysAnotherProgramHoldsAreNamedOnceOnTheConsole) {
    auto other = Client::open(server().display());
    ASSERT_TRUE(other);
    const std::uint16_t hyper = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_SHIFT |
                                XCB_MOD_MASK_4;
    ASSERT_TRUE(other->grabKey(other->keyCode(XKB_KEY_Tab), hyper));
    ASSERT_TRUE(other->grabKey(kCapsLockPlace, XCB_MOD_MASK_ANY));
    auto program = launch("held", [](platform::Json& json) { json["hyperKey"] = true; });
    const std::string chord =
        "Kestramond: Cannot hold the chord 'ctrl+alt+shift+cmd+tab': another program holds it.\n";
    const std::string capsLock =
        "Kestramond: Cannot hold the chord 'Caps Lock': another program holds it.\n";
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::string console = program->err();
            return console.find(chord) != std::string::npos &&
                   console.find(capsLock) != std::string::npos;
        },
        kDeadline))
        << program->err();
    client().moveTo(800, 450);
    EXPECT_TRUE(typeChordForRing()) << why(*program);
    closeRing();
    const std::string console = program->err();
    EXPECT_EQ(console.find(chord), console.rfind(chord)) << console;
    EXPECT_EQ(console.find(capsLock), console.rfind(capsLock)) << console;
    quit(*program);
}

}  // namespace
}  // namespace kestramond
