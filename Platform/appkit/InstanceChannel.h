#pragma once

// How instances of this program reach each other: each running instance listens on a Unix socket
// in the user's private temporary folder, named after its process identifier. A newer instance
// sends the polite quit request there. Both ends check the peer's credentials: only a process of
// the same user is listened to, and a request goes only to a listener of the same user running as
// the process it was meant for. Beside the quit request a listener takes commands ("trigger main",
// "release main": a word and a name of lower-case letters), which a desktop backend that hears no
// global keys answers through the command handler; without one a command is refused.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/ProcessTable.h"
#include "Platform/runtime/RunLoop.h"

namespace platform {

class InstanceChannel {
public:
    // The request line, and the receipt the listener sends back before it acts on it.
    static constexpr const char* kQuitRequest = "quit\n";
    static constexpr const char* kReceipt = "ok\n";

    // Listens for this process on `loop`; `onQuitRequest` runs on the loop after the receipt was
    // sent. None when the socket cannot be made (no private folder, for instance).
    static std::unique_ptr<InstanceChannel> listen(std::function<void()> onQuitRequest,
                                                   RunLoop& loop = RunLoop::main());
    ~InstanceChannel();
    InstanceChannel(const InstanceChannel&) = delete;
    InstanceChannel& operator=(const InstanceChannel&) = delete;

    // Sends the quit request to the instance `pid` and waits at most `timeoutSeconds` of real time
    // for its receipt (not for its end). Returns whether the receipt came. Any thread but the
    // listener's own loop thread for its own pid.
    static bool requestQuit(pid_t pid, double timeoutSeconds = 2.0);

    // A command: `verb` and `name`, each of 1 to 32 lower-case ASCII letters. The handler runs on
    // the listener's loop and answers whether it took the command; the receipt says so.
    using CommandHandler = std::function<bool(const std::string& verb, const std::string& name)>;
    static void setCommandHandler(CommandHandler handler);
    static constexpr const char* kRefusal = "no\n";
    enum class Answer { taken, refused, none };
    // Sends the command to the instance `pid` and waits at most `timeoutSeconds` for its answer.
    static Answer sendCommand(pid_t pid, const std::string& verb, const std::string& name,
                              double timeoutSeconds = 2.0);
    // Whether `word` may be a command's verb or name.
    static bool isCommandWord(const std::string& word);

    // The socket of the instance `pid`; none without a private temporary folder.
    static std::optional<std::filesystem::path> socketPath(pid_t pid);

    // Other processes of the current user that run this program in this login session and home:
    // an executable named as this program's, or this program's own executable (also once it was
    // replaced on disk). None when this process's own record cannot be read.
    static std::vector<ProcessInfo> peers();
    // The process `pid` when it is such a peer (one process looked up, not the whole table).
    static std::optional<ProcessInfo> peer(pid_t pid);

private:
    InstanceChannel(RunLoop& loop, std::function<void()> onQuitRequest)
        : loop_(loop), onQuitRequest_(std::move(onQuitRequest)) {}
    void onReadable();

    RunLoop& loop_;
    std::function<void()> onQuitRequest_;
    std::filesystem::path path_;
    int fd_ = -1;
    RunLoop::Id sourceId_ = 0;
};

}  // namespace platform
