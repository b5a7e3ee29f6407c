/*
 * Looks scripts up by their exact source text in three tables, which the set-up calls fill and
 * `compiles` and `run` read under one mutex; no script text is ever interpreted.
 */
#include "Platform/sim/SimAppleScript.h"

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

SimAppleScript::~SimAppleScript() {
    // A different engine installed after this one is left in place.
    if (installed_ && AppleScriptEngine::installed() == this) AppleScriptEngine::install(nullptr);
}

void SimAppleScript::install() {
    installed_ = true;
    AppleScriptEngine::install(this);
}

void SimAppleScript::refuse(const std::string& source) {
    std::lock_guard lock(mutex_);
    refused_.insert(source);
}

void SimAppleScript::failRun(const std::string& source, AppleScript::ErrorInfo error) {
    std::lock_guard lock(mutex_);
    failures_[source] = std::move(error);
}

bool SimAppleScript::compiles(const std::string& source) {
    std::lock_guard lock(mutex_);
    return !refused_.contains(source);
}

void SimAppleScript::answer(const std::string& source, std::string value) {
    std::lock_guard lock(mutex_);
    answers_[source] = std::move(value);
}

std::optional<AppleScript::ErrorInfo> SimAppleScript::execute(const std::string& source) {
    return run(source).error;
}

AppleScript::Outcome SimAppleScript::run(const std::string& source) {
    // Recorded before the lookup, so failing runs are journaled too. A refused source is not
    // checked for here.
    desktop_.journal().record(AppleScriptRan{source});
    std::lock_guard lock(mutex_);
    // Failure beats answer when a source has both.
    if (auto it = failures_.find(source); it != failures_.end()) return {{}, it->second};
    if (auto it = answers_.find(source); it != answers_.end()) return {it->second, std::nullopt};
    return {};
}

}  // namespace platform::sim
