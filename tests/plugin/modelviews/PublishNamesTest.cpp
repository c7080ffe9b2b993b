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

TEST (PublishNamesTest, TheModelNameDropsOnlyTheLastExtension)
{
    struct Case {
        const char* path;
        const char* model;
    };
    const Case cases[] = {
        {"/projects/Riverside.pln", "Riverside.ifc"},
        {"/projects/A.B.C", "A.B.ifc"},
        {"/projects/Riverside", "Riverside.ifc"},
        {"C:\\projects\\Tower v2.pln", "Tower v2.ifc"},
        {"/projects/dir/", "dir.ifc"},
        {"/projects/.hidden", ".hidden.ifc"},
        {"", ".ifc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (std::string (c.model), ModelNameFromPath (c.path).ToUtf8 ());
    }
}

}  // namespace
