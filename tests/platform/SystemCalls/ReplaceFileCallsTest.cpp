// Replacing a file as the system calls meet it: the new file's data is synced before the file
// takes the name, a sync or a close that fails leaves the old file and nothing of the writer's own,
// and each new file's name is drawn anew from the system, also in a process forked from another;
// a name already taken is never written, and no name is made without the system's bits.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "FileCallFaults.hpp"
#include "Host/ReplaceFile.hpp"
#include "TempDir.hpp"

namespace {

std::string Contents (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
}

std::vector<std::string> Names (const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        names.push_back (entry.path ().filename ().string ());
    std::sort (names.begin (), names.end ());
    return names;
}

// Eight random bytes of one value, whose name digits are the same in either byte order.
std::string Bits (char byte)
{
    return std::string (8, byte);
}

// The calls with each new file's 16 digits as "<digits>", once they are checked to be such.
std::vector<std::string> CallsWithoutDigits ()
{
    const std::regex digits ("\\.[0-9a-f]{16}\\.new$");
    std::vector<std::string> calls;
    for (const std::string& call : filecallfaults::Calls ())
        calls.push_back (std::regex_replace (call, digits, ".<digits>.new"));
    return calls;
}

class ReplaceFileCallsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        folder = std::filesystem::canonical (dir.Path ()).string ();
        path = folder + "/project.json";
        std::ofstream (path, std::ios::binary) << "the old text\n";
        filecallfaults::Watch (folder);
    }
    void TearDown () override { filecallfaults::StopWatching (); }

    testsupport::TempDir dir;
    std::string folder;
    std::string path;
};

