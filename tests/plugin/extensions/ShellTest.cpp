// Starting programs without a shell: arguments arrive whole, nothing else runs, only web
// addresses are opened, and the caller learns how a program it waited for ended.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "InheritedDescriptors.hpp"
#include "ScratchFiles.hpp"
#include "ext_Shell.hpp"

namespace {

using velmora::extension::ProcessCancel;
using velmora::extension::Shell;
using namespace std::chrono_literals;

// What the recorder wrote: its parent's process id, then its arguments.
struct Record {
    long parent = 0;
    std::vector<std::string> arguments;
};

std::optional<Record> ReadRecord (const std::filesystem::path& path)
{
    const std::optional<std::string> bytes = testsupport::ReadBytes (path);
    if (!bytes)
        return std::nullopt;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes->find ('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back (bytes->substr (start, end - start));
    if (fields.empty ())
        return std::nullopt;
    return Record {std::stol (fields[0]), std::vector<std::string> (fields.begin () + 1, fields.end ())};
}

// The recorder's file once it is there, waiting at most a bound for a child that runs on its own.
std::optional<Record> AwaitRecord (const std::filesystem::path& path)
{
    const auto deadline = std::chrono::steady_clock::now () + 20s;
    while (std::chrono::steady_clock::now () < deadline) {
        if (auto record = ReadRecord (path))
            return record;
        std::this_thread::sleep_for (10ms);
    }
    return std::nullopt;
}

// Runs the case inside a scratch folder as the current folder, so that anything a shell would
// make shows up there, with the recorder writing into it; both are put back afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        previous = std::filesystem::current_path ();
        std::filesystem::current_path (scratch.Path ());
    }
    void TearDown () override { std::filesystem::current_path (previous); }

    std::vector<std::string> Entries () const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (scratch.Path ()))
            names.push_back (entry.path ().filename ().string ());
        return names;
    }

    testsupport::ScratchFolder scratch;
    const std::filesystem::path out = scratch / "record";
    testsupport::ScopedEnv recorderOut {"ARGV_RECORDER_OUT", out.string ()};
    std::filesystem::path previous;
};

const std::vector<std::string> kHostileArguments = {
    "$(touch pwned) \"x\" ; y",    "`touch pwned2`",       "a b", "", "'quoted' \\ back", "* ? [a]", "-n", "$HOME",
    "line\nbreak && touch pwned3", "| touch pwned4 > out",
};

TEST_F (ShellTest, WaitedForProgramGetsEachArgumentWholeAndNoShellRuns)
{
    EXPECT_EQ (Shell::OpenProcessAndWait (ARGV_RECORDER, kHostileArguments), 0);

    const std::optional<Record> record = ReadRecord (out);
    ASSERT_TRUE (record.has_value ());
    EXPECT_EQ (record->arguments, kHostileArguments);
    EXPECT_EQ (record->parent, static_cast<long> (getpid ())) << "something ran between us and the program";
    EXPECT_EQ (Entries (), std::vector<std::string> {"record"});
}

TEST_F (ShellTest, WaitedForProgramReportsItsExitStatus)
{
    EXPECT_EQ (Shell::OpenProcessAndWait (ARGV_RECORDER, {"--exit=7"}), 7);
    EXPECT_EQ (Shell::OpenProcessAndWait (ARGV_RECORDER, {"--exit=0"}), 0);
    // Ended by a signal: 128 + its number, as shells report it.
    EXPECT_EQ (Shell::OpenProcessAndWait (ARGV_RECORDER, {"--signal=15"}), 128 + 15);
    {
        testsupport::ScopedEnv unwritable ("ARGV_RECORDER_OUT", (scratch / "missing" / "record").string ());
        EXPECT_EQ (Shell::OpenProcessAndWait (ARGV_RECORDER, {}), 3);
    }
    EXPECT_EQ (Shell::OpenProcessAndWait ((scratch / "no-such-program").string (), {}), -1);
    EXPECT_EQ (Shell::OpenProcessAndWait ("", {}), -1);
}

