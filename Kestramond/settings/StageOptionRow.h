#pragma once

// A row of option tiles (a name and a short description each) bound to a settings value: a
// click selects the tile's option; pointing at a tile previews that option's demonstration on the
// host's demo stage, and leaving it clears the preview only while it is still that tile's.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/settings/StageDemo.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct StageOptionRow {
    struct Option {
        std::string id;
        std::string name;
        std::string desc;
        bool operator==(const Option&) const = default;
    };

    std::vector<Option> options;
    platform::ui::Binding<std::string> selection;
    std::function<StageDemo(const std::string&)> demo;
    platform::ui::Binding<std::optional<StageDemo>> hover;

    platform::ui::View body(platform::ui::Context&) const;
};

}  // namespace kestramond
