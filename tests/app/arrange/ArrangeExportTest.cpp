// Sharing the arranged layer as a preset file: the title and file name each menu gets, what the
// alert says about kept and left-out pills, the write, and the writes that must not happen.

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/CommunityPreset.h"
#include "Kestramond/overlays/FiredToast.h"
#include "KestramondCore/model/LayerRef.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace kestramond {
namespace {

using platform::Files;
using testing::ArrangeFixture;

// Runs the arrange mode's menu export from start to finish against a simulated desktop. Each test
// stores a menu and opens the ring on it with arrangeMenu(), queues answers for the dialogs it
// expects to accept or cancel, calls exportMenuToFile() and then runUntilIdle(). Only after that
// are the results read: the journal for alerts and file panels, the toasts, the log and the files
// under home(). Queued answers, journal and log are shared state, so loops over several cases must
// keep one case's entries from being counted in the next.
class ArrangeExport : public ArrangeFixture {
protected:
    // The ring arranges the start layer of `key`, named `name`, holding `rows`.
    void arrangeMenu(const std::string& key, const std::string& name,
                     std::vector<SliceConfig> rows) {
        // Edits a copy and saves it whole. The menu must exist before its start layer can be
        // looked up, so ensureMenu() comes first; `ref` is kept by value because it is still
        // needed after the copy has been moved away.
        RadialConfig copy = ConfigManager::shared().config();
        copy.ensureMenu(key);
        const LayerRef ref = *copy.editableStartRef(key);
        copy.setSlices(rows, ref);
        MenuLayers<SliceConfig>& menu = copy.menus.at(key);
        menu.layers[static_cast<std::size_t>(*menu.index(ref.layerID))].name = name;
        ConfigManager::shared().save(std::move(copy));
        Layer shown = layer(name, rows);
        // The shown layer takes the stored layer's ID, so the ring on screen and the saved
        // configuration mean the same layer.
        shown.id = ref.layerID;
        ring->stateForTesting().sessionMenu.key = key;
        openOn({shown});
        model->editArrangeMode = true;
    }
    static SliceConfig shell(const std::string& label) {
        SliceConfig p = pill(label);
        p.actionType = "shell";
        p.script = "rm -rf ~";
        return p;
    }
    std::filesystem::path target(const std::string& name) const { return home() / name; }
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const FiredToast::Info& info : FiredToast::shownInfos()) out.push_back(info.text);
        return out;
    }
};

// This test verifies the title of each menu: the alert's message, the suggested file name and
// the preset's name, through a whole save.
TEST_F(ArrangeExport, EachMenuGetsItsTitleAndFileName) {
    // Taken from the same lookup at run time, so the expected texts hold whatever display name
    // this machine gives the bundle ID.
    const std::string app = AppName::display("com.example.notes");
    struct Case {
        const char* name;
        std::string key;
        std::string layerName;
        std::string message;
        std::string file;
        std::string preset;
    };
    // A universal menu is titled by its layer and falls back to "Universal" when the layer has no
    // name. The control deck's row also names its layer "Work", to show that the name is ignored
    // there.
    const Case cases[] = {
        {"named universal layer", "universal", "Work", "Save your Work menu as a file",
         "work-menu.json", "Work menu"},
        {"unnamed universal layer", "universal", "", "Save your Universal menu as a file",
         "universal-menu.json", "Universal menu"},
        {"control deck", "deck", "Work", "Save your Control Deck menu as a file",
         "control-deck-menu.json", "Control Deck menu"},
        {"context menu", "ctx:com.example.notes", "", "Save " + app + "'s menu as a file",
         [&] {
             std::string f = app;
             // Same shape as the fixed file names above: lower case, with a hyphen for each space,
             // so a display name "My Notes" would give "my-notes-menu.json".
             for (char& c : f) c = c == ' ' ? '-' : static_cast<char>(std::tolower(c));
             return f + "-menu.json";
         }(),
         app + " menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeMenu(c.key, c.layerName, pills(2));
        // Without this, the second case would find two alerts and two panels and fail the counts
        // of one.
        journal().clear();
        // Both answers are queued before the export starts. The first button is "Save…", as the
        // button list checked below shows, and it leads on to the file panel.
        desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
        desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{target(c.file)});
        ring->arrangeMode().exportMenuToFile();
        runUntilIdle();
        const auto alerts = journal().effects<platform::sim::AlertShown>();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].messageText, c.message);
        EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Save…", "Cancel"}));
        EXPECT_TRUE(alerts[0].sheet);
        const auto panels = journal().effects<platform::sim::FilePanelShown>();
        ASSERT_EQ(panels.size(), 1u);
        EXPECT_EQ(panels[0].nameField, c.file);
        const platform::FileContents written = Files::read(target(c.file));
        // Stops the test here if there is no file, since decoding needs its bytes.
        ASSERT_TRUE(written.ok());
        const CommunityPreset preset = CommunityPreset::decode(written.bytes);
        EXPECT_EQ(preset.name, c.preset);
        EXPECT_EQ(preset.pills.size(), 2u);
        EXPECT_EQ(toasts().back(), "Saved " + c.file);
        // The log is not cleared in this loop; one match is still right because preset name and
        // file name differ from case to case.
        EXPECT_EQ(logged("[EXPORT] '" + c.preset + "' → " + c.file + ", 0 left out").size(), 1u);
    }
}

