// The browser's folders among other hosts: a start removes only this user's folders whose host
// has ended, and never takes the lock of a folder another host is still making, so both hosts'
// browsers start. The browser is a stand-in on the DevTools pipe (recording-browser.js). These
// cases run outside the tests' user namespace: only there can a folder belong to another user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "ChromiumEngine.hpp"
#include "HeldFlock.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"
#include "StandInBrowser.hpp"

namespace {

// What a folder left by a killed host looks like: its owner file written and not locked.
void MakeAbandonedFolder (const std::filesystem::path& folder)
{
    std::filesystem::create_directory (folder);
    std::filesystem::permissions (folder, std::filesystem::perms::owner_all);
    testsupport::WriteBytes (folder / "owner.lock", "1");
}

class BrowserFoldersTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        testsupport::UseStandInBrowser (scratch.Path (), "recording-browser.js", scratch / "log");
    }

    void TearDown () override
    {
        StandIn::StopChromium ();
        StandIn::SetBrowserEngineFactory ({});
    }

    testsupport::ScratchFolder scratch;
};

// As root outside a user namespace the scan could remove any user's folder: it must keep to its own.
TEST_F (BrowserFoldersTest, AStartRemovesOnlyThisUsersAbandonedFolders)
{
    if (geteuid () != 0)
        GTEST_SKIP () << "only root can give a folder to another user";
    const std::filesystem::path base = std::filesystem::temp_directory_path ();
    const std::filesystem::path others = base / "standin-browser-others";
    const std::filesystem::path mine = base / "standin-browser-mine00";
    MakeAbandonedFolder (others);
    MakeAbandonedFolder (mine);
    constexpr uid_t kAnotherUser = 4242;
    if (chown (others.c_str (), kAnotherUser, kAnotherUser) != 0 ||
        chown ((others / "owner.lock").c_str (), kAnotherUser, kAnotherUser) != 0)
        GTEST_SKIP () << "no other user here (inside a user namespace): " << std::strerror (errno);

    StandIn::ChromiumEngine engine;
    std::string json;
    EXPECT_TRUE (engine.Evaluate ("1", json)) << json;
    EXPECT_FALSE (std::filesystem::exists (mine)) << "this user's abandoned folder goes";
    EXPECT_TRUE (std::filesystem::exists (others / "owner.lock")) << "another user's stays";
    std::filesystem::remove_all (others);
}

// Another host forked by the test, starting its browser; the hold, when asked for, is its flock's.
struct OtherHost {
    pid_t pid = -1;
    int told = -1;     // its hold's byte, then its outcome, then its end
    int release = -1;  // a byte ends its hold

    // The next byte it tells, at most a minute from now; 0 at its end or when nothing came.
    char NextByte () const
    {
        pollfd watched {told, POLLIN, 0};
        char byte = 0;
        if (poll (&watched, 1, 60000) != 1 || read (told, &byte, 1) != 1)
            return 0;
        return byte;
    }
    // The rest of what it tells, until its end.
    std::string Rest () const
    {
        std::string text;
        for (char byte = NextByte (); byte != 0; byte = NextByte ())
            text.push_back (byte);
        return text;
    }
    void Release () const
    {
        const char byte = 'r';
        EXPECT_EQ (write (release, &byte, 1), 1);
    }
    // Its exit status, once it has told its end.
    int End ()
    {
        close (told);
        close (release);
        int status = -1;
        EXPECT_EQ (waitpid (pid, &status, 0), pid);
        return status;
    }
};

