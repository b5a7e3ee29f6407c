#include "Platform/testing/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/Spawn.h"

extern char** environ;

namespace platform::testing {

ChildProgram::ChildProgram(const std::string& executable, const std::filesystem::path& folder,
                           const std::string& name, std::vector<std::string> args)
    : out_(folder / (name + ".out")), err_(folder / (name + ".err")) {
    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), args.begin(), args.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child starts with the signals unblocked, whatever this test process blocks, and none
    // of its descriptors (the test's X connections, sockets) beyond the standard ones.
    // It ends with this test process, however that ends.
    SpawnOptions options;
    options.tied = true;
    if (spawnChild(pid_, argv, actions, options) != 0) pid_ = 0;
}

ChildProgram::~ChildProgram() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string ChildProgram::out() const {
    return Files::read(out_).bytes;
}
std::string ChildProgram::err() const {
    return Files::read(err_).bytes;
}

bool ChildProgram::ended() {
    if (status_) return true;
    if (pid_ <= 0) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
}

bool ChildProgram::signal(int signal) const {
    return pid_ > 0 && !status_ && ::kill(pid_, signal) == 0;
}

std::optional<int> ChildProgram::exitStatus() const {
    if (!status_ || !WIFEXITED(*status_)) return std::nullopt;
    return WEXITSTATUS(*status_);
}

}  // namespace platform::testing
