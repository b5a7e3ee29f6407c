// The value field and its shared pieces: the form per kind, the app chooser row, the script
// editor's prompt, the file drop on the form, the chooser's starting folder, the application
// bundle behind an app, the copy of an adopted icon, and the switch redraw.

#include <gtest/gtest.h>

#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/SwitchRedraw.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/windows/WindowCommand.h"
#include "KestramondCore/kinds/FilePill.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/editor/EditorFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
namespace fs = std::filesystem;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

class ValueFormsTest : public EditorFixture {
protected:
    void TearDown() override {
        host_.reset();
        EditorFixture::TearDown();
    }
    Probe& show(AddShortcutSheet sheet, double width = 900, double height = 760) {
        host_ = std::make_unique<ui::HostingView>(ui::View(sheet));
        host_->setFrame({0, 0, width, height});
        host_->updateNow();
        probe_.emplace(*host_);
        return *probe_;
    }
    Probe& probe() {
        runUntilIdle();
        host_->updateNow();
        return *probe_;
    }
    AddShortcutSheet editing(SliceConfig pill, bool stepMode = false) {
        AddShortcutSheet s;
        s.original = std::move(pill);
        s.stepMode = stepMode;
        return s;
    }
    fs::path writeImage(const std::string& name) {
        const fs::path path = fs::path(platform::Paths::home()) / name;
        platform::drawing::Bitmap bitmap(4, 4);
        for (auto& px : bitmap.pixels) px = 0xFF3366CCu;
        EXPECT_TRUE(platform::drawing::Image::fromBitmap(bitmap, 1).writePng(path));
        return path;
    }
    std::unique_ptr<ui::HostingView> host_;
    std::optional<Probe> probe_;
};

// This test verifies the form per kind on the edited pill: the app row (its empty look, no
// button without a picker), the single-line field's prompt, the script editor's prompt for paste
// and none for type in step mode, the window action button, the step count, the folder rows.
TEST_F(ValueFormsTest, FormPerKind) {
    {
        auto& p = show(editing(formPill("launch")));
        EXPECT_TRUE(p.find(tag("appBrowseRow")).contains(text("No app chosen")));
        EXPECT_FALSE(p.exists(tag("chooseApp"))) << "no picker, no button";
        EXPECT_TRUE(p.exists(platform::testing::symbol("app.dashed")));
    }
    {
        AddShortcutSheet s = editing(formPill("launch"));
        s.original->bundleId = "com.example.notes";
        s.onPickApp = [](AddShortcutSheet::AppChosen) {};
        auto& p = show(s);
        EXPECT_TRUE(p.find(tag("appBrowseRow")).contains(text("Notes")));
        EXPECT_TRUE(p.find(tag("chooseApp")).contains(text("Change…")));
        platform::testing::snapshotPng(*host_, "value-app-row", 2, "editor");
    }
    {
        auto& p = show(editing(formPill("paste"), true));
        EXPECT_TRUE(p.find(tag("scriptEditor")).contains(text("Text to paste")));
        EXPECT_EQ(p.find(tag("scriptEditor")).find(text("Text to paste")).font().design,
                  platform::drawing::FontDesign::default_);
        platform::testing::snapshotPng(*host_, "value-paste-step", 2, "editor");
    }
    {
        auto& p = show(editing(formPill("typeText"), true));
        EXPECT_FALSE(p.exists(tag("scriptPrompt")));
    }
    {
        auto& p = show(editing(formPill("window", "left-half")));
        EXPECT_TRUE(p.find(tag("windowCommandButton"))
                        .contains(text(WindowCommands::label(*WindowCommands::fromRawValue(
                            "left-half")))));
    }
    {
        auto& p = show(editing(formPill("window", "no-such-command")));
        EXPECT_TRUE(p.find(tag("windowCommandButton")).contains(text("Choose a window action")));
    }
    {
        SliceConfig seq = formPill("sequence");
        seq.steps = std::vector<SequenceStep>{{Uuid::random(), "text", "hi", std::nullopt}};
        auto& p = show(editing(seq));
        EXPECT_TRUE(p.exists(text("1 step — run top to bottom, below")));
    }
    {
        SliceConfig folder = formPill("submenu");
        folder.children = std::vector<SliceConfig>{formPill("url", "https://a.example")};
        AddShortcutSheet s = editing(folder);
        int opened = 0;
        s.onConfigureChildren = [&] { ++opened; };
        auto& p = show(s);
        EXPECT_TRUE(p.exists(text("1 pill inside")));
        p.find(tag("configureChildren")).press();
        EXPECT_EQ(opened, 1);
    }
    {
        AddShortcutSheet fresh;
        AddShortcutSheet::EditState st = fresh.initialState();
        (void)st;
        SliceConfig folder = formPill("submenu");
        folder.children = std::vector<SliceConfig>{formPill("url", "https://a.example"),
                                                   formPill("url", "https://b.example")};
        auto& p = show(editing(folder));
        EXPECT_TRUE(p.exists(text("2 pills inside")));
        EXPECT_TRUE(p.find(tag("configureChildren")).isDisabled()) << "no children editor";
    }
}

