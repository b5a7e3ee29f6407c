#pragma once

// The general pasteboard: plain text, a URL and file URLs, and the count of its changes.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    static Pasteboard& general();
    static void install(Pasteboard* pasteboard);
    // The text selected last, kept apart from the clipboard where the system does (X's PRIMARY
    // selection, pasted by the middle button); none elsewhere.
    static Pasteboard* selection();
    static void installSelection(Pasteboard* pasteboard);

    virtual void clearContents() = 0;
    virtual void setString(const std::string& text) = 0;
    virtual std::optional<std::string> string() const = 0;
    // Moves on with every change of the contents, by this process or another.
    virtual int changeCount() const { return 0; }
    // The URL on the pasteboard as its absolute string; none when it holds none.
    virtual std::optional<std::string> readURL() const { return std::nullopt; }
    // The file URLs on the pasteboard, as paths.
    virtual std::vector<std::string> fileURLs() const { return {}; }
    // The key chord, as a hotkey string, that makes the program in focus paste.
    virtual std::string pasteShortcut() const { return "cmd+v"; }
};

}  // namespace platform
