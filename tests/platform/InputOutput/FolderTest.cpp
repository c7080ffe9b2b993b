// Unused names inside a folder and new folders in it.
#include <gtest/gtest.h>

#include "Folder.hpp"
#include "ScratchFiles.hpp"

namespace {

using testsupport::ScratchFolder;

// Each test gets its own ScratchFolder as a member; Root turns its path into the Location the
// Folder objects are built on.
class FolderTest : public ::testing::Test {
protected:
    IO::Location Root () const { return IO::Location (GS::UniString (scratch.Path ().string ())); }
    // Records a failure through EXPECT_EQ rather than aborting, then returns whatever name
    // GenerateUnusedName left.
    GS::UniString Unused (const IO::Folder& folder, const char* base, const char* wanted) const
    {
        IO::Name name;
        EXPECT_EQ (folder.GenerateUnusedName (&name, GS::UniString (base), GS::UniString (wanted)), NoError);
        return name.ToString ();
    }
    // Counts only the direct entries of the scratch folder, without descending, so it shows
    // whether asking for names created anything.
    std::size_t EntryCount () const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator (scratch.Path ()))
            ++n;
        return n;
    }
    ScratchFolder scratch;
};

TEST_F (FolderTest, UnusedNamesKeepTheWantedNameWhenFreeAndNumberItBeforeTheExtensionWhenTaken)
{
    IO::Folder folder (Root ());
    ASSERT_EQ (folder.GetStatus (), NoError);
    EXPECT_EQ (Unused (folder, "", "export.ifc"), GS::UniString ("export.ifc"));
    testsupport::WriteBytes (scratch / "export.ifc", "");
    // A taken name gets " 1" before its extension; a folder named "export 1.ifc" counts as taken
    // too, so the next answer is "export 2.ifc".
    EXPECT_EQ (Unused (folder, "", "export.ifc"), GS::UniString ("export 1.ifc"));
    std::filesystem::create_directory (scratch / "export 1.ifc");
    EXPECT_EQ (Unused (folder, "", "export.ifc"), GS::UniString ("export 2.ifc"));

    testsupport::WriteBytes (scratch / ".hidden", "");
    // A name that starts with a dot gets its number at the end, so the leading dot is not read as
    // an extension.
    EXPECT_EQ (Unused (folder, "", ".hidden"), GS::UniString (".hidden 1"));
    // The three entries are export.ifc, the folder export 1.ifc and .hidden.
    EXPECT_EQ (EntryCount (), 3u);  // nothing was created on the way
}

TEST_F (FolderTest, TheBaseServesWhenNoNameIsWantedAndEachNewFolderGetsItsOwnName)
{
    IO::Folder folder (Root ());
    GS::UniString names[3];
    for (GS::UniString& name : names) {
        // With no wanted name the base is used; each folder is made before the next name is asked,
        // so three distinct names show the generator sees the new folders.
        name = Unused (folder, IO::Folder::DefaultBase.ToUtf8 ().c_str (), "");
        ASSERT_EQ (folder.CreateFolder (IO::Name (name)), NoError);
        EXPECT_TRUE (std::filesystem::is_directory (scratch / name.ToUtf8 ()));
    }
    EXPECT_NE (names[0], names[1]);
    EXPECT_NE (names[1], names[2]);
    EXPECT_NE (names[0], names[2]);
    EXPECT_EQ (folder.CreateFolder (IO::Name (names[0])), IO::AlreadyExists);
}

TEST_F (FolderTest, RefusesNamesThatAreNoNamesAndLocationsThatAreNoFolders)
{
    IO::Folder folder (Root ());
    IO::Name name ("kept");
    // Both refusals leave name at "kept": a failed call writes nothing to its output.
    EXPECT_EQ (folder.GenerateUnusedName (&name, GS::UniString (), GS::UniString ()), ErrParam);
    EXPECT_EQ (folder.GenerateUnusedName (&name, GS::UniString (), GS::UniString ("../escape")), ErrParam);
    EXPECT_EQ (name.ToString (), GS::UniString ("kept"));
    // CreateFolder refuses ".." with InvalidName, a different code from the ErrParam of
    // GenerateUnusedName.
    EXPECT_EQ (folder.CreateFolder (IO::Name ("..")), IO::InvalidName);

    testsupport::WriteBytes (scratch / "file", "x");
    IO::Location fileLocation = Root ();
    ASSERT_EQ (fileLocation.AppendToLocal (IO::Name ("file")), NoError);
    IO::Folder notAFolder (fileLocation);
    EXPECT_EQ (notAFolder.GetStatus (), IO::WrongEntryType);
    // The entry-type error found at construction is returned again by later calls.
    EXPECT_EQ (notAFolder.GenerateUnusedName (&name, GS::UniString ("a"), GS::UniString ()), IO::WrongEntryType);

    IO::Location missing = Root ();
    ASSERT_EQ (missing.AppendToLocal (IO::Name ("made")), NoError);
    // With Create a missing folder is made at construction and the status is NoError.
    IO::Folder created (missing, IO::Folder::Create);
    EXPECT_EQ (created.GetStatus (), NoError);
    EXPECT_TRUE (std::filesystem::is_directory (scratch / "made"));
}

}  // namespace
