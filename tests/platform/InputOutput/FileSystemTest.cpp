// Entry types, creation and deletion, and the special folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "FileSystem.hpp"
#include "StandIn/FileSystemErrno.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "ScratchFiles.hpp"

namespace {

using testsupport::ScopedEnv;
using testsupport::ScratchFolder;

// Builds a location from the path's native string.
IO::Location At (const std::filesystem::path& path)
{
    return IO::Location (GS::UniString (path.string ()));
}

TEST (FileSystemTest, ReportsTypesAndCreatesEntriesOnlyWhereTheyCanBe)
{
    ScratchFolder scratch;
    const IO::Location folder = At (scratch / "f");
    const IO::Location file = At (scratch / "x.txt");

    // Seeded with OtherEntry so that a later FolderEntry or FileEntry can only come from GetType.
    IO::FileSystem::Type type = IO::FileSystem::OtherEntry;
    EXPECT_EQ (IO::FileSystem::GetType (file, &type), IO::LocationNotFound);

    ASSERT_EQ (IO::FileSystem::CreateFolder (folder), NoError);
    ASSERT_EQ (IO::FileSystem::CreateFile (file), NoError);
    // The shared IO::fileSystem object is used here in place of the static call, and must answer
    // the same way.
    ASSERT_EQ (IO::fileSystem.GetType (folder, &type), NoError);
    EXPECT_EQ (type, IO::FileSystem::FolderEntry);
    ASSERT_EQ (IO::FileSystem::GetType (file, &type), NoError);
    EXPECT_EQ (type, IO::FileSystem::FileEntry);
    // A new file is empty and readable and writable only by its owner.
    EXPECT_EQ (std::filesystem::file_size (scratch / "x.txt"), 0u);
    EXPECT_EQ (testsupport::PermissionBits (scratch / "x.txt"), 0600u);

    // Both kinds of creation refuse a name that already holds a file.
    EXPECT_EQ (IO::FileSystem::CreateFile (file), IO::AlreadyExists);
    EXPECT_EQ (IO::FileSystem::CreateFolder (file), IO::AlreadyExists);
    // A link planted at the name is not followed: its target is not made.
    std::filesystem::create_symlink (scratch / "target.txt", scratch / "planted.txt");
    EXPECT_EQ (IO::FileSystem::CreateFile (At (scratch / "planted.txt")), IO::AlreadyExists);
    EXPECT_FALSE (std::filesystem::exists (scratch / "target.txt"));
    // A missing parent folder is reported as LocationNotFound.
    EXPECT_EQ (IO::FileSystem::CreateFile (At (scratch / "missing" / "y.txt")), IO::LocationNotFound);
    // A parent that is a file is also reported as LocationNotFound, not as a wrong entry type.
    EXPECT_EQ (IO::FileSystem::CreateFolder (At (scratch / "x.txt" / "sub")), IO::LocationNotFound);

    EXPECT_EQ (IO::FileSystem::Delete (file), NoError);
    // The folder is deleted only after the file, so it is empty when Delete reaches it.
    EXPECT_EQ (IO::FileSystem::Delete (folder), NoError);
    EXPECT_FALSE (std::filesystem::exists (scratch / "f"));
    // Deleting what is already gone reports LocationNotFound.
    EXPECT_EQ (IO::FileSystem::Delete (file), IO::LocationNotFound);
}

// Callers test these codes by value: creating a folder that is there already must answer what the
// host answers (an add-on then uses the folder), and access denied must not look like it.
TEST (FileSystemTest, AnExistingFolderAnswersTheHostsCodeAndAccessDeniedAnotherOne)
{
    // The literal host values are written out so the test notices if the IO codes ever stop
    // matching them.
    constexpr GSErrCode HostLocationNotFound = static_cast<GSErrCode> (0x81010303u);
    constexpr GSErrCode HostAlreadyExists = static_cast<GSErrCode> (0x81010304u);
    ScratchFolder scratch;
    const IO::Location folder = At (scratch / "CORvanta");
    ASSERT_EQ (IO::FileSystem::CreateFolder (folder), NoError);
    // The second creation of the same folder must answer the host's literal value, which callers
    // test for.
    EXPECT_EQ (IO::FileSystem::CreateFolder (folder), HostAlreadyExists);
    EXPECT_EQ (IO::FileSystem::CreateFolder (At (scratch / "missing" / "CORvanta")), HostLocationNotFound);
    // Every errno that means no permission, including a read-only file system, must map to
    // AccessDenied and never to either host code.
    for (const int denied : {EACCES, EPERM, EROFS}) {
        const GSErrCode code = IO::Internal::ErrorFromErrno (denied);
        EXPECT_EQ (code, IO::AccessDenied) << denied;
        EXPECT_NE (code, HostAlreadyExists) << denied;
        EXPECT_NE (code, HostLocationNotFound) << denied;
    }
}

class SpecialFolderTest : public ::testing::Test {
protected:
    void TearDown () override { StandIn::ClearSpecialFolders (); }
    ScratchFolder scratch;
};

TEST_F (SpecialFolderTest, UserPreferencesLieUnderTheXdgConfigHomeAndAreCreatedPrivate)
{
    // ScopedEnv sets the variable only for this test's scope.
    ScopedEnv config ("XDG_CONFIG_HOME", (scratch / "cfg").string ());
    IO::Location location;
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserPreferences, &location), NoError);
    EXPECT_EQ (location.ToNativePath (), (scratch / "cfg" / "addon-host").string ());
    EXPECT_TRUE (std::filesystem::is_directory (scratch / "cfg" / "addon-host"));
    // The folder is made on demand and open only to its owner.
    EXPECT_EQ (testsupport::PermissionBits (scratch / "cfg" / "addon-host"), 0700u);
}

