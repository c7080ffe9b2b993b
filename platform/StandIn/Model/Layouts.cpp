// The test-facing side of the model's layouts area and of the process window.
#include "StandIn/Model/Layouts.hpp"

#include <cstring>

#include "Guid.hpp"
#include "Host/ModelState.hpp"
#include "Host/ProjectFileLayouts.hpp"

namespace StandIn::Model {

using Host::Model;

namespace {

API_Guid GuidOrNew (const API_Guid& guid)
{
    if (guid != APINULLGuid)
        return guid;
    API_Guid fresh;
    // The same byte copy as for elements: a generated GUID's bytes laid into the API_Guid.
    std::memcpy (&fresh, GS::Guid::Generate ().GetBytes ().data (), sizeof fresh);
    return fresh;
}

bool Taken (const API_Guid& guid)
{
    // A GUID counts as taken when any layout, drawing, section or element already uses it, so each
    // GUID names one thing across the model.
    const auto& model = Model ();
    return model.FindLayout (guid) != nullptr || model.FindDrawing (guid) != nullptr ||
           model.FindSection (guid) != nullptr || model.elements.Get (guid) != nullptr;
}

}  // namespace

API_Guid AddLayout (const LayoutSpec& spec)
{
    const API_Guid database = GuidOrNew (spec.database);
    const Host::LayoutRecord record {database, spec.name, spec.width, spec.height};
    for (Host::LayoutRecord& layout : Model ().layouts) {
        // Runs before the Taken check, which would otherwise find this very layout. The layout is
        // updated in place and its database returned.
        if (layout.database == database) {  // a layout item's layout: its name and size
            layout = record;
            return database;
        }
    }
    if (Taken (database))
        return APINULLGuid;
    Model ().layouts.push_back (record);
    return database;
}

API_Guid AddDrawing (const DrawingSpec& spec, std::string* error)
{
    std::string ignored;
    // why refers to the caller's string, or to a local when none is given, so every failure can
    // write a reason without null checks.
    std::string& why = error != nullptr ? *error : ignored;
    Host::DrawingRecord drawing;
    drawing.guid = GuidOrNew (spec.guid);
    if (Taken (drawing.guid)) {
        why = "the GUID is taken";
        return APINULLGuid;
    }
    if (Model ().FindLayout (spec.layout) == nullptr) {
        why = "no layout has this database";
        return APINULLGuid;
    }
    const std::string badName = Host::DrawingNameOutsideFile (spec.name);
    if (!badName.empty ()) {
        why = "name: " + badName;
        return APINULLGuid;
    }
    drawing.layout = spec.layout;
    // Copies at most size - 1 characters, so the array's last byte is never written; longer names
    // are cut.
    std::strncpy (drawing.drawing.name, spec.name.c_str (), sizeof drawing.drawing.name - 1);
    drawing.drawing.angle = spec.angle;
    drawing.drawing.ratio = spec.ratio;
    drawing.drawing.magnification = spec.magnification;
    // The second GUID is drawn on its own when null, independent of the drawing's GUID.
    drawing.drawing.drawingGuid = GuidOrNew (spec.drawingGuid);
    drawing.drawing.pos = spec.pos;
    drawing.linkReadable = spec.linkReadable;
    drawing.link.linkTypeID = spec.linkType;
    drawing.link.viewLink = spec.viewLink;
    drawing.link.viewGuid = spec.view;
    drawing.link.viewType = spec.viewType;
    drawing.status = spec.status;
    drawing.sourceOpens = spec.sourceOpens;
    // Also clears the caller's error on success, since the check answers an empty text when the
    // numbers are accepted.
    why = Host::DrawingNumbersOutsideFile (drawing.drawing);
    if (!why.empty ())
        return APINULLGuid;
    Model ().drawings.push_back (drawing);
    return drawing.guid;
}

void SetDrawingStatus (const API_Guid& drawing, GS::Int32 status)
{
    if (Host::DrawingRecord* found = Model ().FindDrawing (drawing))
        found->status = status;
}

void SetEveryDrawingStatus (GS::Int32 status)
{
    for (Host::DrawingRecord& drawing : Model ().drawings)
        drawing.status = status;
}

API_Guid DrawingSecondGuid (const API_Guid& drawing)
{
    const Host::DrawingRecord* found = Model ().FindDrawing (drawing);
    // Answers the null GUID for a drawing the model does not hold.
    return found != nullptr ? found->drawing.drawingGuid : APINULLGuid;
}

API_Guid AddSectionElement (const SectionSpec& spec)
{
    Host::SectionRecord section;
    section.guid = GuidOrNew (spec.guid);
    // Only cut planes and elevations are accepted; any other type, or a taken GUID, answers the
    // null GUID.
    if (Taken (section.guid) || (spec.type != API_CutPlaneID && spec.type != API_ElevationID))
        return APINULLGuid;
    section.type = spec.type;
    section.view = spec.view;
    section.hasMemo = spec.hasMemo;
    section.lineStart = spec.lineStart;
    section.lineEnd = spec.lineEnd;
    section.viewDirection = spec.viewDirection;
    Model ().sections.push_back (section);
    return section.guid;
}

API_Guid CurrentDatabase ()
{
    return Model ().currentDatabase;
}

std::vector<PdfSave> PdfSaves ()
{
    return Model ().pdfSaves;
}

bool ProcessWindowOpen ()
{
    return Model ().processWindowOpen;
}

std::vector<std::string> ProcessWindowLog ()
{
    return Model ().processWindowLog;
}

}  // namespace StandIn::Model
