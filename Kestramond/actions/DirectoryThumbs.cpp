/*
 * Turns file entries into square pictures held in memory, asking the thumbnail service only for
 * those neither stored nor on their way. `prepare` sends the requests, the answer is cropped and
 * scaled in the service's callback, and a main-queue block passes it to `store`, which evicts old
 * pictures and schedules one rise of `serial`. `preview` runs beside this with a single request of
 * its own and stores nothing. All members are touched on the main thread only, and a generation
 * number makes answers from before a reset fall away.
 */
#include "Kestramond/actions/DirectoryThumbs.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <set>

#include "Platform/drawing/ImageResample.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::drawing::Bitmap;
using platform::drawing::Image;

// The centred square of the picture, redrawn over pixels × pixels (side × side points).
std::optional<Image> directoryThumbsFilled(const Image& picture, int pixels, double scale) {
    // A picture without a bitmap, or a target below one pixel, gives none, and the caller then
    // stores nothing.
    if (pixels < 1 || !picture.bitmap) return std::nullopt;
    const Bitmap& source = *picture.bitmap;
    const platform::Rect crop = DirectoryStrip::fillCrop(source.width, source.height);
    const int side = static_cast<int>(crop.width());
    if (side < 1) return std::nullopt;
    Bitmap square(side, side);
    const int x0 = static_cast<int>(crop.minX()), y0 = static_cast<int>(crop.minY());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            square.pixels[static_cast<std::size_t>(y) * side + x] = source.at(x0 + x, y0 + y);
    const Image cut = Image::fromBitmap(std::move(square), 1, picture.description);
    return platform::drawing::redrawn(cut, pixels, pixels, platform::drawing::Interpolation::high,
                                      scale);
}

}  // namespace

DirectoryThumbs& DirectoryThumbs::shared() {
    static DirectoryThumbs& made = *[] {
        auto* thumbs = new DirectoryThumbs;  // kept for the life of the process
        platform::ResetHooks::add("DirectoryThumbs", [thumbs] { thumbs->reset(); });
        return thumbs;
    }();
    return made;
}

void DirectoryThumbs::reset() {
    // Blocks already queued on the main thread can't be withdrawn; they carry the old number and
    // return without touching the emptied state.
    ++generation_;
    images.clear();
    order_.clear();
    inFlight_.clear();
    previewRequest_.reset();
    publishQueued_ = false;
}

std::string DirectoryThumbs::key(const DirectoryStrip::Entry& entry) {
    char text[64];
    // Fixed format keeps an exponent out of the key. It writes a whole number without a point, so
    // the missing ".0" is added below.
    auto end = std::to_chars(text, text + sizeof text, entry.modified.secondsSince1970,
                             std::chars_format::fixed)
                   .ptr;
    std::string seconds(text, end);
    if (seconds.find('.') == std::string::npos) seconds += ".0";
    return entry.path + "|" + seconds;
}

void DirectoryThumbs::prepare(const std::vector<DirectoryStrip::Entry>& entries,
                              DirectoryStrip::Range range, double side, double scale) {
    const int count = static_cast<int>(entries.size());
    // A range that doesn't fit the entries is dropped whole, not clipped: with 10 entries, 8 to 12
    // asks for nothing. The call still goes on to cancel the requests in flight.
    if (range.lower < 0 || range.upper > count || range.empty()) range = {};
    std::vector<const DirectoryStrip::Entry*> wanted;
    std::set<std::string> wantedKeys;
    for (int i = range.lower; i < range.upper; ++i) {
        const DirectoryStrip::Entry& e = entries[static_cast<std::size_t>(i)];
        if (!DirectoryStrip::fillsPill(e.kind)) continue;
        wanted.push_back(&e);
        wantedKeys.insert(key(e));
    }
    // Pills scrolled out of the range: their requests die here.
    for (auto it = inFlight_.begin(); it != inFlight_.end();) {
        if (wantedKeys.contains(it->first)) {
            ++it;
            continue;
        }
        platform::drawing::Thumbnails::shared().cancel(it->second);
        it = inFlight_.erase(it);
    }
    // The pill's side in whole device pixels: 17 points at scale 1.5 is 25.5, rounded to 26.
    const int pixels = static_cast<int>(std::lround(side * scale));
    const double ask = DirectoryStrip::fillReach * side;
    for (const DirectoryStrip::Entry* e : wanted) {
        const std::string k = key(*e);
        if (images.contains(k) || inFlight_.contains(k)) continue;
        const long generation = generation_;
        const Token token = platform::drawing::Thumbnails::shared().request(
            {e->path, {ask, ask}, scale},
            [this, k, pixels, scale, generation](std::optional<Image> picture) {
                std::optional<Image> filled;
                if (picture) filled = directoryThumbsFilled(*picture, pixels, scale);
                // Even an answer given inside `request` is handled after `prepare` has recorded
                // the token, because this block has to wait for the main thread that `prepare` is
                // using.
                platform::MainQueue::async([this, k, generation, filled = std::move(filled)] {
                    if (generation != generation_) return;
                    const auto at = inFlight_.find(k);
                    if (at == inFlight_.end()) return;  // cancelled meanwhile
                    // Removed for a failed picture too, so a later `prepare` can ask for that file
                    // again.
                    inFlight_.erase(at);
                    if (filled) store(k, *filled);
                });
            });
        inFlight_[k] = token;
    }
}

void DirectoryThumbs::store(const std::string& k, Image image) {
    images[k] = std::move(image);
    // Each key must stand in `order_` once, or evicting its older place would drop a picture still
    // counted as stored. `prepare` ensures this by skipping stored keys, and an answer is accepted
    // only while its key is in flight.
    order_.push_back(k);
    while (order_.size() > static_cast<std::size_t>(DirectoryStrip::thumbnailCap)) {
        images.erase(order_.front());
        order_.pop_front();
    }
    coalescePublish();
}

void DirectoryThumbs::coalescePublish() {
    if (publishQueued_) return;
    publishQueued_ = true;
    const long generation = generation_;
    platform::MainQueue::async([this, generation] {
        if (generation != generation_) return;
        // Lowered before `serial` changes, so a picture stored in response can queue the next
        // announcement. Three pictures stored before this block runs raise `serial` by one.
        publishQueued_ = false;
        serial = serial() + 1;
    });
}

void DirectoryThumbs::preview(const DirectoryStrip::Entry& entry, platform::Size box,
                              double scale, Then then) {
    auto& service = platform::drawing::Thumbnails::shared();
    if (previewRequest_) service.cancel(*previewRequest_);
    // The token is known only once `request` returns; the answer may come before (inline).
    auto token = std::make_shared<std::optional<Token>>();
    const long generation = generation_;
    *token = service.request(
        {entry.path, box, scale},
        [this, token, generation, then = std::move(then)](std::optional<Image> picture) {
            platform::MainQueue::async([this, token, generation, then, picture = std::move(picture)] {
                // The answer counts only if its token is still the current one, so a superseded
                // preview can't reach its callback even when its answer was already queued.
                if (generation != generation_ || !*token || previewRequest_ != *token) return;
                // Cleared before the callback, which may itself start a new preview whose token
                // must remain. The callback also runs when no picture came, with an empty
                // optional.
                previewRequest_.reset();
                then(picture);
            });
        });
    previewRequest_ = **token;
}

}  // namespace kestramond
