// The comment, attachment and history page functions as a page of the add-on calls them through
// the script object, against the cloud peer after a real sign-in. The deployment (the peer on
// 127.0.0.1, pages from pages.test) is the program's, set up in SessionDeployment.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ClientPeerFixture.hpp"
#include "PageValues.hpp"
#include "ScriptedEngine.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "QuietBrowserWindow.hpp"
#include "bridge/AttachmentFile.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "srv_AppState.hpp"

namespace {

using clienttest::ParseRecordedRequests;
using clienttest::RecordedRequest;
using pagetest::Integer;
using pagetest::NumberAfter;
using pagetest::Text;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using velmora::services::AppState;

constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
// A second hub, used only to show that a request's own hub and project are ignored.
constexpr const char* kAlpine = "a8d3e6f1-27c4-4b9a-8e5d-71f0c3b2a946";
// Every issue request for project 101 of the signed-in hub starts with this prefix, followed by
// the issue id.
const std::string kIssuePath = std::string ("/v3/hubs/") + kNordbau + "/projects/101/Issues/";

// A window of the add-on's web host whose page is a scripted engine.
class PageWindow : public testsupport::QuietBrowserWindow {
public:
    // The page starts on the deployment's page host, so the callbacks accept calls from it. The
    // attachment test navigates elsewhere to show the refusal.
    PageWindow () : QuietBrowserWindow (true) { page.LoadURL ("https://pages.test/editIssue.html"); }
    // Reports the scripted engine's URL, so Navigate changes the origin the callbacks see.
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
};

class ConversationHandlersTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        const auto state = AppState::getInstance ();
        // The state is a process-wide singleton: clearing it first keeps a previous case's hub,
        // project or capture from leaking into this one.
        state->ClearState ();
        peer = std::make_unique<testsupport::CloudPeer> ();
        session = std::make_unique<authtest::SignedInSession> (*peer);
        ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
        // The current project is set through the same JSON entry a page uses, with project 101 of
        // the first hub.
        ASSERT_TRUE (velmora::services::WebIncommingInteractions::SetActiveProject (
            R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})"));
        // Registers the callback object bound to this window, so Call reaches the handlers under
        // test as a page would.
        window.page.RegisterObject (
            GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", &window)));
        // Cleared after sign-in, so only this case's reports and alerts are counted.
        StandIn::ClearReports ();
    }

    // Calls a function of the page's ACAPI object; an empty Ref passes no argument.
    StandIn::CallOutcome Call (const char* function, const GS::Ref<JS::Base>& argument = {})
    {
        return window.page.Call ("ACAPI", function, argument);
    }

    std::vector<RecordedRequest> Recorded () const { return ParseRecordedRequests (peer->Requests ()); }
    // Counts only requests whose path starts with /v3/ (rfind at position 0 is a prefix test).
    // Control and sign-in traffic is left out, so an unchanged count means nothing reached the
    // service's API.
    std::size_t ServiceRequestCount () const
    {
        std::size_t count = 0;
        for (const RecordedRequest& request : Recorded ())
            count += request.path.rfind ("/v3/", 0) == 0 ? 1 : 0;
        return count;
    }
    // Records a failure when nothing was recorded and returns an empty record instead of calling
    // back() on an empty vector.
    RecordedRequest Last () const
    {
        const std::vector<RecordedRequest> all = Recorded ();
        EXPECT_FALSE (all.empty ());
        return all.empty () ? RecordedRequest {} : all.back ();
    }
    // Asks the peer's control endpoint to drop the connection for requests matching method and
    // pathRegex. A 201 confirms that the rule was registered.
    void DropNextConnection (const std::string& method, const std::string& pathRegex) const
    {
        const std::string body = "{\"method\":" + testsupport::JsonQuote (method) +
                                 ",\"pathRegex\":" + testsupport::JsonQuote (pathRegex) + ",\"dropConnection\":true}";
        ASSERT_EQ (peer->Request ("POST", "/__control/fail", {{"Content-Type", "application/json"}}, body).status, 201);
    }

    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    PageWindow window;
};

