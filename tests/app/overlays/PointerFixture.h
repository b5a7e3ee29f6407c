#pragma once

// What the pointer tests share: the configuration's style and scope, the log's lines, and a
// second display beside the first.

#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "tests/app/log/LoggedFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond::testing {

class PointerFixture : public LoggedFixture {
public:
    using PlatformFixture::advance;
    using PlatformFixture::ax;
    using PlatformFixture::cursorControl;
    using PlatformFixture::desktop;
    using PlatformFixture::runUntilIdle;

    void SetUp() override {
        LoggedFixture::SetUp();
        ConfigManager::shared().load();
    }
    void style(const std::string& cursorStyle, const std::string& scope) {
        editConfig([&](RadialConfig& c) {
            c.cursorStyle = cursorStyle;
            c.cursorScope = scope;
        });
    }
};

}  // namespace kestramond::testing
