#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestramond {

// A step's condition on the frontmost app: "front:" or "notfront:" and a bundle id. No condition,
// the empty text and any other text mean the step always runs.
struct StepCondition {
    static constexpr std::string_view frontPrefix = "front:";
    static constexpr std::string_view notFrontPrefix = "notfront:";

    static std::string front(std::string_view bundleId);
    static std::string notFront(std::string_view bundleId);

    // `frontmost` is the bundle id of the frontmost app, absent when none is known. Bundle ids
    // compare exactly.
    static bool holds(std::optional<std::string_view> condition,
                      std::optional<std::string_view> frontmost);
    // The bundle id a condition names (possibly empty); nothing for no or an unknown condition.
    static std::optional<std::string> bundle(std::optional<std::string_view> of);
};

}  // namespace kestramond
