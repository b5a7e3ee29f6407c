// The developer snapshot probe: five pictures of the editor in the caches folder with their log
// lines in a developer build, the steps state's choice of pill, and nothing in a normal build.

#include <gtest/gtest.h>

#include "Kestramond/editor/AddShortcutSheet.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/Probe.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

constexpr const char* kProbeStates[] = {"closed", "open", "steps", "step-new", "step-edit"};

class SnapshotProbeTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        EditorFixture::TearDown();
    }
    void post() {
        platform::DistributedNotificationCenter::default_().post(
            AddShortcutSheet::kSnapshotNotification);
        runUntilIdle();
    }
    static std::filesystem::path picture(const std::string& state) {
        return platform::Paths::caches() / ("pill-editor-" + state + ".png");
    }
    std::vector<std::string> lines() {
        runUntilIdle();
        return log_->startingWith("[PILLEDITOR]");
    }
    std::optional<LogCapture> log_;
};

class SnapshotProbeDeveloperTest : public SnapshotProbeTest {
protected:
    bool developerBuild() const override { return true; }
};

// This test verifies a normal build: the notification is not heard.
TEST_F(SnapshotProbeTest, NothingInANormalBuild) {
    platform::Files::createDirectories(platform::Paths::caches());
    AddShortcutSheet::observeSnapshotProbe();
    post();
    for (const char* state : kProbeStates) EXPECT_FALSE(platform::Files::exists(picture(state)));
    EXPECT_TRUE(lines().empty());
}

// This test verifies a developer build: five pictures and their lines, the made-up steps pill
// when no pill has steps, the first configured one otherwise, and the swatch switch off after.
TEST_F(SnapshotProbeDeveloperTest, FivePicturesInADeveloperBuild) {
    AddShortcutSheet::observeSnapshotProbe();
    platform::Files::createDirectories(platform::Paths::caches());
    post();
    const auto first = lines();
    ASSERT_EQ(first.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_TRUE(first[i].starts_with(std::string("[PILLEDITOR] snapshot ") + kProbeStates[i] +
                                         ": fitting "))
            << first[i];
    for (const char* state : kProbeStates) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(platform::Files::exists(picture(state)));
        const auto image = platform::drawing::Image::load(picture(state));
        ASSERT_TRUE(image);
        const auto kept = platform::testing::snapshotPath(std::string("probe-") + state, "editor");
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(picture(state), kept,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_FALSE(AddShortcutSheet::probeOpensSwatches);
    EXPECT_EQ(lines().size(), 5u) << "no steps line without a pill with steps";

    SliceConfig macro = SliceConfig::blank(platform::Uuid::random());
    macro.label = "Morning";
    macro.hotkey = "cmd+m";
    macro.thenSteps =
        std::vector<SliceConfig>{SliceConfig::step({ActionType::wait, "100", std::nullopt}),
                                 SliceConfig::step({ActionType::hotkey, "a", std::nullopt})};
    SliceConfig later = macro;
    later.id = platform::Uuid::random();
    later.label = "Evening";
    editConfig([&](RadialConfig& c) {
        auto& slices = c.menus["universal"].layers.at(0).slices;
        slices.insert(slices.begin(), {macro, later});
    });
    log_->clear();
    post();
    EXPECT_EQ(log_->startingWith("[PILLEDITOR] steps snapshot uses"),
              std::vector<std::string>{"[PILLEDITOR] steps snapshot uses 'Morning' (2 steps)"});
}

}  // namespace
}  // namespace kestramond::testing
