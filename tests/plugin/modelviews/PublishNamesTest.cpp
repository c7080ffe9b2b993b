// File names of exported views and layouts, and the model name of a project's file.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "modelviews/srv_PublishNames.hpp"

namespace {

using namespace velmora::services::RawExporterns;

// FileBaseName keeps letters, digits, spaces and dots, and keeps non-ASCII letters such as ü. It
// drops '/', '\\' and control characters. A name left empty or made only of dots, such as "", ".",
// ".." or "/", becomes "export". Dots inside a longer name stay, so "../../etc/passwd" keeps its
// four dots and gives "....etcpasswd".
TEST (PublishNamesTest, FileNamesKeepNoPathOrControlCharactersAndAreBounded)
{
    struct Case {
        GS::UniString display;
        GS::UniString file;
    };
    // The u16string gets an explicit length of 6 so that the embedded U+0000 stays in the name
    // instead of ending the string. Of x, NUL, y, U+001F, U+007F and z, only x, y and z survive.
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

    // Two hundred 'a's is more than MaxFileBaseLength, so the base is cut to exactly that many
    // UTF-16 units.
    const GS::UniString longName (std::u16string (200, u'a'));
    EXPECT_EQ (MaxFileBaseLength, FileBaseName (longName).GetLength ());
    // A character outside the basic plane is never cut in half.
    std::u16string pairs (MaxFileBaseLength - 1, u'b');
    // MaxFileBaseLength - 1 'b's fill all but one unit. The first emoji's surrogate pair would
    // then straddle the limit, so both halves go, and the base ends one unit short of the maximum.
    pairs += u"\U0001F600\U0001F600";
    const GS::UniString cut = FileBaseName (GS::UniString (pairs));
    EXPECT_EQ (MaxFileBaseLength - 1, cut.GetLength ());
    // A capped ASCII base plus a four-byte extension such as ".pdf" must stay within 255 UTF-8
    // bytes, the usual file-name limit.
    EXPECT_LE (FileBaseName (longName).ToUtf8 ().size () + 4, 255u);
}

// Claim cleans the name as FileBaseName does. It then adds " (n)" from 2 upwards until the name
// plus extension differs, ignoring case, from every earlier claim in the order.
TEST (PublishNamesTest, EachFileOfAnOrderGetsANameOfItsOwn)
{
    // Exactly MaxFileBaseLength long, so " east" and " west" are both cut off and the two names
    // collapse to one base. The number suffix is added after the cut, which is why the 255-byte
    // check below still matters.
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
    // One OrderFileNames holds every name claimed so far, so the cases must run in this order. For
    // example, "" only gets "(2)" because ".." already took "export.pdf".
    OrderFileNames names;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.display.ToUtf8 ());
        const GS::UniString file = names.Claim (c.display, c.extension);
        EXPECT_EQ (c.file.ToUtf8 (), file.ToUtf8 ());
        EXPECT_LE (file.ToUtf8 ().size (), 255u);
    }
    // A new order starts with every name free again.
    names.Clear ();
    // After Clear the name "Level 1A" that took the plain form above gets it again with no suffix.
    EXPECT_EQ ("Level 1A.pdf", names.Claim ("Level 1A", ".pdf").ToUtf8 ());
}

// One Claim call: the display name and extension passed, and the file name it must return.
struct Claimed {
    GS::UniString display;
    const char* extension;
    GS::UniString file;
};

// A named run of claims made against one fresh OrderFileNames.
struct ClaimSequence {
    const char* name;
    std::vector<Claimed> claims;
};

