// Plays the user's script against the loaded add-on, pumping the host's event loop on the main
// thread.
#pragma once

#include <ostream>
#include <vector>

#include "StandInOptions.hpp"
#include "SystemBrowser.hpp"
#include "UserScript.hpp"

namespace standin {

class UserSession {
public:
    explicit UserSession (const Options& options);

    // Plays every action in order; stops at the first that fails (why goes to errors).
    bool Play (const std::vector<Action>& actions, std::ostream& out, std::ostream& errors);

private:
    bool WaitFor (const Action& action, std::ostream& out, std::ostream& errors);
    bool WaitForPage (const Action& action, std::ostream& out, std::ostream& errors);
    bool PageRun (const Action& action, std::ostream& out, std::ostream& errors);
    bool Screenshot (const Action& action, std::ostream& out, std::ostream& errors);

    const Options& options_;
    SystemBrowser browser_;
};

}  // namespace standin
