// Panels of the stand-in host: the modal loop (user events, the host's queue, close requests,
// nesting, and the loop that would never end) and the panel events observers get.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DG.h"
#include "DGModule.hpp"
#include "MessageLoopExecutor.hpp"
#include "StandIn/Host.hpp"
#include "Windows.hpp"

namespace {

class DGTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::ClearWindowFailures ();
        StandIn::ClearWindowJournal ();
        StandIn::RunUserActions ();
        StandIn::SetModalLoopTaskServer (nullptr);
        StandIn::SetModalLoopIdleBound (std::chrono::milliseconds (50));
    }
    void TearDown () override
    {
        StandIn::SetModalLoopTaskServer (nullptr);
        StandIn::SetModalLoopIdleBound (std::chrono::milliseconds (2000));
    }
};

TEST_F (DGTest, AModalLoopRunsUserActionsUntilACloseRequestHasBeenHandled)
{
    DG::ModalDialog dialog (1, 100, 1);
    std::vector<std::string> seen;
    StandIn::PostUserAction ([&] {
        seen.push_back (dialog.IsVisible () ? "open" : "closed");
        dialog.PostCloseRequest (DG::ModalDialog::Accept);
        seen.push_back ("asked");  // the current event is finished before the loop ends
    });
    StandIn::PostUserAction ([&] { seen.push_back ("after close"); });

    EXPECT_TRUE (dialog.Invoke ());
    EXPECT_EQ (seen, (std::vector<std::string> {"open", "asked"}));
    EXPECT_FALSE (dialog.IsVisible ());
    EXPECT_EQ (StandIn::RunUserActions (), 1);  // the later event is left for whoever runs next
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
}

TEST_F (DGTest, AModalLoopServesTheHostQueueAndNestedLoopsEndInnermostFirst)
{
    DG::ModalDialog outer (1, 100, 1);
    DG::ModalDialog inner (1, 101, 1);
    std::vector<std::string> order;
    std::deque<std::function<void ()>> tasks;
    StandIn::SetModalLoopTaskServer ([&] {
        if (tasks.empty ())
            return false;
        auto task = std::move (tasks.front ());
        tasks.pop_front ();
        task ();
        return true;
    });
    tasks.push_back ([&] { order.push_back ("task"); });
    tasks.push_back ([&] {
        EXPECT_EQ (StandIn::TopModalDialog (), &outer);
        StandIn::PostUserAction ([&] {
            EXPECT_EQ (StandIn::TopModalDialog (), &inner);
            outer.PostCloseRequest (DG::ModalDialog::Cancel);  // waits for the inner loop
            inner.PostCloseRequest (DG::ModalDialog::Accept);
        });
        order.push_back (inner.Invoke () ? "inner accepted" : "inner cancelled");
        order.push_back (outer.IsVisible () ? "outer still open" : "outer closed");
    });

    EXPECT_FALSE (outer.Invoke ());
    EXPECT_EQ (order, (std::vector<std::string> {"task", "inner accepted", "outer still open"}));
    EXPECT_EQ (StandIn::TopModalDialog (), nullptr);
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
}

class CloseTask : public GS::Runnable {
public:
    CloseTask (DG::ModalDialog& target, std::vector<std::string>& log) : dialog (target), order (log) {}
    void Run () override
    {
        order.push_back (StandIn::IsMainThread () ? "task on main thread" : "task elsewhere");
        dialog.PostCloseRequest (DG::ModalDialog::Accept);
    }

private:
    DG::ModalDialog& dialog;
    std::vector<std::string>& order;
};

TEST_F (DGTest, AModalLoopRunsWhatOtherThreadsPostToTheMainThreadAndWaitsForIt)
{
    StandIn::SetModalLoopIdleBound (std::chrono::milliseconds (20000));  // a bound, not a sleep
    DG::ModalDialog dialog (1, 100, 1);
    std::vector<std::string> order;
    std::thread worker;
    StandIn::PostUserAction ([&] {
        order.push_back ("worker started");
        worker = std::thread (
            [&] { GS::MessageLoopExecutor ().Execute (GS::RunnableTask (new CloseTask (dialog, order))); });
    });
    EXPECT_TRUE (dialog.Invoke ());
    worker.join ();
    EXPECT_EQ (order, (std::vector<std::string> {"worker started", "task on main thread"}));
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
}