// This test verifies the alert's count and the left-out list: a shell pill on the layer and a
// script inside a folder are listed with their reasons and counted in the log line.
TEST_F(ArrangeExport, TheAlertListsWhatIsLeftOut) {
    struct Case {
        const char* name;
        std::vector<SliceConfig> rows;
        std::string info;
        std::size_t leftOut;
    };
    SliceConfig folder = pill("Tools");
    folder.actionType = "submenu";
    SliceConfig script = pill("Run");
    // No script text is set: the action type alone is enough for the pill to be left out.
    script.actionType = "applescript";
    folder.children = std::vector<SliceConfig>{pill("Keep"), script};
    const std::string tail =
        "\n\nSend the file to anyone with Kestramond. They drop it into their shared folder and its "
        "pills appear in their Pill Library.";
    // The count covers top-level pills: the folder counts as one and its kept child "Keep" adds
    // nothing, while the script inside it is still listed and counted as left out.
    const Case cases[] = {
        {"one shell pill of three",
         {pill("a"), shell("Wipe"), pill("b")},
         "2 pills go into the file.\n\nLeft out — a file must never carry these to someone else's "
         "Mac:\n• Wipe — runs a shell command" +
             tail,
         1},
        {"one kept pill", {pill("a")}, "1 pill go into the file." + tail, 0},
        {"a script in a folder",
         {folder},
         "1 pill go into the file.\n\nLeft out — a file must never carry these to someone else's "
         "Mac:\n• Run — runs a script" +
             tail,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrangeMenu("universal", "Work", c.rows);
        journal().clear();
        // The first and last cases both log ", 1 left out", so without this the last would find
        // two matches.
        forgetLogged();
        desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
        // Every case writes to the same file, replacing the one before. The checks after the loop
        // read what the last case wrote, so the folder case has to stay last.
        desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{target("out.json")});
        ring->arrangeMode().exportMenuToFile();
        runUntilIdle();
        const auto alerts = journal().effects<platform::sim::AlertShown>();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].informativeText, c.info);
        EXPECT_EQ(logged(", " + std::to_string(c.leftOut) + " left out").size(), 1u);
    }
    const CommunityPreset preset = CommunityPreset::decode(Files::read(target("out.json")).bytes);
    ASSERT_EQ(preset.pills.size(), 1u);
    ASSERT_TRUE(preset.pills[0].children);
    EXPECT_EQ(preset.pills[0].children->size(), 1u) << "the folder goes without its script";
}

