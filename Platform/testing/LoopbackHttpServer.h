#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace platform::testing {

// A real HTTP server on 127.0.0.1 at a free port, serving on its own thread, for tests of code
// that talks to the network. Add handlers through `server()` before `start()`.
class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();  // stops the server and joins its thread

    httplib::Server& server() { return *server_; }
    // Binds and starts serving; false when no port could be bound.
    bool start();
    int port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::atomic<bool> finished_{false};
};

}  // namespace platform::testing
