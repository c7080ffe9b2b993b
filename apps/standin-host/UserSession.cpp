/*
 * Plays each parsed action on the main thread. Play runs the steps in order through PlayOne, which
 * dispatches on the action's kind to a helper or an inline case; each step writes what it did to
 * out and why it failed to errors. The dialog blocks play their actions through Play again, on the
 * stream of the step that is running, so a block's steps are told and checked like the script's
 * own. For each step, unanswered is given that step's line, text and bound and then restored.
 * After each step, the dialog failures gathered since are written before the step's own reason.
 */
#include "UserSession.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ChromiumEngine.hpp"

#include "IssuesFromViews.hpp"
#include "PageCalls.hpp"
#include "SelectionQuestion.hpp"
#include "ServiceSummary.hpp"
#include "SessionWaits.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "StandIn/PrintableLine.hpp"
#include "Windows.hpp"

namespace standin {

namespace {

// Counts the add-on's command calls recorded as "KQ10 1" that ran on the main thread. WaitFor
// compares this count with signInsSeen, so each signed-in wait needs a hand-over beyond those
// already met.
std::size_t SignInHandOvers ()
{
    const auto calls = StandIn::CommandCalls ();
    return static_cast<std::size_t> (
        std::count_if (calls.begin (), calls.end (), [] (const StandIn::CommandCall& call) {
            return call.command == "KQ10 1" && call.onMainThread;
        }));
}

// Starts the line that tells why a step failed: "line N (the step as written): ".
std::ostream& Failed (const Action& action, std::ostream& errors)
{
    return errors << "line " << action.line << " (" << action.text << "): ";
}

// Returns the page shown in the real browser. When none is shown it writes the step's failure line
// and returns null, so callers only return false.
StandIn::ChromiumEngine* ShownPageOrReason (const Action& action, std::ostream& errors)
{
    StandIn::ChromiumEngine* page = ShownChromiumPage ();
    if (page == nullptr)
        Failed (action, errors) << "no page is shown in the real browser (--engine chromium)\n";
    return page;
}

// Replaces any file at path. The stream's failure state carries through write to flush, so false
// covers a file that could not be opened as well as a failed write.
bool SavePicture (const std::string& path, const std::vector<unsigned char>& png)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (png.data ()), static_cast<std::streamsize> (png.size ()));
    return static_cast<bool> (file.flush ());
}

}  // namespace

// The block player writes to *played, the stream of the step being played; PlayOne sets it at
// every step, before any wait in which a block's dialog can open.
UserSession::UserSession (const Options& settings)
    : options (settings), dialogs ([this] (const std::vector<Action>& actions, std::ostream& errors) {
          return Play (actions, *played, errors);
      })
{}

// Only "idle" and "dialogs-done" are tested by name; any other condition is waited on as a
// sign-in.
bool UserSession::WaitFor (const Action& action, std::ostream& out, std::ostream& errors)
{
    if (action.condition == "idle") {
        StandIn::RunPending ();
        return true;
    }
    if (action.condition == "dialogs-done") {
        // Inside a block the session is playing that block's dialog, which stays open until the
        // block ends, so this wait could only time out.
        if (dialogs.Playing ()) {
            Failed (action, errors) << "waits for the dialogs inside a dialog's block, whose dialog cannot close "
                                       "before its actions end\n";
            return false;
        }
        if (!dialogs.WaitUntilDone (action.bound, errors))
            return false;
        out << "Every dialog the user acted in has closed.\n";
        return true;
    }
    // A hand-over since the last one met counts, also one that a queued task ran before this step.
    if (Wait ([&] { return SignInHandOvers () > signInsSeen; }, action.bound)) {
        // Recounting rather than adding one marks every hand-over that has arrived as met, if more
        // than one came during the wait.
        signInsSeen = SignInHandOvers ();
        out << "Signed in (the add-on's re-entry command ran on the main thread).\n\n";
        return true;
    }
    Failed (action, errors) << "no completed sign-in within " << action.bound.count () << " s\n";
    return false;
}

