// The tied-child helper (`kestramond-tied PARENT PROGRAM [ARGUMENTS…]`): asks the kernel for
// SIGTERM when the thread that started it ends, makes sure its parent is still process PARENT
// (one killed in the instant before that request would never send it), and becomes PROGRAM
// (a path). A test program's servers and programs run through it, so that they end with the test
// program however it ends, a timeout's SIGKILL included. It opens nothing and closes nothing:
// the descriptors its starter set up are PROGRAM's.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 127;
    char* end = nullptr;
    errno = 0;
    const long parent = std::strtol(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || parent <= 1) return 127;
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return 127;
    // Gone already: the request came too late to be answered; PROGRAM is not started at all.
    if (::getppid() != static_cast<pid_t>(parent)) return 127;
    ::execv(argv[2], argv + 2);
    return 127;
}
