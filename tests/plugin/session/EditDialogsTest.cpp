// The edit dialogs' page functions against the cloud peer: opening the dialogs, the issue they
// show, publishing one issue with its edited pictures or patching several, and cancelling.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EditFixture.hpp"
#include "StandIn/Host.hpp"

namespace {

using clienttest::RecordedRequest;
using sessiontests::EditFixture;
using sessiontests::kEditIssuePath;
using ::testing::HasSubstr;
using velmora::services::AppState;

GS::Ref<JS::Base> Text (const std::string& value)
{
    return new JS::Value (GS::UniString (value.c_str ()));
}

GS::Ref<JS::Base> Ids (const std::vector<GS::Int32>& ids)
{
    GS::Ref<JS::Array> array (new JS::Array ());
    for (const GS::Int32 id : ids)
        array->AddItem (GS::Ref<JS::Base> (new JS::Value (id)));
    return array;
}

class EditDialogsTest : public EditFixture {
protected:
    // Matches the path exactly, not as a pattern, so a request to a longer path stays out; for
    // example Sent ("PUT", kEditIssuePath + "5001") leaves out the picture upload to
    // kEditIssuePath + "5001/Viewpoints/30001".
    std::vector<RecordedRequest> Sent (const std::string& method, const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : Recorded ()) {
            if (request.method == method && request.path == path)
                found.push_back (request);
        }
        return found;
    }
    // Gives the texts of the scripts the numbered window has run, in order; windows.at throws
    // std::out_of_range for a window the fixture does not have.
    std::vector<std::string> ScriptsOf (int window) const
    {
        std::vector<std::string> texts;
        for (const auto& script : windows.at (window)->scripts)
            texts.push_back (script.text);
        return texts;
    }
};

TEST_F (EditDialogsTest, TheEditTasksShowTheFirstIssueInTheirDialog)
{
    struct Case {
        const char* name;
        const char* function;
        GS::Ref<JS::Base> argument;
        std::vector<int> shown;
        bool multi;
        long active;  // the active issue afterwards
    };
    // "Unknown" shows nothing and leaves the active issue at 5001, set before each call; "Several"
    // shows dialog 6 and makes the first id listed, 5002, active; "None" passes an empty array and
    // shows nothing.
    const Case cases[] = {
        {"One", "editIssue", new JS::Value (5003), {3}, false, 5003},
        {"Unknown", "editIssue", new JS::Value (999999), {}, false, 5001},
        {"Several", "editIssues", Ids ({5002, 5001, 5003}), {6}, true, 5002},
        {"None", "editIssues", Ids ({}), {}, true, 5001},
    };
    const auto state = AppState::getInstance ();
    for (const Case& c : cases) {
        velmora::controllers::PaletteController::DispIfNeeded ();
        const auto issue =
            velmora::services::CorvantaClient::getInstance ()->GetIssue (sessiontests::kEditHub, 101, 5001);
        // Each case starts from issue 5001 with the multi-edit flag set to the opposite of what it
        // expects, so the check below proves the task set the flag, and with one altered picture
        // saved for viewpoint 30001.
        state->SetActiveIssue (issue.Get ());
        state->setIsInMultiEditMode (!c.multi);
        state->SaveVpImage (30001, BMAllocateHandle (4, 0, 0), "png");
        shown.clear ();
        // The page is answered at once; the dialog opens from the task.
        EXPECT_TRUE (Call (c.function, c.argument).IsBool (true)) << c.name;
        // The call answers before the task runs; shown stays empty until StandIn::RunPending runs
        // the queued work.
        EXPECT_TRUE (shown.empty ()) << c.name;
        StandIn::RunPending ();
        EXPECT_EQ (shown, c.shown) << c.name;
        EXPECT_EQ (state->getIsInMultiEditMode (), c.multi) << c.name;
        EXPECT_EQ (state->getCurrentIssue ()->Id.Get (), c.active) << c.name;
        // A dialog starts without the edits of an earlier one.
        EXPECT_EQ (state->getAlteredVpImageKeys ().GetSize (), c.shown.empty () && !c.multi ? 1u : 0u) << c.name;
    }
    const GS::Array<GS::Int64> none;
    // Checked after the last case, "None", whose id list was empty.
    EXPECT_EQ (state->getCurrentIssueIds (), none);
}