TEST_F (ReplaceFileCallsTest, TheNewFileIsSyncedAndClosedAndAFailureOfEitherKeepsTheOldFile)
{
    struct Case {
        const char* name;
        int fsyncError;
        int closeError;
        bool replaces;
    };
    const Case cases[] = {
        {"both succeed", 0, 0, true},
        // The data may not have reached the disk: the name must not point to it.
        {"the sync fails", EIO, 0, false},
        // A file system may report a failed write only at the close.
        {"the close fails", 0, EIO, false},
        {"the sync finds no room", ENOSPC, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        const std::string before = Contents (path);
        filecallfaults::Watch (folder);
        if (c.fsyncError != 0)
            filecallfaults::FailNextFsync (c.fsyncError);
        if (c.closeError != 0)
            filecallfaults::FailNextClose (c.closeError);

        const std::string text = std::string ("the text of ") + c.name + "\n";
        EXPECT_EQ (c.replaces, Host::ReplaceFile (path, text));
        // Synced, then closed, whatever failed: no descriptor is left open.
        EXPECT_EQ ((std::vector<std::string> {"fsync .project.json.<digits>.new", "close .project.json.<digits>.new"}),
                   CallsWithoutDigits ());
        EXPECT_EQ (c.replaces ? text : before, Contents (path));
        EXPECT_EQ (std::vector<std::string> {"project.json"}, Names (folder));
    }
}

// Another program's file under the name drawn first (the same hidden name by chance, or planted)
// is not opened: the save draws another name, and that file keeps its content and its name.
TEST_F (ReplaceFileCallsTest, AFileUnderTheNameDrawnIsLeftAloneAndAnotherNameIsDrawn)
{
    const std::string taken = ".project.json.0101010101010101.new";
    const std::string others = "another program's file, longer than the text saved\n";
    std::ofstream (folder + "/" + taken, std::ios::binary) << others;
    filecallfaults::AnswerRandom ({{Bits ('\x01')}, {Bits ('\x02')}});

    ASSERT_TRUE (Host::ReplaceFile (path, "the new text\n"));
    EXPECT_EQ ("the new text\n", Contents (path));
    EXPECT_EQ (others, Contents (folder + "/" + taken));
    EXPECT_EQ ((std::vector<std::string> {taken, "project.json"}), Names (folder));
    EXPECT_EQ ((std::vector<std::string> {"fsync .project.json.0202020202020202.new",
                                          "close .project.json.0202020202020202.new"}),
               filecallfaults::Calls ());
}

// The new file's name is made of the system's random bits, however they come; when the system
// gives none, or fails before all of them came, no file is made and the old one stays.
TEST_F (ReplaceFileCallsTest, TheNameIsMadeOfTheSystemsBitsOrNoFileIsMade)
{
    using filecallfaults::RandomAnswer;
    struct Case {
        const char* name;
        std::vector<RandomAnswer> answers;
        const char* digits;  // of the new file's name; none when nothing may be made
    };
    const Case cases[] = {
        {"at once", {{Bits ('\x5a')}}, "5a5a5a5a5a5a5a5a"},
        {"in pieces", {{std::string (3, '\x5a')}, {std::string (5, '\x5a')}}, "5a5a5a5a5a5a5a5a"},
        {"after a signal", {{"", EINTR}, {Bits ('\x5a')}}, "5a5a5a5a5a5a5a5a"},
        {"the source fails", {{"", EIO}}, nullptr},
        {"the source is missing", {{"", ENOSYS}}, nullptr},
        {"the source gives nothing", {{""}}, nullptr},
        {"the source fails after a piece", {{std::string (3, '\x5a')}, {"", EAGAIN}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        std::ofstream (path, std::ios::binary | std::ios::trunc) << "the old text\n";
        filecallfaults::Watch (folder);
        filecallfaults::AnswerRandom (c.answers);

        const std::string text = std::string ("the text saved ") + c.name + "\n";
        EXPECT_EQ (c.digits != nullptr, Host::ReplaceFile (path, text));
        EXPECT_EQ (c.digits != nullptr ? text : "the old text\n", Contents (path));
        EXPECT_EQ (std::vector<std::string> {"project.json"}, Names (folder));
        std::vector<std::string> calls;
        if (c.digits != nullptr) {
            const std::string made = std::string (".project.json.") + c.digits + ".new";
            calls = {"fsync " + made, "close " + made};
        }
        EXPECT_EQ (calls, filecallfaults::Calls ());
    }
}

// A process forked after a save goes on drawing names of its own: the name its next save uses
// tells nothing of the name the parent's next save uses (state kept in the process would be copied
// into the child, and both would draw the same digits).
TEST_F (ReplaceFileCallsTest, AForkedProcessDrawsOtherNamesThanItsParent)
{
    ASSERT_TRUE (Host::ReplaceFile (path, "before the fork\n"));
    int pipeEnds[2];
    ASSERT_EQ (0, pipe (pipeEnds));
    filecallfaults::Watch (folder);
    const pid_t child = fork ();
    ASSERT_NE (-1, child);
    if (child == 0) {
        // The child's save, and the name of its new file to the parent; nothing else of the test
        // runs here.
        const bool saved = Host::ReplaceFile (folder + "/child.json", "the child's text\n");
        const std::vector<std::string> calls = filecallfaults::Calls ();
        const std::string name = saved && !calls.empty () ? calls.front () : "";
        const bool sent = write (pipeEnds[1], name.data (), name.size ()) == static_cast<ssize_t> (name.size ());
        _exit (sent ? 0 : 1);
    }
    close (pipeEnds[1]);
    ASSERT_TRUE (Host::ReplaceFile (folder + "/parent.json", "the parent's text\n"));
    std::string childs;
    char buffer[256];
    for (ssize_t n; (n = read (pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        ASSERT_GT (n, 0);
        childs.append (buffer, static_cast<std::size_t> (n));
    }
    close (pipeEnds[0]);
    int status = 0;
    ASSERT_EQ (child, waitpid (child, &status, 0));
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);

    const std::regex name ("fsync \\.(child|parent)\\.json\\.([0-9a-f]{16})\\.new");
    std::smatch childName;
    std::smatch parentName;
    ASSERT_TRUE (std::regex_match (childs, childName, name)) << childs;
    const std::vector<std::string> calls = filecallfaults::Calls ();
    ASSERT_FALSE (calls.empty ());
    ASSERT_TRUE (std::regex_match (calls.front (), parentName, name)) << calls.front ();
    EXPECT_EQ ("child", childName[1].str ());
    EXPECT_EQ ("parent", parentName[1].str ());
    EXPECT_NE (childName[2].str (), parentName[2].str ());
}

}  // namespace
