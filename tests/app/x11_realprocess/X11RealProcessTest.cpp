// A real Kestramond on an Xvfb of the test's own: the main lane's chord typed through XTest opens
// the ring in an override-redirect window under the pointer, over its veil, a pill clicked there
// runs its script, Escape takes the ring away, SIGTERM ends the program; the first configuration's
// editing pills take Control, and a text pill pastes into an xterm and into a plain program (and
// xclip reads the clipboard it wrote, where what was copied before is not put back); a forced X11
// desktop without a server refuses to start, and the simulated desktop can be forced beside a
// server.
// Behind the ring, an xterm's text shows through the veil with a compositing manager and without
// one. These run alone (the program's guard stops other copies of itself) and wait for what they
// look for with deadlines, never with sleeps.
#include <signal.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/testing/TextClient.h"
#include "Platform/x11/testing/Xvfb.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

using namespace realx11;

using X11RealProcessTest = X11RealProcessFixture;

TEST_F(X11RealProcessTest, TheMainChordOpensTheRingUnderThePointerAndEscapeClosesIt) {
    editConfiguration([](platform::Json&) {});  // past the first run: no intro over the ring
    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "x11");
    ASSERT_TRUE(launched(program)) << program.err();
    EXPECT_NE(program.err().find("Kestramond: Desktop: X11 (display " + server().display() + ")"),
              std::string::npos)
        << program.err();
    ASSERT_TRUE(ringParked()) << program.err();

    client().moveTo(700, 400);
    // Another program puts the pointer elsewhere (a warp moves no device): the ring opens there
    // and leaves it there.
    client().warpTo(900, 500);
    const std::size_t parked = client().shownStates().size();
    const std::optional<Client::Shown> shown = typeChordForRing();
    ASSERT_TRUE(shown) << program.err();
    const platform::Point pointer = client().pointer();
    EXPECT_EQ(pointer, platform::Point(900, 500));
    EXPECT_LE(std::abs(shown->root.midX() - pointer.x), 2)
        << shown->root.midX() << " " << pointer.x;
    EXPECT_LE(std::abs(shown->root.midY() - pointer.y), 2)
        << shown->root.midY() << " " << pointer.y;
    EXPECT_EQ(shown->depth, 32);

    // The ring draws itself in over its veil: wait until its hub and pills show (settled, about
    // 700 pixels).
    platform::drawing::Bitmap screen;
    int bright = 0;
    EXPECT_TRUE(waitForScreen([&](platform::drawing::Bitmap& now) {
        std::swap(screen, now);
        bright = brightPixels(screen, shown->root);
        return bright > 500;
    })) << "the ring does not show: " << bright << " bright pixels where it is";
    // The server never showed the ring under its veil, not even while either came up.
    const auto window = veil();
    ASSERT_TRUE(window) << "no veil under the ring";
    const auto states = client().shownStates();
    for (std::size_t i = parked; i < states.size(); ++i) {
        const auto ringAt = std::find(states[i].begin(), states[i].end(), shown->id);
        const auto veilAt = std::find(states[i].begin(), states[i].end(), window->id);
        EXPECT_FALSE(ringAt != states[i].end() && veilAt != states[i].end() && ringAt < veilAt)
            << "the ring showed under its veil";
    }
    const fs::path snapshot = platform::testing::snapshotPath("ring-on-x", "x11");
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(screen, 1, "ring on X").writePng(snapshot));

    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    EXPECT_TRUE(noRing()) << program.err();

    program.signal(SIGTERM);
    ASSERT_TRUE(ends(program));
    EXPECT_EQ(program.exitStatus(), 0) << program.err();
}

// How alike two pictures of `rect` are (root coordinates): the correlation of their green
// channels, 1 for the same picture up to brightness and contrast, about 0 for unrelated ones.
double likeness(const platform::drawing::Bitmap& a, const platform::drawing::Bitmap& b,
                const platform::Rect& rect) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y)
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
            const double ga = (a.at(x, y) >> 8) & 0xFFu;
            const double gb = (b.at(x, y) >> 8) & 0xFFu;
            sa += ga, sb += gb, saa += ga * ga, sbb += gb * gb, sab += ga * gb, n += 1;
        }
    const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
    if (va <= 0 || vb <= 0) return 0;
    return (sab - sa * sb / n) / std::sqrt(va * vb);
}

// The mean of the green channel over `rect` (root coordinates).
double brightness(const platform::drawing::Bitmap& screen, const platform::Rect& rect) {
    double sum = 0, n = 0;
    for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y)
        for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
            sum += (screen.at(x, y) >> 8) & 0xFFu;
            n += 1;
        }
    return n > 0 ? sum / n : 0;
}

