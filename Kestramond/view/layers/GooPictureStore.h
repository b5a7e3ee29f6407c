#pragma once

// The paths and lists of goo pictures drawn and done with, emptied but keeping their storage, so
// the next frame's picture is built without allocating. It holds plain values only (no path
// points at anything), and hands each out to one owner at a time, so a picture built inside
// another's build simply takes other paths. Main thread only.

#include "Platform/drawing/GooPicture.h"
#include "Platform/drawing/Path.h"

namespace kestramond {

struct GooPictureStore {
    using Path = platform::drawing::Path;
    using Picture = platform::drawing::GooPicture;

    // An empty path, with the storage of one given back if there is one.
    static Path path();
    // An empty picture whose lists keep the room of one given back.
    static Picture picture();
    // Takes back a picture's paths and lists, or one path, for the frames to come.
    static void recycle(Picture&& picture);
    static void recycle(platform::drawing::GooFieldPicture&& picture);
    static void recycle(Path&& path);

    // The paths and pictures held now (tests).
    static std::size_t sparePaths();
    static std::size_t sparePictures();
};

}  // namespace kestramond
