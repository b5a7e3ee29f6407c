#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/network/TcpConnection.h"

namespace platform {

class SerialQueue;

// A TCP listener on every IPv4 address. Accepted connections are handed, not yet started, to the
// new-connection handler on the queue the listener was started on.
class TcpListener : public std::enable_shared_from_this<TcpListener> {
public:
    enum class State { setup, ready, failed, cancelled };
    using StateHandler = std::function<void(State, const std::string& error)>;
    using ConnectionHandler = std::function<void(std::shared_ptr<TcpConnection>)>;

    // Binds `port` (0: any free port) and listens; null when that fails, with the reason in
    // `error`.
    static std::shared_ptr<TcpListener> create(std::uint16_t port, std::string& error);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    void setNewConnectionHandler(ConnectionHandler handler);
    void setStateHandler(StateHandler handler);
    void start(SerialQueue& queue);
    // Stops accepting and closes the socket; accepted connections live on.
    void cancel();
    // The port bound, known from creation.
    std::uint16_t port() const { return port_; }

    // Called by the network thread when connections wait.
    void onReadiness();

private:
    TcpListener(int fd, std::uint16_t port) : fd_(fd), port_(port) {}

    std::mutex mutex_;
    int fd_;
    std::uint16_t port_;
    SerialQueue* queue_ = nullptr;
    std::uint64_t watchId_ = 0;
    bool cancelled_ = false;
    ConnectionHandler connectionHandler_;
    StateHandler stateHandler_;
};

}  // namespace platform
