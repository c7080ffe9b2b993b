// The window controller's rules, on windows that record what is done to them. Dialogs run a
// stand-in loop: the test's action for that window runs while it is open.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ctrl_PaletteController.hpp"

namespace {

using velmora::controllers::PaletteController;
using Id = velmora::qvWebEngine::PaletteIdentifiers;

// A single event log shared by every FakeWindow; tests compare slices of it in order.
std::vector<std::string> events;
std::map<Id, std::function<void ()>> whileOpen;  // what happens inside a dialog's loop
std::map<Id, std::function<void ()>> onHide;     // what a window's page does when it is hidden
// Windows made so far per identifier, which gives each window its serial; SetUp clears it so
// serials start again at 1 in each test.
std::map<Id, int> made;

std::string Name (Id id, int serial)
{
    // Identifier number and serial; the second CreateIssue window made, for example, is "2#2".
    return std::to_string (static_cast<int> (id)) + "#" + std::to_string (serial);
}

// Shown in place of a real browser window. For a dialog, ShowIt runs the test's whileOpen action
// synchronously, then sets itself invisible and logs "closed", as if its modal loop had returned;
// a palette just becomes visible.
class FakeWindow : public velmora::qvWebEngine::IBrowserWindow {
public:
    // made is incremented before the name is built, so the first window of an identifier is #1.
    FakeWindow (Id which, bool palette) : IBrowserWindow (palette), id (which), name (Name (which, ++made[which]))
    {
        events.push_back ("make " + name);
    }
    ~FakeWindow () override { events.push_back ("destroy " + name); }

    void NotifySelectionChanged () override {}
    void InitBrowserControl (const GS::UniString& url, short width, short height, const GS::UniString& title) override
    {
        events.push_back ("init " + name + " " + url.ToUtf8 () + " " + std::to_string (width) + "x" +
                          std::to_string (height) + " " + title.ToUtf8 ());
    }
    void Reload (const GS::UniString& url, const GS::UniString* suffix) override
    {
        events.push_back ("reload " + name + " " + url.ToUtf8 () + (suffix != nullptr ? suffix->ToUtf8 () : ""));
    }
    void SetTitle (const GS::UniString&) override {}
    void ClearCache () override { events.push_back ("cookies " + name); }
    void ExecuteJs (const GS::UniString& script) override { events.push_back ("js " + name + " " + script.ToUtf8 ()); }
    bool IsVisible () override { return visible; }
    bool ShowIt () override
    {
        events.push_back ("show " + name);
        visible = true;
        if (!getIsPalette ()) {
            const auto action = whileOpen.find (id);
            if (action != whileOpen.end ())
                action->second ();
            // The dialog counts as closed only here, when its loop ends, and not when HideIt is
            // called during the loop.
            visible = false;
            events.push_back ("closed " + name);
        }
        return true;
    }
    bool HideIt () override
    {
        events.push_back ("hide " + name);
        // Only a palette becomes invisible on HideIt; a dialog just logs it and closes when ShowIt
        // returns.
        if (getIsPalette ())
            visible = false;
        const auto action = onHide.find (id);
        // The page's reaction runs after "hide" is logged, in the middle of whatever the
        // controller is doing.
        if (action != onHide.end ())
            action->second ();
        return true;
    }
    GS::UniString GetCurrentPageUrl () const override { return GS::UniString (); }

private:
    Id id;
    std::string name;
    bool visible = false;
};

// Every test registers the same windows: titles, pages and sizes are first-come, so they must
// agree across tests that share one process.
void RegisterWindows ()
{
    auto controller = PaletteController::getInstance ();
    for (int n = 1; n <= 9; ++n) {
        const Id id = static_cast<Id> (n);
        // The reserved identifier gets no factory, so every call for it has nothing to act on.
        if (id == Id::Reserved)
            continue;
        const bool palette = id == Id::Issues || id == Id::Viewpoints;
        controller->RegisterFactory (id, [id, palette] { return std::make_shared<FakeWindow> (id, palette); });
        // Identifier n gets title "T"+n, a page provider giving "P"+n and size 100n by 10n; Issues
        // (1), for example, initialises as "P1 100x10 T1".
        controller->SetConfiguration_WindowTitle (id, GS::UniString ("T") + std::to_string (n).c_str ());
        controller->SetConfiguration_Url (id, [n] { return GS::UniString ("P") + std::to_string (n).c_str (); });
        controller->SetConfiguration_InitialSize (id, static_cast<short> (100 * n), static_cast<short> (10 * n));
    }
}

class PaletteControllerTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        // Releases any windows left by an earlier test before registering again.
        PaletteController::DispIfNeeded ();
        RegisterWindows ();
        // Cleared after registration, so registration adds nothing to a test's events and serials
        // restart.
        events.clear ();
        whileOpen.clear ();
        onHide.clear ();
        made.clear ();
    }
    void TearDown () override
    {
        // Actions are cleared before the windows are released, so no lambda that captured this
        // test object remains in the globals afterwards.
        whileOpen.clear ();
        onHide.clear ();
        PaletteController::DispIfNeeded ();
    }
    std::shared_ptr<PaletteController> controller = PaletteController::getInstance ();

    std::vector<std::string> EventsSince (std::size_t from) const
    {
        // from must not exceed events.size ().
        return std::vector<std::string> (events.begin () + static_cast<std::ptrdiff_t> (from), events.end ());
    }
};

