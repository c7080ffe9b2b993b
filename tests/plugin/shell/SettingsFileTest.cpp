// The per-user settings file: its location, reading, and its atomic, owner-only, token-free writes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>

#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "ScratchFiles.hpp"
#include "srv_ConfigSettingsFile.hpp"

namespace {

using velmora::services::configuration::SettingsFile;
using velmora::services::configuration::UserConfiguration;
using namespace std::string_literals;

// Locate uses this bare name by default, and FilePath joins it to the scratch folder.
constexpr const char* FileName = "com.corvanta.connector.archicad.27.cnf";

// Every test points the user-preferences special folder at a fresh scratch folder, so every
// location falls below it. TearDown forgets the mapping.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (scratch.Path ().string ()));
    }
    void TearDown () override { StandIn::ClearSpecialFolders (); }

    std::shared_ptr<IO::Location> Locate (const char* prefix = FileName)
    {
        return SettingsFile::Locate (IO::FileSystem::UserPreferences, GS::UniString (prefix));
    }
    std::filesystem::path FilePath () const { return scratch / FileName; }
    // Counts only the top-level entries of the scratch folder. Tests use it to show that no
    // temporary or extra file stayed behind.
    std::size_t EntryCount () const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator (scratch.Path ()))
            ++n;
        return n;
    }

    testsupport::ScratchFolder scratch;
};

// Sets only the members it is given. An empty optional or a null token leaves that member without
// a value.
UserConfiguration Record (std::optional<bool> isolate, std::optional<bool> restore, const char* token = nullptr)
{
    UserConfiguration record;
    if (isolate)
        record.IsolateIssues.Set (*isolate);
    if (restore)
        record.RestoreState.Set (*restore);
    if (token != nullptr)
        record.RefreshToken.Set (GS::UniString (token));
    return record;
}

// --- Location -----------------------------------------------------------------------------------

TEST_F (SettingsFileTest, ABareFileNameLiesInTheSpecialFolderAndNothingIsCreated)
{
    const auto location = Locate ();
    ASSERT_NE (location, nullptr);
    EXPECT_EQ (location->ToNativePath (), FilePath ().string ());
    // Locating a bare name creates nothing: the scratch folder stays empty.
    EXPECT_EQ (EntryCount (), 0u);
}

TEST_F (SettingsFileTest, FolderPartsAreCreatedOneInsideTheOtherButNotTheFile)
{
    // The leading slash and the doubled slash are dropped. Both folder parts are created, but the
    // file is not.
    const auto location = Locate ("/Corvanta//settings/user.cnf");
    ASSERT_NE (location, nullptr);
    EXPECT_EQ (location->ToNativePath (), (scratch / "Corvanta" / "settings" / "user.cnf").string ());
    EXPECT_TRUE (std::filesystem::is_directory (scratch / "Corvanta" / "settings"));
    EXPECT_FALSE (std::filesystem::exists (scratch / "Corvanta" / "settings" / "user.cnf"));
}

TEST_F (SettingsFileTest, AFolderPartThatCannotBeAFolderRaisesWithThatPartAlone)
{
    // "taken" is a regular file, so no folder can be made there.
    testsupport::WriteBytes (scratch / "taken", "a file, not a folder");
    struct Case {
        const char* prefix;
        const char* message;
    };
    // The message names only the failing part. That is "taken" for the first case and ".." for the
    // second, since a parent reference is refused as a folder part.
    const Case cases[] = {
        {"taken/inner/user.cnf", "Failed to ensure directory taken"},
        {"ok/../user.cnf", "Failed to ensure directory .."},
    };
    for (const Case& c : cases) {
        try {
            Locate (c.prefix);
            ADD_FAILURE () << c.prefix << " gave a location";
        } catch (const GS::GSException& e) {
            EXPECT_STREQ (e.GetMessage (), c.message);
        }
    }
    // The failure stops the walk, so no "inner" folder appears in the scratch folder.
    EXPECT_FALSE (std::filesystem::exists (scratch / "inner"));
}

TEST_F (SettingsFileTest, NoLocationWithoutTheSpecialFolderOrAFileName)
{
    // A special-folder id that has no folder set gives nullptr rather than an exception.
    EXPECT_EQ (SettingsFile::Locate (99, GS::UniString (FileName)), nullptr);
    // These all leave no file name: empty text, only slashes, "..", or a last part ".". They give
    // nullptr, whereas ".." as a folder part in "ok/../user.cnf" raised an exception.
    for (const char* prefix : {"", "/", "//", "..", "sub/."})
        EXPECT_EQ (Locate (prefix), nullptr) << prefix;
}

// --- Reading ------------------------------------------------------------------------------------

