#pragma once

// A dark capsule with an optional symbol and one short text: the face of the info toasts, the
// pointer capsule and the notes on the hub. Its colours are fixed, in either appearance.

#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct InfoCapsuleView {
    enum class Style { regular, compact };

    std::string text;
    std::optional<std::string> icon;  // a symbol name, such as "info.circle"
    Style style = Style::regular;

    bool operator==(const InfoCapsuleView&) const = default;
    platform::ui::View body(platform::ui::Context&) const;
};

// The fixed capsule "Release to trigger", shown while a key-send pill waits for the release.
struct ReleaseHintView {
    bool operator==(const ReleaseHintView&) const = default;
    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