// This test verifies the layout picture: 220 points wide, as high as the pill size kept within
// 62 to 90 points.
TEST_F(ValueFormsTest, LayoutPictureFollowsThePillSize) {
    for (const auto& [size, height] : {std::pair{50.0, 62.0}, {75.0, 75.0}, {120.0, 90.0}}) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.appearance.pillSize = size;
        ConfigManager::shared().save(copy);
        auto& p = show(editing(formPill("layout")));
        const auto frame = p.find(tag("layoutPicture")).frame();
        EXPECT_DOUBLE_EQ(frame.width(), 220) << size;
        EXPECT_DOUBLE_EQ(frame.height(), height) << size;
    }
}

// This test verifies the file drop on the form: taken while the kind is "file" (the path and the
// name follow), refused otherwise.
TEST_F(ValueFormsTest, FileDropsOnTheForm) {
    auto& p = show(editing(formPill("file", "/Users/me/Old.txt")));
    EXPECT_TRUE(p.find(tag("actionsForm")).drop({ui::DropItem::file("/Users/me/Plan.md")}));
    auto& q = probe();
    EXPECT_TRUE(q.find(tag("fileBox")).contains(text("Plan.md")));
    platform::testing::snapshotPng(*host_, "value-file-box", 2, "editor");
    auto& u = show(editing(formPill("url", "https://a.example")));
    EXPECT_FALSE(u.find(tag("actionsForm")).drop({ui::DropItem::file("/Users/me/Plan.md")}));
}

TEST(ValueFormsRules, ChooserStartFolder) {
    const std::function<bool(const std::string&)> exists = [](const std::string& p) {
        return p == "/Users/me" || p == "/Users" || p == "/Volumes/Disk";
    };
    EXPECT_EQ(FilePill::startFolder("/Users/me/Gone/file.txt", exists, platform::Paths::homeOf), "/Users/me");
    EXPECT_EQ(FilePill::startFolder("/Users/me", exists, platform::Paths::homeOf), "/Users") << "never the path itself";
    EXPECT_EQ(FilePill::startFolder("/Volumes/Disk/a/", exists, platform::Paths::homeOf), "/Volumes/Disk");
    EXPECT_EQ(FilePill::startFolder("/Nowhere/x", exists, platform::Paths::homeOf), std::nullopt) << "never /";
    EXPECT_EQ(FilePill::startFolder("", exists, platform::Paths::homeOf), std::nullopt);
    EXPECT_EQ(FilePill::startFolder("/", exists, platform::Paths::homeOf), std::nullopt);
    const std::function<bool(const std::string&)> docs = [](const std::string& p) {
        return p == platform::Paths::home().string() + "/Docs";
    };
    EXPECT_EQ(FilePill::startFolder("~/Docs/x", docs, platform::Paths::homeOf),
              platform::Paths::home().string() + "/Docs");
}

