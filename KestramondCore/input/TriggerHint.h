#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kestramond {

// The short text that tells how an armed pill will fire, and whether it rides the pointer.
class TriggerHint {
public:
    enum Value : std::uint8_t { release, click, pressHarder };
    static constexpr std::array<Value, 3> allCases{release, click, pressHarder};

    constexpr TriggerHint(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    std::string_view text() const;
    bool ridesPointer() const;

    static TriggerHint forArm(bool hardPress, bool clickOnly, bool releaseCommits);

private:
    Value value_;
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::TriggerHint> {
    std::size_t operator()(kestramond::TriggerHint h) const noexcept {
        return std::hash<int>{}(static_cast<int>(h));
    }
};
