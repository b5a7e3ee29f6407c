// The whole ring on a headless Sway, driven only from outside: a chord Sway binds to the
// program's trigger command opens the ring where the pointer is, over its veil, on layer-shell
// surfaces; Escape closes it; a pill hovered and clicked runs.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/Files.h"
#include "tests/app/wayland_realprocess/WaylandRealProcessFixture.h"

namespace kestramond::realwayland {
namespace {

namespace fs = std::filesystem;

class WaylandRingTest : public WaylandRealProcessFixture {};

TEST_F(WaylandRingTest, TheBoundChordOpensTheRingWhereThePointerIsAndEscapeClosesIt) {
    editConfiguration([](platform::Json&) {});
    auto program = launch("ring");
    ASSERT_TRUE(warmed(*program)) << program->err();
    EXPECT_NE(program->err().find("Kestramond: Desktop: Wayland (display "), std::string::npos)
        << program->err();

    // Before any trigger nothing of the program's shows.
    auto before = sway().screen();
    ASSERT_TRUE(before);
    EXPECT_FALSE(ringShows(*before, kRingAt));

    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(typeBoundChord()) << sway().log();
    const bool opened = waitForRing();
    if (!opened) {
        if (auto screen = sway().screen()) snapshot(*screen, "ring-failed");
    }
    ASSERT_TRUE(opened) << program->err() << triggerLog() << diagnosticLog();
    auto shown = settledScreen();
    ASSERT_TRUE(shown);
    snapshot(*shown, "ring");
    // Its hub lies under the pointer, and nowhere else on the screen does the ring show.
    EXPECT_GT(brightPixels(*shown, platform::Rect(kRingAt.x - 30, kRingAt.y - 30, 60, 60)), 100);
    EXPECT_FALSE(ringShows(*shown, {1100, 150}));

    ASSERT_TRUE(type({"-k", "Escape"}));
    EXPECT_TRUE(waitForNoRing()) << program->err();
    quit(*program);
}

}  // namespace
}  // namespace kestramond::realwayland

