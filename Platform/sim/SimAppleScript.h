#pragma once

// AppleScript on the simulated desktop: every source compiles unless a test refuses it, and each
// run is journaled (`AppleScriptRan`) and answers the error information set for its source.
// Any thread.

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "Platform/foundation/AppleScript.h"

namespace platform::sim {

class Desktop;

class SimAppleScript final : public AppleScriptEngine {
public:
    explicit SimAppleScript(Desktop& desktop) : desktop_(desktop) {}
    ~SimAppleScript() override;

    void install();

    // The source does not compile: no script can be made from it.
    void refuse(const std::string& source);
    // Running the source fails with this error information.
    void failRun(const std::string& source, AppleScript::ErrorInfo error);

    bool compiles(const std::string& source) override;
    std::optional<AppleScript::ErrorInfo> execute(const std::string& source) override;

private:
    Desktop& desktop_;
    bool installed_ = false;
    std::mutex mutex_;
    std::set<std::string> refused_;
    std::map<std::string, AppleScript::ErrorInfo> failures_;
};

}  // namespace platform::sim
