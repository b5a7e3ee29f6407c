/*
 * Keeps one process-wide list of call strings behind a mutex; the queries search a copy of it, so
 * the lock is held only while copying.
 */
#include "Kestramond/log/StandInCalls.h"

#include <algorithm>
#include <mutex>

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct Record {
    std::mutex mutex;
    std::vector<std::string> calls;
};

// Built on first use and never deleted, so the list outlasts static destruction. That first use
// also registers `clear` as a reset hook, once.
Record& record() {
    static Record& r = [] () -> Record& {
        auto* created = new Record;
        platform::ResetHooks::add("kestramond.StandInCalls", [] { StandInCalls::clear(); });
        return *created;
    }();
    return r;
}

}  // namespace

void StandInCalls::record(std::string call) {
    std::lock_guard lock(kestramond::record().mutex);
    kestramond::record().calls.push_back(std::move(call));
}

std::vector<std::string> StandInCalls::all() {
    std::lock_guard lock(kestramond::record().mutex);
    return kestramond::record().calls;
}

std::size_t StandInCalls::count(const std::string& call) {
    auto calls = all();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

long StandInCalls::indexOf(const std::string& call) {
    // A call recorded after this copy is not seen. With the calls a, b, b, looking for b gives 1.
    auto calls = all();
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<long>(it - calls.begin());
}

void StandInCalls::clear() {
    std::lock_guard lock(kestramond::record().mutex);
    kestramond::record().calls.clear();
}

}  // namespace kestramond
