/*
 * Starts the browser program with posix_spawnp, which searches PATH for it and passes the current
 * environment, and tracks one child at a time in child_, ended_ and exitCode_. HasEnded polls
 * without blocking and Wait blocks, retrying on EINTR; both set child_ to -1 once the child is
 * reaped, so a later Open, Wait or the destructor does not wait on that process again.
 */
#include "SystemBrowser.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace standin {

SystemBrowser::SystemBrowser (std::string program) : program_ (std::move (program)) {}

SystemBrowser::~SystemBrowser ()
{
    Wait ();
}

bool SystemBrowser::Open (const std::string& address)
{
    // An earlier child still running is waited for before a new one starts.
    if (child_ > 0) {
        Wait ();
    }
    std::vector<char*> argv {program_.data (), const_cast<char*> (address.c_str ()), nullptr};
    pid_t pid = -1;
    if (posix_spawnp (&pid, program_.c_str (), nullptr, nullptr, argv.data (), environ) != 0) {
        return false;
    }
    child_ = pid;
    ended_ = false;
    exitCode_ = -1;
    return true;
}

bool SystemBrowser::HasEnded (int& exitCode)
{
    if (!ended_ && child_ > 0) {
        int status = 0;
        if (waitpid (child_, &status, WNOHANG) == child_) {
            ended_ = true;
            // A child ended by a signal counts as exit code -1.
            exitCode_ = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
            child_ = -1;
        }
    }
    exitCode = exitCode_;
    return ended_;
}

int SystemBrowser::Wait ()
{
    if (child_ <= 0) {
        return ended_ ? exitCode_ : -1;
    }
    int status = 0;
    pid_t done = -1;
    do {
        done = waitpid (child_, &status, 0);
    } while (done < 0 && errno == EINTR);
    child_ = -1;
    ended_ = true;
    exitCode_ = done > 0 && WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return exitCode_;
}

}  // namespace standin