namespace kestramond::realwayland {
namespace {

// A terminal over the whole screen whose shell writes what it is typed (or pasted) to a file.
class WaylandPillsTest : public WaylandRealProcessFixture {
protected:
    std::unique_ptr<ChildProgram> terminal(const fs::path& typed) {
        auto command = sway().command({"/usr/bin/foot", "--app-id", "foot", "sh", "-c",
                                       "stty -icanon -echo; exec cat > '" + typed.string() + "'"},
                                      {{"LC_ALL", "C.UTF-8"}});
        const std::string executable = command.front();
        command.erase(command.begin());
        return std::make_unique<ChildProgram>(executable, home(), "foot", command);
    }
    // Whether the terminal's shell came up (its file is there) and Sway gave it the focus.
    bool terminalFocused(const fs::path& typed) {
        const auto focused = [&] {
            for (const auto& w : treeWindows())
                if (w.appId == "foot" && w.focused) return true;
            return false;
        };
        return waitUntil([&] { return fs::exists(typed); }, kDeadline) &&
               waitUntil(focused, kDeadline);
    }
    // Opens the ring with the bound chord and brings the hand onto the pill above its hub.
    ::testing::AssertionResult onPillAboveHub(ChildProgram& program) {
        hand().moveTo(kRingAt, 4);
        if (!typeBoundChord()) return ::testing::AssertionFailure() << "the chord was not typed";
        if (!waitForRing()) return ::testing::AssertionFailure() << program.err() << triggerLog();
        auto shown = settledScreen();
        if (!shown) return ::testing::AssertionFailure() << "no picture of the screen";
        auto above = pillAlong(*shown, kRingAt, 0, -1);
        if (!above) return ::testing::AssertionFailure() << "no pill above the hub";
        hand().moveTo(*above, 6);
        return ::testing::AssertionSuccess();
    }
    // Three times: the pill above the hub (its keys: a capital K) clicked, and letters typed one
    // at a time at once after it, each once Sway has answered a query after the one before
    // (about a quick typist's pace): at first the catcher takes them, then, once it is gone, the
    // terminal. The terminal gets K, then every letter in the order typed, each once.
    void keysTypedRightAfterPicks(const std::string& name) {
        const fs::path typed = home() / "typed.txt";
        auto foot = terminal(typed);
        ASSERT_TRUE(terminalFocused(typed)) << foot->err();
        auto program = launch(name);
        ASSERT_TRUE(warmed(*program)) << program->err();
        const auto typedText = [&] { return platform::Files::read(typed).bytes; };

        // Letters and a space, none of them a key of the ring (its digits switch layers, W A S
        // D aim).
        const std::vector<std::pair<std::uint32_t, char>> letters = {
            {35, 'h'}, {18, 'e'}, {38, 'l'}, {24, 'o'}, {57, ' '}, {20, 't'}};
        constexpr std::size_t kMostKeys = 80;
        constexpr std::size_t kKeysOnceSomethingArrived = 6;
        std::string expected;
        for (int pick = 0; pick < 3; ++pick) {
            SCOPED_TRACE("pick " + std::to_string(pick + 1));
            const std::size_t before = typedText().size();
            ASSERT_TRUE(onPillAboveHub(*program));
            hand().click();
            expected += "K";
            std::size_t after = 0;
            for (std::size_t i = 0; i < kMostKeys && after < kKeysOnceSomethingArrived; ++i) {
                const auto& [key, letter] = letters[i % letters.size()];
                ASSERT_TRUE(hand().type({key}));
                expected += letter;
                ASSERT_TRUE(sway().message({"-t", "get_version"}));
                if (after > 0 || typedText().size() > before) ++after;
            }
            ASSERT_TRUE(waitForNoRing()) << program->err() << logTail();
            expected += "x";
            const std::string got = typedUpToAnX(typed);
            EXPECT_EQ(got, expected) << logTail();
            if (got != expected) break;
        }
        quit(*program);
    }
    // Types x, which comes last: once the terminal has it, every key typed before it that
    // arrives has. What the terminal got by then.
    std::string typedUpToAnX(const fs::path& typed) {
        const auto xs = [&] {
            const std::string got = platform::Files::read(typed).bytes;
            return std::count(got.begin(), got.end(), 'x');
        };
        const auto before = xs();
        if (!hand().type({45})) return "(the x was not typed)";
        waitUntil([&] { return xs() > before; }, kDeadline);
        return platform::Files::read(typed).bytes;
    }
};

// The ring's loop on a Wayland terminal: a key pill and a text pill clicked, then a folder pill
// opened by its click, its satellite's petal hovered and clicked.
TEST_F(WaylandPillsTest, PillsTypeTheirKeysPasteTheirTextAndOpenTheirFoldersIntoAWaylandTerminal) {
    const std::string text = "pasted by a pill: grüße ✓";
    editConfiguration([&](platform::Json& json) {
        platform::Json* copy = findPill(json, "Copy");
        ASSERT_TRUE(copy);
        (*copy)["hotkey"] = "shift+k";
        platform::Json* cut = findPill(json, "Cut");
        ASSERT_TRUE(cut);
        (*cut)["actionType"] = "paste";
        (*cut)["script"] = text;
        platform::Json* redo = findPill(json, "Redo");
        ASSERT_TRUE(redo);
        (*redo)["actionType"] = "submenu";
        (*redo)["label"] = "Letters";
        (*redo)["children"] = platform::Json::array(
            {{{"id", "5A000000-0000-4000-8000-0000000000F1"}, {"label", "Jay"},
              {"icon", "j.circle"}, {"hotkey", "shift+j"}}});
    });
    const fs::path typed = home() / "typed.txt";
    auto foot = terminal(typed);
    ASSERT_TRUE(terminalFocused(typed)) << foot->err();
    auto program = launch("pills");
    ASSERT_TRUE(warmed(*program)) << program->err();
    const auto typedText = [&] { return platform::Files::read(typed).bytes; };

    // The key pill above the hub: hovered on the way, clicked, its keys reach the terminal.
    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(typeBoundChord());
    ASSERT_TRUE(waitForRing()) << program->err() << triggerLog();
    auto shown = settledScreen();
    ASSERT_TRUE(shown);
    auto above = pillAlong(*shown, kRingAt, 0, -1);
    if (!above) snapshot(*shown, "pills-failed");
    ASSERT_TRUE(above) << "no pill above the hub";
    hand().moveTo(*above, 6);
    hand().click();
    EXPECT_TRUE(waitUntil([&] { return typedText() == "K"; }, kDeadline))
        << "typed '" << typedText() << "'\n" << program->err() << logTail();
    EXPECT_TRUE(waitForNoRing());

    // The text pill right of the hub: its text goes onto the clipboard and the terminal pastes it.
    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(typeBoundChord());
    ASSERT_TRUE(waitForRing()) << program->err();
    shown = settledScreen();
    ASSERT_TRUE(shown);
    auto right = pillAlong(*shown, kRingAt, 1, 0);
    if (!right) snapshot(*shown, "pills-failed");
    ASSERT_TRUE(right) << "no pill right of the hub";
    hand().moveTo(*right, 6);
    hand().click();
    EXPECT_TRUE(waitUntil([&] { return typedText() == "K" + text; }, kDeadline))
        << "typed '" << typedText() << "'\n" << program->err() << logTail();
    // Another program reads it from the clipboard, once the ring is gone too.
    EXPECT_TRUE(waitForNoRing());
    EXPECT_EQ(sway().run({"/usr/bin/wl-paste", "--no-newline"}).value_or("(none)"), text);

    // The folder below the hub: clicked, the ring goes into it, its one petal in a seat of its
    // own; hovered and clicked, the petal types its keys.
    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(typeBoundChord());
    ASSERT_TRUE(waitForRing()) << program->err();
    auto closed = settledScreen();
    ASSERT_TRUE(closed);
    auto below = pillAlong(*closed, kRingAt, 0, 1);
    if (!below) snapshot(*closed, "pills-failed");
    ASSERT_TRUE(below) << "no pill below the hub";
    hand().moveTo(*below, 6);
    hand().click();
    const bool folderOpened = waitForScreen([&](platform::drawing::Bitmap& screen) {
        return !pillAlong(screen, kRingAt, 0, 1) && !pillsAround(screen).empty();
    });
    if (!folderOpened)
        if (auto screen = sway().screen()) snapshot(*screen, "folder-failed");
    ASSERT_TRUE(folderOpened) << "the folder never opened\n" << logTail();
    auto opened = settledScreen();
    ASSERT_TRUE(opened);
    snapshot(*opened, "folder");
    const auto petals = pillsAround(*opened);
    ASSERT_EQ(petals.size(), 1u) << "one petal";
    hand().moveTo(petals.front(), 6);
    hand().click();
    EXPECT_TRUE(waitUntil([&] { return typedText() == "K" + text + "J"; }, kDeadline))
        << "typed '" << typedText() << "'\n" << program->err() << logTail();
    EXPECT_TRUE(waitForNoRing());
    quit(*program);
}

// Keys typed at once after a pick, while the ring closes: the catcher that holds the keyboard
// for the ring takes them, and they still reach the terminal, each once, in the order typed,
// before the keys typed once the ring is gone.
TEST_F(WaylandPillsTest, KeysTypedRightAfterAPickReachTheTerminalInOrder) {
    editConfiguration([](platform::Json& json) {
        // The pill above the hub runs a script that leaves the keyboard alone.
        platform::Json* copy = findPill(json, "Copy");
        ASSERT_TRUE(copy);
        (*copy)["actionType"] = "shell";
        (*copy)["script"] = "echo picked > \"$HOME/picked.txt\"\n";
    });
    const fs::path typed = home() / "typed.txt";
    auto foot = terminal(typed);
    ASSERT_TRUE(terminalFocused(typed)) << foot->err();
    auto program = launch("keys-after-pick");
    ASSERT_TRUE(warmed(*program)) << program->err();

    // Letters and a space, none of them a key of the ring (its digits switch layers, W A S D
    // aim): h e l l o, space, t; then x once the ring is gone.
    const std::vector<std::uint32_t> keys = {35, 18, 38, 38, 24, 57, 20};
    std::string expected;
    for (int pick = 0; pick < 3; ++pick) {
        SCOPED_TRACE("pick " + std::to_string(pick + 1));
        ASSERT_TRUE(onPillAboveHub(*program));
        // Clicked, and typed at once on the same connection: the compositor hands the keys to
        // the catcher before the program has read the click.
        hand().click();
        ASSERT_TRUE(hand().type(keys));
        ASSERT_TRUE(waitForNoRing()) << program->err() << logTail();
        EXPECT_TRUE(waitUntil(
            [&] { return platform::Files::read(home() / "picked.txt").bytes == "picked\n"; },
            kDeadline))
            << "the pick ran its pill";
        fs::remove(home() / "picked.txt");
        expected += "hello tx";
        const std::string got = typedUpToAnX(typed);
        EXPECT_EQ(got, expected) << logTail();
        if (got != expected) break;
    }
    quit(*program);
}

// A key pill picked and keys typed at once after it, while the ring closes and its catcher goes:
// the terminal gets the pill's keys first, then every key typed, each once, in the order typed,
// whether the catcher took it or the terminal straight from the keyboard.
TEST_F(WaylandPillsTest, AKeyPillsKeysComeBeforeTheKeysTypedRightAfterIt) {
    editConfiguration([](platform::Json& json) {
        platform::Json* copy = findPill(json, "Copy");
        ASSERT_TRUE(copy);
        (*copy)["hotkey"] = "shift+k";
    });
    keysTypedRightAfterPicks("key-pill-then-keys");
}

// The same with the pill's keys held back by a short undo window: the catcher waits for them
// through it.
TEST_F(WaylandPillsTest, AKeyPillsKeysAfterItsUndoWindowComeBeforeTheKeysTypedMeanwhile) {
    editConfiguration([](platform::Json& json) {
        platform::Json* copy = findPill(json, "Copy");
        ASSERT_TRUE(copy);
        (*copy)["hotkey"] = "shift+k";
        (*copy)["undoSeconds"] = 0.2;
    });
    keysTypedRightAfterPicks("undone-key-pill-then-keys");
}

// The hold mode, the chord held on the hand's own keyboard (Super, Shift, T) as a user holds it:
// its press opens the ring, the pill above the hub is hovered while it stays held, and its
// release (Sway's release binding) fires that pill: its keys reach the terminal once, and the
// ring closes.
TEST_F(WaylandPillsTest, TheHoveredKeyPillFiresAtTheHeldTriggersRelease) {
    editConfiguration([](platform::Json& json) {
        json["triggerMode"] = "hold";
        platform::Json* copy = findPill(json, "Copy");
        ASSERT_TRUE(copy);
        (*copy)["hotkey"] = "shift+k";
    });
    const fs::path typed = home() / "typed.txt";
    auto foot = terminal(typed);
    ASSERT_TRUE(terminalFocused(typed)) << foot->err();
    auto program = launch("held-trigger");
    ASSERT_TRUE(warmed(*program)) << program->err();
    const auto typedText = [&] { return platform::Files::read(typed).bytes; };
    ASSERT_TRUE(sway().message({"--", "bindsym", "--no-repeat", "Mod4+Shift+t",
                                triggerCommand("trigger", "main")}));
    ASSERT_TRUE(sway().message({"--", "bindsym", "--release", "Mod4+Shift+t",
                                triggerCommand("release", "main")}));

    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(hand().holdKeys({KEY_LEFTMETA, KEY_LEFTSHIFT, KEY_T}));
    const bool opened = waitForRing();
    auto shown = opened ? settledScreen() : sway().screen();
    ASSERT_TRUE(shown);
    if (!opened) snapshot(*shown, "held-trigger-failed");
    ASSERT_TRUE(opened) << program->err() << triggerLog();
    const auto above = pillAlong(*shown, kRingAt, 0, -1);
    ASSERT_TRUE(above) << "no pill above the hub";
    hand().moveTo(*above, 6);
    ASSERT_TRUE(hand().releaseKeys({KEY_T, KEY_LEFTSHIFT, KEY_LEFTMETA}));
    EXPECT_TRUE(waitUntil([&] { return typedText() == "K"; }, kDeadline))
        << "typed '" << typedText() << "'\n" << triggerLog() << program->err() << logTail();
    EXPECT_TRUE(waitForNoRing());
    // Later tests type the chord with no release of theirs bound.
    EXPECT_TRUE(sway().message({"--", "unbindsym", "--release", "Mod4+Shift+t"}));
    quit(*program);
}

}  // namespace
}  // namespace kestramond::realwayland

