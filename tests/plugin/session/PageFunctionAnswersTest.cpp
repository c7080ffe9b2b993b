// Every function of the page script object called from the issue palette's page, in the object's
// order, each with an argument of its kind, in one state where each answers at once: signed out,
// no current hub or project, the stand-in's empty model with the 3D window in front, the cloud
// peer as the service. Each answer must have its function's result kind and, where that state
// fixes it, its value.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "BrowserWindowRegistrations.hpp"
#include "ClientPeerFixture.hpp"
#include "DGModule.hpp"
#include "PageValues.hpp"
#include "ScriptedEngine.hpp"
#include "SessionDeployment.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "StandIn/UserInput.hpp"
#include "StandIn/Windows.hpp"
#include "TempDir.hpp"
#include "ctrl_PaletteController.hpp"
#include "lgx_EditImageWorkers.hpp"
#include "srv_AppState.hpp"

namespace {

using pagetest::Integer;
using pagetest::Text;
using StandIn::CallOutcome;

constexpr GSResModule kModule = 7;
// SetUp registers this as the resource string, and the table expects getVersionInfo to answer
// exactly this text.
constexpr const char* kVersionText = "Corvanta Connector";
constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
// This is how long TearDown waits for the edit-image workers to finish before failing.
constexpr std::chrono::milliseconds kBound {2000};

// What a page sees, for messages.
std::string Describe (const CallOutcome& outcome)
{
    // The checks run in this order so that type is read only from a found, non-escaped result that
    // is a value and not an array or object.
    if (!outcome.found)
        return "no such function";
    if (outcome.escaped)
        return "escaped: " + outcome.escapedWhat;
    if (outcome.result.IsNull ())
        return "no value";
    // DynamicCast yields null when the result is an array or object rather than a plain value.
    const GS::Ref<JS::Value> value = GS::DynamicCast<JS::Value> (outcome.result);
    if (value == nullptr)
        return "an array or object";
    switch (value->GetType ()) {
    case JS::Value::UNDEFINED:
        return "undefined";
    case JS::Value::BOOL:
        return std::string ("boolean ") + (value->GetBool () ? "true" : "false");
    case JS::Value::INTEGER:
        return "integer " + std::to_string (value->GetInteger ());
    case JS::Value::STRING:
        return "text \"" + outcome.Text () + "\"";
    default:
        return "another kind of value";
    }
}

bool IsTextValue (const CallOutcome& outcome)
{
    // A call that was not found or that escaped counts as non-text, so Text () is never consulted
    // for it.
    const GS::Ref<JS::Value> value =
        outcome.found && !outcome.escaped ? GS::DynamicCast<JS::Value> (outcome.result) : GS::Ref<JS::Value> ();
    return value != nullptr && value->GetType () == JS::Value::STRING;
}

// A row's answer: its kind, and its value where the state fixes it.
struct Answer {
    // Describes the expected answer in failure messages; holds does the actual check.
    std::string what;
    std::function<bool (const CallOutcome&)> holds;
};

Answer Boolean (bool value)
{
    return {std::string ("boolean ") + (value ? "true" : "false"),
            [value] (const CallOutcome& o) { return o.IsBool (value); }};
}

Answer IntegerAnswer (GS::Int32 value)
{
    return {"integer " + std::to_string (value), [value] (const CallOutcome& o) { return o.IsInteger (value); }};
}

Answer TextAnswer (const std::string& value)
{
    // The value is captured by copy, so the c_str passed to IsText stays valid for as long as the
    // lambda lives.
    return {"text \"" + value + "\"", [value] (const CallOutcome& o) { return o.IsText (value.c_str ()); }};
}

// Text longer than the prefix it begins with (any non-empty text for an empty prefix).
Answer TextStarting (const std::string& prefix)
{
    return {"text beginning \"" + prefix + "\" and going on", [prefix] (const CallOutcome& o) {
                // rfind with position 0 only tests for the prefix at the start. With the prefix
                // "data:image/png;base64, ", that exact text alone fails, because at least one
                // character must follow.
                return IsTextValue (o) && o.Text ().size () > prefix.size () && o.Text ().rfind (prefix, 0) == 0;
            }};
}

Answer TextOneOf (const std::vector<std::string>& values)
{
    return {"one of the texts given", [values] (const CallOutcome& o) {
                // The whole text must equal one entry; "true " or "TRUE" would fail.
                return IsTextValue (o) && std::find (values.begin (), values.end (), o.Text ()) != values.end ();
            }};
}

// JSON text of an object that holds at least these members.
Answer JsonObject (const std::vector<std::string>& members = {})
{
    return {"JSON object text", [members] (const CallOutcome& o) {
                rapidjson::Document document;
                // Non-text answers, unparsable text and JSON that is not an object fail before any
                // member is looked at.
                if (!IsTextValue (o) || document.Parse (o.Text ().c_str ()).HasParseError () || !document.IsObject ())
                    return false;
                // Only top-level members are checked and extra ones are allowed. For example,
                // {"ModelName":"x","Other":1} passes JsonObject ({"ModelName"}).
                for (const std::string& member : members) {
                    if (!document.HasMember (member.c_str ()))
                        return false;
                }
                return true;
            }};
}

Answer JsonArray ()
{
    return {"JSON array text", [] (const CallOutcome& o) {
                rapidjson::Document document;
                // Any array passes, including the empty "[]".
                return IsTextValue (o) && !document.Parse (o.Text ().c_str ()).HasParseError () && document.IsArray ();
            }};
}

Answer UndefinedAnswer ()
{
    // A JS undefined value is a value, unlike NoValueAnswer's null result; Describe likewise tells
    // "undefined" from "no value".
    return {"undefined", [] (const CallOutcome& o) { return o.IsUndefined (); }};
}

Answer NoValueAnswer ()
{
    return {"no value", [] (const CallOutcome& o) { return o.IsNoValue (); }};
}

GS::Ref<JS::Base> IntegerArray (std::vector<GS::Int32> values)
{
    // For example, IntegerArray ({12, 13}) builds the two-element array used as editIssues'
    // argument.
    auto* array = new JS::Array ();
    for (const GS::Int32 value : values)
        array->AddItem (new JS::Value (value));
    return array;
}

struct Row {
    // This must be spelled exactly as the function is named on the page's "ACAPI" object, both for
    // the order check and for the call.
    const char* name;
    GS::Ref<JS::Base> argument;  // empty: the function takes none
    Answer answer;
};

class PageFunctionAnswersTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::Model::Reset ();
        StandIn::Model::SetEmbeddedLibrary (library.Path ());
        StandIn::ClearFailures ();
        StandIn::ClearReports ();
        StandIn::ClearWindowFailures ();
        StandIn::ClearPointInput ();
        const auto state = velmora::services::AppState::getInstance ();
        // Clearing the state leaves no hub or project current.
        state->ClearState ();
        // The clipping-area-only state starts false, which the table's getClippingAreaOnlyState
        // and toggle rows rely on.
        state->setClippingAreaOnlyState (false);
        StandIn::SetResourceString (kModule, 32000, 2, kVersionText);
        velmora::qvWebEngine::RegisterBrowserWindows (kModule);
        peer = std::make_unique<testsupport::CloudPeer> ();
        // The switches are kept as a member for the whole case. The add-on then trusts the peer
        // without signing in, so every function is called signed out.
        trust = authtest::PointAddOnAt (*peer);

