#include "SessionWaits.hpp"

#include "StandIn/Host.hpp"

namespace standin {

namespace {

// Only the main thread plays the user, so only it reads and writes these.
std::vector<std::string>& Failures ()
{
    static std::vector<std::string> failures;
    return failures;
}

}  // namespace

void AddDialogFailure (const std::string& line)
{
    Failures ().push_back (line);
}

std::vector<std::string> TakeDialogFailures ()
{
    std::vector<std::string> taken;
    taken.swap (Failures ());
    return taken;
}

bool DialogFailed ()
{
    return !Failures ().empty ();
}

bool Wait (const std::function<bool ()>& done, std::chrono::milliseconds bound)
{
    bool held = false;
    StandIn::RunUntil (
        [&] {
            // Checked first: what done () asks (a page, say) no longer matters then.
            held = !DialogFailed () && done ();
            return held || DialogFailed ();
        },
        bound);
    return held;
}

}  // namespace standin
