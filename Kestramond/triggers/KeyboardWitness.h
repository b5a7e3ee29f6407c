#pragma once

// The fn key read straight from the keyboards, for the times the system makes no modifier event
// for it (Universal Control in front). Runs only while a menu key is fn; needs Input Monitoring.
// One shared instance for the process. Main thread.

#include <cstdint>
#include <functional>

namespace kestramond {

class KeyboardWitness {
public:
    static KeyboardWitness& shared();

    // Installs `onEdge` (also while running) and opens the keyboards when they are not open.
    void start(std::function<void(bool)> onEdge);
    // Closes the keyboards; the edge handler stays.
    void stop();
    bool isOn() const { return on_; }
    // The fn state last read from a keyboard.
    bool deviceDown() const { return deviceDown_; }

private:
    KeyboardWitness() = default;
    void value(std::int64_t value);

    bool deviceDown_ = false;
    bool on_ = false;
    std::function<void(bool)> onEdge_;
};

}  // namespace kestramond
