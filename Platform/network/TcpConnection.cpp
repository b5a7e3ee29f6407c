/*
 * Moves bytes over one non-blocking socket, driven by the owner's calls and by readiness events
 * from the network thread. Both take `mutex_`, update the shared state and run the pumps, which
 * read or write until the request is met or the system reports EAGAIN. Handlers are gathered in a
 * local `post` list and put on the owner's queue after unlocking, so they can call back into the
 * connection. `start` sets that queue and comes first.
 */
#include "Platform/network/TcpConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Platform/network/NetworkThread.h"
#include "Platform/runtime/SerialQueue.h"

namespace platform {
namespace {

std::string tcpConnectionErrorText(int code) { return std::strerror(code); }

}  // namespace

TcpConnection::TcpConnection(int fd) : fd_(fd) {
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
        peer.sin_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        remoteAddress_ = text;
        remotePort_ = ntohs(peer.sin_port);
    }
}

TcpConnection::~TcpConnection() {
    // Already closed by `cancel`. No lock is needed: the watch holds a weak pointer, so no
    // callback can be using the object now.
    if (fd_ < 0) return;
    if (watchId_ != 0) NetworkThread::unwatch(watchId_, fd_);
    ::close(fd_);
}

std::shared_ptr<TcpConnection> TcpConnection::connect(const std::string& host,
                                                      std::uint16_t port, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "not a numeric address: " + host;
        return nullptr;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = tcpConnectionErrorText(errno);
        return nullptr;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        error = tcpConnectionErrorText(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_shared<TcpConnection>(fd);
}

void TcpConnection::setStateHandler(StateHandler handler) {
    std::lock_guard lock(mutex_);
    stateHandler_ = std::move(handler);
}

TcpConnection::State TcpConnection::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void TcpConnection::start(SerialQueue& queue) {
    std::deque<std::function<void()>> post;
    {
        std::lock_guard lock(mutex_);
        if (queue_ != nullptr || fd_ < 0) return;
        queue_ = &queue;
        state_ = State::ready;
        if (stateHandler_) post.push_back([h = stateHandler_] { h(State::ready, {}); });
        std::weak_ptr<TcpConnection> weak = weak_from_this();
        // The weak pointer keeps the watch from owning the connection. The lock is held across
        // `watch`, so an early event waits in `onReadiness` until `watchId_` is stored. That first
        // event reports the present readiness and sets off a receive asked for before `start`.
        watchId_ = NetworkThread::watch(fd_, [weak](std::uint32_t events) {
            if (auto self = weak.lock())
                self->onReadiness(events & (EPOLLIN | EPOLLRDHUP), events & EPOLLOUT,
                                  events & (EPOLLHUP | EPOLLERR));
        });
    }
    postAll(post);
}

void TcpConnection::receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) {
    std::deque<std::function<void()>> post;
    {
        std::lock_guard lock(mutex_);
        if (maximum == 0) maximum = 1;
        // Capped so that a minimum above the maximum can still be met: 10 and 4 become 4 and 4.
        wantMin_ = std::min(minimum, maximum);
        wantMax_ = maximum;
        receiveHandler_ = std::move(handler);
        pumpReceiveLocked(post);
    }
    postAll(post);
}

void TcpConnection::send(std::string bytes, SendCompletion completion) {
    std::deque<std::function<void()>> post;
    {
        std::lock_guard lock(mutex_);
        sends_.push_back({std::move(bytes), 0, std::move(completion)});
        if (fd_ < 0) {
            closeLocked("cancelled", post);
        } else if (error_) {
            // Completes the new send with the stored error; `failed` is not announced again.
            failLocked(*error_, post);
        } else {
            pumpSendLocked(post);
        }
    }
    postAll(post);
}

void TcpConnection::cancel() {
    std::deque<std::function<void()>> post;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::cancelled) return;
        state_ = State::cancelled;
        closeLocked("cancelled", post);
        if (stateHandler_) post.push_back([h = stateHandler_] { h(State::cancelled, {}); });
    }
    postAll(post);
}

void TcpConnection::onReadiness(bool readable, bool writable, bool hangUp) {
    std::deque<std::function<void()>> post;
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0) return;
        // A hang-up marks both directions ready, so that the next recv or send meets the end or
        // the error itself.
        if (readable || hangUp) readable_ = true;
        if (writable || hangUp) writable_ = true;
        pumpSendLocked(post);
        pumpReceiveLocked(post);
    }
    postAll(post);
}

