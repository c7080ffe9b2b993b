/*
 * Looks records up by linear search and returns the first match or nullptr: layouts by their
 * database GUID, drawings and sections by element GUID. The returned pointers point into the
 * vectors, so adding a record can leave them dangling.
 */
#include "LayoutsModel.hpp"

#include <algorithm>

namespace Host {

namespace {

// The return type follows the container's constness, so one template serves both FindDrawing
// overloads.
template <typename Records>
auto FindByGuid (Records& records, const API_Guid& guid) -> decltype (&records.front ())
{
    const auto found =
        std::find_if (records.begin (), records.end (), [&] (const auto& record) { return record.guid == guid; });
    return found == records.end () ? nullptr : &*found;
}

}  // namespace

const LayoutRecord* LayoutsModel::FindLayout (const API_Guid& database) const
{
    const auto found = std::find_if (layouts.begin (), layouts.end (),
                                     [&] (const LayoutRecord& layout) { return layout.database == database; });
    return found == layouts.end () ? nullptr : &*found;
}

const DrawingRecord* LayoutsModel::FindDrawing (const API_Guid& guid) const
{
    return FindByGuid (drawings, guid);
}

DrawingRecord* LayoutsModel::FindDrawing (const API_Guid& guid)
{
    return FindByGuid (drawings, guid);
}

const SectionRecord* LayoutsModel::FindSection (const API_Guid& guid) const
{
    return FindByGuid (sections, guid);
}

void EnsureLayout (LayoutsModel* layouts, const API_Guid& database, const std::string& name)
{
    // A layout already present keeps its name and size; a new one is 420 by 297 millimetres.
    if (layouts->FindLayout (database) == nullptr)
        layouts->layouts.push_back ({database, name, 420.0, 297.0});
}

bool IsLayoutElementType (API_ElemTypeID type)
{
    return type == API_DrawingID || type == API_CutPlaneID || type == API_ElevationID;
}

}  // namespace Host