TEST_F (ShellTest, OpensOnlyWebAddressesAndDoesNotWaitForTheBrowser)
{
    const std::string refused[] = {
        "http://corvanta.test/issue/1",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--new-window=https://x.test",
        "",
        "https:",
        "https://x.test/\n--flag",
        " https://x.test/",
    };
    for (const std::string& address : refused) {
        SCOPED_TRACE (address);
        EXPECT_FALSE (Shell::OpenProcessNoWait (ARGV_RECORDER, address));
    }
    // Nothing was started for any of them.
    int status = 0;
    EXPECT_EQ (waitpid (-1, &status, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
    EXPECT_FALSE (Shell::OpenProcessNoWait ((scratch / "no-such-browser").string (), "https://x.test/"));

    const std::string address = "HTTPS://corvanta.test/p?q=$(touch pwned)&r=\"x\";y";
    ASSERT_TRUE (Shell::OpenProcessNoWait (ARGV_RECORDER, address));
    const std::optional<Record> record = AwaitRecord (out);
    ASSERT_TRUE (record.has_value ());
    EXPECT_EQ (record->arguments, std::vector<std::string> {address});
    EXPECT_EQ (record->parent, static_cast<long> (getpid ()));
    EXPECT_EQ (Entries (), std::vector<std::string> {"record"});
}

// An executable file of the test's, opened as the edit script is: read-only, close-on-exec.
int OpenProgram (const std::filesystem::path& path, const std::string& body, mode_t mode = 0700)
{
    testsupport::WriteBytes (path, body);
    chmod (path.c_str (), mode);
    return open (path.c_str (), O_RDONLY | O_CLOEXEC);
}

TEST_F (ShellTest, AnOpenProgramFileRunsAsItWasWhenOpenedWhateverItsPathNamesLater)
{
    ProcessCancel cancel;
    const int binary = open (ARGV_RECORDER, O_RDONLY | O_CLOEXEC);
    ASSERT_GE (binary, 0);
    EXPECT_EQ (Shell::OpenFileAndWait (binary, "recorder", kHostileArguments, cancel), 0);
    close (binary);
    std::optional<Record> record = ReadRecord (out);
    ASSERT_TRUE (record.has_value ());
    EXPECT_EQ (record->arguments, kHostileArguments);
    EXPECT_EQ (record->parent, static_cast<long> (getpid ()));
    std::filesystem::remove (out);

    // A script: its interpreter reads it through the descriptor, which the exec must keep open.
    const std::filesystem::path path = scratch / "edit.sh";
    const int script = OpenProgram (path, std::string ("#!/bin/sh\nexec ") + ARGV_RECORDER + " \"$@\"\n");
    ASSERT_GE (script, 0);
    std::filesystem::remove (path);
    OpenProgram (scratch / "other.sh", "#!/bin/sh\ntouch swapped\n");
    std::filesystem::rename (scratch / "other.sh", path);
    EXPECT_EQ (Shell::OpenFileAndWait (script, path.string (), {"a b", "$(touch pwned)"}, cancel), 0);
    close (script);
    record = ReadRecord (out);
    ASSERT_TRUE (record.has_value ());
    EXPECT_EQ (record->arguments, (std::vector<std::string> {"a b", "$(touch pwned)"}));
    EXPECT_EQ (Entries (), (std::vector<std::string> {"edit.sh", "record"}));
}

TEST_F (ShellTest, AnOpenProgramFileThatCannotStartIsNotStartedAtAll)
{
    struct Case {
        const char* name;
        std::string body;
        mode_t mode;
        bool cancelled;
    };
    const std::string records = std::string ("#!/bin/sh\nexec ") + ARGV_RECORDER + "\n";
    const Case cases[] = {
        {"NotExecutable", records, 0600, false},
        {"NoSuchInterpreter", "#!/nonexistent/sh\n", 0700, false},
        {"NotAProgram", "plain text\n", 0700, false},
        {"CancelledBefore", records, 0700, true},
    };
    for (const Case& c : cases) {
        ProcessCancel cancel;
        if (c.cancelled)
            cancel.Cancel ();
        const int program = OpenProgram (scratch / "program", c.body, c.mode);
        ASSERT_GE (program, 0) << c.name;
        EXPECT_EQ (Shell::OpenFileAndWait (program, "program", {}, cancel), -1) << c.name;
        close (program);
        EXPECT_FALSE (std::filesystem::exists (out)) << c.name;
    }
    ProcessCancel cancel;
    EXPECT_EQ (Shell::OpenFileAndWait (-1, "none", {}, cancel), -1);
    int status = 0;
    EXPECT_EQ (waitpid (-1, &status, WNOHANG), -1) << "a child was left unreaped";
}

// Cancel leaves the running program alone; Terminate and Kill end it.
TEST_F (ShellTest, ACancelledProgramRunsOnUntilTerminatedOrKilled)
{
    struct Case {
        const char* name;
        bool ignoresTerm;
        std::function<void (ProcessCancel&)> stop;
        int status;
    };
    const Case cases[] = {
        {"Cancel", false, [] (ProcessCancel& c) { c.Cancel (); }, 0},
        {"Terminate", false, [] (ProcessCancel& c) { c.Terminate (); }, 128 + SIGTERM},
        {"KillAfterIgnoredTerm", true,
         [] (ProcessCancel& c) {
             c.Terminate ();
             c.Kill ();
         },
         128 + SIGKILL},
    };
    const std::filesystem::path fifo = scratch / "hold";
    const std::filesystem::path started = scratch / "started";
    ASSERT_EQ (mkfifo (fifo.c_str (), 0600), 0);
    for (const Case& c : cases) {
        std::filesystem::remove (started);
        // Holds the pipe open from the start and reads one line from it.
        const std::string body = std::string ("#!/bin/sh\n") + (c.ignoresTerm ? "trap '' TERM\n" : "") + "exec 3<> \"" +
                                 fifo.string () + "\"\ntouch \"" + started.string () + "\"\nread line <&3\n";
        const int program = OpenProgram (scratch / "held.sh", body);
        ASSERT_GE (program, 0);
        ProcessCancel cancel;
        std::future<int> status =
            std::async (std::launch::async, [&] { return Shell::OpenFileAndWait (program, "held", {}, cancel); });
        const auto deadline = std::chrono::steady_clock::now () + 20s;
        while (!std::filesystem::exists (started) && std::chrono::steady_clock::now () < deadline)
            std::this_thread::sleep_for (10ms);
        ASSERT_TRUE (std::filesystem::exists (started)) << c.name;
        c.stop (cancel);
        if (c.status == 0) {
            // Still waiting for its line: only now does it end.
            const int writer = open (fifo.c_str (), O_WRONLY | O_NONBLOCK);
            ASSERT_GE (writer, 0) << c.name << ": the program was ended";
            ASSERT_EQ (write (writer, "done\n", 5), 5);
            close (writer);
        }
        EXPECT_EQ (status.get (), c.status) << c.name;
        close (program);
    }
}

// Descriptors that some part of the host opened without close-on-exec: a listening socket on the
// loopback address (as a listener of the host's would be), a file and a pipe.
class InheritableHostDescriptors {
public:
    explicit InheritableHostDescriptors (const std::filesystem::path& path)
    {
        listener = socket (AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        if (listener >= 0 && bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof address) == 0)
            listen (listener, 4);
        testsupport::WriteBytes (path, "kept open");
        file = open (path.c_str (), O_RDONLY);
        if (pipe (ends) != 0)
            ends[0] = ends[1] = -1;
    }
    ~InheritableHostDescriptors ()
    {
        for (const int fd : {listener, file, ends[0], ends[1]})
            close (fd);
    }
    bool Open () const { return listener >= 0 && file >= 0 && ends[0] >= 0 && ends[1] >= 0; }

private:
    int listener = -1;
    int file = -1;
    int ends[2] = {-1, -1};
};

// Each way of starting a program: the program (and, for a script, the program the script starts)
// holds none of the host's descriptors but the program file it was started from.
TEST_F (ShellTest, AStartedProgramHoldsNoneOfTheHostsDescriptors)
{
    const std::filesystem::path listings = scratch / "listings";
    std::filesystem::create_directory (listings);
    const testsupport::ScopedEnv listerOut ("DESCRIPTOR_LISTER_OUT", listings.string ());
    const InheritableHostDescriptors inheritable (scratch / "host-file");
    ASSERT_TRUE (inheritable.Open ());
    ASSERT_FALSE (testsupport::InheritableDescriptors ().empty ());

    // Not the script's last command, so that the shell stays the lister's parent instead of
    // becoming the lister.
    const std::filesystem::path script = scratch / "edit.sh";
    testsupport::WriteBytes (script, std::string ("#!/bin/sh\nDESCRIPTOR_LISTER_PARENT=1 ") + DESCRIPTOR_LISTER +
                                         "\nexit $?\n");
    chmod (script.c_str (), 0700);

    struct Case {
        const char* name;
        std::filesystem::path program;  // started from its open file; empty: by its name
        std::function<bool (const std::filesystem::path&)> start;
        bool listsParent;  // a script that starts the lister: the script's descriptors too
    };
    const auto fromFile = [] (const std::filesystem::path& path) {
        const int program = open (path.c_str (), O_RDONLY | O_CLOEXEC);
        ProcessCancel cancel;
        const int status = Shell::OpenFileAndWait (program, path.string (), {}, cancel);
        close (program);
        return status == 0;
    };
    const Case cases[] = {
        {"Browser",
         {},
         [] (const auto&) { return Shell::OpenProcessNoWait (DESCRIPTOR_LISTER, "https://x.test/"); },
         false},
        {"WaitedFor", {}, [] (const auto&) { return Shell::OpenProcessAndWait (DESCRIPTOR_LISTER, {}) == 0; }, false},
        {"ProgramFile", DESCRIPTOR_LISTER, fromFile, false},
        {"ScriptAndWhatItStarts", script, fromFile, true},
    };
    for (const Case& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator (listings))
            std::filesystem::remove (entry.path ());
        ASSERT_TRUE (c.start (c.program)) << c.name;
        const std::vector<testsupport::Listing> found = testsupport::AwaitListings (listings, 1);
        ASSERT_EQ (found.size (), 1u) << c.name;

        // The program file stays open for the program (an interpreter reads the script through it).
        const struct stat programFile = testsupport::StatOf (c.program);
        const auto isProgramFile = [&] (const testsupport::Descriptor& d) {
            return !c.program.empty () && d.device == programFile.st_dev && d.inode == programFile.st_ino;
        };
        std::vector<testsupport::Descriptor> held = found[0].own;
        held.insert (held.end (), found[0].parent.begin (), found[0].parent.end ());
        held.erase (std::remove_if (held.begin (), held.end (), isProgramFile), held.end ());
        const std::vector<testsupport::Descriptor> shared =
            testsupport::SharedWith (held, testsupport::OwnDescriptors ());
        EXPECT_TRUE (shared.empty ()) << c.name << ": the program holds the host's" << testsupport::Describe (shared);
        EXPECT_EQ (found[0].parent.empty (), !c.listsParent) << c.name;
    }
}

}  // namespace
