// The layout coverage run and the ring faces sheet: the scene list, the folder choice, the parked
// alternatives, a one-scene run's files and lines on the manual clock, the gate, and the faces
// sheet's sheets and files. The pictures are kept under build/snapshots/diagnostics/.

#include <filesystem>

#include "Kestramond/diagnostics/LayoutCoverage.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/testing/Probe.h"
#include "tests/app/diagnostics/ProbeFixture.h"

namespace kestramond::testing {
namespace {

// Holds the expected scene names in order, then runs the layout coverage and the ring faces sheet
// against menus built here. Tests of the parts call the scene list, the folder choice and the
// parked alternative directly. Tests of a run store menus, start it, move the manual clock on and
// then look at the logged lines, the picture files, the off-screen windows and the two
// LayoutShadow flags. Those flags are static, and a run sets them at its start and clears them
// some time after its last picture, so the clock steps matter.
const std::vector<std::string> kCoverageNames{
    "open", "opening", "overshoot", "open+tear", "opening+tear", "open+carry", "closing+carry",
    "open+confirm", "open+folderCarry", "closing", "closing+start", "closing+tear",
    "closing+fired", "closing+fired+undo", "root", "root+emerging", "root+lean", "root+hubTilt",
    "root+hubTilt+gooRed", "open+folderTilt+gooRed", "root+dialSpun", "root+dialHover",
    "root+dialTurning", "root+layerName", "root+hubTilt+hubX", "root+tear", "root+confirm",
    "root+carry", "root+fired", "root+fired+undo", "root+departing", "root+armed", "arrange",
    "arrange+drag", "arrange+preview", "arrange+preview\u2192shelf", "arrange+trade",
    "arrange+alt", "arrange+alt+drag", "arrange+alt+shelfPreview", "arrange+alt+promotion",
    "arrange+fan", "arrange+fan+drag", "arrange+fan+preview", "arrange+fan+preview\u2192shelf",
    "arrange+fan+shift", "arrange+fan+alt", "arrange+fan+alt+drag", "arrange+fan+pressedPlus",
    "arrange+fan+alt+promotion"};

class LayoutCoverageTest : public ProbeFixture {
protected:
    bool developerBuild() const override { return true; }
    void SetUp() override {
        ProbeFixture::SetUp();
        // The channel is written after the base setup and before a test starts a run, which is
        // skipped while the channel is off.
        if (layoutChannel())
            platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("LAYOUT"));
    }
    // Virtual so that LayoutCoverageOff can reuse this setup with the channel left out.
    virtual bool layoutChannel() const { return true; }

    // A ring of eight with a dial and two folders, the second seated off its order.
    static std::vector<SliceConfig> ring() {
        // Eight pills p0 to p7; index 1 and 4 become folders and 6 the dial. The tests rely on
        // these indexes, above all on 4 for the folder 'Seated'.
        std::vector<SliceConfig> r = pills("p", 8);
        r[1] = folder("Plain", 3);
        // Its two children get the slots 3 and 0, which a run logs as seats [3, 0]. 'Plain' keeps
        // its children as the helper made them, so only this folder is preferred.
        r[4] = folder("Seated", 2);
        (*r[4].children)[0].slot = 3;
        (*r[4].children)[1].slot = 0;
        r[6].actionType = "dial";
        r[6].icon = "";
        return r;
    }
    // Keeps a picture of the coverage folder under the snapshots.
    static void keep(const std::string& file, const std::string& as) {
        const std::filesystem::path from = LayoutCoverage::shotDir() / file;
        // A fatal assertion in a helper leaves only the helper: the copy is skipped and the
        // calling test goes on, marked as failed.
        ASSERT_TRUE(std::filesystem::exists(from)) << from;
        const std::filesystem::path to = platform::testing::snapshotPath(as, "diagnostics");
        // copy_file does not create folders, so the target's parent must exist first. Overwriting
        // lets a repeated run replace its old picture.
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    static std::vector<std::string> names(const std::vector<LayoutCoverage::Scene>& scenes) {
        std::vector<std::string> out;
        for (const auto& s : scenes) out.push_back(s.name);
        return out;
    }
};

TEST_F(LayoutCoverageTest, FiftyScenesInTheirOrderAndEighteenOfThemArrange) {
    const std::vector<SliceConfig> r = ring();
    // 4 is the index of 'Seated' in the ring, the folder the scenes open.
    const std::vector<LayoutCoverage::Scene> scenes =
        LayoutCoverage::scenes(r, 4, ConfigManager::shared().config().appearance);
    EXPECT_EQ(names(scenes), kCoverageNames);
    // 32 names do not start with "arrange", which leaves 50 - 32 = 18 that do.
    EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(),
                            [](const auto& s) { return !s.name.starts_with("arrange"); }),
              32);
    // Every scene builds on a model of its own, the live ring untouched.
    for (const LayoutCoverage::Scene& s : scenes) {
        // A fresh model for each scene keeps the state one setup leaves from reaching the next.
        KestramondModel m;
        LayoutCoverage::baseState(m, r, 4, ConfigManager::shared().config().appearance);
        // The setup builds on the base state, so it comes second. {550, 550} is the middle of the
        // 1100 × 1100 window a run opens.
        s.setup(m, 4, *r[4].children, {550, 550});
        EXPECT_TRUE(m.isOffscreenCopy) << s.name;
    }
}

