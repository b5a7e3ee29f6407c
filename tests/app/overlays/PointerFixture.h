#pragma once

// What the pointer tests share: the configuration's style and scope, the log's lines, and a
// second display beside the first.

#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond::testing {

class PointerFixture : public platform::testing::PlatformFixture {
public:
    using PlatformFixture::advance;
    using PlatformFixture::ax;
    using PlatformFixture::cursorControl;
    using PlatformFixture::desktop;
    using PlatformFixture::runUntilIdle;

    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    void style(const std::string& cursorStyle, const std::string& scope) {
        editConfig([&](RadialConfig& c) {
            c.cursorStyle = cursorStyle;
            c.cursorScope = scope;
        });
    }
    // The log's messages (stamps cut off) containing `part`.
    std::vector<std::string> logged(const std::string& part) {
        runUntilIdle();  // the log hands its lines over on the main queue
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            // Past the time stamp "[hh:mm:ss.mmm] ".
            const auto at = l.find("] [");
            const std::string message = at == std::string::npos ? l : l.substr(at + 2);
            if (message.find(part) != std::string::npos) out.push_back(message);
        }
        return out;
    }
    void clearLog() {
        runUntilIdle();
        lines_.clear();
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