// Each file gets the lowest number that no file of the order has, whatever the names given before
// look like and in whatever case they were given.
TEST (PublishNamesTest, EachFileGetsTheLowestFreeNumberOfItsName)
{
    // A display name that already looks numbered is taken as it stands. In
    // NumberedNamesGivenBetween, "A (2)" arrives after "A (2).pdf" exists, so it becomes "A (2)
    // (2).pdf". "A (3)" is still free, so the next "A" must skip both 2 and 3 and gets 4.
    const std::vector<ClaimSequence> sequences = {
        {"ThirteenLayoutsOfOneName",
         {{"Sheet", ".pdf", "Sheet.pdf"},
          {"Sheet", ".pdf", "Sheet (2).pdf"},
          {"Sheet", ".pdf", "Sheet (3).pdf"},
          {"Sheet", ".pdf", "Sheet (4).pdf"},
          {"Sheet", ".pdf", "Sheet (5).pdf"},
          {"Sheet", ".pdf", "Sheet (6).pdf"},
          {"Sheet", ".pdf", "Sheet (7).pdf"},
          {"Sheet", ".pdf", "Sheet (8).pdf"},
          {"Sheet", ".pdf", "Sheet (9).pdf"},
          {"Sheet", ".pdf", "Sheet (10).pdf"},
          {"Sheet", ".pdf", "Sheet (11).pdf"},
          {"Sheet", ".pdf", "Sheet (12).pdf"},
          {"Sheet", ".pdf", "Sheet (13).pdf"}}},
        {"NumberedNameGivenFirst",
         {{"A (2)", ".pdf", "A (2).pdf"},
          {"A", ".pdf", "A.pdf"},
          {"A", ".pdf", "A (3).pdf"},
          {"A", ".pdf", "A (4).pdf"}}},
        {"NumberedNamesGivenBetween",
         {{"A", ".pdf", "A.pdf"},
          {"A", ".pdf", "A (2).pdf"},
          {"A (2)", ".pdf", "A (2) (2).pdf"},
          {"A (3)", ".pdf", "A (3).pdf"},
          {"A", ".pdf", "A (4).pdf"},
          {"A (2)", ".pdf", "A (2) (3).pdf"}}},
        {"AGapIsFilledFirst",
         {{"B (3)", ".pdf", "B (3).pdf"},
          {"B", ".pdf", "B.pdf"},
          {"B", ".pdf", "B (2).pdf"},
          {"B", ".pdf", "B (4).pdf"}}},
        {"CaseIsIgnored",
         {{"Plan", ".pdf", "Plan.pdf"},
          {"PLAN", ".pdf", "PLAN (2).pdf"},
          {"plan (3)", ".pdf", "plan (3).pdf"},
          {"pLaN", ".PDF", "pLaN (4).PDF"},
          {GS::UniString (u"S\u00fcd"), ".pdf", GS::UniString (u"S\u00fcd.pdf")},
          {GS::UniString (u"S\u00dcD"), ".pdf", GS::UniString (u"S\u00dcD (2).pdf")}}},
        {"EachExtensionCountsOnItsOwn",
         {{"M", ".ifc", "M.ifc"}, {"M", ".pdf", "M.pdf"}, {"M", ".pdf", "M (2).pdf"}, {"m", ".ifc", "m (2).ifc"}}},
    };
    for (const ClaimSequence& sequence : sequences) {
        SCOPED_TRACE (sequence.name);
        // A fresh OrderFileNames for each sequence, so no run sees another's names.
        OrderFileNames names;
        for (const Claimed& claim : sequence.claims) {
            SCOPED_TRACE (claim.display.ToUtf8 ());
            EXPECT_EQ (claim.file.ToUtf8 (), names.Claim (claim.display, claim.extension).ToUtf8 ());
        }
    }
}

