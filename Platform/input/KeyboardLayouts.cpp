/*
 * Hands layout queries to the installed backend, or to a fallback that reports no layout, no
 * Unicode data and no translation.
 */
#include "Platform/input/KeyboardLayouts.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<KeyboardLayouts*> installedLayouts{nullptr};

class NoKeyboardLayouts final : public KeyboardLayouts {
public:
    std::optional<std::string> currentLayoutID() const override { return std::nullopt; }
    bool hasUnicodeData() const override { return false; }
    // Absent, not an empty string: empty would tell the caller that the key is a dead key.
    std::optional<std::u16string> translate(std::uint16_t, std::uint32_t) const override {
        return std::nullopt;
    }
};

}  // namespace

KeyboardLayouts& KeyboardLayouts::shared() {
    if (KeyboardLayouts* layouts = installedLayouts.load()) return *layouts;
    static NoKeyboardLayouts& none = *new NoKeyboardLayouts;
    return none;
}

void KeyboardLayouts::install(KeyboardLayouts* layouts) {
    installedLayouts.store(layouts);
}

}  // namespace platform