TEST_F (ConversationHandlersTest, ListsComeFromTheCurrentProjectAsJsonArrays)
{
    struct Case {
        const char* function;
        GS::Ref<JS::Base> argument;
        std::string path;
        const char* holds;
    };
    // "HubId" and "ProjectId" of a request have no effect: the current ones are used.
    const std::string otherScope = R"("HubId":")" + std::string (kAlpine) + R"(","ProjectId":102)";
    const Case cases[] = {
        {"getIssueComments", Integer (5001), "5001/Comments", "\"Comment\":\"Checked in the model, confirmed.\""},
        {"getIssueComments", Integer (5003), "5003/Comments", ""},
        {"getViewpointComments", Text ("{" + otherScope + R"(,"IssueId":5001,"ViewpointId":30001})"),
         "5001/Viewpoints/30001/Comments", ""},
        {"getIssueAttachments", Integer (5001), "5001/Attachments", "\"Name\":\"clash-report-0001.txt\""},
        // The change sets alone, not the service's object around them.
        {"getHistory", Integer (5001), "5001/History", "\"ChangeType\":\"Created\""},
    };
    for (const Case& c : cases) {
        // An empty holds means the list is expected to be exactly "[]". Otherwise the answer must
        // contain that fragment.
        const std::string answer = Call (c.function, c.argument).Text ();
        EXPECT_THAT (answer, StartsWith ("[")) << c.function;
        if (*c.holds == '\0')
            EXPECT_EQ (answer, "[]") << c.function;
        else
            EXPECT_THAT (answer, HasSubstr (c.holds)) << c.function;
        EXPECT_EQ (Last ().path, kIssuePath + c.path) << c.function;

        // A refusal (500) is answered with the ordinary empty list, "[]".
        peer->Fail ("GET", ".*", 500);
        EXPECT_TRUE (Call (c.function, c.argument).IsText ("[]")) << c.function << " refused";
        // A host exception behind the call (the connection drops) is an alert, and undefined.
        DropNextConnection ("GET", ".*");
        EXPECT_TRUE (Call (c.function, c.argument).IsUndefined ()) << c.function << " dropped";
    }
    std::vector<std::string> alerts;
    for (const StandIn::Report& report : StandIn::Reports ())
        alerts.push_back (report.alert ? report.text.substr (0, 8) : "not an alert");
    // The alerts are counted as one per case, from the dropped call alone; the 500 refusal adds
    // none. Each alert's text starts with the eight characters "failed\n ".
    EXPECT_EQ (alerts, std::vector<std::string> (std::size (cases), "failed\n "));
}

TEST_F (ConversationHandlersTest, CommentsAreCreatedListedAndDeleted)
{
    // Without mentions the body is the text alone.
    const std::string made = Call ("createIssueComment", Text (R"({"IssueId":5003,"Comment":"Needs a sleeve",)"
                                                               R"("MentionedUsers":[],"MentionedTeams":[]})"))
                                 .Text ();
    EXPECT_THAT (made, HasSubstr ("\"Comment\":\"Needs a sleeve\""));
    RecordedRequest request = Last ();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.path, kIssuePath + "5003/Comments");
    EXPECT_EQ (request.body, R"({"Comment":"Needs a sleeve"})");
    // The new comment's id is read from the returned record and used for the list and delete
    // calls.
    const long comment = NumberAfter (made, "Id");
    EXPECT_THAT (Call ("getIssueComments", Integer (5003)).Text (), HasSubstr ("\"Id\":" + std::to_string (comment)));

    const std::string access = R"({"IssueId":5003,"CommentId":)" + std::to_string (comment) + "}";
    EXPECT_TRUE (Call ("deleteIssueComment", Text (access)).IsBool (true));
    EXPECT_EQ (Last ().method, "DELETE");
    EXPECT_EQ (Last ().path, kIssuePath + "5003/Comments/" + std::to_string (comment));
    // Deleting an already deleted comment answers false rather than true or undefined.
    EXPECT_TRUE (Call ("deleteIssueComment", Text (access)).IsBool (false)) << "deleted twice";
    EXPECT_TRUE (Call ("getIssueComments", Integer (5003)).IsText ("[]"));

    const std::string onView =
        Call ("createViewpointComment", Text (R"({"IssueId":5001,"ViewpointId":30002,"Comment":"Seen here",)"
                                              R"("MentionedUsers":[2],"MentionedTeams":[1701]})"))
            .Text ();
    EXPECT_THAT (onView, HasSubstr ("\"Comment\":\"Seen here\""));
    request = Last ();
    EXPECT_EQ (request.path, kIssuePath + "5001/Viewpoints/30002/Comments");
    EXPECT_EQ (request.body, R"({"Comment":"Seen here","MentionedUsers":[2],"MentionedTeams":[1701]})");
    const std::string viewAccess =
        R"({"IssueId":5001,"ViewpointId":30002,"CommentId":)" + std::to_string (NumberAfter (onView, "Id")) + "}";
    EXPECT_THAT (Call ("getViewpointComments", Text (viewAccess)).Text (), HasSubstr ("Seen here"));
    EXPECT_TRUE (Call ("deleteViewpointComment", Text (viewAccess)).IsBool (true));
    EXPECT_TRUE (Call ("getViewpointComments", Text (viewAccess)).IsText ("[]"));

    // A comment the service refuses (a user outside the project) is "", not a record.
    EXPECT_TRUE (
        Call ("createIssueComment", Text (R"({"IssueId":5001,"Comment":"x","MentionedUsers":[99]})")).IsText (""));
    EXPECT_EQ (Last ().status, 400);
}

