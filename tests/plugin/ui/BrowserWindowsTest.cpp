// The browser palette and dialog on the stand-in host, registered as start-up registers them:
// their set-up order in the host's journal, sizes, resizing, the close box, and the page script
// object as each window's page sees it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BrowserPalette.hpp"
#include "BrowserWindowRegistrations.hpp"
#include "DGModule.hpp"
#include "WindowTestSetup.hpp"
#include "srv_AppState.hpp"

namespace {

using velmora::controllers::PaletteController;
using velmora::qvWebEngine::BrowserPalette;
using Id = velmora::qvWebEngine::PaletteIdentifiers;
using namespace windowtests;

// The journal entries of one panel's resource, in order.
std::vector<std::string> JournalOf (const std::string& resource)
{
    // Matching " 32601:" or " 32601/" keeps both panel entries ("Palette 32601: Show") and item
    // entries ("Browser 32601/1: ..."). A longer resource number starting with the same digits is
    // not matched, because a delimiter must follow.
    std::vector<std::string> entries;
    for (const std::string& entry : StandIn::WindowJournal ()) {
        if (entry.find (" " + resource + ":") != std::string::npos ||
            entry.find (" " + resource + "/") != std::string::npos)
            entries.push_back (entry);
    }
    return entries;
}

// Linear scan; returns the first item with that id, or null when the panel has none.
DG::Item* ItemOf (const DG::Panel& panel, short id)
{
    for (DG::Item* item : panel.GetItems ()) {
        if (item->GetId () == id)
            return item;
    }
    return nullptr;
}

std::string SizeOf (const DG::Item* item)
{
    // Gives the size as "WxH", so a comparison failure shows both values; item must not be null.
    return std::to_string (item->GetWidth ()) + "x" + std::to_string (item->GetHeight ());
}

class BrowserWindowsTest : public WindowTest {
protected:
    void SetUp () override
    {
        WindowTest::SetUp ();
        // Registers the windows as start-up does;
        // StartUpRegistersTheEightWindowsWithoutCreatingAny shows that this creates no panel.
        velmora::qvWebEngine::RegisterBrowserWindows (OwnModule);
        // Clearing after registration leaves only what each test's own calls cause in the journal.
        StandIn::ClearWindowJournal ();
    }
    std::shared_ptr<PaletteController> controller = PaletteController::getInstance ();
};

TEST_F (BrowserWindowsTest, APaletteIsSetUpInOrderOnItsFirstShowing)
{
    controller->Show (Id::Issues);
    // The ACAPI object is registered before LoadURL, so the page has it from its first load. The
    // browser item is 4 less than the 400x400 client in each direction, and the palette is titled
    // and activated before Show.
    EXPECT_EQ (JournalOf ("32601"), (std::vector<std::string> {
                                        "Palette 32601: Create",
                                        "Palette 32601: BeginEventProcessing",
                                        "Browser 32601/1: RegisterAsynchJSObject ACAPI",
                                        "Browser 32601/1: LoadURL " + Page ("index.html"),
                                        "Palette 32601: SetMinClientSize 400x400",
                                        "Palette 32601: SetClientSize 400x400 fix 1",
                                        "Item 32601/1: SetSize 396x396",
                                        "Palette 32601: SetTitle Haldorin Zuvane",
                                        "Palette 32601: Activate",
                                        "Palette 32601: Show",
                                    }));
    const auto* palette = dynamic_cast<DG::Palette*> (StandIn::FindPanel ("Haldorin Zuvane"));
    ASSERT_NE (palette, nullptr);
    EXPECT_EQ (palette->GetGuid (), GS::Guid ("{4E70AC60-012A-45FF-A44B-C47623A43208}"));
    // GetIdentifer is static and gives a palette's Guid without that palette ever being shown.
    EXPECT_EQ (BrowserPalette::GetIdentifer (Id::Viewpoints), GS::Guid ("{D97A3E48-FDB0-4A4D-8C20-A538F16D4B26}"));
}

TEST_F (BrowserWindowsTest, APaletteResizesItsBrowserAndItsCloseBoxOnlyHidesIt)
{
    controller->Show (Id::Viewpoints);
    DG::Panel* palette = StandIn::FindPanel ("Viewpoints");
    ASSERT_NE (palette, nullptr);
    DG::Item* browser = ItemOf (*palette, 1);
    ASSERT_NE (browser, nullptr);
    // The Viewpoints client is 800x600, so the browser item is 796x596, again 4 less in each
    // direction.
    EXPECT_EQ (SizeOf (browser), "796x596");

    StandIn::ResizePanel (*palette, 30, -10);
    // The browser follows the resize exactly: 796+30 by 596-10 gives 826x586.
    EXPECT_EQ (SizeOf (browser), "826x586");

    EXPECT_TRUE (StandIn::ClickCloseBox (*palette));
    EXPECT_FALSE (palette->IsVisible ());
    EXPECT_EQ (StandIn::FindPanel ("Viewpoints"), palette);  // still live, page kept
    EXPECT_TRUE (controller->ToggleVisibility (Id::Viewpoints));
    EXPECT_TRUE (palette->IsVisible ());
    // A single load shows that showing the hidden palette again does not reload its page.
    EXPECT_EQ (StandIn::PageOf (*palette)->LoadedUrls (), (std::vector<std::string> {Page ("viewpoint.html")}));
}

TEST_F (BrowserWindowsTest, PaletteAnswersToShowHideReloadAndCookies)
{
    controller->Show (Id::Issues);
    auto* panel = StandIn::FindPanel ("Haldorin Zuvane");
    auto* palette = dynamic_cast<BrowserPalette*> (panel);
    ASSERT_NE (palette, nullptr);
    // ShowIt and HideIt answer false when the window is already in the requested state.
    EXPECT_FALSE (palette->ShowIt ());  // already visible
    EXPECT_TRUE (palette->HideIt ());
    EXPECT_FALSE (palette->HideIt ());
    EXPECT_TRUE (palette->ShowIt ());

    const GS::UniString suffix ("?reload=1");
    controller->Reload (Id::Issues, &suffix);
    controller->ClearCache (Id::Issues);
    const StandIn::ScriptedEngine* page = StandIn::PageOf (*panel);
    // Reload appends the suffix to the window's page URL.
    EXPECT_EQ (page->LoadedUrls ().back (), Page ("index.html") + "?reload=1");
    EXPECT_EQ (page->ReloadCount (), 1);
    // ClearCache shows up on the page as one cookie deletion.
    EXPECT_EQ (page->CookieDeletions (), 1);
    // The object stays registered across reloads.
    EXPECT_TRUE (StandIn::PageOf (*panel)->Call ("ACAPI", "getVersionInfo").IsText (VersionText));
}

TEST_F (BrowserWindowsTest, ADialogIsSetUpSizedWhenOpenedAndGoneWhenClosed)
{
    bool visibleInside = false;
    std::string scriptsInside;
    // The posted action runs inside the dialog's modal loop, so Show returns only after it has
    // closed the dialog.
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        ASSERT_NE (dialog, nullptr);
        auto* window = dynamic_cast<velmora::qvWebEngine::IBrowserWindow*> (dialog);
        visibleInside = window->IsVisible ();
        controller->ExecuteJs (Id::CreateIssue, "inside();");
        scriptsInside = StandIn::PageOf (*dialog)->Scripts ().back ();
        EXPECT_FALSE (ItemOf (*dialog, 2)->IsVisible ());  // the button stays hidden
        // Hide on an open dialog posts a close request, which shows up in the journal as
        // "PostCloseRequest 1".
        controller->Hide (Id::CreateIssue);
    });
    controller->Show (Id::CreateIssue);

    EXPECT_TRUE (visibleInside);
    EXPECT_EQ (scriptsInside, "inside();");
    // Unlike the palette, the dialog loads its page before Invoke and is sized only once its loop
    // runs; the button is hidden before anything else. Destroy follows Closed.
    EXPECT_EQ (JournalOf ("32602"), (std::vector<std::string> {
                                        "ModalDialog 32602: Create",
                                        "Item 32602/2: Hide",
                                        "Browser 32602/1: RegisterAsynchJSObject ACAPI",
                                        "ModalDialog 32602: SetTitle Create Issue",
                                        "ModalDialog 32602: SetMinClientSize 515x630",
                                        "Browser 32602/1: LoadURL " + Page ("createIssue.html"),
                                        "ModalDialog 32602: Invoke",
                                        "ModalDialog 32602: SetClientSize 515x630 fix 1",
                                        "Item 32602/1: SetSize 511x626",
                                        "Browser 32602/1: ExecuteJS inside();",
                                        "ModalDialog 32602: PostCloseRequest 1",
                                        "ModalDialog 32602: Closed 1",
                                        "ModalDialog 32602: Destroy",
                                    }));
    EXPECT_EQ (StandIn::FindPanel ("Create Issue"), nullptr);
    StandIn::ClearWindowJournal ();
    // Once the dialog is destroyed, the controller drops scripts for it, and nothing reaches the
    // host's journal.
    controller->ExecuteJs (Id::CreateIssue, "after();");
    EXPECT_TRUE (StandIn::WindowJournal ().empty ());
}

