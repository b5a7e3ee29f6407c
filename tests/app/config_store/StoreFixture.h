/*
 * Runs each store test in a fixed order: the platform is prepared, the log capture starts, the
 * test writes its files and then loads the store. Results are read back from disk or from the
 * captured log, and the log readers first let pending work finish. The pill builders take and
 * return values, so their calls can be nested to describe a whole tree. A derived fixture puts
 * both kinds of announcement into one list, so their relative order can be checked.
 */
#pragma once

// The base of the configuration store's tests: a fresh process's store under the fixture's
// temporary HOME, the log's lines collected, and small builders for pills and files.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/config/SliceConfig.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

inline SliceConfig pill(std::string label, std::optional<std::string> actionType = std::nullopt) {
    // A random id keeps pills with the same label distinct.
    SliceConfig p = SliceConfig::blank(platform::Uuid::random());
    p.label = std::move(label);
    p.actionType = std::move(actionType);
    return p;
}

inline SliceConfig withChildren(SliceConfig p, std::vector<SliceConfig> children) {
    p.children = std::move(children);
    return p;
}

inline SliceConfig withAlt(SliceConfig p, SliceConfig alt) {
    // The alternative is held as a list of one, and it replaces any the pill had before.
    p.altActionBox = std::vector<SliceConfig>{std::move(alt)};
    return p;
}

inline SliceConfig withThen(SliceConfig p, std::vector<SliceConfig> then) {
    p.thenSteps = std::move(then);
    return p;
}

// Builds one step per kind, in the given order and with duplicates kept. A step's other fields
// keep their defaults.
inline SliceConfig macro(std::string label, const std::vector<std::string>& kinds) {
    SliceConfig p = pill(std::move(label), "sequence");
    std::vector<SequenceStep> steps;
    for (const std::string& kind : kinds) {
        SequenceStep step;
        step.kind = kind;
        steps.push_back(step);
    }
    p.steps = std::move(steps);
    return p;
}

// Looks at the given level only; the labels of children are not collected.
inline std::vector<std::string> labels(const std::vector<SliceConfig>& pills) {
    std::vector<std::string> out;
    for (const SliceConfig& p : pills) out.push_back(p.label);
    return out;
}

class StoreTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        // The base goes first so that the capture starts in a prepared environment. TearDown
        // undoes the two in reverse.
        PlatformFixture::SetUp();
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        PlatformFixture::TearDown();
    }

    ConfigManager& store() { return ConfigManager::shared(); }
    // Valid only between SetUp and TearDown, while the optional holds a capture.
    LogCapture& log() { return *log_; }

    std::filesystem::path configDir() const { return home() / ".config" / "kestramond-alpha"; }
    std::filesystem::path configFile() const { return configDir() / "config.json"; }

    void writeFile(const std::filesystem::path& path, std::string_view bytes) {
        platform::Files::createDirectories(path.parent_path());
        // A failed write is recorded and ends this helper, but the calling test carries on.
        ASSERT_TRUE(platform::Files::write(path, bytes).ok()) << path;
    }
    void writeConfig(std::string_view bytes) { writeFile(configFile(), bytes); }
    // The encoded string is a temporary that lives until the inner call returns, long enough for
    // the view passed on.
    void writeConfig(const RadialConfig& config) { writeConfig(config.encode()); }

    std::optional<std::string> read(const std::filesystem::path& path) {
        auto contents = platform::Files::read(path);
        // A failed read gives nullopt, which keeps it apart from an empty file, read as an empty
        // string.
        if (!contents.ok()) return std::nullopt;
        return contents.bytes;
    }
    // Here a missing file and an empty one look the same; use read() where the difference matters.
    std::string configText() { return read(configFile()).value_or(std::string()); }

    // The names in the configuration folder that start with `prefix`, sorted.
    std::vector<std::string> filesStartingWith(std::string_view prefix) {
        std::vector<std::string> out;
        for (const std::string& name :
             platform::Files::list(configDir()).value_or(std::vector<std::string>{}))
            if (std::string_view(name).substr(0, prefix.size()) == prefix) out.push_back(name);
        return out;
    }

    std::string fixture(std::string_view name) {
        auto bytes = read(std::filesystem::path(KESTRAMOND_FIXTURES_DIR) / "config_store" / name);
        // Does not stop the test, so the caller goes on with an empty string.
        EXPECT_TRUE(bytes.has_value()) << "missing fixture " << name;
        return bytes.value_or(std::string());
    }

    // The reasons the settings view was rebuilt for, in order, read from the log; each line
    // names the generation it made, counted from 1.
    std::vector<std::string> rebuildReasons() {
        runUntilIdle();
        static const std::string head = "[SETTINGS] rebuilt from the live config — ";
        std::vector<std::string> out;
        for (const std::string& line : log().startingWith(head)) {
            // The expected number comes from the lines accepted so far. If the log held
            // generations 1 and 3, the second line would be checked against 2 and fail.
            const std::string tail = " (generation " + std::to_string(out.size() + 1) + ")";
            // The size check comes first so that the subtraction cannot wrap below zero and the
            // head and tail cannot overlap.
            const bool named = line.size() >= head.size() + tail.size() &&
                               line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
            EXPECT_TRUE(named) << line;
            if (named) out.push_back(line.substr(head.size(), line.size() - head.size() - tail.size()));
        }
        return out;
    }

    // The store's own configuration lines (save, skip, refuse), in order.
    std::vector<std::string> configLines() {
        // Lines logged by work still queued would otherwise be missed, and a test expecting none
        // would pass too early.
        runUntilIdle();
        return log().startingWith("[CONFIG]");
    }

private:
    // Optional so that the capture can start after the base SetUp and end before the base
    // TearDown, not with the fixture object.
    std::optional<LogCapture> log_;
};

// A store test that records the store's announcements in order: "callback" for `onConfigChanged`
// (once `listen()` installed it) and "notification" for the change notification.
class AnnouncementTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::NotificationCenter::default_().addObserver(
            std::string(ConfigNotifications::configDidChange),
            [this](const platform::Notification&) { events_.push_back("notification"); });
    }
    void listen() {
        // Takes the place of any callback set before. Without this call, a test sees notifications
        // only.
        store().onConfigChanged = [this] { events_.push_back("callback"); };
    }

    std::vector<std::string> events_;
};

}  // namespace kestramond::testing
