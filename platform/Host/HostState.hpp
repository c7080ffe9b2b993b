// What the host knows about the loaded add-on and what it has been asked to do: menus, commands,
// notification installs, parameter lists, the report window, the journal of host calls and the
// failures a test asked for. One instance, guarded by one mutex; the host functions and the
// test-facing API both work on it.
#ifndef HOST_HOSTSTATE_HPP
#define HOST_HOSTSTATE_HPP

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "APIdefs.h"
#include "APIdefs_Elements.h"

namespace Host {

struct Menu {
    short menuResID = 0;
    short promptResID = 0;
    APIMenuCodeID position = 0;
    GSFlags flags = 0;
    std::vector<std::string> items;  // item texts from the menu resource
    std::map<short, GSFlags> itemFlags;
    APIMenuCommandProc* handler = nullptr;
};

struct Notifications {
    APISelectionChangeHandlerProc* selectionChange = nullptr;
    GSFlags projectEventMask = 0;
    APIProjectEventHandlerProc* projectEvents = nullptr;
    APIElementEventHandlerProc* elementObserver = nullptr;
    std::vector<std::pair<API_ElemTypeID, APIElementEventHandlerProc*>> newElementCatchers;
};

struct CommandCall {
    GSType code = 0;
    GS::Int32 version = 0;
    std::thread::id thread;
    GSErrCode result = NoError;  // what the handler answered
};

// One entry of a parameter list, as the host keeps it (names and texts copied).
struct ParameterEntry {
    std::string name;
    GS::Int32 type = 0;
    GS::Int32 intValue = 0;
    double floatValue = 0.0;
    bool boolValue = false;
    std::string text;
    void* pointer = nullptr;
};

struct AddOn {
    bool attached = false;
    API_ModulID id;
    GSResModule resources = InvalidResModule;
    std::vector<Menu> menus;
    std::vector<std::pair<GSType, GS::Int32>> supportedServices;
    std::map<std::pair<GSType, GS::Int32>, APIModulCommandProc*> commandHandlers;
    Notifications notifications;
    bool keepInMemory = false;
};

struct Report {
    std::string text;
    bool alert = false;
};

struct State {
    std::mutex mutex;
    AddOn addOn;
    std::vector<std::string> journal;  // the last JournalBound calls at most
    // name -> (calls until it fails, error); 0 calls: every call fails.
    std::map<std::string, std::vector<std::pair<int, GSErrCode>>> failures;
    // The live parameter lists and their entries.
    std::map<GSHandle, std::vector<ParameterEntry>> liveParameterLists;
    int parameterListsMade = 0;
    int parameterListsFreed = 0;
    int badParameterListFrees = 0;
    std::vector<CommandCall> commandCalls;
    std::vector<Report> reports;
    bool reportEcho = false;  // also printed on standard output, as the host's user sees them
    API_MiscAppInfo appInfo;
};

State& GetState ();

// The text of a four-character code ("KQ01").
std::string CodeText (GSType code);
GSType CodeFromText (const std::string& text);
// Flags as "0x1f".
std::string HexText (GS::UInt32 value);

// The journal keeps the last calls only, so that a long run (a benchmark's loop of per-element
// calls) does not grow it without end; tests read far fewer.
constexpr std::size_t JournalBound = 200000;
void AppendToJournal (State& state, std::string line);

// Where a host function may be called from. Functions that read or change the model, windows or
// menus run on the main thread only; a call from another thread is refused.
enum class CallThread { Main, Any };

// Records a host call in the journal and answers whether it may go on: APIERR_REFUSEDCMD for a
// main-thread function called from another thread (journalled with " -> refused"), else the
// failure a test injected for it, else NoError. Call with the state's mutex held.
GSErrCode JournalCall (State& state, const std::string& name, const std::string& details,
                       CallThread thread = CallThread::Main);

// The same for a host function that does not hold the state's mutex for its work (the model's
// functions): takes the mutex for the journal only.
GSErrCode EnterCall (const char* name, const std::string& details = std::string (),
                     CallThread thread = CallThread::Main);

// For a main-thread function that is not journalled (a plain read): APIERR_REFUSEDCMD, journalled
// as refused, when called from another thread; else NoError.
GSErrCode CheckMainThread (const char* name);

}  // namespace Host

#endif