TEST_F(LayoutCoverageTest, TheFolderIsTheNamedOneElseTheFirstSeatedOffItsOrder) {
    std::vector<SliceConfig> r = ring();
    SliceConfig notFolder = pill("Seated");
    notFolder.children = pills("k", 2);  // children, but not a "submenu"
    // Inserting at the front moves each index up by one: 'Plain' is now at 2 and 'Seated' at 5.
    r.insert(r.begin(), notFolder);
    // 'Plain' comes earlier at 2, but the folder with seats off their order wins.
    EXPECT_EQ(LayoutCoverage::chooseFolder(r, std::nullopt), 5);
    EXPECT_EQ(LayoutCoverage::chooseFolder(r, "Plain"), 2);
    EXPECT_EQ(LayoutCoverage::chooseFolder(r, "p0"), 5);  // not a folder: ignored
    (*r[5].children)[0].slot.reset();
    (*r[5].children)[1].slot.reset();
    // With the slots gone neither folder is seated off its order, so the first folder in the ring
    // is taken.
    EXPECT_EQ(LayoutCoverage::chooseFolder(r, std::nullopt), 2);
    EXPECT_EQ(LayoutCoverage::chooseFolder(pills("q", 3), std::nullopt), std::nullopt);
}

TEST_F(LayoutCoverageTest, AParkedAlternativeIsACopyOfTheNextPillUnlessOneIsSeated) {
    // The pill at index 1 receives the alternative. The pill after it wraps round to the start of
    // the list, which is why the copy carries the label a0.
    std::vector<SliceConfig> two = pills("a", 2);
    const std::optional<platform::Uuid> id = LayoutCoverage::parkAlt(two, 2, 2);
    ASSERT_TRUE(id);
    ASSERT_TRUE(two[1].altAction());
    // The returned id is that of the parked copy, so a caller can find it again.
    EXPECT_EQ(two[1].altAction()->id, *id);
    EXPECT_EQ(two[1].altAction()->label, "a0");
    EXPECT_EQ(two[1].altAction()->slot, 2);
    EXPECT_EQ(LayoutCoverage::parkAlt(two, 5, 4), id);  // seated already: kept
    EXPECT_EQ(two[1].altAction()->slot, 2);
    std::vector<SliceConfig> none;
    // An empty list has no pill to hold or to copy, so no id comes back.
    EXPECT_FALSE(LayoutCoverage::parkAlt(none, 0, 1));
}

