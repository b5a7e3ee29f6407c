#pragma once

// The current keyboard layout: its input-source id and what its keys type. Main thread.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class KeyboardLayouts {
public:
    // Modifier key states of `translate`.
    static constexpr std::uint32_t kShiftState = 2;
    static constexpr std::uint32_t kOptionState = 8;

    virtual ~KeyboardLayouts() = default;
    static KeyboardLayouts& shared();
    // Not owned; null goes back to a machine with no keyboard layout.
    static void install(KeyboardLayouts* layouts);

    // The current layout's input-source id; absent when the system gives none.
    virtual std::optional<std::string> currentLayoutID() const = 0;
    // Whether the current layout carries Unicode key data (`translate` needs it).
    virtual bool hasUnicodeData() const = 0;
    // The UTF-16 units a key press types with that modifier state, dead keys processed from a
    // reset state: empty for a dead key, absent when the translation fails.
    virtual std::optional<std::u16string> translate(std::uint16_t keyCode,
                                                    std::uint32_t modifierState) const = 0;
};

}  // namespace platform