// Polls the shown page until a reason to stop. The reasons are then told in a fixed order: the
// browser's start failure, then a lost page, then a time-out or a state other than the one waited
// for.
bool UserSession::WaitForPage (const Action& action, std::ostream& out, std::ostream& errors)
{
    StandIn::ChromiumEngine* page = nullptr;
    // Keeps the last page seen, so a page that stops being shown is still checked by PageLost.
    const StandIn::ChromiumEngine* waitedOn = nullptr;  // the page last shown, which may be lost
    std::string state;
    std::string lost;
    const bool reached = Wait (
        [&] {
            page = ShownChromiumPage ();
            if (page != nullptr)
                waitedOn = page;
            // A page whose browser ended shows nothing more (a later use starts an empty one).
            lost = PageLost (waitedOn);
            if (!lost.empty ())
                return true;
            if (page == nullptr)
                return !StandIn::ChromiumStartFailure ().empty ();
            state = PageText (*page, "document.body && document.body.dataset.state");
            // rfind at position 0 is a prefix test, so a state such as "failed-login" stops the
            // wait early; the check below then reports it as the state the page is in.
            return state == action.condition || state.rfind ("failed", 0) == 0;
        },
        action.bound);
    if (const std::string failure = StandIn::ChromiumStartFailure (); !failure.empty ()) {
        Failed (action, errors) << "the browser did not start: " << failure << "\n";
        return false;
    }
    if (!lost.empty ()) {
        Failed (action, errors) << "the page can no longer answer: " << lost << "\n";
        return false;
    }
    // Covers both a time-out and a "failed..." state, adding the last state read, if any.
    if (!reached || state != action.condition) {
        Failed (action, errors) << "the page did not become \"" << action.condition << "\" within "
                                << action.bound.count () << " s"
                                << (state.empty () ? std::string () : " (it is \"" + state + "\")") << "\n";
        return false;
    }
    // Reaching this line, the last check read the state from page, so it is the page whose state
    // matched.
    out << "The page \"" << PageText (*page, "document.title") << "\" (" << page->GetURL ().ToUtf8 () << ") is "
        << state << ".";
    const std::string summary = PageText (*page, "document.getElementById('summary') && "
                                                 "document.getElementById('summary').textContent");
    out << (summary.empty () ? "" : " It shows: " + summary + ".");
    const std::string first = PageText (*page, kFirstListed);
    out << (first.empty () ? "" : " First listed: " + first) << "\n";
    return true;
}

bool UserSession::PageRun (const Action& action, std::ostream& out, std::ostream& errors)
{
    StandIn::ChromiumEngine* page = ShownPageOrReason (action, errors);
    if (page == nullptr)
        return false;
    // As the user's own action in the page: it runs there and the host keeps serving the page.
    page->RunAsPage (action.condition);
    out << "In the page: " << action.condition << "\n";
    return true;
}

bool UserSession::Screenshot (const Action& action, std::ostream& out, std::ostream& errors)
{
    if (options.screenshots.empty ()) {
        out << "(no --screenshots folder: the picture " << action.condition << " was not saved)\n";
        return true;
    }
    StandIn::ChromiumEngine* page = ShownPageOrReason (action, errors);
    if (page == nullptr)
        return false;
    std::vector<unsigned char> png;
    std::string error;
    if (!page->CaptureScreenshot (png, error)) {
        Failed (action, errors) << "no picture of the page: " << error << "\n";
        return false;
    }
    const std::string path = options.screenshots + "/" + action.condition + ".png";
    if (!SavePicture (path, png)) {
        Failed (action, errors) << "cannot write " << StandIn::PrintableLine (path) << "\n";
        return false;
    }
    out << "Saved a picture of " << StandIn::PrintableLine (page->GetURL ().ToUtf8 ()) << " as " << action.condition
        << ".png\n";
    return true;
}

