// The icon uploader popover: Save on each tab, loading an address (trimmed, its progress, its
// error), the drop zone, and pictures of both tabs.

#include <gtest/gtest.h>

#include "Kestramond/editor/IconUploaderPopover.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Mode = IconUploaderPopover::Mode;

class IconUploaderTest : public platform::testing::PlatformFixture {
protected:
    void host(Mode mode) {
        IconUploaderPopover popover;
        popover.onPickFile = [this] { calls.push_back("pick"); };
        popover.onDrop = [this](const std::vector<ui::DropItem>& items) {
            calls.push_back("drop " + items.front().path());
            return dropTaken;
        };
        popover.onLoadFromURL = [this](const std::string& address) {
            calls.push_back("load " + address);
            if (whileLoading) whileLoading();
            return loadSucceeds;
        };
        popover.onClose = [this] { calls.push_back("close"); };
        popover.initialMode = mode;
        host_ = std::make_unique<ui::HostingView>(
            ui::View(popover).background(ui::ColorView(ui::Color::windowBackground)));
        host_->setFrame({0, 0, 320, 230});
        host_->updateNow();
    }
    Probe probe() {
        host_->updateNow();
        return Probe(*host_);
    }
    std::vector<std::string> calls;
    bool dropTaken = true;
    bool loadSucceeds = true;
    std::function<void()> whileLoading;
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies Save: on the Upload tab it only closes; on the From URL tab an address of
// blanks closes without a load, and Return in the field with blanks does nothing.
TEST_F(IconUploaderTest, SaveWithoutAnAddressCloses) {
    host(Mode::upload);
    platform::testing::snapshotPng(*host_, "uploader-upload", 2, "editor");
    probe().find(tag("save")).press();
    EXPECT_EQ(calls, std::vector<std::string>{"close"});

    calls.clear();
    probe().find(tag("mode")).select("link");
    probe().find(tag("imageURL")).type("  \t ");
    host_->keyDown({ui::keys::returnKey, {}, 0});
    EXPECT_TRUE(calls.empty()) << "Return in the field: nothing";
    probe().find(tag("save")).press();
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

// This test verifies a load: the address goes out trimmed; while it runs the field and Save are
// disabled and "Downloading…" shows; a failure shows the error and stays open; the next load
// clears the error before it starts and closes on success.
TEST_F(IconUploaderTest, LoadingAnAddress) {
    host(Mode::link);
    loadSucceeds = false;
    bool sawProgress = false;
    whileLoading = [this, &sawProgress] {
        Probe p = probe();
        sawProgress = p.exists(text("Downloading…")) && p.find(tag("save")).isDisabled() &&
                      p.find(tag("imageURL")).isDisabled() && !p.exists(tag("urlError"));
    };
    probe().find(tag("imageURL")).type("  https://example.com/a.png\t");
    probe().find(tag("save")).press();
    runUntilIdle();
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(calls, std::vector<std::string>{"load https://example.com/a.png"});
    EXPECT_TRUE(probe().exists(text(IconUploaderPopover::kLoadError)));
    platform::testing::snapshotPng(*host_, "uploader-link-error", 2, "editor");

    loadSucceeds = true;
    calls.clear();
    host_->keyDown({ui::keys::returnKey, {}, 0});
    runUntilIdle();
    EXPECT_TRUE(sawProgress) << "the error was cleared before the load";
    EXPECT_EQ(calls, (std::vector<std::string>{"load https://example.com/a.png", "close"}));
}

// This test verifies the drop zone: a click picks a file and closes; file drags highlight it and
// text drags do not; a refused drop keeps the popover open, a taken one closes it.
TEST_F(IconUploaderTest, TheDropZone) {
    host(Mode::upload);
    probe().find(tag("dropZone")).press();
    EXPECT_EQ(calls, (std::vector<std::string>{"pick", "close"}));

    calls.clear();
    const platform::Point centre = probe().find(tag("dropZone")).center();
    host_->dragOver(centre, {ui::DropItem::plainText("hello")});
    EXPECT_FALSE(probe().exists(text("Drop to upload")));
    host_->dragOver(centre, {ui::DropItem::file("/tmp/logo.png")});
    EXPECT_TRUE(probe().exists(text("Drop to upload")));
    dropTaken = false;
    EXPECT_FALSE(host_->performDrop(centre, {ui::DropItem::file("/tmp/logo.png")}));
    EXPECT_EQ(calls, std::vector<std::string>{"drop /tmp/logo.png"});
    dropTaken = true;
    EXPECT_TRUE(host_->performDrop(centre, {ui::DropItem::file("/tmp/logo.png")}));
    EXPECT_EQ(calls.back(), "close");
}

}  // namespace
}  // namespace kestramond::testing
