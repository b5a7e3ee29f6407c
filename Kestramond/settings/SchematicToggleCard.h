#pragma once

// A settings card pairing a looping gesture schematic with a title, a description and a small
// switch. The card writes only the binding; saving is the host's, in `onFlip`, which runs after
// every change of the bound value while the card is shown (a change from elsewhere included).
// Off, the schematic keeps looping, dimmed and grey.

#include <functional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct SchematicToggleCard {
    std::string title;
    std::string desc;
    platform::ui::Binding<bool> isOn;
    std::string variant;
    std::function<void()> onFlip;

    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
