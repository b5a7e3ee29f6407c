#pragma once

// A compact picker that writes one emoji into a text binding: from eight built-in sections, by
// typing or pasting an emoji into its field, or through the system's Character Viewer. Choosing
// dismisses the picker through the environment's dismiss action, so it lives in a popover or
// sheet. Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/geometry/Size.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct EmojiPicker {
    struct Section {
        std::string title;
        std::vector<std::string> emoji;
        bool operator==(const Section&) const = default;
    };
    static constexpr platform::Size kSize{320, 380};

    platform::ui::Binding<std::string> selection;

    // Eight sections, 213 entries.
    static const std::vector<Section>& sections();
    // Its first scalar lies past ASCII and carries the Unicode Emoji property.
    static bool startsWithEmoji(std::string_view text);
    // The first character (a whole grapheme) of the field trimmed of spaces and tabs, when it
    // starts with an emoji.
    static std::optional<std::string> typedEmoji(std::string_view typed);
    // One "Pasted" section when the field starts with an emoji; else all eight.
    static std::vector<Section> filtered(std::string_view typed);

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
