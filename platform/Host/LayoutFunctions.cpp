// The host side of the layout functions (Functions/Layouts.def), the layouts part's elements
// (drawings, sections, elevations) and their memos.
#include <cstring>

#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "LayoutElements.hpp"
#include "ModelState.hpp"

using Host::Model;

namespace {

// The current window kind decides which layout elements are visible: drawings in a layout,
// sections and elevations elsewhere.
bool LayoutIsCurrent ()
{
    return Model ().currentWindow == APIWind_LayoutID;
}

// Copies one coordinate into a new handle of exactly its size; when allocation fails it returns
// nullptr and copies nothing.
GSHandle PointHandle (const API_Coord& point)
{
    GSHandle handle = BMAllocateHandle (static_cast<GSSize> (sizeof (API_Coord)), 0, 0);
    if (handle != nullptr)
        std::memcpy (*handle, &point, sizeof point);
    return handle;
}

}  // namespace

namespace Host {

// Appends to elements without clearing it. Drawings are matched by the current database GUID, and
// any other type by the section record's own type, so asking for elevations yields only
// elevations.
void ListLayoutElements (API_ElemTypeID type, GS::Array<API_Guid>* elements)
{
    const auto& model = Model ();
    if (type == API_DrawingID) {
        if (!LayoutIsCurrent ())
            return;
        for (const DrawingRecord& drawing : model.drawings) {
            if (drawing.layout == model.currentDatabase)
                elements->Push (drawing.guid);
        }
        return;
    }
    if (LayoutIsCurrent ())
        return;
    for (const SectionRecord& section : model.sections) {
        if (section.type == type)
            elements->Push (section.guid);
    }
}

GSErrCode GetLayoutElement (API_Element* element)
{
    const auto& model = Model ();
    // Drawings are searched before sections. Either way, the header's type is set from the record
    // found, overwriting what the caller put there.
    if (const DrawingRecord* drawing = model.FindDrawing (element->header.guid)) {
        element->header.type = API_ElemType (API_DrawingID);
        element->drawing = drawing->drawing;
        return NoError;
    }
    if (const SectionRecord* section = model.FindSection (element->header.guid)) {
        element->header.type = API_ElemType (section->type);
        // Only the member matching the record's type is filled.
        if (section->type == API_CutPlaneID)
            element->cutPlane = section->view;
        else
            element->elevation = section->view;
        return NoError;
    }
    return APIERR_BADID;
}

GSErrCode GetCurrentDatabase (API_WindowInfo* window)
{
    if (window == nullptr)
        return APIERR_BADPARS;
    *window = API_WindowInfo {};
    // The record is zeroed first, so every field other than the type and the database comes back
    // at its default.
    window->typeID = Model ().currentWindow;
    window->databaseUnId = Model ().currentDatabase;
    return NoError;
}

GSErrCode ChangeDatabase (const API_WindowInfo* database)
{
    // The check relies on the window types from FloorPlanID to WorksheetID being consecutive; a
    // null pointer or any value outside them is APIERR_BADWINDOW.
    if (database == nullptr || database->typeID < APIWind_FloorPlanID || database->typeID > APIWind_WorksheetID)
        return APIERR_BADWINDOW;
    if (database->typeID == APIWind_LayoutID && Model ().FindLayout (database->databaseUnId) == nullptr)
        return APIERR_BADID;
    Model ().currentWindow = database->typeID;
    // Only a layout keeps its database GUID. Switching to any other window stores APINULLGuid, so
    // no drawing matches it afterwards.
    Model ().currentDatabase = database->typeID == APIWind_LayoutID ? database->databaseUnId : APINULLGuid;
    return NoError;
}

GSErrCode ACAPI_Navigator_GetLayoutSets (API_LayoutInfo* layoutInfo, const API_Guid* databaseUnId)
{
    // Each entry point calls EnterCall first and returns its error before any argument is checked.
    if (const GSErrCode err = EnterCall ("ACAPI_Navigator_GetLayoutSets"); err != NoError)
        return err;
    if (layoutInfo == nullptr || databaseUnId == nullptr)
        return APIERR_BADPARS;
    const LayoutRecord* layout = Model ().FindLayout (*databaseUnId);
    if (layout == nullptr)
        return APIERR_BADID;
    *layoutInfo = API_LayoutInfo {};
    // Because the record is zeroed and one byte is held back, the name is always terminated; a
    // name that is too long is cut.
    std::strncpy (layoutInfo->layoutName, layout->name.c_str (), sizeof layoutInfo->layoutName - 1);
    layoutInfo->sizeX = layout->width;
    layoutInfo->sizeY = layout->height;
    return NoError;
}

GSErrCode ACAPI_Database_ChangeCurrentDatabase (API_DatabaseInfo* database)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Database_ChangeCurrentDatabase"); err != NoError)
        return err;
    return ChangeDatabase (database);
}

GSErrCode ACAPI_Window_GetCurrentWindow (API_WindowInfo* window)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Window_GetCurrentWindow"); err != NoError)
        return err;
    return GetCurrentDatabase (window);
}

GSErrCode ACAPI_Drawing_GetDrawingLink (const API_Guid* drawing, API_DrawingLinkInfo* link)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Drawing_GetDrawingLink"); err != NoError)
        return err;
    if (drawing == nullptr || link == nullptr)
        return APIERR_BADPARS;
    const DrawingRecord* found = Model ().FindDrawing (*drawing);
    if (found == nullptr)
        return APIERR_BADID;
    // The record's flags let a drawing that still exists fail its link or status query with
    // APIERR_GENERAL; the output is left untouched then.
    if (!found->linkReadable)
        return APIERR_GENERAL;
    *link = found->link;
    return NoError;
}

GSErrCode ACAPI_Drawing_CheckDrawingStatus (const API_Guid* drawing, GS::Int32* status)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Drawing_CheckDrawingStatus"); err != NoError)
        return err;
    if (drawing == nullptr || status == nullptr)
        return APIERR_BADPARS;
    const DrawingRecord* found = Model ().FindDrawing (*drawing);
    if (found == nullptr)
        return APIERR_BADID;
    if (!found->sourceOpens)
        return APIERR_GENERAL;
    *status = found->status;
    return NoError;
}

// The size argument is ignored. Only sections and elevations that have a memo return one, with
// each of the three points in its own handle; any of these is nullptr if its allocation failed.
GSErrCode ACAPI_Element_GetMemo (const API_Guid& guid, API_ElementMemo* memo, GS::UInt64)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetMemo"); err != NoError)
        return err;
    if (memo == nullptr)
        return APIERR_BADPARS;
    const SectionRecord* section = Model ().FindSection (guid);
    if (section == nullptr || !section->hasMemo)
        return APIERR_BADID;
    *memo = API_ElementMemo {};
    memo->lineStartCoords = reinterpret_cast<API_Coord**> (PointHandle (section->lineStart));
    memo->lineEndCoords = reinterpret_cast<API_Coord**> (PointHandle (section->lineEnd));
    memo->viewDirectionCoords = reinterpret_cast<API_Coord**> (PointHandle (section->viewDirection));
    return NoError;
}

}  // namespace Host
