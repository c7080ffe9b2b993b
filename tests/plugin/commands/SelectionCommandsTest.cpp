// The selection and highlight commands (KQ01 to KQ06) as another add-on sees them: each row calls
// one command through the caller module and checks the answer object, the selection the host
// holds afterwards and the selection and zoom calls in the host's journal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>

#include "CommandsFixture.hpp"

namespace {

using commandcaller::Entry;
using commandstest::Result;
using commandstest::Text;
using corvanta::KQ01;
using corvanta::KQ02;
using corvanta::KQ03;
using corvanta::KQ04;
using corvanta::KQ05;
using corvanta::KQ06;

// A forced failure for StandIn::FailCall: the occurrence-th call of the named host function
// returns error. Rows use 1 for the first call and 2 for the second, as for the second element's
// lookup in KQ04LastElementFails.
struct Failure {
    const char* call;
    GSErrCode error;
    int occurrence;
};

// One call of a selection command and all that is expected of it; the test turns element names
// into GUIDs before the call and GUIDs back into names before comparing.
struct CommandRow {
    const char* name;
    GSType code;
    std::vector<Entry> entries;  // texts may name elements as {wall}, {wallUpstairs}, {column}
    // Selected in this order before the call; this order is the host's selection order, which KQ02
    // reports.
    std::vector<std::string> selectedBefore;
    // KQ04OnlyTheLastFailureCounts fails the first element's lookup yet answers true with only the
    // column selected, while the same failure on the second call answers false and keeps the wall.
    std::vector<Failure> failures;
    // The answer tuple's first member; a false answer still lets the host call end with NoError.
    bool success;
    // KQ01 answers an element's JSON only when exactly one is selected; with none or two it
    // answers true with an empty text.
    std::string text;  // may name elements as above
    // Parameter errors found before any change leave the preselection. A read or select failure
    // after the clear leaves only what was selected up to that point.
    std::vector<std::string> selectedAfter;
    // A failing call appears with " -> failed" appended, and a zoom line carries the number of
    // selected elements, e.g. "ACAPI_View_ZoomToSelected 2 selected".
    std::vector<std::string> log;  // the journal's selection and zoom calls
};

void PrintTo (const CommandRow& row, std::ostream* os)
{
    *os << row.name;
}

// Well-formed GUID text that none of the fixture's three elements is expected to have, so KQ04
// meets it as a missing element after selecting the wall.
const std::string kMissingGuid = "00000000-0000-0000-0000-0000000000AB";

// The journal of a successful one-element selection: clear, one select, then a zoom over 1
// selected element.
const std::vector<std::string> kDeselectZoom1 = {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select",
                                                 "ACAPI_View_ZoomToSelected 1 selected"};

// Adds wall and column on story 0 and wallUpstairs on story 1, each under its name in elements.
class SelectionCommandsTest : public commandstest::CommandsFixture, public ::testing::WithParamInterface<CommandRow> {
protected:
    void SetUp () override
    {
        CommandsFixture::SetUp ();
        StandIn::Model::ElementSpec spec;
        elements["wall"] = StandIn::Model::AddElement (spec);
        spec.story = 1;
        // The KQ05 and KQ06 rows that ask for type 1 select only the story-0 wall, never this one.
        elements["wallUpstairs"] = StandIn::Model::AddElement (spec);
        // spec carries over, so the story must go back to 0 before the column is added.
        spec.story = 0;
        spec.type = API_ColumnID;
        elements["column"] = StandIn::Model::AddElement (spec);
    }

    // at() throws for a name that the fixture did not add.
    std::string GuidText (const std::string& name) { return APIGuidToString (elements.at (name)).ToUtf8 (); }

    // Replaces every {name} key with that element's GUID text, searching again from the start
    // after each replacement. Only whole keys match, so {wall} is not found inside {wallUpstairs},
    // and the JSON braces of {"a":"{wall}"} stay. For example, ["{wall}",5] becomes the array
    // holding the wall's GUID text and 5.
    std::string Expand (std::string text)
    {
        for (const auto& element : elements) {
            const std::string key = "{" + element.first + "}";
            for (std::size_t at = text.find (key); at != std::string::npos; at = text.find (key))
                text.replace (at, key.size (), GuidText (element.first));
        }
        return text;
    }

    // Keeps the given order, so the comparison with selectedAfter checks the selection's order
    // too; a GUID of no named element adds no name.
    std::vector<std::string> Names (const std::vector<API_Guid>& guids)
    {
        std::vector<std::string> names;
        for (const API_Guid& guid : guids)
            for (const auto& element : elements)
                if (element.second == guid)
                    names.push_back (element.first);
        return names;
    }