TEST_F(LayoutCoverageTest, OneSceneRunWritesItsTwoPicturesAndClearsTheFlagsAfter) {
    // The first layer has no folder and the second does; the run must not go looking in the
    // second.
    setMenus({{"universal", menu({pills("other", 3), ring()})},
              {"window", menu({pills("w", 2)})}});
    // The run takes the first stored layer: no folder there.
    LayoutCoverage::run("root+lean");
    EXPECT_EQ(lines("[LAYOUT] coverage run:"),
              (std::vector<std::string>{"[LAYOUT] coverage run: no folder with pills"}));
    setMenus({{"universal", menu({ring(), pills("other", 3)})}});
    LayoutCoverage::run("root+lean");
    // Both flags are up as soon as run returns, before anything is drawn.
    EXPECT_TRUE(LayoutShadow::coverageRunning);
    EXPECT_TRUE(LayoutShadow::quietAimConflicts);
    ASSERT_EQ(LayoutCoverage::windows().size(), 1u);
    // Far off the screen, so the window can be drawn without being seen.
    EXPECT_EQ(LayoutCoverage::windows()[0].window->frame(),
              (platform::Rect{-30000, -30000, 1100, 1100}));
    // Enough for the single scene to be drawn and the run to be reported as done.
    advance(0.81);
    EXPECT_EQ(lines("[LAYOUT] coverage run:").back(),
              "[LAYOUT] coverage run: folder 'Seated' seats [3, 0], 1 states");
    EXPECT_EQ(lines("[LAYOUT] coverage state"),
              (std::vector<std::string>{"[LAYOUT] coverage state 'root+lean' drawn"}));
    EXPECT_EQ(lines("[LAYOUT] coverage run done").size(), 1u);
    // The number in front is the scene's place within this run, not in the full list, so a run of
    // one scene starts at 0.
    EXPECT_TRUE(std::filesystem::exists(LayoutCoverage::shotDir() / "0-root+lean.png"));
    EXPECT_TRUE(std::filesystem::exists(LayoutCoverage::shotDir() / "0-root+lean-ws.png"));
    // The flags outlast the "done" line; they fall only within the next half second, together with
    // the windows.
    EXPECT_TRUE(LayoutShadow::coverageRunning);
    advance(0.5);
    EXPECT_FALSE(LayoutShadow::coverageRunning);
    EXPECT_FALSE(LayoutShadow::quietAimConflicts);
    EXPECT_TRUE(LayoutCoverage::windows().empty());
    // The files stay on disk after the windows are gone, so they can be copied last.
    keep("0-root+lean.png", "coverage-root+lean");
    keep("0-root+lean-ws.png", "coverage-root+lean-ws");
    // A name that matches nothing shoots nothing and leaves the flags set.
    LayoutCoverage::run("nothing");
    // The folder is still chosen and logged; only the count of states is 0.
    EXPECT_EQ(lines("[LAYOUT] coverage run: folder").back(),
              "[LAYOUT] coverage run: folder 'Seated' seats [3, 0], 0 states");
    // Longer than the 0.81 + 0.5 = 1.31 s after which the run above had cleared its flags.
    advance(2);
    EXPECT_TRUE(LayoutShadow::coverageRunning);
}

TEST_F(LayoutCoverageTest, ScenesWorthLookingAt) {
    setMenus({{"universal", menu({ring()})}});
    for (const char* scene : {"open", "closing+fired", "root+tear", "root+dialTurning",
                              "arrange+alt", "arrange+fan+alt"}) {
        // Each scene is a run of its own, so each file name starts with 0.
        LayoutCoverage::run(std::string(scene));
        // Past the 1.31 s a single scene needs to draw and clean up, so no run overlaps the next
        // one.
        advance(1.4);
        keep(std::string("0-") + scene + ".png", std::string("coverage-") + scene);
    }
    EXPECT_EQ(lines("[LAYOUT] coverage state").size(), 6u);
}

// The same fixture on a developer build, but with no probe channel set, so the missing channel is
// what stops the run.
class LayoutCoverageOff : public LayoutCoverageTest {
protected:
    bool layoutChannel() const override { return false; }
};

TEST_F(LayoutCoverageOff, WithoutTheLayoutChannelTheRunOnlySaysSo) {
    setMenus({{"universal", menu({ring()})}});
    // The observer must be in place before the post, or nothing would receive the notification.
    LayoutCoverage::observe();
    platform::DistributedNotificationCenter::default_().post("com.kestramond.dev.layoutCoverage");
    runUntilIdle();
    // Compares all the lines of the channel, so any sign of a started run would fail here.
    EXPECT_EQ(lines("[LAYOUT]"),
              (std::vector<std::string>{
                  "[LAYOUT] coverage run skipped \u2014 the LAYOUT probe channel is off"}));
    EXPECT_TRUE(LayoutCoverage::windows().empty());
}

