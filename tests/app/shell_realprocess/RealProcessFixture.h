#pragma once

// What every test of a real Kestramond on a desktop of its own reads of the program it started:
// whether it launched and whether it ended, its clean end; the pills of its configuration, and
// how much of a part of its screen is drawn bright.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/geometry/Rect.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {

// How many pixels of `rect` (root coordinates) are clearly bright (a channel above 0x80): the
// ring's hub and its pills' symbols and titles, never the veil's dark grain nor the wallpaper.
// It walks raw rows: the tests read whole screens many times a second beside the program under
// test, built without optimisation and with the sanitizers.
inline int brightPixels(const platform::drawing::Bitmap& screen, const platform::Rect& rect) {
    const int x0 = std::max(0, static_cast<int>(rect.minX()));
    const int x1 = std::min(screen.width, static_cast<int>(rect.maxX()));
    const int y0 = std::max(0, static_cast<int>(rect.minY()));
    const int y1 = std::min(screen.height, static_cast<int>(rect.maxY()));
    int bright = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* row = screen.pixels.data() + static_cast<std::size_t>(y) * screen.width;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t rgb = row[x];
            if (((rgb >> 16) & 0xFFu) > 0x80 || ((rgb >> 8) & 0xFFu) > 0x80 || (rgb & 0xFFu) > 0x80)
                ++bright;
        }
    }
    return bright;
}

// The pill labelled `label`, wherever it is in `json`.
inline platform::Json* findPill(platform::Json& json, const std::string& label) {
    if (json.is_object() && json.contains("label") && json["label"] == label) return &json;
    if (json.is_object() || json.is_array())
        for (auto& [key, value] : json.items())
            if (platform::Json* found = findPill(value, label)) return found;
    return nullptr;
}

// What a first launch leaves in its configuration folder (the shipped configuration, the binary's
// stamp, the phone remote's file), kept from the first test of a program that launched for them,
// so that each later test writes them into its own home instead of launching a sanitized copy
// only for that (seconds of CPU each). A first launch writes the same files in any home, on the
// same desktop, but for the fresh ids of its pills and its phone remote's.
class FirstLaunchFiles {
public:
    bool kept() const { return !files_.empty(); }
    // Keeps every file of `folder` with its bytes and permissions.
    void keep(const std::filesystem::path& folder) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (!entry.is_regular_file()) continue;
            files_.push_back({entry.path().filename(), platform::Files::read(entry.path()).bytes,
                              entry.status().permissions()});
        }
    }
    // Writes them into `folder`; false when one cannot be written.
    bool restore(const std::filesystem::path& folder) const {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        for (const auto& file : files_) {
            if (!platform::Files::write(folder / file.name, file.bytes)) return false;
            std::filesystem::permissions(folder / file.name, file.permissions, error);
            if (error) return false;
        }
        return true;
    }

private:
    struct File {
        std::filesystem::path name;
        std::string bytes;
        std::filesystem::perms permissions;
    };
    std::vector<File> files_;
};

class RealProcessFixture : public platform::testing::PlatformFixture {
protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow

    void SetUp() override {
        PlatformFixture::SetUp();
        // A program under test that aborts (a failed check, a smashed stack) says where: the
        // address sanitizer prints the aborting thread's stack and the program ends with status
        // 1 instead of dying silently by the signal. Options already given come after and win.
        const char* given = std::getenv("ASAN_OPTIONS");
        abortStacks_.set("ASAN_OPTIONS", std::string("handle_abort=1") +
                                             (given && *given ? std::string(":") + given : ""));
    }

    bool launched(platform::testing::ChildProgram& p) {
        return waitUntil(
            [&] { return p.err().find("Kestramond: Launched.") != std::string::npos; }, kDeadline);
    }
    bool ends(platform::testing::ChildProgram& p) {
        return waitUntil([&] { return p.ended(); }, kDeadline);
    }
    // Ends the program with SIGTERM and expects a clean exit.
    void quit(platform::testing::ChildProgram& p) {
        p.signal(SIGTERM);
        ASSERT_TRUE(ends(p));
        EXPECT_EQ(p.exitStatus(), 0) << p.err();
    }

private:
    platform::testing::EnvironmentChanges abortStacks_;
};

}  // namespace kestramond
