#pragma once

// Picture files as this system takes them: PNG (cairo), HEIC and HEIF (libheif), WebP (libwebp),
// the first page of a PDF (poppler), and JPEG, GIF, TIFF, ICNS, BMP, SVG and whatever other
// decoders the image library (gdk-pixbuf) has installed. The kind is told from the file's first
// bytes, not its name. Each library is opened at the first file that needs it, so a program
// that never reads such a picture loads none of them. Pictures wider or taller than
// `kMaxImageSide` pixels are refused. Any thread.

#include <filesystem>
#include <optional>

#include "Platform/drawing/Image.h"

namespace platform::drawing {

inline constexpr int kMaxImageSide = 8192;

// The picture in the file, its pixels at `scale` (a PDF page is drawn at its size in points
// times `scale`; other pictures keep their pixels and take `scale` as theirs); none when the
// file cannot be read or decoded.
std::optional<Image> decodeImageFile(const std::filesystem::path& path, double scale = 1);

// Whether the file decodes as a picture (the whole file is decoded).
bool imageFileOpens(const std::filesystem::path& path);

}  // namespace platform::drawing
