#include "Platform/drawing/ImageFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>

#include "Platform/runtime/SharedLibrary.h"

namespace platform::drawing {

namespace {

// The picture decoders (gdk-pixbuf and the GIO libraries under it), opened at the first file
// checked: only the shortcut sheet's picker asks, and loading them costs every launch.
struct ImageFileDecoders {
    std::unique_ptr<SharedLibrary> library;
    decltype(::gdk_pixbuf_new_from_file)* newFromFile = nullptr;
    decltype(::g_object_unref)* objectUnref = nullptr;
    decltype(::g_error_free)* errorFree = nullptr;

    static const ImageFileDecoders& shared() {
        static const ImageFileDecoders& decoders = *[] {
            auto* d = new ImageFileDecoders;
            std::string why;
            auto opened = SharedLibrary::open("libgdk_pixbuf-2.0.so.0", why);
            // GLib's calls come from the library's own dependencies.
            if (opened && opened->bind(d->newFromFile, "gdk_pixbuf_new_from_file", why) &&
                opened->bind(d->objectUnref, "g_object_unref", why) &&
                opened->bind(d->errorFree, "g_error_free", why))
                d->library = std::move(opened);
            return d;
        }();
        return decoders;
    }
};

}  // namespace

bool imageFileOpens(const std::filesystem::path& path) {
    const ImageFileDecoders& decoders = ImageFileDecoders::shared();
    if (!decoders.library) return false;
    GError* error = nullptr;
    GdkPixbuf* image = decoders.newFromFile(path.c_str(), &error);
    if (error) decoders.errorFree(error);
    if (!image) return false;
    decoders.objectUnref(image);
    return true;
}

}  // namespace platform::drawing