void TcpConnection::pumpReceiveLocked(std::deque<std::function<void()>>& post) {
    if (!receiveHandler_ || queue_ == nullptr) return;
    // Reads no more than this request may take. With minimum 4 and maximum 10, 3 bytes are kept
    // until more come; if 20 then arrive, 7 are read and 10 delivered. `readable_` stays true for
    // the other 13, so the next receive reads them without waiting for an edge.
    while (fd_ >= 0 && readable_ && !peerClosed_ && !error_ && received_.size() < *wantMin_) {
        char chunk[65536];
        // Above zero, since fewer than `*wantMin_` bytes are held; a recv result of 0 therefore
        // means the peer closed.
        const std::size_t room = std::min(sizeof chunk, *wantMax_ - received_.size());
        const ssize_t got = ::recv(fd_, chunk, room, 0);
        if (got > 0) {
            received_.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            peerClosed_ = true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            readable_ = false;
        } else if (errno != EINTR) {
            // `failLocked` calls this method again, which hands over the error and clears the
            // handler, hence the return.
            failLocked(tcpConnectionErrorText(errno), post);
            return;
        }
    }
    if (!receiveHandler_) return;
    const bool enough = received_.size() >= *wantMin_ && !received_.empty();
    // The end of the stream, an error or a close delivers what there is: 3 bytes of a minimum of
    // 8, then a close by the peer, give those 3 with `complete` true.
    if (!enough && !peerClosed_ && !error_ && fd_ >= 0) return;
    const std::size_t take = std::min(received_.size(), *wantMax_);
    std::string data = received_.substr(0, take);
    received_.erase(0, take);
    const bool complete = peerClosed_ && received_.empty();
    std::optional<std::string> error = error_;
    if (!error && fd_ < 0) error = "cancelled";
    post.push_back([h = std::move(receiveHandler_), d = std::move(data), complete, error]() mutable {
        h(std::move(d), complete, std::move(error));
    });
    // A moved-from `std::function` has an unspecified state, so it is emptied by hand; the tests
    // for a pending receive rely on it.
    receiveHandler_ = nullptr;
    wantMin_.reset();
    wantMax_.reset();
}

void TcpConnection::pumpSendLocked(std::deque<std::function<void()>>& post) {
    while (fd_ >= 0 && writable_ && !sends_.empty() && !error_) {
        Pending& front = sends_.front();
        if (front.written < front.bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a signal
            // that would end the process. If 60 of 100 bytes fit, `written` is 60 and the next
            // edge resumes there.
            const ssize_t put = ::send(fd_, front.bytes.data() + front.written,
                                       front.bytes.size() - front.written, MSG_NOSIGNAL);
            if (put > 0) {
                front.written += static_cast<std::size_t>(put);
            } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                writable_ = false;
                return;
            } else if (put < 0 && errno == EINTR) {
                continue;
            } else {
                // This clears `sends_`, so `front` dangles afterwards and the loop must be left.
                failLocked(tcpConnectionErrorText(errno), post);
                return;
            }
        }
        if (front.written >= front.bytes.size()) {
            if (front.completion && queue_ != nullptr)
                post.push_back([c = std::move(front.completion)] { c(std::nullopt); });
            sends_.pop_front();
        }
    }
}

// Leaves the socket open; the stored error stops both pumps. The last call here skips its read
// loop because of that error and passes it to a pending receive, so the two methods do not call
// each other endlessly.
void TcpConnection::failLocked(const std::string& error, std::deque<std::function<void()>>& post) {
    const bool first = !error_;
    error_ = error;
    for (Pending& pending : sends_)
        if (pending.completion) post.push_back([c = std::move(pending.completion), error] { c(error); });
    sends_.clear();
    if (first && state_ != State::cancelled) {
        state_ = State::failed;
        if (stateHandler_) post.push_back([h = stateHandler_, error] { h(State::failed, error); });
    }
    pumpReceiveLocked(post);
}

void TcpConnection::closeLocked(const std::string& error, std::deque<std::function<void()>>& post) {
    if (fd_ >= 0) {
        // Unwatched while the descriptor is still ours: once closed, its number may belong to
        // another socket, which the removal would hit.
        if (watchId_ != 0) NetworkThread::unwatch(watchId_, fd_);
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        fd_ = -1;
    }
    for (Pending& pending : sends_)
        if (pending.completion) post.push_back([c = std::move(pending.completion), error] { c(error); });
    sends_.clear();
    pumpReceiveLocked(post);
}

void TcpConnection::postAll(std::deque<std::function<void()>>& post) {
    SerialQueue* queue;
    {
        // Callers must have released `mutex_`, which is not recursive.
        std::lock_guard lock(mutex_);
        queue = queue_;
    }
    if (queue == nullptr) return;
    for (auto& block : post) queue->async(std::move(block));
}

}  // namespace platform