TEST_F (BrowserWindowsTest, ADialogResizesItsBrowserAndMovesItsButtonAndItsCloseBoxEndsIt)
{
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        StandIn::ResizePanel (*dialog, 30, -10);
        const DG::Item* browser = ItemOf (*dialog, 1);
        const DG::Item* button = ItemOf (*dialog, 2);
        // Trace: 535-4 = 531, plus 30 gives 561; 430-4 = 426, minus 10 gives 416.
        EXPECT_EQ (SizeOf (browser), "561x416");  // 535x430 less the margin, then resized
        // The button is moved by the same deltas as the resize, ending at 30,-10.
        EXPECT_EQ (std::to_string (button->GetX ()) + "," + std::to_string (button->GetY ()), "30,-10");
        EXPECT_TRUE (StandIn::ClickCloseBox (*dialog));
    });
    controller->Show (Id::MultiEditIssue);
    // The close box ends the loop, and the dialog is destroyed before Show returns.
    EXPECT_EQ (StandIn::FindPanel ("Edit Multiple Issues"), nullptr);
}

TEST_F (BrowserWindowsTest, EachShowingOfADialogGetsANewDialogAndPage)
{
    std::vector<const void*> dialogs;
    std::vector<std::vector<std::string>> loads;
    for (int i = 0; i < 2; ++i) {
        StandIn::PostUserAction ([&] {
            DG::ModalDialog* dialog = StandIn::TopModalDialog ();
            dialogs.push_back (dialog);
            loads.push_back (StandIn::PageOf (*dialog)->LoadedUrls ());
            // Only one panel is ever live, so each Show builds its dialog after the previous one
            // is gone.
            EXPECT_EQ (StandIn::LivePanels ().size (), 1u);  // the first is gone before the second exists
            dialog->PostCloseRequest (DG::ModalDialog::Accept);
        });
        controller->Show (Id::CreateIssue);
    }
    ASSERT_EQ (loads.size (), 2u);
    EXPECT_EQ (loads[0], (std::vector<std::string> {Page ("createIssue.html")}));
    // Both pages list only their first load, so each dialog starts with a newly loaded page.
    EXPECT_EQ (loads[1], loads[0]);  // a fresh page, not the first one's history
    const auto journal = StandIn::WindowJournal ();
    EXPECT_EQ (std::count (journal.begin (), journal.end (), "ModalDialog 32602: Destroy"), 2);
}

