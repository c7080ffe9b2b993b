/*
 * Loads a project from JSON text into a ModelState. ReadProjectFile reads the file's bytes, and
 * ParseProject checks size, NUL bytes and nesting depth. ReadDocument then validates each member
 * into a fresh ModelState. A helper that finds a bad value calls Fail with the location of that
 * value, and ParseProject catches the resulting exception and reports its text. The caller's model
 * is replaced only when the whole document reads. Sections are read in a fixed order because later
 * ones are checked against earlier ones: elements against stories, layers, materials and library
 * parts.
 */
#include "ProjectFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <utility>

#include <rapidjson/document.h>

#include "BoundedJson.hpp"
#include "Guid.hpp"
#include "IfcGuid.hpp"
#include "ProjectFileNavigator.hpp"
#include "ProjectFileLayouts.hpp"
#include "ProjectFileRead.hpp"
#include "ProjectFileWrite.hpp"

namespace Host {

namespace {

// A document must carry exactly this format name and this version number; ReadDocument rejects any
// other.
constexpr const char* FormatName = "addon-host-project";
constexpr int FormatVersion = 1;
using namespace ProjectFileRead;

// Takes text of at most 22 characters and expands it with ExpandIfcGuid into 16 bytes. Those bytes
// are copied byte for byte into the API_Guid.
API_Guid IfcIdentifier (const Value& value, const std::string& where)
{
    const std::string text = Text (value, where, 22);
    std::array<std::uint8_t, 16> bytes {};
    if (!ExpandIfcGuid (text, &bytes))
        Fail (where, "\"" + text + "\" is no IFC GUID (22 characters of 0-9A-Za-z_$)");
    API_Guid result;
    std::memcpy (&result, bytes.data (), sizeof result);
    return result;
}

// The names accepted for an element's "type"; other element types must be given as a number.
const std::pair<const char*, API_ElemTypeID> TypeNames[] = {
    {"Wall", API_WallID},      {"Column", API_ColumnID}, {"Beam", API_BeamID}, {"Window", API_WindowID},
    {"Door", API_DoorID},      {"Object", API_ObjectID}, {"Lamp", API_LampID}, {"Slab", API_SlabID},
    {"Roof", API_RoofID},      {"Mesh", API_MeshID},     {"Zone", API_ZoneID}, {"Stair", API_StairID},
    {"Railing", API_RailingID}};

// A type by name, or by its number for the types without one here.
API_ElemTypeID ElementType (const Value& value, const std::string& where)
{
    // A number must be a whole value from 1 to API_LastElemTypeID.
    if (value.IsInt ())
        return static_cast<API_ElemTypeID> (Whole (value, where, 1, API_LastElemTypeID));
    const std::string name = Text (value, where, 32);
    for (const auto& entry : TypeNames)
        if (name == entry.first)
            return entry.second;
    // Fail ends the read here; its message becomes ParseProject's error.
    Fail (where, "unknown element type \"" + name + "\"");
}

// Each story needs a unique index in -999..999 and a level, and may have a name. After reading,
// the stories are sorted by index, so file order does not matter: indexes 2, 0, 1 are stored as 0,
// 1, 2.
void ReadStories (const Value& list, const ProjectFileLimits& limits, ModelState* model)
{
    const std::string where = "stories";
    if (!list.IsArray ())
        Fail (where, "must be a list");
    if (list.Size () > limits.maxStories)
        Fail (where, "holds more than " + std::to_string (limits.maxStories) + " stories");
    std::set<short> indexes;
    for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
        const std::string at = Item (where, i);
        const Value& entry = Object (list[i], at);
        OnlyMembers (entry, at, {"index", "level", "name"});
        API_StoryType story;
        story.index = static_cast<short> (Whole (Required (entry, at, "index"), Member (at, "index"), -999, 999));
        // The set catches a repeated index, so a second story 0 fails with its location.
        if (!indexes.insert (story.index).second)
            Fail (Member (at, "index"), "story " + std::to_string (story.index) + " appears twice");
        story.level = Number (Required (entry, at, "level"), Member (at, "level"), -MaxCoordinate, MaxCoordinate);
        if (const Value* name = Find (entry, "name")) {
            // The name is capped at one less than the uName buffer, so the copy below fits with
            // its terminating NUL. A non-empty answer from NulEndedNameOutside is the failure
            // message.
            const std::string text = Text (*name, Member (at, "name"), sizeof story.uName - 1);
            const std::string badName = NulEndedNameOutside (text, sizeof story.uName - 1);
            if (!badName.empty ())
                Fail (Member (at, "name"), badName);
            std::memcpy (story.uName, text.c_str (), text.size () + 1);
        }
        model->stories.push_back (story);
    }
    std::sort (model->stories.begin (), model->stories.end (),
               [] (const API_StoryType& a, const API_StoryType& b) { return a.index < b.index; });
}

void ReadElementData (const Value& entry, const std::string& at, ModelElement* element, ModelState* model);

// Runs after stories, attributes and library parts, because each element is checked against them.
void ReadElements (const Value& list, const ProjectFileLimits& limits, ModelState* model)
{
    const std::string where = "elements";
    if (!list.IsArray ())
        Fail (where, "must be a list");
    if (list.Size () > limits.maxElements)
        Fail (where, "holds more than " + std::to_string (limits.maxElements) + " elements");
    model->elements.Reserve (list.Size ());
    for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
        const std::string at = Item (where, i);
        const Value& entry = Object (list[i], at);
        OnlyMembers (
            entry, at,
            {"guid", "type", "story", "box", "shownIn3D", "ifcGuid", "externalIfcGuid", "layer", "object", "userData"});
        ModelElement element;
        element.guid = ElementGuid (Required (entry, at, "guid"), Member (at, "guid"));
        element.type = ElementType (Required (entry, at, "type"), Member (at, "type"));
        // A given story must exist. When the member is absent, element.story keeps ModelElement's
        // default, and that story must exist too.
        if (const Value* story = Find (entry, "story")) {
            element.story = static_cast<short> (Whole (*story, Member (at, "story"), -999, 999));
            if (!HasStory (model->stories, element.story))
                Fail (Member (at, "story"), "names no story of the project");
        } else if (!HasStory (model->stories, element.story)) {
            // Saved, it would name that story and not open again.
            Fail (Member (at, "story"), "is missing, and the project has no story " + std::to_string (element.story) +
                                            ", where an element without one lies");
        }
        const std::string boxAt = Member (at, "box");
        const Value& box = Object (Required (entry, at, "box"), boxAt);
        OnlyMembers (box, boxAt, {"min", "max"});
        element.boxMin = Point (Required (box, boxAt, "min"), Member (boxAt, "min"));
        element.boxMax = Point (Required (box, boxAt, "max"), Member (boxAt, "max"));
        // Checked axis by axis; a min equal to max is allowed, so flat boxes pass.
        if (element.boxMin.x > element.boxMax.x || element.boxMin.y > element.boxMax.y ||
            element.boxMin.z > element.boxMax.z)
            Fail (boxAt, "min lies above max");
        if (const Value* shown = Find (entry, "shownIn3D")) {
            if (!shown->IsBool ())
                Fail (Member (at, "shownIn3D"), "must be true or false");
            element.shownIn3D = shown->GetBool ();
        }
        const Value* ifcGuid = Find (entry, "ifcGuid");
        // Without an ifcGuid member, the element's own GUID serves as its IFC identifier.
        element.ifcId = ifcGuid != nullptr ? IfcIdentifier (*ifcGuid, Member (at, "ifcGuid")) : element.guid;
        if (const Value* external = Find (entry, "externalIfcGuid"))
            element.externalIfcId = IfcIdentifier (*external, Member (at, "externalIfcGuid"));
        // Duplicates are rejected before ReadElementData. That call writes the objects and
        // userData maps under this GUID, and a duplicate would overwrite another element's entries
        // there.
        if (model->elements.Find (element.guid) != NoSlot)
            Fail (Member (at, "guid"), "another element has this GUID");
        ReadElementData (entry, at, &element, model);
        // AddElement refusing the element is reported with the same duplicate-GUID message.
        if (!AddElement (*model, element))
            Fail (Member (at, "guid"), "another element has this GUID");
    }
}

