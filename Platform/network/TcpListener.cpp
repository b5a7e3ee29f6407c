/*
 * Accepts connections on one non-blocking IPv4 socket and passes them to the owner's handler on
 * the owner's queue. The network thread calls `onReadiness`, which takes the waiting connections
 * under `mutex_`, copies the handlers and posts them after unlocking. `cancel` shares that lock,
 * so the socket is not closed while accept uses it. Set the handlers before `start`, since
 * connections accepted without one are cancelled.
 */
#include "Platform/network/TcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Platform/network/NetworkThread.h"
#include "Platform/runtime/SerialQueue.h"

namespace platform {

std::shared_ptr<TcpListener> TcpListener::create(std::uint16_t port, std::string& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    // Reads back the port the system picked when `port` was 0.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // The constructor is private, out of reach of `make_shared`.
    return std::shared_ptr<TcpListener>(new TcpListener(fd, ntohs(address.sin_port)));
}

TcpListener::~TcpListener() {
    if (fd_ < 0) return;
    if (watchId_ != 0) NetworkThread::unwatch(watchId_, fd_);
    ::close(fd_);
}

void TcpListener::setNewConnectionHandler(ConnectionHandler handler) {
    std::lock_guard lock(mutex_);
    connectionHandler_ = std::move(handler);
}

void TcpListener::setStateHandler(StateHandler handler) {
    std::lock_guard lock(mutex_);
    stateHandler_ = std::move(handler);
}

void TcpListener::start(SerialQueue& queue) {
    StateHandler ready;
    {
        std::lock_guard lock(mutex_);
        if (queue_ != nullptr || cancelled_) return;
        queue_ = &queue;
        ready = stateHandler_;
        std::weak_ptr<TcpListener> weak = weak_from_this();
        // Connections that arrived since `create` wait in the backlog; adding the socket to epoll
        // reports them.
        watchId_ = NetworkThread::watch(fd_, [weak](std::uint32_t) {
            if (auto self = weak.lock()) self->onReadiness();
        });
    }
    if (ready) queue.async([ready] { ready(State::ready, {}); });
}

void TcpListener::cancel() {
    StateHandler handler;
    SerialQueue* queue;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_) return;
        cancelled_ = true;
        // Done before the close, after which the descriptor's number may belong to another socket.
        if (watchId_ != 0) NetworkThread::unwatch(watchId_, fd_);
        watchId_ = 0;
        ::close(fd_);
        fd_ = -1;
        handler = stateHandler_;
        queue = queue_;
    }
    if (handler && queue) queue->async([handler] { handler(State::cancelled, {}); });
}

void TcpListener::onReadiness() {
    std::vector<std::shared_ptr<TcpConnection>> accepted;
    ConnectionHandler handler;
    SerialQueue* queue;
    std::string failure;
    StateHandler stateHandler;
    {
        std::lock_guard lock(mutex_);
        // The event may have been on its way when `cancel` closed the socket.
        if (fd_ < 0) return;
        // Goes on until accept has nothing left: on an edge-triggered watch, a connection left
        // behind would wait until another one arrives.
        for (;;) {
            const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                accepted.push_back(std::make_shared<TcpConnection>(fd));
                continue;
            }
            // ECONNABORTED concerns one peer that gave up while waiting; others may stand behind
            // it.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors and the like: the waiting peer stays queued for the next edge.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EMFILE && errno != ENFILE)
                failure = std::strerror(errno);
            break;
        }
        handler = connectionHandler_;
        queue = queue_;
        stateHandler = stateHandler_;
    }
    if (queue == nullptr) return;
    for (auto& connection : accepted) {
        // Without a handler nobody would take the connection over, so it is closed at once.
        if (handler)
            queue->async([handler, connection] { handler(connection); });
        else
            connection->cancel();
    }
    // Posted after the connections accepted before the failure, so the owner hears of these first.
    if (!failure.empty() && stateHandler)
        queue->async([stateHandler, failure] { stateHandler(State::failed, failure); });
}

}  // namespace platform
