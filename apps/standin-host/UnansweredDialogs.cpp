#include "UnansweredDialogs.hpp"

#include "DGDialog.hpp"
#include "Host/EventLoop.hpp"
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

std::vector<std::string> UnansweredDialogs::TakeFailures ()
{
    std::vector<std::string> taken;
    taken.swap (failures);
    return taken;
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
    failures.push_back ("line " + std::to_string (current.line) + " (" + current.text + "): the dialog \"" +
                        StandIn::PrintableLine (dialog->GetTitle ().ToUtf8 ()) +
                        "\" opened and no dialog block was left to answer it; it " + "stayed open " +
                        std::to_string (current.bound.count () / 1000) + " s, then the host cancelled it");
    dialog->PostCloseRequest (DG::ModalDialog::Cancel);
    return true;
}

}  // namespace standin