struct ReadCase {
    const char* what;
    std::optional<std::string> bytes;  // no value: no file at all
    // The expected value of each member; no value means the member must be absent from the record.
    std::optional<bool> isolate;
    std::optional<bool> restore;
    const char* token;
};

TEST_F (SettingsFileTest, ReadsTheTextUpToTheFirstNulByteAndGivesTheEmptyRecordForAnythingElse)
{
    // Reading stops at the first NUL byte. "text after the NUL byte" therefore yields only
    // IsolateIssues, and "NUL byte first" leaves empty text. Anything that is not a JSON object,
    // or that has any mistyped member, yields the wholly empty record, not just a record without
    // the bad member.
    const ReadCase cases[] = {
        {"missing file", std::nullopt, {}, {}, nullptr},
        {"empty file", ""s, {}, {}, nullptr},
        {"as written", "{\"IsolateIssues\":true,\"RestoreState\":false}\0"s, true, false, nullptr},
        {"no NUL byte", "{\"RestoreState\":true}"s, {}, true, nullptr},
        {"older file with a token", "{\"RefreshToken\":\"rt-1\",\"IsolateIssues\":false}\0"s, false, {}, "rt-1"},
        {"text after the NUL byte", "{\"IsolateIssues\":true}\0{\"RestoreState\":true}"s, true, {}, nullptr},
        {"NUL byte first", "\0{\"IsolateIssues\":true}"s, {}, {}, nullptr},
        {"JSON array", "[{\"IsolateIssues\":true}]\0"s, {}, {}, nullptr},
        {"plain text", "IsolateIssues=true\n"s, {}, {}, nullptr},
        {"cut short", "{\"IsolateIssues\":tr"s, {}, {}, nullptr},
        {"mistyped members", "{\"IsolateIssues\":\"yes\",\"RestoreState\":1,\"RefreshToken\":5}\0"s, {}, {}, nullptr},
        {"binary noise", "\xff\xfe\x01{\x80"s, {}, {}, nullptr},
    };
    for (const ReadCase& c : cases) {
        // Each case starts with no file; a case without bytes leaves it that way.
        std::filesystem::remove (FilePath ());
        if (c.bytes)
            testsupport::WriteBytes (FilePath (), *c.bytes);
        const auto location = Locate ();
        const UserConfiguration record = SettingsFile::Read (location.get ());
        EXPECT_EQ (record.IsolateIssues.HasValue (), c.isolate.has_value ()) << c.what;
        // The value is compared only when both sides have one. A presence mismatch has already
        // failed above, and this avoids calling Get on an empty member.
        if (c.isolate && record.IsolateIssues.HasValue ()) {
            EXPECT_EQ (record.IsolateIssues.Get (), *c.isolate) << c.what;
        }
        EXPECT_EQ (record.RestoreState.HasValue (), c.restore.has_value ()) << c.what;
        if (c.restore && record.RestoreState.HasValue ()) {
            EXPECT_EQ (record.RestoreState.Get (), *c.restore) << c.what;
        }
        EXPECT_EQ (record.RefreshToken.HasValue (), c.token != nullptr) << c.what;
        if (c.token != nullptr && record.RefreshToken.HasValue ()) {
            EXPECT_EQ (record.RefreshToken.Get (), GS::UniString (c.token)) << c.what;
        }
        // Reading never repairs, replaces or removes what is there.
        EXPECT_EQ (testsupport::ReadBytes (FilePath ()), c.bytes) << c.what;
    }
}

TEST_F (SettingsFileTest, OversizedFilesFoldersAndNoLocationGiveTheEmptyRecord)
{
    std::string huge = "{\"IsolateIssues\":true}";
    // The text is valid JSON padded with spaces to one byte over MaxFileSize. Its size alone makes
    // Read give the empty record.
    huge.resize (SettingsFile::MaxFileSize + 1, ' ');
    testsupport::WriteBytes (FilePath (), huge);
    EXPECT_FALSE (SettingsFile::Read (Locate ().get ()).IsolateIssues.HasValue ());

    std::filesystem::remove (FilePath ());
    // A folder standing at the file's path reads as the empty record and is left in place.
    std::filesystem::create_directory (FilePath ());
    EXPECT_FALSE (SettingsFile::Read (Locate ().get ()).IsolateIssues.HasValue ());
    EXPECT_TRUE (std::filesystem::is_directory (FilePath ()));

    EXPECT_FALSE (SettingsFile::Read (nullptr).IsolateIssues.HasValue ());
}

// --- Writing ------------------------------------------------------------------------------------

