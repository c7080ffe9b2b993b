/*
 * Runs a helper program as a child in its own process group, with stdin from /dev/null, stdout
 * into a pipe and stderr shared with the test. Before the fork, the constructor resolves the
 * program and builds argv and the environment. A close-on-exec pipe then tells it whether execve
 * failed. A reader thread splits the peer's output into lines under mutex_ and signals changed_,
 * and WaitForLine blocks on that signal until a line holds the needle. Stop ends the group with
 * SIGTERM and then SIGKILL, reaps the child, and wakes and joins the reader. It runs before the
 * descriptors close, and the destructor calls it too. StartPeer wraps the constructor with
 * restarts for peers that stay silent.
 */
#include "PeerProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

#ifndef CORVANTA_PEERS_DIR
#error "CORVANTA_PEERS_DIR must name the tests/peers folder"
#endif

namespace testsupport {
namespace {

// How long the peer has after SIGTERM before Stop kills its whole group.
constexpr auto kStopGrace = std::chrono::seconds (3);

[[noreturn]] void ThrowErrno (int error, const std::string& what)
{
    throw std::system_error (error, std::generic_category (), "PeerProcess: " + what);
}

// Setting -1 after closing makes repeat calls, from closeAll and Stop, close nothing twice.
void CloseFd (int& fd)
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;
}

// This process's environment with extraEnv laid over it, as NAME=value strings.
std::vector<std::string> ChildEnvironment (const std::map<std::string, std::string>& extraEnv)
{
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text (*entry);
        const std::string name = text.substr (0, text.find ('='));
        // A name that extraEnv sets is dropped here, so each name appears once and carries
        // extraEnv's value.
        if (extraEnv.count (name) == 0)
            result.push_back (text);
    }
    for (const auto& [name, value] : extraEnv) {
        // An empty name, or one holding '=', would make the NAME=value entry split differently, so
        // it is refused.
        if (name.empty () || name.find ('=') != std::string::npos) {
            throw std::invalid_argument ("PeerProcess: bad environment variable name '" + name + "'");
        }
        result.push_back (name + "=" + value);
    }
    return result;
}