        velmora::controllers::PaletteController::getInstance ()->Show (
            velmora::qvWebEngine::PaletteIdentifiers::Issues);
        DG::Panel* panel = StandIn::FindPanel ("Haldorin Zuvane");
        ASSERT_NE (panel, nullptr);
        palette = StandIn::PageOf (*panel);
        ASSERT_NE (palette, nullptr);
        palette->Navigate (std::string ("https://") + sessiontest::kWebHost + "/index.html");
    }

    void TearDown () override
    {
        // Nothing posted or started by the calls may outlive the case. Without a project the posted
        // tasks of creating and editing open no dialog; the empty publication ends in its export
        // overview, which the user closes.
        std::vector<std::string> opened;
        // After closing the top dialog, the action re-posts itself, so a dialog opened by the next
        // task is closed as well. It stops once no modal dialog is on top. It captures itself by
        // reference, which holds because closeDialog outlives both RunUserActions calls.
        std::function<void ()> closeDialog = [&] {
            if (DG::ModalDialog* dialog = StandIn::TopModalDialog ()) {
                opened.push_back (dialog->GetTitle ().ToUtf8 ());
                StandIn::ClickCloseBox (*dialog);
                StandIn::PostUserAction (closeDialog);  // for the next one
            }
        };
        StandIn::PostUserAction (closeDialog);
        StandIn::RunPending ();
        StandIn::RunUserActions ();
        const auto workers = velmora::logic::EditImageWorkers::getInstance ();
        // RunUntil fails the EXPECT when workers are still running after kBound.
        EXPECT_TRUE (StandIn::RunUntil ([&] { return workers->Running () == 0; }, kBound));
        // A second round runs tasks that the finishing workers posted, so they close their dialogs
        // too.
        StandIn::RunPending ();
        StandIn::RunUserActions ();
        // Every dialog title was recorded; only the export overview may open without a project.
        for (const std::string& title : opened)
            EXPECT_EQ (title, "Export Overview") << "a posted task opened a dialog without a project";
        EXPECT_EQ (StandIn::WindowFailures (), std::vector<std::string> ());
        // The palette is disposed only after everything it posted has run.
        velmora::controllers::PaletteController::DispIfNeeded ();
    }

    testsupport::TempDir library;
    std::unique_ptr<testsupport::CloudPeer> peer;
    authtest::DeploymentSwitches trust;  // the add-on trusts the peer, never signing in
    StandIn::ScriptedEngine* palette = nullptr;
};

