#pragma once

// The file thumbnail service: a request for a file's picture at a size in points and a scale,
// answered once, with a bitmap image or with none, on the service's own queue. A request can be
// cancelled; its answer may still come. The real service reads PNG files through Cairo (there is
// no movie decoder here); the simulated desktop answers when a test says.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Size.h"

namespace platform::drawing {

class Thumbnails {
public:
    using Token = std::uint64_t;
    struct Request {
        std::filesystem::path file;
        Size size;
        double scale = 1;
        bool operator==(const Request&) const = default;
    };
    using Answer = std::function<void(std::optional<Image>)>;

    virtual ~Thumbnails() = default;
    virtual Token request(const Request& request, Answer answer) = 0;
    virtual void cancel(Token token) = 0;

    // The installed backend, else the real one.
    static Thumbnails& shared();
    static void install(Thumbnails* thumbnails);
};

// Picture files (PNG, JPEG, GIF, TIFF, BMP, HEIC, WebP, a PDF's first page: `decodeImageFile`), scaled to
// fit the requested size, on a serial queue of its own.
class CairoThumbnails final : public Thumbnails {
public:
    Token request(const Request& request, Answer answer) override;
    void cancel(Token token) override;

private:
    bool cancelled(Token token);

    std::mutex mutex_;
    Token next_ = 1;
    std::set<Token> cancelled_;
};

}  // namespace platform::drawing
