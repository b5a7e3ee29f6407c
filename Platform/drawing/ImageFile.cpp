#include "Platform/drawing/ImageFile.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace platform::drawing {

bool imageFileOpens(const std::filesystem::path& path) {
    GError* error = nullptr;
    GdkPixbuf* image = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (error) g_error_free(error);
    if (!image) return false;
    g_object_unref(image);
    return true;
}

}  // namespace platform::drawing
