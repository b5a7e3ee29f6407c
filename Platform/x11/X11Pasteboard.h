#pragma once

// The general pasteboard on an X server: the CLIPBOARD selection (or another, PRIMARY).
//
// Writing makes this program the selection's owner, on a connection and thread of its own, which
// answers other programs' requests for as long as it holds the text: TARGETS, UTF8_STRING, TEXT,
// STRING (Latin-1) and TIMESTAMP, a text larger than the server takes in one request in INCR
// pieces. Reading asks the owner for the text and waits for it with a deadline (this program's own
// text is read without asking). The change count follows the selection's owner through XFixes.
// Requests come from other programs: their sizes are bounded, their windows are only answered.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "Platform/appkit/Pasteboard.h"

namespace platform::x11 {

class Connection;

class X11Pasteboard final : public Pasteboard {
public:
    // The most a read takes from another program.
    static constexpr std::size_t kMaxReadBytes = 64u << 20;
    // How long a read waits for each step of the owner's answer.
    static constexpr double kReadPatience = 1.0;

    // None, with why, when the server cannot be reached. `selection`: CLIPBOARD, or PRIMARY for
    // the text selected last (the middle button's paste).
    static std::unique_ptr<X11Pasteboard> open(const std::string& display, std::string& error,
                                               const std::string& selection = "CLIPBOARD");
    ~X11Pasteboard() override;
    X11Pasteboard(const X11Pasteboard&) = delete;
    X11Pasteboard& operator=(const X11Pasteboard&) = delete;

    void clearContents() override;
    // Returns once this program owns the selection, or once it failed to (said on the console).
    void setString(const std::string& text) override;
    std::optional<std::string> string() const override;
    int changeCount() const override { return changes_.load(); }
    // Control+V; Control+Shift+V where the window in focus is a terminal's.
    std::string pasteShortcut() const override;

    // Whether this program holds the selection now.
    bool owns() const { return owned_.load(); }

private:
    class Owner;
    X11Pasteboard() = default;

    // A step of a read: the converted text's type and bytes; none when the owner refused.
    struct Fetched {
        std::uint32_t type = 0;
        std::string bytes;
    };
    std::optional<Fetched> fetch(std::uint32_t target, bool& refused) const;

    std::unique_ptr<Owner> owner_;
    mutable std::mutex readMutex_;
    std::unique_ptr<Connection> reader_;  // guarded by `readMutex_`
    std::uint32_t readerWindow_ = 0;
    std::uint32_t clipboard_ = 0;
    std::uint32_t utf8_ = 0;
    std::uint32_t incr_ = 0;
    std::uint32_t landing_ = 0;  // the reader's property the owner writes to
    std::uint32_t wmClass_ = 0;
    std::string selectionName_;
    std::atomic<int> changes_{0};
    std::atomic<bool> owned_{false};
};

}  // namespace platform::x11
