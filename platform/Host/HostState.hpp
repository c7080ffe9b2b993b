// What the host knows about the loaded add-on and what it has been asked to do: menus, commands,
// notification installs, parameter lists, the report window, the journal of host calls and the
// failures a test asked for. One instance, guarded by one mutex; the host functions and the
// test-facing API both work on it.
#ifndef HOST_HOSTSTATE_HPP
#define HOST_HOSTSTATE_HPP

#include <map>
#include <mutex>
#include <set>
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
    std::vector<std::string> journal;
    std::map<std::string, std::vector<std::pair<int, GSErrCode>>> failures;  // name -> (calls until it fails, error)
    std::set<GSHandle> liveParameterLists;
    int parameterListsMade = 0;
    int parameterListsFreed = 0;
    int badParameterListFrees = 0;
    std::vector<CommandCall> commandCalls;
    std::vector<Report> reports;
    API_MiscAppInfo appInfo;
};

State& GetState ();

// The text of a four-character code ("KQ01").
std::string CodeText (GSType code);
GSType CodeFromText (const std::string& text);
// Flags as "0x1f".
std::string HexText (GS::UInt32 value);

// Records a host call in the journal and answers the failure a test injected for it (NoError when
// none). Call with the state's mutex held.
GSErrCode JournalCall (State& state, const std::string& name, const std::string& details);

}  // namespace Host

#endif
