// Plays the user's script against the loaded add-on, pumping the host's event loop on the main
// thread.
#ifndef APPS_STANDIN_HOST_USERSESSION_HPP
#define APPS_STANDIN_HOST_USERSESSION_HPP

#include <ostream>
#include <vector>

#include "DialogBlocks.hpp"
#include "StandInOptions.hpp"
#include "UnansweredDialogs.hpp"
#include "UserScript.hpp"

namespace standin {

class UserSession {
public:
    explicit UserSession (const Options& settings);

    // Plays every action in order; stops at the first that fails, and at a step in which a dialog
    // opened that nobody answered or a dialog block failed (which ends the step's waits at once).
    // Every failure writes a line to errors, "line N (step as written): why": the dialogs' first,
    // then the step's own.
    bool Play (const std::vector<Action>& actions, std::ostream& out, std::ostream& errors);
    // After the script (and the work it left): writes the dialogs given up and the dialog blocks
    // failed since the last step, and the blocks whose dialog never opened; false if any.
    bool End (std::ostream& errors);

private:
    // Writes the dialogs given up and the blocks failed since the last call (TakeDialogFailures);
    // false if any.
    bool NoDialogFailed (std::ostream& errors);
    bool PlayOne (const Action& action, std::ostream& out, std::ostream& errors);
    bool ChooseMenuItem (const Action& action, std::ostream& out, std::ostream& errors);
    bool WaitFor (const Action& action, std::ostream& out, std::ostream& errors);
    bool WaitForPage (const Action& action, std::ostream& out, std::ostream& errors);
    bool PageRun (const Action& action, std::ostream& out, std::ostream& errors);
    bool Screenshot (const Action& action, std::ostream& out, std::ostream& errors);
    bool Screenshot3D (const Action& action, std::ostream& out, std::ostream& errors);

    const Options& options;
    std::ostream* played = nullptr;  // where the session tells its steps, for the dialog blocks
    DialogBlocks dialogs;
    UnansweredDialogs unanswered;
    std::size_t signInsSeen = 0;  // the add-on's sign-in hand-overs that a wait-for has met
};

}  // namespace standin

#endif