bool UserSession::Screenshot3D (const Action& action, std::ostream& out, std::ostream& errors)
{
    if (options.screenshots.empty ()) {
        out << "(no --screenshots folder: the 3D window's picture " << action.condition << " was not saved)\n";
        return true;
    }
    // The 3D window as the host draws it, whichever window is in front.
    const API_WindowTypeID front = StandIn::Model::CurrentWindow ();
    StandIn::Model::SetCurrentWindow (APIWind_3DModelID);
    const StandIn::Model::Picture picture = StandIn::Model::Render ();
    StandIn::Model::SetCurrentWindow (front);
    const std::string path = options.screenshots + "/" + action.condition + ".png";
    if (!SavePicture (path, StandIn::Model::EncodePng (picture))) {
        Failed (action, errors) << "cannot write " << StandIn::PrintableLine (path) << "\n";
        return false;
    }
    out << "Saved the 3D window's picture (" << picture.width << " x " << picture.height << ") as " << action.condition
        << ".png\n";
    return true;
}

bool UserSession::ChooseMenuItem (const Action& action, std::ostream& out, std::ostream& errors)
{
    // Counted before the choice, so the held hook below counts only the dialogs opened since.
    const int opened = StandIn::ModalDialogsOpened ();
    if (!StandIn::ChooseMenuItem (action.menu, action.item)) {
        Failed (action, errors) << "the add-on serves no menu item " << action.menu << "/" << action.item << "\n";
        return false;
    }
    const std::vector<std::string> items = StandIn::MenuItems (action.menu);
    // Items are numbered from 1: item 1 gives index 0. An item past the list's end prints "?", and
    // so does item 0, whose index wraps to the largest size_t.
    const std::size_t index = static_cast<std::size_t> (action.item) - 1;
    out << "Chose the menu item \"" << (index < items.size () ? items[index] : std::string ("?")) << "\".\n";
    // Runs the work that the choice queued before the step ends.
    StandIn::RunPending ();
    // The test hook: the step goes on until the dialogs the choice leads to have opened in it, as
    // on a machine where the work they come from overtakes the script.
    const HeldMenuStep& hold = options.heldMenuStep;
    // The hook applies only when the menu and item match it and it asks for at least one dialog.
    if (hold.dialogs > 0 && hold.menu == action.menu && hold.item == action.item) {
        if (!Wait ([&] { return StandIn::ModalDialogsOpened () - opened >= hold.dialogs; }, action.bound)) {
            Failed (action, errors) << "(held) " << hold.dialogs << " dialogs did not open within "
                                    << action.bound.count () << " s\n";
            return false;
        }
        out << "(held) The step ended once " << hold.dialogs << " dialogs had opened in it.\n";
    }
    return true;
}

bool UserSession::NoDialogFailed (std::ostream& errors)
{
    // Drains the failures, so each one is written once only.
    const std::vector<std::string> failures = TakeDialogFailures ();
    for (const std::string& failure : failures)
        errors << failure << "\n";
    return failures.empty ();
}

bool UserSession::End (std::ostream& errors)
{
    // Both checks always run, because none is computed first: the failures are written, then the
    // blocks left unopened.
    const bool none = NoDialogFailed (errors);
    return dialogs.NoneLeft (errors) && none;
}

bool UserSession::Play (const std::vector<Action>& actions, std::ostream& out, std::ostream& errors)
{
    for (const Action& action : actions) {
        // The enclosing step is saved and put back afterwards, so a block played within a step
        // restores that step's bound and text for the rest of it.
        const UnansweredDialogs::Step outer = unanswered.Enter ({action.line, action.text, action.bound});
        // What the step says of its own failure is told after the dialogs that failed in it.
        std::ostringstream why;
        const bool done = PlayOne (action, out, why);
        unanswered.Enter (outer);
        // A dialog that failed in the step ends the session, told or not by the step itself; its
        // failure ended the step's waits too, so the step's own reason would be a consequence.
        const bool dialogsDone = NoDialogFailed (errors);
        // A step's own reason is written only when no dialog failed. Without any reason, a bare
        // "failed" line keeps every failure on a line of its own.
        if (!done) {
            if (!dialogsDone)
                Failed (action, errors) << "stopped by the dialog's failure above\n";
            else if (why.str ().empty ())
                Failed (action, errors) << "failed\n";
            else
                errors << why.str ();
        }
        if (!dialogsDone || !done)
            return false;
    }
    return true;
}

