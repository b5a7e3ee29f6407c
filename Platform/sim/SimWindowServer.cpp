#include "Platform/sim/SimWindowServer.h"

#include <algorithm>

#include "Platform/sim/Desktop.h"

namespace platform::sim {

SimWindowServer::~SimWindowServer() {
    if (installed_) WindowServerPrivate::install(nullptr);
}

void SimWindowServer::install() {
    WindowServerPrivate::install(this);
    installed_ = true;
}

void SimWindowServer::setMissing(Entry entry, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missing_.insert(entry);
    else
        missing_.erase(entry);
}

void SimWindowServer::setDark(bool dark) {
    desktop_.darkMode = dark;
}

bool SimWindowServer::dark() const {
    return desktop_.darkMode;
}

void SimWindowServer::setProcessStatus(std::int32_t status) {
    std::lock_guard lock(mutex_);
    processStatus_ = status;
}

void SimWindowServer::setFrontStatus(std::int32_t status) {
    std::lock_guard lock(mutex_);
    frontStatus_ = status;
}

std::vector<SimWindowServer::Posted> SimWindowServer::posted() const {
    std::lock_guard lock(mutex_);
    return posted_;
}

std::vector<SimWindowServer::FrontRequest> SimWindowServer::frontRequests() const {
    std::lock_guard lock(mutex_);
    return frontRequests_;
}

bool SimWindowServer::hasDarkThemeSetter() {
    std::lock_guard lock(mutex_);
    return !missing_.count(Entry::theme);
}

std::optional<bool> SimWindowServer::darkTheme() {
    std::lock_guard lock(mutex_);
    if (missing_.count(Entry::theme) || missing_.count(Entry::themeGetter)) return std::nullopt;
    return desktop_.darkMode.load();
}

bool SimWindowServer::setDarkTheme(bool dark) {
    std::lock_guard lock(mutex_);
    if (missing_.count(Entry::theme) || missing_.count(Entry::themeWrite)) return false;
    desktop_.darkMode = dark;
    return true;
}

std::optional<std::int32_t> SimWindowServer::processForPid(pid_t pid, ProcessSerialNumber& psn) {
    std::lock_guard lock(mutex_);
    if (missing_.count(Entry::processForPid)) return std::nullopt;
    if (processStatus_ != 0) return processStatus_;
    if (!desktop_.app(pid)) return -600;  // no such process
    psn = {0, static_cast<std::uint32_t>(pid)};
    return 0;
}

std::optional<std::int32_t> SimWindowServer::setFrontProcess(const ProcessSerialNumber& psn,
                                                             std::uint32_t windowNumber,
                                                             std::uint32_t options) {
    std::lock_guard lock(mutex_);
    if (missing_.count(Entry::frontProcess)) return std::nullopt;
    frontRequests_.push_back({psn, windowNumber, options});
    return frontStatus_;
}

bool SimWindowServer::hasPostEventRecord() {
    std::lock_guard lock(mutex_);
    return !missing_.count(Entry::postEventRecord);
}

void SimWindowServer::postEventRecord(const ProcessSerialNumber& psn, const EventRecord& record) {
    std::lock_guard lock(mutex_);
    if (missing_.count(Entry::postEventRecord)) return;
    posted_.push_back({psn, record});
}

// ---- Spaces ----

namespace {

constexpr ConnectionID kSimConnection = 0x5a17;

std::string simSpaceList(const std::vector<SpaceID>& ids) {
    std::string text;
    for (SpaceID id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

std::string simWindowList(const std::vector<std::uint32_t>& ids) {
    std::string text;
    for (auto id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

}  // namespace

void SimWindowServer::setMissing(SpaceCall call, bool missing) {
    std::lock_guard lock(mutex_);
    if (missing)
        missingSpaceCalls_.insert(call);
    else
        missingSpaceCalls_.erase(call);
}

void SimWindowServer::setAllSpaceCallsMissing(bool missing) {
    for (auto call : {SpaceCall::mainConnection, SpaceCall::create, SpaceCall::setAbsoluteLevel,
                      SpaceCall::show, SpaceCall::addWindows, SpaceCall::removeWindows,
                      SpaceCall::copySpaces, SpaceCall::destroy})
        setMissing(call, missing);
}

void SimWindowServer::setCreateAnswersZero(bool zero) {
    std::lock_guard lock(mutex_);
    createAnswersZero_ = zero;
}

void SimWindowServer::setCopyAnswersNonList(bool nonList) {
    std::lock_guard lock(mutex_);
    copyAnswersNonList_ = nonList;
}

void SimWindowServer::setWindowSpaces(std::uint32_t window, std::vector<SpaceID> spaces) {
    std::lock_guard lock(mutex_);
    windowSpaces_[window] = std::move(spaces);
}

std::vector<SpaceID> SimWindowServer::windowSpaces(std::uint32_t window) const {
    std::lock_guard lock(mutex_);
    auto it = windowSpaces_.find(window);
    return it == windowSpaces_.end() ? std::vector<SpaceID>{kDesktopSpace} : it->second;
}

std::map<SpaceID, SimWindowServer::Space> SimWindowServer::spaces() const {
    std::lock_guard lock(mutex_);
    return spaces_;
}

std::vector<std::string> SimWindowServer::spaceCalls() const {
    std::lock_guard lock(mutex_);
    return spaceCalls_;
}

void SimWindowServer::clearSpaceCalls() {
    std::lock_guard lock(mutex_);
    spaceCalls_.clear();
}

bool SimWindowServer::hasSpaceCall(SpaceCall call) {
    std::lock_guard lock(mutex_);
    return !missingSpaceCalls_.count(call);
}

ConnectionID SimWindowServer::mainConnectionID() { return kSimConnection; }

SpaceID SimWindowServer::spaceCreate(ConnectionID, int flag) {
    std::lock_guard lock(mutex_);
    SpaceID id = 0;
    if (!createAnswersZero_) {
        id = nextSpace_++;
        spaces_[id] = {};
    }
    spaceCalls_.push_back("create " + std::to_string(flag) + " → " + std::to_string(id));
    return id;
}

void SimWindowServer::spaceSetAbsoluteLevel(ConnectionID, SpaceID space, int level) {
    std::lock_guard lock(mutex_);
    if (auto it = spaces_.find(space); it != spaces_.end()) it->second.level = level;
    spaceCalls_.push_back("level " + std::to_string(space) + " " + std::to_string(level));
}

void SimWindowServer::showSpaces(ConnectionID, const std::vector<SpaceID>& ids) {
    std::lock_guard lock(mutex_);
    for (SpaceID id : ids)
        if (auto it = spaces_.find(id); it != spaces_.end()) it->second.shown = true;
    spaceCalls_.push_back("show " + simSpaceList(ids));
}

void SimWindowServer::addWindowsToSpaces(ConnectionID, const std::vector<std::uint32_t>& windows,
                                         const std::vector<SpaceID>& ids) {
    std::lock_guard lock(mutex_);
    for (auto window : windows) {
        auto [it, fresh] = windowSpaces_.try_emplace(window, std::vector<SpaceID>{kDesktopSpace});
        for (SpaceID id : ids)
            if (std::find(it->second.begin(), it->second.end(), id) == it->second.end())
                it->second.push_back(id);
    }
    spaceCalls_.push_back("add " + simWindowList(windows) + " → " + simSpaceList(ids));
}

void SimWindowServer::removeWindowsFromSpaces(ConnectionID,
                                              const std::vector<std::uint32_t>& windows,
                                              const std::vector<SpaceID>& ids) {
    std::lock_guard lock(mutex_);
    for (auto window : windows) {
        auto [it, fresh] = windowSpaces_.try_emplace(window, std::vector<SpaceID>{kDesktopSpace});
        std::erase_if(it->second, [&](SpaceID id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        });
    }
    spaceCalls_.push_back("remove " + simWindowList(windows) + " ← " + simSpaceList(ids));
}

std::optional<std::vector<SpaceID>> SimWindowServer::copySpacesForWindows(
    ConnectionID, int, const std::vector<std::uint32_t>& windows) {
    std::lock_guard lock(mutex_);
    if (copyAnswersNonList_) {
        spaceCalls_.push_back("copy " + simWindowList(windows) + " → ?");
        return std::nullopt;
    }
    std::vector<SpaceID> found;
    for (auto window : windows) {
        auto it = windowSpaces_.find(window);
        const std::vector<SpaceID> held =
            it == windowSpaces_.end() ? std::vector<SpaceID>{kDesktopSpace} : it->second;
        for (SpaceID id : held)
            if (std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
    }
    spaceCalls_.push_back("copy " + simWindowList(windows) + " → " + simSpaceList(found));
    return found;
}

void SimWindowServer::spaceDestroy(ConnectionID, SpaceID space) {
    std::lock_guard lock(mutex_);
    spaces_.erase(space);
    for (auto& [window, held] : windowSpaces_) std::erase(held, space);
    spaceCalls_.push_back("destroy " + std::to_string(space));
}

}  // namespace platform::sim