TEST_F (SpecialFolderTest, UserPreferencesFallBackToDotConfigInHomeWhenXdgIsUnsetOrRelative)
{
    // HOME points at the scratch folder, so the fallback lands inside it.
    ScopedEnv home ("HOME", scratch.Path ().string ());
    // Unset, relative and empty values of XDG_CONFIG_HOME must each be passed over for
    // HOME/.config.
    for (const std::optional<std::string>& xdg :
         {std::optional<std::string> (), std::optional<std::string> ("rel/cfg"), std::optional<std::string> ("")}) {
        ScopedEnv config ("XDG_CONFIG_HOME", xdg);
        IO::Location location;
        // The raw code 5 is passed, and the test expects the UserPreferences folder for it.
        ASSERT_EQ (IO::FileSystem::GetSpecialLocation (5, &location), NoError);
        EXPECT_EQ (location.ToNativePath (), (scratch / ".config" / "addon-host").string ())
            << xdg.value_or ("<unset>");
    }
}

TEST_F (SpecialFolderTest, TheStandInSetterRedirectsAFolderUntilCleared)
{
    ScopedEnv config ("XDG_CONFIG_HOME", (scratch / "cfg").string ());
    // The override is two levels below scratch, so asking for it must create both levels.
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString ((scratch / "prefs" / "deep").string ()));
    IO::Location location;
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserPreferences, &location), NoError);
    EXPECT_EQ (location.ToNativePath (), (scratch / "prefs" / "deep").string ());
    EXPECT_TRUE (std::filesystem::is_directory (scratch / "prefs" / "deep"));

    // An empty string clears the override, and the XDG folder is used again.
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString ());
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserPreferences, &location), NoError);
    EXPECT_EQ (location.ToNativePath (), (scratch / "cfg" / "addon-host").string ());
}

TEST_F (SpecialFolderTest, UnknownOrUnmakeableFoldersAreUnavailableAndLeaveTheResultAlone)
{
    IO::Location location (GS::UniString ("/untouched"));
    // An unknown folder code is unavailable.
    EXPECT_EQ (IO::FileSystem::GetSpecialLocation (99, &location), IO::SpecialFolderUnavailable);
    testsupport::WriteBytes (scratch / "plain-file", "x");
    // An override pointing at a plain file cannot be made into a folder, so it is unavailable too.
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString ((scratch / "plain-file").string ()));
    EXPECT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserPreferences, &location),
               IO::SpecialFolderUnavailable);
    // Neither failed request wrote into the result.
    EXPECT_EQ (location.ToNativePath (), "/untouched");
}

TEST_F (SpecialFolderTest, TemporaryFoldersAreDistinctPrivateFoldersUnderTmpdir)
{
    // Unsetting the runtime folder leaves TMPDIR as the only root.
    ScopedEnv run ("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmp ("TMPDIR", scratch.Path ().string ());
    IO::Location temporary;
    IO::Location userTemporary;
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::TemporaryFolder, &temporary), NoError);
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserTemporaryFolder, &userTemporary), NoError);
    // The two kinds of temporary folder must not share a folder.
    EXPECT_NE (temporary, userTemporary);
    for (const IO::Location* l : {&temporary, &userTemporary}) {
        EXPECT_EQ (std::filesystem::path (l->ToNativePath ()).parent_path (), scratch.Path ());
        EXPECT_TRUE (std::filesystem::is_directory (l->ToNativePath ()));
        EXPECT_EQ (testsupport::PermissionBits (l->ToNativePath ()), 0700u);
    }
}

