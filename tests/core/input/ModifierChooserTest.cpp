/*
 * Checks the small script language that stores which menu a modifier key or the four-finger tap
 * opens. script() joins a target and a lane into text, parse() takes it apart again and lane()
 * gives just the second half, while captions and log names are made from the target.
 */
#include "KestramondCore/input/ModifierChooser.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using Target = ModifierChooser::Target;
using Parsed = ModifierChooser::Parsed;

TEST(ModifierChooser, ScriptsRoundTrip) {
    const std::string control = ModifierChooser::script("window", Target::modifier("control"));
    EXPECT_EQ(control, "modifierOpens:control:window");
    EXPECT_EQ(ModifierChooser::parse(control), (Parsed{Target::modifier("control"), "window"}));
    const std::string pad = ModifierChooser::script("picker", Target::padTap());
    EXPECT_EQ(pad, "padTapOpens:picker");
    EXPECT_EQ(ModifierChooser::parse(pad), (Parsed{Target::padTap(), "picker"}));
    EXPECT_EQ(ModifierChooser::lane(pad), "picker");
}

TEST(ModifierChooser, ParseRefusals) {
    struct Case {
        const char* name;
        std::string script;
    };
    // Parsing is strict: the number of pieces must be exact, the key and lane must be known, and
    // case matters throughout. Each script also goes through lane(), which has to refuse whatever
    // parse() refuses.
    const Case cases[] = {
        {"third piece", "modifierOpens:control:main:x"},
        {"trailing colon", "modifierOpens:control:"},
        {"empty key", "modifierOpens::main"},
        {"no lane", "modifierOpens:control"},
        {"capslock is no key here", "modifierOpens:capslock:main"},
        {"keys are case-sensitive", "modifierOpens:Control:main"},
        {"lanes are case-sensitive", "modifierOpens:control:Main"},
        {"compass is called picker", "padTapOpens:compass"},
        {"bare pad prefix", "padTapOpens:"},
        {"pad lane with a key", "padTapOpens:control:main"},
        {"prefix case", "ModifierOpens:control:main"},
        {"no prefix", "control:main"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModifierChooser::parse(c.script), std::nullopt) << c.name;
        EXPECT_EQ(ModifierChooser::lane(c.script), std::nullopt) << c.name;
    }
}

TEST(ModifierChooser, ChooserScriptsAndCaptions) {
    // Only the prefix with its colon is tested, so this accepts scripts that parse() rejects, such
    // as "padTapOpens:" with no lane. A true result therefore does not promise a usable target.
    EXPECT_TRUE(ModifierChooser::isChooserScript("padTapOpens:"));
    EXPECT_TRUE(ModifierChooser::isChooserScript("modifierOpens:anything at all"));
    EXPECT_FALSE(ModifierChooser::isChooserScript("modifierOpens"));
    EXPECT_FALSE(ModifierChooser::isChooserScript(" padTapOpens:main"));

    EXPECT_EQ(ModifierChooser::caption(Target::modifier("control")), "Default menu for ⌃ Control");
    EXPECT_EQ(ModifierChooser::caption(Target::padTap()), "Default menu for four-finger tap");
    EXPECT_EQ(ModifierChooser::caption(std::string_view("Caps Lock")),
              "Default menu for Caps Lock");
    // The lane is stored as "picker" and shown as "Compass"; the shown name is not accepted in a
    // script.
    EXPECT_EQ(ModifierChooser::menuName("picker"), "Compass");

    EXPECT_EQ(Target::modifier("option").logName(), "modifierOpens(option)");
    EXPECT_EQ(Target::padTap().logName(), "padTapOpens");
}

TEST(ModifierChooser, TargetEquality) {
    Target pad = Target::padTap();
    // The key has no meaning for a pad tap, so equality must ignore what is left in it.
    pad.key = "leftover";
    EXPECT_EQ(pad, Target::padTap());
    EXPECT_EQ(Target::modifier("fn"), Target::modifier("fn"));
    EXPECT_NE(Target::modifier("fn"), Target::modifier("shift"));
    // The kind is compared as well, so a modifier with an empty key is still no pad tap.
    EXPECT_NE(Target::modifier(""), Target::padTap());
}

}  // namespace
}  // namespace kestramond
