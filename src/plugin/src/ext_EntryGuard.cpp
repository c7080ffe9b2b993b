/*
 * Runs an entry point's body so that no exception leaves it; any exception text goes to the debug
 * output with the entry's name.
 */
#include "ext_EntryGuard.hpp"

#include <exception>

#include "GSDebug.hpp"

namespace velmora {
namespace extensions {

bool RunGuarded (const char* where, const std::function<void ()>& body) noexcept
{
    try {
        body ();
        return true;
    } catch (const std::exception& e) {
        DBPrintf ("%s: %s\n", where, e.what ());
    } catch (...) {
        DBPrintf ("%s\n", where);  // no text to tell
    }
    return false;
}

}  // namespace extensions
}  // namespace velmora
