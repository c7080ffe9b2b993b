// The host's debug output. This host keeps what was printed so tests can read it back, and
// echoes it to standard error when CORVANTA_DEBUG_ECHO is set.
#ifndef GS_GSDEBUG_HPP
#define GS_GSDEBUG_HPP

#include <string>
#include <vector>

void DBPrintf (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

namespace StandIn {
std::vector<std::string> DebugOutput ();  // every DBPrintf text so far, in order
void ClearDebugOutput ();
}  // namespace StandIn

#endif
