// The protocol of commands between add-ons as a calling add-on meets it: which "result" entry is
// answered, what a call without a usable one gets, commands without a handler, and the answer
// object itself.
#include <gtest/gtest.h>

#include "CallbackHandlers.hpp"
#include "CommandsFixture.hpp"

namespace {

using commandcaller::Entry;
using commandstest::Result;
using commandstest::Text;

class CommandProtocolTest : public commandstest::CommandsFixture {
protected:
    void SetUp () override
    {
        CommandsFixture::SetUp ();
        wall = StandIn::Model::AddElement ({});
        StandIn::Model::Select ({wall});
        StandIn::ClearJournal ();
    }

    API_Guid wall;
};

TEST_F (CommandProtocolTest, OfTwoResultEntriesTheLaterGetsTheAnswer)
{
    const commandcaller::Answer answer = Call (corvanta::KQ02, {Result (), Result ()});
    ASSERT_EQ (answer.results.size (), 2u);
    EXPECT_FALSE (answer.results[0].has_value ());
    ASSERT_TRUE (answer.results[1].has_value ());
    EXPECT_TRUE (std::get<0> (*answer.results[1]));
    EXPECT_EQ (std::get<1> (*answer.results[1]),
               R"([{"id":")" + APIGuidToString (wall).ToUtf8 () + R"(","typeId":"1","type":"WallID"}])");
}

// Without a usable "result" the command answers -7003 to the host and does nothing; the caller
// learns from the call's end that no answer comes, without waiting out its bound.
TEST_F (CommandProtocolTest, WithoutAUsableResultEntryTheCommandAnswersMinus7003AndDoesNothing)
{
    const Entry resultAsNumber {"result", Entry::Kind::Integer, {}, {}, 7};
    const Entry resultAsText {"result", Entry::Kind::String, "result", {}, 0};
    const Entry resultByOtherName = Result ("Result");
    for (const std::vector<Entry>& entries : std::vector<std::vector<Entry>> {
             {}, {resultAsNumber, Text ("")}, {resultAsText, Text ("")}, {resultByOtherName, Text ("")}}) {
        StandIn::ClearJournal ();
        const commandcaller::Answer answer = Call (corvanta::KQ03, entries);
        EXPECT_EQ (answer.callError, NoError);
        EXPECT_TRUE (answer.completed);
        EXPECT_FALSE (answer.timedOut);
        for (const auto& result : answer.results)
            EXPECT_FALSE (result.has_value ());
        EXPECT_EQ (StandIn::CommandCalls ().back ().result, CallbackHandlers::kNoResultEntry);
        EXPECT_EQ (StandIn::Model::Selection (), std::vector<API_Guid> {wall});
        for (const std::string& line : StandIn::Journal ())
            EXPECT_EQ (line.rfind ("ACAPI_Selection_DeselectAll", 0), std::string::npos) << line;
    }
    EXPECT_EQ (StandIn::ParameterLists ().live, 0);
}

// KQ07 and KQ08 are declared but have no handler: the host refuses the call at once, before the
// event loop runs anything, and the caller frees its own list.
TEST_F (CommandProtocolTest, CommandsWithoutAHandlerAreRefusedAtOnce)
{
    for (const GSType code : {corvanta::KQ07, corvanta::KQ08}) {
        const auto pending = Start (code, {Result ()});
        const commandcaller::Answer answer = pending->Get ();  // no event is run meanwhile
        EXPECT_EQ (answer.callError, APIERR_MODULCMDNOTSUPPORTED);
        EXPECT_FALSE (answer.timedOut);
        EXPECT_EQ (StandIn::PendingEvents (), 0u);
        ASSERT_EQ (answer.results.size (), 0u);
    }
    EXPECT_EQ (StandIn::ParameterLists ().live, 0);
    EXPECT_EQ (StandIn::ParameterLists ().badFrees, 0);
}

TEST (ArchicadExecutionResultTest, StartsUnsetAndOnceSetAnswersEveryWaitAlike)
{
    ArchicadExecutionResult result;
    EXPECT_FALSE (result.done);
    EXPECT_EQ (result.outcome, std::make_tuple (true, std::string ("testing string")));
    result.SetResult (false, "failed");
    EXPECT_EQ (result.WaitAndFetchResult (), std::make_tuple (false, std::string ("failed")));
    EXPECT_EQ (result.WaitAndFetchResult (), std::make_tuple (false, std::string ("failed")));
}

}  // namespace
