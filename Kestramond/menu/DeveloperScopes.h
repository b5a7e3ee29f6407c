#pragma once

// The developer aids the ring's controller keeps while it lives and brings in line with the
// configuration's switches: the flick oscilloscope (fed the pointer's moves while it shows), the
// live log, the finger badge, the frame scope (told of each open and close) and the intro's test
// buttons. They live in diagnostics/; the controller makes them through `make`, which the app
// shell fills in at start-up (none before: nothing shows). Main thread.

#include <memory>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct RadialConfig;

class DeveloperScopes {
public:
    static inline std::unique_ptr<DeveloperScopes> (*make)() = [] {
        return std::unique_ptr<DeveloperScopes>();
    };

    virtual ~DeveloperScopes() = default;

    // Each aid as the configuration's switch says, in that order.
    virtual void sync(const RadialConfig& config) = 0;
    virtual void menuDidOpen() = 0;
    virtual void menuDidClose() = 0;
    virtual void ingestMove(platform::Point p) = 0;
    // What tests read: the frame scope's count of opens.
    virtual int frameScopeOpenToken() const = 0;
};

}  // namespace kestramond
