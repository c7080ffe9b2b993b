// The page script object "ACAPI" as a page calls it through the scripted engine: argument
// conversions, result kinds, the guard that keeps every exception from the page's engine, and
// pages from elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptedEngine.hpp"
#include "QuietBrowserWindow.hpp"
#include "WindowTestSetup.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/CallbackNames.hpp"
#include "bridge/CallbackTable.hpp"
#include "bridge/JsonResults.hpp"
#include "models/HostInfo.hpp"
#include "StandIn/Host.hpp"

namespace {

using velmora::controllers::BrowserCallbacksJS;
using namespace windowtests;

// A window whose page is a scripted engine; it records its title.
class PageWindow : public testsupport::QuietBrowserWindow {
public:
    PageWindow () : QuietBrowserWindow (false) {}
    void SetTitle (const GS::UniString& newTitle) override { title = newTitle.ToUtf8 (); }
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
    std::string title = "Original";
};

class ScriptObjectTest : public WindowTest {
protected:
    void SetUp () override
    {
        WindowTest::SetUp ();
        window.page.RegisterObject (GS::Ref<JS::Object> (BrowserCallbacksJS::GenerateCBObject (VersionText, &window)));
        window.page.LoadURL (Page ("index.html").c_str ());
        window.page.RegisterObject (testObject);
    }

    // Adds a function to the page's object, guarded as every function of the object is.
    void AddFunction (const char* name, velmora::bridge::Body body)
    {
        testObject->AddItem (
            GS::Ref<JS::Function> (new JS::Function (name, velmora::bridge::Guarded (name, &window, body))));
    }

    static std::vector<std::string> ReportTexts (bool alerts)
    {
        std::vector<std::string> texts;
        for (const StandIn::Report& r : StandIn::Reports ()) {
            if (r.alert == alerts)
                texts.push_back (r.text);
        }
        return texts;
    }

