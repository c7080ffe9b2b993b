/*
 * Serves the selection commands that other add-ons call, together with helpers that every command
 * uses. Each command first finds the caller's result object through ExtractParameter and reads the
 * host's selection. It then turns the selected elements into JSON through ElementDTO and answers
 * with compact JSON text through Answer, which wakes the waiting caller. A command that finds no
 * result entry returns kNoResultEntry and answers nothing. An empty selection is answered as
 * success with empty text. GenericCommandCallBackProc frees the parameter list once a call has
 * finished.
 */
#include "CallbackHandlers.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ElementDTO.hpp"

namespace CallbackHandlers {

namespace {

// The call's "result" object and the selected elements' GUIDs in the host's order; false with
// what the command returns when there is no "result" or the selection cannot be read (answered).
bool ReadSelection (GSHandle params, ArchicadExecutionResult** found, GS::Array<API_Guid>* guids, GSErrCode* answered)
{
    // The pointer is stored through found before it is checked, so the caller also sees null.
    ArchicadExecutionResult* result = *found = ExtractParameter<ArchicadExecutionResult> ("result", params);
    if (result == nullptr) {
        *answered = kNoResultEntry;
        return false;
    }
    API_SelectionInfo info;
    GS::Array<API_Neig> selection;
    const GSErrCode err = ACAPI_Selection_Get (&info, &selection, false, false, 0);
    // APIERR_NOSEL means nothing is selected, and it is answered as success with empty text rather
    // than as a failure.
    if (err == APIERR_NOSEL) {
        *answered = Answer (result, true, std::string ());
        return false;
    }
    if (err != NoError) {
        *answered = Answer (result, false, "Failed to get selection");
        return false;
    }
    for (const API_Neig& neig : selection)
        guids->Push (neig.guid);
    // Frees the marquee handle that the host put into info.
    BMKillHandle (&info.marquee.coords);
    return true;
}

std::string Compact (const rapidjson::Document& document)
{
    rapidjson::StringBuffer buffer;
    // The plain Writer produces text without whitespace. Copying by GetSize ends the string
    // exactly at the written bytes.
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    document.Accept (writer);
    return std::string (buffer.GetString (), buffer.GetSize ());
}

}  // namespace

template <typename T>
T* ExtractParameter (std::string name, GSHandle params)
{
    GS::Int32 count = 0;
    if (params == nullptr || ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum (params, &count) != NoError)
        return nullptr;
    // From the last entry down, so that a name given twice means its later entry.
    for (GS::Int32 index = count; index >= 1; --index) {
        API_MDCLParameter parameter {};
        parameter.index = index;
        // An entry the host cannot read is skipped; the search does not end there.
        if (ACAPI_AddOnAddOnCommunication_GetMDCLParameter (params, &parameter) != NoError)
            continue;
        // The name must match and the type must be a pointer. With entries result, navItem and
        // result, index 3 is found first. A matching name of another type is passed over, and the
        // search moves downward.
        if (parameter.name != nullptr && name == parameter.name && parameter.type == MDCLPar_pointer)
            return static_cast<T*> (parameter.ptr_par);
    }
    return nullptr;
}

// The template's body exists only in this file, so only these three types can be extracted from
// other files.
template ArchicadExecutionResult* ExtractParameter<ArchicadExecutionResult> (std::string, GSHandle);
template std::string* ExtractParameter<std::string> (std::string, GSHandle);
template API_Guid* ExtractParameter<API_Guid> (std::string, GSHandle);

GSErrCode Answer (ArchicadExecutionResult* result, bool success, std::string text)
{
    // Every waiter wakes. Once the command has answered, it reports NoError to the host.
    result->SetResult (success, std::move (text));
    return NoError;
}

GSErrCode GetSelectedElement (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = nullptr;
    GS::Array<API_Guid> guids;
    GSErrCode answered = NoError;
    if (!ReadSelection (params, &result, &guids, &answered))
        return answered;
    // Zero or several selected elements are answered as success with empty text; for example, two
    // selected elements give "".
    if (guids.GetSize () != 1)
        return Answer (result, true, std::string ());
    rapidjson::Document document;
    // AddToJson fills the document itself with the one element's object.
    ElementDTO (guids[0]).AddToJson (&document);
    return Answer (result, true, Compact (document));
}

GSErrCode GetSelectedElements (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = nullptr;
    GS::Array<API_Guid> guids;
    GSErrCode answered = NoError;
    if (!ReadSelection (params, &result, &guids, &answered))
        return answered;
    rapidjson::Document document;
    // Builds an array with one object per element, in the host's selection order; a single
    // selected element still gives a one-item array.
    document.SetArray ();
    for (const API_Guid& guid : guids)
        document.PushBack (ElementDTO (guid).ToJson (&document), document.GetAllocator ());
    return Answer (result, true, Compact (document));
}

GSErrCode ExportIfc (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

void GenericCommandCallBackProc (GSHandle* params, GSPtr, bool)
{
    // Frees only a list that exists. The handle is passed by pointer so that the free can reach
    // it.
    if (params != nullptr && *params != nullptr)
        ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (params);
}

}  // namespace CallbackHandlers
