/*
 * Keeps one process-wide pool of used paths and pictures so that their storage can serve again.
 * Giving a picture back takes it apart: its paths go to the path list, and the emptied shell,
 * whose vectors still own their buffers, goes to the picture list. Taking one out moves the last
 * entry off its list, or makes a fresh object when the list is empty.
 */
#include "Kestramond/view/layers/GooPictureStore.h"

#include <utility>
#include <vector>

namespace kestramond {

namespace {

// More than a ring with an open folder draws in a frame; what is given back past these is let go.
constexpr std::size_t kGooStoreMaxPaths = 64;
constexpr std::size_t kGooStoreMaxPictures = 4;

struct GooStoreKept {
    std::vector<platform::drawing::Path> paths;
    std::vector<platform::drawing::GooPicture> pictures;
};

GooStoreKept& gooStoreKept() {
    static auto* kept = [] {
        auto* made = new GooStoreKept;  // kept for the life of the process
        made->paths.reserve(kGooStoreMaxPaths);
        made->pictures.reserve(kGooStoreMaxPictures);
        return made;
    }();
    return *kept;
}

// The clear destroys what the full pool refused but keeps the vector's own buffer: with 60 paths
// held and 10 given, 4 are kept and 6 freed here.
void gooStoreRecycleAll(std::vector<platform::drawing::Path>& paths) {
    for (platform::drawing::Path& path : paths) GooPictureStore::recycle(std::move(path));
    paths.clear();
}

}  // namespace

GooPictureStore::Path GooPictureStore::path() {
    std::vector<Path>& paths = gooStoreKept().paths;
    if (paths.empty()) return Path();
    Path out = std::move(paths.back());
    paths.pop_back();
    // Paths are pooled with their old contents, so they are emptied here.
    out.clear();
    return out;
}

GooPictureStore::Picture GooPictureStore::picture() {
    std::vector<Picture>& pictures = gooStoreKept().pictures;
    if (pictures.empty()) return Picture();
    Picture out = std::move(pictures.back());
    pictures.pop_back();
    return out;
}

void GooPictureStore::recycle(Path&& path) {
    std::vector<Path>& paths = gooStoreKept().paths;
    // A refused path is not moved from and stays with the caller.
    if (path.capacity() == 0 || paths.size() >= kGooStoreMaxPaths) return;
    paths.push_back(std::move(path));
}

void GooPictureStore::recycle(Picture&& picture) {
    gooStoreRecycleAll(picture.shared);
    gooStoreRecycleAll(picture.fading);
    gooStoreRecycleAll(picture.solos);
    if (picture.hubDisc) recycle(std::move(*picture.hubDisc));
    // A moved-from optional stays engaged, so without the reset a reused picture would start with
    // a hub disc.
    picture.hubDisc.reset();
    if (picture.iso) {
        recycle(std::move(picture.iso->body));
        if (picture.iso->strand) recycle(std::move(*picture.iso->strand));
        picture.iso.reset();
    }
    picture.cuts.clear();
    picture.capSpot.reset();
    std::vector<Picture>& pictures = gooStoreKept().pictures;
    // Must come last: picture() clears nothing and relies on the shell being emptied above.
    if (pictures.size() < kGooStoreMaxPictures) pictures.push_back(std::move(picture));
}

void GooPictureStore::recycle(platform::drawing::GooFieldPicture&& picture) {
    recycle(std::move(picture.picture));
    if (picture.hubAgain) recycle(std::move(*picture.hubAgain));
    if (picture.cap) recycle(std::move(picture.cap->path));
    picture.hubAgain.reset();
    picture.cap.reset();
}

std::size_t GooPictureStore::sparePaths() {
    return gooStoreKept().paths.size();
}

std::size_t GooPictureStore::sparePictures() {
    return gooStoreKept().pictures.size();
}

}  // namespace kestramond
