// The page script object "ACAPI" as a page calls it through the scripted engine: argument
// conversions, result kinds, the guard that keeps every exception from the page's engine, and
// pages from elsewhere.
#include <gtest/gtest.h>

#include <chrono>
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
#include "bridge/PageOrigin.hpp"
#include "bridge/RefusalLog.hpp"
#include "models/HostInfo.hpp"
#include "StandIn/Host.hpp"

namespace {

using velmora::controllers::BrowserCallbacksJS;
using namespace windowtests;

// A window whose page is a scripted engine; it records its title.
class PageWindow : public testsupport::QuietBrowserWindow {
public:
    // SetTitle and GetCurrentPageUrl are overridden, so tests read the title a page set and the
    // address the scripted engine reports as the current page.
    PageWindow () : QuietBrowserWindow (false) {}
    // Stored as UTF-8 so the tests can compare it with std::string literals.
    void SetTitle (const GS::UniString& newTitle) override { title = newTitle.ToUtf8 (); }
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
    std::string title = "Original";
};

class ScriptObjectTest : public WindowTest {
protected:
    // The ACAPI object, built from VersionText and this window, is registered before the add-on's
    // page loads, and the Test object after it. AddFunction adds items to testObject later in each
    // test, and those items are reached through the object registered here.
    void SetUp () override
    {
        WindowTest::SetUp ();
        window.page.RegisterObject (GS::Ref<JS::Object> (BrowserCallbacksJS::GenerateCBObject (VersionText, &window)));
        window.page.LoadURL (Page ("index.html").c_str ());
        window.page.RegisterObject (testObject);
    }

    // Adds a function to the page's object, guarded as every function of the object is.
    void AddFunction (const char* name, velmora::bridge::Body body,
                      std::shared_ptr<velmora::bridge::RefusalLog> refusals = nullptr)
    {
        // Wraps the body in the same Guarded layer as the ACAPI functions, named and bound to this
        // window. A test that passes its own RefusalLog controls the clock by which refusal
        // reports are timed. The other tests leave it null.
        testObject->AddItem (GS::Ref<JS::Function> (
            new JS::Function (name, velmora::bridge::Guarded (name, &window, body, std::move (refusals)))));
    }

    // Keeps the text of each StandIn report whose alert flag equals the argument. True gives the
    // alerts raised by failing handlers. False gives the other lines, such as the "page call ...
    // refused" lines.
    static std::vector<std::string> ReportTexts (bool alerts)
    {
        std::vector<std::string> texts;
        for (const StandIn::Report& r : StandIn::Reports ()) {
            if (r.alert == alerts)
                texts.push_back (r.text);
        }
        return texts;
    }

    // Its title starts as "Original", so any test can see whether a refused or rejected call still
    // retitled the window.
    PageWindow window;
    GS::Ref<JS::Object> testObject {new JS::Object ("Test")};
};

// Builds a JS::Array holding the items in the given order. An empty list gives an empty array,
// which is not the same as a null reference.
GS::Ref<JS::Base> ArrayOf (std::vector<GS::Ref<JS::Base>> items)
{
    auto* array = new JS::Array ();
    for (const auto& item : items)
        array->AddItem (item);
    return array;
}

// The rows must rise strictly, starting above 0 and never past CallbackCount. Number 72 has a name
// and 73 throws, so 72 is the last number with a name.
TEST (ScriptObjectTableTest, RowsSitAtTheirPlacesInAscendingOrder)
{
    int last = 0;
    for (const auto& row : velmora::bridge::CallbackRows ()) {
        EXPECT_GT (row.number, last);
        EXPECT_LE (row.number, velmora::bridge::CallbackCount);
        last = row.number;
    }
    // Spot checks at both ends of the table and at the last export entry.
    EXPECT_STREQ (velmora::bridge::CallbackName (1), "getVersionInfo");
    EXPECT_STREQ (velmora::bridge::CallbackName (68), "exp_CloseExportStatus");
    EXPECT_STREQ (velmora::bridge::CallbackName (72), "logout");
    EXPECT_THROW (velmora::bridge::CallbackName (73), std::out_of_range);
}

// FunctionNames lists what the page sees on ACAPI, and it must match the rows' names in row order.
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
    // Pins every name and its position, so renaming or reordering an entry changes what pages call
    // and fails here.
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
    // Scalar conversions never raise: a value of the wrong kind, undefined, or a null Ref gives ""
    // or 0. Text "12" gives 0 as a number, so text is not parsed. The minimum Int32 is written as
    // -2147483647 - 1 because 2147483648 does not fit in an int literal.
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

