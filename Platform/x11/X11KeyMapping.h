#pragma once

// The keyboards' key mapping on an X server: a mapped key takes its destination's symbol in the
// server's keymap and leaves the modifier it stood for, so every program (the taps included) gets
// the destination key wherever the source key is pressed, and a Caps Lock key mapped away no
// longer locks. The list and what each mapped key was before live in a property of the root
// window, so they outlast the program as the keymap does, and another copy reads them back and
// puts the keys back. The Caps Lock lock is the keyboard extension's. Reading the keyboards
// directly (the fn key) is left to the port installed before.

#include <memory>

#include "Platform/input/HidKeyboards.h"

namespace platform::x11 {

class SharedState;

class X11KeyMapping final : public HidKeyboards {
public:
    explicit X11KeyMapping(std::shared_ptr<SharedState> shared);
    ~X11KeyMapping() override;
    X11KeyMapping(const X11KeyMapping&) = delete;
    X11KeyMapping& operator=(const X11KeyMapping&) = delete;

    // Puts it in place of the port, keeping the one before for what it does not back.
    void install();

    // Main thread. A mapping naming a key X has no place or symbol for is refused, as is one
    // the server refuses (a key it would take from a modifier is held down).
    std::vector<KeyMappingEntry> userKeyMapping() const override;
    bool setUserKeyMapping(const std::vector<KeyMappingEntry>& mapping) override;

    // Any thread.
    std::optional<bool> capsLockState() const override;
    bool setCapsLockState(bool on) override;

    bool listenAccess() const override;
    bool requestListenAccess() override;
    int openFnReader(std::function<void(std::int64_t)> onValue) override;
    void closeFnReader() override;

private:
    std::shared_ptr<SharedState> shared_;
    HidKeyboards* before_ = nullptr;
    bool installed_ = false;
};

}  // namespace platform::x11
