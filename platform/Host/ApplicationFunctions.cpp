// The host side of the application functions (Functions/Application.def).
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "StandIn/PrintableLine.hpp"

#include <cstdio>

namespace Host {

void ACAPI_GetMiscAppInfo (API_MiscAppInfo* info)
{
    if (info == nullptr)
        return;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    *info = state.appInfo;
}

void ACAPI_WriteReportText (const char* text, bool withAlert)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.reports.push_back (Report {text != nullptr ? text : "", withAlert});
    if (state.reportEcho) {
        // An alert is a message box, a report a line of the report window: one line of output each,
        // whatever the text holds (a page's path, say), so no text forges a line of the host's.
        const std::string shown = StandIn::PrintableLineOf (state.reports.back ().text);
        std::printf ("%s%s\n", withAlert ? "Alert: " : "Report window: ", shown.c_str ());
        std::fflush (stdout);
    }
}

GSErrCode ACAPI_KeepInMemory (bool keepIn)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_KeepInMemory", keepIn ? "true" : "false", CallThread::Any);
    if (err == NoError)
        state.addOn.keepInMemory = keepIn;
    return err;
}

GSResModule ACAPI_GetOwnResModule ()
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    return state.addOn.resources;
}

}  // namespace Host
