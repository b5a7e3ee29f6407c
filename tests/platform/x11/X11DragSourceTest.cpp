// Files dragged out of the program to another program as an XDND source: a real GTK program that
// takes file drops (yad's drop box) is entered, accepts, and on the release reads the
// `text/uri-list` and finishes, which the source hears as a copy; a release over nothing that
// takes drops, or a drag started without a button held, ends or starts nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/DraggingSession.h"
#include "Platform/foundation/Files.h"
#include "Platform/testing/ChildProgram.h"
#include "Platform/x11/X11DragSource.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;

class DragSourceRecorder final : public DraggingSource {
public:
    unsigned operationMask(DraggingContext context) const override {
        return context == DraggingContext::outsideApplication ? DragOperation::copy
                                                              : DragOperation::none;
    }
    void sessionEnded(Point at, unsigned operation) override {
        ended = true;
        where = at;
        how = operation;
    }
    bool ended = false;
    Point where;
    unsigned how = 99;
};

using X11DragSourceTest = X11Fixture;

TEST_F(X11DragSourceTest, FilesDropOntoARealProgramThatTakesThem) {
    ASSERT_EQ(::access("/usr/bin/yad", X_OK), 0) << "`bash scripts/setup` installs yad";
    EXPECT_EQ(X11DragSource::uriList({"/tmp/a b.txt", "relative", "/tmp/x/../y"}),
              "file:///tmp/a%20b.txt\r\nfile:///tmp/y\r\n");
    const fs::path file = home() / "Report 2026.pdf";
    ASSERT_TRUE(Files::write(file, "%PDF-1.4\n"));
    ::setenv("DISPLAY", display().c_str(), 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    platform::testing::ChildProgram yad("/usr/bin/yad", home(), "yad",
                              {"--dnd", "--title=Drop here", "--geometry=300x200+600+300"});
    for (const char* name : {"DISPLAY", "NO_AT_BRIDGE", "GSETTINGS_BACKEND"}) ::unsetenv(name);
    std::optional<xcb_window_t> target;
    ASSERT_TRUE(waitUntil(
        [&] {
            auto out = testing::runXTool({"xdotool", "search", "--onlyvisible", "--name", "^Drop here$"},
                                         display());
            if (!out || out->empty()) return false;
            target = static_cast<xcb_window_t>(std::stoul(out->substr(0, out->find('\n'))));
            return testing::runXTool({"xprop", "-id", std::to_string(*target), "XdndAware"}, display())
                       .value_or("")
                       .find("XdndAware(ATOM)") != std::string::npos;
        },
        kDeadline))
        << "the drop box shows, taking drops: " << yad.err();

    X11DragSource& drags = x11().dragSource();
    ASSERT_EQ(&DraggingSessions::shared(), &drags) << "the X11 desktop drags files out";
    DragSourceRecorder source;
    EXPECT_FALSE(DraggingSessions::shared().begin(source, {file}, {}))
        << "no button is held: nothing to drag with";

    client().moveTo(200, 200);
    client().button(1, true);
    client().sync();
    ASSERT_TRUE(DraggingSessions::shared().begin(source, {file}, {}));
    EXPECT_FALSE(DraggingSessions::shared().begin(source, {file}, {})) << "one drag at a time";
    client().moveTo(650, 350);
    client().moveTo(750, 400);
    ASSERT_TRUE(waitUntil([&] { return drags.target() == *target && drags.accepted(); }, kDeadline))
        << "the drop box is entered and accepts";
    client().button(1, false);
    ASSERT_TRUE(waitUntil([&] { return source.ended; }, kDeadline)) << yad.err();
    EXPECT_EQ(source.how, DragOperation::copy);
    EXPECT_EQ(source.where, x11().location()) << "where the button came up";
    EXPECT_TRUE(waitUntil(
        [&] { return yad.out().find("file://" + (home() / "Report%202026.pdf").string()) != std::string::npos ||
                     yad.out().find((home() / "Report 2026.pdf").string()) != std::string::npos; },
        kDeadline))
        << "the drop box printed what it took: " << yad.out();

    // Let go over the bare desktop: nothing takes it.
    DragSourceRecorder missed;
    client().moveTo(100, 100);
    client().button(1, true);
    client().sync();
    ASSERT_TRUE(DraggingSessions::shared().begin(missed, {file}, {}));
    client().moveTo(120, 900);
    client().button(1, false);
    ASSERT_TRUE(waitUntil([&] { return missed.ended; }, kDeadline));
    EXPECT_EQ(missed.how, DragOperation::none);
    EXPECT_FALSE(drags.dragging());
}

}  // namespace
}  // namespace platform::x11
