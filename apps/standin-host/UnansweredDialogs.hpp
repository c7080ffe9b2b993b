// The user's side of the host's modal loops while the session plays. A modal dialog whose loop
// finds no action of the user waiting (no dialog block left for it) is unanswered: only its own
// page can still close it, since the script waits below the loop. The host itself would wait for
// ever; the session waits at most the bound of the step that is running, less when the dialog's
// page can no longer answer (its browser ended, it crashed) or another dialog has failed in the
// step (the session ends there), then cancels the dialog and keeps a failure naming the step, the
// dialog's title and why (AddDialogFailure), so that the session ends naming them.
#ifndef APPS_STANDIN_HOST_UNANSWEREDDIALOGS_HPP
#define APPS_STANDIN_HOST_UNANSWEREDDIALOGS_HPP

#include <chrono>
#include <string>

#include "UserScript.hpp"

namespace DG {
class ModalDialog;
}  // namespace DG

namespace standin {

class UnansweredDialogs {
public:
    struct Step {
        int line = 0;
        std::string text = "after the last step";
        std::chrono::milliseconds bound {kStepBound};
    };

    // Serves the host's modal loops (StandIn::SetModalLoopTaskServer) while it lives.
    UnansweredDialogs ();
    ~UnansweredDialogs ();
    UnansweredDialogs (const UnansweredDialogs&) = delete;
    UnansweredDialogs& operator= (const UnansweredDialogs&) = delete;

    // The step being played from now on; answers the one it replaces (a dialog block's steps
    // play inside the step that opened the dialog).
    Step Enter (const Step& step);

private:
    bool ServeOne ();
    // Keeps "line N (step): the dialog "title" why" and cancels the dialog.
    void GiveUp (DG::ModalDialog& dialog, const std::string& why);

    Step current;
    short waitingDialog = 0;  // the id of the dialog whose loop waits unanswered, 0 for none
    std::chrono::steady_clock::time_point waitingSince;
};

}  // namespace standin

#endif
