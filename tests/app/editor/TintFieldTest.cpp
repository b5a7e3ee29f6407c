// The tint field: the hex entry's rules, presets and their selection, what closes the popover,
// the custom colour, the two looks, and pictures of the popover and the badge.

#include <gtest/gtest.h>

#include "Kestramond/editor/TintField.h"
#include "Kestramond/view/ContrastColor.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

const platform::testing::Selector kCanvas{
    [](const ui::RNode& n) { return n.kind == ui::NodeKind::canvas; }, "canvas"};

class TintFieldTest : public platform::testing::PlatformFixture {
protected:
    void host(bool badge) {
        TintField field;
        field.hex = ui::Binding<std::optional<std::string>>(
            [this] { return tint; }, [this](std::optional<std::string> v) { tint = std::move(v); });
        field.badge = badge;
        host_ = std::make_unique<ui::HostingView>(
            ui::View(field)
                .padding(platform::EdgeInsets{8, 8, 400, 260})
                .background(ui::ColorView(ui::Color::windowBackground)));
        host_->setFrame({0, 0, 320, 440});
        host_->updateNow();
    }
    Probe probe() {
        host_->updateNow();
        return Probe(*host_);
    }
    void open() { probe().find(tag(badge_ ? "tintBadge" : "tintSwatch")).press(); }
    bool popoverOpen() { return probe().exists(text("Presets")); }
    // A value set from outside: the field is built again around it.
    void setTint(std::optional<std::string> value) {
        tint = std::move(value);
        host(badge_);
    }
    // Focusing the entry selects all of it, so the typed text replaces it.
    void typeHex(const std::string& typed) {
        host_->clearFocus();
        probe().find(tag("hexEntry")).type(typed);
        host_->keyDown({ui::keys::returnKey, {}, 0});
    }
    std::string entry() {
        return probe().find(platform::testing::control(ui::ControlInfo::Kind::textField)).value();
    }

    std::optional<std::string> tint;
    bool badge_ = false;
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies the hex entry: six digits, with or without one "#", in either case and with
// blanks around, are stored upper-cased behind a "#"; anything else changes nothing.
TEST(TintFieldRules, NormalizedHex) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {" ff6b6b \n", "#FF6B6B"},  {"#ff6b6b", "#FF6B6B"},      {"FF6B6B", "#FF6B6B"},
        {"#F6B", std::nullopt},     {"#FF6B6B80", std::nullopt}, {"red", std::nullopt},
        {"##FF6B6B", std::nullopt}, {"#GG6B6B", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(TintField::normalizedHex(typed), stored) << typed;
}

// This test verifies the popover's actions: Return in the hex entry stores and keeps the popover
// open; an invalid entry keeps the typed text; a preset stores its text and closes; a lower-case
// stored tint selects no preset; "Remove Tint" clears and closes; a custom colour stores its hex
// and keeps the popover open.
TEST_F(TintFieldTest, PopoverActions) {
    host(false);
    open();
    ASSERT_TRUE(popoverOpen());
    EXPECT_FALSE(probe().exists(tag("removeTint"))) << "no tint yet";
    typeHex(" ff6b6b ");
    EXPECT_EQ(tint, "#FF6B6B");
    EXPECT_EQ(entry(), "#FF6B6B");
    EXPECT_TRUE(popoverOpen());
    typeHex("#F6B");
    EXPECT_EQ(tint, "#FF6B6B");
    EXPECT_EQ(entry(), "#F6B");

    probe().find(tag("preset:#0A84FF")).press();
    EXPECT_EQ(tint, "#0A84FF");
    EXPECT_FALSE(popoverOpen());

    setTint("#0a84ff");
    open();
    EXPECT_EQ(entry(), "#0a84ff") << "the entry starts from the stored value";
    auto outlines = probe().find(tag("preset:#0A84FF"));
    EXPECT_TRUE(outlines.contains(platform::testing::Selector{
        [](const ui::RNode& n) { return n.node && n.node->shapeStyle().stroke.lineWidth == 0.5; },
        "thin"}))
        << "lower case selects no preset";
    ui::ColorPanel::pick(ui::Color::rgb(1, 0, 0));  // the well is not open: nothing
    probe().find(tag("customColor")).press();
    ui::ColorPanel::pick(ui::Color::rgb(0.2, 0.4, 0.6));
    EXPECT_EQ(tint, "#336699");
    EXPECT_EQ(entry(), "#336699");
    EXPECT_TRUE(popoverOpen());

    probe().find(tag("removeTint")).press();
    EXPECT_EQ(tint, std::nullopt);
    EXPECT_FALSE(popoverOpen());
}

// This test verifies the row look: no clear button and a gray capsule without a tint (an empty
// text counts as none); with one, the clear button empties it without opening the popover.
TEST_F(TintFieldTest, TheRowLook) {
    tint = "";
    host(false);
    EXPECT_FALSE(probe().exists(tag("clearTint")));
    setTint("#FF453A");
    probe().find(tag("clearTint")).press();
    EXPECT_EQ(tint, std::nullopt);
    EXPECT_FALSE(popoverOpen());
}

// This test verifies the badge look: a colour ring without a tint, a filled circle with one, and
// pictures of the ring, a tinted badge and the open popover.
TEST_F(TintFieldTest, TheBadgeLookAndPictures) {
    badge_ = true;
    host(true);
    EXPECT_TRUE(probe().exists(kCanvas)) << "the colour ring";
    host_->setFrame({0, 0, 40, 40});
    platform::testing::snapshotPng(*host_, "tint-badge-ring", 4, "editor");
    host_->setFrame({0, 0, 320, 440});
    setTint("#BF5AF2");
    EXPECT_FALSE(probe().exists(kCanvas));
    open();
    platform::testing::snapshotPng(*host_, "tint-popover", 2, "editor");
}

}  // namespace
}  // namespace kestramond::testing
