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
        return waitUntil([&] { return logged("[SUBMENU] enterSubmenu label='Tools'") >= times; },
                         kDeadline);
    }
    bool folderClosed(int times = 1) {
        return waitUntil([&] { return logged("[EMERGE] pulse from popSubmenu()") >= times; },
                         kDeadline);
    }
    int logged(const std::string& line) const {
        const std::string log = diagnosticLog();
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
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
