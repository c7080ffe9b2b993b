// Locations, temporary folders and names, and whole-file reading and writing, on the real file
// system below a scratch folder that stands in for the host's special folders.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "GSException.hpp"
#include "ScratchFiles.hpp"
#include "ext_FolderExtensions.hpp"

namespace {

using velmora::extensions::FolderExtensions;
using namespace std::string_literals;
namespace fs = std::filesystem;

// These are the ids of the special folders that the fixture redirects into the scratch folder.
// Tests use only these names.
constexpr IO::FileSystem::SpecLocId Preferences = 5;
constexpr IO::FileSystem::SpecLocId ApplicationTemporary = 12;
constexpr IO::FileSystem::SpecLocId UserTemporary = 13;

struct HandleDeleter {
    // BMKillHandle takes the address of a handle, so the local copy of the pointer is passed.
    void operator() (char** handle) const { BMKillHandle (&handle); }
};
using Handle = std::unique_ptr<char*, HandleDeleter>;

Handle HandleOf (const std::string& bytes)
{
    Handle handle (BMAllocateHandle (static_cast<GSSize> (bytes.size ()), 2));
    // An empty string gives a zero-size handle, and there is nothing to copy into it.
    if (!bytes.empty ())
        std::copy (bytes.begin (), bytes.end (), *handle);
    return handle;
}

std::string BytesOf (GSHandle handle)
{
    // Builds the string from an explicit size, so zero bytes inside the handle are kept.
    return std::string (*handle, static_cast<std::size_t> (BMGetHandleSize (handle)));
}

IO::Location At (const fs::path& path)
{
    return IO::Location (GS::UniString (path.string ()));
}

fs::path PathOf (const IO::Location& location)
{
    return location.ToNativePath ();
}

// The special folders 5, 12 and 13 point into a scratch folder for the case, and back afterwards.
class FolderExtensionsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The folders are created before the host is pointed at them, so each special folder
        // exists as a directory when the case begins.
        fs::create_directories (scratch / "prefs");
        fs::create_directories (scratch / "apptemp");
        fs::create_directories (scratch / "usertemp");
        StandIn::SetSpecialFolder (Preferences, GS::UniString ((scratch / "prefs").string ()));
        StandIn::SetSpecialFolder (ApplicationTemporary, GS::UniString ((scratch / "apptemp").string ()));
        StandIn::SetSpecialFolder (UserTemporary, GS::UniString ((scratch / "usertemp").string ()));
    }
    void TearDown () override
    {
        // Clears the override for each id, so no later case is sent into this case's scratch
        // folder.
        for (const IO::FileSystem::SpecLocId id : {Preferences, ApplicationTemporary, UserTemporary})
            StandIn::SetSpecialFolder (id, GS::UniString ());
    }

    testsupport::ScratchFolder scratch;
};

TEST_F (FolderExtensionsTest, SpecialFolderPathMakesTheFoldersOnTheWayButNotTheFile)
{
    const std::unique_ptr<IO::Location> location (
        FolderExtensions::GenerateLocation (Preferences, "first//second/settings.cnf"));
    ASSERT_NE (location, nullptr);
    EXPECT_EQ (PathOf (*location), scratch / "prefs" / "first" / "second" / "settings.cnf");
    EXPECT_TRUE (fs::is_directory (scratch / "prefs" / "first" / "second"));
    EXPECT_FALSE (fs::exists (PathOf (*location)));

    // A bare file name: the special folder and the name, nothing made.
    const std::unique_ptr<IO::Location> bare (FolderExtensions::GenerateLocation (Preferences, "bare.cnf"));
    ASSERT_NE (bare, nullptr);
    EXPECT_EQ (PathOf (*bare), scratch / "prefs" / "bare.cnf");
    EXPECT_FALSE (fs::exists (scratch / "prefs" / "bare.cnf"));
}

TEST_F (FolderExtensionsTest, AFolderPartThatIsAFileRaisesWithThatPartAlone)
{
    // "first" is a regular file, so ensuring it as a directory fails. The message must name only
    // that one path part, not the whole relative path.
    testsupport::WriteBytes (scratch / "prefs" / "first", "a file");
    try {
        delete FolderExtensions::GenerateLocation (Preferences, "first/second/settings.cnf");
        FAIL () << "no exception";
    } catch (const GS::GSException& e) {
        EXPECT_STREQ (e.what (), "Failed to ensure directory first");
    }
    fs::create_directories (scratch / "prefs" / "made");
    // Here the first part already exists as a folder and the second is a file. The error must name
    // "second".
    testsupport::WriteBytes (scratch / "prefs" / "made" / "second", "a file");
    try {
        delete FolderExtensions::GenerateLocation (Preferences, "made/second/third/x");
        FAIL () << "no exception";
    } catch (const GS::GSException& e) {
        EXPECT_STREQ (e.what (), "Failed to ensure directory second");
    }
}

