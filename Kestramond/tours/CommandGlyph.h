#pragma once

// Stand-in for the command glyph table until the tours are built: the symbol names a test puts
// there, by menu command title and by chord (none at first). Any thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct CommandGlyph {
    static std::optional<std::string> symbolForTitle(const std::string& title) {
        return lookUp(table().byTitle, title);
    }
    static std::optional<std::string> symbolForChord(const std::string& chord) {
        return lookUp(table().byChord, chord);
    }

    static void setForTesting(std::map<std::string, std::string> byTitle,
                              std::map<std::string, std::string> byChord) {
        std::lock_guard lock(table().mutex);
        table().byTitle = std::move(byTitle);
        table().byChord = std::move(byChord);
    }

private:
    struct Table {
        std::mutex mutex;
        std::map<std::string, std::string> byTitle;
        std::map<std::string, std::string> byChord;
    };
    static Table& table() {
        static Table& made = *[] {
            auto* t = new Table;
            platform::ResetHooks::add("CommandGlyph", [t] {
                std::lock_guard lock(t->mutex);
                t->byTitle.clear();
                t->byChord.clear();
            });
            return t;
        }();
        return made;
    }
    static std::optional<std::string> lookUp(const std::map<std::string, std::string>& from,
                                             const std::string& key) {
        std::lock_guard lock(table().mutex);
        const auto found = from.find(key);
        if (found == from.end()) return std::nullopt;
        return found->second;
    }
};

}  // namespace kestramond
