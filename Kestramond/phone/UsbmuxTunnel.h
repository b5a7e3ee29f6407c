#pragma once

// A small client of usbmuxd, the USB multiplexing daemon: it lists the attached phones and opens
// a byte stream to a TCP port of the first one on a cable. Messages are a 16-byte little-endian
// header and an XML property list holding one dictionary. All calls block; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestramond::UsbmuxTunnel {

// A property-list dictionary as a JSON object: strings, integers, reals, Booleans, arrays and
// dictionaries map across; dates and data are left out of replies.
using Plist = nlohmann::json;

inline constexpr const char* kDefaultSocketPath = "/var/run/usbmuxd";
inline constexpr const char* kClientVersionString = "kestramond-remote";
inline constexpr const char* kProgName = "Kestramond";
inline constexpr std::uint32_t kHeaderLength = 16;
// Replies of this length or more (header included) are refused unread.
inline constexpr std::uint32_t kMaxReplyLength = 1048576;

// Where the daemon is reached; tests point it at a fake. Process-wide, back to the default
// between tests.
void setSocketPath(std::string path);
std::string socketPath();

// A socket connected to usbmuxd, or nothing.
std::optional<int> dial();
// Writes one request: `plist` (a dictionary) with the two client keys added, with one write
// call; true when every byte was written.
bool send(int fd, Plist plist);
// Exactly `count` bytes, or nothing when the stream ends or fails first.
std::optional<std::vector<std::uint8_t>> read(int fd, std::size_t count);
// One reply's dictionary, or nothing.
std::optional<Plist> receive(int fd);
// A socket whose bytes now flow to and from `toDevicePort` of the first cabled device, or
// nothing (the socket to the daemon closed).
std::optional<int> connect(std::uint16_t toDevicePort);

// The parts of `receive`, for tests and the fuzzer: the whole length a header announces, when
// acceptable (more than 16, less than 1,048,576); and a body's dictionary.
std::optional<std::uint32_t> replyLength(const std::uint8_t (&header)[kHeaderLength]);
std::optional<Plist> parseBody(const std::uint8_t* body, std::size_t size);
// One request's bytes: the header and the XML body; none when it cannot be serialised.
std::optional<std::vector<std::uint8_t>> encodeRequest(Plist plist);
// "PortNumber": the port's two bytes swapped (network byte order read as little-endian).
std::uint16_t swappedPort(std::uint16_t port);

}  // namespace kestramond::UsbmuxTunnel
