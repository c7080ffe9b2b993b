#include "CommandCaller.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "ArchicadExecutionResult.hpp"

namespace commandcaller {

namespace {

class Call : public PendingCall, public std::enable_shared_from_this<Call> {
public:
    explicit Call (const Request& r) : request (r) {}
    ~Call () override
    {
        // The last owner may be the caller's own thread, which cannot wait for itself.
        if (worker.joinable ()) {
            if (worker.get_id () == std::this_thread::get_id ())
                worker.detach ();
            else
                worker.join ();
        }
    }

    bool Ready () const override { return ready.load (); }
    Answer Get () override
    {
        if (worker.joinable ())
            worker.join ();
        return answer;
    }

    void Run ();
    // The host ended the call (after the command ran): wakes the waiting thread.
    void Completed ();

    Request request;
    // The objects the list's pointer entries point at; they stay here until the host ended the call.
    std::deque<ArchicadExecutionResult> results;
    std::deque<std::string> texts;
    std::deque<API_Guid> guids;
    std::atomic<bool> completed {false};
    std::atomic<bool> ready {false};
    std::mutex endMutex;
    std::condition_variable ended;
    Answer answer;
    std::thread worker;

private:
    GSErrCode FillList (GSHandle list);
    void Wait ();
};

// The calls the host has not ended yet, by parameter list; they keep their objects alive.
std::mutex callsMutex;
std::map<GSHandle, std::shared_ptr<Call>> callsInFlight;

void CallEnded (GSHandle* params, GSPtr, bool)
{
    std::shared_ptr<Call> call;
    {
        std::lock_guard<std::mutex> lock (callsMutex);
        const auto found = callsInFlight.find (*params);
        if (found != callsInFlight.end ()) {
            call = found->second;
            callsInFlight.erase (found);
        }
    }
    ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (params);
    if (call != nullptr)
        call->Completed ();
}

GSErrCode Call::FillList (GSHandle list)
{
    for (const Entry& entry : request.entries) {
        API_MDCLParameter parameter {};
        parameter.name = entry.name.c_str ();
        switch (entry.kind) {
        case Entry::Kind::Result:
            parameter.type = MDCLPar_pointer;
            parameter.ptr_par = &results.emplace_back ();
            break;
        case Entry::Kind::Text:
            parameter.type = MDCLPar_pointer;
            parameter.ptr_par = &texts.emplace_back (entry.text);
            break;
        case Entry::Kind::Guid:
            parameter.type = MDCLPar_pointer;
            parameter.ptr_par = &guids.emplace_back (entry.guid);
            break;
        case Entry::Kind::Integer:
            parameter.type = MDCLPar_int;
            parameter.int_par = entry.integer;
            break;
        case Entry::Kind::String:
            parameter.type = MDCLPar_string;
            parameter.string_par = entry.text.c_str ();
            break;
        }
        if (const GSErrCode err = ACAPI_AddOnAddOnCommunication_AddMDCLParameter (list, &parameter); err != NoError)
            return err;
    }
    return NoError;
}

void Call::Completed ()
{
    completed = true;
    // Whoever waits on an answer object that the command left unset learns that none will come.
    for (ArchicadExecutionResult& result : results) {
        std::lock_guard<std::mutex> lock (*result.mutex);
        result.condition->notify_all ();
    }
    std::lock_guard<std::mutex> lock (endMutex);
    ended.notify_all ();
}

void Call::Wait ()
{
    const auto deadline = std::chrono::steady_clock::now () + request.bound;
    bool woke = false;
    if (!results.empty ()) {
        // As another add-on would: on the answer object it passed (the last one, which the
        // command answers), with a bound of its own.
        ArchicadExecutionResult& result = results.back ();
        std::unique_lock<std::mutex> lock (*result.mutex);
        woke = result.condition->wait_until (lock, deadline, [&] { return result.done || completed.load (); });
    } else {
        std::unique_lock<std::mutex> lock (endMutex);
        woke = ended.wait_until (lock, deadline, [&] { return completed.load (); });
    }
    answer.timedOut = !woke;
    for (ArchicadExecutionResult& result : results) {
        std::lock_guard<std::mutex> lock (*result.mutex);
        answer.results.push_back (result.done ? std::make_optional (result.outcome) : std::nullopt);
    }
    answer.completed = completed.load ();
}

void Call::Run ()
{
    GSHandle list = nullptr;
    answer.callError = ACAPI_AddOnAddOnCommunication_InitMDCLParameterList (&list);
    if (answer.callError == NoError)
        answer.callError = FillList (list);
    if (answer.callError == NoError) {
        {
            std::lock_guard<std::mutex> lock (callsMutex);
            callsInFlight[list] = shared_from_this ();
        }
        answer.callError = ACAPI_AddOnAddOnCommunication_CallFromEventLoop (&request.target, request.code,
                                                                            request.version, list, false, &CallEnded);
        if (answer.callError == NoError) {
            Wait ();
            ready = true;
            return;
        }
    }
    // The host did not take the call: the list is still the caller's to free.
    {
        std::lock_guard<std::mutex> lock (callsMutex);
        callsInFlight.erase (list);
    }
    if (list != nullptr)
        ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (&list);
    ready = true;
}

}  // namespace

}  // namespace commandcaller

extern "C" __attribute__ ((visibility ("default"))) void CommandCaller_StartCall (
    const commandcaller::Request* request, std::shared_ptr<commandcaller::PendingCall>* pending)
{
    auto call = std::make_shared<commandcaller::Call> (*request);
    *pending = call;
    call->worker = std::thread ([call] { call->Run (); });
}

// The entry points of a module that registers nothing: it only calls other add-ons' commands.
API_AddonType CheckEnvironment (API_EnvirParams* envir)
{
    if (envir != nullptr)
        envir->addOnInfo.name = "Command caller";
    return APIAddon_Normal;
}

GSErrCode RegisterInterface ()
{
    return NoError;
}

GSErrCode Initialize ()
{
    return NoError;
}

GSErrCode FreeData ()
{
    return NoError;
}