TEST_F (ConversationHandlersTest, AnIncompleteRequestOrNoCurrentProjectSendsNothing)
{
    struct Case {
        const char* function;
        const char* argument;
        const char* failure;  // "[]", "" or "false"
    };
    // Each request lacks a field its function needs, or is not JSON. The expected answer is that
    // function's usual failure value: "[]" for lists, "" for creations, false for deletions.
    const Case incomplete[] = {
        {"getViewpointComments", R"({"IssueId":5001})", "[]"},
        {"getViewpointComments", "not json", "[]"},
        {"createIssueComment", R"({"Comment":"x"})", ""},
        {"createViewpointComment", R"({"IssueId":5001,"Comment":"x"})", ""},
        {"createAttachment", R"({"IssueId":5001,"Filename":"/etc/hostname"})", ""},
        {"createAttachment", R"({"IssueId":5001,"Mimetype":"text/plain"})", ""},
        {"createAttachment", R"({"Filename":"/etc/hostname","Mimetype":"text/plain"})", ""},
        {"deleteIssueComment", R"({"IssueId":5001})", "false"},
        {"deleteViewpointComment", R"({"IssueId":5001,"CommentId":70001})", "false"},
        {"deleteIssueAttachment", R"({"AttachmentId":80001})", "false"},
    };
    // Compares the outcome with false as a boolean, and with the other failure values as text.
    auto answersFailure = [this] (const char* function, const GS::Ref<JS::Base>& argument, const std::string& failure) {
        const StandIn::CallOutcome outcome = Call (function, argument);
        return failure == "false" ? outcome.IsBool (false) : outcome.IsText (failure.c_str ());
    };
    const std::size_t before = ServiceRequestCount ();
    for (const Case& c : incomplete)
        EXPECT_TRUE (answersFailure (c.function, Text (c.argument), c.failure)) << c.function << " " << c.argument;
    // No request reached the service for any incomplete case.
    EXPECT_EQ (ServiceRequestCount (), before);

    // Complete requests without a current hub and project.
    AppState::getInstance ()->ClearState ();
    const Case complete[] = {
        {"getViewpointComments", R"({"IssueId":5001,"ViewpointId":30001})", "[]"},
        {"createIssueComment", R"({"IssueId":5001,"Comment":"x"})", ""},
        {"createViewpointComment", R"({"IssueId":5001,"ViewpointId":30001,"Comment":"x"})", ""},
        {"createAttachment", R"({"IssueId":5001,"Filename":"/etc/hostname","Mimetype":"text/plain"})", ""},
        {"deleteIssueComment", R"({"IssueId":5001,"CommentId":70001})", "false"},
        {"deleteViewpointComment", R"({"IssueId":5001,"ViewpointId":30001,"CommentId":70001})", "false"},
        {"deleteIssueAttachment", R"({"IssueId":5001,"AttachmentId":80001})", "false"},
    };
    for (const Case& c : complete)
        EXPECT_TRUE (answersFailure (c.function, Text (c.argument), c.failure)) << c.function;
    // The list functions take the bare issue id as an integer rather than a JSON text.
    for (const char* list : {"getIssueComments", "getIssueAttachments", "getHistory"})
        EXPECT_TRUE (answersFailure (list, Integer (5001), "[]")) << list;
    EXPECT_EQ (ServiceRequestCount (), before);
}

