#pragma once

// A stand-in usbmuxd on a Unix socket in a test's folder, and a phone's device port on loopback
// TCP. The daemon answers "ListDevices" with the devices a test gives and "Connect" with the
// result number it is told. After a 0 the client's socket is the tunnel: spliced to a loopback
// device port, both ways, until either side closes, or (without a device port) held by the
// daemon for the test to read and close. It keeps every request, its raw bytes and its parsed
// dictionary. Runs on threads of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "Kestramond/phone/UsbmuxTunnel.h"

namespace kestramond::testing {

// One listening loopback TCP port standing for the phone's; it takes one connection at a time,
// keeps what arrives and can answer or hang up.
class LoopbackDevicePort {
public:
    LoopbackDevicePort() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackDevicePort() {
        stop_ = true;
        thread_.join();
        hangUp();
        ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    bool connected() const { return connection_.load() >= 0; }
    std::vector<std::uint8_t> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Writes to the connected peer; false without one.
    bool write(const std::vector<std::uint8_t>& bytes) {
        int fd = connection_.load();
        return fd >= 0 && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(bytes.size());
    }
    // The phone closes its end (its app quit, the cable was pulled).
    void hangUp() {
        int fd = connection_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

private:
    void serve() {
        while (!stop_) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {connection_.load(), POLLIN, 0}};
            if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) connection_.store(fd);
            }
            if (fds[1].fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP))) {
                std::uint8_t buffer[4096];
                ssize_t n = ::recv(fds[1].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n > 0) {
                    std::lock_guard lock(mutex_);
                    received_.insert(received_.end(), buffer, buffer + n);
                } else if (n == 0) {
                    hangUp();
                }
            }
        }
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> connection_{-1};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> received_;
    std::thread thread_;
};

class FakeUsbmuxd {
public:
    struct Request {
        // The 16-byte header's four fields, as read (little-endian).
        std::uint32_t length = 0;
        std::uint32_t version = 0;
        std::uint32_t type = 0;
        std::uint32_t tag = 0;
        std::string body;
        // The body read back by the client's own parser (null when it does not parse).
        nlohmann::json plist;
    };

    // The socket is "usbmuxd" in `folder`; a tunnel is spliced to `devicePort` on loopback, or
    // held when none is given.
    explicit FakeUsbmuxd(const std::filesystem::path& folder,
                         std::optional<std::uint16_t> devicePort = std::nullopt)
        : devicePort_(devicePort), path_((folder / "usbmuxd").string()) {
        ::unlink(path_.c_str());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        ok_ = path_.size() < sizeof address.sun_path &&
              ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(listener_, 8) == 0;
        thread_ = std::thread([this] { serve(); });
    }
    ~FakeUsbmuxd() {
        shutDown();
        closeTunnel();
    }

