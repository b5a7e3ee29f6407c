// The library's background work on real threads: the tray and fire-count writes on their queue,
// and the open-now jobs on the global queue, whose results come back to the main thread.

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppleScript.h"
#include "Platform/sim/SimAudio.h"

namespace kestramond::testing {
namespace {

class LibraryThreads : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        put("history.json", "[]");
        // The library's own files queue on its thread, made by a first write.
        library().clearTray();
        runUntilIdle();
        platform::SerialQueue::named(PillLibrary::kFilesQueueLabel)
            ->setMode(platform::SerialQueue::Mode::thread);
        platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::threads);
    }
    void TearDown() override {
        platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::inline_);
        LibraryFixture::TearDown();
    }
};

TEST_F(LibraryThreads, WritesAndRefreshesComeBackWhole) {
    PillLibrary& store = library();
    const SliceConfig mail = libPill("Mail", "launch");
    for (int i = 0; i < 40; ++i) {
        store.noteFired(mail);
        store.addToTray(libPill("t" + std::to_string(i), "url"));
    }
    const std::string key = mail.id.toString();
    EXPECT_TRUE(waitUntil(
        [&] {
            const platform::FileContents usage = platform::Files::read(file("pill-usage.json"));
            const platform::FileContents tray = platform::Files::read(file("pill-tray.json"));
            if (!usage.ok() || !tray.ok()) return false;
            try {
                return platform::parseJson(usage.bytes).value(key, 0) == 40 &&
                       platform::decodeJson<std::vector<SliceConfig>>(tray.bytes) == store.tray();
            } catch (const std::exception&) {
                return false;  // caught between the truncation and the write
            }
        },
        20));

    platform::sim::RunningApp radio{0, "com.example.radio", "Radio", "", ""};
    audio().addProcess(desktop().launch(radio).pid, "com.example.radio", true);
    std::filesystem::create_directories(home() / "Docs");
    appleScript().answer(PillLibrary::finderSelectionScript(), (home() / "Docs").string());
    store.refreshOpenSuggestions("com.example.radio");
    EXPECT_TRUE(waitUntil([&] { return store.openSuggestions().size() == 3; }, 20));
    std::vector<std::string> labels;
    for (const SliceConfig& p : store.openSuggestions()) labels.push_back(p.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Radio", "Radio volume", "Docs"}));
}

}  // namespace
}  // namespace kestramond::testing