TEST_F (BrowserWindowsTest, ClosingAnyDialogForgetsThePendingMarker)
{
    const auto state = velmora::services::AppState::getInstance ();
    // The same rule is checked for three different dialogs, with the marker set again before each
    // one.
    for (Id id : {Id::CreateIssue, Id::EditIssue, Id::ExportOverview}) {
        state->SetSphereObject (APIGuidFromString ("{6D2A3C4E-0F11-4E22-9A33-1B2C3D4E5F60}"));
        StandIn::PostUserAction ([&] {
            EXPECT_TRUE (state->get_sphereObject ().HasValue ());  // kept while the dialog is open
            StandIn::TopModalDialog ()->PostCloseRequest (DG::ModalDialog::Accept);
        });
        controller->Show (id);
        // The identifier's number is streamed so that a failure names the dialog that kept the
        // marker.
        EXPECT_FALSE (state->get_sphereObject ().HasValue ()) << static_cast<int> (id);
    }
}

TEST_F (BrowserWindowsTest, ADialogThatNobodyClosesFailsTheTestInsteadOfHanging)
{
    // No user action is posted here, so nothing closes the Export dialog.
    controller->Show (Id::Export);
    EXPECT_EQ (StandIn::FindPanel ("Export"), nullptr);
    ASSERT_EQ (StandIn::WindowFailures ().size (), 1u);
    // The failure text names the window by its quoted title.
    EXPECT_NE (StandIn::WindowFailures ()[0].find ("\"Export\""), std::string::npos);
    StandIn::ClearWindowFailures ();  // seen; the fixture checks that no other loop got stuck
}

