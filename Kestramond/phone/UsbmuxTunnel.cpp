#include "Kestramond/phone/UsbmuxTunnel.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>

#include <plist/plist.h>

#include "Platform/network/LocalSocket.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond::UsbmuxTunnel {
namespace {

// Deeper replies are refused: the conversion below recurses.
constexpr int kUsbmuxMaxDepth = 32;
constexpr std::uint32_t kUsbmuxVersion = 1;
constexpr std::uint32_t kUsbmuxPlistMessage = 8;
constexpr std::uint32_t kUsbmuxTag = 1;

struct UsbmuxPath {
    std::mutex mutex;
    std::string path = kDefaultSocketPath;
};

UsbmuxPath& usbmuxPath() {
    static UsbmuxPath& state = [] () -> UsbmuxPath& {
        auto& made = *new UsbmuxPath;
        platform::ResetHooks::add("UsbmuxTunnel.socketPath", [&made] {
            std::lock_guard lock(made.mutex);
            made.path = kDefaultSocketPath;
        });
        return made;
    }();
    return state;
}

struct UsbmuxPlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using UsbmuxNode = std::unique_ptr<void, UsbmuxPlistFree>;

// JSON → property list; null for what a property list cannot hold (null values).
plist_t usbmuxToPlist(const Plist& value, int depth) {
    if (depth > kUsbmuxMaxDepth) return nullptr;
    switch (value.type()) {
        case Plist::value_t::boolean: return plist_new_bool(value.get<bool>() ? 1 : 0);
        case Plist::value_t::number_unsigned: return plist_new_uint(value.get<std::uint64_t>());
        case Plist::value_t::number_integer: {
            auto v = value.get<std::int64_t>();
            if (v < 0) return nullptr;
            return plist_new_uint(static_cast<std::uint64_t>(v));
        }
        case Plist::value_t::number_float: return plist_new_real(value.get<double>());
        case Plist::value_t::string: return plist_new_string(value.get_ref<const std::string&>().c_str());
        case Plist::value_t::array: {
            UsbmuxNode array(plist_new_array());
            for (const auto& item : value) {
                plist_t node = usbmuxToPlist(item, depth + 1);
                if (!node) return nullptr;
                plist_array_append_item(static_cast<plist_t>(array.get()), node);
            }
            return array.release();
        }
        case Plist::value_t::object: {
            UsbmuxNode dict(plist_new_dict());
            for (const auto& [key, item] : value.items()) {
                plist_t node = usbmuxToPlist(item, depth + 1);
                if (!node) return nullptr;
                plist_dict_set_item(static_cast<plist_t>(dict.get()), key.c_str(), node);
            }
            return dict.release();
        }
        default: return nullptr;
    }
}

// Property list → JSON; none past the depth cap. Dates and data read as nothing and are left out
// of their container. libplist hands out strings and iterators from malloc; they go back with
// free.
std::optional<Plist> usbmuxFromPlist(plist_t node, int depth) {
    if (depth > kUsbmuxMaxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return Plist(v != 0);
        }
        case PLIST_UINT: {
            std::uint64_t v = 0;
            plist_get_uint_val(node, &v);
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Plist(static_cast<std::int64_t>(v));
            return Plist(v);
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return Plist(v);
        }
        case PLIST_STRING: {
            char* text = nullptr;
            plist_get_string_val(node, &text);
            Plist out = text ? std::string(text) : std::string();
            std::free(text);
            return out;
        }
        case PLIST_ARRAY: {
            Plist out = Plist::array();
            std::uint32_t n = plist_array_get_size(node);
            for (std::uint32_t i = 0; i < n; ++i) {
                plist_t item = plist_array_get_item(node, i);
                auto type = plist_get_node_type(item);
                if (type == PLIST_DATE || type == PLIST_DATA) continue;
                auto v = usbmuxFromPlist(item, depth + 1);
                if (!v) return std::nullopt;
                out.push_back(std::move(*v));
            }
            return out;
        }
        case PLIST_DICT: {
            Plist out = Plist::object();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            if (!it) return out;
            std::optional<Plist> result = out;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                std::string name = key ? key : "";
                std::free(key);
                auto type = plist_get_node_type(item);
                if (type == PLIST_DATE || type == PLIST_DATA) continue;
                auto v = usbmuxFromPlist(item, depth + 1);
                if (!v) {
                    result.reset();
                    break;
                }
                (*result)[name] = std::move(*v);
            }
            std::free(it);
            return result;
        }
        default: return std::nullopt;
    }
}

// libplist aborts the process on reading a string or key with a NUL character inside, so a body
// that could make one (a NUL byte, or a character reference to 0) is refused before parsing.
bool usbmuxFreeOfNul(std::string_view xml) {
    if (xml.find('\0') != std::string_view::npos) return false;
    for (std::size_t at = xml.find("&#"); at != std::string_view::npos; at = xml.find("&#", at + 2)) {
        std::size_t digit = at + 2;
        if (digit < xml.size() && (xml[digit] == 'x' || xml[digit] == 'X')) ++digit;
        std::size_t end = digit;
        while (end < xml.size() && std::isxdigit(static_cast<unsigned char>(xml[end]))) ++end;
        if (end > digit && xml.find_first_not_of('0', digit) >= end) return false;
    }
    return true;
}