// An xterm showing lines of text in the screen's top-left corner, far from where the ring
// opens, under the veil: with a compositing manager and without one, its text shows through the
// veil. Without one, a hovered pill is drawn over the ring as it would be over a compositor.
TEST_F(X11RealProcessTest, TheVeilKeepsTheDesktopVisibleWithAndWithoutACompositor) {
    const std::string xterm = requiredTool("xterm");
    const std::string compositor = requiredTool("xcompmgr");
    ASSERT_FALSE(xterm.empty() || compositor.empty());
    // Past the first run: an intro window over the ring would stand for it in the pictures.
    editConfiguration([](platform::Json&) {});
    struct Case {
        bool composited;
        const char* picture;
    };
    for (const Case& c : {Case{false, "veil-no-compositor"}, Case{true, "veil-compositor"}}) {
        SCOPED_TRACE(c.picture);
        std::unique_ptr<ChildProgram> manager;
        if (c.composited) {
            manager = std::make_unique<ChildProgram>(compositor, home(), "xcompmgr");
            ASSERT_TRUE(waitUntil([&] { return client().composited(); }, kDeadline))
                << "xcompmgr did not take the screen";
        }
        const platform::Rect text(48, 48, 500, 120);
        ChildProgram terminal(
            xterm, home(), std::string("xterm-") + c.picture,
            {"-geometry", "56x10+40+40", "-fa", "DejaVu Sans Mono", "-fs", "18", "-bg", "white",
             "-fg", "black", "-hold", "-e", "/usr/bin/printf", "%s\\n",
             "Kestramond veil: the text stays visible", "MMMM WWWW 8888 ####",
             "the quick brown fox jumps over", "LAZY DOGS 0123456789"});
        // The xterm drawn whole: white with dark text, and the same in two pictures running.
        platform::drawing::Bitmap before = client().capture();
        ASSERT_TRUE(waitForScreen([&](platform::drawing::Bitmap& next) {
            const bool still = changed(next, before, text) == 0;
            std::swap(before, next);
            return still && brightness(before, text) > 150 &&
                   brightPixels(before, text) < text.width() * text.height() - 2000;
        })) << "the xterm shows no text";

        ChildProgram program(KESTRAMOND_EXECUTABLE, home(), std::string("veil-") + c.picture);
        ASSERT_TRUE(launched(program)) << program.err();
        ASSERT_TRUE(ringParked()) << program.err();
        client().moveTo(1400, 700);
        const std::optional<Client::Shown> shown = typeChordForRing();
        ASSERT_TRUE(shown) << program.err();
        // Settled: the ring and the veil are up and four pictures running agree (a frame takes
        // longer than a picture under the sanitizers).
        platform::drawing::Bitmap screen = client().capture();
        int still = 0;
        const auto settles = [&](const std::function<bool()>& also) {
            still = 0;
            return waitForScreen([&](platform::drawing::Bitmap& next) {
                const bool same =
                    changed(next, screen, shown->root) == 0 && changed(next, screen, text) == 0;
                still = same ? still + 1 : 0;
                std::swap(screen, next);
                return still >= 3 && also();
            });
        };
        ASSERT_TRUE(settles([&] { return brightPixels(screen, shown->root) > 500 && veil(); }))
            << "the ring does not settle over its veil";
        const double alike = likeness(before, screen, text);
        EXPECT_GT(alike, 0.6) << "the xterm's text does not show through the veil";
        EXPECT_GT(brightness(screen, text), 100) << "the xterm is blacked out";
        EXPECT_TRUE(platform::drawing::Image::fromBitmap(screen, 1, c.picture)
                        .writePng(platform::testing::snapshotPath(c.picture, "x11")));

        if (!c.composited) {
            // The first pill straight above the hub, hovered.
            const int x = static_cast<int>(shown->root.midX());
            const int hubY = static_cast<int>(shown->root.midY());
            std::optional<int> pillY;
            for (int y = hubY - 50; y > hubY - 250 && !pillY; --y)
                if (brightPixels(screen, platform::Rect(x - 4, y, 9, 1)) > 0) pillY = y;
            ASSERT_TRUE(pillY) << "no pill above the hub";
            client().moveTo(x, *pillY + 8);
            const platform::drawing::Bitmap settled = screen;
            EXPECT_TRUE(settles([&] { return changed(screen, settled, shown->root) > 0.002; }))
                << "the hover does not show";
            const platform::drawing::Bitmap& hovered = screen;
            EXPECT_TRUE(platform::drawing::Image::fromBitmap(hovered, 1, "hover on X")
                            .writePng(platform::testing::snapshotPath("hover-on-x", "x11")));
        }

        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        EXPECT_TRUE(noRing()) << program.err();
        program.signal(SIGTERM);
        ASSERT_TRUE(ends(program));
        EXPECT_EQ(program.exitStatus(), 0) << program.err();
    }
}