    // Only integer elements are kept, and their order is kept. From [5, "6", true, null, -7] the
    // result is [5, -7].
    const GS::Array<long> mixed = BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (ArrayOf (
        {new JS::Value (5), new JS::Value ("6"), new JS::Value (true), GS::Ref<JS::Base> (), new JS::Value (-7)}));
    ASSERT_EQ (mixed.GetSize (), 2u);
    EXPECT_EQ (mixed[0], 5);
    EXPECT_EQ (mixed[1], -7);
    // An empty array converts to an empty array without raising.
    EXPECT_EQ (BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (ArrayOf ({})).GetSize (), 0u);

    struct Raising {
        const char* what;
        std::function<void ()> convert;
        const char* message;
    };
    // An array whose second element is itself an array. It is used both where text is expected and
    // where a flat integer array is expected.
    const GS::Ref<JS::Base> nested = ArrayOf ({new JS::Value (1), ArrayOf ({new JS::Value (2)})});
    // Unlike the scalar cases, converting an array or object to a scalar raises "Bad cast.". So do
    // a nested array element and a lone number where an array is expected. A null Ref read as an
    // array raises "Null reference.", even though a null Ref read as a scalar gives a default.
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
    // ADD_FAILURE marks a conversion that returned normally. Only GS::GeneralException is caught,
    // so an exception of any other type escapes and fails the test.
    for (const Raising& r : raising) {
        try {
            r.convert ();
            ADD_FAILURE () << r.what << ": nothing raised";
        } catch (const GS::GeneralException& e) {
            EXPECT_STREQ (e.GetMessage (), r.message) << r.what;
        }
    }

    // The other direction: a bool and a UniString each come back as a JS::Value that carries the
    // same value.
    EXPECT_TRUE (GS::DynamicCast<JS::Value> (BrowserCallbacksJS::ConvertToJavaScriptVariable (true))->GetBool ());
    EXPECT_EQ (GS::DynamicCast<JS::Value> (BrowserCallbacksJS::ConvertToJavaScriptVariable (GS::UniString ("t")))
                   ->GetString (),
               GS::UniString ("t"));
}

TEST_F (ScriptObjectTest, APageGetsEachResultKind)
{
    using namespace velmora::bridge;
    // Only Token is set, and the expected JSON {"Token":"t"} shows that no other field is written.
    velmora::webmodels::response::AuthenticationTokenInfo record;
    record.Token.Set ("t");
    const GS::Optional<velmora::webmodels::response::AuthenticationTokenInfo> some (record), none;
    // JsonResult gives the record's JSON as text. JsonOrEmptyResult with an empty Optional gives
    // empty text, not "no value".
    AddFunction ("record", [&] (const GS::Ref<JS::Base>&) { return JsonResult (record); });
    AddFunction ("optionalRecord", [&] (const GS::Ref<JS::Base>&) { return JsonOrEmptyResult (none); });
    // JsonOrNoValueResult gives JSON for a present Optional and "no value" for an empty one.
    // Argument 1 selects some, and any other number selects none.
    AddFunction ("recordOrNothing", [&] (const GS::Ref<JS::Base>& a) {
        return JsonOrNoValueResult (BrowserCallbacksJS::GetLongFromJavaScriptVariable (a) == 1 ? some : none);
    });
    // WithInteger passes the argument as a long: 21 gives 42. Text "21" reads as 0 without
    // raising, so the handler still runs and answers 0.
    AddFunction ("number", WithInteger ([] (long n) { return IntegerResult (static_cast<GS::Int32> (n * 2)); }));
    // [5, "6", 7] reaches the handler as [5, 7], because the text element is dropped, so the count
    // is 2.
    AddFunction ("count", WithIntegerArray ([] (const GS::Array<long>& a) {
                     return IntegerResult (static_cast<GS::Int32> (a.GetSize ()));
                 }));

    // ACAPI functions answer with their own result kinds: exp_testBool gives true, getVersionInfo
    // gives the VersionText passed in SetUp, and exp_CloseExportStatus gives undefined.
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
    // None of the calls above produced a report of any kind.
    EXPECT_TRUE (StandIn::Reports ().empty ());
}

