// A page's call through the browser's binding: any payload reads as no call, a call to answer
// with undefined, or a whole call whose parts put together give the payload again; the
// arguments then read into a list of script values or are refused with a reason, never deeper
// than the bound.
#include <algorithm>
#include <string>

#include "BindingCall.hpp"
#include "FuzzInput.hpp"
#include "JSValues.hpp"
#include "ScriptValueJson.hpp"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string payload = fuzz::Bytes (data, size);
    const StandIn::BindingCall call = StandIn::ReadBindingCall (payload);
    using Form = StandIn::BindingCall::Form;
    const std::size_t idEnd = payload.find ('\n');
    const bool idRead = idEnd != std::string::npos && idEnd > 0 && idEnd <= 15 &&
                        payload.find_first_not_of ("0123456789") >= idEnd && std::stol (payload.substr (0, idEnd)) > 0;
    fuzz::Require ((call.form == Form::Malformed) == !idRead, "a call without its id is no call");
    if (call.form == Form::Malformed)
        return 0;
    fuzz::Require (call.callId == std::stol (payload.substr (0, idEnd)), "the call's id is its leading digits");
    if (call.form == Form::Partial) {
        fuzz::Require (std::count (payload.begin (), payload.end (), '\n') < 3, "a partial call lacks a part");
        return 0;
    }
    fuzz::Require (call.object.find ('\n') == std::string::npos && call.function.find ('\n') == std::string::npos,
                   "names hold no line break");
    fuzz::Require (payload.substr (0, idEnd) + "\n" + call.object + "\n" + call.function + "\n" + call.arguments ==
                       payload,
                   "the parts put together are the payload");

    GS::Ref<JS::Base> arguments;
    std::string error;
    if (!StandIn::ScriptValueFromJson (call.arguments, arguments, error)) {
        fuzz::Require (!error.empty () && arguments == nullptr, "refused arguments say why and give no value");
        return 0;
    }
    fuzz::Require (error.empty (), "arguments read say nothing");
    // What goes back to the page is written within its own bound whatever came in.
    StandIn::ScriptValueToScript (arguments);
    return 0;
}
