// A second add-on, built for the tests only, that calls the served add-on's commands as another
// add-on in the same host would: it makes its own answer object and parameter list, asks the host
// to call the command from its event loop, and waits for the answer on a thread of its own, with
// a bound of its own. The test that loaded it (beside the add-on) reaches it through the one
// function below, looked up by name, and pumps the host's event loop while the call is pending.
#ifndef TESTS_PLUGIN_COMMANDS_CALLER_COMMANDCALLER_HPP
#define TESTS_PLUGIN_COMMANDS_CALLER_COMMANDCALLER_HPP

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ACAPinc.h"

namespace commandcaller {

// One entry of the call's parameter list. Result, Text and Guid are pointer entries to objects the
// caller owns (an ArchicadExecutionResult, a std::string, an API_Guid); Integer and String are
// plain entries (a command that wants a pointer must take them as missing).
struct Entry {
    enum class Kind { Result, Text, Guid, Integer, String };
    std::string name;
    Kind kind = Kind::Result;
    std::string text;
    API_Guid guid {};
    GS::Int32 integer = 0;
};

struct Answer {
    GSErrCode callError = NoError;  // what the host answered the call itself
    bool completed = false;         // the host had ended the call when the caller woke (an answer
                                    // may wake it just before the end)
    bool timedOut = false;          // the caller's bound passed with neither answer nor end
    // Per Result entry, in list order: its answer, or none when the command did not set it.
    std::vector<std::optional<std::tuple<bool, std::string>>> results;
};

class PendingCall {
public:
    virtual ~PendingCall () = default;
    // The caller's thread has its answer (or gave up at its bound).
    virtual bool Ready () const = 0;
    // Waits for the caller's thread to end and gives its answer.
    virtual Answer Get () = 0;
};

struct Request {
    API_ModulID target;
    GSType code = 0;
    GS::Int32 version = 1;
    std::vector<Entry> entries;
    std::chrono::milliseconds bound {5000};
};

// extern "C" void CommandCaller_StartCall (const Request* request, std::shared_ptr<PendingCall>* call)
using StartCallFunction = void (*) (const Request*, std::shared_ptr<PendingCall>*);
constexpr const char* StartCallSymbol = "CommandCaller_StartCall";

}  // namespace commandcaller

#endif
