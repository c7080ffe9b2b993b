/*
 * Builds, on first call, the table handed to add-ons by expanding ACAPI_Functions.def, so each
 * entry points at the same-named Host function and each overload field points at its Host
 * overload.
 */
#include "HostFunctions.hpp"

namespace Host {

const ACAPI_FunctionTable& FunctionTable ()
{
    static const ACAPI_FunctionTable table = [] {
        ACAPI_FunctionTable t;
#define ACAPI_FUNCTION(result, name, params, args) t.name = &Host::name;
#define ACAPI_OVERLOAD(result, name, field, params, args) t.field = &Host::name;
#include "ACAPI_Functions.def"
#undef ACAPI_FUNCTION
#undef ACAPI_OVERLOAD
        return t;
    }();
    return table;
}

}  // namespace Host