TEST_F (ScriptObjectTest, APageReadsTheUserDatePattern)
{
    // The value is copied into a std::string before setenv runs, because the text getenv returned
    // may be overwritten by later environment changes.
    const char* saved = std::getenv ("LC_ALL");
    const std::string before = saved != nullptr ? saved : "";
    setenv ("LC_ALL", "C", 1);  // the C locale writes 10/23/67
    // LC_ALL is restored before anything is asserted, so a failing check cannot leave the C locale
    // set for later tests. The "ignored" argument shows that getLocalDateFormat does not read its
    // argument.
    const StandIn::CallOutcome pattern = window.page.Call ("ACAPI", "getLocalDateFormat", new JS::Value ("ignored"));
    if (saved != nullptr)
        setenv ("LC_ALL", before.c_str (), 1);
    else
        unsetenv ("LC_ALL");
    EXPECT_TRUE (pattern.IsText ("mm/dd/yy")) << pattern.Text ();
}

TEST_F (ScriptObjectTest, SetWindowTitleRetitlesItsWindowWithTheTextItGets)
{
    // An integer is not rejected here. It reads as empty text, so the window is retitled to "" and
    // the call still answers true.
    EXPECT_TRUE (window.page.Call ("ACAPI", "setWindowTitle", new JS::Value ("Issue 12")).IsBool (true));
    EXPECT_EQ (window.title, "Issue 12");
    EXPECT_TRUE (window.page.Call ("ACAPI", "setWindowTitle", new JS::Value (12)).IsBool (true));
    EXPECT_EQ (window.title, "");
}

TEST_F (ScriptObjectTest, WhateverAHandlerRaisesBecomesAnAlertAndUndefined)
{
    struct Case {
        const char* what;
        std::function<void ()> raise;
        const char* report;
    };
    // Every thrown kind becomes one alert: "failed\n" followed by the message. Percent signs come
    // through unformatted. A thrown int has no message, so the alert names the function,
    // "raising".
    const Case cases[] = {
        {"general host exception", [] { throw GS::GeneralException ("host call failed"); },
         "failed\n host call failed"},
        {"host exception outside the general family", [] { throw GS::GSException ("plain"); }, "failed\n plain"},
        {"standard exception", [] { throw std::runtime_error ("runtime"); }, "failed\n runtime"},
        {"format directives stay text", [] { throw GS::GeneralException ("100% %s %n"); }, "failed\n 100% %s %n"},
        {"anything else", [] { throw 42; }, "failed\n unknown exception in raising"},
        // Raised by the handler, not by reading the page's argument: the add-on's failure.
        {"a bad cast inside the handler", [] { throw GS::ClassCastException ("Bad cast."); }, "failed\n Bad cast."},
    };
    // Reports are cleared and the call counter reset for each case. Only the first call raises, so
    // the second call checks that the guard leaves the function working.
    for (const Case& c : cases) {
        StandIn::ClearReports ();
        int calls = 0;
        AddFunction ("raising", [&] (const GS::Ref<JS::Base>&) -> GS::Ref<JS::Base> {
            if (++calls == 1)
                c.raise ();
            return velmora::bridge::BoolResult (true);
        });
        // The page gets undefined, and exactly one alert is recorded.
        EXPECT_TRUE (window.page.Call ("Test", "raising").IsUndefined ()) << c.what;
        EXPECT_EQ (ReportTexts (true), (std::vector<std::string> {c.report})) << c.what;
        EXPECT_TRUE (window.page.Call ("Test", "raising").IsBool (true)) << c.what << ": the next call answers";
    }
}