// This test verifies the ways nothing is written: nothing shareable (a toast, no alert), the
// alert's Cancel, the save panel's Cancel.
TEST_F(ArrangeExport, NothingIsWrittenWhenTheUserDoesNotSave) {
    // The only pill is one that may not be shared, so the export ends before any dialog and no
    // answers are queued.
    arrangeMenu("universal", "Work", {shell("Wipe")});
    ring->arrangeMode().exportMenuToFile();
    runUntilIdle();
    EXPECT_EQ(toasts().back(), "Nothing shareable in this menu");
    EXPECT_EQ(FiredToast::shownInfos().back().hold, 2);
    EXPECT_TRUE(journal().effects<platform::sim::AlertShown>().empty());

    // Two shareable pills from here on; this arrangement serves both the alert's Cancel and the
    // panel's Cancel.
    arrangeMenu("universal", "Work", pills(2));
    desktop().queueAlertAnswer(platform::ModalResponses::alertSecondButton);
    ring->arrangeMode().exportMenuToFile();
    runUntilIdle();
    EXPECT_TRUE(journal().effects<platform::sim::FilePanelShown>().empty());

    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    // An empty optional is the panel's Cancel, where a list of paths would be its choice.
    desktop().queueFilePanelAnswer(std::nullopt);
    ring->arrangeMode().exportMenuToFile();
    runUntilIdle();
    // The journal is not cleared in this test, so this is the total: only the last of the three
    // exports reached the panel.
    EXPECT_EQ(journal().effects<platform::sim::FilePanelShown>().size(), 1u);
    EXPECT_TRUE(logged("[EXPORT]").empty());
    // Matches the two exports that got as far as the alert, not the three dialogs shown (two
    // alerts and one panel).
    EXPECT_EQ(logged("[DIALOG] host ended").size(), 2u);
}

// This test verifies the writes that fail or are refused: each is reported as a failure, with no
// "Saved" toast, and leaves what was on disk alone.
TEST_F(ArrangeExport, AFailedWriteIsReportedAsAFailure) {
    // The link points at this file, so a write that followed the link would replace "keep".
    Files::write(target("elsewhere.json"), "keep");
    std::filesystem::create_directories(home() / "folder.json");
    std::filesystem::create_symlink(target("elsewhere.json"), target("link.json"));
    struct Case {
        const char* name;
        std::filesystem::path url;
        bool inject;
        const char* why;
    };
    // Only the first case needs an injected fault; the others are turned down for the path itself.
    // The last would resolve to work-menu.json directly in home(), a place that could be written,
    // yet is refused for its "..".
    const Case cases[] = {
        {"the write fails", target("work-menu.json"), true, "FAILED"},
        {"a symbolic link", target("link.json"), false, "it is a symbolic link"},
        {"a folder", home() / "folder.json", false, "it is a folder"},
        {"a missing folder", home() / "missing" / "work-menu.json", false,
         "its folder does not exist"},
        {"a path that climbs out", home() / "sub" / ".." / "work-menu.json", false,
         "not a plain file path"},
    };
    arrangeMenu("universal", "Work", pills(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetLogged();
        if (c.inject) platform::FileFaults::inject(platform::FileOperation::write, c.url);
        desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
        desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{c.url});
        ring->arrangeMode().exportMenuToFile();
        runUntilIdle();
        // Faults are cleared before the checks, so they cannot reach the file reads below or the
        // next case.
        platform::FileFaults::clear();
        // The toast gives the file name without its folders: "missing/work-menu.json" is reported
        // as "work-menu.json".
        EXPECT_EQ(toasts().back(), "Could not save " + c.url.filename().string());
        EXPECT_EQ(logged(c.why).size(), 1u);
        // This is the end of the line a successful export logs for two shareable pills, so its
        // absence shows that no success was logged.
        EXPECT_TRUE(logged(", 0 left out").empty());
    }
    EXPECT_EQ(Files::read(target("elsewhere.json")).bytes, "keep") << "the link's target";
    EXPECT_TRUE(Files::info(home() / "folder.json")->isDirectory);
}

}  // namespace
}  // namespace kestramond
