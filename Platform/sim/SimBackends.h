#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Platform/foundation/Http.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/ProcessTable.h"

namespace platform::sim {

class Desktop;

// Programs run on the simulated desktop: each request is journaled (`ProcessRan`) and answered
// with the result set for its executable, or with a plain success. A started program is
// journaled the same way, unless its start was made to fail.
class SimProcess final : public Process {
public:
    explicit SimProcess(Desktop& desktop) : desktop_(desktop) {}

    ProcessResult run(const ProcessRequest& request) override;
    std::optional<std::string> start(const ProcessRequest& request) override;
    void setResult(const std::string& executable, ProcessResult result);
    // `start` of that executable fails with `error` (and is not journaled).
    void failStart(const std::string& executable, std::string error);

private:
    Desktop& desktop_;
    std::mutex mutex_;
    std::map<std::string, ProcessResult> results_;
    std::map<std::string, std::string> startFailures_;
};

// The process table of the simulated desktop: its apps and added processes. A signal is journaled
// (`ProcessSignalled`); SIGTERM or SIGKILL ends an app.
class SimProcessTable final : public ProcessTable {
public:
    explicit SimProcessTable(Desktop& desktop) : desktop_(desktop) {}

    std::vector<pid_t> allProcessIds() const override;
    std::optional<ProcessInfo> info(pid_t pid) const override;
    pid_t currentProcessId() const override;
    pid_t parentProcessId() const override { return 1; }
    std::optional<pid_t> parentOf(pid_t pid) const override;
    uid_t currentUserId() const override;
    bool sendSignal(pid_t pid, int signal) override;

private:
    Desktop& desktop_;
};

// HTTP on the simulated desktop: a route table by method and URL. Each request is journaled
// (`HttpRequested`); one without a route fails with "no route for <method> <url>".
class SimHttp final : public Http {
public:
    using Handler = std::function<HttpResult(const HttpRequest&)>;

    explicit SimHttp(Desktop& desktop) : desktop_(desktop) {}

    HttpResult perform(const HttpRequest& request) override;
    void route(const std::string& method, const std::string& url, HttpResponse response);
    void route(const std::string& method, const std::string& url, Handler handler);
    // The request fails with `error` (no connection, time-out...).
    void fail(const std::string& method, const std::string& url, std::string error);

private:
    Desktop& desktop_;
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
};

}  // namespace platform::sim