TEST_F (SpecialFolderTest, APlantedOrSharedTemporaryFolderIsPassedOverForAFreshPrivateOne)
{
    ScopedEnv run ("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv tmp ("TMPDIR", scratch.Path ().string ());
    // The name the host would use for this user's temporary folder is built from the effective
    // user id.
    const std::string name = "addon-host-" + std::to_string (geteuid ()) + "-temp";
    std::filesystem::create_directory (scratch / "elsewhere");
    // Someone prepared the folder beforehand (a link to elsewhere, one that others can write), or
    // it is the user's own but others may look into it.
    struct Case {
        const char* what;
        bool link;
        mode_t mode;
    };
    const Case cases[] = {{"link", true, 0700}, {"writable by all", false, 0777}, {"readable by all", false, 0755}};
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        // Clears the entry left by the previous case before a new one is planted.
        std::filesystem::remove_all (scratch / name);
        if (c.link) {
            std::filesystem::create_directory_symlink (scratch / "elsewhere", scratch / name);
        } else {
            std::filesystem::create_directory (scratch / name);
            ASSERT_EQ (chmod ((scratch / name).c_str (), c.mode), 0);
        }
        IO::Location location;
        ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::TemporaryFolder, &location), NoError);
        // Whatever the planted entry, the folder used must be a real folder under TMPDIR, owned by
        // this user and private to them.
        const std::filesystem::path used = location.ToNativePath ();
        EXPECT_NE (used, scratch / name);
        EXPECT_EQ (used.parent_path (), scratch.Path ());
        EXPECT_FALSE (std::filesystem::is_symlink (used));
        EXPECT_EQ (testsupport::StatOf (used).st_uid, geteuid ());
        EXPECT_EQ (testsupport::PermissionBits (used), 0700u);
        // The process keeps to the folder it made.
        IO::Location again;
        ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::TemporaryFolder, &again), NoError);
        EXPECT_EQ (again, location);
        // Nothing was written through the planted link.
        EXPECT_TRUE (std::filesystem::is_empty (scratch / "elsewhere"));
    }
    // The user's own private folder of that name serves as it is.
    std::filesystem::remove_all (scratch / name);
    std::filesystem::create_directory (scratch / name);
    ASSERT_EQ (chmod ((scratch / name).c_str (), 0700), 0);
    IO::Location location;
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::TemporaryFolder, &location), NoError);
    // A folder of that name that is already private to this user is used at that very path.
    EXPECT_EQ (std::filesystem::path (location.ToNativePath ()), scratch / name);
}

TEST_F (SpecialFolderTest, TemporaryFoldersLieInTheUsersRuntimeFolderWhenItIsPrivate)
{
    std::filesystem::create_directory (scratch / "run");
    std::filesystem::create_directory (scratch / "tmp");
    // The runtime folder starts out private, so the first case can use it.
    ASSERT_EQ (chmod ((scratch / "run").c_str (), 0700), 0);
    ScopedEnv tmp ("TMPDIR", (scratch / "tmp").string ());
    struct Case {
        const char* what;
        std::optional<std::string> runtime;
        std::filesystem::path expectedRoot;
    };
    // Only an existing, absolute and private runtime folder is used. A relative, missing or unset
    // value falls back to TMPDIR.
    const Case cases[] = {
        {"private runtime folder", (scratch / "run").string (), scratch / "run"},
        {"relative", std::string ("run"), scratch / "tmp"},
        {"missing", (scratch / "none").string (), scratch / "tmp"},
        {"unset", std::nullopt, scratch / "tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        ScopedEnv run ("XDG_RUNTIME_DIR", c.runtime);
        IO::Location location;
        ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserTemporaryFolder, &location), NoError);
        EXPECT_EQ (std::filesystem::path (location.ToNativePath ()).parent_path (), c.expectedRoot);
        EXPECT_EQ (testsupport::PermissionBits (location.ToNativePath ()), 0700u);
    }
    // A runtime folder that others may enter is not the user's own: the system's folder serves.
    ASSERT_EQ (chmod ((scratch / "run").c_str (), 0755), 0);
    ScopedEnv run ("XDG_RUNTIME_DIR", (scratch / "run").string ());
    IO::Location location;
    ASSERT_EQ (IO::FileSystem::GetSpecialLocation (IO::FileSystem::TemporaryFolder, &location), NoError);
    EXPECT_EQ (std::filesystem::path (location.ToNativePath ()).parent_path (), scratch / "tmp");
}

}  // namespace

TEST (FileSystemTest, MoveReplacesAFileInOneStepAndRefusesAFolderTarget)
{
    ScratchFolder scratch;
    testsupport::WriteBytes (scratch / "new", "new content");
    testsupport::WriteBytes (scratch / "old", "old content");
    // The inode is recorded so the test can show the target is the moved file itself, not a copy
    // of its bytes.
    const ino_t moved = testsupport::StatOf (scratch / "new").st_ino;
    ASSERT_EQ (IO::FileSystem::Move (At (scratch / "new"), At (scratch / "old")), NoError);
    EXPECT_EQ (testsupport::ReadBytes (scratch / "old"), std::string ("new content"));
    // The same inode under the old name shows Move renamed the file over the target in one step.
    EXPECT_EQ (testsupport::StatOf (scratch / "old").st_ino, moved);
    EXPECT_FALSE (std::filesystem::exists (scratch / "new"));

    std::filesystem::create_directory (scratch / "folder");
    // A folder target is refused and left in place.
    EXPECT_EQ (IO::FileSystem::Move (At (scratch / "old"), At (scratch / "folder")), IO::WrongEntryType);
    EXPECT_TRUE (std::filesystem::is_directory (scratch / "folder"));
    // A missing source reports LocationNotFound.
    EXPECT_EQ (IO::FileSystem::Move (At (scratch / "gone"), At (scratch / "other")), IO::LocationNotFound);
    // A default-constructed location is refused as a bad parameter.
    EXPECT_EQ (IO::FileSystem::Move (IO::Location (), At (scratch / "other")), ErrParam);
}
