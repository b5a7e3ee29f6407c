#pragma once

// Stand-in for the phone remote until it is built: records the start request; its stored state
// is the switch and a pairing code of four digits, drawn at random on first use (no state file
// here).

#include <cstdio>
#include <random>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PhoneRemote {
public:
    static PhoneRemote& shared() {
        static PhoneRemote& instance = *[] {
            auto* made = new PhoneRemote;
            platform::ResetHooks::add("PhoneRemote", [made] {
                made->enabled_ = false;
                made->code_.clear();
            });
            return made;
        }();
        return instance;
    }

    void startIfEnabled() { StandInCalls::record("PhoneRemote.startIfEnabled"); }

    struct Store {
        bool enabled = false;
        std::string code;
        bool operator==(const Store&) const = default;
    };
    Store store() {
        if (code_.size() != 4) {
            std::random_device seed;
            char drawn[8];
            std::snprintf(drawn, sizeof drawn, "%04d",
                          std::uniform_int_distribution<int>(0, 9999)(seed));
            code_ = drawn;
        }
        return {enabled_, code_};
    }
    void setCodeForTesting(std::string code) { code_ = std::move(code); }

    // The stored switch (no state file here); setting it is recorded.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) {
        enabled_ = on;
        StandInCalls::record(std::string("PhoneRemote.setEnabled ") + (on ? "on" : "off"));
    }

private:
    bool enabled_ = false;
    std::string code_;
};

}  // namespace kestramond
