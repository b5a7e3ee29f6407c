/*
 * Makes real changes to a file under the fixture's home and checks what a `FileSource` on it
 * reports. `watch` opens the source with a handler that records into `calls` and `events`; a test
 * then changes the file, waits for the first call and compares the recorded mask. Since the wait
 * ends at that first call, an exact match also means that every expected event had come by then.
 * The source has to be open before the change.
 */
#include "Platform/runtime/FileSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Platform/foundation/Files.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::FileSource;
using platform::Files;
namespace fs = std::filesystem;

constexpr FileSource::Events kAll = FileSource::write | FileSource::rename | FileSource::delete_;
constexpr double kDeadline = 10;  // real seconds; file events arrive in microseconds

// These tests wait on real inotify events.
class FileSourceTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        path = home() / "config.json";
        ASSERT_TRUE(Files::write(path, "{}"));
    }

    // The handler holds `this`, so a source must not outlive the fixture. Masks are merged with
    // |=, so `events` alone cannot tell one delivery from several; `calls` can.
    std::unique_ptr<FileSource> watch(FileSource::Events mask = kAll) {
        return FileSource::watch(path, mask, [this](FileSource::Events e) {
            ++calls;
            events |= e;
        });
    }

    fs::path path;
    int calls = 0;
    FileSource::Events events = 0;
};

TEST_F(FileSourceTest, SeesWritesReplacementsRenamesAndDeletes) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        FileSource::Events expected;
    };
    // An atomic replace is expected as `delete_` alone, the same mask as a removal, although
    // `path` still names a file afterwards.
    const Case cases[] = {
        {"append", [](const fs::path& p) { Files::append(p, "\n"); }, FileSource::write},
        {"rewrite in place", [](const fs::path& p) { Files::write(p, "{\"a\":1}"); },
         FileSource::write},
        {"atomic replace", [](const fs::path& p) { Files::writeAtomically(p, "{\"b\":2}"); },
         FileSource::delete_},
        {"rename away", [](const fs::path& p) { Files::rename(p, p.string() + ".moved"); },
         FileSource::rename},
        {"delete", [](const fs::path& p) { Files::remove(p); }, FileSource::delete_},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the source opens: the rename and delete cases leave no file at `path`,
        // and this write must not count as an event.
        ASSERT_TRUE(Files::write(path, "{}"));
        calls = 0;
        events = 0;
        auto source = watch();
        ASSERT_TRUE(source);
        c.change(path);
        EXPECT_TRUE(waitUntil([&] { return calls > 0; }, kDeadline));
        EXPECT_EQ(events, c.expected);
        source.reset();
        Files::remove(path.string() + ".moved");
    }
}

TEST_F(FileSourceTest, EventsOfOneTurnAreDeliveredOnce) {
    auto source = watch();
    ASSERT_TRUE(source);
    // All three changes are made before the loop gets a turn, so they wait together: the two
    // appends share one `write` bit and the rename adds its own.
    Files::append(path, "1");
    Files::append(path, "2");
    Files::rename(path, path.string() + ".old");
    EXPECT_TRUE(waitUntil([&] { return calls > 0; }, kDeadline));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(events, FileSource::write | FileSource::rename);
}

TEST_F(FileSourceTest, OnlyTheMaskedEventsAreDelivered) {
    auto source = watch(FileSource::delete_);
    ASSERT_TRUE(source);
    Files::append(path, "ignored");
    Files::remove(path);
    EXPECT_TRUE(waitUntil([&] { return calls > 0; }, kDeadline));
    EXPECT_EQ(events, FileSource::delete_);
}

// An event that is already waiting when the source is cancelled must not reach the handler. A
// second source, written after, shows that the loop did look at its descriptors.
TEST_F(FileSourceTest, NothingIsDeliveredAfterCancel) {
    fs::path other = home() / "other.json";
    ASSERT_TRUE(Files::write(other, "{}"));
    bool otherFired = false;
    auto sentinel = FileSource::watch(other, kAll, [&](FileSource::Events) { otherFired = true; });
    auto source = watch();
    ASSERT_TRUE(source && sentinel);

    Files::append(path, "pending");
    // No turn of the loop comes between the append and this call, so the event is still
    // undelivered.
    source->cancel();
    EXPECT_TRUE(source->isCancelled());
    Files::append(path, "after cancel");
    Files::append(other, "x");
    EXPECT_TRUE(waitUntil([&] { return otherFired; }, kDeadline));
    runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(FileSourceTest, AMissingFileCannotBeWatched) {
    EXPECT_EQ(FileSource::watch(home() / "absent.json", kAll, [](FileSource::Events) {}), nullptr);
}

}  // namespace
