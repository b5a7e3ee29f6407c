#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// How far a swipe must go before a pill fires: three stages from beginner to expert. Stored in
// the configuration as its raw value.
class TriggerStage {
public:
    enum Value : std::uint8_t { click, swipePast, swipeToward };
    static constexpr Value default_ = click;
    static constexpr std::array<Value, 3> allCases{click, swipePast, swipeToward};

    // Shown with the third stage.
    static constexpr std::string_view swipeTowardNote =
        "Only for a menu you open by holding a key and swiping in one motion. Opened any other "
        "way — a tapped key, the trackpad, the Hyper key, a shortcut — the pill fires as your "
        "swipe crosses it.";

    constexpr TriggerStage(Value value = default_) : value_(value) {}
    constexpr operator Value() const { return value_; }

    std::string_view rawValue() const;
    // Absent for any string but the three raw values (case-sensitive).
    static std::optional<TriggerStage> fromRawValue(std::string_view raw);

    std::string_view title() const;
    std::string_view subtitle() const;
    // The commit style the pointer grammar applies: "crossing" or "stroke".
    std::string_view commitStyle() const;
    bool releaseCommits() const;

    // The stage of a configuration stored before stages existed.
    static TriggerStage migrated(std::string_view commitStyle, bool releaseCommits);

    static TriggerStage fromJSON(const platform::JsonReader& reader);
    platform::Json toJSON() const;

private:
    Value value_;
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::TriggerStage::Value> {
    using Stage = kestramond::TriggerStage;
    static constexpr std::array entries{
        std::pair{Stage::click, std::string_view{"click"}},
        std::pair{Stage::swipePast, std::string_view{"swipePast"}},
        std::pair{Stage::swipeToward, std::string_view{"swipeToward"}},
    };
};

template <>
struct std::hash<kestramond::TriggerStage> {
    std::size_t operator()(kestramond::TriggerStage s) const noexcept {
        return std::hash<int>{}(static_cast<int>(s));
    }
};
