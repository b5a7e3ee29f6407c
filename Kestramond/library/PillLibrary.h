#pragma once

// Stand-in for the pill library until it is built: its drafts, newest first, kept in memory
// (nothing is written to drafts.json); each addition recorded ("PillLibrary.addDraft <title>").

#include <string>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PillLibrary {
public:
    struct Draft {
        SliceConfig pill;
        std::string title;
    };

    static PillLibrary& shared() {
        static PillLibrary& instance = *[] {
            auto* made = new PillLibrary;
            platform::ResetHooks::add("PillLibrary", [made] { made->drafts_.clear(); });
            return made;
        }();
        return instance;
    }

    void addDraft(SliceConfig pill, std::string title) {
        StandInCalls::record("PillLibrary.addDraft " + title);
        drafts_.insert(drafts_.begin(), Draft{std::move(pill), std::move(title)});
    }
    const std::vector<Draft>& drafts() const { return drafts_; }

private:
    std::vector<Draft> drafts_;
};

}  // namespace kestramond
