// Test programs link the add-on's code and the host's side directly (no module is loaded): hand
// the add-on side the host's function table before any test runs.
#include "ACAPI_FunctionTable.h"
#include "StandIn/Host.hpp"

namespace {
const bool tableInstalled = [] {
    ACAPI_InstallFunctionTable (&StandIn::HostFunctionTable ());
    return true;
}();
}  // namespace
