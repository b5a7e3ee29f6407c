// A folder on the ring of a real Kestramond on X11, driven through XTest as a user's hands: the
// folder opens, its inner pill is hovered and committed (a script of the user's writes a file),
// and the hub takes the ring back out of the folder to the pills it started with.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <filesystem>
#include <string>

#include "Platform/foundation/Files.h"
#include "Platform/testing/Probe.h"
#include "tests/app/x11_realprocess/X11RealProcessFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using namespace realx11;

class X11FolderTest : public X11RealProcessFixture {
protected:
    // The first pill (straight above the hub) becomes the folder "Tools" whose first pill (again
    // straight above the hub once the folder shows) runs a script writing `written`.
    void makeFolder(const std::function<void(platform::Json&)>& alsoEdit = {}) {
        editConfiguration([&](platform::Json& json) {
            if (findPill(json, "Tools")) {
                if (alsoEdit) alsoEdit(json);
                return;
            }
            platform::Json* copy = findPill(json, "Copy");
            platform::Json* paste = findPill(json, "Paste");
            ASSERT_TRUE(copy && paste);
            platform::Json inner = *paste;
            inner["label"] = "Write";
            inner["id"] = "6A0E9C4B-1F1D-4C39-9E55-0D3C9A1E7B21";
            inner["actionType"] = "shell";
            inner["script"] = "print -r -- \"from the folder\" > \"$HOME/" + written + "\"\n";
            platform::Json other = *paste;
            other["label"] = "Other";
            other["id"] = "2C7E1B9A-5D4F-4A63-8B0E-7F1C2D3E4A5B";
            (*copy)["label"] = "Tools";
            (*copy)["actionType"] = "submenu";
            (*copy)["icon"] = "folder";
            (*copy)["hotkey"] = "";
            (*copy)["children"] = platform::Json::array({inner, other});
            if (alsoEdit) alsoEdit(json);
        });
        keepDiagnosticLog();
    }
    // Whether the program said it opened the folder (closed it) `times` times by now.
    bool folderOpened(int times = 1) {
        return waitForLogged("[SUBMENU] enterSubmenu label='Tools'", times);
    }
    bool folderClosed(int times = 1) {
        return waitForLogged("[EMERGE] pulse from popSubmenu()", times);
    }
    bool innerPillRan() {
        return waitUntil(
            [&] {
                return platform::Files::read(home() / written).bytes == "from the folder\n";
            },
            kDeadline);
    }
    std::string why(ChildProgram& program) {
        return program.err() + "\n--- diagnostic log ---\n" + diagnosticLog();
    }

    const std::string written = "written-by-the-folder.txt";
};

// Opened by a click, the folder shows its own pills; the hub takes the ring back to the pills it
// opened with, and the folder opens again; its inner pill, hovered, then clicked, runs.
TEST_F(X11FolderTest, AFolderOpensByClickGoesBackByTheHubAndItsPillRuns) {
    makeFolder();
    ChildProgram program(KESTRAMOND_EXECUTABLE, home(), "folder-click");
    ASSERT_TRUE(launched(program)) << program.err();
    ASSERT_TRUE(ringParked()) << program.err();
    client().moveTo(800, 500);
    const std::optional<Client::Shown> shown = typeChordForRing();
    ASSERT_TRUE(shown) << why(program);
    const std::optional<platform::drawing::Bitmap> root = settledScreen(*shown);
    ASSERT_TRUE(root);
    const int x = static_cast<int>(shown->root.midX());
    const int hubY = static_cast<int>(shown->root.midY());
    const std::optional<int> folderY = pillAboveHub(*shown);
    ASSERT_TRUE(folderY) << "no pill above the hub";

    client().moveTo(x, *folderY);
    client().button(1, true);
    client().button(1, false);
    ASSERT_TRUE(folderOpened()) << why(program);
    client().moveTo(x, hubY);
    std::optional<platform::drawing::Bitmap> inside = settledScreen(*shown);
    ASSERT_TRUE(inside);
    EXPECT_GT(changed(*root, *inside, shown->root), 0.01) << "the screen shows no folder";
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(*inside, 1, "folder open on X")
                    .writePng(platform::testing::snapshotPath("folder-open-on-x", "x11")));

    // The hub goes back out of the folder.
    client().button(1, true);
    client().button(1, false);
    ASSERT_TRUE(folderClosed()) << why(program);
    const std::optional<platform::drawing::Bitmap> back = settledScreen(*shown);
    ASSERT_TRUE(back);
    EXPECT_LT(changed(*root, *back, shown->root), 0.01) << "the ring is not back to its pills";
    EXPECT_TRUE(ring()) << "going back keeps the ring open";

    // Again into the folder; its first pill, hovered, then clicked.
    client().moveTo(x, *folderY);
    client().button(1, true);
    client().button(1, false);
    ASSERT_TRUE(folderOpened(2)) << why(program);
    client().moveTo(x, hubY);
    inside = settledScreen(*shown);
    ASSERT_TRUE(inside);
    const std::optional<int> innerY = pillAboveHub(*shown);
    ASSERT_TRUE(innerY) << "no pill above the hub in the folder";
    client().moveTo(x, *innerY + 4);
    const std::optional<platform::drawing::Bitmap> hovered = settledScreen(*shown);
    ASSERT_TRUE(hovered) << "the hovered ring never stands still";
    EXPECT_GT(changed(*inside, *hovered, shown->root), 0.002) << "the hover does not show";
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(*hovered, 1, "folder pill hovered on X")
                    .writePng(platform::testing::snapshotPath("folder-hover-on-x", "x11")));
    client().button(1, true);
    client().button(1, false);
    EXPECT_TRUE(innerPillRan()) << why(program);
    EXPECT_TRUE(noRing()) << "the pick closes the ring";
    quit(program);
}

}  // namespace
}  // namespace kestramond