TEST_F (ConversationHandlersTest, AnAttachmentArrivesByteForByteUnderItsFileName)
{
    // A folder inside the peer's own working directory, which the test may write to.
    const std::filesystem::path folder = std::filesystem::path (peer->Dir ().Path ()) / "x";
    std::filesystem::create_directories (folder);
    const std::string bytes = clienttest::SnapshotBytes ();
    // Written in binary mode so the bytes on disk equal bytes exactly, for the byte-for-byte check
    // below.
    std::ofstream (folder / "report.pdf", std::ios::binary) << bytes;

    const std::string stored =
        Call ("createAttachment", Text (R"({"IssueId":5001,"Filename":")" + (folder / "report.pdf").string () +
                                        R"(","Mimetype":"application/pdf"})"))
            .Text ();
    EXPECT_THAT (stored, HasSubstr ("\"Name\":\"report.pdf\""));
    const RecordedRequest request = Last ();
    EXPECT_EQ (request.path, kIssuePath + "5001/Attachments");
    // The upload must parse as multipart with one part named by the file name alone, not its full
    // path, and carry the given content type and bytes unchanged.
    EXPECT_TRUE (request.multipartError.empty ()) << request.multipartError;
    ASSERT_EQ (request.parts.size (), 1u);
    EXPECT_EQ (request.parts[0].name, "report.pdf");
    EXPECT_EQ (request.parts[0].contentType, "application/pdf");
    EXPECT_EQ (request.parts[0].bytes, bytes);
    EXPECT_THAT (peer->Uploads (), HasSubstr ("\"kind\":\"attachment\""));

    const long attachment = NumberAfter (stored, "Id");
    EXPECT_THAT (Call ("getIssueAttachments", Integer (5001)).Text (), HasSubstr ("report.pdf"));
    const std::string access = R"({"IssueId":5001,"AttachmentId":)" + std::to_string (attachment) + "}";
    EXPECT_TRUE (Call ("deleteIssueAttachment", Text (access)).IsBool (true));
    EXPECT_EQ (Last ().path, kIssuePath + "5001/Attachments/" + std::to_string (attachment));
    EXPECT_THAT (Call ("getIssueAttachments", Integer (5001)).Text (), ::testing::Not (HasSubstr ("report.pdf")));

    // A page from elsewhere cannot send the user's files.
    const std::size_t before = Recorded ().size ();
    // After navigation the page's origin is no longer the allowed one: the call is undefined and
    // no request is recorded.
    window.page.Navigate ("https://elsewhere.test/");
    EXPECT_TRUE (Call ("createAttachment", Text (R"({"IssueId":5001,"Filename":")" + (folder / "report.pdf").string () +
                                                 R"(","Mimetype":"application/pdf"})"))
                     .IsUndefined ());
    EXPECT_EQ (Recorded ().size (), before);
}

