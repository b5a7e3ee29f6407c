/*
 * Turns picture files into images scaled to a requested size, away from the caller's thread. A
 * request takes a token under the mutex and queues a job on one serial queue; the job looks for a
 * cancel, decodes, scales and calls the answer from that queue. An installed backend takes the
 * place of the real one in shared().
 */
#include "Platform/drawing/Thumbnails.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <string>

#include "Platform/drawing/ImageFile.h"
#include "Platform/drawing/ImageResample.h"
#include "Platform/runtime/SerialQueue.h"

namespace platform::drawing {

namespace {

std::atomic<Thumbnails*> gInstalledThumbnails{nullptr};

SerialQueue& thumbnailsQueue() {
    static auto& queue = *new SerialQueue("Kestramond.Thumbnails");  // kept for the process
    return queue;
}

// The picture scaled to fit the box of pixels, keeping its aspect; never enlarged.
std::optional<Image> thumbnailsFitted(const Image& image, double boxWide, double boxHigh,
                                      double scale) {
    if (!image.hasPixels() || boxWide < 1 || boxHigh < 1) return std::nullopt;
    const double w = image.pixelWidth(), h = image.pixelHeight();
    // The 1.0 stops enlargement. A 4000 by 3000 picture in a 256 by 256 box gives k = 0.064, so
    // 256 by 192.
    const double k = std::min({1.0, boxWide / w, boxHigh / h});
    // At least one pixel each way: 1000 by 1 in a box 100 wide would otherwise round to a height
    // of 0.
    const int wide = std::max(1, static_cast<int>(std::lround(w * k)));
    const int high = std::max(1, static_cast<int>(std::lround(h * k)));
    return redrawn(image, wide, high, Interpolation::high, scale);
}

// Whether the file's name says it is a picture the decoders take.
bool thumbnailsPicture(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* known : {".png", ".jpg", ".jpeg", ".gif", ".tif", ".tiff", ".bmp", ".heic",
                              ".heif", ".webp", ".pdf"})
        if (extension == known) return true;
    return false;
}

}  // namespace

Thumbnails& Thumbnails::shared() {
    if (Thumbnails* installed = gInstalledThumbnails.load()) return *installed;
    static CairoThumbnails& real = *new CairoThumbnails;  // kept for the life of the process
    return real;
}

void Thumbnails::install(Thumbnails* thumbnails) {
    gInstalledThumbnails.store(thumbnails);
}

Thumbnails::Token CairoThumbnails::request(const Request& request, Answer answer) {
    Token token;
    {
        std::lock_guard lock(mutex_);
        token = next_++;
    }
    thumbnailsQueue().async([this, token, request, answer = std::move(answer)] {
        // A job cancelled before it starts ends without calling the answer; a later cancel does
        // not stop it.
        if (cancelled(token)) return;
        // Stays empty for an unknown extension or a failed decode, and the answer is then called
        // with none.
        std::optional<Image> picture;
        if (thumbnailsPicture(request.file)) {
            if (std::optional<Image> loaded = decodeImageFile(request.file, request.scale))
                picture = thumbnailsFitted(*loaded, request.size.width * request.scale,
                                           request.size.height * request.scale, request.scale);
        }
        answer(std::move(picture));
    });
    return token;
}

void CairoThumbnails::cancel(Token token) {
    std::lock_guard lock(mutex_);
    cancelled_.insert(token);
}

bool CairoThumbnails::cancelled(Token token) {
    std::lock_guard lock(mutex_);
    // Tests and forgets the token in one step under the lock.
    return cancelled_.erase(token) > 0;
}

}  // namespace platform::drawing
