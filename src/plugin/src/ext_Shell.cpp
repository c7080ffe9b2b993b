#include "ext_Shell.hpp"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "ext_EntryGuard.hpp"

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

// argv[0] = name, then the arguments, then the null pointer; made before any fork, as the child
// may not allocate.
class ArgumentVector {
public:
    ArgumentVector (const std::string& name, const std::vector<std::string>& arguments) : owned {name}
    {
        owned.insert (owned.end (), arguments.begin (), arguments.end ());
        for (std::string& text : owned)
            pointers.push_back (text.data ());
        pointers.push_back (nullptr);
    }
    char* const* Get () const { return pointers.data (); }

private:
    std::vector<std::string> owned;
    std::vector<char*> pointers;
};

// What the forked child needs, all made before the fork.
struct ChildStart {
    int program;
    char* const* argv;
    int report;  // the write end of the pipe that carries errno of a failed start
    sigset_t noSignals;
    struct sigaction defaultAction;
};

// In the forked child of a threaded process: async-signal-safe calls only. A process group of its
// own, and the signal mask and dispositions that Spawn gives. Every descriptor above 2 closes on
// the exec, whoever in the host opened it and however (a listening socket kept by the program
// would keep its port taken after the host ends); the program's descriptor alone loses
// close-on-exec, in this child alone, so that an interpreter can open /dev/fd/<program>. When
// the descriptors cannot be marked, the program is not started.
[[noreturn]] void StartInChild (const ChildStart& start)
{
    setpgid (0, 0);
    sigprocmask (SIG_SETMASK, &start.noSignals, nullptr);
    sigaction (SIGPIPE, &start.defaultAction, nullptr);
    sigaction (SIGCHLD, &start.defaultAction, nullptr);
    if (close_range (3, ~0U, CLOSE_RANGE_CLOEXEC) == 0 && fcntl (start.program, F_SETFD, 0) == 0)
        fexecve (start.program, start.argv, environ);
    const int error = errno;
    while (write (start.report, &error, sizeof error) < 0 && errno == EINTR) {}
    _exit (127);
}

// Starts program with argv[0] = program; the child's signal mask and dispositions are the
// defaults, whatever this thread has blocked or ignored, and it keeps no descriptor of the host's
// above 2 (a browser that outlives the host would otherwise hold the sign-in listener's port).
// -1 when it cannot be started.
pid_t Spawn (const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty ())
        return -1;
    ArgumentVector argv (program, arguments);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init (&actions) != 0)
        return -1;
    if (posix_spawn_file_actions_addclosefrom_np (&actions, 3) != 0) {
        posix_spawn_file_actions_destroy (&actions);
        return -1;
    }
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init (&attributes) != 0) {
        posix_spawn_file_actions_destroy (&actions);
        return -1;
    }
    sigset_t none;
    sigset_t defaults;
    sigemptyset (&none);
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGPIPE);
    sigaddset (&defaults, SIGCHLD);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int rc = posix_spawnp (&child, program.c_str (), &actions, &attributes, argv.Get (), environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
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
}

void ProcessCancel::Terminate ()
{
    Signal (SIGTERM);
}

void ProcessCancel::Kill ()
{
    Signal (SIGKILL);
}

void ProcessCancel::Signal (int signalNumber)
{
    std::lock_guard<std::mutex> guard (lock);
    cancelled = true;
    if (group > 0)
        kill (-group, signalNumber);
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
    std::thread ([child] {
        extensions::RunGuarded ("the wait for a started program", [child] { WaitForEnd (child); });
    }).detach ();
    return true;
}

int Shell::OpenProcessAndWait (const std::string& program, const std::vector<std::string>& arguments)
{
    const pid_t child = Spawn (program, arguments);
    return child < 0 ? -1 : WaitForEnd (child);
}

int Shell::OpenFileAndWait (int program, const std::string& name, const std::vector<std::string>& arguments,
                            ProcessCancel& cancel)
{
    if (program < 0)
        return -1;
    const ArgumentVector argv (name, arguments);
    int report[2];
    if (pipe2 (report, O_CLOEXEC) != 0)
        return -1;
    ChildStart start {program, argv.Get (), report[1], {}, {}};
    sigemptyset (&start.noSignals);
    start.defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&start.defaultAction.sa_mask);

    pid_t child = -1;
    {
        std::lock_guard<std::mutex> guard (cancel.lock);
        if (!cancel.cancelled)
            child = fork ();
        if (child == 0)
            StartInChild (start);
        if (child > 0) {
            // Also here, so that the group exists before cancel may signal it.
            setpgid (child, child);
            cancel.group = child;
        }
    }
    close (report[1]);
    // The pipe closes unread when the exec succeeded; otherwise it brings the exec's errno.
    int error = 0;
    ssize_t got = 0;
    do {
        got = read (report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close (report[0]);
    if (child < 0)
        return -1;
    // Unreaped until the group is forgotten, so that no reused id is signalled.
    WaitForEndUnreaped (child);
    {
        std::lock_guard<std::mutex> guard (cancel.lock);
        cancel.group = -1;
    }
    const int status = WaitForEnd (child);
    return got > 0 ? -1 : status;
}

}  // namespace extension
}  // namespace velmora
