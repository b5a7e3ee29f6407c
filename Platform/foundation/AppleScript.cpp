/*
 * Makes and runs scripts through an engine held in one atomic pointer. The engine is looked up
 * again at each run, so a script made earlier answers with an error dictionary once the engine has
 * been removed.
 */
#include "Platform/foundation/AppleScript.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<AppleScriptEngine*> installedEngine{nullptr};

}  // namespace

AppleScriptEngine* AppleScriptEngine::installed() {
    return installedEngine.load();
}

void AppleScriptEngine::install(AppleScriptEngine* engine) {
    installedEngine.store(engine);
}

std::optional<AppleScript> AppleScript::make(std::string source) {
    AppleScriptEngine* engine = AppleScriptEngine::installed();
    if (!engine || !engine->compiles(source)) return std::nullopt;
    return AppleScript(std::move(source));
}

std::optional<AppleScript::ErrorInfo> AppleScript::execute() const {
    AppleScriptEngine* engine = AppleScriptEngine::installed();
    // The inner quotes belong to the value, because describe() writes values as they stand.
    if (!engine) return ErrorInfo{{"NSAppleScriptErrorMessage", "\"no scripting engine\""}};
    return engine->execute(source_);
}

AppleScript::Outcome AppleScript::run() const {
    AppleScriptEngine* engine = AppleScriptEngine::installed();
    if (!engine) return {{}, ErrorInfo{{"NSAppleScriptErrorMessage", "\"no scripting engine\""}}};
    return engine->run(source_);
}

std::string AppleScript::describe(const ErrorInfo& info) {
    std::string text = "{\n";
    // The map puts the keys in sorted order; an empty one gives just the two braces on separate
    // lines.
    for (const auto& [key, value] : info) text += "    " + key + " = " + value + ";\n";
    return text + "}";
}

}  // namespace platform
