#pragma once

// A picture in this program's memory that the server copies rectangles of into a drawable:
// through a shared memory segment (MIT-SHM 1.2, a memfd handed to the server) where the server
// offers one, else in plain PutImage requests (split to the server's request length). Pixels are
// premultiplied ARGB32 in the server's byte order, rows `width` pixels apart. One per window; on
// the thread that owns the connection.

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/drawing/Damage.h"

namespace platform::x11 {

class Connection;

// A shared memory segment of `bytes` the server has attached (a memfd handed over): its id on
// the server and its mapping here; none when memory or the server refuses.
struct SharedSegment {
    std::uint32_t id = 0;
    void* mapping = nullptr;
};
std::optional<SharedSegment> attachSharedSegment(Connection& connection, std::size_t bytes,
                                                 const char* name);

class SharedPicture {
public:
    explicit SharedPicture(Connection& connection);
    ~SharedPicture();
    SharedPicture(const SharedPicture&) = delete;
    SharedPicture& operator=(const SharedPicture&) = delete;

    // Room for `width` × `height` pixels; what they held is lost when the size changes. False
    // when no memory can be had.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels, to write: a segment the server may still be reading from (no answer to a
    // later request came yet) is waited for first (one round trip), so a frame never shows half
    // of the next one.
    std::uint32_t* pixelsForWriting();
    const std::uint32_t* pixels() const { return pixels_; }

    // Copies `r` of the picture into `drawable` at the same place, as pixels of `depth` bits.
    void put(xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
             const drawing::PixelRect& r);

    // Gives the memory of the pixels back to the system, keeping the segment attached: they read
    // as 0 afterwards and take memory again as they are written (a window shown again after long
    // off screen is copied whole anyway). Without a segment the room goes (`width` becomes 0).
    void releasePages();

    // Whether the pixels go through shared memory.
    bool shared() const { return segment_ != 0; }
    // Image requests sent so far, and the bytes of pixels they carried (a shared one carries
    // none, but counts the bytes the server copies).
    std::uint64_t requests() const { return requests_; }
    std::uint64_t bytes() const { return bytes_; }

private:
    void release();
    bool attach(std::size_t bytes);

    Connection& connection_;
    bool sharedOffered_ = false;
    bool swap_ = false;  // the server's byte order is not ours: plain requests, swapped
    int width_ = 0;
    int height_ = 0;
    std::uint32_t* pixels_ = nullptr;
    std::vector<std::uint32_t> plain_;  // without a segment
    std::uint32_t segment_ = 0;         // the segment's id on the server; 0: none
    void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
    bool inFlight_ = false;     // a shared put not yet known to be done
    unsigned int lastPut_ = 0;  // its request
    std::vector<std::uint32_t> band_;
    std::uint64_t requests_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace platform::x11
