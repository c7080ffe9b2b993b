/*
 * Splits a binding payload into call id, object name, function name and argument text at its first
 * three newlines; for example "12\nobj\nfn\n[1]" yields id 12, object "obj", function "fn" and
 * arguments "[1]".
 */
#include "BindingCall.hpp"

#include <cstdlib>

namespace StandIn {

BindingCall ReadBindingCall (const std::string& payload)
{
    BindingCall call;
    const std::size_t idEnd = payload.find ('\n');
    const std::size_t objectEnd = idEnd == std::string::npos ? idEnd : payload.find ('\n', idEnd + 1);
    const std::size_t functionEnd = objectEnd == std::string::npos ? objectEnd : payload.find ('\n', objectEnd + 1);
    // The id must be 1 to 15 digits ending at the first newline; a payload without any newline
    // gives npos, which is above 15, so the call keeps its default form.
    if (idEnd == 0 || idEnd > 15 || payload.find_first_not_of ("0123456789") < idEnd)
        return call;
    call.callId = std::strtol (payload.c_str (), nullptr, 10);
    // An id of all zeros is refused the same way.
    if (call.callId <= 0)
        return call;
    // A usable id with fewer than three newlines is Partial, so the caller can still settle the
    // call by its id.
    if (functionEnd == std::string::npos) {
        call.form = BindingCall::Form::Partial;
        return call;
    }
    call.form = BindingCall::Form::Whole;
    call.object = payload.substr (idEnd + 1, objectEnd - idEnd - 1);
    call.function = payload.substr (objectEnd + 1, functionEnd - objectEnd - 1);
    call.arguments = payload.substr (functionEnd + 1);
    return call;
}

}  // namespace StandIn
