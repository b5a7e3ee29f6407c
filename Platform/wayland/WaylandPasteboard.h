#pragma once

// The general pasteboard on a Wayland desktop: the seat's clipboard through the data-control
// protocol (`zwlr_data_control_manager_v1`), which lets a program that shows no focused window
// read and set it, as clipboard managers do.
//
// Writing offers the text as UTF-8 ("text/plain;charset=utf-8", "UTF8_STRING", "TEXT", "STRING",
// "text/plain") for as long as no other program takes the clipboard; each program that pastes
// asks for it and is written to through a pipe, with a deadline. Reading asks the clipboard's
// offer for UTF-8 text and reads it with a deadline (this program's own text is read without
// asking). The change count moves with every new selection. Main thread for the compositor;
// the other threads' calls are run there and waited for.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Pasteboard.h"

struct zwlr_data_control_device_v1;
struct zwlr_data_control_offer_v1;
struct zwlr_data_control_source_v1;

namespace platform::wayland {

class Connection;

class WaylandPasteboard final : public Pasteboard {
public:
    // The most a read takes from another program, and how long it waits for each piece.
    static constexpr std::size_t kMaxReadBytes = 64u << 20;
    static constexpr double kReadPatience = 1.0;

    // None when the compositor offers no data control.
    static std::unique_ptr<WaylandPasteboard> open(Connection& connection);
    ~WaylandPasteboard() override;
    WaylandPasteboard(const WaylandPasteboard&) = delete;
    WaylandPasteboard& operator=(const WaylandPasteboard&) = delete;

    void clearContents() override;
    void setString(const std::string& text) override;
    std::optional<std::string> string() const override;
    int changeCount() const override { return changes_.load(); }
    // Control+V; Control+Shift+V where the window in focus is a terminal's (`focusedAppId`).
    std::string pasteShortcut() const override;
    std::function<std::string()> focusedAppId;

    bool owns() const { return source_ != nullptr; }

    // The protocol's callbacks.
    void offered(zwlr_data_control_offer_v1* offer);
    void offerType(zwlr_data_control_offer_v1* offer, const char* type);
    void selection(zwlr_data_control_offer_v1* offer);
    void send(zwlr_data_control_source_v1* source, const char* type, int fd);
    void cancelled(zwlr_data_control_source_v1* source);

private:
    explicit WaylandPasteboard(Connection& connection) : connection_(connection) {}
    void setOnMain(const std::optional<std::string>& text);
    std::optional<std::string> readOnMain() const;

    Connection& connection_;
    zwlr_data_control_device_v1* device_ = nullptr;
    zwlr_data_control_source_v1* source_ = nullptr;
    std::string text_;  // what this program offers
    struct Offer {
        zwlr_data_control_offer_v1* offer = nullptr;
        std::vector<std::string> types;
    };
    std::vector<Offer> offers_;  // offers announced, not yet made the selection or dropped
    Offer current_;
    std::atomic<int> changes_{0};
};

}  // namespace platform::wayland
