#include "ext_Shell.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace velmora {
namespace extension {

namespace {

bool IsHttpsAddress (const std::string& address)
{
    constexpr const char* scheme = "https:";
    if (address.size () <= std::strlen (scheme) || strncasecmp (address.c_str (), scheme, std::strlen (scheme)) != 0)
        return false;
    // Control characters have no place in an address; a NUL would cut it short on the way.
    for (const char c : address) {
        if (static_cast<unsigned char> (c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// Starts program with argv[0] = program; the child's signal mask and dispositions are the
// defaults, whatever this thread has blocked or ignored. -1 when it cannot be started.
pid_t Spawn (const std::string& program, const std::vector<std::string>& arguments, bool ownGroup = false)
{
    if (program.empty ())
        return -1;
    std::vector<std::string> owned {program};
    owned.insert (owned.end (), arguments.begin (), arguments.end ());
    std::vector<char*> argv;
    for (std::string& text : owned)
        argv.push_back (text.data ());
    argv.push_back (nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init (&attributes) != 0)
        return -1;
    sigset_t none;
    sigset_t defaults;
    sigemptyset (&none);
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGPIPE);
    sigaddset (&defaults, SIGCHLD);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        posix_spawnattr_setpgroup (&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags (&attributes, flags);

    pid_t child = -1;
    const int rc = posix_spawnp (&child, program.c_str (), nullptr, &attributes, argv.data (), environ);
    posix_spawnattr_destroy (&attributes);
    return rc == 0 ? child : -1;
}

int WaitForEnd (pid_t child)
{
    int status = 0;
    pid_t waited = -1;
    do {
        waited = waitpid (child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child)
        return -1;
    if (WIFEXITED (status))
        return WEXITSTATUS (status);
    if (WIFSIGNALED (status))
        return 128 + WTERMSIG (status);
    return -1;
}

// Waits for the child's end without reaping it, so that its id (and group) cannot be reused yet.
void WaitForEndUnreaped (pid_t child)
{
    siginfo_t info {};
    while (waitid (P_PID, static_cast<id_t> (child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {}
}

}  // namespace

void ProcessCancel::Cancel ()
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (group > 0)
        kill (-group, SIGTERM);
}

bool ProcessCancel::IsCancelled () const
{
    std::lock_guard<std::mutex> guard (lock);
    return cancelled;
}

bool Shell::OpenProcessNoWait (const std::string& program, const std::string& address)
{
    if (!IsHttpsAddress (address))
        return false;
    const pid_t child = Spawn (program, {address});
    if (child < 0)
        return false;
    // Reaped in the background, so that no finished child is left as a zombie.
    std::thread ([child] { WaitForEnd (child); }).detach ();
    return true;
}

int Shell::OpenProcessAndWait (const std::string& program, const std::vector<std::string>& arguments)
{
    const pid_t child = Spawn (program, arguments);
    return child < 0 ? -1 : WaitForEnd (child);
}

int Shell::OpenProcessAndWait (const std::string& program, const std::vector<std::string>& arguments,
                               ProcessCancel& cancel)
{
    pid_t child = -1;
    {
        std::lock_guard<std::mutex> guard (cancel.lock);
        if (cancel.cancelled)
            return -1;
        child = Spawn (program, arguments, true);
        if (child < 0)
            return -1;
        cancel.group = child;
    }
    WaitForEndUnreaped (child);
    {
        std::lock_guard<std::mutex> guard (cancel.lock);
        cancel.group = -1;
    }
    return WaitForEnd (child);
}

}  // namespace extension
}  // namespace velmora