TEST_F (DGTest, WithoutATestsBoundTheHostKeepsADialogOpenThroughAnIdleSpellUntilItIsClosed)
{
    // The fixture's bound is 50 ms; without a bound the host cancels nothing through a longer idle
    // spell.
    StandIn::SetModalLoopIdleBound (StandIn::NoModalIdleBound);
    DG::ModalDialog dialog (1, 100, 1);
    std::vector<std::string> order;
    std::thread worker;
    StandIn::PostUserAction ([&] {
        order.push_back ("worker started");
        worker = std::thread ([&] {
            std::this_thread::sleep_for (std::chrono::milliseconds (200));  // the user's idle spell, not a wait
            GS::MessageLoopExecutor ().Execute (GS::RunnableTask (new CloseTask (dialog, order)));
        });
    });
    EXPECT_TRUE (dialog.Invoke ());
    worker.join ();
    EXPECT_EQ (order, (std::vector<std::string> {"worker started", "task on main thread"}));
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
}

TEST_F (DGTest, ALoopWithNothingLeftToRunEndsWithARecordedFailureInsteadOfHanging)
{
    DG::ModalDialog dialog (1, 100, 1);
    dialog.SetTitle ("Stuck");
    EXPECT_FALSE (dialog.Invoke ());
    ASSERT_EQ (StandIn::WindowFailures ().size (), 1u);
    EXPECT_NE (StandIn::WindowFailures ()[0].find ("\"Stuck\""), std::string::npos);
}

class RecordingObserver : public DG::PanelObserver {
public:
    void PanelOpened (const DG::PanelOpenEvent&) override { events.push_back ("opened"); }
    void PanelResizing (const DG::PanelResizeEvent& e, DG::Point*) override
    {
        events.push_back ("resizing " + std::to_string (e.GetHorizontalChange ()) + " " +
                          std::to_string (e.GetVerticalChange ()));
    }
    void PanelResized (const DG::PanelResizeEvent&) override { events.push_back ("resized"); }
    void PanelCloseRequested (const DG::PanelCloseRequestEvent&, bool* accepted) override
    {
        events.push_back (*accepted ? "close (default accept)" : "close (default keep)");
        if (accept.has_value ())
            *accepted = *accept;
    }
    std::vector<std::string> events;
    std::optional<bool> accept;
};

TEST_F (DGTest, ObserversGetResizeAndCloseEventsAndTheCloseBoxFollowsTheirAnswer)
{
    DG::Palette palette (1, 200, 1, GS::Guid ());
    RecordingObserver observer;
    palette.Attach (observer);
    palette.SetClientSize (300, 200);
    palette.Show ();

    StandIn::ResizePanel (palette, 30, -10);
    EXPECT_EQ (palette.GetClientWidth (), 330);
    EXPECT_EQ (palette.GetClientHeight (), 190);

    EXPECT_FALSE (StandIn::ClickCloseBox (palette));  // a palette keeps itself unless accepted
    EXPECT_TRUE (palette.IsVisible ());
    observer.accept = true;
    EXPECT_TRUE (StandIn::ClickCloseBox (palette));
    EXPECT_FALSE (palette.IsVisible ());
    EXPECT_EQ (observer.events, (std::vector<std::string> {"resizing 30 -10", "resized", "close (default keep)",
                                                           "close (default keep)"}));

    DG::ModalDialog dialog (1, 100, 1);
    RecordingObserver dialogObserver;
    dialog.Attach (dialogObserver);
    StandIn::PostUserAction ([&] { StandIn::ClickCloseBox (dialog); });
    EXPECT_FALSE (dialog.Invoke ());  // the close box cancels a modal dialog
    EXPECT_EQ (dialogObserver.events, (std::vector<std::string> {"opened", "close (default accept)"}));
    EXPECT_TRUE (StandIn::WindowFailures ().empty ());
}

