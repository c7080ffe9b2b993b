// PeerProcess against small shell children: what a peer sees of the test, and that it never
// outlives the test or leaves a zombie behind.

#include "PeerProcess.hpp"
#include "TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <thread>

namespace testsupport {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::set<std::string> OpenFds (const std::string& procFdDir)
{
    std::set<std::string> fds;
    DIR* dir = ::opendir (procFdDir.c_str ());
    if (dir == nullptr)
        return fds;
    const int own = ::dirfd (dir);
    while (dirent* entry = ::readdir (dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != std::to_string (own))
            fds.insert (name);
    }
    ::closedir (dir);
    return fds;
}

// True once pid is gone or only a zombie waiting for someone else to reap it. A survivor is killed
// so that it cannot hold the test's standard error open and stall the test run.
bool ProcessEnds (pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now () + 10s;
    while (std::chrono::steady_clock::now () < deadline) {
        std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
        std::string text;
        if (!stat || !std::getline (stat, text))
            return true;
        const size_t close = text.rfind (')');
        if (close != std::string::npos && close + 2 < text.size () && text[close + 2] == 'Z')
            return true;
        std::this_thread::sleep_for (20ms);
    }
    ::kill (pid, SIGKILL);
    return false;
}

std::string After (const std::vector<std::string>& lines, const std::string& prefix)
{
    for (const std::string& line : lines) {
        if (line.rfind (prefix, 0) == 0)
            return line.substr (prefix.size ());
    }
    return {};
}

TEST (PeerProcessTest, CollectsLinesIncludingEarlierAndUnterminatedOnes)
{
    PeerProcess child ({"sh", "-c", "printf 'one\\ntwo\\r\\n\\nthree'"});
    // The child has long finished and its last line has no line end; both still count.
    ASSERT_TRUE (child.WaitForLine ("three", 10s));
    EXPECT_TRUE (child.WaitForLine ("one", 0ms));
    EXPECT_THAT (child.Lines (), ElementsAre ("one", "two", "", "three"));
    // Once the output has ended, a missing line is reported without waiting out the time-out.
    EXPECT_FALSE (child.WaitForLine ("four", 600s));
}

TEST (PeerProcessTest, ChildGetsOnlyStdioAndTheGivenEnvironment)
{
    // A descriptor the test left inheritable must still not reach the peer.
    const int leaky = ::open ("/dev/null", O_RDONLY);
    ASSERT_GE (leaky, 0);
    const std::set<std::string> before = OpenFds ("/proc/self/fd");
    ::setenv ("CORVANTA_SUPPORT_KEPT", "inherited", 1);
    ::setenv ("CORVANTA_SUPPORT_REPLACED", "old", 1);
    {
        PeerProcess child ({"sh", "-c",
                            // ls lists the shell's descriptors, so only the shell's own show.
                            "echo FDS; ls -1 /proc/$$/fd; echo END; "
                            "echo \"STDIN $(readlink /proc/$$/fd/0)\"; "
                            "echo \"ENV $CORVANTA_SUPPORT_KEPT $CORVANTA_SUPPORT_REPLACED $CORVANTA_SUPPORT_ADDED\"; "
                            "echo done"},
                           {{"CORVANTA_SUPPORT_REPLACED", "new"}, {"CORVANTA_SUPPORT_ADDED", "a b"}});
        ASSERT_TRUE (child.WaitForLine ("done", 10s));
        const auto lines = child.Lines ();
        const auto fdsStart = std::find (lines.begin (), lines.end (), "FDS");
        const auto fdsEnd = std::find (lines.begin (), lines.end (), "END");
        ASSERT_LT (fdsStart, fdsEnd);
        EXPECT_THAT (std::vector<std::string> (fdsStart + 1, fdsEnd), ElementsAre ("0", "1", "2"));
        EXPECT_EQ (After (lines, "STDIN "), "/dev/null");
        EXPECT_EQ (After (lines, "ENV "), "inherited new a b");
    }
    ::unsetenv ("CORVANTA_SUPPORT_KEPT");
    ::unsetenv ("CORVANTA_SUPPORT_REPLACED");
    EXPECT_EQ (OpenFds ("/proc/self/fd"), before) << "PeerProcess leaked or closed a descriptor";
    ::close (leaky);
}

TEST (PeerProcessTest, StopKillsAChildIgnoringSigtermWithItsGroupAndReapsIt)
{
    PeerProcess child ({"sh", "-c", "trap '' TERM; echo \"SHELL $$\"; sleep 1000 & echo \"SLEEP $!\"; wait"});
    ASSERT_TRUE (child.WaitForLine ("SLEEP ", 10s));
    const pid_t shell = std::stoi (After (child.Lines (), "SHELL "));
    const pid_t sleeper = std::stoi (After (child.Lines (), "SLEEP "));
    EXPECT_TRUE (child.Running ());

    child.Stop ();
    EXPECT_FALSE (child.Running ());
    errno = 0;
    EXPECT_EQ (::waitpid (shell, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD) << "the child was not reaped";
    EXPECT_TRUE (ProcessEnds (sleeper)) << "the child's own child survived Stop()";
    child.Stop ();  // a second Stop() is harmless
    EXPECT_FALSE (child.Running ());
}

TEST (PeerProcessTest, PeerDiesWithTheProcessThatStartedIt)
{
    int report[2];
    ASSERT_EQ (::pipe2 (report, O_CLOEXEC), 0);
    const pid_t starter = ::fork ();
    ASSERT_GE (starter, 0);
    if (starter == 0) {
        // Stands in for a test process that crashes while its peer runs.
        ::close (report[0]);
        PeerProcess peer ({"sh", "-c", "echo \"PID $$\"; exec sleep 1000"});
        if (peer.WaitForLine ("PID ", 10s)) {
            const std::string pid = After (peer.Lines (), "PID ") + "\n";
            ssize_t ignored = ::write (report[1], pid.data (), pid.size ());
            (void)ignored;
        }
        ::kill (::getpid (), SIGKILL);
    }
    ::close (report[1]);
    char buffer[32] = {};
    const ssize_t n = ::read (report[0], buffer, sizeof buffer - 1);
    ::close (report[0]);
    ::waitpid (starter, nullptr, 0);
    ASSERT_GT (n, 0) << "the starter did not report its peer";
    EXPECT_TRUE (ProcessEnds (std::stoi (buffer))) << "the peer outlived the process that started it";
}

TEST (PeerProcessTest, UnstartableProgramThrowsWithTheReasonAndLeavesNoChild)
{
    for (const std::string program : {"/nonexistent/peer", "corvanta-no-such-peer"}) {
        try {
            PeerProcess child ({program});
            ADD_FAILURE () << program << " started";
        } catch (const std::system_error& error) {
            EXPECT_EQ (error.code ().value (), ENOENT) << error.what ();
            EXPECT_THAT (error.what (), HasSubstr (program));
        }
    }
    errno = 0;
    EXPECT_EQ (::waitpid (-1, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
    EXPECT_THROW (PeerProcess ({}), std::invalid_argument);
}

// Each start of the child appends a line to `starts`; it says READY only from the start numbered
// `readyFrom` on, and before that either stalls or exits.
std::vector<std::string> CountingChild (const TempDir& dir, int readyFrom, bool exitWhenNotReady)
{
    const std::string script =
        "echo start >> \"$1\"; n=$(wc -l < \"$1\"); if [ \"$n\" -ge " + std::to_string (readyFrom) +
        " ]; then echo READY; fi; " +
        (exitWhenNotReady ? "[ \"$n\" -ge " + std::to_string (readyFrom) + " ] || exit 3; " : "") + "exec sleep 60";
    return {"/bin/sh", "-c", script, "counting-child", dir.File ("starts")};
}

int Starts (const TempDir& dir)
{
    std::ifstream in (dir.File ("starts"));
    return static_cast<int> (std::count (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> (), '\n'));
}

TEST (StartPeerTest, AStalledStartIsStoppedAndTriedAgain)
{
    TempDir dir;
    auto peer = StartPeer (CountingChild (dir, 2, false), "READY", 1s, 3);
    ASSERT_NE (peer, nullptr);
    EXPECT_TRUE (peer->Running ());
    EXPECT_EQ (Starts (dir), 2);
}

TEST (StartPeerTest, GivesUpAfterTheLastStartOrAtOnceWhenThePeerExits)
{
    {
        TempDir dir;
        EXPECT_THROW (StartPeer (CountingChild (dir, 10, false), "READY", 300ms, 2), std::runtime_error);
        EXPECT_EQ (Starts (dir), 2);
    }
    {
        TempDir dir;
        EXPECT_THROW (StartPeer (CountingChild (dir, 10, true), "READY", 10s, 3), std::runtime_error);
        EXPECT_EQ (Starts (dir), 1) << "a peer that exits is a fault a retry cannot mend";
    }
}

}  // namespace
}  // namespace testsupport
