#pragma once

// AppleScript on the simulated desktop: every source compiles unless a test refuses it, and each
// run is journaled (`AppleScriptRan`) and answers the error information, or the result, set for
// its source (a script without either returns nothing). Any thread.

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
    // Running the source returns this string (a path for the Finder's selection script).
    void answer(const std::string& source, std::string value);

    bool compiles(const std::string& source) override;
    std::optional<AppleScript::ErrorInfo> execute(const std::string& source) override;
    AppleScript::Outcome run(const std::string& source) override;

private:
    Desktop& desktop_;
    bool installed_ = false;
    std::mutex mutex_;
    std::set<std::string> refused_;
    std::map<std::string, AppleScript::ErrorInfo> failures_;
    std::map<std::string, std::string> answers_;
};

}  // namespace platform::sim
