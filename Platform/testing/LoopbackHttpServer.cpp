#include "Platform/testing/LoopbackHttpServer.h"

#include <httplib.h>

namespace platform::testing {

LoopbackHttpServer::LoopbackHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackHttpServer::~LoopbackHttpServer() {
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

bool LoopbackHttpServer::start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        finished_.store(true);
    });
    // stop() only reaches a server that is already serving; wait for that before going on.
    while (!server_->is_running() && !finished_.load()) std::this_thread::yield();
    return !finished_.load();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace platform::testing