// Starts a host that starts its browser and tells "started" or why not; its owner files' flock is
// held when asked for.
OtherHost StartHost (std::optional<testsupport::FlockHold> hold = std::nullopt)
{
    OtherHost host;
    int told[2];
    int release[2];
    if (pipe2 (told, O_CLOEXEC) != 0 || pipe2 (release, O_CLOEXEC) != 0)
        return host;
    host.pid = fork ();
    if (host.pid == 0) {
        if (hold)
            testsupport::HoldOwnerFileFlock (*hold, told[1], release[0]);
        std::string outcome;
        {
            StandIn::ChromiumEngine engine;
            std::string json;
            outcome = engine.Evaluate ("1", json) ? "started" : "did not start: " + json;
            StandIn::StopChromium ();
        }
        const bool toldAll =
            write (told[1], outcome.data (), outcome.size ()) == static_cast<ssize_t> (outcome.size ());
        _exit (toldAll ? 0 : 1);
    }
    close (told[1]);
    close (release[0]);
    host.told = told[0];
    host.release = release[1];
    return host;
}

// One host has made its profile folder and not yet locked it; another host's start scans the
// folders in between. A scan that took the lock even for a moment would make the maker's fail.
TEST_F (BrowserFoldersTest, AScanBetweenAFoldersMakingAndItsLockLeavesBothBrowsersToStart)
{
    OtherHost maker = StartHost (testsupport::FlockHold::BeforeMakersLock);
    ASSERT_GT (maker.pid, 0);
    ASSERT_EQ (maker.NextByte (), 'M') << "the maker's lock is held back";
    OtherHost scanner = StartHost (testsupport::FlockHold::AfterScansLock);
    ASSERT_GT (scanner.pid, 0);

    std::string makerSaid;
    std::string scannerSaid;
    const char first = scanner.NextByte ();
    if (first == 'S') {
        // The scan holds the folder's lock now: the maker goes on meanwhile.
        maker.Release ();
        makerSaid = maker.Rest ();
        scanner.Release ();
        scannerSaid = scanner.Rest ();
    } else {
        scannerSaid = std::string (1, first) + scanner.Rest ();
        maker.Release ();
        makerSaid = maker.Rest ();
    }
    EXPECT_NE (first, 'S') << "the scan locked the owner file of a folder being made";
    EXPECT_EQ (makerSaid, "started");
    EXPECT_EQ (scannerSaid, "started");
    const int makerEnd = maker.End ();
    const int scannerEnd = scanner.End ();
    EXPECT_TRUE (WIFEXITED (makerEnd) && WEXITSTATUS (makerEnd) == 0);
    EXPECT_TRUE (WIFEXITED (scannerEnd) && WEXITSTATUS (scannerEnd) == 0);
}

// A folder of this user's that looks like a browser folder but whose owner.lock is no regular
// file is of another kind: a start neither waits on it (a FIFO's open would wait for a writer for
// ever, and so would every later start) nor removes it. The start runs in another host, so that
// a start that waits fails here after a minute instead of holding the test.
TEST_F (BrowserFoldersTest, AnOwnerFileThatIsNoRegularFileNeitherHoldsAStartNorGoes)
{
    struct Case {
        const char* what;
        int (*make) (const char* path);
        bool (*is) (const std::filesystem::path& path);
    };
    const Case cases[] = {
        {"a FIFO", [] (const char* path) { return mkfifo (path, 0600); },
         [] (const std::filesystem::path& path) { return std::filesystem::is_fifo (path); }},
        {"a folder", [] (const char* path) { return mkdir (path, 0700); },
         [] (const std::filesystem::path& path) { return std::filesystem::is_directory (path); }},
    };
    const std::filesystem::path folder = std::filesystem::temp_directory_path () / "standin-browser-other";
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        std::filesystem::create_directory (folder);
        std::filesystem::permissions (folder, std::filesystem::perms::owner_all);
        const std::filesystem::path owner = folder / "owner.lock";
        ASSERT_EQ (c.make (owner.c_str ()), 0) << std::strerror (errno);

        OtherHost host = StartHost ();
        ASSERT_GT (host.pid, 0);
        const std::string said = host.Rest ();
        if (said.empty ())
            kill (host.pid, SIGKILL);  // still waiting after a minute
        EXPECT_EQ (said, "started") << "the start did not end within a minute";
        host.End ();
        EXPECT_TRUE (c.is (owner)) << "the folder of another kind stays";
        std::filesystem::remove_all (folder);
    }
}

}  // namespace
