#pragma once

// The shared store of directory thumbnails: square pictures of the image and movie files a
// strip shows, cut and scaled to the pill on the thumbnail service's queue, kept under `key`
// (at most `DirectoryStrip::thumbnailCap`, the oldest stored going first) and announced through
// `serial`, raised once per main-queue turn that stored any. Also fetches the one larger
// preview a hover card shows. Main thread.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Thumbnails.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class DirectoryThumbs final : public platform::ui::ObservableObject {
public:
    using Then = std::function<void(const std::optional<platform::drawing::Image>&)>;
    using Token = platform::drawing::Thumbnails::Token;

    static DirectoryThumbs& shared();

    // A file's thumbnail is kept under its path, "|" and its modification time in seconds since
    // 1970 as the shortest decimal that reads back, with a fractional digit
    // ("/a/b.png|1700000000.5", "…|1700000000.0"), so a changed file gets a new picture.
    static std::string key(const DirectoryStrip::Entry& entry);

    platform::ui::Published<long> serial{this, 0};
    std::map<std::string, platform::drawing::Image> images;

    // Asks for the thumbnails of the entries in `range` that fill a pill, once per key; requests
    // for keys that left the range are cancelled. `side` is the pill's side in points.
    void prepare(const std::vector<DirectoryStrip::Entry>& entries, DirectoryStrip::Range range,
                 double side, double scale);
    // The hover card's picture of a file, whole; a newer preview supersedes the one waiting.
    void preview(const DirectoryStrip::Entry& entry, platform::Size box, double scale, Then then);

    bool inFlight(const std::string& key) const { return inFlight_.contains(key); }
    std::size_t stored() const { return order_.size(); }

private:
    DirectoryThumbs() = default;
    void store(const std::string& key, platform::drawing::Image image);
    void coalescePublish();
    void reset();

    std::deque<std::string> order_;
    std::map<std::string, Token> inFlight_;
    std::optional<Token> previewRequest_;
    bool publishQueued_ = false;
    // Raised by the reset between tests: answers to an older generation are dropped.
    long generation_ = 0;
};

}  // namespace kestramond