    // Names to GUIDs in the row's order, which is the order in which the preselection hands them
    // to the host.
    std::vector<API_Guid> Guids (const std::vector<std::string>& names)
    {
        std::vector<API_Guid> guids;
        for (const std::string& name : names)
            guids.push_back (elements.at (name));
        return guids;
    }

    // Keeps only journal lines that start with one of three prefixes (rfind at position 0 tests
    // only the start); the ACAPI_Selection_Select prefix also keeps lines such as
    // "ACAPI_Selection_Select -> failed".
    static std::vector<std::string> SelectionAndZoomLog ()
    {
        std::vector<std::string> log;
        for (const std::string& line : StandIn::Journal ())
            if (line.rfind ("ACAPI_Selection_Select", 0) == 0 || line.rfind ("ACAPI_Selection_DeselectAll", 0) == 0 ||
                line.rfind ("ACAPI_View_ZoomToSelected", 0) == 0)
                log.push_back (line);
        return log;
    }

    // Element GUIDs by the names that rows use, filled in SetUp.
    std::map<std::string, API_Guid> elements;
};

TEST_P (SelectionCommandsTest, AnswersAsTheTableSays)
{
    const CommandRow& row = GetParam ();
    // Preselects before clearing the journal, so the log holds only the command's own calls.
    StandIn::Model::Select (Guids (row.selectedBefore));
    StandIn::ClearJournal ();
    // Armed after the preselection, so its select call cannot use up a failure.
    for (const Failure& failure : row.failures)
        StandIn::FailCall (failure.call, failure.error, failure.occurrence);
    std::vector<Entry> entries = row.entries;
    // Every entry's text is expanded; Result and Guid entries carry empty text, which stays empty.
    for (Entry& entry : entries)
        entry.text = Expand (entry.text);

    const commandcaller::Answer answer = Call (row.code, entries);

    EXPECT_EQ (answer.callError, NoError);
    ASSERT_EQ (answer.results.size (), 1u);
    // Stops here, because an unset answer would make the gets below read an empty optional.
    ASSERT_TRUE (answer.results[0].has_value ()) << "the command left the answer unset";
    EXPECT_EQ (std::get<0> (*answer.results[0]), row.success);
    // The expected text is expanded too, since answers such as kWallJson contain the element's
    // GUID.
    EXPECT_EQ (std::get<1> (*answer.results[0]), Expand (row.text));
    EXPECT_EQ (Names (StandIn::Model::Selection ()), row.selectedAfter);
    EXPECT_EQ (SelectionAndZoomLog (), row.log);
    // The command ends its host call with NoError whatever its answer says; only a missing result
    // entry changes this, as CommandProtocolTest checks.
    EXPECT_EQ (StandIn::CommandCalls ().back ().result, NoError);
    EXPECT_EQ (StandIn::ParameterLists ().live, 0) << "the call's end frees its list";
}

// One element as KQ01 and KQ02 answer it; typeId is the number that KQ05 and KQ06 take, 1 for the
// wall and 2 for the column in these rows.
const std::string kWallJson = R"({"id":"{wall}","typeId":"1","type":"WallID"})";
const std::string kColumnJson = R"({"id":"{column}","typeId":"2","type":"ColumnID"})";

// Each row's name becomes the test's suffix. KQ04 clears, then selects array items one at a time
// in array order, skips items that are not strings, and stops at the first GUID it cannot find.
// KQ06 takes numbers and numeric strings, but one item that is no number fails before anything is
// cleared.
INSTANTIATE_TEST_SUITE_P (
    Rows, SelectionCommandsTest,
    ::testing::Values (
        // KQ01, KQ02: the selection as JSON.
        CommandRow {"KQ01NothingSelected", KQ01, {Result ()}, {}, {}, true, "", {}, {}},
        CommandRow {"KQ01SelectionError",
                    KQ01,
                    {Result ()},
                    {"wall"},
                    {{"ACAPI_Selection_Get", APIERR_GENERAL, 1}},
                    false,
                    "Failed to get selection",
                    {"wall"},
                    {}},
        CommandRow {"KQ01OneSelected", KQ01, {Result ()}, {"wall"}, {}, true, kWallJson, {"wall"}, {}},
        CommandRow {"KQ01TwoSelected", KQ01, {Result ()}, {"wall", "column"}, {}, true, "", {"wall", "column"}, {}},
        CommandRow {"KQ02NothingSelected", KQ02, {Result ()}, {}, {}, true, "", {}, {}},
        CommandRow {"KQ02SelectionError",
                    KQ02,
                    {Result ()},
                    {"wall"},
                    {{"ACAPI_Selection_Get", APIERR_GENERAL, 1}},
                    false,
                    "Failed to get selection",
                    {"wall"},
                    {}},
        CommandRow {"KQ02OneSelected", KQ02, {Result ()}, {"wall"}, {}, true, "[" + kWallJson + "]", {"wall"}, {}},
        CommandRow {"KQ02TwoSelectedInSelectionOrder",
                    KQ02,
                    {Result ()},
                    {"column", "wall"},
                    {},
                    true,
                    "[" + kColumnJson + "," + kWallJson + "]",
                    {"column", "wall"},
                    {}},
        // KQ03: one element by GUID.
        CommandRow {"KQ03NoParameter",
                    KQ03,
                    {Result ()},
                    {"column"},
                    {},
                    false,
                    "invalid element ID specified",
                    {"column"},
                    {}},
        CommandRow {"KQ03EmptyText",
                    KQ03,
                    {Result (), Text ("")},
                    {"column"},
                    {},
                    false,
                    "invalid element ID specified",
                    {"column"},
                    {}},
        CommandRow {"KQ03NotAGuidClearsTheSelection",
                    KQ03,
                    {Result (), Text ("no guid")},
                    {"column"},
                    {},
                    false,
                    "invalid element ID specified",
                    {},
                    {"ACAPI_Selection_DeselectAll"}},
        CommandRow {"KQ03OtherReadError",
                    KQ03,
                    {Result (), Text ("{wall}")},
                    {"column"},
                    {{"ACAPI_Element_Get", APIERR_GENERAL, 1}},
                    false,
                    "invalid element ID specified or other error",
                    {},
                    {"ACAPI_Selection_DeselectAll"}},
        CommandRow {"KQ03SelectsAndZooms",
                    KQ03,
                    {Result (), Text ("{wall}")},
                    {"column"},
                    {},
                    true,
                    "",
                    {"wall"},
                    kDeselectZoom1},
        CommandRow {"KQ03NoSelectionKind",
                    KQ03,
                    {Result (), Text ("{wall}")},
                    {"column"},
                    {{"ACAPI_Element_ElemTypeToNeigID", APIERR_GENERAL, 1}},
                    false,
                    "failed",
                    {},
                    {"ACAPI_Selection_DeselectAll"}},
        CommandRow {"KQ03SelectFails",
                    KQ03,
                    {Result (), Text ("{wall}")},
                    {"column"},
                    {{"ACAPI_Selection_Select", APIERR_GENERAL, 1}},
                    false,
                    "failed",
                    {},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select -> failed"}},
        // KQ04: several elements by GUID.
        CommandRow {
            "KQ04NoParameter", KQ04, {Result ()}, {"column"}, {}, false, "no elememnt specified", {"column"}, {}},
        CommandRow {"KQ04ObjectLeavesTheSelection",
                    KQ04,
                    {Result (), Text (R"({"a":"{wall}"})")},
                    {"column"},
                    {},
                    false,
                    "invalid parameter specified",
                    {"column"},
                    {}},
        CommandRow {"KQ04NotJson",
                    KQ04,
                    {Result (), Text ("[{wall}")},
                    {"column"},
                    {},
                    false,
                    "invalid parameter specified",
                    {"column"},
                    {}},
        CommandRow {"KQ04SelectsStringsOnly",
                    KQ04,
                    {Result (), Text (R"(["{wall}",5,null,"{column}"])")},
                    {},
                    {},
                    true,
                    "",
                    {"wall", "column"},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select", "ACAPI_Selection_Select",
                     "ACAPI_View_ZoomToSelected 2 selected"}},
        CommandRow {"KQ04StopsAtAMissingElementKeepingWhatItSelected",
                    KQ04,
                    {Result (), Text (R"(["{wall}",")" + kMissingGuid + R"(","{column}"])")},
                    {},
                    {},
                    false,
                    "invalid element ID specified",
                    {"wall"},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select"}},
        CommandRow {"KQ04EmptyArrayClearsAndZooms",
                    KQ04,
                    {Result (), Text ("[]")},
                    {"column"},
                    {},
                    true,
                    "",
                    {},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_View_ZoomToSelected 0 selected"}},
        CommandRow {"KQ04OnlyTheLastFailureCounts",
                    KQ04,
                    {Result (), Text (R"(["{wall}","{column}"])")},
                    {},
                    {{"ACAPI_Element_ElemTypeToNeigID", APIERR_GENERAL, 1}},
                    true,
                    "",
                    {"column"},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select", "ACAPI_View_ZoomToSelected 1 selected"}},
        CommandRow {"KQ04LastElementFails",
                    KQ04,
                    {Result (), Text (R"(["{wall}","{column}"])")},
                    {},
                    {{"ACAPI_Element_ElemTypeToNeigID", APIERR_GENERAL, 2}},
                    false,
                    "failed",
                    {"wall"},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select"}},
        // KQ05: the elements of one type on the current story.
        CommandRow {
            "KQ05NoParameter", KQ05, {Result ()}, {"column"}, {}, false, "no elememnt specified", {"column"}, {}},
        CommandRow {"KQ05NumberFollowedByLetters",
                    KQ05,
                    {Result (), Text (" 1abc")},
                    {"column"},
                    {},
                    true,
                    "",
                    {"wall"},
                    kDeselectZoom1},
        CommandRow {"KQ05NoNumber", KQ05, {Result (), Text ("abc")}, {"column"}, {}, false, "stoi", {"column"}, {}},
        CommandRow {
            "KQ05OutOfRange", KQ05, {Result (), Text ("99999999999")}, {"column"}, {}, false, "stoi", {"column"}, {}},
        CommandRow {"KQ05ListCannotBeRead",
                    KQ05,
                    {Result (), Text ("1")},
                    {"column"},
                    {{"ACAPI_Element_GetElemList", APIERR_GENERAL, 1}},
                    false,
                    "failed to fetch elements",
                    {"column"},
                    {}},
        CommandRow {"KQ05ReadError",
                    KQ05,
                    {Result (), Text ("1")},
                    {"column"},
                    {{"ACAPI_Element_Get", APIERR_GENERAL, 1}},
                    false,
                    "invalid element ID specified or other error",
                    {},
                    {"ACAPI_Selection_DeselectAll"}},
        CommandRow {"KQ05SelectFails",
                    KQ05,
                    {Result (), Text ("2")},
                    {},
                    {{"ACAPI_Selection_Select", APIERR_GENERAL, 1}},
                    false,
                    "failed",
                    {},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select -> failed"}},
        // KQ06: the elements of several types.
        CommandRow {
            "KQ06NoParameter", KQ06, {Result ()}, {"column"}, {}, false, "no elememnt specified", {"column"}, {}},
        CommandRow {"KQ06NotAnArray",
                    KQ06,
                    {Result (), Text ("{}")},
                    {"column"},
                    {},
                    false,
                    "invalid parameter specified",
                    {"column"},
                    {}},
        CommandRow {"KQ06NumberAndNumericString",
                    KQ06,
                    {Result (), Text (R"([1,"2"])")},
                    {},
                    {},
                    true,
                    "",
                    {"wall", "column"},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select", "ACAPI_Selection_Select",
                     "ACAPI_View_ZoomToSelected 2 selected"}},
        CommandRow {"KQ06TextThatIsNoNumberChangesNothing",
                    KQ06,
                    {Result (), Text (R"([1,"x"])")},
                    {"column"},
                    {},
                    false,
                    "stoi",
                    {"column"},
                    {}},
        CommandRow {"KQ06TypesWithoutElements",
                    KQ06,
                    {Result (), Text ("[4,5]")},
                    {"column"},
                    {},
                    true,
                    "",
                    {},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_View_ZoomToSelected 0 selected"}},
        CommandRow {"KQ06ReadError",
                    KQ06,
                    {Result (), Text ("[1]")},
                    {"column"},
                    {{"ACAPI_Element_Get", APIERR_GENERAL, 1}},
                    false,
                    "invalid element ID specified or other error",
                    {},
                    {"ACAPI_Selection_DeselectAll"}},
        CommandRow {"KQ06LastElementFails",
                    KQ06,
                    {Result (), Text ("[1,2]")},
                    {},
                    {{"ACAPI_Element_ElemTypeToNeigID", APIERR_GENERAL, 2}},
                    false,
                    "failed",
                    {"wall"},
                    {"ACAPI_Selection_DeselectAll", "ACAPI_Selection_Select"}},
        // A pointer entry of another kind than the command reads counts as missing.
        CommandRow {"KQ03PlainTextParameterCountsAsMissing",
                    KQ03,
                    {Result (), {"parameterJson", Entry::Kind::String, "{wall}", {}, 0}},
                    {"column"},
                    {},
                    false,
                    "invalid element ID specified",
                    {"column"},
                    {}}),
    [] (const ::testing::TestParamInfo<CommandRow>& row) { return std::string (row.param.name); });

}  // namespace