// The edit tasks fetch their issue on the main thread's queue: a connection that drops there
// opens no dialog and leaves the host serving (what left a task would end the host).
TEST_F (EditDialogsTest, AnEditTaskWhoseIssueDoesNotArriveOpensNoDialogAndTheHostGoesOn)
{
    // Both calls ask for 5003, so the dropped connection below hits each of them.
    const std::pair<const char*, GS::Ref<JS::Base>> calls[] = {
        {"editIssue", new JS::Value (5003)},
        {"editIssues", Ids ({5003, 5001})},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE (call.first);
        velmora::controllers::PaletteController::DispIfNeeded ();
        shown.clear ();
        StandIn::ClearDebugOutput ();
        // The test expects only this call to lose its connection: the second call below reaches
        // the service and opens one dialog.
        peer->DropConnection ("GET", "/Issues/5003$");
        EXPECT_TRUE (Call (call.first, call.second).IsBool (true));
        EXPECT_NO_THROW (StandIn::RunPending ());
        EXPECT_TRUE (shown.empty ());
        // Contains passes when any one line of the debug output holds the text.
        EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains (HasSubstr ("a task of the add-on: ")));
        // The next choice reaches the service and opens its dialog.
        EXPECT_TRUE (Call (call.first, call.second).IsBool (true));
        EXPECT_NO_THROW (StandIn::RunPending ());
        EXPECT_EQ (1u, shown.size ());
    }
}

TEST_F (EditDialogsTest, TheActiveIssueIsWrittenWithEveryAbsentMemberAsNull)
{
    const std::string issue = Call ("editDialogGetActiveIssue").Text ();
    EXPECT_THAT (issue, HasSubstr (R"("Id":5001)"));
    EXPECT_THAT (issue, HasSubstr (R"("ClosingDate":null)"));
    // Answers true while issue 5001 is active; the check after ClearState shows that with no state
    // the active issue comes back as no value at all.
    EXPECT_TRUE (Call ("editDialogShowViewpoint", new JS::Value (30001)).IsBool (true));
    AppState::getInstance ()->ClearState ();
    EXPECT_TRUE (Call ("editDialogGetActiveIssue").IsNoValue ());
}

TEST_F (EditDialogsTest, PublishingOneIssueSendsItAndItsEditedPicturesAndSaysWhetherAllArrived)
{
    struct Case {
        const char* name;
        const char* failMethod;  // a refusal the service gives, or none
        std::string failPath;
        bool answer;
        std::size_t uploads;  // viewpoint uploads tried
    };
    // "PictureRefused" lets the issue through, tries the one picture upload and answers false;
    // "IssueRefused" stops before any upload, so none is tried.
    const Case cases[] = {
        {"Accepted", nullptr, "", true, 1},
        {"PictureRefused", "PUT", kEditIssuePath + "5001/Viewpoints/30001$", false, 1},
        {"IssueRefused", "PUT", kEditIssuePath + "5001$", false, 0},
    };
    const auto state = AppState::getInstance ();
    // The "drawn" suffix makes the edited picture differ from the service's own, so the upload
    // check tells them apart.
    const std::string picture = ServicePicture ("vp-30001") + "drawn";
    for (const Case& c : cases) {
        peer->Reset ();
        log.clear ();
        windows[1]->scripts.clear ();
        state->setIsInMultiEditMode (false);
        // The handle is sized to the picture and filled with its bytes, then saved as the altered
        // picture of viewpoint 30001, the one picture the upload should carry.
        GSHandle handle = BMAllocateHandle (static_cast<GSSize> (picture.size ()), 0, 0);
        std::copy (picture.begin (), picture.end (), *handle);
        state->SaveVpImage (30001, handle, "png");
        if (c.failMethod != nullptr)
            peer->Fail (c.failMethod, c.failPath, 500);
        // Only the Id is set; the check at the end shows that publishing leaves no copy of the
        // issue behind.
        corvanta::models::Issue asked;  // the availability questions' copy of the issue
        asked.Id.Set (5001);
        state->setCurrentIssue (asked);

        // The form leaves out the default viewpoint: the issue keeps its own.
        EXPECT_TRUE (Call ("editDialogPublish", Text (R"({"Title":"Sleeve missing","CustomAttributes":[)"
                                                      R"({"ProjectAttributeId":7,"Value":"x"}]})"))
                         .IsBool (c.answer))
            << c.name;
        const std::vector<RecordedRequest> updates = Sent ("PUT", kEditIssuePath + "5001");
        ASSERT_EQ (updates.size (), 1u) << c.name;
        EXPECT_THAT (updates[0].body, HasSubstr (R"("Title":"Sleeve missing")")) << c.name;
        // The form has no DefaultViewpointId, yet the request carries 30001; CustomAttributes from
        // the form is left out of the request.
        EXPECT_THAT (updates[0].body, HasSubstr (R"("DefaultViewpointId":30001)")) << c.name;
        EXPECT_THAT (updates[0].body, ::testing::Not (HasSubstr ("CustomAttributes"))) << c.name;
        const std::vector<RecordedRequest> uploads = Sent ("PUT", kEditIssuePath + "5001/Viewpoints/30001");
        ASSERT_EQ (uploads.size (), c.uploads) << c.name;
        if (c.uploads > 0) {
            std::vector<std::string> images;
            // Only parts with a file name are pictures; exactly one is expected, the edited bytes.
            for (const auto& part : uploads[0].parts) {
                if (part.fileName.has_value ())
                    images.push_back (part.bytes);
            }
            EXPECT_EQ (images, std::vector<std::string> {picture}) << c.name;
        }
        // Whatever the service said: the dialog closes, the list refreshes, the edits are gone.
        EXPECT_EQ (log, std::vector<std::string> {"hide 3"}) << c.name;
        EXPECT_EQ (ScriptsOf (1), std::vector<std::string> {"ApplyFilter();"}) << c.name;
        EXPECT_EQ (state->getAlteredVpImageKeys ().GetSize (), 0u) << c.name;
        EXPECT_FALSE (state->getCurrentIssueX ().HasValue ()) << c.name << ": a copy of the issue as it was";
    }
}

