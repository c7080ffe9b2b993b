// The host side of the functions of commands between add-ons (Functions/AddOnCommands.def).
#include <algorithm>
#include <string>

#include "EventLoop.hpp"
#include "HostFunctions.hpp"
#include "HostState.hpp"

namespace Host {

namespace {

// Two module identifiers name the same add-on only when both the developer and the local
// identifier match.
bool SameModule (const API_ModulID& a, const API_ModulID& b)
{
    return a.developerID == b.developerID && a.localID == b.localID;
}

// The entries of a list the host made and has not freed; null for any other handle.
std::vector<ParameterEntry>* LiveEntries (State& state, GSHandle params)
{
    // The returned pointer refers into the host's map, so callers use it only while they still
    // hold the state mutex.
    const auto list = state.liveParameterLists.find (params);
    return list == state.liveParameterLists.end () ? nullptr : &list->second;
}

}  // namespace

GSErrCode ACAPI_AddOnAddOnCommunication_RegisterSupportedService (GSType cmdID, GS::Int32 cmdVersion)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
                                       CodeText (cmdID) + " " + std::to_string (cmdVersion), CallThread::Any);
    // An error from JournalCall is returned as it is, before anything is registered.
    if (err != NoError)
        return err;
    const auto service = std::make_pair (cmdID, cmdVersion);
    auto& services = state.addOn.supportedServices;
    // A service registered twice is kept once; the pair of command and version is the key, so
    // version 2 of a command is a different service from version 1.
    if (std::find (services.begin (), services.end (), service) == services.end ())
        services.push_back (service);
    return NoError;
}