// Turns pairs of lower-case hex digits into raw bytes: "0aff" gives the two bytes 0x0a and 0xff.
// An odd digit count or upper-case digits fail, and an empty string gives no bytes. The text has
// no length cap of its own beyond the file size limit.
std::string Bytes (const Value& value, const std::string& where)
{
    const std::string hex = Text (value, where, std::string::npos);
    if (hex.size () % 2 != 0)
        Fail (where, "must hold an even number of hexadecimal digits");
    std::string bytes;
    bytes.reserve (hex.size () / 2);
    // Any character outside 0-9 and a-f goes to Fail, so the lambda yields a value only for valid
    // digits.
    auto digit = [&] (char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        Fail (where, "must hold lower-case hexadecimal digits only");
    };
    for (std::size_t i = 0; i < hex.size (); i += 2)
        bytes.push_back (static_cast<char> (digit (hex[i]) * 16 + digit (hex[i + 1])));
    return bytes;
}

// An absent flag reads as false; a present one must be a JSON boolean.
bool Flag (const Value& object, const std::string& where, const char* name)
{
    const Value* value = Find (object, name);
    if (value == nullptr)
        return false;
    if (!value->IsBool ())
        Fail (Member (where, name), "must be true or false");
    return value->GetBool ();
}

const Value& List (const Value& value, const std::string& where, std::size_t maxItems)
{
    if (!value.IsArray ())
        Fail (where, "must be a list");
    if (value.Size () > maxItems)
        Fail (where, "holds more than " + std::to_string (maxItems) + " entries");
    return value;
}

