#pragma once

// Whether secure event input is on in the session: while a password prompt has the keyboard, the
// system hides every key press from event taps. Main thread.

namespace platform {

struct SecureInput {
    static bool isEnabled();
};

}  // namespace platform
