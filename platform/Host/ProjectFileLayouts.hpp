// The project file's layouts (the size and drawings of each layout item of the navigator) and its
// section and elevation elements; read after the navigator, whose items they name.
#ifndef HOST_PROJECTFILELAYOUTS_HPP
#define HOST_PROJECTFILELAYOUTS_HPP

#include <cstddef>

#include <rapidjson/document.h>

#include "ModelState.hpp"

namespace Host {

// [{layout (a layout item's GUID), size [width, height] in millimetres, drawings [{guid, name,
// view (a navigator item's GUID), viewType "FloorPlan" | "Section" | "Elevation" | number,
// position [x, y] metres, angle (degrees), scale, outside (a file, not a view of the project),
// upToDate}]}]
void ReadLayouts (const rapidjson::Value& list, std::size_t maxDrawings, ModelState* model);
// [{guid, type "Section" | "Elevation", view (its navigator item's GUID), line [[x, y], [x, y]],
// towards [x, y]}]
void ReadSectionElements (const rapidjson::Value& list, std::size_t maxElements, ModelState* model);

}  // namespace Host

#endif
