#include "PageFlowFixture.hpp"

#include <algorithm>
#include <regex>

#include "ACAPinc.h"
#include "BrowserWindowRegistrations.hpp"
#include "DGModule.hpp"
#include "SessionDeployment.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "StandIn/UserInput.hpp"
#include "StandIn/Windows.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "ctrl_PaletteController.hpp"
#include "modelviews/srv_RotationProvider.hpp"
#include "srv_AppState.hpp"

namespace pagetest {

namespace {

// The same module is passed to SetResourceString and RegisterBrowserWindows, so both refer to one
// module.
constexpr GSResModule kModule = 7;

// This is a single namespace-scope value shared by every fixture instance, and each SetUp
// overwrites it. UndoSteps drops this many leading entries.
std::size_t undoStepsBefore = 0;

std::string PageAddress (const char* file)
{
    return std::string ("https://") + sessiontest::kWebHost + "/" + file;
}

}  // namespace

void PageFlowTest::SetUp ()
{
    StandIn::Model::Reset ();
    StandIn::Model::SetEmbeddedLibrary (library.Path ());
    StandIn::ClearFailures ();
    StandIn::ClearReports ();
    StandIn::ClearWindowFailures ();
    StandIn::ClearPointInput ();
    velmora::services::RotationProvider::ResetOnDocumentChange ();
    // This is taken right after the model reset, so UndoSteps also counts any undoable command
    // that the rest of this SetUp runs (sign-in, project switch, palette).
    undoStepsBefore = StandIn::Model::UndoableCommands ().size ();
    StandIn::SetResourceString (kModule, 32000, 2, "Corvanta Connector");
    velmora::qvWebEngine::RegisterBrowserWindows (kModule);

    // The peer is created before the session because the session is built on *peer. Declaring peer
    // before session in the class makes the session destroyed first.
    peer = std::make_unique<testsupport::CloudPeer> ();
    session = std::make_unique<authtest::SignedInSession> (*peer);
    // A fatal failure here returns from SetUp, and gtest then skips the test body.
    ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
    // This is the same hub and project 101 that kProjectPath is built from, so Sent's patterns
    // match this project's requests.
    ASSERT_TRUE (velmora::services::WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) +
                                                                                R"(","ProjectId":101})"));

    velmora::controllers::PaletteController::getInstance ()->Show (velmora::qvWebEngine::PaletteIdentifiers::Issues);
    DG::Panel* panel = StandIn::FindPanel ("Haldorin Zuvane");
    ASSERT_NE (panel, nullptr);
    palette = StandIn::PageOf (*panel);
    palette->Navigate (PageAddress ("index.html"));
}

void PageFlowTest::TearDown ()
{
    // The palette is disposed before the failures are read, so window failures raised while
    // disposing are caught too.
    velmora::controllers::PaletteController::DispIfNeeded ();
    EXPECT_EQ (StandIn::WindowFailures (), std::vector<std::string> ());
    // Any user action still queued is run here so it cannot carry into the next test.
    StandIn::RunUserActions ();
}

StandIn::CallOutcome PageFlowTest::Palette (const char* function, const GS::Ref<JS::Base>& argument)
{
    // The page's script object is named "ACAPI". An empty argument means the function is called
    // without one.
    return palette->Call ("ACAPI", function, argument);
}

bool PageFlowTest::RunTasks (const std::function<void (StandIn::ScriptedEngine& page)>& inDialog)
{
    bool opened = false;
    // The action is queued before the tasks run. If a task opens a modal dialog, that dialog's
    // loop takes the action with the dialog on top. Otherwise it runs later at RunUserActions,
    // finds no dialog and returns, leaving opened false.
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        if (dialog == nullptr)
            return;
        opened = true;
        StandIn::ScriptedEngine* page = StandIn::PageOf (*dialog);
        ASSERT_NE (page, nullptr);
        page->Navigate (PageAddress ("createIssue.html"));
        // The journal length is taken after navigation, so only entries written by inDialog are
        // searched for a close request.
        const std::size_t journalBefore = StandIn::WindowJournal ().size ();
        if (inDialog)
            inDialog (*page);
        // A dialog the case left open would keep the loop running: close it and fail.
        const std::vector<std::string> journal = StandIn::WindowJournal ();
        const bool closing = std::any_of (
            journal.begin () + static_cast<long> (journalBefore), journal.end (),
            [] (const std::string& entry) { return entry.find ("PostCloseRequest") != std::string::npos; });
        if (!closing) {
            ADD_FAILURE () << "the dialog is still open after the user's actions";
            // Clicking the close box ends the dialog's loop, so RunPending can return instead of
            // waiting forever.
            StandIn::ClickCloseBox (*dialog);
        }
    });
    StandIn::RunPending ();
    StandIn::RunUserActions ();  // one the loop did not take: no dialog opened
    return opened;
}

void PageFlowTest::AnswerPoint (std::optional<API_Coord3D> point)
{
    if (point)
        StandIn::AnswerPointInput (*point);
    else
        StandIn::CancelPointInput ();
}

std::vector<std::string> PageFlowTest::PaletteScripts () const
{
    return palette->Scripts ();
}

std::vector<clienttest::RecordedRequest> PageFlowTest::Recorded () const
{
    return clienttest::ParseRecordedRequests (peer->Requests ());
}

std::vector<clienttest::RecordedRequest> PageFlowTest::Sent (const std::string& method,
                                                             const std::string& pathBelowProject) const
{
    // regex_match must match the whole path. For example, Sent ("GET", "/issues") accepts only the
    // path kProjectPath + "/issues", not one with a query or a deeper segment.
    const std::regex pattern (kProjectPath + pathBelowProject);
    std::vector<clienttest::RecordedRequest> matching;
    for (const clienttest::RecordedRequest& request : Recorded ()) {
        if (request.method == method && std::regex_match (request.path, pattern))
            matching.push_back (request);
    }
    return matching;
}

std::vector<std::string> PageFlowTest::UndoSteps ()
{
    const std::vector<std::string> all = StandIn::Model::UndoableCommands ();
    // std::min keeps the start inside the list. If the list is now shorter than the recorded
    // count, the result is empty rather than an iterator past the end.
    return std::vector<std::string> (all.begin () + static_cast<long> (std::min (undoStepsBefore, all.size ())),
                                     all.end ());
}

std::vector<API_Guid> PageFlowTest::ObjectElements ()
{
    GS::Array<API_Guid> elements;
    // This lists every object element with no filter. The EXPECT records a failed call but still
    // returns whatever list was filled.
    EXPECT_EQ (ACAPI_Element_GetElemList (API_ElemType (API_ObjectID), &elements, APIFilt_None, APINULLGuid), NoError);
    return std::vector<API_Guid> (elements.begin (), elements.end ());
}

std::string PageFlowTest::ViewpointPart (const clienttest::RecordedRequest& upload)
{
    // Only the first part named "viewpointInput" is returned; without one the answer is "".
    for (const clienttest::RecordedPart& part : upload.parts) {
        if (part.name == "viewpointInput")
            return part.bytes;
    }
    return "";
}

std::string PageFlowTest::ImagePart (const clienttest::RecordedRequest& upload)
{
    // The first part that carries a file name is taken as the image, whatever its part name.
    for (const clienttest::RecordedPart& part : upload.parts) {
        if (part.fileName.has_value ())
            return part.bytes;
    }
    return "";
}

}  // namespace pagetest