void usbmuxPutLE(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void setSocketPath(std::string path) {
    auto& state = usbmuxPath();
    std::lock_guard lock(state.mutex);
    state.path = std::move(path);
}

std::string socketPath() {
    auto& state = usbmuxPath();
    std::lock_guard lock(state.mutex);
    return state.path;
}

std::uint16_t swappedPort(std::uint16_t port) {
    return static_cast<std::uint16_t>((port >> 8) | (port << 8));
}

std::optional<int> dial() {
    return platform::LocalSocket::connect(socketPath());
}

std::optional<std::vector<std::uint8_t>> encodeRequest(Plist plist) {
    if (!plist.is_object()) return std::nullopt;
    plist["ClientVersionString"] = kClientVersionString;
    plist["ProgName"] = kProgName;
    UsbmuxNode node(usbmuxToPlist(plist, 0));
    if (!node) return std::nullopt;
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(node.get()), &xml, &length);
    if (!xml) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderLength + length);
    usbmuxPutLE(out, kHeaderLength + length);
    usbmuxPutLE(out, kUsbmuxVersion);
    usbmuxPutLE(out, kUsbmuxPlistMessage);
    usbmuxPutLE(out, kUsbmuxTag);
    out.insert(out.end(), xml, xml + length);
    plist_to_xml_free(xml);
    return out;
}

bool send(int fd, Plist plist) {
    auto bytes = encodeRequest(std::move(plist));
    if (!bytes) return false;
    // A partial write counts as a failure: the daemon would read a broken message.
    return platform::LocalSocket::writeOnce(fd, *bytes) == static_cast<std::int64_t>(bytes->size());
}

std::optional<std::vector<std::uint8_t>> read(int fd, std::size_t count) {
    std::vector<std::uint8_t> out(count);
    std::size_t have = 0;
    while (have < count) {
        std::int64_t n = platform::LocalSocket::readSome(fd, std::span(out).subspan(have));
        if (n <= 0) return std::nullopt;
        have += static_cast<std::size_t>(n);
    }
    return out;
}

std::optional<std::uint32_t> replyLength(const std::uint8_t (&header)[kHeaderLength]) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(header[i]) << (8 * i);
    if (length <= kHeaderLength || length >= kMaxReplyLength) return std::nullopt;
    return length;
}

std::optional<Plist> parseBody(const std::uint8_t* body, std::size_t size) {
    if (size == 0 || size >= kMaxReplyLength) return std::nullopt;
    // Replies to XML requests are XML.
    const std::string_view xml(reinterpret_cast<const char*>(body), size);
    if (!usbmuxFreeOfNul(xml)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<std::uint32_t>(size), &root);
    if (!root) return std::nullopt;
    UsbmuxNode owner(root);
    if (plist_get_node_type(root) != PLIST_DICT) return std::nullopt;
    return usbmuxFromPlist(root, 0);
}

std::optional<Plist> receive(int fd) {
    auto header = read(fd, kHeaderLength);
    if (!header) return std::nullopt;
    std::uint8_t bytes[kHeaderLength];
    std::memcpy(bytes, header->data(), kHeaderLength);
    auto length = replyLength(bytes);
    if (!length) return std::nullopt;
    auto body = read(fd, *length - kHeaderLength);
    if (!body) return std::nullopt;
    return parseBody(body->data(), body->size());
}

std::optional<int> connect(std::uint16_t toDevicePort) {
    auto fd = dial();
    if (!fd) return std::nullopt;
    auto fail = [&] () -> std::optional<int> {
        platform::LocalSocket::close(*fd);
        return std::nullopt;
    };
    if (!send(*fd, {{"MessageType", "ListDevices"}})) return fail();
    auto list = receive(*fd);
    if (!list) return fail();
    auto devices = list->find("DeviceList");
    if (devices == list->end() || !devices->is_array()) return fail();
    const Plist* cabled = nullptr;
    for (const auto& entry : *devices) {
        // The list is an array of dictionaries or it is unusable.
        if (!entry.is_object()) return fail();
    }
    for (const auto& entry : *devices) {
        auto properties = entry.find("Properties");
        if (properties == entry.end() || !properties->is_object()) continue;
        auto type = properties->find("ConnectionType");
        if (type != properties->end() && type->is_string() && *type == "USB") {
            cabled = &entry;
            break;
        }
    }
    if (!cabled) return fail();
    auto id = cabled->find("DeviceID");
    if (id == cabled->end() || !id->is_number_integer()) return fail();
    Plist request = {{"MessageType", "Connect"},
                     {"DeviceID", *id},
                     {"PortNumber", swappedPort(toDevicePort)}};
    if (!send(*fd, std::move(request))) return fail();
    auto reply = receive(*fd);
    if (!reply) return fail();
    auto number = reply->find("Number");
    if (number == reply->end() || !number->is_number_integer() || *number != 0) return fail();
    return fd;
}

}  // namespace kestramond::UsbmuxTunnel