TEST_F (DGTest, ItemsBelongToTheirPanelAndFindTheirPage)
{
    auto palette = std::make_unique<DG::Palette> (1, 200, 1, GS::Guid ());
    {
        DG::Button button (*palette, 2);
        DG::Browser browser (*palette, 1);
        EXPECT_EQ (palette->GetItems ().size (), 2u);
        ASSERT_NE (StandIn::PageOf (*palette), nullptr);
        browser.LoadURL ("https://a.example/");
        EXPECT_EQ (StandIn::PageOf (*palette)->LoadedUrls ().back (), "https://a.example/");
    }
    EXPECT_TRUE (palette->GetItems ().empty ());
    EXPECT_EQ (StandIn::PageOf (*palette), nullptr);
}

TEST_F (DGTest, WindowCallsFromAnotherThreadAreRefusedAndLeaveThePanelAsItWas)
{
    DG::Palette palette (1, 201, 1, GS::Guid ());
    palette.SetTitle ("Issues");
    DG::ModalDialog dialog (1, 102, 1);
    StandIn::ClearWindowJournal ();
    bool invoked = true;
    std::thread other ([&] {
        palette.Show ();
        palette.SetTitle ("Changed");
        palette.SetClientSize (400, 300);
        palette.BeginEventProcessing ();
        invoked = dialog.Invoke ();
    });
    other.join ();

    EXPECT_FALSE (palette.IsVisible ());
    EXPECT_EQ (palette.GetTitle (), GS::UniString ("Issues"));
    EXPECT_EQ (palette.GetClientWidth (), 0);
    EXPECT_FALSE (invoked);
    EXPECT_EQ (StandIn::WindowJournal (),
               (std::vector<std::string> {"Palette 201: Show -> refused", "Palette 201: SetTitle Changed -> refused",
                                          "Palette 201: SetClientSize 400x300 fix 1 -> refused",
                                          "Palette 201: BeginEventProcessing -> refused",
                                          "ModalDialog 102: Invoke -> refused"}));

    palette.Show ();  // the main thread may
    EXPECT_TRUE (palette.IsVisible ());
}

TEST_F (DGTest, DialogsAreFoundByTheirIdsAndTheHostsOwnQueryNamesNone)
{
    const short gone = [] {
        DG::Palette shortLived (1, 205, 1, GS::Guid ());
        return shortLived.GetId ();
    }();
    DG::Palette palette (1, 203, 1, GS::Guid ());
    DG::ModalDialog dialog (1, 104, 1);
    EXPECT_NE (0, palette.GetId ());
    EXPECT_NE (palette.GetId (), dialog.GetId ());
    StandIn::ClearWindowJournal ();

    EXPECT_EQ (&palette, DG::GetDialogFromId (palette.GetId ()));
    EXPECT_EQ (&dialog, DG::GetDialogFromId (dialog.GetId ()));
    EXPECT_EQ (nullptr, DG::GetDialogFromId (gone));
    // The stand-in has none of the host's own dialogs: the query answers 0, which names no dialog.
    const short hostDialog = DGGetDialogId (0, -32767, 8);
    EXPECT_EQ (0, hostDialog);
    EXPECT_EQ (nullptr, DG::GetDialogFromId (hostDialog));
    palette.Activate ();
    palette.BringToFront ();
    const auto id = [] (const DG::Dialog& d) { return std::to_string (d.GetId ()); };
    EXPECT_EQ (StandIn::WindowJournal (),
               (std::vector<std::string> {"DG: GetDialogFromId " + id (palette) + " -> Palette 203",
                                          "DG: GetDialogFromId " + id (dialog) + " -> ModalDialog 104",
                                          "DG: GetDialogFromId " + std::to_string (gone) + " -> none",
                                          "DG: DGGetDialogId 0 -32767 8 -> 0", "DG: GetDialogFromId 0 -> none",
                                          "Palette 203: Activate", "Palette 203: BringToFront"}));
}

}  // namespace
