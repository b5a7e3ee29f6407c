#pragma once

// The platform's AppleScript class: a script made from its source text and executed, answering
// its error information or nothing. The scripting engine is a port; the simulated desktop's
// answers here (journaled `AppleScriptRan`). Without an engine no script can be made. Any thread.

#include <map>
#include <optional>
#include <string>

namespace platform {

class AppleScript {
public:
    // The error dictionary of a failed run ("NSAppleScriptErrorMessage", ...).
    using ErrorInfo = std::map<std::string, std::string>;

    // None when there is no engine or it refuses the source.
    static std::optional<AppleScript> make(std::string source);
    // Runs the script; its error information, or nothing when it ran.
    std::optional<ErrorInfo> execute() const;
    // What one run gave: the string value of the script's result (empty when it returned none)
    // and, when it failed, its error information.
    struct Outcome {
        std::string value;
        std::optional<ErrorInfo> error;
        bool operator==(const Outcome&) const = default;
    };
    // Runs the script and keeps its result.
    Outcome run() const;
    const std::string& source() const { return source_; }

    // The dictionary as the platform describes one: "{\n    key = value;\n}".
    static std::string describe(const ErrorInfo& info);

private:
    explicit AppleScript(std::string source) : source_(std::move(source)) {}
    std::string source_;
};

class AppleScriptEngine {
public:
    virtual ~AppleScriptEngine() = default;
    virtual bool compiles(const std::string& source) = 0;
    virtual std::optional<AppleScript::ErrorInfo> execute(const std::string& source) = 0;
    // A run with its result; by default a run without one.
    virtual AppleScript::Outcome run(const std::string& source) { return {{}, execute(source)}; }

    static AppleScriptEngine* installed();
    // Not owned; null removes it.
    static void install(AppleScriptEngine* engine);
};

}  // namespace platform