bool UserSession::PlayOne (const Action& action, std::ostream& out, std::ostream& errors)
{
    // Set before the dispatch, so a block whose dialog opens during this step's waits writes to
    // this step's out.
    played = &out;
    switch (action.kind) {
    case Action::Kind::ChooseMenuItem:
        return ChooseMenuItem (action, out, errors);
    case Action::Kind::WaitFor:
        if (!WaitFor (action, out, errors))
            return false;
        break;
    case Action::Kind::ListService: {
        std::ostringstream why;
        // The summary's reason is gathered apart from errors so that it is told after the step's
        // line prefix.
        if (!PrintServiceSummary (options, out, why)) {
            Failed (action, errors) << why.str ();
            return false;
        }
        break;
    }
    case Action::Kind::WaitForPage:
        if (!WaitForPage (action, out, errors))
            return false;
        break;
    case Action::Kind::PageRun:
        if (!PageRun (action, out, errors))
            return false;
        break;
    case Action::Kind::Screenshot:
        if (!Screenshot (action, out, errors))
            return false;
        break;
    case Action::Kind::IssuesFromViews: {
        std::string error;
        // The count of views comes from the action's item.
        if (!CreateIssuesFromViews (options.engine, action.item, out, error)) {
            Failed (action, errors) << error << "\n";
            return false;
        }
        break;
    }
    case Action::Kind::UpdateDrawings:
        // Cannot fail: every drawing is marked up to date at once.
        StandIn::Model::SetEveryDrawingStatus (APIDrawingStatus_UpToDate);
        out << "The host brought every drawing of the layouts up to date.\n";
        break;
    case Action::Kind::ClickPoint:
        // The answer waits for the host's next point request (asked inside a dialog, say).
        StandIn::AnswerPointInput (API_Coord3D {action.point[0], action.point[1], action.point[2]});
        out << "Will click the point (" << action.point[0] << ", " << action.point[1] << ", " << action.point[2]
            << ") when the host asks for one.\n";
        break;
    case Action::Kind::Screenshot3D:
        if (!Screenshot3D (action, out, errors))
            return false;
        break;
    case Action::Kind::SelectShown: {
        std::vector<API_Guid> shown = StandIn::Model::ShownIn3D ();
        // Keeps the first item elements shown in 3D, or all of them when fewer are shown; for
        // example, 2 of 5 keeps the first two.
        shown.resize (std::min (shown.size (), static_cast<std::size_t> (action.item)));
        StandIn::Model::Select (shown);
        out << "Selected " << shown.size () << " elements shown in 3D.\n";
        break;
    }
    case Action::Kind::AskSelection: {
        std::string error;
        if (!AskForSelection (options, out, error)) {
            Failed (action, errors) << error << "\n";
            return false;
        }
        break;
    }
    case Action::Kind::Dialog:
        // Only queues the block: its actions play when a dialog opens, so this step itself
        // succeeds.
        dialogs.Post (action);
        out << "Will act in the next dialog that opens (" << action.inside.size () << " actions).\n";
        break;
    case Action::Kind::CancelPoint:
        StandIn::CancelPointInput ();
        out << "Will cancel the host's next request for a point.\n";
        break;
    case Action::Kind::SignOut: {
        // As the page's sign-out does it: through the script object.
        std::string answer;
        std::string error;
        // The call is bounded to 60 s, whatever the action's bound.
        if (!CallScriptObject (options.engine, "logout", std::nullopt, std::chrono::seconds (60), answer, error)) {
            Failed (action, errors) << error << "\n";
            return false;
        }
        // Whatever else it answers, the host cannot tell what was signed out: it says no more.
        if (answer != "true") {
            Failed (action, errors) << "the page's sign-out answered " << StandIn::PrintableLine (answer)
                                    << ", not true\n";
            return false;
        }
        out << "\nSigned out.\n";
        break;
    }
    }
    return true;
}

}  // namespace standin
