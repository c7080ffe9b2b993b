// The user's side of the host's modal loops while the session plays. A modal dialog whose loop
// finds no action of the user waiting (no dialog block left for it) is unanswered: only its own
// page can still close it, since the script waits below the loop. The host itself would wait for
// ever; the session waits at most the bound of the step that is running, then cancels the dialog
// and keeps the step and the dialog's title, so that the session ends naming them.
#ifndef APPS_STANDIN_HOST_UNANSWEREDDIALOGS_HPP
#define APPS_STANDIN_HOST_UNANSWEREDDIALOGS_HPP

#include <chrono>
#include <string>
#include <vector>

#include "UserScript.hpp"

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
    // The dialogs given up since the last call: "line N (step): the dialog "title" ...".
    std::vector<std::string> TakeFailures ();

private:
    bool ServeOne ();

    Step current;
    short waitingDialog = 0;  // the id of the dialog whose loop waits unanswered, 0 for none
    std::chrono::steady_clock::time_point waitingSince;
    std::vector<std::string> failures;
};

}  // namespace standin

#endif