// Caps the entries in the layers, materials and libraryParts lists.
constexpr std::size_t MaxAttributes = 10000;

// Three numbers, each from 0.0 to 1.0, in the order red, green, blue.
API_RGBColor Color (const Value& value, const std::string& where)
{
    if (!value.IsArray () || value.Size () != 3)
        Fail (where, "must be a colour [red, green, blue]");
    return API_RGBColor {Number (value[0], Item (where, 0), 0.0, 1.0), Number (value[1], Item (where, 1), 0.0, 1.0),
                         Number (value[2], Item (where, 2), 0.0, 1.0)};
}

void ReadAttributes (const Value& doc, ModelState* model)
{
    // A layers list replaces whatever layers ModelState starts with; without the member those
    // layers stay. An empty list fails, since elements refer to layers from 1.
    if (const Value* layers = Find (doc, "layers")) {
        const Value& list = List (*layers, "layers", MaxAttributes);
        model->layers.clear ();
        for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
            const std::string at = Item ("layers", i);
            const Value& entry = Object (list[i], at);
            OnlyMembers (entry, at, {"name", "hidden"});
            // "hidden" is optional and defaults to false through Flag.
            model->layers.push_back (LayerAttribute {Text (Required (entry, at, "name"), Member (at, "name"), 1024),
                                                     Flag (entry, at, "hidden")});
        }
        if (model->layers.empty ())
            Fail ("layers", "must hold the host's layer 1");
    }
    // A materials list replaces the starting materials. Apart from name, every member is optional
    // and keeps MaterialAttribute's default when omitted.
    if (const Value* materials = Find (doc, "materials")) {
        const Value& list = List (*materials, "materials", MaxAttributes);
        model->materials.clear ();
        for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
            const std::string at = Item ("materials", i);
            const Value& entry = Object (list[i], at);
            OnlyMembers (entry, at,
                         {"name", "type", "percents", "shine", "attenuations", "surface", "specular", "emission"});
            MaterialAttribute material;
            material.name = Text (Required (entry, at, "name"), Member (at, "name"), 1024);
            API_MaterialType& m = material.values;
            if (const Value* type = Find (entry, "type"))
                m.mtype = Whole (*type, Member (at, "type"), 0, 100);
            if (const Value* percents = Find (entry, "percents")) {
                const std::string pAt = Member (at, "percents");
                if (!percents->IsArray () || percents->Size () != 4)
                    Fail (pAt, "must be [ambient, diffuse, specular, transparency]");
                // The four entries fill ambient, diffuse, specular and transparency in that order,
                // each 0..100.
                short* fields[] = {&m.ambientPc, &m.diffusePc, &m.specularPc, &m.transpPc};
                for (rapidjson::SizeType k = 0; k < 4; ++k)
                    *fields[k] = static_cast<short> (Whole ((*percents)[k], Item (pAt, k), 0, 100));
            }
            if (const Value* shine = Find (entry, "shine"))
                m.shine = static_cast<short> (Whole (*shine, Member (at, "shine"), 0, 10000));
            if (const Value* att = Find (entry, "attenuations")) {
                const std::string aAt = Member (at, "attenuations");
                if (!att->IsArray () || att->Size () != 2)
                    Fail (aAt, "must be [transparency, emission]");
                // The transparency attenuation allows 0..400, and the emission attenuation allows
                // 0..65535.
                m.transpAtt = static_cast<short> (Whole ((*att)[0], Item (aAt, 0), 0, 400));
                m.emissionAtt = static_cast<short> (Whole ((*att)[1], Item (aAt, 1), 0, 65535));
            }
            if (const Value* c = Find (entry, "surface"))
                m.surfaceRGB = Color (*c, Member (at, "surface"));
            if (const Value* c = Find (entry, "specular"))
                m.specularRGB = Color (*c, Member (at, "specular"));
            if (const Value* c = Find (entry, "emission"))
                m.emissionRGB = Color (*c, Member (at, "emission"));
            model->materials.push_back (material);
        }
    }
}

