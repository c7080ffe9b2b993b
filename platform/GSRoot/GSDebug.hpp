// The host's debug output. This host keeps what was printed so tests can read it back, and
// echoes it to standard error when the host program asks (StandIn::SetDebugEcho).
#ifndef GS_GSDEBUG_HPP
#define GS_GSDEBUG_HPP

#include <string>
#include <vector>

void DBPrintf (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

#endif