TEST_F (PageFunctionAnswersTest, EveryFunctionAnswersWithItsKindSignedOutWithoutAProject)
{
    const std::string project = R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})";
    const std::string viewpoint = R"({"IssueId":12,"ViewPointId":7})";
    const std::string access = R"({"IssueId":12,"ViewpointId":7,"CommentId":3,"AttachmentId":4})";
    const std::string comment = R"({"IssueId":12,"ViewpointId":7,"Comment":"Clash at the stair core"})";
    const std::string issueForm = R"({"Title":"Clash at the stair core","Views":[]})";
    // The rows must list the object's functions in the object's order. The calls share one state,
    // so an earlier row can fix a later one: setActiveProject answers false, so later rows still
    // run without a project.
    const Row rows[] = {
        {"getVersionInfo", {}, TextAnswer (kVersionText)},
        {"getSpherePlaced", {}, IntegerAnswer (0)},
        {"setWindowTitle", Text ("Issues"), Boolean (true)},
        {"getLocalDateFormat", {}, TextStarting ("")},
        {"getAuthInfos", {}, TextAnswer (R"({"Token":"","RefreshToken":""})")},
        {"getArchicadVersion", {}, JsonObject ({"ArchicadVersion"})},
        {"fetch", Text (R"({"url":"https://elsewhere.example/","method":"GET"})"),
         TextAnswer (R"({"Code":0,"Body":""})")},
        {"getHubs", {}, TextAnswer ("[]")},
        {"getProjects", Text (kNordbau), TextAnswer ("[]")},
        {"getProject", Text (project), TextAnswer ("")},
        {"setActiveProject", Text (project), Boolean (false)},
        {"getIssues", Text (R"({"Page":1})"), TextAnswer ("")},
        {"getUserInfo", {}, TextAnswer ("")},
        {"getClippingAreaOnlyState", {}, Boolean (false)},
        {"toggleClippingAreaOnlyState", {}, Boolean (true)},
        {"issueQuickUpdate", Text (R"({"IssueId":12,"StatusId":2})"), Boolean (false)},
        {"getUiActions", {}, JsonObject ({"CanCreateIssue", "CanCreateIssueFromViews"})},
        {"getIssueActions", Text (viewpoint), TextAnswer ("{}")},
        {"getViewpointActions", Text (viewpoint), TextAnswer ("{}")},
        {"createIssue", {}, Boolean (true)},
        {"createIssueFromLocation", {}, Boolean (true)},
        {"createIssueFromViews", {}, Boolean (true)},
        {"editIssue", Integer (12), Boolean (true)},
        {"openViewpoints", Integer (12), Boolean (false)},
        {"editIssues", IntegerArray ({12, 13}), Boolean (true)},
        {"openViewpoint", Text (viewpoint), Boolean (false)},
        {"togglePinpoints", Integer (12), Boolean (false)},
        {"restoreViewstate", Text (viewpoint), Boolean (false)},
        {"openIssueOnWeb", Integer (12), Boolean (false)},
        {"isolate", Text (viewpoint), Boolean (false)},
        {"archiveIssue", Integer (12), Boolean (false)},
        {"addViewpointFromLocation", Integer (12), Boolean (false)},
        {"addViewpointFromView", Integer (12), Boolean (false)},
        {"updateViewpoint", Text (viewpoint), Boolean (false)},
        {"showAllClashPinPoints", {}, Boolean (true)},
        {"hideAllClashPinPoints", {}, Boolean (true)},
        {"cancelCreateIssueDialog", {}, Boolean (true)},
        {"extractViewpoint", {}, TextStarting ("data:image/png;base64, ")},
        {"getActiveProject", {}, TextAnswer ("")},
        // Nothing was sent: the failure is the page's to see.
        {"confirmCreateIssueDialog", Text (issueForm), Boolean (false)},
        {"setIssueImage", Text ("iVBORw0KGgo="), Boolean (true)},
        {"editDialogGetActiveIssue", {}, NoValueAnswer ()},
        {"editDialogShowViewpoint", Integer (7), Boolean (true)},
        {"editDialogModifyViewpointImage", Integer (7), TextAnswer ("")},
        {"editDialogPublish", Text (R"({"Title":"Clash at the stair core"})"), Boolean (false)},
        {"editDialogCancel", {}, Boolean (true)},
        {"viewpointDialogCancel", {}, Boolean (true)},
        {"getIssueComments", Integer (12), TextAnswer ("[]")},
        {"getViewpointComments", Text (access), TextAnswer ("[]")},
        {"getIssueAttachments", Integer (12), TextAnswer ("[]")},
        {"getHistory", Integer (12), TextAnswer ("[]")},
        {"createIssueComment", Text (comment), TextAnswer ("")},
        {"createViewpointComment", Text (comment), TextAnswer ("")},
        {"createAttachment", Text (R"({"IssueId":12,"Filename":"/tmp/note.txt","Mimetype":"text/plain"})"),
         TextAnswer ("")},
        {"deleteIssueComment", Text (access), Boolean (false)},
        {"deleteViewpointComment", Text (access), Boolean (false)},
        {"deleteIssueAttachment", Text (access), Boolean (false)},
        {"exp_GetTranslators", {}, JsonArray ()},
        {"exp_GetIfcViewsToExport", {}, JsonArray ()},
        {"exp_GetRevisions", {}, JsonArray ()},
        {"exp_GetPdfViewsToExport", {}, JsonArray ()},
        {"exp_GetModelName", {}, JsonObject ({"ModelName"})},
        {"exp_CancelDialog", {}, Boolean (true)},
        {"exp_Publish", Text (R"({"Pdfs":[],"Disciplines":[]})"), Boolean (true)},
        {"exp_testBool", {}, Boolean (true)},
        {"exp_ProgressUpdate", {}, TextOneOf ({"true", "false"})},
        {"exp_GetExportStatus", {}, JsonArray ()},
        {"exp_CloseExportStatus", {}, UndefinedAnswer ()},
        {"crt_views_GetAvailableViews", {}, JsonArray ()},
        {"crt_views_cancelDialog", {}, Boolean (true)},
        {"crt_views_Publish", Text (issueForm), Boolean (true)},
        {"logout", {}, Boolean (true)},
    };

    std::vector<std::string> names;
    for (const Row& row : rows)
        names.push_back (row.name);
    // The whole name lists are compared, so a missing, extra, renamed or reordered function fails
    // here before any call is made.
    ASSERT_EQ (names, palette->FunctionNames ("ACAPI")) << "the table is the object's functions in their order";

    for (const Row& row : rows) {
        // Attaches the row's name to every failure reported in this iteration.
        SCOPED_TRACE (row.name);
        const CallOutcome outcome = palette->Call ("ACAPI", row.name, row.argument);
        EXPECT_TRUE (row.answer.holds (outcome)) << "expected " << row.answer.what << ", got " << Describe (outcome);
    }

    // Every answer came from the function itself, not from a caught failure or a dialog left open.
    for (const StandIn::Report& report : StandIn::Reports ())
        EXPECT_FALSE (report.alert) << report.text;
    EXPECT_EQ (StandIn::WindowFailures (), std::vector<std::string> ());
    // Without a project nothing was asked below a project: the hubs and projects, the project that
    // "getProject" names, and the sign-out are all the service heard of.
    const std::regex belowAProject ("/v3/hubs/[^/]+/projects/[^/]+/.*");
    for (const clienttest::RecordedRequest& request : clienttest::ParseRecordedRequests (peer->Requests ()))
        EXPECT_FALSE (std::regex_match (request.path, belowAProject)) << request.method << " " << request.path;
}

}  // namespace