    // Stops answering and closes every client's socket but a held tunnel.
    void shutDown() {
        if (stop_.exchange(true)) return;
        thread_.join();
        ::close(listener_);
        ::unlink(path_.c_str());
    }

    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }

    // The "DeviceList" entries, as JSON: {"DeviceID": 7, "Properties": {"ConnectionType": "USB"}}.
    void setDevices(nlohmann::json devices) {
        std::lock_guard lock(mutex_);
        devices_ = std::move(devices);
    }
    static nlohmann::json device(std::int64_t id, const std::string& connectionType) {
        return {{"DeviceID", id},
                {"MessageType", "Attached"},
                {"Properties", {{"ConnectionType", connectionType}, {"DeviceID", id}}}};
    }
    // The "Number" of every connect reply (0: success, the tunnel opens).
    void setConnectNumber(std::int64_t number) {
        std::lock_guard lock(mutex_);
        connectNumber_ = number;
    }
    // The whole reply to "ListDevices" (header included), in place of the device list.
    void setRawListReply(std::vector<std::uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        rawListReply_ = std::move(bytes);
    }
    // The body of the reply to "ListDevices", in place of the device list.
    void setListBody(std::string xml) {
        std::lock_guard lock(mutex_);
        listBody_ = std::move(xml);
    }

    // The requests' dictionaries, in order.
    std::vector<nlohmann::json> requests() const {
        std::lock_guard lock(mutex_);
        std::vector<nlohmann::json> out;
        for (const auto& r : requests_) out.push_back(r.plist);
        return out;
    }
    std::vector<Request> rawRequests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // A held tunnel: whether one is open, what the client wrote into it so far, and the phone's
    // end going away (the cable pulled).
    bool tunnelOpen() const { return tunnel_.load() >= 0; }
    std::string readTunnel() {
        std::string bytes;
        const int fd = tunnel_.load();
        if (fd < 0) return bytes;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0) return bytes;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
    }
    void closeTunnel() {
        const int fd = tunnel_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }
    // Client connections that ended: closed by the client, or by the spliced device.
    int closedConnections() const { return closed_.load(); }

    // A reply message: its header (the tag echoed) and an XML body.
    static std::vector<std::uint8_t> message(const std::string& body, std::uint32_t tag = 1) {
        std::vector<std::uint8_t> out;
        auto put = [&out](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        put(static_cast<std::uint32_t>(16 + body.size()));
        put(1);
        put(8);
        put(tag);
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
    // A JSON value as property-list XML (objects, arrays, strings, integers, Booleans).
    static std::string xmlOf(const nlohmann::json& value) {
        if (value.is_object()) {
            std::string out = "<dict>\n";
            for (const auto& [key, item] : value.items())
                out += "<key>" + key + "</key>\n" + xmlOf(item);
            return out + "</dict>\n";
        }
        if (value.is_array()) {
            std::string out = "<array>\n";
            for (const auto& item : value) out += xmlOf(item);
            return out + "</array>\n";
        }
        if (value.is_boolean()) return value.get<bool>() ? "<true/>\n" : "<false/>\n";
        if (value.is_number_integer()) return "<integer>" + value.dump() + "</integer>\n";
        if (value.is_string()) return "<string>" + value.get<std::string>() + "</string>\n";
        return "<string/>\n";
    }
    static std::string plistXml(const std::string& dictBody) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
               "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\">\n<dict>\n" +
               dictBody + "</dict>\n</plist>\n";
    }

private:
    void serve() {
        std::vector<std::thread> sessions;
        while (!stop_) {
            pollfd fd{listener_, POLLIN, 0};
            if (::poll(&fd, 1, 20) <= 0) continue;
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) sessions.emplace_back([this, client] { session(client); });
        }
        for (auto& s : sessions) s.join();
    }

    // Reads exactly `n` bytes unless stopped or the peer closes.
    bool readExactly(int fd, std::uint8_t* into, std::size_t n) {
        std::size_t have = 0;
        while (have < n) {
            pollfd p{fd, POLLIN, 0};
            if (stop_) return false;
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t got = ::recv(fd, into + have, n - have, 0);
            if (got <= 0) return false;
            have += static_cast<std::size_t>(got);
        }
        return true;
    }

    void session(int client) {
        for (;;) {
            std::uint8_t header[16];
            if (!readExactly(client, header, 16)) break;
            Request request;
            std::uint32_t* fields[4] = {&request.length, &request.version, &request.type,
                                        &request.tag};
            for (int f = 0; f < 4; ++f)
                for (int i = 0; i < 4; ++i)
                    *fields[f] |= static_cast<std::uint32_t>(header[f * 4 + i]) << (8 * i);
            if (request.length < 16 || request.length > (1u << 20)) break;
            request.body.resize(request.length - 16);
            if (!readExactly(client, reinterpret_cast<std::uint8_t*>(request.body.data()),
                             request.body.size()))
                break;
            auto parsed = UsbmuxTunnel::parseBody(
                reinterpret_cast<const std::uint8_t*>(request.body.data()), request.body.size());
            if (parsed) request.plist = *parsed;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            std::string kind = request.plist.value("MessageType", "");
            if (kind == "ListDevices") {
                sendAll(client, listReply(request.tag));
            } else if (kind == "Connect") {
                std::int64_t number = 0;
                {
                    std::lock_guard lock(mutex_);
                    number = connectNumber_;
                }
                // A held tunnel is in place before the client can read that it opened.
                const bool held = number == 0 && !devicePort_;
                if (held) tunnel_.store(client);
                sendAll(client, message(plistXml("<key>MessageType</key>\n<string>Result</string>\n"
                                                 "<key>Number</key>\n<integer>" +
                                                 std::to_string(number) + "</integer>\n"),
                                        request.tag));
                if (held) return;
                if (number == 0) {
                    splice(client);
                    break;
                }
            }
        }
        ::close(client);
        closed_.fetch_add(1);
    }

    std::vector<std::uint8_t> listReply(std::uint32_t tag) {
        std::lock_guard lock(mutex_);
        if (!rawListReply_.empty()) return rawListReply_;
        if (!listBody_.empty()) return message(listBody_, tag);
        return message(plistXml("<key>DeviceList</key>\n" + xmlOf(devices_)), tag);
    }

    static void sendAll(int fd, const std::vector<std::uint8_t>& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += static_cast<std::size_t>(n);
        }
    }

    // Both ways between the client and the device port, until either closes.
    void splice(int client) {
        int device = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(*devicePort_);
        if (::connect(device, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(device);
            return;
        }
        while (!stop_) {
            pollfd fds[2] = {{client, POLLIN, 0}, {device, POLLIN, 0}};
            if (::poll(fds, 2, 20) <= 0) continue;
            bool ended = false;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                std::uint8_t buffer[4096];
                ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    ended = true;
                    break;
                }
                sendAll(fds[1 - i].fd, std::vector<std::uint8_t>(buffer, buffer + n));
            }
            if (ended) break;
        }
        ::close(device);
    }

    std::optional<std::uint16_t> devicePort_;
    std::string path_;
    int listener_ = -1;
    bool ok_ = false;
    std::atomic<int> tunnel_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<int> closed_{0};
    mutable std::mutex mutex_;
    nlohmann::json devices_ = nlohmann::json::array();
    std::int64_t connectNumber_ = 0;
    std::vector<std::uint8_t> rawListReply_;
    std::string listBody_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace kestramond::testing