namespace kestramond::realwayland {
namespace {

// The first row of `screen` below `top` holding a run of at least `length` white pixels: a text
// field's face; its left end, the row and its right end.
struct FieldRun {
    int x0 = 0, y = 0, x1 = 0;
};
std::optional<FieldRun> whiteRun(const platform::drawing::Bitmap& screen, int top, int length) {
    for (int y = top; y < screen.height; ++y) {
        int run = 0;
        for (int x = 0; x < screen.width; ++x) {
            run = (screen.at(x, y) & 0xFFFFFFu) == 0xFFFFFFu ? run + 1 : 0;
            if (run >= length) {
                int end = x;
                while (end + 1 < screen.width && (screen.at(end + 1, y) & 0xFFFFFFu) == 0xFFFFFFu)
                    ++end;
                return FieldRun{x - run + 1, y, end};
            }
        }
    }
    return std::nullopt;
}

class WaylandTitledTest : public WaylandRealProcessFixture {
protected:
    // The settings window once Sway shows it and it is drawn at the size Sway gave it (a tile
    // over the whole output), with the screen then in `screen`; none if it never is.
    std::optional<TreeWindow> settingsDrawn(const ChildProgram& program,
                                            std::optional<platform::drawing::Bitmap>& screen) {
        std::optional<TreeWindow> shown;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (const auto& w : treeWindows())
                    if (w.appId == "kestramond") shown = w;
                return shown && shown->rect.width() > 200;
            },
            kDeadline))
            << program.err();
        if (!shown) return std::nullopt;
        // Its sidebar's light face at its left edge (a busy program draws it late, and a still
        // picture may still show it at the size it asked for).
        const bool drawn = waitUntil(
            [&] {
                for (const auto& w : treeWindows())
                    if (w.appId == "kestramond") shown = w;
                screen = settledScreen();
                if (!screen) return false;
                const std::uint32_t edge = screen->at(static_cast<int>(shown->rect.minX()) + 8,
                                                      static_cast<int>(shown->rect.midY()));
                return ((edge >> 16) & 0xFFu) > 0xC0 && ((edge >> 8) & 0xFFu) > 0xC0;
            },
            kDeadline);
        EXPECT_TRUE(drawn) << "the settings window never showed at the size Sway gave it";
        if (!drawn) return std::nullopt;
        return shown;
    }
};