GSErrCode ACAPI_AddOnIntegration_InstallModulCommandHandler (GSType cmdID, GS::Int32 cmdVersion,
                                                             APIModulCommandProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_AddOnIntegration_InstallModulCommandHandler",
                                       CodeText (cmdID) + " " + std::to_string (cmdVersion), CallThread::Any);
    if (err != NoError)
        return err;
    const auto service = std::make_pair (cmdID, cmdVersion);
    const auto& services = state.addOn.supportedServices;
    // A handler can be installed only for a pair registered before through
    // RegisterSupportedService; installing again for the same pair replaces the earlier handler.
    if (handlerProc == nullptr || std::find (services.begin (), services.end (), service) == services.end ())
        return APIERR_MODULCMDNOTSUPPORTED;
    state.addOn.commandHandlers[service] = handlerProc;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_InitMDCLParameterList (GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err =
        JournalCall (state, "ACAPI_AddOnAddOnCommunication_InitMDCLParameterList", "", CallThread::Any);
    if (err != NoError)
        return err;
    *params = BMAllocateHandle (0);
    if (*params == nullptr)
        return ErrMemoryFull;
    // The zero-sized handle serves only as the list's identity: the entries live in
    // liveParameterLists under it, and the counter lets lists made be compared with lists freed.
    state.liveParameterLists.emplace (*params, std::vector<ParameterEntry> ());
    ++state.parameterListsMade;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    AppendToJournal (state, "ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList");
    // The handle leaves the live map before it is killed, so only handles the host made and has
    // not yet freed reach BMKillHandle.
    if (state.liveParameterLists.erase (*params) == 0) {
        // Freeing a list twice (or one the host never made) is the caller's fault; the host keeps
        // its memory intact and counts it so tests see it.
        ++state.badParameterListFrees;
        return APIERR_BADPARS;
    }
    BMKillHandle (params);
    ++state.parameterListsFreed;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum (GSHandle params, GS::Int32* nPars)
{
    if (nPars == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    std::vector<ParameterEntry>* const entries = LiveEntries (state, params);
    // An unknown or freed handle answers APIERR_BADPARS and leaves nPars untouched.
    if (entries == nullptr)
        return APIERR_BADPARS;
    *nPars = static_cast<GS::Int32> (entries->size ());
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_AddMDCLParameter (GSHandle params, API_MDCLParameter* par)
{
    if (par == nullptr || par->name == nullptr || par->name[0] == '\0')
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err =
        JournalCall (state, "ACAPI_AddOnAddOnCommunication_AddMDCLParameter", par->name, CallThread::Any);
    if (err != NoError)
        return err;
    std::vector<ParameterEntry>* const entries = LiveEntries (state, params);
    if (entries == nullptr)
        return APIERR_BADPARS;
    ParameterEntry entry;
    entry.name = par->name;
    entry.type = par->type;
    // Only the value field matching the type is filled; the others keep ParameterEntry's defaults.
    // A string is copied into the entry, while a pointer is stored as it is.
    switch (par->type) {
    case MDCLPar_int:
        entry.intValue = par->int_par;
        break;
    case MDCLPar_float:
        entry.floatValue = par->float_par;
        break;
    case MDCLPar_bool:
        entry.boolValue = par->bool_par;
        break;
    case MDCLPar_string:
        if (par->string_par == nullptr)
            return APIERR_BADPARS;
        entry.text = par->string_par;
        break;
    case MDCLPar_pointer:
        entry.pointer = par->ptr_par;
        break;
    default:
        return APIERR_BADPARS;
    }
    entries->push_back (std::move (entry));
    // The index is 1-based and equals the entry's position, so the first parameter added answers 1
    // and the third answers 3, which is what GetMDCLParameter expects.
    par->index = static_cast<GS::Int32> (entries->size ());
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameter (GSHandle params, API_MDCLParameter* par)
{
    if (par == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    std::vector<ParameterEntry>* const entries = LiveEntries (state, params);
    if (entries == nullptr)
        return APIERR_BADPARS;
    // Indices run from 1 to the list's size: with three entries, 0 and 4 answer APIERR_BADINDEX,
    // and 3 reads the entry at position 2.
    if (par->index < 1 || static_cast<std::size_t> (par->index) > entries->size ())
        return APIERR_BADINDEX;
    const ParameterEntry& entry = (*entries)[static_cast<std::size_t> (par->index - 1)];
    // The name and string pointers point into the host's stored entry, so they stay valid only
    // while the list lives and is not added to, since growing or freeing it may move the strings.
    par->name = entry.name.c_str ();
    par->type = entry.type;
    par->int_par = entry.intValue;
    par->float_par = entry.floatValue;
    par->bool_par = entry.boolValue;
    // string_par is null for every type but a string; the other value fields are copied whatever
    // the type and hold defaults when unused.
    par->string_par = entry.type == MDCLPar_string ? entry.text.c_str () : nullptr;
    par->ptr_par = entry.pointer;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_CallFromEventLoop (const API_ModulID* mdid, GSType cmdID, GS::Int32 cmdVersion,
                                                           GSHandle params, bool silentMode,
                                                           APIModulCommandCallBackProc* callbackProc)
{
    if (mdid == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        const GSErrCode err = JournalCall (state, "ACAPI_AddOnAddOnCommunication_CallFromEventLoop",
                                           CodeText (cmdID) + " " + std::to_string (cmdVersion), CallThread::Any);
        if (err != NoError)
            return err;
        // The target must be the add-on attached now, with a handler for exactly this command and
        // version; a params handle, when one is given, must be a live list.
        if (!state.addOn.attached || !SameModule (*mdid, state.addOn.id))
            return APIERR_MODULNOTINSTALLED;
        if (state.addOn.commandHandlers.count (std::make_pair (cmdID, cmdVersion)) == 0)
            return APIERR_MODULCMDNOTSUPPORTED;
        if (params != nullptr && state.liveParameterLists.count (params) == 0)
            return APIERR_BADPARS;
    }
    // The checks run under the lock, but the command itself runs later on the event loop, so this
    // call answers NoError once the work is posted, not the handler's result.
    EventLoop::Get ().Post (GS::Int32 (1), [cmdID, cmdVersion, params, silentMode, callbackProc] {
        State& s = GetState ();
        APIModulCommandProc* handler = nullptr;
        {
            std::lock_guard<std::mutex> lock (s.mutex);
            // The handler is looked up again when the event runs, because the add-on may have been
            // detached or its handler replaced in between; in that case the result is
            // APIERR_MODULCMDNOTSUPPORTED.
            const auto found = s.addOn.commandHandlers.find (std::make_pair (cmdID, cmdVersion));
            if (found != s.addOn.commandHandlers.end ())
                handler = found->second;
        }
        // The handler runs without the lock held, so it can call host functions that take the same
        // mutex.
        const GSErrCode result =
            handler != nullptr ? handler (params, nullptr, silentMode) : APIERR_MODULCMDNOTSUPPORTED;
        {
            std::lock_guard<std::mutex> lock (s.mutex);
            // Each run is recorded with its command, version, the thread it ran on and its result.
            s.commandCalls.push_back (CommandCall {cmdID, cmdVersion, std::this_thread::get_id (), result});
        }
        // The callback gets the address of a local copy of the handle, so whatever it writes there
        // reaches nothing the host keeps.
        GSHandle list = params;
        if (callbackProc != nullptr)
            callbackProc (&list, nullptr, silentMode);
    });
    return NoError;
}

}  // namespace Host
