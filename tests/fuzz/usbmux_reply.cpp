// A usbmuxd reply from any bytes: the first 16 are the header, the rest the body. A header is
// accepted only with a length of more than 16 and less than 1,048,576; a body gives a
// dictionary or nothing, never a crash; what it gives can be sent back as a request.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Kestramond/phone/UsbmuxTunnel.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace usbmux = kestramond::UsbmuxTunnel;
    std::uint8_t header[usbmux::kHeaderLength] = {};
    std::memcpy(header, data, std::min<std::size_t>(size, usbmux::kHeaderLength));
    if (auto length = usbmux::replyLength(header)) {
        if (*length <= 16 || *length >= usbmux::kMaxReplyLength) std::abort();
    }
    if (size <= usbmux::kHeaderLength) return 0;
    auto body = usbmux::parseBody(data + usbmux::kHeaderLength, size - usbmux::kHeaderLength);
    if (!body) return 0;
    if (!body->is_object()) std::abort();
    auto request = usbmux::encodeRequest(*body);
    if (request) {
        auto back = usbmux::parseBody(request->data() + usbmux::kHeaderLength,
                                      request->size() - usbmux::kHeaderLength);
        if (!back || !back->is_object() || !back->contains("ProgName")) std::abort();
    }
    return 0;
}