TEST_F(LayoutCoverageTest, TheFacesSheetDrawsEachMainMenuThenTheSizesRing) {
    std::vector<SliceConfig> deck = pills("d", 3);
    // The deck's dial lets the sizes ring reach eight pills; without it the ring has six, as the
    // end of this test shows.
    deck[1].actionType = "dial";
    setMenus({{"universal", menu({ring(), pills("later", 2)})},
              {"deck", menu({deck})},
              {"window", menu({pills("w", 5)}, true)},
              {"ctx:notion.id", menu({pills("n", 2)})},
              {"ctx:com.other", menu({pills("o", 2)})}});
    const std::vector<LayoutCoverage::Sheet> sheets = LayoutCoverage::sheets();
    std::vector<std::string> sheetNames;
    for (const auto& s : sheets) sheetNames.push_back(s.name);
    // The second universal layer and the menu "ctx:com.other" get no sheet, and the sizes ring
    // comes last.
    EXPECT_EQ(sheetNames, (std::vector<std::string>{"universal", "deck", "window",
                                                    "ctx:notion.id", "sizes"}));
    const LayoutCoverage::Sheet& sizes = sheets.back();
    ASSERT_EQ(sizes.pills.size(), 8u);
    EXPECT_TRUE(sizes.fixedEight);
    // Index 2 is the window menu, the one built with the extra true argument above.
    EXPECT_TRUE(sheets[2].fixedEight);
    EXPECT_EQ(sizes.pills[0].label, "Reload");
    EXPECT_EQ(sizes.pills[2].faceSize, FaceSize::big);
    EXPECT_EQ(sizes.pills[3].bundleId, "com.apple.finder");
    EXPECT_EQ(sizes.pills[6].faceSize, FaceSize::medium);
    EXPECT_EQ(ActionType::from(sizes.pills[7].actionType), ActionType::dial);
    for (const SliceConfig& p : sizes.pills) EXPECT_TRUE(p.hideLabel);
    // Pills need ids of their own even where they look alike.
    EXPECT_NE(sizes.pills[0].id, sizes.pills[1].id);

    LayoutCoverage::ringFaces();
    // One window for each of the five sheets, all open before the first is drawn.
    EXPECT_EQ(LayoutCoverage::windows().size(), 5u);
    advance(0.81);
    EXPECT_EQ(lines("[LAYOUT] ring faces"),
              (std::vector<std::string>{"[LAYOUT] ring faces 'universal' drawn (8 rows)"}));
    // After the first sheet the others follow 0.15 s apart, so four steps, 0.6 s, bring the fifth.
    advance(0.15 * 4);
    EXPECT_EQ(lines("[LAYOUT] ring faces").back(), "[LAYOUT] ring faces 'sizes' drawn (8 rows)");
    // The row count is the menu's own: two pills, two rows.
    EXPECT_EQ(lines("[LAYOUT] ring faces")[3], "[LAYOUT] ring faces 'ctx:notion.id' drawn (2 rows)");
    // The colon of "ctx:notion.id" becomes a hyphen in the file name, while the log line above
    // keeps it.
    EXPECT_TRUE(std::filesystem::exists(LayoutCoverage::shotDir() / "faces-ctx-notion.id.png"));
    // As in a coverage run, the windows stay for a while after the last drawing and go within the
    // next half second.
    EXPECT_FALSE(LayoutCoverage::windows().empty());
    advance(0.5);
    EXPECT_TRUE(LayoutCoverage::windows().empty());
    keep("faces-universal.png", "faces-universal");
    keep("faces-sizes.png", "faces-sizes");
    // Without a deck dial the sizes ring has six pills; without menus only it is drawn.
    setMenus({});
    EXPECT_EQ(LayoutCoverage::sheets().size(), 1u);
    EXPECT_EQ(LayoutCoverage::sheets()[0].pills.size(), 6u);
}

}  // namespace
}  // namespace kestramond::testing
