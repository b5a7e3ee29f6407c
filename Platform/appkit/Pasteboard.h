#pragma once

// The general pasteboard, for plain text.

#include <optional>
#include <string>

namespace platform {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    static Pasteboard& general();
    static void install(Pasteboard* pasteboard);

    virtual void clearContents() = 0;
    virtual void setString(const std::string& text) = 0;
    virtual std::optional<std::string> string() const = 0;
};

}  // namespace platform
