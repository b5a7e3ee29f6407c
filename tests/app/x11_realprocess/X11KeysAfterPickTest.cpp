// The user who picks a pill and types at once: the ring holds keyboard and pointer while it is
// open, and every key typed from the pick on, while the ring closes and until it lets them go,
// reaches the program in focus, in order, as the keys typed after that do.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/foundation/Files.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

using namespace realx11;

using X11KeysAfterPickTest = X11RealProcessFixture;

TEST_F(X11KeysAfterPickTest, KeysTypedRightAfterAPickReachTheProgramInFocus) {
    // The pill above the hub made a script that leaves the keyboard alone.
    editConfiguration([](platform::Json& json) {
        ASSERT_TRUE(makeShellPill(json, "Copy", "print -r -- picked > \"$HOME/picked.txt\"\n"));
    });
    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "keys-after-pick");
    ASSERT_TRUE(launched(program)) << program.err();
    ASSERT_TRUE(ringParked()) << program.err();
    client().showFocusWindow();

    // Letters and a space, none of them a key of the ring (its digits switch layers, W A S D aim).
    const std::vector<std::uint32_t> typed = {XKB_KEY_h, XKB_KEY_e, XKB_KEY_l, XKB_KEY_l,
                                              XKB_KEY_o, XKB_KEY_space, XKB_KEY_t};
    std::vector<std::uint8_t> keys;
    for (std::uint32_t key : typed) keys.push_back(client().keyCode(key));
    keys.push_back(client().keyCode(XKB_KEY_x));
    const auto arrived = [&](std::size_t from) {
        const std::vector<std::uint8_t> all = client().focusKeys();
        return std::vector<std::uint8_t>(all.begin() + static_cast<long>(from), all.end());
    };
    for (int pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE("pick " + std::to_string(pick + 1));
        client().moveTo(700, 400);
        const std::optional<Client::Shown> shown = typeChordForRing();
        ASSERT_TRUE(shown) << program.err();
        // The chord's modifiers, pressed before its key, went to the program in focus.
        client().sync();
        const std::size_t before = client().focusKeys().size();
        // The pill is clicked where it stands once the ring has come out, not where it was
        // drawn on its way.
        ASSERT_TRUE(settledScreen(*shown));
        ASSERT_TRUE(clickPillAboveHub(*shown)) << "no pill above the hub";
        // Typed at once, as fast as XTest sends them: the ring is closing meanwhile.
        for (std::uint32_t key : typed) {
            client().key(key, true);
            client().key(key, false);
        }
        ASSERT_TRUE(noRing());
        EXPECT_TRUE(waitUntil(
            [&] { return platform::Files::read(home() / "picked.txt").bytes == "picked\n"; },
            kDeadline))
            << "the pick ran its pill";
        fs::remove(home() / "picked.txt");
        // A key typed once the ring is gone comes after them: by then every one that arrives has.
        client().key(XKB_KEY_x, true);
        client().key(XKB_KEY_x, false);
        EXPECT_TRUE(waitUntil(
            [&] {
                const std::vector<std::uint8_t> got = arrived(before);
                return std::find(got.begin(), got.end(), keys.back()) != got.end();
            },
            kDeadline));
        EXPECT_EQ(arrived(before), keys);
    }
    quit(program);
}

}  // namespace
}  // namespace kestramond