// The settings window is an xdg toplevel Sway manages and decorates; a click in its field and
// keys typed reach it, a held key repeats, and what it adds is saved.
TEST_F(WaylandTitledTest, TheSettingsWindowOpensTakesClicksAndKeysAndSaves) {
    editConfiguration([](platform::Json&) {});
    auto program = launch("settings", {"--settings", "--tab", "More"});
    ASSERT_TRUE(launched(*program)) << program->err();
    std::optional<platform::drawing::Bitmap> screen;
    const std::optional<TreeWindow> shown = settingsDrawn(*program, screen);
    ASSERT_TRUE(shown);
    snapshot(*screen, "settings");
    // The ignored apps' field: the widest white face in the window.
    const auto field = whiteRun(*screen, static_cast<int>(shown->rect.minY()) + 40, 400);
    ASSERT_TRUE(field) << "no text field shows";
    hand().moveTo({field->x0 + 20.0, field->y + 6.0}, 4);
    hand().click();
    const std::string app = "org.example.Waylandapp";
    // Typing starts once the field took the click, as the user sees its caret.
    ASSERT_TRUE(type({app}));
    // A key held repeats, at the compositor's rate after its delay (600 ms), as the program
    // repeats it itself: the field gets more than the one press. Held long enough that a busy
    // program, which reads the press late, still holds it past the delay.
    ASSERT_TRUE(type({"-P", "p", "-s", "2500", "-p", "p"}));
    // Its Add button, right of it.
    hand().moveTo({field->x1 + 32.0, field->y + 6.0}, 4);
    hand().click();
    const fs::path config = home() / ".config/kestramond-alpha/config.json";
    EXPECT_TRUE(waitUntil(
        [&] { return platform::Files::read(config).bytes.find(app + "pp") != std::string::npos; },
        kDeadline))
        << program->err() << platform::Files::read(config).bytes;
    if (auto after = sway().screen()) snapshot(*after, "settings-typed");
    quit(*program);
}