TEST_F(X11RealProcessTest, AShellPillClickedThroughXTestRunsItsScript) {
    // The shipped configuration, its first pill (straight above the hub) made a script.
    const fs::path config = firstConfiguration();
    platform::Json json = platform::Json::parse(platform::Files::read(config).bytes);
    ASSERT_TRUE(makeShellPill(json, "Copy",
                              "print -r -- \"$ZSH_NAME picked\" > \"$HOME/picked-by-pill.txt\"\n"));
    // Past the first run: no intro or onboarding window over the ring.
    json["onboardingDone"] = true;
    json["onboardingVersion"] = 1;
    ASSERT_TRUE(platform::Files::write(config, json.dump(2)));

    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "picker");
    ASSERT_TRUE(launched(program)) << program.err();
    ASSERT_TRUE(ringParked()) << program.err();
    client().moveTo(700, 400);
    const std::optional<Client::Shown> shown = typeChordForRing();
    ASSERT_TRUE(shown) << program.err();

    ASSERT_TRUE(clickPillAboveHub(*shown)) << "no pill above the hub";

    const fs::path made = home() / "picked-by-pill.txt";
    EXPECT_TRUE(
        waitUntil([&] { return platform::Files::read(made).bytes == "zsh picked\n"; }, kDeadline))
        << program.err();
    EXPECT_TRUE(noRing()) << "the pick closes the ring";

    program.signal(SIGTERM);
    ASSERT_TRUE(ends(program));
    EXPECT_EQ(program.exitStatus(), 0) << program.err();
}

TEST_F(X11RealProcessTest, TheFirstConfigurationsEditingPillsTakeControl) {
    platform::Json json = platform::Json::parse(platform::Files::read(firstConfiguration()).bytes);
    const std::pair<const char*, const char*> pills[] = {
        {"Copy", "ctrl+c"}, {"Paste", "ctrl+v"},      {"Cut", "ctrl+x"},
        {"Undo", "ctrl+z"}, {"Redo", "ctrl+shift+z"}, {"Select All", "ctrl+a"},
    };
    for (const auto& [label, hotkey] : pills) {
        const platform::Json* pill = findPill(json, label);
        ASSERT_TRUE(pill) << label;
        EXPECT_EQ((*pill)["hotkey"], hotkey) << label;
    }
}

