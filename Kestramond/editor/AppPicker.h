#pragma once

// Stand-in for the application chooser until the editor windows are built: each present is
// recorded ("AppPicker.present <title>") and a test answers it through `answer` (a bundle id and
// a display name), which runs the completion on the main queue; none answers nothing (a cancel).

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct AppPicker {
    using Choice = std::pair<std::string, std::string>;
    static inline std::optional<Choice> answer;

    static void present(const std::string& title,
                        std::function<void(const std::string&, const std::string&)> completion) {
        StandInCalls::record("AppPicker.present " + title);
        if (!answer) return;
        Choice choice = *answer;
        platform::MainQueue::async([completion = std::move(completion), choice] {
            completion(choice.first, choice.second);
        });
    }

private:
    static inline const bool registered_ = [] {
        platform::ResetHooks::add("AppPicker", [] { answer.reset(); });
        return true;
    }();
};

}  // namespace kestramond
