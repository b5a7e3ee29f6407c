#pragma once

// Shared by the face tests: a fresh platform, pill makers and images with several sizes.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include <fstream>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Paths.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class FacesFixture : public platform::testing::PlatformFixture {
protected:
    using Image = platform::drawing::Image;

    void SetUp() override {
        PlatformFixture::SetUp();
        StandInCalls::clear();
        DebugLog::setOnLine([this](const std::string& line) { lines.push_back(line.substr(15)); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }

    // A file in the test's home; returns its path.
    static std::string touch(const std::string& name) {
        const auto path = platform::Paths::home() / name;
        std::ofstream(path) << "x";
        return path.string();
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

    // The log's lines, without their time stamps.
    std::vector<std::string> lines;
};

}  // namespace kestramond::testing
