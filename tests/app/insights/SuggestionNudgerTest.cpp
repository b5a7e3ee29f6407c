// The reminders that a copied link or file, a launched app or a much-used shortcut can be a pill.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/SuggestionNudger.h"
#include "Kestramond/overlays/PointerCapsule.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

constexpr const char* kTail = " can be a pill — right-click the center hub";

class SuggestionNudgerTest : public InsightsFixture {
protected:
    void SetUp() override {
        InsightsFixture::SetUp();
        SuggestionNudger::shared().start();
    }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    // Another app copies; the next poll looks.
    void copy(std::optional<std::string> text, std::vector<std::string> files = {}) {
        desktop().copyToPasteboard(std::move(text), std::nullopt, std::move(files));
        advance(1);
    }
    std::vector<std::string> nudges() {
        std::vector<std::string> out = messagesStartingWith("[NUDGE]");
        clearMessages();
        return out;
    }
    void addPill(SliceConfig pill) {
        editConfig([&](RadialConfig& config) {
            const LayerRef ref = *config.editableStartRef("universal");
            std::vector<SliceConfig> pills = config.slices(ref).value_or(std::vector<SliceConfig>{});
            pills.push_back(std::move(pill));
            config.setSlices(pills, ref);
        });
    }
};

// This test verifies a link's way through the rations: the launch quiet, one mention, the
// cooldown; and that the link is remembered by digest only.
TEST_F(SuggestionNudgerTest, ACopiedLinkIsMentionedOnceAndRationed) {
    const std::string link = "https://example.com/page?token=abc123";
    copy(link);
    EXPECT_EQ(nudges(), (std::vector<std::string>{
                            "[NUDGE] link — silent (pill=false menu=false seen=false today=0)"}));
    advance(30);
    copy(link);
    EXPECT_EQ(nudges(), (std::vector<std::string>{"[NUDGE] link — shown (1 today)"}));
    EXPECT_EQ(PointerCapsule::shared().text(), std::string("This link") + kTail);
    copy(link);
    EXPECT_EQ(nudges(), (std::vector<std::string>{
                            "[NUDGE] link — silent (pill=false menu=false seen=true today=1)"}));
    const std::vector<std::string> shown = *defaults().stringArray(SuggestionNudger::kShownKey);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("abc123"), std::string::npos);

    advance(57);  // the copy is seen 59 s after the reminder
    copy("https://example.org/a");
    EXPECT_EQ(nudges().size(), 1u);
    EXPECT_EQ(defaults().integer(SuggestionNudger::kCountKey), 1);
    copy("https://example.org/a");  // 60 s after
    EXPECT_EQ(nudges(), (std::vector<std::string>{"[NUDGE] link — shown (2 today)"}));

    // An unchanged pasteboard is not looked at again.
    advance(120);
    EXPECT_TRUE(nudges().empty());
}

// This test verifies the daily cap and its reset at the first offer of a new day, which also
// happens with reminders off.
TEST_F(SuggestionNudgerTest, TheDailyCapRestartsOnANewDay) {
    advance(30);
    copy("https://example.com/1");
    clearMessages();
    defaults().set(SuggestionNudger::kCountKey, std::int64_t{8});
    advance(60);
    copy("https://example.com/2");
    EXPECT_EQ(nudges(), (std::vector<std::string>{
                            "[NUDGE] link — silent (pill=false menu=false seen=false today=8)"}));

    defaults().set(SuggestionNudger::kDayKey, std::string("2000-01-01"));
    defaults().set(SuggestionNudger::kEnabledKey, false);
    copy("https://example.com/3");
    EXPECT_EQ(nudges(), (std::vector<std::string>{
                            "[NUDGE] link — silent (pill=false menu=false seen=false today=0)"}));
    EXPECT_EQ(defaults().string(SuggestionNudger::kDayKey), UsageObserver::dayKey(clock().now()));

    defaults().set(SuggestionNudger::kEnabledKey, true);
    copy("https://example.com/3");
    EXPECT_EQ(nudges(), (std::vector<std::string>{"[NUDGE] link — shown (1 today)"}));
}

// This test verifies what is never offered: a link a pill opens (and it is not remembered), a
// copy made in our own app, a background app's launch.
TEST_F(SuggestionNudgerTest, PillsOwnCopiesAndBackgroundAppsAreNotOffered) {
    advance(30);
    SliceConfig pill = SliceConfig::blank(platform::Uuid::random());
    pill.label = "Docs";
    pill.actionType = "url";
    pill.script = "https://docs.example.com";
    addPill(pill);
    copy("https://docs.example.com");
    EXPECT_EQ(nudges(), (std::vector<std::string>{
                            "[NUDGE] link — silent (pill=true menu=false seen=false today=0)"}));
    EXPECT_FALSE(defaults().stringArray(SuggestionNudger::kShownKey));

    desktop().activate(launchApp("com.kestramond.app"));
    clearMessages();
    copy("https://elsewhere.example.com");
    EXPECT_TRUE(nudges().empty());
    desktop().activate(desktop().runningApps().front().pid);

    launchApp("com.example.agent", platform::ActivationPolicy::accessory);
    advance(1);
    EXPECT_TRUE(nudges().empty());

    SliceConfig launcher = SliceConfig::launch("com.example.mail", false);
    addPill(launcher);
    launchApp("com.example.mail");
    advance(1);
    EXPECT_EQ(nudges(), (std::vector<std::string>{
                            "[NUDGE] app — silent (pill=true menu=false seen=false today=0)"}));
}

// This test verifies the texts of the other three kinds as the capsule shows them.
TEST_F(SuggestionNudgerTest, FilesAppsAndShortcutsNameWhatCanBeAPill) {
    advance(30);
    copy(std::nullopt, {"/Users/me/Report.pdf"});
    EXPECT_EQ(PointerCapsule::shared().text(), std::string("This file") + kTail);

    advance(60);
    launchApp("com.example.notes");
    advance(1);
    EXPECT_EQ(PointerCapsule::shared().text(), AppName::display("com.example.notes") + kTail);

    advance(60);
    SuggestionNudger::shared().shortcutUsed("com.example.notes", "shift+cmd+k");
    std::string glyphs;
    for (const std::string& chip : HotkeyDisplay::chips("shift+cmd+k")) glyphs += chip;
    EXPECT_EQ(PointerCapsule::shared().text(),
              glyphs + " in " + AppName::display("com.example.notes") + kTail);
    EXPECT_EQ(glyphs, "⇧⌘K");
}

}  // namespace
}  // namespace kestramond::testing