// The page's mistake is no failure of the add-on: the call ends without an alert and without a
// result, the handler is not called, and the next call works.
TEST_F (ScriptObjectTest, AnArgumentOfAnotherKindEndsTheCallWithoutAnAlertNorAResult)
{
    // Counts handler runs over all three wrapped functions. It must stay 0 while the arguments are
    // rejected, which shows that rejection happens before the handler.
    int handled = 0;
    AddFunction ("id", velmora::bridge::WithInteger ([&] (long) {
                     ++handled;
                     return velmora::bridge::BoolResult (true);
                 }));
    AddFunction ("ids", velmora::bridge::WithIntegerArray ([&] (const GS::Array<long>&) {
                     ++handled;
                     return velmora::bridge::BoolResult (true);
                 }));
    AddFunction ("text", velmora::bridge::WithText ([&] (const GS::UniString&) {
                     ++handled;
                     return velmora::bridge::BoolResult (true);
                 }));
    struct Case {
        const char* object;
        const char* function;
        GS::Ref<JS::Base> argument;
    };
    // Each argument is one that the conversion tests show raising: an array or object where a
    // scalar is read, a lone number, nested array, or null where an integer array is read.
    const Case cases[] = {
        {"ACAPI", "editIssue", ArrayOf ({new JS::Value (12)})},
        {"ACAPI", "editIssues", new JS::Value (5)},
        {"ACAPI", "editIssues", ArrayOf ({new JS::Value (5), ArrayOf ({new JS::Value (6)})})},
        {"ACAPI", "editIssues", GS::Ref<JS::Base> ()},
        {"ACAPI", "setWindowTitle", ArrayOf ({new JS::Value ("x")})},
        {"ACAPI", "getProjects", new JS::Object ("hub")},
        {"Test", "id", ArrayOf ({new JS::Value (12)})},
        {"Test", "ids", new JS::Value (5)},
        {"Test", "ids", GS::Ref<JS::Base> ()},
        {"Test", "text", new JS::Object ("text")},
    };
    for (const Case& c : cases) {
        StandIn::ClearReports ();
        const StandIn::CallOutcome outcome = window.page.Call (c.object, c.function, c.argument);
        // The outcome's escaped flag and message are printed on failure, to tell an exception that
        // reached the page's engine apart from a plain missing result.
        EXPECT_TRUE (outcome.IsNoValue ()) << c.function << (outcome.escaped ? ": " + outcome.escapedWhat : "");
        EXPECT_EQ (ReportTexts (true), std::vector<std::string> ()) << c.function;
    }
    // The title stays "Original", so the rejected setWindowTitle call never reached SetTitle.
    EXPECT_EQ (handled, 0);
    EXPECT_EQ (window.title, "Original");

    // Arguments of the expected kind do reach the handlers, once each, which brings the count to
    // 3.
    EXPECT_TRUE (window.page.Call ("Test", "id", new JS::Value (12)).IsBool (true));
    EXPECT_TRUE (window.page.Call ("Test", "ids", ArrayOf ({new JS::Value (5)})).IsBool (true));
    EXPECT_TRUE (window.page.Call ("Test", "text", new JS::Value ("x")).IsBool (true));
    EXPECT_EQ (handled, 3);
}