// Sway places the settings window and tells no program where: the ring opened with the pointer
// over it opens under the pointer all the same, not where the window's own idea of its place
// would put it.
TEST_F(WaylandTitledTest, TheRingOpensUnderThePointerOverTheSettingsWindow) {
    editConfiguration([](platform::Json&) {});
    auto program = launch("settings-ring", {"--settings", "--tab", "More"});
    ASSERT_TRUE(launched(*program)) << program->err();
    std::optional<platform::drawing::Bitmap> screen;
    const std::optional<TreeWindow> shown = settingsDrawn(*program, screen);
    ASSERT_TRUE(shown);
    const platform::Point at(shown->rect.minX() + shown->rect.width() * 0.7,
                             shown->rect.minY() + shown->rect.height() * 0.4);
    hand().moveTo(at, 4);
    ASSERT_TRUE(typeBoundChord()) << sway().log();
    // The hub is a dark disc over the light window: most of a square at its middle is dark.
    const auto hubAt = [](const platform::drawing::Bitmap& screen, platform::Point p) {
        int dark = 0;
        for (int y = static_cast<int>(p.y) - 15; y < static_cast<int>(p.y) + 15; ++y)
            for (int x = static_cast<int>(p.x) - 15; x < static_cast<int>(p.x) + 15; ++x) {
                const std::uint32_t rgb = screen.at(x, y);
                if (((rgb >> 16) & 0xFFu) < 0x40 && ((rgb >> 8) & 0xFFu) < 0x40 &&
                    (rgb & 0xFFu) < 0x40)
                    ++dark;
            }
        return dark > 450;
    };
    const bool under = waitForScreen([&](platform::drawing::Bitmap& s) { return hubAt(s, at); });
    if (auto now = sway().screen()) snapshot(*now, "ring-over-settings");
    EXPECT_TRUE(under) << "the ring's hub is not under the pointer" << program->err()
                       << triggerLog();
    ASSERT_TRUE(type({"-k", "Escape"}));
    quit(*program);
}

}  // namespace
}  // namespace kestramond::realwayland