TEST_F (FolderExtensionsTest, ASpecialFolderTheHostCannotGiveGivesNoLocation)
{
    testsupport::WriteBytes (scratch / "not-a-folder", "x");
    StandIn::SetSpecialFolder (Preferences, GS::UniString ((scratch / "not-a-folder").string ()));
    // A special folder whose path is a file, and an id the host does not know, both give null
    // rather than an exception.
    EXPECT_EQ (FolderExtensions::GenerateLocation (Preferences, "a/b.cnf"), nullptr);
    EXPECT_EQ (FolderExtensions::GenerateLocation (9999, "b.cnf"), nullptr);
}

TEST_F (FolderExtensionsTest, APathGivenWholeNamesItsFileAndMakesNothing)
{
    const fs::path wanted = scratch / "not" / "there" / "picture.png";
    const std::unique_ptr<IO::Location> location (
        FolderExtensions::GenerateLocation (GS::UniString (wanted.string ())));
    ASSERT_NE (location, nullptr);
    EXPECT_EQ (PathOf (*location), wanted);
    EXPECT_FALSE (fs::exists (scratch / "not"));

    // The root path, an empty path and a path containing ".." are each refused with an exception.
    EXPECT_THROW (FolderExtensions::GenerateLocation (GS::UniString ("/")), GS::GeneralException);
    EXPECT_THROW (FolderExtensions::GenerateLocation (GS::UniString ()), GS::GeneralException);
    EXPECT_THROW (FolderExtensions::GenerateLocation (GS::UniString ("/a/../b")), GS::GeneralException);
}

TEST_F (FolderExtensionsTest, EveryTemporaryFolderIsNewEmptyAndMadeByTheCall)
{
    for (const bool user : {true, false}) {
        SCOPED_TRACE (user);
        const fs::path parent = scratch / (user ? "usertemp" : "apptemp");
        std::set<fs::path> seen;
        for (int i = 0; i < 3; ++i) {
            const fs::path made = PathOf (FolderExtensions::GenerateTempFolder (user));
            EXPECT_EQ (made.parent_path (), parent);
            EXPECT_TRUE (fs::is_directory (made));
            EXPECT_TRUE (fs::is_empty (made));
            // Three calls in a row must each give a new folder; a repeated path fails the set
            // insert.
            EXPECT_TRUE (seen.insert (made).second) << made;
        }
    }
    // A temporary folder the host cannot give is reported.
    testsupport::WriteBytes (scratch / "file", "x");
    // With the user temporary folder pointing at a file, both making a folder and naming a file
    // there must raise.
    StandIn::SetSpecialFolder (UserTemporary, GS::UniString ((scratch / "file").string ()));
    EXPECT_THROW (FolderExtensions::GenerateTempFolder (true), GS::GeneralException);
    EXPECT_THROW (FolderExtensions::GenerateTempFile ("export.ifc", true), GS::GeneralException);
}

TEST_F (FolderExtensionsTest, TemporaryFileNamesAreUnusedAndNothingIsMade)
{
    const fs::path parent = scratch / "usertemp";
    // A free name is used exactly as given. After it is taken, another name keeping the ".ifc"
    // extension is chosen, and that file is not created.
    EXPECT_EQ (PathOf (FolderExtensions::GenerateTempFile ("export.ifc", true)), parent / "export.ifc");
    testsupport::WriteBytes (parent / "export.ifc", "taken");
    const fs::path other = PathOf (FolderExtensions::GenerateTempFile ("export.ifc", true));
    EXPECT_EQ (other.parent_path (), parent);
    EXPECT_NE (other.filename (), "export.ifc");
    EXPECT_EQ (other.extension (), ".ifc");
    EXPECT_FALSE (fs::exists (other));
    EXPECT_EQ (PathOf (FolderExtensions::GenerateTempFile ("export.ifc", false)), scratch / "apptemp" / "export.ifc");
    // A name of ".." would leave the temporary folder, so it is refused.
    EXPECT_THROW (FolderExtensions::GenerateTempFile ("..", true), GS::GeneralException);
}

