// The last guard of every way the host (or a thread of the add-on's own) calls into the add-on:
// tasks, timers, menu and notification handlers, the commands of other add-ons, threads. An
// exception that left such a call would end the host, with the user's unsaved model; here its text
// goes to the debug output instead, naming the entry point. Failures that mean something to the
// user are caught nearer to them and told there; this only keeps the rest in.
#ifndef SRC_PLUGIN_SRC_EXT_ENTRYGUARD_HPP
#define SRC_PLUGIN_SRC_EXT_ENTRYGUARD_HPP

#include <functional>

namespace velmora {
namespace extensions {

// Runs body; true when it returned, false when it raised: the debug output then holds the line
// "<where>: <text>" (only "<where>" for an exception that carries no text).
bool RunGuarded (const char* where, const std::function<void ()>& body) noexcept;

// As above for an entry point with an answer: body's, or failed when it raised.
template <typename Result>
Result RunGuarded (const char* where, Result failed, const std::function<Result ()>& body) noexcept
{
    Result result = failed;
    RunGuarded (where, [&result, &body] { result = body (); });
    return result;
}

}  // namespace extensions
}  // namespace velmora

#endif
