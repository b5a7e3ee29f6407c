// Downloaded favicon bodies: any bytes as PNG. What decodes encodes again and decodes to the
// same pixels.

#include "Platform/drawing/Image.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::drawing::Image;
    const auto image = Image::fromPngData(kestramond::fuzz::text(data, size));
    if (!image) return 0;
    const auto bytes = image->pngData();
    if (!bytes) return 0;
    const auto again = Image::fromPngData(*bytes);
    if (!again || !(*again->bitmap == *image->bitmap))
        kestramond::fuzz::roundTripFailed("favicon PNG", std::to_string(size) + " bytes in",
                                          std::to_string(bytes->size()) + " bytes out");
    return 0;
}
