// The drag recorder: its gate, its rows, the stale ends it ignores and the files it writes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/DragTrace.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

// Records drags through DragTrace's static functions on the fixture's clock, then checks the rows
// in memory, the files and the log. The first begin opens a trace, and another begin while it runs
// only adds an event row to it. event and record append rows, while end merely schedules the stop,
// so rows are still taken until the delay runs out and the table is written. The active flag and
// the rows are shared by successive traces, so an end scheduled for one trace must leave the next
// alone.
class DragTraceTest : public testing::LoggedFixture {
protected:
    // The channel is listed after another one, so the gate has to find its name within a
    // comma-separated list.
    void channelOn() {
        platform::UserDefaults::standard().set(DebugLog::kProbesKey,
                                               std::string("arrange,") + DragTrace::kChannel);
    }
    fs::path csvFile() const { return DragTrace::folder() / DragTrace::kFileName; }
    // With an error code the iterator does not throw: a missing folder simply gives an empty list.
    std::vector<std::string> traceFiles() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(DragTrace::folder(), error))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs the queued work before reading, so a line that is logged in a later turn is not missed.
    std::vector<std::string> written() {
        runUntilIdle();
        return messagesStartingWith("[DRAG]");
    }
    // Its first eight characters are what the id column shows.
    const platform::Uuid pill = *platform::Uuid::parse("0A1B2C3D-1111-2222-3333-444455556666");
};

TEST_F(DragTraceTest, WithTheChannelOffNothingRecords) {
    DragTrace::begin("grab root 1");
    EXPECT_FALSE(DragTrace::active);
    DragTrace::event("AIM");
    DragTrace::record(pill, "Mail", {1, 2}, DragTrace::Driver::glide, "row0");
    DragTrace::end(1.2);
    // Well past the 1.2 s delay, so a stop scheduled despite the closed gate would have fired by
    // now.
    advance(2);
    EXPECT_TRUE(DragTrace::rows().empty());
    EXPECT_FALSE(fs::exists(csvFile()));
    EXPECT_TRUE(written().empty());
}

TEST_F(DragTraceTest, ALoneGrabWritesNothing) {
    channelOn();
    DragTrace::begin("grab root 1");
    EXPECT_TRUE(DragTrace::active);
    // A record without an identifier adds no row. Had it added one, the trace would hold more than
    // its grab and be written, as a grab with one event is in the pruning test.
    DragTrace::record(std::nullopt, "Mail", {1, 2}, DragTrace::Driver::glide, "no id");
    DragTrace::end(1.2);
    advance(1.2);
    EXPECT_FALSE(DragTrace::active);
    EXPECT_FALSE(fs::exists(csvFile()));
    EXPECT_TRUE(written().empty());
}

// This test verifies the rows a drag gives and the table written 1.2 s after the drop: labels cut
// to 16 characters, identifiers to 8, commas turned to spaces.
TEST_F(DragTraceTest, ADragIsWrittenAsATableAfterTheDrop) {
    channelOn();
    DragTrace::begin("grab root, Mail #1");
    advance(0.0125);
    // The first 16 characters are "A:Calendar, week", and the comma then turns into a second
    // space. Commas left in a label or target would split the row into extra columns.
    DragTrace::record(pill, "A:Calendar, weekly view", {10.25, -3.5}, DragTrace::Driver::makeWay,
                      "off=1,2 settle=0 0");
    advance(0.0125);
    DragTrace::event("RELEASE main committed=true");
    DragTrace::end(1.2);
    // This row comes after end but before the delay is over, so it belongs in the table.
    DragTrace::record(pill, "Mail", {4, 5}, DragTrace::Driver::settle, "row2");
    advance(1.19);
    EXPECT_TRUE(DragTrace::active) << "the settle is still recorded";
    EXPECT_FALSE(fs::exists(csvFile()));
    advance(0.01);
    EXPECT_FALSE(DragTrace::active);
    // The times count from begin, and 10.25 prints as 10.2 because the tie goes to the even digit.
    // The heading is not counted among the four samples in the log.
    EXPECT_EQ(platform::Files::read(csvFile()).bytes,
              "t_ms,id,label,x,y,driver,target\n"
              "0.0,-,GRAB,0.0,0.0,-,grab root  Mail #1\n"
              "12.5,0A1B2C3D,A:Calendar  week,10.2,-3.5,makeWay,off=1 2 settle=0 0\n"
              "25.0,-,EVENT,0.0,0.0,-,RELEASE main committed=true\n"
              "25.0,0A1B2C3D,Mail,4.0,5.0,settle,row2\n");
    EXPECT_EQ(written(),
              std::vector<std::string>{"[DRAG] trace written: 4 samples → drag-frames.csv"});
    // The dated copy holds the same table.
    const auto files = traceFiles();
    // The digit in "drag-2026" sorts before the "f" of "drag-frames.csv", so the dated copy comes
    // first.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[0].starts_with("drag-2026-") && files[0].ends_with("Z.csv")) << files[0];
    EXPECT_EQ(files[0].find(':'), std::string::npos);
    EXPECT_EQ(platform::Files::read(DragTrace::folder() / files[0]).bytes,
              platform::Files::read(csvFile()).bytes);
}

