// private-tmp-run: the temporary folder every test case gets, and that it goes with the case
// however the case ends. These cases run without the launcher (tests/support/CMakeLists.txt): run
// through it, they would read its answer through the launcher they check.

#include "ScratchFiles.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {
namespace {

const std::string kLauncher = std::string (CORVANTA_SOURCE_DIR) + "/tests/support/private-tmp-run";
const std::string kFolderPrefix = "case-";

// Starts the launcher with `sh -c script` in this process's environment, in a process group of its
// own, with the signals it traps at their defaults (a shell cannot trap one ignored at its start)
// and its standard output on `output` when that is given; its process id, -1 when it did not start.
pid_t StartLaunched (const std::string& script, int output = -1)
{
    std::vector<std::string> args {kLauncher, "sh", "-c", script};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back (arg.data ());
    argv.push_back (nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    if (output >= 0)
        posix_spawn_file_actions_adddup2 (&actions, output, STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none;
    sigemptyset (&none);
    sigset_t trapped;
    sigemptyset (&trapped);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
        sigaddset (&trapped, signal);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &trapped);
    posix_spawnattr_setpgroup (&attributes, 0);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t child = -1;
    const int started = posix_spawn (&child, kLauncher.c_str (), &actions, &attributes, argv.data (), environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    return started == 0 ? child : -1;
}

// Waits at most `bound` for the child; its wait status, or -1 when it did not end (its group is
// then killed and reaped).
int AwaitLaunched (pid_t child, std::chrono::seconds bound = std::chrono::seconds (120))
{
    if (child < 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now () + bound;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid (child, &status, WNOHANG);
        if (ended == child)
            return status;
        if (ended < 0 || std::chrono::steady_clock::now () >= deadline)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    kill (-child, SIGKILL);
    waitpid (child, &status, 0);
    return -1;
}

// Runs the launcher with `sh -c script`; its wait status.
int RunLaunched (const std::string& script)
{
    return AwaitLaunched (StartLaunched (script));
}

// The first line read from `fd` within `bound`, without its newline; empty when none came.
std::string FirstLine (int fd, std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now () + bound;
    std::string line;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now ());
        pollfd ready {fd, POLLIN, 0};
        if (left.count () <= 0 || poll (&ready, 1, static_cast<int> (left.count ())) <= 0)
            return {};
        char c = 0;
        if (read (fd, &c, 1) != 1)
            return {};
        if (c == '\n')
            return line;
        line += c;
    }
}

std::vector<std::string> Lines (const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::ifstream in (file);
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);
    return lines;
}

TEST (PrivateTmpRun, TheCasesFolderGoesWithItHoweverItEnds)
{
    struct Case {
        const char* what;
        const char* ending;
        int exitCode;  // what the launcher answers
    };
    // A command killed by a signal counts as the shell reports it: 128 + the signal.
    const Case cases[] = {
        {"success", "exit 0", 0}, {"failure", "exit 3", 3}, {"abort", "kill -ABRT $$", 128 + SIGABRT}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        ScratchFolder caller;   // the caller's temporary folder
        ScratchFolder reports;  // what the command saw, kept outside its own folder
        const ScopedEnv tmp ("TMPDIR", caller.Path ().string ());
        const ScopedEnv run ("XDG_RUNTIME_DIR", std::nullopt);
        const std::string report = (reports / "seen").string ();
        const int status = RunLaunched ("printf '%s\\n' \"$TMPDIR\" \"$XDG_RUNTIME_DIR\" > '" + report +
                                        "' && mkdir \"$TMPDIR/sub\" && echo x > \"$TMPDIR/sub/file\" && " + c.ending);
        ASSERT_TRUE (WIFEXITED (status)) << status;
        EXPECT_EQ (c.exitCode, WEXITSTATUS (status));

        const std::vector<std::string> seen = Lines (report);
        ASSERT_EQ (2u, seen.size ());
        const std::filesystem::path folder = seen[0];
        EXPECT_EQ (caller.Path (), folder.parent_path ());
        EXPECT_EQ (0u, folder.filename ().string ().rfind (kFolderPrefix, 0)) << folder;
        EXPECT_EQ (seen[0], seen[1]);  // the stand-in host's runtime folder is the same one
        EXPECT_TRUE (std::filesystem::is_empty (caller.Path ())) << "left: " << folder;
    }
}

// ctest reads a case's outcome only from the launcher's exit status: the command's status comes
// back as it was, whichever it is. A failing GoogleTest program exits 1; a shell that cannot run or
// find a program 126 or 127; a program stopped by a signal answers above 128 (the case above).
TEST (PrivateTmpRun, TheCommandsExitStatusIsTheLaunchersOwn)
{
    std::vector<int> changed;
    for (const int code : {0, 1, 2, 3, 64, 125, 126, 127, 128, 200, 255}) {
        const int status = RunLaunched ("exit " + std::to_string (code));
        if (!WIFEXITED (status) || WEXITSTATUS (status) != code)
            changed.push_back (code);
    }
    EXPECT_EQ (std::vector<int> {}, changed) << "the exit statuses listed came back otherwise";
}

// A signal to the whole group (the terminal's Ctrl-C, a hang-up, a TERM to the group) ends the
// command; the launcher then removes the folder and answers as the shell reports a command ended
// by that signal, 128 + its number, so the case counts as failed rather than passed.
TEST (PrivateTmpRun, ASignalToTheGroupRemovesTheFolderAndEndsTheRunWithIt)
{
    for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE (strsignal (signal));
        ScratchFolder caller;
        const ScopedEnv tmp ("TMPDIR", caller.Path ().string ());
        int ends[2] = {-1, -1};
        ASSERT_EQ (0, pipe (ends));
        // The command says where its folder is once it runs, then waits to be signalled (the
        // sleep is only the last resort of a launcher that was never signalled).
        const pid_t launcher = StartLaunched ("echo \"$TMPDIR\"; exec sleep 600", ends[1]);
        close (ends[1]);
        const std::string folder = FirstLine (ends[0], std::chrono::seconds (60));
        close (ends[0]);
        ASSERT_GT (launcher, 0);
        EXPECT_FALSE (folder.empty ()) << "the command did not start";
        EXPECT_TRUE (std::filesystem::is_directory (folder)) << folder;

        kill (-launcher, signal);
        const int status = AwaitLaunched (launcher);
        ASSERT_TRUE (WIFEXITED (status)) << "wait status " << status;
        EXPECT_EQ (128 + signal, WEXITSTATUS (status));
        EXPECT_TRUE (std::filesystem::is_empty (caller.Path ())) << "left: " << folder;
    }
}

}  // namespace
}  // namespace testsupport
