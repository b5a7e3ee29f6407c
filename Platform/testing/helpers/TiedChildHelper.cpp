// The tied-child helper (`kestramond-tied PARENT PROGRAM [ARGUMENTS…]`): asks the kernel for
// SIGTERM when the thread that started it ends, makes sure its parent is still process PARENT
// (one killed in the instant before that request would never send it), and becomes PROGRAM
// (a path). A test program's servers and programs run through it, so that they end with the test
// program however it ends, a timeout's SIGKILL included. It opens nothing and closes nothing:
// the descriptors its starter set up are PROGRAM's.
//
// `kestramond-tied PARENT --remove PATH` stays instead, and removes PATH (a file, or a folder
// with all in it) once it has that SIGTERM, or at once when PARENT is gone already: a test
// program's temporary files go with it however it ends.
#include <errno.h>
#include <ftw.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

int tiedRemoveEntry(const char* path, const struct stat*, int kind, struct FTW*) {
    if (kind == FTW_DP) ::rmdir(path);
    else ::unlink(path);
    return 0;
}

// Removes `path` and all below it, without following links; the servers that wrote there end
// in the same instant and may still add a file as they go, so it tries again for a while.
int tiedRemove(const char* path) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        ::nftw(path, tiedRemoveEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
        if (::access(path, F_OK) != 0 && errno == ENOENT) return 0;
        const timespec pause{0, 20'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 127;
    char* end = nullptr;
    errno = 0;
    const long parent = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || parent <= 1) return 127;
    const bool remover = std::strcmp(argv[2], "--remove") == 0;
    if (remover && argc != 4) return 127;
    // The remover takes its SIGTERM as a request, not as its end: blocked before it is asked for.
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGTERM);
    if (remover && ::sigprocmask(SIG_BLOCK, &ends, nullptr) != 0) return 127;
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return 127;
    if (remover) {
        if (::getppid() == static_cast<pid_t>(parent)) {
            int signal = 0;
            ::sigwait(&ends, &signal);
        }
        return tiedRemove(argv[3]);
    }
    // Gone already: the request came too late to be answered; PROGRAM is not started at all.
    if (::getppid() != static_cast<pid_t>(parent)) return 127;
    ::execv(argv[2], argv + 2);
    return 127;
}
