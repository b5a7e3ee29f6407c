#pragma once

// Open and save panels through the desktop portal's file chooser
// (`org.freedesktop.portal.FileChooser` on the session bus): the panel's title, its filters (one
// per type filter, as glob patterns and MIME types), its proposed name and folder, whether it
// takes several files or folders, for the parent window the caller names ("x11:<id>", or "" for none); the
// portal shows the desktop's own dialog and answers on the request object it made for the call
// (`org.freedesktop.portal.Request.Response`, heard only from the portal). Asked only where a
// portal on the session bus offers the file chooser; a portal that goes away, a bus that breaks
// or a program that quits cancels the choice (the request is closed), as does no answer within
// `kAnswerDeadline`. Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/appkit/Alert.h"

namespace platform::freedesktop {

class PortalFileChooser {
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.FileChooser";
    // At most this long for the portal's replies to calls, and for the user's choice.
    static constexpr double kCallDeadline = 10;
    static constexpr double kAnswerDeadline = 3600;

    // None: no portal offers a file chooser (the caller shows its own panel); else the chosen
    // files, or none for Cancel. The main loop turns meanwhile.
    std::optional<std::optional<std::vector<std::filesystem::path>>> choose(SavePanel& panel, bool open,
                                                                            const std::string& parent);
    // Whether a choice is under way (the portal's dialog shows).
    bool choosing() const { return choosing_; }
    // The calls the portal took so far.
    int asked() const { return asked_; }
    // How long a choice may stay open (`kAnswerDeadline` unless set): a test that drives the
    // dialog ends a choice its keys missed in its own time, not in an hour.
    void setAnswerDeadline(double seconds) { answerDeadline_ = seconds; }

    // The parent window as the portal names an X11 one.
    static std::string x11Parent(std::uint32_t window);
    // The request object the portal makes for sender `uniqueName` (":1.42") and `token`.
    static std::string requestPath(std::string_view uniqueName, std::string_view token);
    // The local files of the `file://` URIs the portal answers with (escapes decoded); other
    // URIs, other hosts and malformed ones are left out.
    static std::vector<std::filesystem::path> localPaths(const std::vector<std::string>& uris);

private:
    bool choosing_ = false;
    int asked_ = 0;
    std::uint64_t serial_ = 0;
    double answerDeadline_ = kAnswerDeadline;
};

}  // namespace platform::freedesktop