// The embedded library text is capped at 4096 characters. Library parts are appended in file
// order, and object elements later refer to them by a 1-based libInd.
void ReadLibParts (const Value& doc, ModelState* model)
{
    if (const Value* embedded = Find (doc, "embeddedLibrary"))
        model->embeddedLibrary = Text (*embedded, "embeddedLibrary", 4096);
    const Value* parts = Find (doc, "libraryParts");
    if (parts == nullptr)
        return;
    const Value& list = List (*parts, "libraryParts", MaxAttributes);
    for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
        const std::string at = Item ("libraryParts", i);
        const Value& entry = Object (list[i], at);
        OnlyMembers (entry, at, {"name", "type", "parent", "folder", "placeable", "template", "sections"});
        StoredLibPart part;
        part.name = Text (Required (entry, at, "name"), Member (at, "name"), 1024);
        part.type = static_cast<API_LibTypeID> (Whole (Required (entry, at, "type"), Member (at, "type"), 0, 100));
        if (const Value* parent = Find (entry, "parent"))
            part.parentUnID = Text (*parent, Member (at, "parent"), 127);
        if (const Value* folder = Find (entry, "folder"))
            part.folder = Text (*folder, Member (at, "folder"), 4096);
        part.placeable = Flag (entry, at, "placeable");
        part.isTemplate = Flag (entry, at, "template");
        if (const Value* sections = Find (entry, "sections")) {
            const std::string sAt = Member (at, "sections");
            const Value& sectionList = List (*sections, sAt, 256);
            for (rapidjson::SizeType k = 0; k < sectionList.Size (); ++k) {
                const std::string kAt = Item (sAt, k);
                const Value& section = Object (sectionList[k], kAt);
                OnlyMembers (section, kAt, {"type", "sub", "hex"});
                const std::string type = Text (Required (section, kAt, "type"), Member (kAt, "type"), 4);
                if (type.size () != 4)
                    Fail (Member (kAt, "type"), "must be four characters");
                LibPartSection read;
                // The four characters are packed into one GSType, first character in the highest
                // byte: "ABCD" becomes 0x41424344.
                read.type = (static_cast<GSType> (static_cast<unsigned char> (type[0])) << 24) |
                            (static_cast<GSType> (static_cast<unsigned char> (type[1])) << 16) |
                            (static_cast<GSType> (static_cast<unsigned char> (type[2])) << 8) |
                            static_cast<GSType> (static_cast<unsigned char> (type[3]));
                if (const Value* sub = Find (section, "sub"))
                    read.subIdent = static_cast<short> (Whole (*sub, Member (kAt, "sub"), -32768, 32767));
                read.bytes = Bytes (Required (section, kAt, "hex"), Member (kAt, "hex"));
                part.sections.push_back (read);
            }
        }
        model->libParts.push_back (part);
    }
}