// This test verifies the bundle behind an app: its identifier and display name, the file name
// when it has no name, none when the path is no application.
TEST_F(ValueFormsTest, AppInfoOfABundle) {
    EXPECT_EQ(AddShortcutSheet::appInfo("/Applications/Notes.app"),
              (AddShortcutSheet::AppInfo{"com.example.notes", "Notes"}));
    EXPECT_EQ(AddShortcutSheet::appInfo("file:///Applications/Notes.app/"),
              (AddShortcutSheet::AppInfo{"com.example.notes", "Notes"}));
    desktop().installedApps["com.example.bare"] = {0, "com.example.bare", "",
                                                   "/Applications/Bare Tool.app", ""};
    EXPECT_EQ(AddShortcutSheet::appInfo("/Applications/Bare Tool.app"),
              (AddShortcutSheet::AppInfo{"com.example.bare", "Bare Tool"}));
    EXPECT_FALSE(AddShortcutSheet::appInfo("/tmp/readme.txt"));
}

// This test verifies adopting an icon: the copy is named after the file, its size and its
// lower-case extension, is reused when adopted again, and empties the custom icon cache; a
// file that is not an image, or has another extension, gives none.
TEST_F(ValueFormsTest, AdoptingAnIconFile) {
    const fs::path source = writeImage("Logo Big.PNG");
    const auto size = platform::Files::size(source);
    ASSERT_TRUE(size);
    CustomIconCache::cache().set(std::nullopt, "/somewhere/else.png");
    const auto copied = AddShortcutSheet::adoptIconFile(source.string());
    ASSERT_TRUE(copied);
    EXPECT_EQ(fs::path(*copied),
              AppPaths::configDir() / "icons" / ("Logo Big-" + std::to_string(*size) + ".png"));
    EXPECT_TRUE(platform::Files::exists(*copied));
    EXPECT_FALSE(CustomIconCache::cache().value("/somewhere/else.png").has_value()) << "the cache emptied";
    EXPECT_EQ(AddShortcutSheet::adoptIconFile("file://" + source.string()), copied) << "reused";

    const fs::path notImage = fs::path(platform::Paths::home()) / "fake.png";
    ASSERT_TRUE(platform::Files::write(notImage, "not a picture"));
    EXPECT_FALSE(AddShortcutSheet::adoptIconFile(notImage.string()));
    const fs::path notes = fs::path(platform::Paths::home()) / "notes.txt";
    ASSERT_TRUE(platform::Files::write(notes, "hello"));
    EXPECT_FALSE(AddShortcutSheet::adoptIconFile(notes.string()));
    fs::copy_file(source, fs::path(platform::Paths::home()) / "logo.bmp");
    EXPECT_FALSE(AddShortcutSheet::adoptIconFile((fs::path(platform::Paths::home()) / "logo.bmp")
                                                      .string()))
        << "not one of the nine types";
}

struct ValueFormsCounted {
    int* evaluations;
    ui::View body(ui::Context&) const {
        ++*evaluations;
        return ui::Text("switch");
    }
};

// This test verifies the switch redraw: the switch is built once more on the main-queue turn
// after it first shows, and not again.
TEST_F(ValueFormsTest, SwitchRedrawBuildsOnceMore) {
    int evaluations = 0;
    host_ = std::make_unique<ui::HostingView>(
        ui::View(ValueFormsCounted{&evaluations}).modifier(SwitchRedraw{}));
    host_->setFrame({0, 0, 100, 40});
    host_->updateNow();
    EXPECT_EQ(evaluations, 1);
    runUntilIdle();
    host_->updateNow();
    EXPECT_EQ(evaluations, 2);
    runUntilIdle();
    host_->updateNow();
    EXPECT_EQ(evaluations, 2);
}

}  // namespace
}  // namespace kestramond::testing
