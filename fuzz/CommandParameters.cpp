// The text another add-on passes as "parameterJson" to the highlight commands (KQ03 to KQ06): a
// GUID, a type number, or JSON arrays of them. Whatever the text, each command answers through
// the caller's object exactly once, returns no error to the host, and selects only elements of the
// model.
#include <set>
#include <string>

#include "ACAPI_FunctionTable.h"
#include "CallbackHandlers.hpp"
#include "FuzzInput.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"

namespace {

std::set<API_Guid> MakeModel ()
{
    ACAPI_InstallFunctionTable (&StandIn::HostFunctionTable ());
    StandIn::Model::Reset ();
    StandIn::Model::ElementSpec spec;
    std::set<API_Guid> elements;
    for (const API_ElemTypeID type : {API_WallID, API_WallID, API_ColumnID, API_GroupID}) {
        spec.type = type;
        elements.insert (StandIn::Model::AddElement (spec));
    }
    return elements;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const std::set<API_Guid> elements = MakeModel ();
    using Handler = GSErrCode (GSHandle, GSPtr, bool);
    for (Handler* handler : {&CallbackHandlers::HighlightElement, &CallbackHandlers::HighlightElements,
                             &CallbackHandlers::HighlightType, &CallbackHandlers::HighlightTypes}) {
        ArchicadExecutionResult result;
        std::string text = fuzz::Bytes (data, size);
        GSHandle list = nullptr;
        fuzz::Require (ACAPI_AddOnAddOnCommunication_InitMDCLParameterList (&list) == NoError, "a list is made");
        API_MDCLParameter entry {};
        entry.name = "result";
        entry.type = MDCLPar_pointer;
        entry.ptr_par = &result;
        ACAPI_AddOnAddOnCommunication_AddMDCLParameter (list, &entry);
        entry.name = "parameterJson";
        entry.ptr_par = &text;
        ACAPI_AddOnAddOnCommunication_AddMDCLParameter (list, &entry);

        fuzz::Require (handler (list, nullptr, false) == NoError, "a command with a result returns no error");
        fuzz::Require (result.done, "every text is answered");
        fuzz::Require (text == fuzz::Bytes (data, size), "the caller's text is not changed");
        for (const API_Guid& selected : StandIn::Model::Selection ())
            fuzz::Require (elements.count (selected) == 1, "only elements of the model are selected");
        ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (&list);
    }
    StandIn::Model::Select ({});
    // The host's journal of calls would grow with every input; each input starts with none, so
    // what one run allocates it also frees, and libFuzzer's leak check has nothing to look into.
    StandIn::ClearJournal ();
    return 0;
}