// What an object element adds, and user data of any element.
void ReadElementData (const Value& entry, const std::string& at, ModelElement* element, ModelState* model)
{
    // Layer numbers are 1-based indexes into the layers read earlier, from 1 to layers.size().
    if (const Value* layer = Find (entry, "layer"))
        element->layer = Whole (*layer, Member (at, "layer"), 1, static_cast<int> (model->layers.size ()));
    if (const Value* object = Find (entry, "object")) {
        const std::string oAt = Member (at, "object");
        Object (*object, oAt);
        OnlyMembers (*object, oAt, {"libInd", "position", "a", "b", "material"});
        ObjectData data;
        API_ObjectType& o = data.object;
        // libInd is a 1-based index into the library parts read earlier, and material is a 1-based
        // index into the materials.
        o.libInd = Whole (Required (*object, oAt, "libInd"), Member (oAt, "libInd"), 1,
                          static_cast<int> (model->libParts.size ()));
        const Geometry::Coord3D position = Point (Required (*object, oAt, "position"), Member (oAt, "position"));
        o.posX = position.x;
        o.posY = position.y;
        o.level = position.z;
        // The object takes the element's story, so its storyIndex always matches the element.
        o.storyIndex = element->story;
        // a and b must be positive, at least 1e-9, and no larger than MaxCoordinate.
        o.xRatio = Number (Required (*object, oAt, "a"), Member (oAt, "a"), 1e-9, MaxCoordinate);
        o.yRatio = Number (Required (*object, oAt, "b"), Member (oAt, "b"), 1e-9, MaxCoordinate);
        o.mat = Whole (Required (*object, oAt, "material"), Member (oAt, "material"), 1,
                       static_cast<int> (model->materials.size ()));
        // Keyed by element GUID; the duplicate check in ReadElements keeps this from replacing
        // another element's data.
        model->objects[element->guid] = data;
    }
    if (const Value* userData = Find (entry, "userData")) {
        const std::string uAt = Member (at, "userData");
        Object (*userData, uAt);
        OnlyMembers (*userData, uAt, {"version", "platformSign", "hex"});
        UserData data;
        // version must fit a short and platformSign an unsigned short; the payload is hex text
        // decoded by Bytes.
        data.version =
            static_cast<short> (Whole (Required (*userData, uAt, "version"), Member (uAt, "version"), -32768, 32767));
        data.platformSign = static_cast<unsigned short> (
            Whole (Required (*userData, uAt, "platformSign"), Member (uAt, "platformSign"), 0, 65535));
        data.bytes = Bytes (Required (*userData, uAt, "hex"), Member (uAt, "hex"));
        model->userData[element->guid] = data;
    }
}

void ReadGeolocation (const Value& value, ModelState* model)
{
    const std::string where = "geolocation";
    Object (value, where);
    OnlyMembers (value, where, {"north", "surveyPoint"});
    auto& place = model->geoLocation.placeInfo;
    if (const Value* north = Find (value, "north"))
        place.north = Number (*north, Member (where, "north"), -2.0 * M_PI, 2.0 * M_PI);
    if (const Value* survey = Find (value, "surveyPoint")) {
        const Geometry::Coord3D p = Point (*survey, Member (where, "surveyPoint"));
        place.surveyPointX = p.x;
        place.surveyPointY = p.y;
        place.surveyPointZ = p.z;
    }
}

void ReadCamera (const Value& value, ModelState* model)
{
    ReadCameraValue (value, "camera", &model->projection);
}

