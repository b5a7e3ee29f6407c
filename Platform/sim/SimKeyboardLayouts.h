#pragma once

// Keyboard layouts of the simulated desktop: "com.apple.keylayout.US" (current at start), a
// German one whose Y and Z keys swap places, and "com.apple.keylayout.NoData" that carries no
// Unicode key data. Option-e, -u, -i, -n and -` are dead keys, as on the real layouts. Counts
// its translations; main thread.

#include <atomic>
#include <optional>
#include <string>

#include "Platform/input/KeyboardLayouts.h"

namespace platform::sim {

class SimKeyboardLayouts final : public KeyboardLayouts {
public:
    static constexpr const char* kUS = "com.apple.keylayout.US";
    static constexpr const char* kGerman = "com.apple.keylayout.German";
    static constexpr const char* kNoData = "com.apple.keylayout.NoData";

    ~SimKeyboardLayouts() override;
    // Puts it in place of the port; the destructor takes it out again.
    void install();

    // The current layout; none: the system reports no layout id.
    void select(std::optional<std::string> layoutID) { current_ = std::move(layoutID); }
    int translations() const { return translations_.load(); }

    std::optional<std::string> currentLayoutID() const override { return current_; }
    bool hasUnicodeData() const override;
    std::optional<std::u16string> translate(std::uint16_t keyCode,
                                            std::uint32_t modifierState) const override;

private:
    bool installed_ = false;
    std::optional<std::string> current_ = kUS;
    mutable std::atomic<int> translations_{0};
};

}  // namespace platform::sim
