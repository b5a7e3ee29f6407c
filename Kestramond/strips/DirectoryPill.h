#pragma once

// The face of one file or folder in a directory strip: its thumbnail, cut to fill a rounded
// square, once the thumbnail store has it (images and movies only), else the file pill's chip.
// Redraws when the store announces new thumbnails.

#include "Kestramond/actions/DirectoryThumbs.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct DirectoryPill {
    DirectoryStrip::Entry entry;
    double side = 0;
    double corner = 0;
    DirectoryThumbs* thumbs = nullptr;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