// Order matters. Stories come before currentStory and elements. Attributes and library parts come
// before elements, which check layer, libInd and material against them.
void ReadDocument (const Value& doc, const ProjectFileLimits& limits, ModelState* model)
{
    Object (doc, "the project");
    OnlyMembers (doc, "",
                 {"format", "version", "stories", "currentStory", "elements", "geolocation", "camera", "navigator",
                  "layouts", "sectionElements", "layers", "materials", "embeddedLibrary", "libraryParts"});
    // The format name is checked before any content, so other JSON fails early with a clear
    // message.
    if (Text (Required (doc, "", "format"), "format", 64) != FormatName)
        Fail ("format", std::string ("must be \"") + FormatName + "\"");
    const Value& version = Required (doc, "", "version");
    if (!version.IsInt () || version.GetInt () != FormatVersion)
        Fail ("version", "this host reads version " + std::to_string (FormatVersion) + " only");
    if (const Value* stories = Find (doc, "stories"))
        ReadStories (*stories, limits, model);
    // A given currentStory must name a read story. Without one, the lowest story index is used,
    // because the stories are sorted. With no stories, ModelState's default stays.
    if (const Value* current = Find (doc, "currentStory")) {
        model->currentStory = static_cast<short> (Whole (*current, "currentStory", -999, 999));
        if (!HasStory (model->stories, model->currentStory))
            Fail ("currentStory", "names no story of the project");
    } else if (!model->stories.empty ()) {
        model->currentStory = model->stories.front ().index;
    }
    if (const Value* geolocation = Find (doc, "geolocation"))
        ReadGeolocation (*geolocation, model);
    if (const Value* camera = Find (doc, "camera"))
        ReadCamera (*camera, model);
    ReadAttributes (doc, model);
    ReadLibParts (doc, model);
    if (const Value* elements = Find (doc, "elements"))
        ReadElements (*elements, limits, model);
    if (const Value* navigator = Find (doc, "navigator"))
        ReadNavigator (*navigator, limits.maxNavigatorItems, model);
    if (const Value* layouts = Find (doc, "layouts"))
        ReadLayouts (*layouts, limits.maxNavigatorItems, model);
    if (const Value* sections = Find (doc, "sectionElements"))
        ReadSectionElements (*sections, limits.maxNavigatorItems, model);
}

}  // namespace

// error may be null, in which case messages go to a local and are dropped. A null model returns
// false with no message.
bool ParseProject (const std::string& text, ModelState* model, std::string* error, const ProjectFileLimits& limits)
{
    std::string ignored;
    std::string& message = error != nullptr ? *error : ignored;
    if (model == nullptr)
        return false;
    if (text.size () > limits.maxBytes) {
        message = "is larger than " + std::to_string (limits.maxBytes) + " bytes";
        return false;
    }
    // A NUL byte is rejected before JSON parsing.
    if (text.find ('\0') != std::string::npos) {
        message = "holds a NUL byte; a project file is UTF-8 JSON text";
        return false;
    }
    rapidjson::Document doc;
    // ParseBoundedJson also bounds nesting depth by limits.maxDepth.
    if (!ParseBoundedJson (text, limits.maxDepth, &doc, &message))
        return false;
    // Reading goes into a local ModelState, so *model is unchanged when any check fails.
    ModelState loaded;
    try {
        ReadDocument (doc, limits, &loaded);
    } catch (const std::exception& e) {
        message = e.what ();
        return false;
    }
    *model = std::move (loaded);
    return true;
}

// Reads the file in 64 KiB chunks and stops once the text exceeds maxBytes, so an oversized file
// is not loaded whole. ParseProject then rejects it by size. With maxBytes 100000, reading stops
// after the second chunk, at 131072 bytes.
bool ReadProjectFile (const std::string& path, ModelState* model, std::string* error, const ProjectFileLimits& limits)
{
    std::string ignored;
    std::string& message = error != nullptr ? *error : ignored;
    std::ifstream in (path, std::ios::binary);
    if (!in) {
        message = "cannot read the project file " + path;
        return false;
    }
    std::string text;
    char buffer[65536];
    // A short final chunk makes read fail, but gcount is still positive, so the tail is appended.
    // The loop ends when a read yields no bytes.
    while (in.read (buffer, sizeof buffer) || in.gcount () > 0) {
        text.append (buffer, static_cast<std::size_t> (in.gcount ()));
        if (text.size () > limits.maxBytes)
            break;
    }
    // Only badbit means an I/O error; reaching end of file sets eofbit and failbit, which are
    // expected here.
    if (in.bad ()) {
        message = "cannot read the project file " + path;
        return false;
    }
    if (!ParseProject (text, model, &message, limits)) {
        // Any parse message is prefixed with the path and a colon.
        message = path + ": " + message;
        return false;
    }
    // projectPath is set only after a successful load.
    model->projectPath = path;
    return true;
}

}  // namespace Host
