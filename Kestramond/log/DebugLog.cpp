#include "Kestramond/log/DebugLog.h"

#include <mutex>

namespace kestramond {

namespace {

struct Record {
    std::mutex lock;
    std::vector<std::string> lines;
};

Record& record() {
    static Record* r = new Record;  // leaked: nothing runs during static destruction
    return *r;
}

}  // namespace

void DebugLog::write(const std::string& message) {
    std::lock_guard guard(record().lock);
    record().lines.push_back(message);
}

std::vector<std::string> DebugLog::recorded() {
    std::lock_guard guard(record().lock);
    return record().lines;
}

void DebugLog::clearRecorded() {
    std::lock_guard guard(record().lock);
    record().lines.clear();
}

}  // namespace kestramond