// The naming rule taken literally: the plain name, else the lowest number whose name no file of
// the order has, each name compared with every one given.
class LiteralNames {
public:
    // Tries the plain name, then 2, 3, … in turn, scanning every earlier name for each candidate.
    // That quadratic walk is the point: it is the plain reference that OrderFileNames must match.
    GS::UniString Claim (const GS::UniString& displayName, const char* extension)
    {
        const GS::UniString base = FileBaseName (displayName);
        GS::UniString fileName = base + extension;
        for (int number = 2; Given (fileName); ++number)
            fileName = base + " (" + GS::UniString (std::to_string (number).c_str ()) + ")" + extension;
        given.push_back (fileName);
        return fileName;
    }

private:
    // Compares the whole file name, extension included and case ignored, so "M.ifc" blocks "m.ifc"
    // but not "M.pdf".
    bool Given (const GS::UniString& fileName) const
    {
        for (const GS::UniString& name : given)
            if (name.IsEqual (fileName, GS::CaseInsensitive))
                return true;
        return false;
    }

    // Every file name Claim has returned, in order.
    std::vector<GS::UniString> given;
};

TEST (PublishNamesTest, NamesFollowTheRuleTakenLiterallyInAMixedOrder)
{
    // A name of exactly the cap, so adding " east" or " (2)" is cut back to the same base.
    const GS::UniString long80 (std::u16string (MaxFileBaseLength, u'x'));
    // Spellings close to a numbered form, such as "A(2)", "A (02)", "b (1)", "A (10)" and "A ",
    // test that the fast claimer treats them exactly as the literal rule does.
    const std::vector<GS::UniString> displays = {
        "A",     "a",  "A (2)", "a (3)",         "A (2) (2)", "A (10)",   "B",
        "b (1)", "",   "..",    "export (2)",    "Level 1/A", "Level 1A", long80 + " east",
        long80,  "A ", "A(2)",  long80 + " (2)", "A (02)"};
    const char* const extensions[] = {".pdf", ".PDF", ".ifc"};
    // A fixed seed makes every run draw the same 600 claims, so a failure can be repeated.
    std::mt19937 random (20261214);
    std::uniform_int_distribution<std::size_t> pickName (0, displays.size () - 1);
    std::uniform_int_distribution<std::size_t> pickExtension (0, 2);
    OrderFileNames names;
    LiteralNames literal;
    for (int i = 0; i < 600; ++i) {
        const GS::UniString& display = displays[pickName (random)];
        const char* extension = extensions[pickExtension (random)];
        const std::string expected = literal.Claim (display, extension).ToUtf8 ();
        // ASSERT rather than EXPECT, because after one mismatch the two sets of given names differ
        // and every later comparison would be noise.
        ASSERT_EQ (expected, names.Claim (display, extension).ToUtf8 ())
            << "claim " << i << " of \"" << display.ToUtf8 () << "\" " << extension;
    }
}

// Many layouts of one name cost a few tries each, not a walk over every name given before (which
// made 1,000 layouts of one name take minutes); names given in between are passed over once.
TEST (PublishNamesTest, ClaimingManyNamesOfOneBaseTriesFewNamesEach)
{
    OrderFileNames names;
    std::set<std::string> files;
    std::size_t claims = 0;
    // 500 claims of "Sheet", plus 167 claims (i = 0, 3, …, 498) of "Sheet (4i+7)", that is 7, 19,
    // 31, …. The plain claims must step over those numbers as they reach them.
    for (int i = 0; i < 500; ++i) {
        files.insert (names.Claim ("Sheet", ".pdf").ToUtf8 ());
        ++claims;
        if (i % 3 == 0) {  // a layout whose own name is a number further on
            files.insert (
                names.Claim ("Sheet (" + GS::UniString (std::to_string (4 * i + 7).c_str ()) + ")", ".pdf").ToUtf8 ());
            ++claims;
        }
    }
    // Every claim returned a name no other claim got.
    EXPECT_EQ (claims, files.size ());
    // NamesTried counts the candidate names Claim tested. The 667 claims may test at most 2001
    // between them.
    EXPECT_LE (names.NamesTried (), 3 * claims);
}

// From the last component after '/' or '\\', the dot-separated parts that are not empty are kept
// and the last of them is dropped, the rest joined with nothing between. "A.B." keeps A and B and
// drops B, giving "A". When nothing is left, the whole component is used, so ".hidden" stays as it
// is.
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
