// What choosing a pill does, the pills a folder opens with, window folders and what a press on a
// pill could tear off the ring.

#include <gtest/gtest.h>

#include <filesystem>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/windows/RunningWindows.h"
#include "Kestramond/windows/WindowManager.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "OpenRingFixture.h"
#include "Platform/foundation/Paths.h"
#include "Platform/ui/ControlTypes.h"
#include "tests/app/windows/CensusDesktop.h"

namespace kestramond {
namespace {

using Kind = GrammarEngine::ActivationKind;

class PillKinds : public testing::OpenRingFixture {
protected:
    void TearDown() override {
        RunningWindows::shared().counts = std::map<std::string, int>{};
        OpenRingFixture::TearDown();
    }
    static SliceConfig kind(std::string label, std::optional<std::string> type) {
        SliceConfig p = pill(std::move(label));
        p.actionType = std::move(type);
        return p;
    }
    // The app's launch pill: the same pill (same id) every time.
    static SliceConfig launch(const std::string& bundleId) {
        SliceConfig p = kind(bundleId, "launch");
        p.id = platform::Uuid::nameBased(
            platform::Uuid::fromString("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), bundleId);
        p.bundleId = bundleId;
        return p;
    }
    // The app runs with `count` windows; the petals the window picker answers with.
    std::vector<SliceConfig> windowsOf(const std::string& bundleId, int count) {
        std::vector<std::string> titles;
        for (int i = 0; i < count; ++i) titles.push_back(bundleId + " window " + std::to_string(i));
        return testing::censusPetals(desktop(), ax(), launch(bundleId), titles);
    }
};

// This test verifies the activation kinds: window and click-bound pills confirm only when a
// direction key fires them, launch pills with window petals are folders, faceless add seats offer
// to fill, the Cancel pill cancels.
TEST_F(PillKinds, ActivationKinds) {
    windowsOf("com.apple.Safari", 2);
    SliceConfig window = kind("w", "focusWindow");
    window.requireConfirm = true;
    SliceConfig clickBound = kind("c", "hotkey");
    clickBound.clickOnly = true;
    SliceConfig firm = kind("f", std::nullopt);
    firm.hardPress = true;
    SliceConfig guarded = kind("g", "shell");
    guarded.requireConfirm = true;
    SliceConfig addSeat;
    addSeat.isAddSeat = true;
    struct Case {
        const char* name;
        SliceConfig pill;
        bool byKey;
        Kind kind;
    };
    const Case cases[] = {
        {"a window pill clicked", window, false, Kind::leaf},
        {"a window pill by a direction key", window, true, Kind::confirm},
        {"a click-bound pill clicked", clickBound, false, Kind::leaf},
        {"a click-bound pill by a direction key", clickBound, true, Kind::confirm},
        {"a hard-press pill by a direction key", firm, true, Kind::confirm},
        {"a guarded pill", guarded, false, Kind::confirm},
        {"a launch pill with window petals", launch("com.apple.Safari"), false, Kind::folder},
        {"a launch pill without", launch("com.apple.Notes"), false, Kind::leaf},
        {"a folder", kind("f", "submenu"), false, Kind::folder},
        {"the Cancel pill", kind("x", "cancelConfirm"), false, Kind::cancelConfirm},
        {"a faceless add seat", addSeat, false, Kind::addSeat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ring->ringHand().directionKeyFiringForTesting() = c.byKey;
        EXPECT_EQ(ring->ringFiring().activationKind(c.pill), c.kind);
    }
    ring->ringHand().directionKeyFiringForTesting() = false;
    EXPECT_EQ(ring->ringFiring().activationVerb(kind("f", "submenu")),
              GrammarEngine::Activation::drillFolder);
    EXPECT_EQ(ring->ringFiring().activationKinds({kind("a", "url"), kind("b", "submenu")}),
              (std::vector<Kind>{Kind::leaf, Kind::folder}));
}

// This test verifies the pills a folder opens with: a folder's children (an empty list for none),
// an app's window petals, a hand-made folder of window pills, nothing for anything else.
TEST_F(PillKinds, DrillChildren) {
    const auto petals = windowsOf("com.apple.Safari", 2);
    EXPECT_EQ(ring->ringFolders().drillChildren(kind("f", "submenu")), std::vector<SliceConfig>{});
    EXPECT_EQ(ring->ringFolders().drillChildren(launch("com.apple.Safari")), petals);
    EXPECT_EQ(ring->ringFolders().drillChildren(launch("com.apple.Notes")), std::nullopt);
    SliceConfig handMade = kind("h", "hotkey");
    SliceConfig confirm = kind("ok", "hotkey");
    confirm.isSyntheticConfirm = true;
    handMade.children = std::vector<SliceConfig>{petals[0], petals[1], confirm};
    EXPECT_EQ(ring->ringFolders().drillChildren(handMade), handMade.children);
    handMade.children->push_back(kind("k", "hotkey"));
    EXPECT_EQ(ring->ringFolders().drillChildren(handMade), std::nullopt);
}

// This test verifies window folders: a fired window pill opens its petals as a folder with the
// row's id (closing the satellite it sat in); arrange mode strips window folders first; the
// petals learn the sites their windows show, and a list with none known stays as it was.
TEST_F(PillKinds, WindowFolders) {
    const auto petals = windowsOf("com.apple.Safari", 2);
    windowsOf("com.apple.Finder", 3);
    openOn({layer("A", {pill("a"), launch("com.apple.Safari")})});
    model->confirmedSlice = 1;
    StandInCalls::clear();
    clearLog();
    const SliceConfig row = pill("row");
    ring->ringFolders().openWindowPickerAtFire(launch("com.apple.Safari"), row, true,
                                               "its deep press", true);
    EXPECT_FALSE(model->confirmedSlice.peek());
    ASSERT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringFolders().submenuPath().back().id, row.id);
    EXPECT_EQ(model->slices.peek().size(), 2u);
    EXPECT_EQ(logged("[SUBMENU] enterSubmenu"),
              std::vector<std::string>{"[SUBMENU] enterSubmenu label='com.apple.Safari' "
                                       "contextualBundleId=''"});
    ring->ringFolders().submenuPathForTesting().clear();
    EXPECT_EQ(logged("[WINPICK] '"),
              std::vector<std::string>{"[WINPICK] 'com.apple.Safari' opens its 2 window "
                                       "petal(s) at the fire (its deep press)"});
    StandInCalls::clear();
    ring->ringFolders().openWindowPickerAtFire(pill("plain"), row, false, "the fire", false);
    EXPECT_TRUE(StandInCalls::all().empty());

    // Arrange takes the ring: an open window satellite goes; so do drilled window levels, down to
    // a stored folder.
    model->satelliteParent = 1;
    model->satelliteSlices = petals;
    ring->ringFolders().leaveWindowFolders();
    EXPECT_EQ(logged("[SATELLITE] close:"),
              std::vector<std::string>{
                  "[SATELLITE] close: arrangeTakesRing (app) from leaveWindowFolders()"});
    model->satelliteParent = std::nullopt;
    SliceConfig outer = launch("com.apple.Finder");
    outer.children = windowsOf("com.apple.Finder", 3);
    SliceConfig inner = launch("com.apple.Safari");
    inner.children = petals;
    ring->ringFolders().submenuPathForTesting() = {kind("folder", "submenu"), outer, inner};
    ring->ringFolders().leaveWindowFolders();
    EXPECT_EQ(ring->ringFolders().submenuPath().size(), 1u) << "a stored folder is his menu";
    EXPECT_EQ(logged("[WINPICK] arrange"),
              (std::vector<std::string>{
                  "[WINPICK] arrange stripped=2 — a folder of windows is not his menu",
                  "[WINPICK] arrange stripped=5 — a folder of windows is not his menu"}));

    const CensusWindow shown = *WindowPicker::window(petals[1].id);
    ax().addWebArea(*WindowManager::axWindow(shown.pid, shown.windowID, false), "github.com",
                    "GitHub");
    model->satelliteSlices = petals;
    ring->ringHand().stickyFlickSelectionForTesting() = 0;
    ring->ringFolders().windowFolderOpens(petals);
    EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
    runUntilIdle();
    EXPECT_EQ(model->satelliteSlices.peek()[1].script, "github.com");
    EXPECT_TRUE(model->satelliteSlices.peek()[1].useFavicon);
    EXPECT_FALSE(model->satelliteSlices.peek()[0].useFavicon);
    model->satelliteSlices = petals;
    ring->ringFolders().windowFolderOpens(petals);
    runUntilIdle();
    EXPECT_EQ(model->satelliteSlices.peek(), petals);
}

// This test verifies what a press could tear off: a folder file its directory, a stored folder its
// pills, a launch pill with counted windows its app's windows, nothing else.
TEST_F(PillKinds, TearSources) {
    const std::filesystem::path dir = platform::Paths::home() / "Projects";
    std::filesystem::create_directories(dir);
    SliceConfig folderFile = kind("Projects", "file");
    folderFile.script = "~/Projects";
    SliceConfig missingFile = kind("Gone", "file");
    missingFile.script = "~/Gone";
    SliceConfig folder = kind("Folder", "submenu");
    folder.children = std::vector<SliceConfig>{pill("x")};
    RunningWindows::shared().counts =
        std::map<std::string, int>{{"com.apple.Mail", 2}, {"com.apple.Notes", 0}};
    openOn({layer("A", {folderFile, missingFile, folder, launch("com.apple.Mail"),
                        launch("com.apple.Notes"), pill("plain")})});
    const auto tear = [&](int i) { return ring->ringHand().tearablePill(i); };
    ASSERT_TRUE(tear(0));
    EXPECT_EQ(tear(0)->dir, dir.string());
    EXPECT_FALSE(tear(1));
    ASSERT_TRUE(tear(2));
    EXPECT_EQ(tear(2)->pill.label, "Folder");
    EXPECT_FALSE(tear(2)->windowsOf);
    ASSERT_TRUE(tear(3));
    EXPECT_EQ(tear(3)->windowsOf, "com.apple.Mail");
    EXPECT_FALSE(tear(4)) << "an app with no counted window";
    EXPECT_FALSE(tear(5));
    EXPECT_FALSE(tear(9));
    EXPECT_EQ(ring->ringFolders().stripSource(folder), FolderStrip::StripSource::folder);
    EXPECT_EQ(ring->ringFolders().stripSource(launch("com.apple.Mail")), std::nullopt);
    EXPECT_EQ(ring->ringHand().tearSource(folderFile), FolderStrip::StripSource::directory);
}

// This test verifies the confirmation style: a window pill confirms inline whatever is configured.
TEST_F(PillKinds, ConfirmStyle) {
    editConfig([](RadialConfig& config) { config.confirmStyle = ConfirmStyle::submenu; });
    EXPECT_EQ(ring->ringFiring().confirmStyle(kind("w", "focusWindow")), ConfirmStyle::inline_);
    EXPECT_EQ(ring->ringFiring().confirmStyle(kind("k", "hotkey")), ConfirmStyle::submenu);
}

}  // namespace
}  // namespace kestramond
