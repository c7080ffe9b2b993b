// The host side of the application functions (Functions/Application.def).
#include "HostFunctions.hpp"
#include "HostState.hpp"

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
        // An alert is a message box, a report a line of the report window: one line of output each.
        const std::string& shown = state.reports.back ().text;
        std::printf ("%s%s%s", withAlert ? "Alert: " : "Report window: ", shown.c_str (),
                     shown.empty () || shown.back () != '\n' ? "\n" : "");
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
