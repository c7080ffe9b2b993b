// The host's implementation of each function of ACAPI_Functions.def, under the same name in
// namespace Host; HostTable.cpp points the function table at them.
#ifndef HOST_HOSTFUNCTIONS_HPP
#define HOST_HOSTFUNCTIONS_HPP

#include "APIdefs.h"
#include "APIdefs_Elements.h"
#include "ACAPI_FunctionTable.h"

namespace Host {

#define ACAPI_FUNCTION(result, name, params, args) result name params;
#define ACAPI_OVERLOAD(result, name, field, params, args) result name params;
#include "ACAPI_Functions.def"
#undef ACAPI_FUNCTION
#undef ACAPI_OVERLOAD

// The table that the host hands to add-ons.
const ACAPI_FunctionTable& FunctionTable ();

}  // namespace Host

#endif
