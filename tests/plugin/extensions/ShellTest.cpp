// Starting programs without a shell: arguments arrive whole, nothing else runs, only web
// addresses are opened, and the caller learns how a program it waited for ended.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFiles.hpp"
#include "ext_Shell.hpp"

namespace {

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

}  // namespace