TEST_F (SettingsFileTest, WritesCompactJsonInDeclarationOrderThenOneNulAndNeverTheToken)
{
    struct Case {
        UserConfiguration record;
        std::string bytes;
    };
    // Members appear in declaration order (IsolateIssues, then RestoreState), with no spaces and
    // absent members left out. An empty record is "{}", and one NUL always follows. The token
    // never appears, even when it is the only member set.
    const Case cases[] = {
        {Record ({}, {}), "{}\0"s},
        {Record (true, {}), "{\"IsolateIssues\":true}\0"s},
        {Record ({}, false), "{\"RestoreState\":false}\0"s},
        {Record (false, true), "{\"IsolateIssues\":false,\"RestoreState\":true}\0"s},
        {Record (true, {}, "secret-refresh-token"), "{\"IsolateIssues\":true}\0"s},
        {Record ({}, {}, "secret-refresh-token"), "{}\0"s},
    };
    // One location serves every case. Each Write replaces the whole file, so the file holds only
    // the latest case's bytes.
    const auto location = Locate ();
    for (const Case& c : cases) {
        ASSERT_TRUE (SettingsFile::Write (location.get (), c.record));
        EXPECT_EQ (testsupport::ReadBytes (FilePath ()), c.bytes);
        // Contents returns exactly the bytes Write stores, which later tests rely on to compute
        // the expected file.
        EXPECT_EQ (SettingsFile::Contents (c.record), c.bytes);
    }
    // The record handed in keeps its token: only the file goes without it.
    const UserConfiguration withToken = Record (true, {}, "kept-in-memory");
    ASSERT_TRUE (SettingsFile::Write (location.get (), withToken));
    EXPECT_EQ (withToken.RefreshToken.Get (), GS::UniString ("kept-in-memory"));
}

TEST_F (SettingsFileTest, SignOutKeepsTheOtherKeysAndDropsTheToken)
{
    testsupport::WriteBytes (FilePath (),
                             "{\"RefreshToken\":\"rt-9\",\"IsolateIssues\":true,\"RestoreState\":false}\0"s);
    const auto location = Locate ();
    UserConfiguration record = SettingsFile::Read (location.get ());
    ASSERT_TRUE (record.RefreshToken.HasValue ());
    // Clearing the token and writing again keeps the two other members, in declaration order.
    record.RefreshToken.Clear ();
    ASSERT_TRUE (SettingsFile::Write (location.get (), record));
    EXPECT_EQ (testsupport::ReadBytes (FilePath ()), "{\"IsolateIssues\":true,\"RestoreState\":false}\0"s);

    const UserConfiguration back = SettingsFile::Read (location.get ());
    EXPECT_TRUE (back.IsolateIssues.Get ());
    EXPECT_FALSE (back.RestoreState.Get ());
    EXPECT_FALSE (back.RefreshToken.HasValue ());
}

TEST_F (SettingsFileTest, LoadingDropsATokenOfAnOlderFileFromMemoryAndFromTheFile)
{
    testsupport::WriteBytes (FilePath (), "{\"RefreshToken\":\"rt-7\",\"IsolateIssues\":true}\0"s);
    // Mode 0644 lets the test see Load tighten the permissions.
    ASSERT_EQ (chmod (FilePath ().c_str (), 0644), 0);
    const auto location = Locate ();
    // A file that holds a token is rewritten without it, owner-only (0600) and with no temporary
    // left. The returned record lacks the token too.
    const UserConfiguration loaded = SettingsFile::Load (location.get ());
    EXPECT_FALSE (loaded.RefreshToken.HasValue ());
    EXPECT_TRUE (loaded.IsolateIssues.Get ());
    EXPECT_EQ (testsupport::ReadBytes (FilePath ()), "{\"IsolateIssues\":true}\0"s);
    EXPECT_EQ (testsupport::PermissionBits (FilePath ()), 0600u);
    EXPECT_EQ (EntryCount (), 1u);

    // A file without a token is only read, whatever form it has.
    testsupport::WriteBytes (FilePath (), "{\"RestoreState\":true}"s);
    // An unchanged inode and unchanged bytes show that Load neither renamed nor rewrote a
    // token-free file, even one with no NUL byte.
    const ino_t before = testsupport::StatOf (FilePath ()).st_ino;
    EXPECT_TRUE (SettingsFile::Load (location.get ()).RestoreState.Get ());
    EXPECT_EQ (testsupport::ReadBytes (FilePath ()), "{\"RestoreState\":true}"s);
    EXPECT_EQ (testsupport::StatOf (FilePath ()).st_ino, before);
    EXPECT_FALSE (SettingsFile::Load (nullptr).IsolateIssues.HasValue ());
}

