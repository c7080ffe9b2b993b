// A page's call of the host as it travels through the browser's binding: the text
// "<call id>\n<object>\n<function>\n<JSON of the arguments>" that the page's bootstrap sends.
#ifndef STANDIN_BINDINGCALL_HPP
#define STANDIN_BINDINGCALL_HPP

#include <string>

namespace StandIn {

struct BindingCall {
    enum class Form {
        Malformed,  // no call id: nobody can be answered
        Partial,    // a call id but not all parts: answered with undefined
        Whole,
    };
    Form form = Form::Malformed;
    long callId = 0;  // 1 to 15 digits
    std::string object;
    std::string function;
    std::string arguments;  // JSON text, not yet read
};

BindingCall ReadBindingCall (const std::string& payload);

}  // namespace StandIn

#endif
