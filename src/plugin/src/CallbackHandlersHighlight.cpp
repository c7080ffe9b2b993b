// KQ03 to KQ06: select elements given by GUID or by element type and zoom to them.
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "CallbackHandlers.hpp"
#include "json/Converter.hpp"

namespace CallbackHandlers {

namespace {

const char* const kInvalidId = "invalid element ID specified";
const char* const kInvalidIdOrOther = "invalid element ID specified or other error";
const char* const kNoElement = "no elememnt specified";
const char* const kInvalidParameter = "invalid parameter specified";
const char* const kFailed = "failed";

// Reads the element; on an error the answer that names it.
bool ReadElement (const API_Guid& guid, API_Element* element, std::string* error)
{
    *element = API_Element {};
    element->header.guid = guid;
    const GSErrCode err = ACAPI_Element_Get (element, 0);
    if (err == NoError)
        return true;
    *error = err == APIERR_BADID ? kInvalidId : kInvalidIdOrOther;
    return false;
}

// The element's selection record; false when its type has no selection kind.
bool NeigOf (const API_Element& element, API_Neig* neig)
{
    API_NeigID kind = APINeig_None;
    if (ACAPI_Element_ElemTypeToNeigID (element.header.type, kind) != NoError)
        return false;
    *neig = API_Neig (element.header.guid);
    neig->neigID = kind;
    return true;
}

// A JSON array's root, parsed iteratively (a deeply nested text is refused, not recursed into).
bool ParseArray (const std::string& text, rapidjson::Document* document)
{
    return Velmora::Json::Detail::ParseJson (text.c_str (), *document) && document->IsArray ();
}

// The elements of a host element type (on the current story), or false.
bool ElementsOfType (int type, GS::Array<API_Guid>* elements)
{
    return ACAPI_Element_GetElemList (API_ElemType (static_cast<API_ElemTypeID> (type)), elements,
                                      APIFilt_OnActiveStory, APINULLGuid) == NoError;
}

// Reads the call's "result" object and its "parameterJson" text. Returns the answer already given
// when one is missing (the host's error without a result object; `missingText` through the result
// without a text), nothing when both are there.
std::optional<GSErrCode> ReadEntries (GSHandle params, const char* missingText, ArchicadExecutionResult** result,
                                      const std::string** text)
{
    *result = ExtractParameter<ArchicadExecutionResult> ("result", params);
    *text = ExtractParameter<std::string> ("parameterJson", params);
    if (*result == nullptr)
        return kNoResultEntry;
    if (*text == nullptr)
        return Answer (*result, false, missingText);
    return std::nullopt;
}

// As ReadEntries, with the text parsed as a JSON array ("invalid parameter specified" otherwise).
std::optional<GSErrCode> ReadArrayEntries (GSHandle params, ArchicadExecutionResult** result,
                                           rapidjson::Document* document)
{
    const std::string* text = nullptr;
    if (const std::optional<GSErrCode> answered = ReadEntries (params, kNoElement, result, &text))
        return answered;
    if (!ParseArray (*text, document))
        return Answer (*result, false, kInvalidParameter);
    return std::nullopt;
}

GSErrCode ZoomAndAnswer (ArchicadExecutionResult* result, bool lastFailed)
{
    if (lastFailed)
        return Answer (result, false, kFailed);
    ACAPI_View_ZoomToSelected ();
    return Answer (result, true, std::string ());
}

}  // namespace

GSErrCode HighlightElement (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = nullptr;
    const std::string* text = nullptr;
    if (const std::optional<GSErrCode> answered = ReadEntries (params, kInvalidId, &result, &text))
        return *answered;
    if (text->empty ())
        return Answer (result, false, kInvalidId);
    ACAPI_Selection_DeselectAll ();
    API_Element element;
    std::string error;
    if (!ReadElement (APIGuidFromString (text->c_str ()), &element, &error))
        return Answer (result, false, error);
    API_Neig neig;
    const bool failed = !NeigOf (element, &neig) || ACAPI_Selection_Select ({neig}, true) != NoError;
    return ZoomAndAnswer (result, failed);
}

GSErrCode HighlightElements (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = nullptr;
    rapidjson::Document document;
    if (const std::optional<GSErrCode> answered = ReadArrayEntries (params, &result, &document))
        return *answered;
    std::vector<std::string> ids;
    for (const rapidjson::Value& member : document.GetArray ())
        if (member.IsString ())
            ids.emplace_back (member.GetString (), member.GetStringLength ());
    ACAPI_Selection_DeselectAll ();
    // The list grows element by element and is selected whole each time; a failure counts only
    // for the element whose step it was.
    GS::Array<API_Neig> gathered;
    bool lastFailed = false;
    for (const std::string& id : ids) {
        API_Element element;
        std::string error;
        if (!ReadElement (APIGuidFromString (id.c_str ()), &element, &error))
            return Answer (result, false, error);
        API_Neig neig;
        lastFailed = !NeigOf (element, &neig);
        if (!lastFailed) {
            gathered.Push (neig);
            lastFailed = ACAPI_Selection_Select (gathered, true) != NoError;
        }
    }
    return ZoomAndAnswer (result, lastFailed);
}

GSErrCode HighlightType (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = nullptr;
    const std::string* text = nullptr;
    if (const std::optional<GSErrCode> answered = ReadEntries (params, kNoElement, &result, &text))
        return *answered;
    int type = 0;
    try {
        type = std::stoi (*text, nullptr, 10);
    } catch (const std::exception& e) {
        return Answer (result, false, e.what ());
    }
    GS::Array<API_Guid> elements;
    if (!ElementsOfType (type, &elements))
        return Answer (result, false, "failed to fetch elements");
    ACAPI_Selection_DeselectAll ();
    GS::Array<API_Neig> toSelect;
    for (const API_Guid& guid : elements) {
        API_Element element;
        std::string error;
        if (!ReadElement (guid, &element, &error))
            return Answer (result, false, error);
        API_Neig neig;
        if (NeigOf (element, &neig))
            toSelect.Push (neig);
    }
    return ZoomAndAnswer (result, ACAPI_Selection_Select (toSelect, true) != NoError);
}

GSErrCode HighlightTypes (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = nullptr;
    rapidjson::Document document;
    if (const std::optional<GSErrCode> answered = ReadArrayEntries (params, &result, &document))
        return *answered;
    std::vector<int> types;
    for (const rapidjson::Value& member : document.GetArray ()) {
        if (member.IsInt ()) {
            types.push_back (member.GetInt ());
        } else if (member.IsString ()) {
            try {
                types.push_back (std::stoi (std::string (member.GetString (), member.GetStringLength ()), nullptr, 10));
            } catch (const std::exception& e) {
                return Answer (result, false, e.what ());
            }
        }
    }
    GS::Array<API_Guid> joined;
    for (const int type : types) {
        GS::Array<API_Guid> ofType;
        if (ElementsOfType (type, &ofType))
            joined.Append (ofType);
    }
    ACAPI_Selection_DeselectAll ();
    bool lastFailed = false;
    for (const API_Guid& guid : joined) {
        API_Element element;
        std::string error;
        if (!ReadElement (guid, &element, &error))
            return Answer (result, false, error);
        API_Neig neig;
        lastFailed = !NeigOf (element, &neig) || ACAPI_Selection_Select ({neig}, true) != NoError;
    }
    return ZoomAndAnswer (result, lastFailed);
}

}  // namespace CallbackHandlers
