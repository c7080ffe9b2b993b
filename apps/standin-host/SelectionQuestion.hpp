// The test module beside the add-on (a second add-on, built with the tests) asks the add-on for the
// selection through the host's add-on commands, as another add-on would.
#ifndef APPS_STANDIN_HOST_SELECTIONQUESTION_HPP
#define APPS_STANDIN_HOST_SELECTIONQUESTION_HPP

#include <ostream>
#include <string>

#include "StandInOptions.hpp"

namespace standin {

// Loads the test module (options.callerModule) the first time, has it call the add-on's command
// KQ02 and shows the answer; false with the reason when there is no module or no answer.
bool AskForSelection (const Options& options, std::ostream& out, std::string& error);

}  // namespace standin

#endif
