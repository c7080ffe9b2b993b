// The host's element event after a project change, when the memory for the survey frame runs out:
// the handler makes the frame's provider anew on that event, and the failure of that allocation
// must stay in the add-on (an exception that reached the host would end it, with the user's
// unsaved model). A program of its own, as its operator new replaces the library's for the whole
// program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ACAPinc.h"
#include "FailingAllocation.hpp"
#include "MenuCommands.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "modelviews/srv_RotationProvider.hpp"

namespace {

class ElementEventAllocationTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::Model::Reset ();
        StandIn::ClearDebugOutput ();
        ASSERT_EQ (ACAPI_Element_InstallElementObserver (ElementEventHandler), NoError);
        ASSERT_EQ (ACAPI_ProjectOperation_CatchProjectEvent (APINotify_Open, HandlerDocChanges), NoError);
    }
    void TearDown () override
    {
        ACAPI_Element_InstallElementObserver (nullptr);
        ACAPI_ProjectOperation_CatchProjectEvent (0, nullptr);
        velmora::services::RotationProvider::ResetOnDocumentChange ();
    }
};

TEST_F (ElementEventAllocationTest, AFailedAllocationOfTheSurveyFrameAnswersAnErrorAndReachesNoHost)
{
    // Each event reads the survey frame of an object: a new one, to see whether it is the survey
    // point, and a changed or edited one, to see whether it is the tracked survey point.
    const API_ElementDBEventID events[] = {APINotifyElement_New, APINotifyElement_Change, APINotifyElement_Edit};
    for (const API_ElementDBEventID code : events) {
        SCOPED_TRACE (code);
        API_NotifyElementType event;
        event.notifID = code;
        event.elemHead.type.typeID = API_ObjectID;
        event.elemHead.guid = APIGuidFromString ("{0A1B2C3D-4E5F-4061-8273-9485A6B7C8D9}");
        ASSERT_EQ (StandIn::FireProjectEvent (APINotify_Open), NoError);  // the frame is read afresh
        StandIn::ClearDebugOutput ();

        testsupport::FailNextAllocation (sizeof (velmora::services::RotationProvider));
        GSErrCode answer = NoError;
        EXPECT_NO_THROW (answer = StandIn::FireElementEvent (event));
        EXPECT_TRUE (testsupport::AllocationFailed ());
        EXPECT_EQ (answer, APIERR_GENERAL);
        EXPECT_THAT (StandIn::DebugOutput (),
                     ::testing::ElementsAre (std::string ("an element event: std::bad_alloc\n")));

        // With memory again, the same event is served.
        EXPECT_EQ (StandIn::FireElementEvent (event), NoError);
    }
}

}  // namespace