TEST_F (ConversationHandlersTest, AnAttachmentPathThatNamesNoAllowedFileSendsNothingAndMakesNothing)
{
    const std::filesystem::path folder = std::filesystem::path (peer->Dir ().Path ());
    std::filesystem::create_directories (folder / "sub");
    std::ofstream (folder / "report.pdf", std::ios::binary) << "bytes";
    std::ofstream (folder / "empty.pdf", std::ios::binary);
    // A named pipe, which the handler must not read.
    ASSERT_EQ (mkfifo ((folder / "pipe").c_str (), 0600), 0);
    // Sparse: one byte past the limit costs no disk.
    std::ofstream (folder / "large.bin", std::ios::binary);
    std::filesystem::resize_file (folder / "large.bin", velmora::services::AttachmentSizeLimit + 1);
    // The current folder is the one holding report.pdf, so the relative forms do name a real file.
    // Their refusal therefore comes from the path's form, not from the file being absent.
    ASSERT_EQ (chdir (folder.c_str ()), 0);

    const std::string f = folder.string ();
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"relative to the current folder", "report.pdf"},
        {"relative to the root", f.substr (1) + "/report.pdf"},
        {"relative with folders", "sub/../report.pdf"},
        {"..", f + "/sub/../report.pdf"},
        {".. at the end", f + "/sub/.."},
        {"folder", f + "/sub"},
        {"device", "/dev/zero"},
        {"pipe", f + "/pipe"},
        {"missing, in missing folders", f + "/missing/deeper/report.pdf"},
        {"empty", f + "/empty.pdf"},
        {"larger than the service takes", f + "/large.bin"},
    };
    const std::size_t before = ServiceRequestCount ();
    for (const Case& c : cases) {
        const std::string request =
            R"({"IssueId":5001,"Filename":")" + c.path + R"(","Mimetype":"application/octet-stream"})";
        EXPECT_TRUE (Call ("createAttachment", Text (request)).IsText ("")) << c.what;
    }
    EXPECT_EQ (ServiceRequestCount (), before);
    // A refused path produces no report at all: it is answered, not raised.
    EXPECT_TRUE (StandIn::Reports ().empty ()) << "a refused path is an answer, not a failure";
    // Checking the missing path must not create its folders.
    EXPECT_FALSE (std::filesystem::exists (folder / "missing")) << "the page's path made a folder";

    // The same file by its plain absolute path is sent.
    EXPECT_THAT (Call ("createAttachment",
                       Text (R"({"IssueId":5001,"Filename":")" + f + R"(/report.pdf","Mimetype":"text/plain"})"))
                     .Text (),
                 HasSubstr ("\"Name\":\"report.pdf\""));
}

// A host exception raised behind a function is no failure answer ("[]", "" or false) that the
// page could take for the service's: it is an alert with its message, and undefined.
TEST_F (ConversationHandlersTest, AHostExceptionBehindACallIsAnAlertAndUndefined)
{
    // A folder "." in the path: the host's file locations raise. (A list whose connection drops is
    // the same, above.)
    const std::string folder = peer->Dir ().Path ();
    std::ofstream (folder + "/report.pdf", std::ios::binary) << "bytes";
    const std::size_t before = ServiceRequestCount ();
    // The path contains a "." folder, which makes the host's file locations raise. The call
    // answers undefined instead of "".
    EXPECT_TRUE (Call ("createAttachment",
                       Text (R"({"IssueId":5001,"Filename":")" + folder + R"(/./report.pdf","Mimetype":"text/plain"})"))
                     .IsUndefined ());
    const std::vector<StandIn::Report> reports = StandIn::Reports ();
    ASSERT_EQ (reports.size (), 1u);
    EXPECT_TRUE (reports[0].alert);
    // The alert's text is "failed", a line break, then the host's message quoting the path as
    // given.
    EXPECT_EQ (reports[0].text, "failed\n Not a path: " + folder + "/./report.pdf");
    EXPECT_EQ (ServiceRequestCount (), before) << "nothing was sent";
}

// The same alert for a path made to fake the host's lines: the host prints it on one line, its
// CR, LF, ESC and BEL escaped, with the add-on's own line break in it.
TEST_F (ConversationHandlersTest, AnAlertQuotingAForgedPathIsOneLineOfTheHostsOutput)
{
    // As the page's JSON carries them.
    const std::string path = peer->Dir ().Path () + R"(/./a\r\nAlert: publication done\u001b]0;owned\u0007.pdf)";
    // With echo on, each report is printed to stdout as the host prints it, which is what is
    // captured here.
    StandIn::SetReportEcho (true);
    ::testing::internal::CaptureStdout ();
    const bool undefined =
        Call ("createAttachment", Text (R"({"IssueId":5001,"Filename":")" + path + R"(","Mimetype":"text/plain"})"))
            .IsUndefined ();
    const std::string printed = ::testing::internal::GetCapturedStdout ();
    StandIn::SetReportEcho (false);
    EXPECT_TRUE (undefined);
    // One printed line ending in a single newline. The add-on's own line break appears as
    // backslash-n, and the path's control characters appear as \r, \n, \x1b and \x07.
    EXPECT_EQ (printed, "Alert: failed\\n Not a path: " + peer->Dir ().Path () +
                            "/./a\\r\\nAlert: publication done\\x1b]0;owned\\x07.pdf\n");
}

}  // namespace