TEST_F (EditDialogsTest, PublishingSeveralIssuesPatchesAllOfThemAndSendsNoPicture)
{
    // The log is cleared after showing, so only the hide that publishing causes is checked.
    velmora::controllers::PaletteController::getInstance ()->Show (Window::MultiEditIssue);
    log.clear ();
    const auto state = AppState::getInstance ();
    state->setIsInMultiEditMode (true);
    // Three issues are set for the patch; the one set as current below is not the one sent alone.
    state->setCurrentIssueIds (GS::Array<GS::Int64> {5001, 5002, 5003});
    state->SaveVpImage (30001, BMAllocateHandle (4, 0, 0), "png");
    corvanta::models::Issue asked;  // the availability questions' copy of one of them
    asked.Id.Set (5002);
    state->setCurrentIssue (asked);
    EXPECT_TRUE (Call ("editDialogPublish", Text (R"({"Title":"ignored","StatusId":1302})")).IsBool (true));
    EXPECT_FALSE (state->getCurrentIssueX ().HasValue ());
    // kEditIssuePath is followed directly by an id elsewhere, so dropping its last character gives
    // the path of the issues as a whole.
    const std::vector<RecordedRequest> patches = Sent ("PATCH", kEditIssuePath.substr (0, kEditIssuePath.size () - 1));
    ASSERT_EQ (patches.size (), 1u);
    // Only StatusId becomes an operation; the form's Title does not appear, and the ids keep the
    // order they were set in.
    EXPECT_EQ (patches[0].body,
               R"({"IssueIds":[5001,5002,5003],"Operations":[{"op":"replace","path":"/StatusId","value":1302}]})");
    EXPECT_EQ (patches[0].status, 200);
    // No picture goes out, even though an altered picture was saved above.
    EXPECT_EQ (CountRequests ("PUT", "/Viewpoints/"), 0u);
    EXPECT_EQ (log, std::vector<std::string> {"hide 6"});
    EXPECT_EQ (state->getAlteredVpImageKeys ().GetSize (), 0u);

    // A refused patch makes the same call answer false.
    peer->Fail ("PATCH", ".*", 400);
    EXPECT_TRUE (Call ("editDialogPublish", Text (R"({"StatusId":1302})")).IsBool (false));
}

TEST_F (EditDialogsTest, WithoutAProjectNothingIsSentAndTheDialogStillCloses)
{
    AppState::getInstance ()->ClearState ();
    const std::size_t before = Recorded ().size ();
    // Answers false, sends no request, and still hides the dialog and refreshes window 1.
    EXPECT_TRUE (Call ("editDialogPublish", Text (R"({"Title":"x"})")).IsBool (false));
    EXPECT_EQ (Recorded ().size (), before);
    EXPECT_EQ (log, std::vector<std::string> {"hide 3"});
    EXPECT_EQ (ScriptsOf (1), std::vector<std::string> {"ApplyFilter();"});
}

TEST_F (EditDialogsTest, CancellingHidesTheDialogOfTheModeAndSendsNothing)
{
    const auto state = AppState::getInstance ();
    const std::size_t before = Recorded ().size ();
    for (const bool multi : {false, true}) {
        velmora::controllers::PaletteController::getInstance ()->Show (multi ? Window::MultiEditIssue
                                                                             : Window::EditIssue);
        log.clear ();
        state->setIsInMultiEditMode (multi);
        state->SaveVpImage (30001, BMAllocateHandle (4, 0, 0), "png");
        // SetImageLock answers true when it takes the lock; the second call below answers true
        // again only because cancelling emptied the locks.
        EXPECT_TRUE (state->SetImageLock (30002));
        EXPECT_TRUE (Call ("editDialogCancel").IsBool (true));
        EXPECT_EQ (log, std::vector<std::string> {multi ? "hide 6" : "hide 3"});
        EXPECT_EQ (state->getAlteredVpImageKeys ().GetSize (), 0u);
        EXPECT_TRUE (state->SetImageLock (30002)) << "the locks are emptied";
        // Released so that the next mode's SetImageLock starts from an empty lock.
        state->ReleaseImageLock (30002);
    }
    EXPECT_EQ (Recorded ().size (), before);
    // Cancelling sends nothing and runs no script in window 1, so the list is not refreshed.
    EXPECT_TRUE (ScriptsOf (1).empty ());
}

}  // namespace
