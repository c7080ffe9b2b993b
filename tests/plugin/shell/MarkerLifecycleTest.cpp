// The markers' life through the host's undo log, with the add-on's own project and element
// handlers installed: page fetches, hiding and showing an issue, all markers off (markers the
// table does not know included) and on, a marker deleted by hand, save and reopen, and the change
// of service project that sign-out also makes.
#include <unistd.h>

#include "MarkerFixture.hpp"
#include "MenuCommands.hpp"

namespace modelviews_test {
namespace {

struct Step {
    std::vector<std::string> commands;  // the undoable commands run, in order
    int created = 0;
    int deleted = 0;
};

class MarkerLifecycleTest : public MarkerTest {
protected:
    void SetUp () override
    {
        MarkerTest::SetUp ();
        ASSERT_EQ (NoError, ACAPI_Element_InstallElementObserver (ElementEventHandler));
        ASSERT_EQ (NoError, ACAPI_ProjectOperation_CatchProjectEvent (0x7, HandlerDocChanges));
        Mark ();
    }
    void TearDown () override
    {
        ACAPI_Element_InstallElementObserver (nullptr);
        ACAPI_ProjectOperation_CatchProjectEvent (0, nullptr);
        if (!saved.empty ())
            unlink (saved.c_str ());
        MarkerTest::TearDown ();
    }

    // What the undo log holds since the last step.
    Step Since ()
    {
        Step step;
        const auto commands = Model::UndoableCommands ();
        step.commands.assign (commands.begin () + static_cast<long> (commandsSeen), commands.end ());
        const auto changes = Model::ElementChanges ();
        for (std::size_t i = changesSeen; i < changes.size (); ++i)
            (changes[i].kind == Model::ElementChange::Kind::Created ? step.created : step.deleted) += 1;
        Mark ();
        return step;
    }
    void Mark ()
    {
        commandsSeen = Model::UndoableCommands ().size ();
        changesSeen = Model::ElementChanges ().size ();
    }
    void ExpectStep (const char* what, const std::vector<std::string>& commands, int created, int deleted)
    {
        const Step step = Since ();
        EXPECT_EQ (commands, step.commands) << what;
        EXPECT_EQ (created, step.created) << what;
        EXPECT_EQ (deleted, step.deleted) << what;
    }