namespace kestramond {
namespace {

// The other ways the folder opens where the configuration says so, each in a program of its own:
// in the hold mode, resting on it with the chord held (the dwell) and releasing the chord over it;
// with hover opening, the hover alone; and the direction keys, Up pressed and released. Inside,
// the folder's own pill runs (a click, or Up again), or the chord's release on the hub goes back.
TEST_F(X11FolderTest, AFolderOpensByDwellReleaseHoverAndDirectionKeys) {
    const std::vector<std::uint32_t> chord = {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L,
                                              XKB_KEY_Super_L, XKB_KEY_Tab};
    const auto press = [&](bool down) {
        if (down)
            for (std::uint32_t key : chord) client().key(key, true);
        else
            for (auto key = chord.rbegin(); key != chord.rend(); ++key) client().key(*key, false);
    };
    struct Case {
        const char* name;
        const char* mode;
        bool hoverOpens;
        // Opens the ring and the folder "Tools" whose pill lies straight above the hub at
        // root (x, y); the hand is back on the hub afterwards.
        std::function<void(int x, int y)> open;
        // Goes on inside the folder: picks its inner pill, or goes back out of the folder.
        std::function<void(const Client::Shown&)> inside;
    };
    const auto clickInner = [&](const Client::Shown& shown) {
        ASSERT_TRUE(settledScreen(shown));
        ASSERT_TRUE(clickPillAboveHub(shown));
        EXPECT_TRUE(innerPillRan());
    };
    const Case cases[] = {
        {"the chord held on the folder (dwell)", "hold", false,
         [&](int x, int y) {
             client().moveTo(x, y);
             ASSERT_TRUE(folderOpened());
         },
         [&](const Client::Shown& shown) {
             // The hand glides back to the hub. It leaves it for the folder's pill and comes
             // back: the chord's release on the hub now goes back.
             const std::optional<platform::drawing::Bitmap> inside = settledScreen(shown);
             ASSERT_TRUE(inside);
             const std::optional<int> innerY = pillAboveHub(shown);
             ASSERT_TRUE(innerY);
             const int x = static_cast<int>(shown.root.midX());
             client().moveTo(x, *innerY + 4);
             ASSERT_TRUE(waitForScreen([&](const platform::drawing::Bitmap& screen) {
                 return changed(*inside, screen, shown.root) > 0.002;
             })) << "the hover does not show";
             client().moveTo(x, static_cast<int>(shown.root.midY()));
             ASSERT_TRUE(settledScreen(shown));
             press(false);
             EXPECT_TRUE(folderClosed());
             EXPECT_TRUE(ring()) << "going back keeps the ring open";
         }},
        {"the chord released over the folder", "hold", false,
         [&](int x, int y) {
             const std::optional<Client::Shown> shown = ring();
             ASSERT_TRUE(shown);
             const std::optional<platform::drawing::Bitmap> before = settledScreen(*shown);
             client().moveTo(x, y);
             // The hover shows before the chord comes up.
             ASSERT_TRUE(waitForScreen([&](const platform::drawing::Bitmap& screen) {
                 return changed(*before, screen, shown->root) > 0.002;
             }));
             press(false);
             ASSERT_TRUE(folderOpened());
         },
         clickInner},
        {"hover opening", "toggle", true,
         [&](int x, int y) {
             press(false);
             client().moveTo(x, y);
             ASSERT_TRUE(folderOpened());
         },
         clickInner},
        {"the direction keys", "toggle", false,
         [&](int, int) {
             press(false);
             client().key(XKB_KEY_Up, true);
             client().key(XKB_KEY_Up, false);
             ASSERT_TRUE(folderOpened());
         },
         [&](const Client::Shown& shown) {
             ASSERT_TRUE(settledScreen(shown));
             client().key(XKB_KEY_Up, true);
             client().key(XKB_KEY_Up, false);
             EXPECT_TRUE(innerPillRan());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeFolder([&](platform::Json& json) {
            json["triggerMode"] = c.mode;
            json["folderOpensOnHover"] = c.hoverOpens;
        });
        platform::Files::remove(home() / written);
        platform::Files::remove(home() / ".cache/Kestramond/debug.log");
        ChildProgram program(KESTRAMOND_EXECUTABLE, home(), std::string("folder-") + c.mode);
        ASSERT_TRUE(launched(program)) << program.err();
        ASSERT_TRUE(ringParked()) << program.err();
        client().moveTo(800, 500);
        press(true);
        const std::optional<Client::Shown> shown = waitForRing();
        ASSERT_TRUE(shown) << why(program);
        const std::optional<int> folderY = pillAboveHub(*shown);
        ASSERT_TRUE(folderY) << "no pill above the hub";
        const int x = static_cast<int>(shown->root.midX());
        const auto failures = [] {
            return ::testing::UnitTest::GetInstance()->current_test_info()->result()
                ->total_part_count();
        };
        const int before = failures();
        c.open(x, *folderY);
        if (failures() == before) c.inside(*shown);
        if (failures() != before) ADD_FAILURE() << why(program);
        press(false);
        client().key(XKB_KEY_Escape, true);
        client().key(XKB_KEY_Escape, false);
        EXPECT_TRUE(noRing());
        quit(program);
    }
}

}  // namespace
}  // namespace kestramond