struct Step {
    const char* what;
    std::function<void (PaletteController&)> action;
    std::vector<std::string> expected;  // the windows' events during the step
    // Only the two toggle steps set this, which is why toggled is checked only for them.
    int toggleAnswer = -1;              // what ToggleVisibility answered: 0 false, 1 true, -1 not called
};

TEST_F (PaletteControllerTest, ShowHideAndToggleFollowTheRules)
{
    bool toggled = false;
    const Step steps[] = {
        {"first showing creates, initialises and shows",
         [] (PaletteController& c) { c.Show (Id::Issues); },
         {"make 1#1", "init 1#1 P1 100x10 T1", "show 1#1"}},
        {"showing a visible palette again does nothing", [] (PaletteController& c) { c.Show (Id::Issues); }, {}},
        {"a second palette leaves the issue list visible",
         [] (PaletteController& c) { c.Show (Id::Viewpoints); },
         {"make 4#1", "init 4#1 P4 400x40 T4", "show 4#1"}},
        {"a dialog hides the other palette only, and is destroyed after its loop",
         [] (PaletteController& c) { c.Show (Id::CreateIssue); },
         {"hide 4#1", "make 2#1", "init 2#1 P2 200x20 T2", "show 2#1", "closed 2#1", "destroy 2#1"}},
        {"the hidden palette stays hidden", [] (PaletteController& c) { c.Hide (Id::Viewpoints); }, {}},
        {"toggling a visible palette hides it",
         [&] (PaletteController& c) { toggled = c.ToggleVisibility (Id::Issues); },
         {"hide 1#1"},
         0},
        {"showing 4 with 1 hidden shows 4 again without a new page",
         [] (PaletteController& c) { c.Show (Id::Viewpoints); },
         {"show 4#1"}},
        {"toggling a hidden palette shows it, hiding the other",
         [&] (PaletteController& c) { toggled = c.ToggleVisibility (Id::Issues); },
         {"hide 4#1", "show 1#1"},
         1},
        {"reload asks the page provider each time",
         [] (PaletteController& c) {
             const GS::UniString suffix ("?x=1");
             c.Reload (Id::Issues, nullptr);
             c.Reload (Id::Viewpoints, &suffix);
         },
         {"reload 1#1 P1", "reload 4#1 P4?x=1"}},
        {"script and cookies reach live windows only",
         [] (PaletteController& c) {
             c.ExecuteJs (Id::Issues, "ApplyFilter();");
             c.ExecuteJs (Id::ExportOverview, "dropped();");
             c.ClearCache (Id::Issues);
             c.ClearCache (Id::EditIssue);
         },
         {"js 1#1 ApplyFilter();", "cookies 1#1"}},
        {"the reserved identifier has no window",
         [] (PaletteController& c) {
             c.Show (Id::Reserved);
             c.Reload (Id::Reserved, nullptr);
             c.ClearCache (Id::Reserved);
             c.Hide (Id::Reserved);
         },
         {}},
    };
    // Each step is checked only against the events it caused, found by slicing from the log's size
    // before the step.
    for (const Step& step : steps) {
        const std::size_t from = events.size ();
        step.action (*controller);
        EXPECT_EQ (EventsSince (from), step.expected) << step.what;
        if (step.toggleAnswer >= 0) {
            EXPECT_EQ (toggled, step.toggleAnswer == 1) << step.what;
        }
    }

    const std::size_t from = events.size ();
    PaletteController::DispIfNeeded ();
    // Releasing destroys the live palettes, 1#1 and then 4#1, and logs nothing else.
    EXPECT_EQ (EventsSince (from), (std::vector<std::string> {"destroy 1#1", "destroy 4#1"}));
    controller->Reload (Id::Issues, nullptr);  // nothing is live any more
    // Only the two destroy events were added, so the Reload reached no window.
    EXPECT_EQ (events.size (), from + 2);
}

