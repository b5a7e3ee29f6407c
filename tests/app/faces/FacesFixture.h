#pragma once

// Shared by the face tests: a fresh platform, pill makers and images with several sizes.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/drawing/Image.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class FacesFixture : public platform::testing::PlatformFixture {
protected:
    using Image = platform::drawing::Image;

    void SetUp() override {
        PlatformFixture::SetUp();
        StandInCalls::clear();
    }

    static SliceConfig pill(std::string label, std::string icon = {},
                            std::optional<std::string> type = std::nullopt) {
        SliceConfig p;
        p.label = std::move(label);
        p.icon = std::move(icon);
        p.actionType = std::move(type);
        return p;
    }

    // An image 32 points on a side holding one blank representation per width, in that order.
    static Image sizedImage(std::initializer_list<int> widths, std::string description = "icon") {
        Image image = Image::blank({32, 32}, std::move(description));
        for (const int w : widths) {
            image.representations.push_back(
                {w, w, std::make_shared<platform::drawing::Bitmap>(1, 1)});
        }
        return image;
    }
};

}  // namespace kestramond::testing
