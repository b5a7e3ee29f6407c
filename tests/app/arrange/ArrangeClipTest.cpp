// The clipboard chip: what a copied text offers, and the one look arrange mode takes when it
// begins.

#include <fstream>

#include <gtest/gtest.h>

#include "ArrangeFixture.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

class ArrangeClip : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        openStored(pills(3));
    }
    void look() { ring->arrangeMode().refreshClipSuggestion(); }
    std::optional<SliceConfig> chip() const { return model->clipSuggestion.peek(); }
    std::filesystem::path file(const std::string& name) {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / name;
        std::ofstream(p) << "x";
        made_.push_back(p);
        return p;
    }
    void TearDown() override {
        for (const auto& p : made_) std::filesystem::remove(p);
        ArrangeFixture::TearDown();
    }
    std::vector<std::filesystem::path> made_;
};

// This test verifies a copied link: minted once as a url pill with the favicon, noted among the
// recent clipboard pills; the next look in a later opening without a new copy keeps it, no
// longer fresh.
TEST_F(ArrangeClip, ALinkIsMintedOnceAndKept) {
    desktop().copyToPasteboard(" https://www.example.com/page ");
    look();
    ASSERT_TRUE(chip());
    EXPECT_EQ(chip()->label, "example.com");
    EXPECT_EQ(chip()->script, "https://www.example.com/page");
    EXPECT_EQ(chip()->actionType, "url");
    EXPECT_TRUE(chip()->useFavicon);
    EXPECT_TRUE(model->clipSuggestionIsFresh.peek());
    EXPECT_EQ(PillLibrary::shared().clipRecents().size(), 1u);
    EXPECT_EQ(logged("[CLIPCHIP] minted url 'example.com' → https://www.example.com/page").size(),
              1u);

    look();
    EXPECT_TRUE(model->clipSuggestionIsFresh.peek()) << "the same opening keeps it fresh";
    ++ring->stateForTesting().openCount;
    look();
    EXPECT_FALSE(model->clipSuggestionIsFresh.peek());
    EXPECT_EQ(chip()->label, "example.com");
    EXPECT_EQ(logged("[CLIPCHIP] kept: no new copy — suggestion pending ('example.com')").size(),
              2u);
}

// This test verifies a Notion link from the URL on the pasteboard when the text holds none.
TEST_F(ArrangeClip, ANotionLinkFromThePasteboardsURL) {
    desktop().copyToPasteboard(std::nullopt,
                               "notion://www.notion.so/Plans-" + std::string(32, 'a'));
    look();
    ASSERT_TRUE(chip());
    EXPECT_EQ(chip()->actionType, "notion");
    EXPECT_EQ(chip()->icon, "n.square");
    EXPECT_EQ(chip()->bundleId, "notion.id");
    EXPECT_EQ(chip()->label, "Plans");
    EXPECT_TRUE(chip()->script->starts_with("https://"));
}

// This test verifies files: seven existing files are counted, five noted, the first offered;
// missing files are skipped.
TEST_F(ArrangeClip, CopiedFilesOfferTheFirstAndNoteFive) {
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) paths.push_back(file("k58clip" + std::to_string(i) + ".txt"));
    paths.push_back("/nonexistent/k58/gone.txt");
    desktop().copyToPasteboard(std::nullopt, std::nullopt, paths);
    look();
    ASSERT_TRUE(chip());
    EXPECT_EQ(chip()->label, "k58clip0");
    EXPECT_EQ(chip()->actionType, "file");
    EXPECT_EQ(PillLibrary::shared().clipRecents().size(), 5u);
    EXPECT_EQ(logged("[CLIPCHIP] 7 copied file(s) → File suggestions ('k58clip0')").size(), 1u);
}

// This test verifies that a copy with no link and no file clears a pending suggestion, and that
// the compass never looks, so the copy is still new at the next look elsewhere.
TEST_F(ArrangeClip, TextWithoutALinkClearsAndTheCompassNeverLooks) {
    desktop().copyToPasteboard("https://a.com");
    look();
    ASSERT_TRUE(chip());
    desktop().copyToPasteboard("https://a.com https://b.com");
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    look();
    EXPECT_TRUE(chip()) << "the compass did not look";
    EXPECT_EQ(logged("[CLIPCHIP] skip: compass lane").size(), 1u);
    ring->stateForTesting().lane = TriggerStep::Lane::main;
    look();
    EXPECT_FALSE(chip());
    EXPECT_EQ(logged("[CLIPCHIP] rejected text: 27 chars").size(), 1u);
    EXPECT_EQ(logged("[CLIPCHIP] skip: new copy is not a URL").size(), 1u);

    desktop().copyToPasteboard(std::nullopt);
    look();
    EXPECT_EQ(logged("[CLIPCHIP] rejected text: 0 chars").size(), 1u);
}

// This test verifies that arrange's start queues the look: it runs on the next turn.
TEST_F(ArrangeClip, ArrangeBeginningQueuesTheLook) {
    RadialMenuController::setShared(ring.get());
    desktop().copyToPasteboard("https://queued.example");
    model->editArrangeMode = true;
    EXPECT_FALSE(chip());
    runUntilIdle();
    ASSERT_TRUE(chip());
    EXPECT_EQ(chip()->label, "queued.example");
    RadialMenuController::setShared(nullptr);
}

}  // namespace
}  // namespace kestramond::testing