TEST_F (PaletteControllerTest, EveryShowingOfADialogMakesANewOneAfterTheFormerIsGone)
{
    controller->Show (Id::CreateIssue);
    controller->Show (Id::CreateIssue);
    // 2#2 is made only after 2#1 has been destroyed.
    EXPECT_EQ (events, (std::vector<std::string> {"make 2#1", "init 2#1 P2 200x20 T2", "show 2#1", "closed 2#1",
                                                  "destroy 2#1", "make 2#2", "init 2#2 P2 200x20 T2", "show 2#2",
                                                  "closed 2#2", "destroy 2#2"}));
}

TEST_F (PaletteControllerTest, TheFirstConfigurationStaysAndTheLastFactoryWins)
{
    controller->SetConfiguration_WindowTitle (Id::Issues, "Other");
    controller->SetConfiguration_Url (Id::Issues, [] { return GS::UniString ("elsewhere"); });
    controller->SetConfiguration_InitialSize (Id::Issues, 1, 1);
    controller->RegisterFactory (Id::Issues, [] {
        events.push_back ("second factory");
        return std::make_shared<FakeWindow> (Id::Issues, true);
    });
    controller->Show (Id::Issues);
    // The first title, page provider and size are kept (P1, 100x10, T1), while the second factory
    // replaces the first.
    EXPECT_EQ (events, (std::vector<std::string> {"second factory", "make 1#1", "init 1#1 P1 100x10 T1", "show 1#1"}));
}

TEST_F (PaletteControllerTest, CallsFromInsideAnOpenDialogReachItAndItsClosingEndsThem)
{
    whileOpen[Id::CreateIssue] = [this] {
        controller->ExecuteJs (Id::CreateIssue, "inside();");
        controller->Hide (Id::CreateIssue);
    };
    controller->Show (Id::CreateIssue);
    controller->ExecuteJs (Id::CreateIssue, "after();");
    // The script sent inside the loop reaches the dialog. The Hide inside the loop shows only as
    // "hide", with the close coming when the loop ends, and the script sent after the close is
    // dropped.
    EXPECT_EQ (events, (std::vector<std::string> {"make 2#1", "init 2#1 P2 200x20 T2", "show 2#1", "js 2#1 inside();",
                                                  "hide 2#1", "closed 2#1", "destroy 2#1"}));
}

TEST_F (PaletteControllerTest, ADialogOpenedFromAnotherHidesItAndBothEndInOrder)
{
    whileOpen[Id::CreateIssue] = [this] { controller->Show (Id::EditIssue); };
    whileOpen[Id::EditIssue] = [this] { controller->Hide (Id::EditIssue); };
    controller->Show (Id::CreateIssue);
    // The inner dialog hides the outer one, and is closed and destroyed before the outer loop
    // ends.
    EXPECT_EQ (events, (std::vector<std::string> {"make 2#1", "init 2#1 P2 200x20 T2", "show 2#1", "hide 2#1",
                                                  "make 3#1", "init 3#1 P3 300x30 T3", "show 3#1", "hide 3#1",
                                                  "closed 3#1", "destroy 3#1", "closed 2#1", "destroy 2#1"}));
}

TEST_F (PaletteControllerTest, ReentrantCallsCannotFreeWhatTheControllerIsUsing)
{
    // Unloading from inside an open dialog releases the table's hold; the dialog lives on until
    // its loop has ended.
    whileOpen[Id::Export] = [] {
        PaletteController::DispIfNeeded ();
        events.push_back ("still inside");
    };
    controller->Show (Id::Export);
    // The release during the loop does not destroy the open dialog; it is destroyed only after
    // "closed".
    EXPECT_EQ (events, (std::vector<std::string> {"make 7#1", "init 7#1 P7 700x70 T7", "show 7#1", "still inside",
                                                  "closed 7#1", "destroy 7#1"}));

    // A page that opens a window while it is being hidden changes the tables mid-walk.
    events.clear ();
    controller->Show (Id::Viewpoints);
    // Set after Viewpoints is shown, so this runs only when opening the dialog hides that palette.
    onHide[Id::Viewpoints] = [this] { controller->Show (Id::Issues); };
    controller->Show (Id::ExportOverview);
    // The dialog's opening hides 4#1, whose page then makes and shows 1#1 mid-walk. 1#1 is not
    // hidden afterwards, and the dialog still opens, closes and is destroyed.
    EXPECT_EQ (events, (std::vector<std::string> {"make 4#1", "init 4#1 P4 400x40 T4", "show 4#1", "hide 4#1",
                                                  "make 1#1", "init 1#1 P1 100x10 T1", "show 1#1", "make 9#1",
                                                  "init 9#1 P9 900x90 T9", "show 9#1", "closed 9#1", "destroy 9#1"}));
}

}  // namespace