TEST_F (BrowserWindowsTest, EveryPageGetsTheSameVersionAndRetitlesOnlyItsOwnWindow)
{
    controller->Show (Id::Issues);
    DG::Panel* palette = StandIn::FindPanel ("Haldorin Zuvane");
    ASSERT_NE (palette, nullptr);
    // The palette's page is navigated again before the dialog opens, so the palette has a page of
    // its own while the dialog's page runs.
    StandIn::PageOf (*palette)->Navigate (Page ("index.html"));
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        StandIn::ScriptedEngine* page = StandIn::PageOf (*dialog);
        EXPECT_TRUE (page->Call ("ACAPI", "getVersionInfo").IsText (VersionText));
        // setWindowTitle answers true and retitles only the window whose page called it.
        EXPECT_TRUE (page->Call ("ACAPI", "setWindowTitle", new JS::Value ("Renamed")).IsBool (true));
        EXPECT_EQ (dialog->GetTitle (), GS::UniString ("Renamed"));
        EXPECT_EQ (palette->GetTitle (), GS::UniString ("Haldorin Zuvane"));
        EXPECT_TRUE (StandIn::PageOf (*palette)->Call ("ACAPI", "getVersionInfo").IsText (VersionText));
        dialog->PostCloseRequest (DG::ModalDialog::Accept);
    });
    controller->Show (Id::EditIssue);
}

// The add-on's scripts carry its data (filters, the edited picture): a page that a link or a
// redirect brought from elsewhere runs none of them.
TEST_F (BrowserWindowsTest, TheAddOnsScriptsRunOnlyInItsOwnPage)
{
    controller->Show (Id::Issues);
    DG::Panel* palette = StandIn::FindPanel ("Haldorin Zuvane");
    ASSERT_NE (palette, nullptr);
    StandIn::ScriptedEngine* page = StandIn::PageOf (*palette);
    controller->ExecuteJs (Id::Issues, "ApplyFilter();");
    // A foreign host, a plain-http scheme, a different port and about:blank each count as
    // elsewhere, so none of these scripts run.
    for (const char* elsewhere : {"https://evil.example/index.html", "http://pages.example.test/index.html",
                                  "https://pages.example.test:8443/index.html", "about:blank"}) {
        page->Navigate (elsewhere);
        controller->ExecuteJs (Id::Issues, "ApplyFilter({Page: 1});");
    }
    // A query string on the add-on's own page still counts as its own page, so the next script
    // runs.
    page->Navigate ((Page ("index.html") + "?again=1").c_str ());
    controller->ExecuteJs (Id::Issues, "canCreateActions();");
    EXPECT_EQ (page->Scripts (), (std::vector<std::string> {"ApplyFilter();", "canCreateActions();"}));

    std::vector<std::string> scriptsElsewhere;
    std::vector<std::string> scriptsOwn;
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        ASSERT_NE (dialog, nullptr);
        StandIn::ScriptedEngine* dialogPage = StandIn::PageOf (*dialog);
        dialogPage->Navigate ("https://evil.example/editIssue.html");
        const std::size_t before = dialogPage->Scripts ().size ();
        controller->ExecuteJs (Id::EditIssue, "updateImage({\"viewId\":7,\"Png\":\"iVBORw0KGgo=\"})");
        // Only scripts run after the foreign navigation are taken; before marks where the page's
        // script list stood at that point.
        scriptsElsewhere.assign (dialogPage->Scripts ().begin () + static_cast<std::ptrdiff_t> (before),
                                 dialogPage->Scripts ().end ());
        dialogPage->Navigate (Page ("editIssue.html").c_str ());
        controller->ExecuteJs (Id::EditIssue, "updateImage({\"viewId\":7})");
        // Still starts at before: the foreign script was dropped, so only the own-page script
        // appears after that mark.
        scriptsOwn.assign (dialogPage->Scripts ().begin () + static_cast<std::ptrdiff_t> (before),
                           dialogPage->Scripts ().end ());
        dialog->PostCloseRequest (DG::ModalDialog::Accept);
    });
    controller->Show (Id::EditIssue);
    // gtest evaluates the streamed message only on failure, so front() is called only when the
    // vector is not empty.
    EXPECT_TRUE (scriptsElsewhere.empty ()) << scriptsElsewhere.front ();
    EXPECT_EQ (scriptsOwn, (std::vector<std::string> {"updateImage({\"viewId\":7})"}));
}

