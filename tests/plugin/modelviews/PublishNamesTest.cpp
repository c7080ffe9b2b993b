// File names of exported views and layouts, and the model name of a project's file.
#include <gtest/gtest.h>

#include "modelviews/srv_PublishNames.hpp"

namespace {

using namespace velmora::services::RawExporterns;

TEST (PublishNamesTest, FileNamesKeepNoPathOrControlCharactersAndAreBounded)
{
    struct Case {
        GS::UniString display;
        GS::UniString file;
    };
    const Case cases[] = {
        {"A-101 Ground floor", "A-101 Ground floor"},
        {"../../etc/passwd", "....etcpasswd"},
        {"..", "export"},
        {".", "export"},
        {"", "export"},
        {"/", "export"},
        {"a\\b", "ab"},
        {GS::UniString (std::u16string (u"x\u0000y\u001f\u007fz", 6)), "xyz"},
        {"Plan\nGround", "PlanGround"},
        {GS::UniString (u"Ansicht S\u00fcd"), GS::UniString (u"Ansicht S\u00fcd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.display.ToUtf8 ());
        EXPECT_EQ (c.file.ToUtf8 (), FileBaseName (c.display).ToUtf8 ());
    }

    const GS::UniString longName (std::u16string (200, u'a'));
    EXPECT_EQ (MaxFileBaseLength, FileBaseName (longName).GetLength ());
    // A character outside the basic plane is never cut in half.
    std::u16string pairs (MaxFileBaseLength - 1, u'b');
    pairs += u"\U0001F600\U0001F600";
    const GS::UniString cut = FileBaseName (GS::UniString (pairs));
    EXPECT_EQ (MaxFileBaseLength - 1, cut.GetLength ());
    EXPECT_LE (FileBaseName (longName).ToUtf8 ().size () + 4, 255u);
}

TEST (PublishNamesTest, EachFileOfAnOrderGetsANameOfItsOwn)
{
    const GS::UniString shared (std::u16string (MaxFileBaseLength, u'L'));
    struct Case {
        GS::UniString display;
        const char* extension;
        GS::UniString file;
    };
    const Case cases[] = {
        {"Level 1/A", ".pdf", "Level 1A.pdf"},
        {"Level 1A", ".pdf", "Level 1A (2).pdf"},
        {"level 1a", ".pdf", "level 1a (3).pdf"},  // file systems that ignore case would mix them up
        {"Level 1A", ".ifc", "Level 1A.ifc"},      // another extension is another file
        {shared + " east", ".pdf", shared + ".pdf"},
        {shared + " west", ".pdf", shared + " (2).pdf"},
        {"..", ".pdf", "export.pdf"},
        {"", ".pdf", "export (2).pdf"},
    };
    OrderFileNames names;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.display.ToUtf8 ());
        const GS::UniString file = names.Claim (c.display, c.extension);
        EXPECT_EQ (c.file.ToUtf8 (), file.ToUtf8 ());
        EXPECT_LE (file.ToUtf8 ().size (), 255u);
    }
    // A new order starts with every name free again.
    names.Clear ();
    EXPECT_EQ ("Level 1A.pdf", names.Claim ("Level 1A", ".pdf").ToUtf8 ());
}

TEST (PublishNamesTest, TheModelNameJoinsThePartsBeforeTheLastDot)
{
    struct Case {
        const char* path;
        const char* model;
    };
    const Case cases[] = {
        {"/projects/Riverside.pln", "Riverside.ifc"},
        {"/projects/A.B.C", "AB.ifc"},
        {"/projects/My.Project.v2", "MyProject.ifc"},
        {"/projects/A..B.C", "AB.ifc"},  // empty parts are skipped
        {"/projects/A.B.", "A.ifc"},
        {"C:\\projects\\Tower v2.pln", "Tower v2.ifc"},
        // Names that would leave nothing are kept whole.
        {"/projects/Riverside", "Riverside.ifc"},
        {"/projects/dir/", "dir.ifc"},
        {"/projects/.hidden", ".hidden.ifc"},
        {"/projects/..hidden.", "..hidden..ifc"},
        {"", ".ifc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (std::string (c.model), ModelNameFromPath (c.path).ToUtf8 ());
    }
}

}  // namespace
