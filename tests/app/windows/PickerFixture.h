#pragma once

// A desktop of apps with windows for the window picker's tests: apps launched by bundle id,
// windows added front to back (painted as documents unless asked otherwise), and the picker's
// log lines.

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowHandles.h"
#include "Platform/ax/AxElement.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {

namespace picker_test {
inline constexpr const char* kNotes = "com.example.Notes";
inline constexpr const char* kMail = "com.example.Mail";

// A pill that launches the app.
inline SliceConfig launchPill(const std::string& bundleId) {
    SliceConfig pill;
    pill.label = bundleId;
    pill.actionType = "launch";
    pill.bundleId = bundleId;
    return pill;
}
}  // namespace picker_test

class PickerFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        desktop().screenCaptureAllowed = true;
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        WindowHandles::shared().reset();
        PlatformFixture::TearDown();
    }
    pid_t launch(const std::string& bundleId, const std::string& name) {
        const pid_t pid = desktop().launch({0, bundleId, name, "", ""}).pid;
        pids[bundleId] = pid;
        runUntilIdle();
        return pid;
    }
    // A window of the app behind the ones added before; its number.
    int addWindow(const std::string& bundleId, const std::string& title,
                  platform::Rect bounds = {100, 100, 800, 500}, bool painted = true) {
        const int number = nextNumber_++;
        platform::WindowInfo w{number, pids.at(bundleId), bundleId, 0, bounds};
        w.name = title;
        desktop().foreignWindows.push_back(w);
        if (painted) desktop().windowPaints[number] = {};
        return number;
    }
    // A window both the window server and Accessibility see, in front of the app's others; its
    // number. Its element is `elements[number]`.
    int axWindow(const std::string& bundleId, const std::string& title,
                 platform::Rect bounds = {100, 100, 800, 500}) {
        platform::AxElement element = ax().addWindow(pids.at(bundleId), title, bounds);
        const int number = desktop().foreignWindows.front().number;
        desktop().windowPaints[number] = {};
        elements.emplace(number, element);
        return number;
    }
    platform::WindowInfo* foreign(int number) {
        for (auto& w : desktop().foreignWindows)
            if (w.number == number) return &w;
        return nullptr;
    }
    // The lines logged since the last call, with the given text in them.
    std::vector<std::string> logged(const std::string& needle) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const std::string& line : lines_)
            if (line.find(needle) != std::string::npos) out.push_back(line);
        lines_.clear();
        return out;
    }
    void forgetLog() {
        runUntilIdle();
        lines_.clear();
    }

    std::map<std::string, pid_t> pids;
    std::map<int, platform::AxElement> elements;

private:
    std::vector<std::string> lines_;
    int nextNumber_ = 501;
};

}  // namespace kestramond
