// Writing the model as a project file that reads back to the same model: stories, the geolocation,
// the 3D window's camera, the elements with their IFC identifiers, the navigator, its layouts with
// their drawings, sections and elevations, attributes, library parts, objects and user data.
#ifndef HOST_PROJECTFILEWRITE_HPP
#define HOST_PROJECTFILEWRITE_HPP

#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ModelState.hpp"

namespace Host {

using ProjectWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

std::string WriteProject (const ModelState& model);
// Writes the text to a new file beside path and moves it over path; false with a message when the
// file cannot be written.
bool WriteProjectFile (const ModelState& model, const std::string& path, std::string* error);

// Pieces the parts of the file share.
void WriteGuid (ProjectWriter& writer, const API_Guid& guid);
void WritePoint (ProjectWriter& writer, double x, double y, double z);
// {position, target, viewCone, roll} of a perspective; {position, target} of an axonometry.
void WriteCamera (ProjectWriter& writer, const API_3DProjectionInfo& projection);

// Layers and materials; the embedded library and the library parts with their sections; an
// element's layer, object data and user data (ProjectFileAttributes.cpp).
void WriteAttributes (ProjectWriter& writer, const ModelState& model);
void WriteLibParts (ProjectWriter& writer, const ModelState& model);
void WriteElementData (ProjectWriter& writer, const ModelState& model, const ModelElement& element);

// The navigator's maps, each item after its parent (ProjectFileNavigator.cpp).
void WriteNavigator (ProjectWriter& writer, const Navigator& navigator);

// The layouts of the layout map with their drawings, and the section and elevation elements
// (ProjectFileLayouts.cpp); written after the navigator, whose items they name.
void WriteLayouts (ProjectWriter& writer, const ModelState& model);
void WriteSectionElements (ProjectWriter& writer, const ModelState& model);

}  // namespace Host

#endif
