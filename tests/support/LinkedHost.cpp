// Test programs link the add-on's code and the host's side directly (no module is loaded): hand
// the add-on side the host's function table before any test runs, and bound the modal loops'
// waits.
#include "ACAPI_FunctionTable.h"
#include "StandIn/Host.hpp"
#include "StandIn/Windows.hpp"

namespace {
const bool tableInstalled = [] {
    ACAPI_InstallFunctionTable (&StandIn::HostFunctionTable ());
    // The host waits for a modal dialog without end; a test bounds the wait, so a dialog that
    // nothing closes fails the test instead of hanging it.
    StandIn::SetModalLoopIdleBound (std::chrono::milliseconds (2000));
    return true;
}();
}  // namespace
