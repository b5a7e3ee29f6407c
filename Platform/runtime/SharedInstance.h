#pragma once

#include "Platform/runtime/ResetHooks.h"

namespace platform {

// The one process-wide instance of `T`: made on first use and deleted by a reset hook, so the
// first use after a reset makes a fresh one, as the first use in a new process would.
template <typename T>
class SharedInstance {
public:
    // `make` returns a new `T` (written inside `T`, it reaches a private constructor); `name`
    // names the reset hook. `release` runs just before the delete, to let go of what outside
    // objects still hold of the instance (a window whose delegate it is).
    template <typename Make, typename Release>
    static T& get(const char* name, Make make, Release release) {
        if (!instance_) {
            instance_ = make();
            ResetHooks::add(name, [release] {
                if (instance_) release(*instance_);
                delete instance_;
                instance_ = nullptr;
            });
        }
        return *instance_;
    }

    template <typename Make>
    static T& get(const char* name, Make make) {
        return get(name, make, [](T&) {});
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace platform