TEST_F (ScriptObjectTest, PagesFromElsewhereGetUndefinedFromEveryFunction)
{
    struct Elsewhere {
        const char* address;
        bool newOrigin;  // its refusals get their own lines
    };
    const Elsewhere elsewhere[] = {
        {"https://evil.example/index.html", true},
        {"http://pages.example.test/index.html", true},
        {"https://pages.example.test.evil.example/index.html", true},
        {"https://pages.example.test@evil.example/index.html", false},  // the host is evil.example
        {"https://pages.example.test:8443/index.html", true},
        {"file:///tmp/index.html", true},
        {"about:blank", false},  // no origin, as the file before
    };
    // Taken once, so each new origin must add exactly one line for each function.
    const std::size_t functions = window.page.FunctionNames ("ACAPI").size ();
    for (const Elsewhere& page : elsewhere) {
        window.page.Navigate (page.address);
        StandIn::ClearReports ();
        for (const std::string& name : window.page.FunctionNames ("ACAPI")) {
            // Every function answers undefined. The argument "Stolen" must never reach
            // setWindowTitle, which the title check below confirms.
            EXPECT_TRUE (window.page.Call ("ACAPI", name.c_str (), new JS::Value ("Stolen")).IsUndefined ())
                << page.address << " " << name;
        }
        EXPECT_EQ (window.title, "Original") << page.address;
        const auto refusals = ReportTexts (false);
        // A new origin yields one line per function, and a seen origin yields none. No refused
        // call raises an alert.
        ASSERT_EQ (refusals.size (), page.newOrigin ? functions : 0u) << page.address;
        if (page.newOrigin) {
            EXPECT_NE (refusals[0].find ("refused"), std::string::npos) << refusals[0];
        }
        EXPECT_TRUE (ReportTexts (true).empty ()) << page.address;
    }

    // Scheme and host are compared without case, and path and query are ignored. Any page on the
    // add-on's host is served.
    window.page.Navigate ("HTTPS://Pages.Example.Test/createIssue.html?x=1");  // the own host, any page
    EXPECT_TRUE (window.page.Call ("ACAPI", "getVersionInfo").IsText (VersionText));
}

TEST (PageOriginTest, AnAddressHasAnOriginOnlyWithAScheme)
{
    // The origin is the lowercased scheme and host plus any port given, with path, query, and
    // fragment dropped. Any scheme followed by "//" and a host counts. An address whose scheme
    // does not start the address this way, or that has an empty host, has the empty origin, even
    // when "://" appears later in it.
    const std::pair<const char*, const char*> cases[] = {
        {"HTTPS://Evil.Example/index.html?load=1#top", "https://evil.example"},
        {"https://evil.example:8443/x", "https://evil.example:8443"},
        {"chrome-extension://abc/x", "chrome-extension://abc"},
        // "://" inside an address that has no origin of its own.
        {"data:text/html,<p>https://evil.example/</p>", ""},
        {"blob:https://evil.example/0b7d", ""},
        {"javascript:'https://evil.example'", ""},
        {"1http://evil.example/", ""},
        {"https:///index.html", ""},
        {"about:blank", ""},
        {"", ""},
    };
    for (const auto& [address, origin] : cases)
        EXPECT_EQ (velmora::bridge::OriginOf (address).ToUtf8 (), origin) << address;
}