TEST_F (SettingsFileTest, AWriteTheSystemCutsShortLeavesTheOldFileAndNoTemporary)
{
    const std::string old = "{\"RestoreState\":true}\0"s;
    testsupport::WriteBytes (FilePath (), old);
    // For a moment the process may write files of at most 4 bytes: the write itself fails.
    struct rlimit previous {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previous), 0);
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the process.
    const auto oldHandler = signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 4;
    // The soft limit of 4 bytes is smaller than the record's contents, so the write fails partway.
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const bool written = SettingsFile::Write (Locate ().get (), Record (true, false));
    // Limit and handler are restored right after the call and before any expectation, so later
    // code writes normally.
    setrlimit (RLIMIT_FSIZE, &previous);
    signal (SIGXFSZ, oldHandler);
    EXPECT_FALSE (written);
    EXPECT_EQ (testsupport::ReadBytes (FilePath ()), old);
    // One entry means any partly written temporary was removed.
    EXPECT_EQ (EntryCount (), 1u);
}

TEST_F (SettingsFileTest, TheFileIsReplacedWholeReadableByItsOwnerOnlyAndNoTemporaryStaysBehind)
{
    testsupport::WriteBytes (FilePath (), "{\"RestoreState\":true}\0"s);
    // The file starts at mode 0644, so the later 0600 comes from the write.
    ASSERT_EQ (chmod (FilePath ().c_str (), 0644), 0);
    const ino_t before = testsupport::StatOf (FilePath ()).st_ino;

    ASSERT_TRUE (SettingsFile::Write (Locate ().get (), Record (true, {})));
    const struct stat after = testsupport::StatOf (FilePath ());
    EXPECT_TRUE (S_ISREG (after.st_mode));
    // The 07777 mask keeps only the permission bits, dropping the file-type bits.
    EXPECT_EQ (after.st_mode & 07777, 0600u);
    EXPECT_NE (after.st_ino, before) << "a new file was renamed into place, not the old one rewritten";
    EXPECT_EQ (EntryCount (), 1u);

    std::filesystem::remove (FilePath ());
    // A file written where none existed is also created with mode 0600.
    ASSERT_TRUE (SettingsFile::Write (Locate ().get (), Record ({}, {})));
    EXPECT_EQ (testsupport::StatOf (FilePath ()).st_mode & 07777, 0600u);
}

TEST_F (SettingsFileTest, AFailedWriteAnswersFalseAndLeavesWhatWasThere)
{
    EXPECT_FALSE (SettingsFile::Write (nullptr, Record (true, {})));

    // A folder where the file should be stays as it is.
    std::filesystem::create_directory (FilePath ());
    testsupport::WriteBytes (FilePath () / "inside", "x");
    // The rename cannot replace a non-empty folder. Write answers false, the folder's contents
    // stay, and no temporary is left in the scratch folder.
    EXPECT_FALSE (SettingsFile::Write (Locate ().get (), Record (true, {})));
    EXPECT_EQ (testsupport::ReadBytes (FilePath () / "inside"), "x"s);
    EXPECT_EQ (EntryCount (), 1u);

    // The folder of the file has gone since it was located.
    const auto location = Locate ("gone/user.cnf");
    ASSERT_NE (location, nullptr);
    std::filesystem::remove (scratch / "gone");
    EXPECT_FALSE (SettingsFile::Write (location.get (), Record (true, {})));
    EXPECT_FALSE (std::filesystem::exists (scratch / "gone"));
}

TEST_F (SettingsFileTest, AReaderDuringWritesSeesTheOldOrTheNewFileNeverAPart)
{
    const auto location = Locate ();
    const UserConfiguration first = Record (true, false);
    const UserConfiguration second = Record (false, {});
    // The two byte strings a reader may legitimately see are taken from Contents.
    const std::string firstBytes = SettingsFile::Contents (first);
    const std::string secondBytes = SettingsFile::Contents (second);
    ASSERT_TRUE (SettingsFile::Write (location.get (), first));

    std::atomic<bool> writing {true};
    std::atomic<int> failedWrites {0};
    std::thread writer ([&] {
        // 300 writes alternate between the two records while the main thread keeps reading.
        for (int i = 0; i < 300; ++i) {
            if (!SettingsFile::Write (location.get (), i % 2 == 0 ? second : first))
                ++failedWrites;
        }
        writing = false;
    });
    int reads = 0;
    int torn = 0;
    // The loop reads at least once even if the writer finishes first. A read that finds no file
    // also counts as torn, so the file must exist at every moment.
    while (writing || reads == 0) {
        const std::optional<std::string> bytes = testsupport::ReadBytes (FilePath ());
        ++reads;
        if (bytes != firstBytes && bytes != secondBytes)
            ++torn;
    }
    writer.join ();
    EXPECT_EQ (failedWrites, 0);
    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
    EXPECT_EQ (EntryCount (), 1u);
}

}  // namespace
