// Locations built one local name at a time, and what counts as one local name.
#include <gtest/gtest.h>

#include "Location.hpp"

namespace {

TEST (LocationTest, NamesAppendedToTheEmptyLocationSpellTheAbsolutePath)
{
    IO::Location location;
    EXPECT_TRUE (location.IsEmpty ());
    // Appending to an empty Location starts at the root, so the four names give an absolute path.
    for (const char* part : {"Users", "anna", "Docs", "plan 1.ifc"})
        ASSERT_EQ (location.AppendToLocal (IO::Name (part)), NoError) << part;
    GS::UniString path;
    ASSERT_EQ (location.ToPath (&path), NoError);
    EXPECT_EQ (path, GS::UniString ("/Users/anna/Docs/plan 1.ifc"));
    // A trailing separator in the path does not change the Location, which compares equal.
    EXPECT_EQ (location, IO::Location (GS::UniString ("/Users/anna/Docs/plan 1.ifc/")));
}

TEST (LocationTest, RefusesAnythingThatIsNotOneLocalName)
{
    IO::Location location (GS::UniString ("/base"));
    // After every refused name the Location is checked to still be "/base", so a refusal changes
    // nothing.
    const char* refused[] = {"", ".", "..", "a/b", "/", "../etc"};
    for (const char* name : refused) {
        EXPECT_EQ (location.AppendToLocal (IO::Name (name)), ErrParam) << name;
        EXPECT_EQ (location.ToNativePath (), "/base") << name;
    }
    // Built with an explicit length of 3 to keep the inner NUL, which is refused like a separator.
    EXPECT_EQ (location.AppendToLocal (IO::Name (GS::UniString (std::u16string (u"a\0b", 3)))), ErrParam);
    // Only exactly "." and ".." are refused; a name that merely starts with two dots is kept.
    EXPECT_EQ (location.AppendToLocal (IO::Name ("..hidden")), NoError);
    EXPECT_EQ (location.ToNativePath (), "/base/..hidden");
}

TEST (LocationTest, LastNameCanBeReadAndRemovedDownToTheRoot)
{
    IO::Location location (GS::UniString ("/a/b\xC3\xA9"));
    IO::Name last;
    ASSERT_EQ (location.GetLastLocalName (&last), NoError);
    EXPECT_EQ (last.ToString (), GS::UniString ("b\xC3\xA9"));
    ASSERT_EQ (location.DeleteLastLocalName (), NoError);
    EXPECT_EQ (location.ToNativePath (), "/a");
    ASSERT_EQ (location.DeleteLastLocalName (), NoError);
    EXPECT_EQ (location.ToNativePath (), "/");
    // At the root there is no last name: deleting and reading it give ErrParam, yet appending
    // still works.
    EXPECT_EQ (location.DeleteLastLocalName (), ErrParam);
    EXPECT_EQ (location.GetLastLocalName (&last), ErrParam);
    ASSERT_EQ (location.AppendToLocal (IO::Name ("c")), NoError);
    EXPECT_EQ (location.ToNativePath (), "/c");
}

TEST (LocationTest, TheEmptyLocationHasNoPath)
{
    const IO::Location empty;
    GS::UniString path ("unchanged");
    // ToPath on an empty Location fails and leaves its output untouched.
    EXPECT_EQ (empty.ToPath (&path), ErrParam);
    EXPECT_EQ (path, GS::UniString ("unchanged"));
    EXPECT_TRUE (empty.ToDisplayText ().IsEmpty ());
}

}  // namespace