    PageWindow window;
    GS::Ref<JS::Object> testObject {new JS::Object ("Test")};
};

GS::Ref<JS::Base> ArrayOf (std::vector<GS::Ref<JS::Base>> items)
{
    auto* array = new JS::Array ();
    for (const auto& item : items)
        array->AddItem (item);
    return array;
}

TEST (ScriptObjectTableTest, RowsSitAtTheirPlacesInAscendingOrder)
{
    int last = 0;
    for (const auto& row : velmora::bridge::CallbackRows ()) {
        EXPECT_GT (row.number, last);
        EXPECT_LE (row.number, velmora::bridge::CallbackCount);
        last = row.number;
    }
    EXPECT_STREQ (velmora::bridge::CallbackName (1), "getVersionInfo");
    EXPECT_STREQ (velmora::bridge::CallbackName (68), "exp_CloseExportStatus");
    EXPECT_STREQ (velmora::bridge::CallbackName (72), "logout");
    EXPECT_THROW (velmora::bridge::CallbackName (73), std::out_of_range);
}

TEST_F (ScriptObjectTest, TheObjectHoldsTheFunctionsWithHandlersInTheirFixedOrder)
{
    std::vector<std::string> expected;
    for (const auto& row : velmora::bridge::CallbackRows ())
        expected.push_back (velmora::bridge::CallbackName (row.number));
    EXPECT_EQ (window.page.FunctionNames ("ACAPI"), expected);
    // Every function of the object has its handler: the names are the whole fixed list.
    ASSERT_EQ (expected.size (), static_cast<std::size_t> (velmora::bridge::CallbackCount));
    for (int number = 1; number <= velmora::bridge::CallbackCount; ++number)
        EXPECT_EQ (expected[static_cast<std::size_t> (number - 1)], velmora::bridge::CallbackName (number));
    EXPECT_EQ (expected, (std::vector<std::string> {"getVersionInfo",
                                                    "getSpherePlaced",
                                                    "setWindowTitle",
                                                    "getLocalDateFormat",
                                                    "getAuthInfos",
                                                    "getArchicadVersion",
                                                    "fetch",
                                                    "getHubs",
                                                    "getProjects",
                                                    "getProject",
                                                    "setActiveProject",
                                                    "getIssues",
                                                    "getUserInfo",
                                                    "getClippingAreaOnlyState",
                                                    "toggleClippingAreaOnlyState",
                                                    "issueQuickUpdate",
                                                    "getUiActions",
                                                    "getIssueActions",
                                                    "getViewpointActions",
                                                    "createIssue",
                                                    "createIssueFromLocation",
                                                    "createIssueFromViews",
                                                    "editIssue",
                                                    "openViewpoints",
                                                    "editIssues",
                                                    "openViewpoint",
                                                    "togglePinpoints",
                                                    "restoreViewstate",
                                                    "openIssueOnWeb",
                                                    "isolate",
                                                    "archiveIssue",
                                                    "addViewpointFromLocation",
                                                    "addViewpointFromView",
                                                    "updateViewpoint",
                                                    "showAllClashPinPoints",
                                                    "hideAllClashPinPoints",
                                                    "cancelCreateIssueDialog",
                                                    "extractViewpoint",
                                                    "getActiveProject",
                                                    "confirmCreateIssueDialog",
                                                    "setIssueImage",
                                                    "editDialogGetActiveIssue",
                                                    "editDialogShowViewpoint",
                                                    "editDialogModifyViewpointImage",
                                                    "editDialogPublish",
                                                    "editDialogCancel",
                                                    "viewpointDialogCancel",
                                                    "getIssueComments",
                                                    "getViewpointComments",
                                                    "getIssueAttachments",
                                                    "getHistory",
                                                    "createIssueComment",
                                                    "createViewpointComment",
                                                    "createAttachment",
                                                    "deleteIssueComment",
                                                    "deleteViewpointComment",
                                                    "deleteIssueAttachment",
                                                    "exp_GetTranslators",
                                                    "exp_GetIfcViewsToExport",
                                                    "exp_GetRevisions",
                                                    "exp_GetPdfViewsToExport",
                                                    "exp_GetModelName",
                                                    "exp_CancelDialog",
                                                    "exp_Publish",
                                                    "exp_testBool",
                                                    "exp_ProgressUpdate",
                                                    "exp_GetExportStatus",
                                                    "exp_CloseExportStatus",
                                                    "crt_views_GetAvailableViews",
                                                    "crt_views_cancelDialog",
                                                    "crt_views_Publish",
                                                    "logout"}));
}

TEST_F (ScriptObjectTest, ArgumentsConvertByKind)
{
    struct Case {
        const char* what;
        GS::Ref<JS::Base> argument;
        const char* text;  // GetStringFromJavaScriptVariable
        long number;       // GetLongFromJavaScriptVariable
    };
    const Case cases[] = {
        {"integer", new JS::Value (12), "", 12},
        {"negative integer", new JS::Value (-2147483647 - 1), "", -2147483648L},
        {"text", new JS::Value ("12"), "12", 0},
        {"boolean", new JS::Value (true), "", 0},
        {"double", new JS::Value (12.5), "", 0},
        {"undefined", new JS::Value (), "", 0},
        {"absent", GS::Ref<JS::Base> (), "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ (BrowserCallbacksJS::GetStringFromJavaScriptVariable (c.argument), GS::UniString (c.text)) << c.what;
        EXPECT_EQ (BrowserCallbacksJS::GetLongFromJavaScriptVariable (c.argument), c.number) << c.what;
    }

    const GS::Array<long> mixed = BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (ArrayOf (
        {new JS::Value (5), new JS::Value ("6"), new JS::Value (true), GS::Ref<JS::Base> (), new JS::Value (-7)}));
    ASSERT_EQ (mixed.GetSize (), 2u);
    EXPECT_EQ (mixed[0], 5);
    EXPECT_EQ (mixed[1], -7);
    EXPECT_EQ (BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (ArrayOf ({})).GetSize (), 0u);

    struct Raising {
        const char* what;
        std::function<void ()> convert;
        const char* message;
    };
    const GS::Ref<JS::Base> nested = ArrayOf ({new JS::Value (1), ArrayOf ({new JS::Value (2)})});
    const Raising raising[] = {
        {"text from an array", [&] { BrowserCallbacksJS::GetStringFromJavaScriptVariable (nested); }, "Bad cast."},
        {"integer from an object", [] { BrowserCallbacksJS::GetLongFromJavaScriptVariable (new JS::Object ("o")); },
         "Bad cast."},
        {"array holding an array", [&] { BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (nested); },
         "Bad cast."},
        {"array from a single number",
         [] { BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (new JS::Value (5)); }, "Bad cast."},
        {"array from nothing", [] { BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable ({}); }, "Null reference."},
    };
    for (const Raising& r : raising) {
        try {
            r.convert ();
            ADD_FAILURE () << r.what << ": nothing raised";
        } catch (const GS::GeneralException& e) {
            EXPECT_STREQ (e.GetMessage (), r.message) << r.what;
        }
    }

    EXPECT_TRUE (GS::DynamicCast<JS::Value> (BrowserCallbacksJS::ConvertToJavaScriptVariable (true))->GetBool ());
    EXPECT_EQ (GS::DynamicCast<JS::Value> (BrowserCallbacksJS::ConvertToJavaScriptVariable (GS::UniString ("t")))
                   ->GetString (),
               GS::UniString ("t"));
}

TEST_F (ScriptObjectTest, APageGetsEachResultKind)
{
    using namespace velmora::bridge;
    velmora::webmodels::response::AuthenticationTokenInfo record;
    record.Token.Set ("t");
    const GS::Optional<velmora::webmodels::response::AuthenticationTokenInfo> some (record), none;
    AddFunction ("record", [&] (const GS::Ref<JS::Base>&) { return JsonResult (record); });
    AddFunction ("optionalRecord", [&] (const GS::Ref<JS::Base>&) { return JsonOrEmptyResult (none); });
    AddFunction ("recordOrNothing", [&] (const GS::Ref<JS::Base>& a) {
        return JsonOrNoValueResult (BrowserCallbacksJS::GetLongFromJavaScriptVariable (a) == 1 ? some : none);
    });
    AddFunction ("number", WithInteger ([] (long n) { return IntegerResult (static_cast<GS::Int32> (n * 2)); }));
    AddFunction ("count", WithIntegerArray ([] (const GS::Array<long>& a) {
                     return IntegerResult (static_cast<GS::Int32> (a.GetSize ()));
                 }));

    EXPECT_TRUE (window.page.Call ("ACAPI", "exp_testBool").IsBool (true));
    EXPECT_TRUE (window.page.Call ("ACAPI", "getVersionInfo").IsText (VersionText));
    EXPECT_TRUE (window.page.Call ("ACAPI", "exp_CloseExportStatus").IsUndefined ());
    EXPECT_TRUE (window.page.Call ("Test", "record").IsText (R"({"Token":"t"})"));
    EXPECT_TRUE (window.page.Call ("Test", "optionalRecord").IsText (""));
    EXPECT_TRUE (window.page.Call ("Test", "recordOrNothing", new JS::Value (1)).IsText (R"({"Token":"t"})"));
    EXPECT_TRUE (window.page.Call ("Test", "recordOrNothing", new JS::Value (0)).IsNoValue ());
    EXPECT_TRUE (window.page.Call ("Test", "number", new JS::Value (21)).IsInteger (42));
    EXPECT_TRUE (window.page.Call ("Test", "number", new JS::Value ("21")).IsInteger (0));
    EXPECT_TRUE (
        window.page.Call ("Test", "count", ArrayOf ({new JS::Value (5), new JS::Value ("6"), new JS::Value (7)}))
            .IsInteger (2));
    EXPECT_TRUE (StandIn::Reports ().empty ());
}

TEST_F (ScriptObjectTest, APageReadsTheUserDatePattern)
{
    const char* saved = std::getenv ("LC_ALL");
    const std::string before = saved != nullptr ? saved : "";
    setenv ("LC_ALL", "C", 1);  // the C locale writes 10/23/67
    const StandIn::CallOutcome pattern = window.page.Call ("ACAPI", "getLocalDateFormat", new JS::Value ("ignored"));
    if (saved != nullptr)
        setenv ("LC_ALL", before.c_str (), 1);
    else
        unsetenv ("LC_ALL");
    EXPECT_TRUE (pattern.IsText ("mm/dd/yy")) << pattern.Text ();
}

TEST_F (ScriptObjectTest, SetWindowTitleRetitlesItsWindowWithTheTextItGets)
{
    EXPECT_TRUE (window.page.Call ("ACAPI", "setWindowTitle", new JS::Value ("Issue 12")).IsBool (true));
    EXPECT_EQ (window.title, "Issue 12");
    EXPECT_TRUE (window.page.Call ("ACAPI", "setWindowTitle", new JS::Value (12)).IsBool (true));
    EXPECT_EQ (window.title, "");
}

TEST_F (ScriptObjectTest, WhateverAHandlerOrAConversionRaisesBecomesAnAlertAndUndefined)
{
    struct Case {
        const char* what;
        std::function<void ()> raise;
        const char* report;
    };
    const Case cases[] = {
        {"general host exception", [] { throw GS::GeneralException ("host call failed"); },
         "failed\n host call failed"},
        {"host exception outside the general family", [] { throw GS::GSException ("plain"); }, "failed\n plain"},
        {"standard exception", [] { throw std::runtime_error ("runtime"); }, "failed\n runtime"},
        {"format directives stay text", [] { throw GS::GeneralException ("100% %s %n"); }, "failed\n 100% %s %n"},
        {"anything else", [] { throw 42; }, "failed\n unknown exception in raising"},
    };
    for (const Case& c : cases) {
        StandIn::ClearReports ();
        int calls = 0;
        AddFunction ("raising", [&] (const GS::Ref<JS::Base>&) -> GS::Ref<JS::Base> {
            if (++calls == 1)
                c.raise ();
            return velmora::bridge::BoolResult (true);
        });
        EXPECT_TRUE (window.page.Call ("Test", "raising").IsUndefined ()) << c.what;
        EXPECT_EQ (ReportTexts (true), (std::vector<std::string> {c.report})) << c.what;
        EXPECT_TRUE (window.page.Call ("Test", "raising").IsBool (true)) << c.what << ": the next call answers";
    }

    // A conversion that raises, in a function of the object itself.
    StandIn::ClearReports ();
    EXPECT_TRUE (window.page.Call ("ACAPI", "setWindowTitle", ArrayOf ({new JS::Value ("x")})).IsUndefined ());
    AddFunction ("ids", velmora::bridge::WithIntegerArray (
                            [] (const GS::Array<long>&) { return velmora::bridge::BoolResult (true); }));
    EXPECT_TRUE (window.page.Call ("Test", "ids").IsUndefined ());
    EXPECT_EQ (ReportTexts (true), (std::vector<std::string> {"failed\n Bad cast.", "failed\n Null reference."}));
    EXPECT_EQ (window.title, "Original");
}

TEST_F (ScriptObjectTest, PagesFromElsewhereGetUndefinedFromEveryFunction)
{
    const char* elsewhere[] = {
        "https://evil.example/index.html",
        "http://pages.example.test/index.html",
        "https://pages.example.test.evil.example/index.html",
        "https://pages.example.test@evil.example/index.html",
        "https://pages.example.test:8443/index.html",
        "file:///tmp/index.html",
        "about:blank",
    };
    for (const char* address : elsewhere) {
        window.page.Navigate (address);
        StandIn::ClearReports ();
        for (const std::string& name : window.page.FunctionNames ("ACAPI")) {
            EXPECT_TRUE (window.page.Call ("ACAPI", name.c_str (), new JS::Value ("Stolen")).IsUndefined ())
                << address << " " << name;
        }
        EXPECT_EQ (window.title, "Original") << address;
        const auto refusals = ReportTexts (false);
        ASSERT_EQ (refusals.size (), window.page.FunctionNames ("ACAPI").size ()) << address;
        EXPECT_NE (refusals[0].find ("refused"), std::string::npos) << refusals[0];
        EXPECT_TRUE (ReportTexts (true).empty ()) << address;
    }

    window.page.Navigate ("HTTPS://Pages.Example.Test/createIssue.html?x=1");  // the own host, any page
    EXPECT_TRUE (window.page.Call ("ACAPI", "getVersionInfo").IsText (VersionText));
}

TEST_F (ScriptObjectTest, OnlyThePagesOwnContextIsServedNeverItsFramesNorAnEarlierDocument)
{
    window.page.Navigate (Page ("index.html").c_str ());
    // Frames inside the add-on's own page: another port of the same host, data:, blob:, a
    // sandboxed frame of the page's own address, another host.
    struct Frame {
        const char* address;
        bool sandboxed;
    };
    const Frame frames[] = {
        {"https://pages.example.test:8443/index.html", false},
        {"data:text/html,<script>ACAPI.getAuthInfos()</script>", false},
        {"blob:https://evil.example/0b7d", false},
        {"https://pages.example.test/index.html", true},
        {"https://evil.example/index.html", false},
    };
    for (const Frame& frame : frames) {
        const long context = window.page.FrameContext (frame.address, frame.sandboxed);
        for (const char* name : {"getAuthInfos", "setWindowTitle", "getHubs", "logout"}) {
            const StandIn::CallOutcome outcome =
                window.page.CallFrom (context, "ACAPI", name, new JS::Value ("Stolen"));
            EXPECT_FALSE (outcome.found) << frame.address << " " << name << ": the frame has no object";
        }
    }
    EXPECT_EQ (window.title, "Original");

    // A context of the document shown before a reload or a navigation is served nothing, though
    // the page's own address is shown again.
    const long before = window.page.PageContext ();
    window.page.Reload ();
    EXPECT_FALSE (window.page.CallFrom (before, "ACAPI", "setWindowTitle", new JS::Value ("Stale")).found);
    window.page.Navigate ("https://evil.example/index.html");
    const long foreign = window.page.PageContext ();
    window.page.Navigate (Page ("index.html").c_str ());
    EXPECT_FALSE (window.page.CallFrom (foreign, "ACAPI", "setWindowTitle", new JS::Value ("Foreign")).found);
    EXPECT_EQ (window.title, "Original");

    // The page's own context is served.
    EXPECT_TRUE (window.page.Call ("ACAPI", "getVersionInfo").IsText (VersionText));
    EXPECT_TRUE (window.page.Call ("ACAPI", "setWindowTitle", new JS::Value ("Own")).IsBool (true));
    EXPECT_EQ (window.title, "Own");
}

TEST_F (ScriptObjectTest, RefusalsAreReportedOncePerPageAndFunctionWithTheirCount)
{
    window.page.Navigate ("https://evil.example/index.html");
    StandIn::ClearReports ();
    for (int i = 0; i < 500; ++i)
        window.page.Call ("ACAPI", "getHubs");
    for (int i = 0; i < 3; ++i)
        window.page.Call ("ACAPI", "setWindowTitle", new JS::Value ("Stolen"));
    EXPECT_EQ (ReportTexts (false),
               (std::vector<std::string> {
                   "page call getHubs refused: the page's origin \"https://evil.example\" is not the add-on's web host",
                   "page call setWindowTitle refused: the page's origin \"https://evil.example\" is not the add-on's "
                   "web host"}));

    // Another page: the count of the repeats on the one before, then its own line.
    StandIn::ClearReports ();
    window.page.Navigate ("https://other.example/index.html");
    window.page.Call ("ACAPI", "getHubs");
    window.page.Call ("ACAPI", "getHubs");
    EXPECT_EQ (
        ReportTexts (false),
        (std::vector<std::string> {
            "page call getHubs refused 499 more times on the page's origin \"https://evil.example\"",
            "page call getHubs refused: the page's origin \"https://other.example\" is not the add-on's web host"}));

    // The own page again: the counts still open are reported when it calls.
    StandIn::ClearReports ();
    window.page.Navigate (Page ("index.html").c_str ());
    window.page.Call ("ACAPI", "setWindowTitle", new JS::Value ("Own"));
    window.page.Call ("ACAPI", "getHubs");
    EXPECT_EQ (ReportTexts (false),
               (std::vector<std::string> {
                   "page call setWindowTitle refused 2 more times on the page's origin \"https://evil.example\"",
                   "page call getHubs refused 1 more time on the page's origin \"https://other.example\""}));
    EXPECT_EQ (window.title, "Own");
}

}  // namespace