namespace kestramond::realwayland {
namespace {

class WaylandPanelTest : public WaylandRealProcessFixture {};

// The side panel, opened by a pill, is a borderless window on the right of the screen that takes
// the hand's clicks.
TEST_F(WaylandPanelTest, TheSidePanelOpensFromAPillAndTakesClicks) {
    editConfiguration([](platform::Json& json) {
        platform::Json* redo = findPill(json, "Redo");
        ASSERT_TRUE(redo);
        (*redo)["actionType"] = "settings";
    });
    auto program = launch("panel");
    ASSERT_TRUE(warmed(*program)) << program->err();
    auto before = sway().screen();
    ASSERT_TRUE(before);
    hand().moveTo(kRingAt, 4);
    ASSERT_TRUE(typeBoundChord());
    ASSERT_TRUE(waitForRing()) << program->err();
    auto shown = settledScreen();
    ASSERT_TRUE(shown);
    auto below = pillAlong(*shown, kRingAt, 0, 1);
    ASSERT_TRUE(below) << "no pill below the hub";
    hand().moveTo(*below, 6);
    hand().click();
    // The panel comes in on the right.
    const platform::Rect right(Sway::kWidth - 300, 100, 280, Sway::kHeight - 200);
    std::optional<platform::drawing::Bitmap> panel;
    ASSERT_TRUE(waitForScreen([&](platform::drawing::Bitmap& screen) {
        if (ringShows(screen, kRingAt) || brightPixels(screen, right) < 2000) return false;
        panel = screen;
        return true;
    })) << program->err();
    panel = settledScreen();
    ASSERT_TRUE(panel);
    snapshot(*panel, "side-panel");
    // Its second tab, clicked, shows that tab's page: the panel's face changes, nothing else.
    const platform::Rect face(Sway::kWidth - 420, 140, 400, Sway::kHeight - 160);
    const auto differs = [&](const platform::drawing::Bitmap& a, const platform::drawing::Bitmap& b,
                             const platform::Rect& r) {
        long n = 0;
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x)
                n += a.at(x, y) != b.at(x, y) ? 1 : 0;
        return static_cast<double>(n) / (r.width() * r.height());
    };
    hand().moveTo({Sway::kWidth - 299.0, 90}, 6);
    hand().click();
    EXPECT_TRUE(waitForScreen([&](platform::drawing::Bitmap& screen) {
        return differs(screen, *panel, face) > 0.05;
    })) << program->err();
    if (auto after = settledScreen()) {
        snapshot(*after, "side-panel-tab");
        EXPECT_LT(differs(*after, *panel, platform::Rect(0, 0, 700, Sway::kHeight)), 0.01)
            << "the rest of the screen stays";
    }
    quit(*program);
}

}  // namespace
}  // namespace kestramond::realwayland
