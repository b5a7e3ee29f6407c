#include "Platform/sim/SimWindowServer.h"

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
    if (missing_.count(Entry::theme)) return false;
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

}  // namespace platform::sim
