/*
 * Turns the model into the project file's JSON text through ProjectWriter, a pretty writer that
 * goes on past a value that JSON or the reader cannot take and keeps the first such value as its
 * failure. WriteProject writes the format header, the stories, the geolocation and a perspective
 * camera, then the navigator, layouts, section elements, attributes, library parts and elements,
 * and gives text only when no failure was kept. WriteProjectFile then parses that text back and
 * replaces the file at path only when it reads.
 */
#include "ProjectFileWrite.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <rapidjson/encodings.h>

#include "Guid.hpp"
#include "IfcGuid.hpp"
#include "ProjectFile.hpp"
#include "ReplaceFile.hpp"

namespace Host {

namespace {

// The GUID's 16 bytes as they lie in memory; both GUID forms are made from these, so the host form
// and the IFC form of one GUID start from the same bytes.
std::array<std::uint8_t, 16> Bytes (const API_Guid& guid)
{
    std::array<std::uint8_t, 16> bytes {};
    std::memcpy (bytes.data (), &guid, bytes.size ());
    return bytes;
}

// The compressed IFC text form, used for ifcGuid and externalIfcGuid only; an element's own GUID
// goes through WriteGuid's host form.
void WriteIfcGuid (ProjectWriter& writer, const API_Guid& guid)
{
    writer.String (CompressIfcGuid (Bytes (guid)).c_str ());
}

void WriteStories (ProjectWriter& writer, const ModelState& model)
{
    writer.Key ("stories");
    writer.StartArray ();
    for (const API_StoryType& story : model.stories) {
        writer.StartObject ();
        writer.Key ("index");
        writer.Int (story.index);
        writer.Key ("level");
        writer.Double (story.level);
        writer.Key ("name");
        // strnlen stops at the array's end, so a name that fills every byte without a NUL is
        // written whole instead of being read past; its bytes then pass the writer's UTF-8 check
        // like any text.
        writer.String (story.uName, static_cast<rapidjson::SizeType> (strnlen (story.uName, sizeof story.uName)));
        writer.EndObject ();
    }
    writer.EndArray ();
    writer.Key ("currentStory");
    writer.Int (model.currentStory);
}

void WriteElements (ProjectWriter& writer, const ModelState& model)
{
    writer.Key ("elements");
    writer.StartArray ();
    for (const ModelElement& element : model.elements.Slots ()) {
        // Slots that are not live are skipped, so removed elements leave no entry.
        if (!element.live)
            continue;
        writer.StartObject ();
        writer.Key ("guid");
        WriteGuid (writer, element.guid);
        writer.Key ("type");
        writer.Int (element.type);
        writer.Key ("story");
        writer.Int (element.story);
        writer.Key ("box");
        writer.StartObject ();
        writer.Key ("min");
        WritePoint (writer, element.boxMin.x, element.boxMin.y, element.boxMin.z);
        writer.Key ("max");
        WritePoint (writer, element.boxMax.x, element.boxMax.y, element.boxMax.z);
        writer.EndObject ();
        writer.Key ("shownIn3D");
        writer.Bool (element.shownIn3D);
        // Written only when it differs from the element's GUID, so an element whose IFC identifier
        // is its GUID has no ifcGuid member.
        if (element.ifcId != element.guid) {
            writer.Key ("ifcGuid");
            WriteIfcGuid (writer, element.ifcId);
        }
        if (element.externalIfcId != APINULLGuid) {
            writer.Key ("externalIfcGuid");
            WriteIfcGuid (writer, element.externalIfcId);
        }
        WriteElementData (writer, model, element);
        writer.EndObject ();
    }
    writer.EndArray ();
}

}  // namespace

bool IsUtf8Text (const char* text, std::size_t size)
{
    // Past its end the stream gives NUL, which continues no character: a sequence cut short fails
    // there instead of being read on beyond the text.
    struct Bounded {
        using Ch = char;
        const char* bytes;
        std::size_t size;
        std::size_t at;
        Ch Peek () const { return at < size ? bytes[at] : '\0'; }
        Ch Take () { return at < size ? bytes[at++] : '\0'; }
        std::size_t Tell () const { return at; }
    };
    struct Discard {
        void Put (char) {}
    };
    Bounded in {text, size, 0};
    Discard out;
    // Each Validate takes one whole character of one to four bytes and moves at past it; the loop
    // ends when at reaches size, so empty text counts as UTF-8. A NUL byte passes as a one-byte
    // character, which is why NulEndedNameOutside looks for it separately.
    while (in.at < size) {
        if (!rapidjson::UTF8<>::Validate (in, out))
            return false;
    }
    return true;
}

std::string NulEndedNameOutside (const std::string& name, std::size_t maxBytes)
{
    // The checks run in this order and the first that fails is the answer: a 70-byte name with
    // maxBytes 63 gives "is longer than 63 bytes", whatever else it holds.
    if (name.size () > maxBytes)
        return "is longer than " + std::to_string (maxBytes) + " bytes";
    if (name.find ('\0') != std::string::npos)
        return "holds a NUL byte, which would end it";
    if (!IsUtf8Text (name.data (), name.size ()))
        return "is no UTF-8 text";
    return {};
}

bool ProjectWriter::Key (const char* name)
{
    // Only the last key is kept, so all three numbers of a point are reported under the point's
    // member: a NaN in an element's box minimum reads like "min: nan is no finite number".
    key_ = name;
    return Base::Key (name);
}

bool ProjectWriter::Double (double number)
{
    // The base writes nothing for it and answers false, but counts it, so the writing goes on.
    const bool written = Base::Double (number);
    if (!std::isfinite (number)) {
        char text[32];
        std::snprintf (text, sizeof text, "%g", number);
        return Refuse (key_ + ": " + text + " is no finite number");
    }
    return written;
}

bool ProjectWriter::String (const char* text)
{
    return String (text, static_cast<rapidjson::SizeType> (std::strlen (text)));
}

bool ProjectWriter::String (const char* text, rapidjson::SizeType length)
{
    // The text goes to the base before the check, as in Double, so writing carries on after a
    // refused text and only the failure records it.
    const bool written = Base::String (text, length);
    if (!IsUtf8Text (text, length))
        return Refuse (key_ + ": the text is no UTF-8");
    return written;
}

bool ProjectWriter::Refuse (const std::string& what)
{
    // Only the first refusal is kept; later ones, in writing order, are dropped.
    if (failure_.empty ())
        failure_ = what;
    return false;
}

void WriteGuid (ProjectWriter& writer, const API_Guid& guid)
{
    GS::Guid hostGuid;
    hostGuid.SetBytes (Bytes (guid));
    writer.String (hostGuid.ToUniString ().ToUtf8 ().c_str ());
}

void WritePoint (ProjectWriter& writer, double x, double y, double z)
{
    writer.StartArray ();
    writer.Double (x);
    writer.Double (y);
    writer.Double (z);
    writer.EndArray ();
}

void WriteCamera (ProjectWriter& writer, const API_3DProjectionInfo& projection)
{
    writer.StartObject ();
    if (projection.isPersp) {
        const API_PerspectivePars& p = projection.persp;
        writer.Key ("position");
        WritePoint (writer, p.cameraX, p.cameraY, p.cameraZ);
        writer.Key ("target");
        WritePoint (writer, p.targetX, p.targetY, p.targetZ);
        writer.Key ("viewCone");
        writer.Double (p.viewCone);
        writer.Key ("roll");
        writer.Double (p.rollAngle);
    } else {
        // Only the direction counts: it looks against the matrix's third row.
        const double* m = projection.axono.tranmat.tmx;
        writer.Key ("position");
        WritePoint (writer, 0.0, 0.0, 0.0);
        writer.Key ("target");
        // SetAxonometry puts the negated forward direction in the third row, so negating it again
        // gives a target one step forward from the origin: a view looking straight down, third row
        // (0, 0, 1), is written with target (0, 0, -1).
        WritePoint (writer, -m[8], -m[9], -m[10]);
    }
    writer.EndObject ();
}

bool WriteProject (const ModelState& model, std::string* text, std::string* error)
{
    rapidjson::StringBuffer buffer;
    ProjectWriter writer (buffer);
    // Keeps each array, such as a point, on one line while objects stay indented.
    writer.SetFormatOptions (rapidjson::kFormatSingleLineArray);
    writer.StartObject ();
    writer.Key ("format");
    writer.String ("addon-host-project");
    writer.Key ("version");
    writer.Int (1);
    WriteStories (writer, model);
    const API_PlaceInfo& place = model.geoLocation.placeInfo;
    writer.Key ("geolocation");
    writer.StartObject ();
    writer.Key ("north");
    writer.Double (place.north);
    writer.Key ("surveyPoint");
    WritePoint (writer, place.surveyPointX, place.surveyPointY, place.surveyPointZ);
    writer.EndObject ();
    // Only a perspective 3D view is saved here; an axonometric one leaves no camera member.
    if (model.projection.isPersp) {
        writer.Key ("camera");
        WriteCamera (writer, model.projection);
    }
    WriteNavigator (writer, model.navigator);
    WriteLayouts (writer, model);
    WriteSectionElements (writer, model);
    WriteAttributes (writer, model);
    WriteLibParts (writer, model);
    WriteElements (writer, model);
    writer.EndObject ();
    // Every part was written even after a refusal; the failure is checked once here, and text is
    // left untouched when there is one.
    if (!writer.Failure ().empty ()) {
        if (error != nullptr)
            *error = "a project file cannot hold the model: " + writer.Failure ();
        return false;
    }
    *text = std::string (buffer.GetString (), buffer.GetSize ()) + "\n";
    return true;
}

bool WriteProjectFile (const ModelState& model, const std::string& path, std::string* error)
{
    std::string text;
    if (!WriteProject (model, &text, error))
        return false;  // nothing written: the file at path stays as it was
    // The model may hold what the writer writes but the reader refuses (a value set beyond the
    // file's bounds): such a file would not open again, so it does not replace the one there.
    ModelState reread;
    std::string why;
    // The reread model serves only as a check and is then dropped; the text written to the file is
    // the same text that parsed.
    if (!ParseProject (text, &reread, &why)) {
        if (error != nullptr)
            *error = "the project would not open again: " + why;
        return false;
    }
    if (!ReplaceFile (path, text)) {
        if (error != nullptr)
            *error = "cannot write the project file " + path;
        return false;
    }
    return true;
}

}  // namespace Host
