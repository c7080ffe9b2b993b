// Plays the user's script against the loaded add-on, pumping the host's event loop on the main
// thread.
#ifndef APPS_STANDIN_HOST_USERSESSION_HPP
#define APPS_STANDIN_HOST_USERSESSION_HPP

#include <ostream>
#include <vector>

#include "DialogBlocks.hpp"
#include "StandInOptions.hpp"
#include "UserScript.hpp"

namespace standin {

class UserSession {
public:
    explicit UserSession (const Options& settings);

    // Plays every action in order; stops at the first that fails (why goes to errors).
    bool Play (const std::vector<Action>& actions, std::ostream& out, std::ostream& errors);

private:
    bool WaitFor (const Action& action, std::ostream& out, std::ostream& errors);
    bool WaitForPage (const Action& action, std::ostream& out, std::ostream& errors);
    bool PageRun (const Action& action, std::ostream& out, std::ostream& errors);
    bool Screenshot (const Action& action, std::ostream& out, std::ostream& errors);
    bool Screenshot3D (const Action& action, std::ostream& out, std::ostream& errors);

    const Options& options;
    std::ostream* played = nullptr;  // where the session tells its steps, for the dialog blocks
    DialogBlocks dialogs;
};

}  // namespace standin

#endif