    std::size_t commandsSeen = 0;
    std::size_t changesSeen = 0;
    std::string saved;
};

const std::string Create = "creating clashpinpoint";

TEST_F (MarkerLifecycleTest, FetchHideShowAllOffOnDeletedByHandReopenedAndProjectChange)
{
    const auto one = MakeIssue (1, {{11, Geometry::Coord3D {0, 0, 0}}, {12, Geometry::Coord3D {1, 0, 0}}});
    const auto two = MakeIssue (2, {{21, Geometry::Coord3D {2, 0, 0}}, {22, std::nullopt}});
    const GS::Array<corvanta::models::Issue> page ({one, two});

    tracker->ProcessIssuesList (page);
    ExpectStep ("page fetch", {Create, Create, Create}, 3, 0);
    tracker->ProcessIssuesList (page);
    ExpectStep ("second fetch", {}, 0, 0);

    tracker->RemoveSpheresForIssue (one);
    ExpectStep ("hide", {"removing clashpinpoint"}, 0, 2);
    EXPECT_FALSE (tracker->GetSphereStateForIssue (one));
    tracker->ProcessIssuesList (page);
    ExpectStep ("fetch of a hidden issue", {}, 0, 0);

    tracker->CreateSpheresForIssue (one);
    ExpectStep ("show", {Create, Create}, 2, 0);

    // A marker the table does not know (placed earlier, say) goes with the rest.
    SphereLib::getInstance ()->CreateSphere (API_Coord3D {9, 9, 9});
    ExpectStep ("untracked marker", {Create}, 1, 0);
    tracker->SetGlobalCreateSphereState (false);
    ExpectStep ("all off", {"deleting clashpinpoint"}, 0, 4);
    EXPECT_FALSE (tracker->GetGLobalCreateSphereState ());
    tracker->ProcessIssuesList (page);
    ExpectStep ("fetch while off", {}, 0, 0);

    tracker->SetGlobalCreateSphereState (true);
    ExpectStep ("all on", {}, 0, 0);
    tracker->ProcessIssuesList (page);
    ExpectStep ("fetch after all on", {Create, Create, Create}, 3, 0);

    // Deleted by hand: the host reports it, the table forgets exactly that marker.
    Model::ObjectView object;
    API_Guid byHand = APINULLGuid;
    for (const Model::ElementChange& change : Model::ElementChanges ())
        if (change.kind == Model::ElementChange::Kind::Created && Model::GetObject (change.element, &object) &&
            object.object.posX == 2.0)
            byHand = change.element;
    ASSERT_TRUE (Model::DeleteElementAsUser (byHand));
    ExpectStep ("deleted by hand", {}, 0, 1);
    EXPECT_FALSE (tracker->GetSphereStateForIssue (two));
    EXPECT_TRUE (tracker->GetSphereStateForIssue (one));
    tracker->ProcessIssuesList (page);
    ExpectStep ("fetch after the hand deletion", {Create}, 1, 0);

    // Saved and reopened: the rescan answers from the markers' tags alone, and a reopened marker
    // is observed again.
    char name[] = "/tmp/marker-project-XXXXXX";
    const int fd = mkstemp (name);
    ASSERT_GE (fd, 0);
    close (fd);
    saved = name;
    std::string error;
    ASSERT_TRUE (Model::SaveProject (saved, &error)) << error;
    ASSERT_TRUE (Model::OpenProject (saved, &error)) << error;
    Mark ();
    StandIn::ClearJournal ();
    EXPECT_TRUE (tracker->GetSphereStateForIssue (one));
    EXPECT_TRUE (tracker->GetSphereStateForIssue (two));
    EXPECT_FALSE (tracker->GetSphereStateForIssue (MakeIssue (3, {{31, Geometry::Coord3D {0, 0, 0}}})));
    tracker->ProcessIssuesList (page);
    ExpectStep ("fetch after reopening", {}, 0, 0);
    EXPECT_EQ (0, Calls ("ACAPI_LibraryPart_Create"));
    EXPECT_EQ (3u, Model::ElementCount ());

    // The service project changes (sign-out does the same): every marker goes, the table empties.
    tracker->ResetOnCorvantaProjectChange ();
    ExpectStep ("project change", {"deleting clashpinpoint"}, 0, 3);
    EXPECT_FALSE (tracker->GetSphereStateForIssue (one));
    EXPECT_FALSE (tracker->GetSphereStateForIssue (two));
    Model::CloseProject ();
}

// A new project (blank, or from the host's reset) holds none of the old project's markers: the
// table forgets them, so the next fetch places every marker in the new model.
TEST_F (MarkerLifecycleTest, ANewProjectStartsWithAnEmptyTableAndGetsItsOwnMarkers)
{
    const auto one = MakeIssue (1, {{11, Geometry::Coord3D {0, 0, 0}}, {12, Geometry::Coord3D {1, 0, 0}}});
    const GS::Array<corvanta::models::Issue> page ({one});
    for (const API_NotifyEventID event : {APINotify_New, APINotify_NewAndReset}) {
        SCOPED_TRACE (event);
        tracker->ProcessIssuesList (page);
        ASSERT_TRUE (tracker->GetSphereStateForIssue (one));
        Model::Reset ();
        Model::SetEmbeddedLibrary (library);  // a new project has one of its own
        ASSERT_EQ (NoError, StandIn::FireProjectEvent (event));
        EXPECT_FALSE (tracker->GetSphereStateForIssue (one));
        Mark ();
        tracker->ProcessIssuesList (page);
        ExpectStep ("fetch in the new project", {Create, Create}, 2, 0);
        EXPECT_TRUE (tracker->GetSphereStateForIssue (one));
        Model::Reset ();
        Model::SetEmbeddedLibrary (library);
        ASSERT_EQ (NoError, StandIn::FireProjectEvent (event));
    }
}

}  // namespace
}  // namespace modelviews_test
