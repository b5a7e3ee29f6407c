#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class SerialQueue;

// One TCP stream. Every handler runs on the queue the connection was started on. The socket's
// readiness is watched by the network thread; reads and writes never block.
class TcpConnection : public std::enable_shared_from_this<TcpConnection> {
public:
    enum class State { setup, ready, failed, cancelled };
    using StateHandler = std::function<void(State, const std::string& error)>;
    // `data` may be empty; `complete` is true once the peer closed its side and nothing is left;
    // `error` is set when the stream failed or was cancelled.
    using ReceiveHandler = std::function<void(std::string data, bool complete,
                                              std::optional<std::string> error)>;
    using SendCompletion = std::function<void(std::optional<std::string> error)>;

    // Takes ownership of a connected socket (made non-blocking here).
    explicit TcpConnection(int fd);
    ~TcpConnection();
    TcpConnection(const TcpConnection&) = delete;
    TcpConnection& operator=(const TcpConnection&) = delete;

    // Connects to `host` (a numeric address) and `port`, blocking until connected; null on
    // failure, with the reason in `error`.
    static std::shared_ptr<TcpConnection> connect(const std::string& host, std::uint16_t port,
                                                  std::string& error);

    void setStateHandler(StateHandler handler);
    // Starts watching the socket; the state handler then hears `ready`.
    void start(SerialQueue& queue);
    // One receive at a time: the handler hears at least `minimum` bytes (fewer only at the end
    // of the stream or on an error) and at most `maximum`.
    void receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler);
    // Queues the bytes; the completion runs once they are all handed to the system.
    void send(std::string bytes, SendCompletion completion);
    // Closes the socket. A pending receive and unsent bytes complete with an error; the state
    // handler hears `cancelled`. Later calls do nothing.
    void cancel();

    State state() const;
    // The peer's numeric address ("127.0.0.1") and port, read when the socket was adopted.
    const std::string& remoteAddress() const { return remoteAddress_; }
    std::uint16_t remotePort() const { return remotePort_; }

    // Called by the network thread when the socket is readable, writable or hung up.
    void onReadiness(bool readable, bool writable, bool hangUp);

private:
    struct Pending {
        std::string bytes;
        std::size_t written = 0;
        SendCompletion completion;
    };
    // Each holds `mutex_`; they collect what is to be posted to the queue in `post`.
    void pumpReceiveLocked(std::deque<std::function<void()>>& post);
    void pumpSendLocked(std::deque<std::function<void()>>& post);
    void failLocked(const std::string& error, std::deque<std::function<void()>>& post);
    void closeLocked(const std::string& error, std::deque<std::function<void()>>& post);
    void postAll(std::deque<std::function<void()>>& post);

    mutable std::mutex mutex_;
    int fd_;
    SerialQueue* queue_ = nullptr;
    State state_ = State::setup;
    StateHandler stateHandler_;
    std::uint64_t watchId_ = 0;
    bool readable_ = true;
    bool writable_ = true;
    bool peerClosed_ = false;
    std::optional<std::string> error_;
    std::string received_;
    std::optional<std::size_t> wantMin_, wantMax_;
    ReceiveHandler receiveHandler_;
    std::deque<Pending> sends_;
    std::string remoteAddress_;
    std::uint16_t remotePort_ = 0;
};

}  // namespace platform
