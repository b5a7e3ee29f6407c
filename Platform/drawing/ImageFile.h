#pragma once

// Whether a file holds an image that this system can decode: PNG, JPEG, GIF, TIFF, ICNS, BMP,
// SVG and whatever other decoders the image library has installed. Decodes the whole file.
// Any thread.

#include <filesystem>

namespace platform::drawing {

bool imageFileOpens(const std::filesystem::path& path);

}  // namespace platform::drawing
