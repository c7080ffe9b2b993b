// The project file's layouts (the size and drawings of each layout item of the navigator) and its
// section and elevation elements; read after the navigator, whose items they name.
#ifndef HOST_PROJECTFILELAYOUTS_HPP
#define HOST_PROJECTFILELAYOUTS_HPP

#include <cstddef>
#include <string>

#include <rapidjson/document.h>

#include "ModelState.hpp"

namespace Host {

// [{layout (a layout item's GUID), size [width, height] in millimetres, drawings [{guid, name,
// view (a navigator item's GUID), viewType "FloorPlan" | "Section" | "Elevation" | number,
// position [x, y] metres, angle (radians), scale, magnification, outside (a file, not a view of
// the project), upToDate}]}]
void ReadLayouts (const rapidjson::Value& list, std::size_t maxDrawings, ModelState* model);
// [{guid, type "Section" | "Elevation", view (its navigator item's GUID), line [[x, y], [x, y]],
// towards [x, y]}]
void ReadSectionElements (const rapidjson::Value& list, std::size_t maxElements, ModelState* model);

// Why a project file cannot hold a drawing of this name ("is longer than 255 bytes", "holds a NUL
// byte", "is no UTF-8 text"), or empty when it can: a drawing's name is a NUL-ended text of at
// most 255 bytes, so a name that the file's text holds (a \u0000 in it) but the drawing does not
// is refused, not cut.
std::string DrawingNameOutsideFile (const std::string& name);
// Why a project file cannot hold the drawing's numbers ("angle: must lie between -6.283185 and
// 6.283185"), or empty when it can: the bounds the file's drawings are read with (their position,
// angle, scale and magnification), so that the stand-in refuses such a drawing when it is made,
// and every project it saves opens again.
std::string DrawingNumbersOutsideFile (const API_DrawingType& drawing);

}  // namespace Host

#endif
