#include "UnansweredDialogs.hpp"

#include "DGDialog.hpp"
#include "Host/EventLoop.hpp"
#include "PageCalls.hpp"
#include "SessionWaits.hpp"
#include "StandIn/PrintableLine.hpp"
#include "Windows.hpp"

namespace standin {

UnansweredDialogs::UnansweredDialogs ()
{
    StandIn::SetModalLoopTaskServer ([this] { return ServeOne (); });
}

UnansweredDialogs::~UnansweredDialogs ()
{
    StandIn::SetModalLoopTaskServer ({});
}

UnansweredDialogs::Step UnansweredDialogs::Enter (const Step& step)
{
    Step before = current;
    current = step;
    return before;
}

void UnansweredDialogs::GiveUp (DG::ModalDialog& dialog, const std::string& why)
{
    AddDialogFailure ("line " + std::to_string (current.line) + " (" + current.text + "): the dialog \"" +
                      StandIn::PrintableLine (dialog.GetTitle ().ToUtf8 ()) + "\" " + why);
    dialog.PostCloseRequest (DG::ModalDialog::Cancel);
}

// One event of the host's queue for the innermost modal loop, which has no user action to run.
bool UnansweredDialogs::ServeOne ()
{
    DG::ModalDialog* const dialog = StandIn::TopModalDialog ();
    if (dialog == nullptr)
        return false;
    // Dialog ids are never reused, so a new dialog starts its own wait.
    const auto now = std::chrono::steady_clock::now ();
    if (dialog->GetId () != waitingDialog) {
        waitingDialog = dialog->GetId ();
        waitingSince = now;
    }
    // The step ends at a dialog that failed in it (a block's, say), whatever else is open then.
    if (DialogFailed ()) {
        GiveUp (*dialog, "was still open after the failure above; the host cancelled it");
        return true;
    }
    // Its browser told the host of its end through this loop: the page will close nothing more.
    if (const std::string lost = PageLost (PageIn (*dialog)); !lost.empty ()) {
        GiveUp (*dialog, "opened and no dialog block was left to answer it; it can no longer be closed by its page: " +
                             lost + "; the host cancelled it");
        return true;
    }
    const auto deadline = waitingSince + current.bound;
    Host::EventLoop& loop = Host::EventLoop::Get ();
    if (now < deadline) {
        if (loop.RunPending (1) > 0)
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - now);
        if (loop.RunUntil ([&loop] { return loop.PendingCount () > 0; }, left)) {
            loop.RunPending (1);
            return true;
        }
    }
    if (dialog->IsCloseRequested ())
        return true;  // its page closed it as the bound passed
    GiveUp (*dialog, "opened and no dialog block was left to answer it; it stayed open " +
                         std::to_string (current.bound.count () / 1000) + " s, then the host cancelled it");
    return true;
}

}  // namespace standin