TEST_F(X11RealProcessTest, ATextPillPastesIntoAnXtermAndIntoAPlainProgram) {
    ASSERT_TRUE(fs::exists("/usr/bin/xterm") && fs::exists("/usr/bin/xclip"))
        << "scripts/setup installs xterm and xclip";
    const fs::path config = firstConfiguration();
    platform::Json json = platform::Json::parse(platform::Files::read(config).bytes);
    const std::string text = "pasted by a pill: grüße ✓";
    platform::Json* pill = findPill(json, "Copy");
    ASSERT_TRUE(pill);
    (*pill)["actionType"] = "paste";
    (*pill)["script"] = text;
    json["onboardingDone"] = true;  // past the first run
    json["onboardingVersion"] = 1;
    ASSERT_TRUE(platform::Files::write(config, json.dump(2)));
    keepDiagnosticLog();

    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "into an xterm" : "into a plain program");
        // An xterm over the whole screen whose shell writes what it is typed (pasted) to a file;
        // a plain xterm has no clipboard paste key: this one pastes on Control+Shift+V, as
        // terminals do. Or a plain program with the focus, which pastes on Control+V.
        const fs::path typed = home() / "typed-into-xterm.txt";
        std::optional<ChildProgram> xterm;
        std::unique_ptr<platform::x11::testing::TextClient> editor;
        if (terminal) {
            xterm.emplace(
                "/usr/bin/xterm", home(), "xterm",
                std::vector<std::string>{"-display", server().display(), "-geometry", "320x84+0+0",
                                         "-T", "kmxterm", "-bg", "black", "-fg", "gray", "-xrm",
                                         "*VT100.translations: #override Ctrl Shift <Key>V: "
                                         "insert-selection(CLIPBOARD)",
                                         "-e", "sh", "-c",
                                         "stty -icanon; exec cat > '" + typed.string() + "'"});
            ASSERT_TRUE(waitUntil([&] { return fs::exists(typed); }, kDeadline)) << xterm->err();
            // Its shell runs before its window maps: under load, keys sent before then go to the
            // root window. Focus goes where the window is once it shows.
            ASSERT_TRUE(waitUntil(
                [&] {
                    for (const auto& shown : client().windows())
                        if (shown.name == "kmxterm" && shown.mapped) return true;
                    return false;
                },
                kDeadline))
                << "the xterm's window never showed";
            // Focus follows the pointer, onto the xterm under it.
            xcb_set_input_focus(client().raw(), XCB_INPUT_FOCUS_POINTER_ROOT,
                                XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
            client().sync();
        } else {
            editor = platform::x11::testing::TextClient::open(server().display(), "Gedit");
            ASSERT_TRUE(editor);
        }
        const auto received = [&]() -> std::optional<std::string> {
            if (terminal) return platform::Files::read(typed).bytes;
            if (editor->pastes().empty()) return std::nullopt;
            return editor->pastes()[0].text;
        };

        platform::Files::remove(home() / ".cache/Kestramond/debug.log");
        ChildProgram program(KESTRAMOND_EXECUTABLE, home(), terminal ? "paster" : "paster-plain");
        ASSERT_TRUE(launched(program)) << program.err();
        ASSERT_TRUE(ringParked()) << program.err();
        // Something another program copied before: the pill replaces it and does not put it back.
        const fs::path before = home() / "copied-before.txt";
        ASSERT_TRUE(platform::Files::write(before, "copied before"));
        ChildProgram copier("/usr/bin/xclip", home(), "xclip-in",
                            {"-display", server().display(), "-selection", "clipboard", "-i",
                             before.string()});
        ASSERT_TRUE(waitUntil([&] { return copier.ended(); }, kDeadline));
        client().moveTo(700, 400);
        const std::optional<Client::Shown> shown = typeChordForRing();
        ASSERT_TRUE(shown) << program.err();
        ASSERT_TRUE(clickPillAboveHub(*shown));
        EXPECT_TRUE(waitUntil([&] { return received() == text; }, kDeadline))
            << "got '" << received().value_or("nothing") << "'"
            << (program.ended() ? " (the program had ended)" : "") << "\n"
            << program.err();
        if (editor && !editor->pastes().empty()) {
            EXPECT_EQ(editor->pastes()[0].chord, "ctrl+v");
        }

        // Any other program reads it too, also once the ring is gone: the text stays.
        EXPECT_TRUE(noRing()) << "--- diagnostic log ---\n" << diagnosticLog();
        ChildProgram xclip("/usr/bin/xclip", home(), "xclip",
                           {"-display", server().display(), "-selection", "clipboard", "-o"});
        ASSERT_TRUE(waitUntil([&] { return xclip.ended(); }, kDeadline));
        EXPECT_EQ(xclip.out(), text);

        program.signal(SIGTERM);
        ASSERT_TRUE(ends(program));
        EXPECT_EQ(program.exitStatus(), 0) << program.err();
    }
}

TEST_F(X11RealProcessTest, TheServerGoingAwayEndsTheProgramAsSigtermDoes) {
    std::string why;
    auto own = Xvfb::start(why);
    ASSERT_TRUE(own) << why;
    ::setenv("DISPLAY", own->display().c_str(), 1);
    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "gone");
    ASSERT_TRUE(launched(program)) << program.err();
    ASSERT_TRUE(own->kill());
    ASSERT_TRUE(ends(program)) << program.err();
    EXPECT_EQ(program.exitStatus(), 0) << program.err();
    const std::string console = program.err();
    EXPECT_EQ(console.find("Kestramond: The X server went away; quitting.\n"),
              console.rfind("Kestramond: The X server went away; quitting.\n"))
        << console;
    EXPECT_NE(console.find("Kestramond: The X server went away; quitting.\n"), std::string::npos)
        << console;
    // As after SIGTERM: the running flag goes, so the next launch sees no crash.
    EXPECT_FALSE(fs::exists(home() / ".cache/Kestramond/running-com.kestramond.app.flag"));
}

TEST_F(X11RealProcessTest, AForcedDesktopIsHonouredOrRefused) {
    ChildProgram simulated(KESTRAMOND_EXECUTABLE, home(), "sim", {"--desktop", "sim"});
    ASSERT_TRUE(launched(simulated)) << simulated.err();
    EXPECT_NE(simulated.err().find("Kestramond: Desktop: simulated\n"), std::string::npos)
        << simulated.err();
    simulated.signal(SIGTERM);
    ASSERT_TRUE(ends(simulated));

    // A display nobody serves.
    ::setenv("DISPLAY", ":4049", 1);
    ChildProgram refused(KESTRAMOND_EXECUTABLE, home(), "refused", {"--desktop", "x11"});
    ASSERT_TRUE(ends(refused));
    EXPECT_EQ(refused.exitStatus(), 1);
    EXPECT_NE(refused.err().find("Kestramond: Cannot use the X11 desktop: no X server answers on "
                                 "display :4049.\n"),
              std::string::npos)
        << refused.err();
    EXPECT_EQ(refused.err().find("Kestramond: Launched."), std::string::npos);
}

}  // namespace
}  // namespace kestramond
