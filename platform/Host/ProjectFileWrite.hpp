// Writing the model as a project file that reads back to the same model: stories, the geolocation,
// the 3D window's camera, the elements with their IFC identifiers, the navigator, its layouts with
// their drawings, sections and elevations, attributes, library parts, objects and user data.
#ifndef HOST_PROJECTFILEWRITE_HPP
#define HOST_PROJECTFILEWRITE_HPP

#include <cstddef>
#include <string>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "ModelState.hpp"

namespace Host {

// Whether the bytes are UTF-8 text, the only text the reader takes (no stray byte, no sequence cut
// short, no encoded surrogate); never reads past size.
bool IsUtf8Text (const char* text, std::size_t size);
// Why a name of the model kept as a NUL-ended text of at most maxBytes bytes (a story's, a
// drawing's) cannot be this name ("is longer than 63 bytes", "holds a NUL byte, which would end
// it", "is no UTF-8 text"), or empty when it can: a name that the file's text holds (a \u0000 in
// it) but the model does not is refused, not cut.
std::string NulEndedNameOutside (const std::string& name, std::size_t maxBytes);

// The writer of project files. JSON has no form for a number that is not finite, and the reader
// refuses text that is no UTF-8: the first such value is kept as the writer's failure, so that a
// save holding one fails instead of writing a file that does not open again.
class ProjectWriter : public rapidjson::PrettyWriter<rapidjson::StringBuffer> {
public:
    using Base = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

    explicit ProjectWriter (rapidjson::StringBuffer& out) : Base (out) {}

    bool Key (const char* name);
    bool Double (double number);
    bool String (const char* text);
    bool String (const char* text, rapidjson::SizeType length);

    // Empty while every value could be written, else what could not ("north: nan is no finite
    // number").
    const std::string& Failure () const { return failure_; }

private:
    bool Refuse (const std::string& what);

    std::string key_;  // the last member named, to say where a value failed
    std::string failure_;
};

// The model as a project file's text; false with what could not be written.
bool WriteProject (const ModelState& model, std::string* text, std::string* error);
// Writes the text to a new file of its own beside path and moves it over path (ReplaceFile); false
// with a message when the model holds a value a project file cannot hold (one the writer cannot
// write, or one the reader refuses when it reads the text back) or the file cannot be made,
// written or moved, and then the file at path is as it was.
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
