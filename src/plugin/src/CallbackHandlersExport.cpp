// KQ09: export the view of a navigator item to "export.ifc" in a new temporary folder.
#include <cstdio>
#include <string>

#include "CallbackHandlers.hpp"
#include "ext_FolderExtensions.hpp"
#include "modelviews/ext_NavigatorView.hpp"

namespace CallbackHandlers {

namespace {

const char* const kTranslatorName = "General Export";

// The host's first translator of that name, ignoring case.
bool FindTranslator (API_IFCTranslatorIdentifier* found)
{
    GS::Array<API_IFCTranslatorIdentifier> translators;
    if (ACAPI_IFC_GetIFCExportTranslatorsList (translators) != NoError)
        return false;
    for (const API_IFCTranslatorIdentifier& translator : translators)
        if (translator.name.IsEqual (kTranslatorName, GS::CaseInsensitive)) {
            *found = translator;
            return true;
        }
    return false;
}

}  // namespace

// Answers false, and exports nothing, when the item, its view or the translator is missing: an
// export of whatever view happens to be open, or with an undefined translator, is no export of
// the item. A failed save is reported in the host's report window and answered false as well.
GSErrCode ExportIfc (GSHandle params, GSPtr, bool)
{
    ArchicadExecutionResult* result = ExtractParameter<ArchicadExecutionResult> ("result", params);
    if (result == nullptr)
        return kNoResultEntry;
    const API_Guid* navItem = ExtractParameter<API_Guid> ("navItem", params);
    if (navItem == nullptr)
        return Answer (result, false, "no navigator item specified (\"navItem\")");

    API_NavigatorItem item {};
    item.mapId = API_PublicViewMap;
    if (ACAPI_Navigator_GetNavigatorItem (navItem, &item) != NoError)
        return Answer (result, false, "the navigator item was not found");
    if (!velmora::extensions::NavigatorView::LoadView (item))
        return Answer (result, false, "the navigator item's view could not be opened");

    API_SavePars_Ifc ifc {};
    if (!FindTranslator (&ifc.translatorIdentifier))
        return Answer (result, false, "no IFC translator named \"General Export\"");
    ifc.subSet = API_IFCSubSet_ShownInCurrentWindow;

    IO::Location target;
    try {
        target = velmora::extensions::FolderExtensions::GenerateTempFolder (false);
    } catch (const GS::GSException& e) {
        return Answer (result, false, std::string ("no temporary folder for the export: ") + e.what ());
    }
    target.AppendToLocal (IO::Name ("export.ifc"));
    API_FileSavePars file {};
    file.fileTypeID = APIFType_IfcFile;
    file.file = &target;
    if (const GSErrCode err = ACAPI_ProjectOperation_Save (&file, &ifc, nullptr); err != NoError) {
        ACAPI_WriteReport ("Error in APIDo_SaveID (ifc): %d", true, static_cast<int> (err));
        char text[64];
        std::snprintf (text, sizeof text, "Error in APIDo_SaveID (ifc): %d", static_cast<int> (err));
        return Answer (result, false, text);
    }
    return Answer (result, true, "true");
}

}  // namespace CallbackHandlers