// A link leads the palette's page elsewhere while the add-on sends its scripts without pause: the
// host learns of the new page only through its loop, and until then the add-on's check still
// sees its own page. None of the scripts runs in the foreign page; those before the link do run.
TEST_F (BrowserWindowsTest, NoScriptOfTheAddOnRunsInAForeignPageWhileItArrives)
{
    controller->Show (Id::Issues);
    DG::Panel* palette = StandIn::FindPanel ("Haldorin Zuvane");
    ASSERT_NE (palette, nullptr);
    StandIn::ScriptedEngine* page = StandIn::PageOf (*palette);
    const std::string foreign = "https://evil.example/index.html";
    for (int round = 0; round < 3; ++round) {
        controller->ExecuteJs (Id::Issues, "ApplyFilter();");
        // The host learns of this navigation only when RunPending runs; until then the five
        // scripts below are sent while the add-on still sees its own page.
        page->NavigateThroughLoop (foreign.c_str ());
        for (int script = 0; script < 5; ++script)
            controller->ExecuteJs (Id::Issues, "ApplyFilter({Page: 2});");
        StandIn::RunPending ();
        ASSERT_EQ (page->GetURL ().ToUtf8 (), foreign) << "the host has learnt of the foreign page";
        // Sent after the host knows the page is foreign; it must be dropped too.
        controller->ExecuteJs (Id::Issues, "ApplyFilter({Page: 3});");
        page->Navigate (Page ("index.html").c_str ());
    }
    EXPECT_EQ (page->ScriptsRunAt (foreign), std::vector<std::string> ());
    // Each round sends seven scripts, but only the one before the link runs, so three rounds yield
    // exactly three runs at the own page and none anywhere else.
    EXPECT_EQ (page->ScriptsRunAt (Page ("index.html")), std::vector<std::string> (3, "ApplyFilter();"));
}

TEST_F (BrowserWindowsTest, TheExportOverviewPageClosesItsOwnDialog)
{
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        // The page's own call closes its dialog and answers undefined; the later call in the same
        // action still gets an answer.
        EXPECT_TRUE (StandIn::PageOf (*dialog)->Call ("ACAPI", "exp_CloseExportStatus").IsUndefined ());
        EXPECT_TRUE (StandIn::PageOf (*dialog)->Call ("ACAPI", "exp_testBool").IsBool (true));
    });
    controller->Show (Id::ExportOverview);
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
    EXPECT_EQ (StandIn::FindPanel ("Export Overview"), nullptr);
}

TEST_F (BrowserWindowsTest, StartUpRegistersTheEightWindowsWithoutCreatingAny)
{
    // Checked before any Show: registering the windows in SetUp created no panel.
    EXPECT_TRUE (StandIn::LivePanels ().empty ());
    struct Expected {
        Id id;
        const char* kind;
        const char* title;
        const char* page;
        const char* size;
    };
    const Expected windows[] = {
        {Id::Issues, "Palette 32601", "Haldorin Zuvane", "index.html", "400x400"},
        {Id::CreateIssue, "ModalDialog 32602", "Create Issue", "createIssue.html", "515x630"},
        {Id::EditIssue, "ModalDialog 32602", "Edit Issue", "editIssue.html", "1000x630"},
        {Id::MultiEditIssue, "ModalDialog 32602", "Edit Multiple Issues", "multiEditIssue.html", "535x430"},
        {Id::Viewpoints, "Palette 32601", "Viewpoints", "viewpoint.html", "800x600"},
        {Id::CreateIssueFromViews, "ModalDialog 32602", "Create from views", "createIssueView.html", "515x590"},
        {Id::Export, "ModalDialog 32602", "Export", "exportWindow.html", "500x900"},
        {Id::ExportOverview, "ModalDialog 32602", "Export Overview", "exportStatus.html", "500x500"},
    };
    for (const Expected& w : windows) {
        StandIn::ClearWindowJournal ();
        StandIn::PostUserAction ([] {
            if (DG::ModalDialog* dialog = StandIn::TopModalDialog ())
                dialog->PostCloseRequest (DG::ModalDialog::Cancel);
        });
        controller->Show (w.id);
        // Palettes open no loop, so the action posted for them is still queued here. Running it
        // now (TopModalDialog then gives null) keeps it from being left for the next window.
        StandIn::RunUserActions ();
        const auto journal = StandIn::WindowJournal ();
        const auto has = [&] (const std::string& entry) {
            return std::find (journal.begin (), journal.end (), entry) != journal.end ();
        };
        const std::string kind = w.kind;
        // Takes the number after the space, turning "Palette 32601" into "32601" so that the
        // browser entry "Browser 32601/1: ..." can be built.
        const std::string resource = kind.substr (kind.find (' ') + 1);
        EXPECT_TRUE (has (kind + ": SetTitle " + w.title)) << w.title;
        EXPECT_TRUE (has ("Browser " + resource + "/1: LoadURL " + Page (w.page))) << w.title;
        EXPECT_TRUE (has (kind + ": SetMinClientSize " + w.size)) << w.title;
    }
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
}

}  // namespace