// Resolved before fork: after it, only async-signal-safe calls may run in the child.
std::string ResolveProgram (const std::string& program, const std::vector<std::string>& env)
{
    // A name with a slash is used as given, as execve would take it.
    if (program.find ('/') != std::string::npos)
        return program;
    // This default applies when the environment has no PATH; if several PATH entries exist, the
    // last one wins.
    std::string path = "/usr/local/bin:/usr/bin:/bin";
    for (const std::string& entry : env) {
        if (entry.rfind ("PATH=", 0) == 0)
            path = entry.substr (5);
    }
    size_t start = 0;
    // Using <= lets a trailing colon yield a last, empty element, so "/bin:" tries "/bin" and then
    // ".".
    while (start <= path.size ()) {
        size_t end = path.find (':', start);
        if (end == std::string::npos)
            end = path.size ();
        // An empty element stands for the current directory.
        const std::string dir = end > start ? path.substr (start, end - start) : ".";
        const std::string candidate = dir + "/" + program;
        struct stat info {};
        if (::stat (candidate.c_str (), &info) == 0 && S_ISREG (info.st_mode) &&
            ::access (candidate.c_str (), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    ThrowErrno (ENOENT, "'" + program + "' not found in PATH");
}

// The pointers point into strings, which must outlive their use by execve and must not be resized
// meanwhile; nullptr ends the array.
std::vector<char*> CStrings (std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back (s.data ());
    result.push_back (nullptr);
    return result;
}

// Runs in the forked child: async-signal-safe calls only.
[[noreturn]] void ExecChild (pid_t parent, int devNull, int outputWrite, int errorWrite, const char* program,
                             char* const* argv, char* const* envp)
{
    ::setpgid (0, 0);
    // Kill the peer if the test dies; the check closes the race with a parent that died before prctl.
    if (::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid () != parent)
        ::_exit (127);

    // The test may block or ignore signals (network code often ignores SIGPIPE); the peer starts clean.
    sigset_t none;
    ::sigemptyset (&none);
    ::sigprocmask (SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    // A signal ignored in the test stays ignored across execve, so each of these is set back to
    // its default.
    for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD})
        ::sigaction (sig, &defaults, nullptr);

    int error = 0;
    // Only stdin and stdout are replaced; stderr stays the test's, so the peer's errors appear in
    // the test log.
    if (::dup2 (devNull, STDIN_FILENO) < 0 || ::dup2 (outputWrite, STDOUT_FILENO) < 0)
        error = errno;
    // Descriptors the test opened without O_CLOEXEC must not reach the peer either.
    if (error == 0 && ::close_range (3, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // When close_range is unavailable, each descriptor below the open-file limit is marked one
        // by one, with the loop capped at 65536.
        const long max = std::min (::sysconf (_SC_OPEN_MAX), 65536L);
        for (int fd = 3; fd < max; ++fd)
            ::fcntl (fd, F_SETFD, FD_CLOEXEC);
    }
    if (error == 0) {
        ::execve (program, argv, envp);
        // execve returns only when it fails.
        error = errno;
    }
    // The errno goes through the error pipe; the parent reads it and throws.
    ssize_t ignored = ::write (errorWrite, &error, sizeof error);
    (void)ignored;
    ::_exit (127);
}

}  // namespace

PeerProcess::PeerProcess (std::vector<std::string> argv, std::map<std::string, std::string> extraEnv)
{
    if (argv.empty () || argv[0].empty ())
        throw std::invalid_argument ("PeerProcess: empty command");
    // Everything that allocates is done before fork, since the child may make only
    // async-signal-safe calls.
    std::vector<std::string> env = ChildEnvironment (extraEnv);
    const std::string program = ResolveProgram (argv[0], env);
    std::vector<char*> argvPtrs = CStrings (argv);
    std::vector<char*> envPtrs = CStrings (env);

    int devNull = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0)
        ThrowErrno (errno, "open /dev/null");
    int output[2] = {-1, -1};
    int execError[2] = {-1, -1};
    auto closeAll = [&] {
        CloseFd (devNull);
        CloseFd (output[0]);
        CloseFd (output[1]);
        CloseFd (execError[0]);
        CloseFd (execError[1]);
        CloseFd (wakeFd_[0]);
        CloseFd (wakeFd_[1]);
    };
    // Every pipe is close-on-exec. The write end of execError must close at a successful exec, so
    // the parent's read ends with nothing read.
    if (::pipe2 (output, O_CLOEXEC) != 0 || ::pipe2 (execError, O_CLOEXEC) != 0 || ::pipe2 (wakeFd_, O_CLOEXEC) != 0) {
        const int error = errno;
        closeAll ();
        ThrowErrno (error, "pipe2");
    }

    // Taken before fork so the child can tell whether this parent died before prctl took effect.
    const pid_t parent = ::getpid ();
    const pid_t pid = ::fork ();
    if (pid < 0) {
        const int error = errno;
        closeAll ();
        ThrowErrno (error, "fork");
    }
    if (pid == 0) {
        ExecChild (parent, devNull, output[1], execError[1], program.c_str (), argvPtrs.data (), envPtrs.data ());
    }

    // Without closing these copies, the read below would wait forever and the reader would never
    // see the output end.
    CloseFd (devNull);
    CloseFd (output[1]);
    CloseFd (execError[1]);
    // The error pipe closes on a successful exec; otherwise it carries the exec's errno.
    int execErrno = 0;
    ssize_t n = 0;
    do {
        n = ::read (execError[0], &execErrno, sizeof execErrno);
    } while (n < 0 && errno == EINTR);
    CloseFd (execError[0]);
    // Reading an errno means execve failed, so the child is reaped and the constructor throws; end
    // of file means the peer is running.
    if (n > 0) {
        int status = 0;
        while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
        closeAll ();
        ThrowErrno (execErrno, "cannot start " + program);
    }

    pid_ = pid;
    outputFd_ = output[0];
    // The reader starts last, once outputFd_ is set, and Stop joins it.
    reader_ = std::thread ([this] { ReadOutput (); });
}

PeerProcess::~PeerProcess ()
{
    Stop ();
}

void PeerProcess::ReadOutput ()
{
    std::string pending;
    auto deliver = [&] (const char* data, size_t size) {
        pending.append (data, size);
        std::vector<std::string> complete;
        size_t start = 0;
        // Cuts at each newline and drops a CR before it: pending "a\r\nb\nc" yields "a" and "b"
        // and keeps "c" for the next read.
        for (size_t nl = pending.find ('\n'); nl != std::string::npos; nl = pending.find ('\n', start)) {
            size_t end = nl;
            if (end > start && pending[end - 1] == '\r')
                --end;
            complete.emplace_back (pending, start, end - start);
            start = nl + 1;
        }
        pending.erase (0, start);
        if (!complete.empty ()) {
            std::lock_guard<std::mutex> lock (mutex_);
            lines_.insert (lines_.end (), complete.begin (), complete.end ());
            changed_.notify_all ();
        }
    };

    char buffer[8192];
    bool draining = false;  // the child is gone: take what is left in the pipe, without waiting
    for (;;) {
        if (!draining) {
            pollfd fds[2] = {{outputFd_, POLLIN, 0}, {wakeFd_[0], POLLIN, 0}};
            // Waits on the output and on the wake pipe that Stop writes to.
            if (::poll (fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            // Once Stop wakes it, reads turn non-blocking: what remains in the pipe is taken, but
            // an exited child's leftover group cannot hold the pipe open and block the join.
            if ((fds[1].revents & POLLIN) != 0) {
                draining = true;
                ::fcntl (outputFd_, F_SETFL, ::fcntl (outputFd_, F_GETFL) | O_NONBLOCK);
                continue;
            }
        }
        const ssize_t n = ::read (outputFd_, buffer, sizeof buffer);
        if (n > 0) {
            deliver (buffer, static_cast<size_t> (n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // n == 0 is end of output; EAGAIN while draining means the pipe is empty.
            break;  // end of output, or nothing left to drain
        }
    }

    std::lock_guard<std::mutex> lock (mutex_);
    // A last line without a newline is still kept.
    if (!pending.empty ()) {
        if (pending.back () == '\r')
            pending.pop_back ();
        lines_.push_back (pending);
    }
    // This is set only after the last line is stored, so WaitForLine looks at every line before it
    // returns false.
    outputEnded_ = true;
    changed_.notify_all ();
}

bool PeerProcess::WaitForLine (const std::string& needle, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now () + timeout;
    std::unique_lock<std::mutex> lock (mutex_);
    // checked carries over between wake-ups, so each line is searched once.
    size_t checked = 0;
    for (;;) {
        for (; checked < lines_.size (); ++checked) {
            if (lines_[checked].find (needle) != std::string::npos)
                return true;
        }
        if (outputEnded_)
            return false;
        // On time-out, lines that arrived after the last check get one final look before it gives
        // up.
        if (changed_.wait_until (lock, deadline) == std::cv_status::timeout) {
            return std::any_of (lines_.begin () + static_cast<std::ptrdiff_t> (checked), lines_.end (),
                                [&] (const std::string& line) { return line.find (needle) != std::string::npos; });
        }
    }
}

std::vector<std::string> PeerProcess::Lines () const
{
    std::lock_guard<std::mutex> lock (mutex_);
    return lines_;
}

bool PeerProcess::Running () const
{
    std::lock_guard<std::mutex> lock (mutex_);
    if (!exited_) {
        // WNOWAIT leaves the zombie for Stop() to reap: its pid, and so its process group id, cannot be
        // reused by another process before Stop() signals the group.
        siginfo_t info {};
        // WNOHANG returns 0 with si_pid 0 while the child still runs, hence the pid check.
        if (::waitid (P_PID, static_cast<id_t> (pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_) {
            exited_ = true;
        }
    }
    return !exited_;
}

bool PeerProcess::OutputEnded () const
{
    std::lock_guard<std::mutex> lock (mutex_);
    return outputEnded_;
}

void PeerProcess::Stop ()
{
    // stopMutex_ lets Stop run once at a time, from the test and from the destructor; reaped_
    // makes later calls skip the kill.
    std::lock_guard<std::mutex> stopLock (stopMutex_);
    if (pid_ > 0 && !reaped_) {
        if (Running ()) {
            ::kill (-pid_, SIGTERM);
            const auto deadline = std::chrono::steady_clock::now () + kStopGrace;
            while (Running () && std::chrono::steady_clock::now () < deadline) {
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }
        }
        // Also ends whatever the peer started in its group and left behind.
        ::kill (-pid_, SIGKILL);
        int status = 0;
        while (::waitpid (pid_, &status, 0) < 0 && errno == EINTR) {}
        std::lock_guard<std::mutex> lock (mutex_);
        exited_ = true;
        reaped_ = true;
    }
    if (reader_.joinable ()) {
        // A byte on the wake pipe ends the reader's poll, even while the output pipe stays open.
        const char wake = 1;
        ssize_t ignored = ::write (wakeFd_[1], &wake, 1);
        (void)ignored;
        reader_.join ();
    }
    // The descriptors close after the join, so the reader never reads a closed or reused number.
    CloseFd (outputFd_);
    CloseFd (wakeFd_[0]);
    CloseFd (wakeFd_[1]);
}

std::unique_ptr<PeerProcess> StartPeer (const std::vector<std::string>& argv, const std::string& readyNeedle,
                                        std::chrono::milliseconds attemptTimeout, int attempts,
                                        const std::map<std::string, std::string>& extraEnv)
{
    // A peer started as {"node", "x.js"} is named "x.js" in messages.
    const std::string name = argv.size () > 1 ? argv[1] : (argv.empty () ? std::string () : argv[0]);
    for (int attempt = 1;; ++attempt) {
        auto peer = std::make_unique<PeerProcess> (argv, extraEnv);
        if (peer->WaitForLine (readyNeedle, attemptTimeout))
            return peer;
        // The output closes before the child can be reaped: judge by the output, not by Running().
        const bool exited = peer->OutputEnded () || !peer->Running ();
        peer->Stop ();
        std::cerr << "StartPeer: " << name << " did not print '" << readyNeedle << "' "
                  << (exited ? "and exited" : "in time") << " (start " << attempt << " of " << attempts
                  << "); its output:\n";
        for (const std::string& line : peer->Lines ())
            std::cerr << "  | " << line << "\n";
        // Only a peer that stayed silent while still running is started again; one that exited
        // fails at once, as does the last attempt.
        if (exited || attempt >= attempts)
            throw std::runtime_error ("StartPeer: " + name + " did not start (see its messages above)");
    }
}

std::string PeersDir ()
{
    const char* value = std::getenv ("CORVANTA_PEERS_DIR");
    // The environment overrides the built-in folder; an empty value counts as unset.
    return value != nullptr && *value != '\0' ? value : CORVANTA_PEERS_DIR;
}

// The order is CORVANTA_NODE first, then the project's Node if it is executable, else "node",
// which ResolveProgram looks up in PATH.
std::string NodeBinary ()
{
    const char* value = std::getenv ("CORVANTA_NODE");
    if (value != nullptr && *value != '\0')
        return value;
    // The project's own Node (scripts/setup.sh installs it when the system's is too old).
    return access (CORVANTA_PROJECT_NODE, X_OK) == 0 ? CORVANTA_PROJECT_NODE : "node";
}

}  // namespace testsupport
