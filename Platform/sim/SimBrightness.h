#pragma once

// The light controls of the simulated desktop: the main display's brightness (0.6 at first) and
// one backlit keyboard, id 1, at 0.5. Either library can be missing, the keyboard can report no
// ids, a reading can be anything (outside 0…1, not finite) and writes can be refused. Each write
// that lands is journaled (`BrightnessSet`). Any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/system/Brightness.h"

namespace platform::sim {

class Desktop;

class SimBrightness final : public BrightnessBackend {
public:
    explicit SimBrightness(Desktop& desktop);
    ~SimBrightness() override;
    void install();

    void setDisplayMissing(bool missing);
    // None: the display's reads fail.
    void setDisplayLevel(std::optional<float> level);
    std::optional<float> displayLevel() const;
    void refuseDisplayWrites(bool refuse);

    void setKeyboardMissing(bool missing);
    void setKeyboardIDs(std::vector<std::uint64_t> ids);
    void setKeyboardLevel(float level);
    float keyboardLevel() const;
    void refuseKeyboardWrites(bool refuse);

    std::shared_ptr<DisplayBrightness> loadDisplay() override;
    std::shared_ptr<KeyboardBacklight> loadKeyboard() override;

    struct State;

private:
    std::shared_ptr<State> state_;
    bool installed_ = false;
};

}  // namespace platform::sim
