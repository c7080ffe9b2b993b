// The host side of the process window (Functions/ProcessWindow.def): what it shows is kept line by
// line for tests (StandIn::Model::ProcessWindowLog).
#include <string>

#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

using Host::Model;

namespace {

// Null text becomes empty, and the log line keeps its spacing: a null title with 3 phases logs
// "open  3".
std::string Text (const GS::UniString* text)
{
    return text != nullptr ? text->ToCStr ().Get () : "";
}

}  // namespace

namespace Host {

GSErrCode ACAPI_ProcessWindow_InitProcessWindow (const GS::UniString* title, GS::Int32* nPhase)
{
    // EnterCall gates every function here. Its error is returned unchanged, and nothing is logged
    // or changed.
    if (const GSErrCode err = EnterCall ("ACAPI_ProcessWindow_InitProcessWindow"); err != NoError)
        return err;
    // At least one phase is required. A null, zero or negative nPhase returns APIERR_BADPARS and
    // leaves the window closed.
    if (nPhase == nullptr || *nPhase < 1)
        return APIERR_BADPARS;
    Model ().processWindowOpen = true;
    Model ().processWindowLog.push_back ("open " + Text (title) + " " + std::to_string (*nPhase));
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_SetNextProcessPhase (const GS::UniString* subtitle, GS::Int32* maxValue)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProcessWindow_SetNextProcessPhase"); err != NoError)
        return err;
    // Phases and values are accepted only while the window is open. Otherwise the call returns
    // APIERR_GENERAL and logs nothing.
    if (!Model ().processWindowOpen)
        return APIERR_GENERAL;
    if (maxValue == nullptr)
        return APIERR_BADPARS;
    Model ().processWindowLog.push_back ("phase " + Text (subtitle) + " " + std::to_string (*maxValue));
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_SetProcessValue (GS::Int32* newValue)
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProcessWindow_SetProcessValue"); err != NoError)
        return err;
    if (!Model ().processWindowOpen)
        return APIERR_GENERAL;
    if (newValue == nullptr)
        return APIERR_BADPARS;
    Model ().processWindowLog.push_back ("value " + std::to_string (*newValue));
    return NoError;
}

GSErrCode ACAPI_ProcessWindow_CloseProcessWindow ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_ProcessWindow_CloseProcessWindow"); err != NoError)
        return err;
    // Closing returns NoError even when nothing is open, but "close" is logged only for an open
    // window, so a repeated close adds no line.
    if (Model ().processWindowOpen)
        Model ().processWindowLog.push_back ("close");
    Model ().processWindowOpen = false;
    return NoError;
}

}  // namespace Host