TEST_F (ScriptObjectTest, OnlyThePagesOwnContextIsServedNeverItsFramesNorAnEarlierDocument)
{
    // Frames are opened inside the add-on's own page, so their parent is a page that is served.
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
        // Each frame gets its own script context. The ACAPI object is absent there, even in a
        // sandboxed frame with the page's exact address, so the call is not even found.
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

// A foreign page that reloads itself under ever new addresses and calls everything each time.
TEST_F (ScriptObjectTest, AForeignPageReloadingUnderNewAddressesGetsOneLinePerFunction)
{
    const std::vector<std::string> names = window.page.FunctionNames ("ACAPI");
    StandIn::ClearReports ();
    for (int load = 0; load < 31; ++load) {
        window.page.Navigate (("https://evil.example/index.html?load=" + std::to_string (load)).c_str ());
        for (const std::string& name : names)
            window.page.Call ("ACAPI", name.c_str ());
    }
    const std::vector<std::string> lines = ReportTexts (false);
    // Across all those loads, only the first call of each function produced a line, in call order.
    ASSERT_EQ (lines.size (), names.size ());
    EXPECT_EQ (lines[0], "page call " + names[0] +
                             " refused: the page's origin \"https://evil.example\" is not the add-on's web host");
}

TEST_F (ScriptObjectTest, RefusalsAreReportedOncePerOriginAndFunctionThenCountedAtMostOnceAMinute)
{
    using namespace std::chrono_literals;
    // The clock starts at the epoch value and moves only when the test moves it. The log reads it
    // through the lambda, so every function sharing this log sees the same time.
    std::chrono::steady_clock::time_point now {};
    const auto refusals = std::make_shared<velmora::bridge::RefusalLog> ([&now] { return now; });
    // Both functions share one RefusalLog, so counts for an origin add up over both.
    for (const char* name : {"first", "second"})
        AddFunction (
            name, [] (const GS::Ref<JS::Base>&) { return velmora::bridge::BoolResult (true); }, refusals);
    const auto line = [] (const char* function, const char* origin) {
        return std::string ("page call ") + function + " refused: the page's origin \"" + origin +
               "\" is not the add-on's web host";
    };

    // For just under a minute the page calls both functions every 100 ms from ever new addresses
    // of its origin: one line for each function, the rest counted.
    StandIn::ClearReports ();
    for (int load = 0; load < 600; ++load) {
        const std::string address = "https://" + std::string (load % 2 ? "user@" : "") + "Evil.example" +
                                    (load % 3 ? ":443" : "") + "/index.html?load=" + std::to_string (load);
        window.page.Navigate (address.c_str ());
        EXPECT_TRUE (window.page.Call ("Test", "first").IsUndefined ());
        EXPECT_TRUE (window.page.Call ("Test", "second").IsUndefined ());
        // Load k calls at k*100 ms. After load 598, the clock jumps to 59 999 ms, so the last
        // calls fall just under a minute after the lines written at 0 ms. That gives 1200 refusals
        // in total: 2 lines and 1198 counted.
        now += 100ms;
        if (load == 598)
            now = std::chrono::steady_clock::time_point {} + 59999ms;
    }
    EXPECT_EQ (ReportTexts (false), (std::vector<std::string> {line ("first", "https://evil.example"),
                                                               line ("second", "https://evil.example")}));

    // A minute after its last line: one line with the count, then counting again.
    StandIn::ClearReports ();
    // Exactly 60 s after the lines, the first of these 100 calls is counted and triggers the
    // report: 1198 + 1 = 1199. The other 99 calls are counted again without a report.
    now = std::chrono::steady_clock::time_point {} + 60s;
    for (int i = 0; i < 100; ++i)
        window.page.Call ("Test", "first");
    EXPECT_EQ (ReportTexts (false),
               (std::vector<std::string> {
                   "page calls refused 1199 more times on the page's origin \"https://evil.example\""}));

    // Another origin has lines of its own; the first one's count waits for its minute.
    StandIn::ClearReports ();
    // other.example's first call to second writes a line at 60 s, and its second call is counted.
    // At 119 s, evil's call adds its 100th count, but its last report was at 60 s, so no count
    // line appears yet.
    window.page.Navigate ("https://other.example/index.html");
    window.page.Call ("Test", "second");
    window.page.Call ("Test", "second");
    now += 59s;
    window.page.Navigate ("https://evil.example/index.html");
    window.page.Call ("Test", "second");
    EXPECT_EQ (ReportTexts (false), (std::vector<std::string> {line ("second", "https://other.example")}));

    // The own page calls: the counts whose minute is over are reported, once.
    StandIn::ClearReports ();
    // Served calls also flush due counts. At 119 s neither minute is over. At 120 s both are: 60 s
    // after evil's count line and after other's first line. So both counts are reported in that
    // order, and the call 5 min later finds nothing left to report.
    window.page.Navigate (Page ("index.html").c_str ());
    EXPECT_TRUE (window.page.Call ("Test", "first").IsBool (true));
    now += 1s;
    EXPECT_TRUE (window.page.Call ("Test", "first").IsBool (true));
    now += 5min;
    EXPECT_TRUE (window.page.Call ("Test", "second").IsBool (true));
    EXPECT_EQ (
        ReportTexts (false),
        (std::vector<std::string> {"page calls refused 100 more times on the page's origin \"https://evil.example\"",
                                   "page calls refused 1 more time on the page's origin \"https://other.example\""}));
    EXPECT_TRUE (ReportTexts (true).empty ());
}

}  // namespace