// This test verifies a drag that engages before the last drop's end: it is an event of the running
// trace, and a stale end never cuts the next trace short.
TEST_F(DragTraceTest, ASecondGrabJoinsTheRunningTraceAndStaleEndsDoNothing) {
    channelOn();
    DragTrace::begin("grab first");
    DragTrace::end(1.2);
    // The later call does not replace the earlier one: both ends stay scheduled, at 1.2 s and 2.0
    // s, and the earlier closes the trace.
    DragTrace::end(2.0);  // stale by the time it fires
    advance(0.5);
    DragTrace::begin("REGRAB alt row=1 (sides swap under the hand)");
    DragTrace::record(pill, "Mail", {1, 1}, DragTrace::Driver::live, "row1");
    const auto rows = DragTrace::rows();
    // The first grab, the second grab as an event, and the live record.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].label, "EVENT");
    EXPECT_EQ(rows[1].target, "REGRAB alt row=1 (sides swap under the hand)");
    advance(0.7);
    EXPECT_FALSE(DragTrace::active);
    EXPECT_EQ(written(),
              std::vector<std::string>{"[DRAG] trace written: 3 samples → drag-frames.csv"});

    DragTrace::begin("grab second");
    EXPECT_TRUE(DragTrace::active);
    advance(0.8);  // the first trace's second end fires here
    EXPECT_TRUE(DragTrace::active);
    // Opening the second trace cleared the old rows, so only its own grab is there.
    EXPECT_EQ(DragTrace::rows().size(), 1u);
}

TEST_F(DragTraceTest, PruningKeepsTheTableAndTheNineteenNewestCopies) {
    channelOn();
    fs::create_directories(DragTrace::folder());
    // Nineteen old copies and the new one make twenty, one more than is kept, so the oldest has to
    // go.
    for (int i = 0; i < 19; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "drag-2026-01-01T00-00-%02dZ.csv", i);
        platform::Files::write(DragTrace::folder() / name, "old");
    }
    platform::Files::write(DragTrace::folder() / "other.csv", "keep");
    DragTrace::begin("grab");
    DragTrace::event("RELEASE");
    DragTrace::end(1.2);
    advance(1.2);
    auto files = traceFiles();
    // Nineteen dated copies, the table and the unrelated file, which pruning leaves alone.
    EXPECT_EQ(files.size(), 21u);
    EXPECT_EQ(std::count(files.begin(), files.end(), "drag-2026-01-01T00-00-00Z.csv"), 0);
    EXPECT_EQ(std::count(files.begin(), files.end(), "drag-2026-01-01T00-00-01Z.csv"), 1);
    EXPECT_EQ(std::count(files.begin(), files.end(), "drag-frames.csv"), 1);
    EXPECT_EQ(std::count(files.begin(), files.end(), "other.csv"), 1);
}

// The Part logged success whatever happened to the file; a failed write says so instead.
TEST_F(DragTraceTest, AFailedWriteIsLoggedAsSuch) {
    channelOn();
    fs::create_directories(DragTrace::folder().parent_path());
    // A plain file stands where the folder should be, so neither the table nor a copy can be
    // written. Its parent has to be made first for this file to exist.
    platform::Files::write(DragTrace::folder(), "not a folder");
    DragTrace::begin("grab");
    DragTrace::event("RELEASE");
    DragTrace::end(1.2);
    advance(1.2);
    EXPECT_EQ(written(), std::vector<std::string>{"[DRAG] drag-frames.csv write failed"});
    EXPECT_EQ(platform::Files::read(DragTrace::folder()).bytes, "not a folder");
}

}  // namespace
}  // namespace kestramond
