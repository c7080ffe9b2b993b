// The failures of the user's dialogs (a dialog block that failed, a dialog that no block answered),
// kept in the order they happened until the session tells them, and the session's waits on the
// host's loop. A dialog's failure ends the session at the step in which it happened: every wait of
// that step ends as soon as one is kept, instead of running out its own bound first.
#ifndef APPS_STANDIN_HOST_SESSIONWAITS_HPP
#define APPS_STANDIN_HOST_SESSIONWAITS_HPP

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace standin {

// Keeps a dialog's failure, one line ("line N (step): why ...").
void AddDialogFailure (const std::string& line);
// The failures kept since the last call, oldest first.
std::vector<std::string> TakeDialogFailures ();
// A failure is kept that the session has not told yet: the step that is running ends.
bool DialogFailed ();

// Runs the host's loop until done () holds, a dialog failed (DialogFailed) or bound passed;
// answers whether done () held.
bool Wait (const std::function<bool ()>& done, std::chrono::milliseconds bound);

}  // namespace standin

#endif
