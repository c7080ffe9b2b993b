// Host functions that read or change the model, windows or menus run on the main thread only: a
// call from a worker fails with the host's refusal, changes nothing and shows in the journal, so
// a worker that touches the model shows in tests.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"

namespace {

namespace Model = StandIn::Model;

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
        wall = Model::AddElement (Model::ElementSpec ());
        StandIn::ClearJournal ();
    }
    void TearDown () override { Model::Reset (); }

    static GSErrCode OnWorker (const std::function<GSErrCode ()>& call)
    {
        GSErrCode result = NoError;
        std::thread worker ([&] { result = call (); });
        worker.join ();
        return result;
    }

    API_Guid wall;
};

TEST_F (MainThreadTest, ModelWindowAndMenuCallsFromAWorkerAreRefusedAndJournalled)
{
    struct Case {
        const char* name;
        std::function<GSErrCode ()> call;
        std::function<bool ()> unchanged;
    };
    GS::Array<API_Guid> list;
    API_3DProjectionInfo projection = Model::Projection ();
    projection.persp.viewCone = 20.0;
    API_WindowInfo plan;
    plan.typeID = APIWind_FloorPlanID;
    API_WindowInfo front {};
    API_MenuItemRef item;
    item.menuResID = 32500;
    item.itemIndex = 1;
    GSFlags flags = 0;
    const Case cases[] = {
        {"ACAPI_Element_GetElemList",
         [&] { return ACAPI_Element_GetElemList (API_ElemType (API_WallID), &list, 0, APINULLGuid); },
         [&] { return list.IsEmpty (); }},
        {"ACAPI_Selection_Select", [&] { return ACAPI_Selection_Select ({API_Neig (wall)}, true); },
         [] { return Model::Selection ().empty (); }},
        {"ACAPI_Window_ChangeWindow", [&] { return ACAPI_Window_ChangeWindow (&plan); },
         [] { return Model::CurrentWindow () == APIWind_3DModelID; }},
        {"ACAPI_Window_GetCurrentWindow", [&] { return ACAPI_Window_GetCurrentWindow (&front); },
         [&] { return front.typeID == 0; }},
        {"ACAPI_View_Change3DProjectionSets", [&] { return ACAPI_View_Change3DProjectionSets (&projection, nullptr); },
         [] { return Model::Projection ().persp.viewCone == 60.0; }},
        {"ACAPI_Element_Delete", [&] { return ACAPI_Element_Delete ({wall}); },
         [] { return Model::ElementCount () == 1; }},
        {"ACAPI_MenuItem_GetMenuItemFlags", [&] { return ACAPI_MenuItem_GetMenuItemFlags (&item, &flags); },
         [&] { return flags == 0; }},
    };
    for (const Case& c : cases) {
        StandIn::ClearJournal ();
        EXPECT_EQ (APIERR_REFUSEDCMD, OnWorker (c.call)) << c.name;
        EXPECT_TRUE (c.unchanged ()) << c.name;
        const std::vector<std::string> journal = StandIn::Journal ();
        ASSERT_EQ (1u, journal.size ()) << c.name;
        EXPECT_EQ (std::string (c.name) + " -> refused", journal[0]);
    }

    // The same calls on the main thread go through.
    EXPECT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (API_WallID), &list, 0, APINULLGuid));
    EXPECT_EQ (1u, list.GetSize ());
    EXPECT_EQ (NoError, ACAPI_Window_ChangeWindow (&plan));
    EXPECT_EQ (NoError, ACAPI_Window_GetCurrentWindow (&front));
    EXPECT_EQ (APIWind_FloorPlanID, front.typeID);
}

// An injected failure is the test's for a call that runs: a refused call does not use it up.
TEST_F (MainThreadTest, ARefusedCallLeavesTheInjectedFailureForTheNextCall)
{
    StandIn::FailCall ("ACAPI_Selection_DeselectAll", APIERR_GENERAL);
    EXPECT_EQ (APIERR_REFUSEDCMD, OnWorker ([] { return ACAPI_Selection_DeselectAll (); }));
    EXPECT_EQ (APIERR_GENERAL, ACAPI_Selection_DeselectAll ());
    EXPECT_EQ (NoError, ACAPI_Selection_DeselectAll ());
    EXPECT_EQ ((std::vector<std::string> {"ACAPI_Selection_DeselectAll -> refused",
                                          "ACAPI_Selection_DeselectAll -> failed", "ACAPI_Selection_DeselectAll"}),
               StandIn::Journal ());
}

// Calls that touch neither the model, windows nor menus serve any thread.
TEST_F (MainThreadTest, ConversionsServeAnyThread)
{
    GS::UniString ifcGuid;
    EXPECT_EQ (NoError, OnWorker ([&] { return ACAPI_IFC_APIGuidToIFCGuid (wall, &ifcGuid); }));
    EXPECT_EQ (22u, ifcGuid.GetLength ());
    API_Guid back {};
    EXPECT_EQ (NoError, OnWorker ([&] { return ACAPI_IFC_IFCGuidToAPIGuid (ifcGuid, &back); }));
    EXPECT_EQ (wall, back);
}

}  // namespace