TEST_F (FolderExtensionsTest, EnsureAndExistsAnswerByTheEntryThere)
{
    testsupport::WriteBytes (scratch / "file", "x");
    fs::create_directory (scratch / "folder");
    struct Case {
        const char* name;
        bool ensureDirectory;
        bool ensureFile;
        bool exists;
    };
    // Each ensure call succeeds only when the entry is already of that kind. "missing/below" has
    // no parent, so every call answers false and nothing is made.
    const Case cases[] = {
        {"file", false, true, true},
        {"folder", true, false, true},
        {"missing/below", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        const IO::Location location = At (scratch / c.name);
        // FileExists runs before the ensure calls, so it reports the entry as it was, not anything
        // the ensure calls might create.
        EXPECT_EQ (FolderExtensions::FileExists (&location), c.exists);
        EXPECT_EQ (FolderExtensions::EnsureDirectory (&location), c.ensureDirectory);
        EXPECT_EQ (FolderExtensions::EnsureFile (&location), c.ensureFile);
    }
    EXPECT_TRUE (fs::is_regular_file (scratch / "file"));
    EXPECT_FALSE (fs::exists (scratch / "missing"));

    // Missing entries are made, of the kind asked for.
    const IO::Location newFolder = At (scratch / "new-folder");
    const IO::Location newFile = At (scratch / "new-file");
    EXPECT_TRUE (FolderExtensions::EnsureDirectory (&newFolder));
    EXPECT_TRUE (fs::is_directory (scratch / "new-folder"));
    EXPECT_TRUE (FolderExtensions::EnsureFile (&newFile));
    EXPECT_TRUE (fs::is_regular_file (scratch / "new-file"));
    EXPECT_EQ (fs::file_size (scratch / "new-file"), 0u);
    EXPECT_FALSE (FolderExtensions::FileExists (nullptr));
}

TEST_F (FolderExtensionsTest, FilesAreReadWholeAndAnEmptyOrMissingFileGivesNoHandle)
{
    // The contents contain zero bytes, and the s suffix keeps them, so a read that stops at the
    // first zero would fail.
    const std::string bytes = "\x89PNG\r\n\0\0data\0"s;
    testsupport::WriteBytes (scratch / "picture.png", bytes);
    testsupport::WriteBytes (scratch / "empty", "");
    fs::create_directory (scratch / "folder");
    // LoadFile and ReadFromFile must behave the same, so both are run through the same checks.
    for (const auto read : {&FolderExtensions::LoadFile, &FolderExtensions::ReadFromFile}) {
        const IO::Location picture = At (scratch / "picture.png");
        const Handle handle (read (&picture));
        ASSERT_NE (handle, nullptr);
        EXPECT_EQ (BytesOf (handle.get ()), bytes);
        for (const char* name : {"empty", "missing", "folder"}) {
            SCOPED_TRACE (name);
            const IO::Location location = At (scratch / name);
            // An empty file, a missing file and a folder each give no handle, not a zero-size one.
            EXPECT_EQ (read (&location), nullptr);
        }
        EXPECT_EQ (read (nullptr), nullptr);
    }
}

TEST_F (FolderExtensionsTest, WritingReplacesTheWholeContentAndReportsEveryFailure)
{
    const IO::Location file = At (scratch / "image.png");
    // A long content followed by a shorter one shows that a rewrite truncates the file instead of
    // leaving the old tail.
    EXPECT_TRUE (FolderExtensions::WriteToFile (&file, HandleOf ("a longer first content\0!"s).get ()));
    EXPECT_EQ (testsupport::ReadBytes (scratch / "image.png"), "a longer first content\0!"s);
    EXPECT_TRUE (FolderExtensions::WriteToFile (&file, HandleOf ("short\0"s).get ()));
    EXPECT_EQ (testsupport::ReadBytes (scratch / "image.png"), "short\0"s);
    // A zero-size handle empties the file and still counts as success.
    EXPECT_TRUE (FolderExtensions::WriteToFile (&file, HandleOf ("").get ()));
    EXPECT_EQ (testsupport::ReadBytes (scratch / "image.png"), "");

    fs::create_directory (scratch / "folder");
    const IO::Location folder = At (scratch / "folder");
    const IO::Location orphan = At (scratch / "missing" / "file");
    // A folder as target, a missing parent folder and a null location must each report false.
    EXPECT_FALSE (FolderExtensions::WriteToFile (&folder, HandleOf ("x").get ()));
    EXPECT_FALSE (FolderExtensions::WriteToFile (&orphan, HandleOf ("x").get ()));
    EXPECT_FALSE (FolderExtensions::WriteToFile (nullptr, HandleOf ("x").get ()));
}

TEST_F (FolderExtensionsTest, AWriteTheSystemCutsShortIsAFailure)
{
    // The process may write files of at most 4 bytes for a moment: the write itself fails.
    struct rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that going over the limit makes the write fail instead of killing the
    // test process.
    const auto oldHandler = signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    const IO::Location file = At (scratch / "big");
    const bool written = FolderExtensions::WriteToFile (&file, HandleOf ("more than four bytes").get ());
    // The limit and the handler are restored before the expectation is checked, so later writes in
    // the process are not held to 4 bytes.
    setrlimit (RLIMIT_FSIZE, &old);
    signal (SIGXFSZ, oldHandler);
    EXPECT_FALSE (written);
}

}  // namespace
